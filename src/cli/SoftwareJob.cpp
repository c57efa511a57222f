#include "cli/SoftwareJob.h"

#include <algorithm>
#include <filesystem>

#include "forms/FilePath.h"

namespace vxf::cli {

namespace {

std::string Trimmed(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

// As the operator would: pick the rate from the list when it is there, else type it.
void EnterRate(TComboBox& box, std::uint16_t baud) {
  std::string text = std::to_string(baud);
  const auto& items = box.Items();
  if (std::find(items.begin(), items.end(), text) != items.end())
    box.SelectItem(text);
  else
    box.SetText(text);
}

}  // namespace

SoftwareJob::SoftwareJob(JobContext& context, JobSetup setup, Kind kind, std::string label,
                         std::shared_ptr<SharedPreparation> preparation)
    : Job(context, std::move(setup), std::move(label)), kind_(kind), preparation_(std::move(preparation)) {
  HostOfJob().OnShowModal = [this](TForm& form) { return AnswerChooser(form); };
  if (kind_ == Kind::ConvertOnly) TellOnlyTheOutcome();
  Facts().kind = "upload";
  Facts().image = setup_.file;
}

// Records go out as the unit asks for them, several in one tick of the window's timer: each is
// shown as it goes, so that a log gets the line of each tenth with its own record's number.
void SoftwareJob::ProgressChanged() {
  if (step_ == Step::Uploading && form_.UploadState != 0 && !form_.Progress.text.empty()) ShowUploadProgress();
}

void SoftwareJob::Start() {
  if (!StartCapture()) return;
  if (kind_ == Kind::Upload) {
    ChoosePort();
  } else if (form_.CommPortBox.ItemIndex() < 0) {
    // Preparing leaves the remembered port alone, unless the memory names none.
    form_.CommPortBox.SelectItem("1");
  }
  EnterRate(form_.BaudRateBox, setup_.baud);
  Press(form_.Btn2Upload);
  step_ = Step::OpeningPort;
}

int SoftwareJob::AnswerChooser(TForm& form) {
  if (&form != &chooser_) return 2;
  // The operator goes to the file's directory and types its name: the window then takes the
  // name's extension and writes its own files beside it, whatever the directory is called.
  std::filesystem::path file = PathFromUtf8(chosenFile_);
  chooser_.SetDirectory(Utf8Of(file.parent_path()));
  chooser_.FileNameBox.SetText(Utf8Of(file.filename()));
  Press(chooser_.BtnOK);
  chooserAnswered_ = chooser_.ModalResult == 1;
  return chooser_.ModalResult;
}

void SoftwareJob::Operate() {
  if (form_.UploadState != 0) {
    ShowUploadProgress();
    return;
  }
  switch (step_) {
    case Step::OpeningPort:
      if (!form_.BtnChooseFile.Showing()) {
        Fail(FailureReason("the port did not open"));
        return;
      }
      ChooseFileWhenPrepared();
      return;
    case Step::Preparing:
      if (!form_.BtnStartRun.Showing()) {
        Prepared(false, FailureReason("the file was not prepared"));
        return;
      }
      Prepared(true, {});
      if (kind_ == Kind::ConvertOnly)
        ReportPrepared();
      else
        StartUpload();
      return;
    case Step::Uploading: Judge(); return;
  }
}

void SoftwareJob::ChooseFileWhenPrepared() {
  using State = SharedPreparation::State;
  switch (preparation_->state) {
    case State::NotBegun:
      preparation_->state = State::Underway;
      preparation_->preparedBy = Label();
      preparing_ = true;
      ChooseFile(setup_.file);
      return;
    case State::Underway:
      ShowProgress(std::nullopt, "waiting for " + preparation_->preparedBy + " to prepare the file");
      return;
    case State::Ready: ChooseFile(preparation_->blockFile); return;
    case State::Failed: Fail(preparation_->reason); return;
  }
}

void SoftwareJob::ChooseFile(const std::string& file) {
  chosenFile_ = file;
  Press(form_.BtnChooseFile);
  step_ = Step::Preparing;
  // The chooser takes only a file that exists; it may have gone since the command line was read.
  if (!chooserAnswered_) Prepared(false, "File not found: " + file);
}

void SoftwareJob::Prepared(bool ready, const std::string& reason) {
  if (preparing_) {
    preparing_ = false;
    preparation_->state = ready ? SharedPreparation::State::Ready : SharedPreparation::State::Failed;
    preparation_->reason = reason;
    std::string blockFile = form_.BlockFileName;
    // A name the conversion made beside a relative choice is taken in the chooser's directory; a
    // whole path (on Windows one with its drive) stands as it is.
    if (blockFile.empty() || !PathFromUtf8(blockFile).has_root_path())
      blockFile = form_.CurrentDirectory + "/" + blockFile;
    preparation_->blockFile = blockFile;
    preparation_->imageChecksum = form_.ImageChecksumText.str();
  }
  if (!ready) Fail(reason);
}

void SoftwareJob::ReportPrepared() {
  const std::string& blockFile = preparation_->blockFile;
  Console& console = context_.console;
  console.Line("Block file: " + blockFile);
  console.Line("Blocks: " + std::to_string(form_.BlockCount));
  // A block file chosen as it is was only counted; its image checksum is not known.
  if (!form_.ImageChecksumText.empty()) console.Line("Image checksum: " + form_.ImageChecksumText.str());
  console.Line("Upload time: " + Trimmed(form_.UploadTimeEstimate()) + " at " +
               std::to_string(form_.Serial1.Baudrate()) + " baud");
  Succeed("prepared " + blockFile);
}

void SoftwareJob::StartUpload() {
  Press(form_.BtnStartRun);
  std::string checksum = form_.ImageChecksumText.str();
  Started(form_.BlockCount, checksum.empty() ? preparation_->imageChecksum : checksum);
  // The window's "power up" caption becomes the prompt below.
  watch_.Skip(form_.Label2);
  Event(setup_.portKind == PortKind::Simulated ? "Switch the unit on now (the simulated unit switches itself on)"
                                               : "Switch the unit on now");
  step_ = Step::Uploading;
}

void SoftwareJob::Judge() {
  const JobOutcome& outcome = form_.Outcome;
  bool accepted = outcome.state == JobState::Succeeded;
  if (accepted && FirstError().empty()) {
    Succeed(outcome.reason);
    return;
  }
  // The window's own reason comes first: an error box is often only the cause of what it says.
  std::string reason = accepted || outcome.state != JobState::Failed ? FirstError() : outcome.reason;
  if (reason.empty()) reason = FirstError().empty() ? "the upload stopped" : FirstError();
  Fail(reason);
}

void SoftwareJob::ShowUploadProgress() {
  std::optional<double> done;
  const JobProgress& progress = form_.Progress;
  if (step_ == Step::Uploading && progress.total > 0) done = static_cast<double>(progress.done) / progress.total;
  ShowProgress(done, progress.text.empty() ? LastEvent() : progress.text);
}

}  // namespace vxf::cli
