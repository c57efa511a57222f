// The Software Upload as an operator works the window: Software Upload, Choose File (answered
// with the job's file), and once the ready panel shows, Start Upload; the verdict is what the
// window reports at the end. Stopped at the ready panel it is `convert`: the file is prepared
// exactly as the window prepares it.
#pragma once

#include <memory>
#include <string>

#include "cli/Job.h"

namespace vxf::cli {

// The file's preparation, shared by jobs that upload the same file side by side. Preparing
// writes the .BIN and .VXF beside the file; two jobs doing it at once would write the same files
// under each other's feet. So the first job whose port opens prepares the file as the window
// does, and the others then choose the block file it wrote, as an operator of a second window
// would.
struct SharedPreparation {
  enum class State { NotBegun, Underway, Ready, Failed };
  State state = State::NotBegun;
  std::string preparedBy;
  std::string blockFile;      // Ready: what the others choose
  std::string imageChecksum;  // Ready: the image's, which a block file chosen as it is does not tell
  std::string reason;         // Failed
};

class SoftwareJob final : public Job {
 public:
  enum class Kind { Upload, ConvertOnly };

  SoftwareJob(JobContext& context, JobSetup setup, Kind kind, std::string label,
              std::shared_ptr<SharedPreparation> preparation = std::make_shared<SharedPreparation>());
  ~SoftwareJob() override { form_.Label2.SetObserver({}); }
  void Start() override;

 private:
  enum class Step { OpeningPort, Preparing, Uploading };

  void Operate() override;
  void ProgressChanged() override;
  int AnswerChooser(TForm& form);
  void ChooseFileWhenPrepared();
  void ChooseFile(const std::string& file);
  void Prepared(bool ready, const std::string& reason);
  void ReportPrepared();
  void StartUpload();
  void Judge();
  void ShowUploadProgress();

  Kind kind_;
  std::shared_ptr<SharedPreparation> preparation_;
  bool preparing_ = false;  // this job prepares the file for all
  Step step_ = Step::OpeningPort;
  std::string chosenFile_;
  bool chooserAnswered_ = false;
};

}  // namespace vxf::cli
