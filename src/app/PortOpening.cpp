// States 5, 6, 9 and 10: both jobs begin by opening the port at UploadBaud and reporting it.
#include "app/Uflash.h"
#include "forms/Errors.h"

namespace vxf {

namespace {
constexpr std::int16_t kPortWaitLimit = 20;  // ticks, about one second
}

bool TForm1::RunPortOpeningStep(std::int16_t state) {
  switch (state) {
    case 5: State5OpenPort(); return true;
    case 6: State6WaitForPort(); return true;
    case 9: State9FactoryPortFailed(); return true;
    case 10: State10ReportPort(); return true;
    default: return false;
  }
}

void TForm1::State5OpenPort() {
  int port = 0;
  if (PortDevice.empty()) {
    // The port box is editable: check what it says before the port is touched.
    try {
      port = StrToInt(CommPortBox.Text());
    } catch (const ConvertError& error) {
      AbandonPortOpening(error.what());
      return;
    }
    if (port < kFirstPort || port > kLastPort) {
      AbandonPortOpening("The Com port must be a number from " + std::to_string(kFirstPort) + " to " +
                         std::to_string(kLastPort));
      return;
    }
  }
  Serial1.SetBaudrate(UploadBaud);
  if (Serial1.Baudrate() != UploadBaud) {
    AbandonPortOpening("");  // the component has already said "Baudrate is not valid"
    return;
  }
  Serial1.SetDeviceName(PortDevice);
  if (PortDevice.empty()) Serial1.SetPort(static_cast<sPorts>(port));
  Serial1.SetOpen(true);
  Serial1.FlushRx();
  Serial1.FlushTx();
  RxText.clear();
  PortWaitTicks = 0;
  UploadState = 6;
}

void TForm1::State6WaitForPort() {
  ++PortWaitTicks;
  if (Serial1.Open()) {
    Serial1.FlushRx();
    RxText.clear();
    UploadState = MainMode ? 10 : 541;
  } else if (PortWaitTicks >= kPortWaitLimit) {
    UploadState = MainMode ? 10 : 9;
  }
}

void TForm1::State9FactoryPortFailed() {
  std::string failed = "Com Port failed to open";
  FUpHist.Add(failed);
  std::string reason = Serial1.LastErrorText();
  if (!reason.empty()) FUpHist.Add(reason);
  FailJob(reason.empty() ? failed : failed + ": " + reason);
  BtnBackToStart.Show();  // to choose another port
  UploadState = 0;
}

void TForm1::State10ReportPort() {
  std::string word = "did not";
  if (Serial1.Open()) {
    BtnChooseFile.Show();
    try {
      SavePortMemory();
    } catch (const OperatorError& error) {
      // The port is open and the job can go on; only the memory of it is lost.
      GetHost().ShowMessage(error.what(), MessageKind::mtError);
    }
    word = "is";
  }
  std::string status =
      "Port " + word + " open on " + Serial1.PortText() + " at " + std::to_string(Serial1.Baudrate()) + " baud";
  Label12.SetCaption(status);
  Label10.Hide();
  // To choose another port, or to leave before a job: up to Start Upload the unit is untouched.
  BtnBackToStart.Show();
  UploadState = 0;
  // Why, in words that say what to do (a device to connect or map, a group to join): too long
  // for the status line, so in a box of its own, once.
  std::string reason = Serial1.Open() ? std::string() : Serial1.LastErrorText();
  if (!Serial1.Open()) FailJob(reason.empty() ? status : status + ": " + reason);
  if (!reason.empty()) GetHost().ShowMessage(reason, MessageKind::mtWarning);
}

void TForm1::ReportAdapterGone() {
  AdapterGone = false;
  if (!Serial1.Open()) return;
  std::string text = "The serial adapter for " + Serial1.PortText() + " was disconnected";
  // Closed now, so that the device can come back under its name and be opened again.
  Serial1.SetOpen(false);
  bool preparingFile = PhaseOfState(UploadState) == JobPhase::Preparation;
  if (UploadState != 0 && !preparingFile) {
    if (!MainMode) Label16.SetCaption("");
    StopWithWayBack(text);
    return;
  }
  // No dialogue with the unit under way: said where the operator looks; Start Upload and Repeat
  // Upload open the port again. A factory job waiting for Proceed cannot go on without it.
  FUpHist.Add(text);
  (!MainMode ? Label19 : RunBox.Visible() ? Label2 : Label12).SetCaption(text);
  if (BtnGoOn.Visible()) {
    BtnGoOn.Hide();
    Label16.SetCaption("");
    BtnBackToStart.Show();
    FailJob(text);
  }
}

bool TForm1::EnsurePortOpen() {
  if (Serial1.Open()) return true;
  Serial1.SetOpen(true);
  if (Serial1.Open()) {
    Serial1.FlushRx();
    RxText.clear();
    return true;
  }
  StopWithWayBack("Port did not open on " + Serial1.PortText() + " at " + std::to_string(Serial1.Baudrate()) + " baud");
  std::string reason = Serial1.LastErrorText();
  if (!reason.empty()) GetHost().ShowMessage(reason, MessageKind::mtWarning);
  return false;
}

void TForm1::AbandonPortOpening(std::string_view message) {
  if (!message.empty()) GetHost().ShowMessage(message, MessageKind::mtError);
  // An empty message: the component has said why in its own box.
  FailJob(message.empty() ? std::string("Baudrate is not valid") : std::string(message));
  BtnBackToStartClick();
}

}  // namespace vxf
