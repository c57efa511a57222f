// The Factory Bootstrap Upload as an operator works the window: Factory Bootstrap Upload, then,
// once the window has said how to fit the jumpers and to switch the unit on, Proceed. The
// program around it decides when Proceed is pressed (after Enter at a terminal, at once
// otherwise); the verdict is the window's history.
#pragma once

#include "cli/Job.h"

namespace vxf::cli {

class FactoryJob final : public Job {
 public:
  FactoryJob(JobContext& context, JobSetup setup, std::string label);
  void Start() override;
  bool AwaitingProceed() const override { return step_ == Step::AwaitingProceed; }
  void Proceed() override;

 private:
  enum class Step { OpeningPort, AwaitingProceed, Running };

  void Operate() override;
  void Judge();
  void ShowFactoryProgress();

  Step step_ = Step::OpeningPort;
};

}  // namespace vxf::cli
