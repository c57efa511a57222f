// The main window's activation step, the buttons that switch panels and start jobs, and Close.
// Buttons never talk to the unit: they arrange panels and captions and write a start state.
#include <cstdio>
#include <string>
#include <vector>

#include "app/Uflash.h"
#include "forms/Errors.h"
#include "serial/CommDriver.h"
#include "serial/Serial.h"

namespace vxf {

void TForm1::FormActivate() {
  if (activated_) return;  // the window can become active many times; this runs at the first
  activated_ = true;
  SetCaption(Caption() + " - Modems & Switches");
  SetWindowState(TWindowState::wsMaximized);
  for (TLabel* label : {&Label2, &Label4, &Label8, &Label15}) label->SetCaption("");
  for (TLabel* label : {&Label2, &Label3, &Label11, &Label12, &Label13}) label->SetFontColor(clBlue);
  for (TLabel* label : {&Label7, &Label22}) label->SetFontColor(clRed);
  Label6.SetFontSize(13);
  Label7.SetFontSize(12);
  Label13.SetFontSize(11);
  Label22.SetFontSize(11);
  AppDir = programDirectory_;
  HelpTopic = 1;
  MainBox.Hide();
  RunBox.Hide();
  MainMode = true;
  CaptureOn = false;
  ListPorts();
  try {
    LoadPortMemory();
  } catch (const OperatorError& error) {
    // Said once; the timer must still start, so the utility stays usable with the first items.
    GetHost().ShowMessage(error.what(), MessageKind::mtError);
    CommPortBox.SelectItem("1");
    BaudRateBox.SelectItem("38400");
    StartPort = CommPortBox.Text();
  }
  PollLimit = kOpeningPollLimit;
  UploadState = 0;
  Timer1.SetEnabled(true);
}

void TForm1::ListPorts() {
  std::vector<std::string> items;
  for (int port = kFirstPort; port <= 9; ++port) items.push_back(std::to_string(port));  // whatever is present
  for (int port : driver_.PortsAboveNine())
    if (port > 9 && port <= kLastPort) items.push_back(std::to_string(port));
  CommPortBox.SetItems(std::move(items));
}

void TForm1::BtnCloseClick() {
  if (!CloseQuery()) return;  // the job goes on
  if (CaptureOn) CloseCapture();
  GetHost().CloseMainWindow();
}

bool TForm1::JobUnderWay() const {
  if (Outcome.state != JobState::Running) return false;
  switch (PhaseOfState(UploadState)) {
    case JobPhase::Idle:
    case JobPhase::PortOpening:  // the factory job's jumper instructions (541) among them
    case JobPhase::Preparation: return false;
    default: return true;
  }
}

bool TForm1::ConfirmClose() {
  if (!JobUnderWay()) return true;
  return GetHost().AskYesNo(
      "An upload is running. Closing now leaves the unit without working firmware until it is uploaded "
      "again. Close anyway?");
}

void TForm1::BtnHelpClick() { GetHost().ShowHelp(HelpTopic); }

void TForm1::Btn2UploadClick() {
  MainMode = true;
  int baud = StrToInt(BaudRateBox.Text());
  // A number beyond 16 bits would wrap onto another rate; refuse it as the component would.
  if (baud < 0 || baud > 0xFFFF) throw OperatorError("Baudrate is not valid");
  UploadBaud = static_cast<std::uint16_t>(baud);
  BeginJob();
  Label12.SetCaption("Opening Com Port...");
  Label8.SetCaption("");
  MainBox.Show();
  MainBox.SetCaption("Main Software Upload");
  OpeningBox.Hide();
  RunBox.Hide();
  HelpTopic = 3;
  if (Form2)
    Form2->SetFilter(
        "Velmora Upload (.vxf)|*.vxf|Binary (.bin)|*.bin|Intel HEX (.h86, .hex)|*.h86;*.hex|Intel HEX (.mcs)|*.mcs|");
  UploadState = 5;
}

void TForm1::BtnBootClick() {
  MainMode = false;
  UploadBaud = 19200;
  BeginJob();
  FUpHist.SetLines(
      {PortDevice.empty() ? "Opening Com Port " + CommPortBox.Text() + "..." : "Opening " + PortDevice + "..."});
  FactoryBox.Show();
  OpeningBox.Hide();
  HelpTopic = 9;
  Label1.SetCaption("");
  Label16.SetCaption("");
  Label19.SetCaption("");
  StandInNotice.SetVisible(StandInImages);
  UploadState = 5;
}

void TForm1::BtnRepeatUploadClick() {
  BtnRepeatUpload.Hide();  // Go Back to Start stays, up to Start Upload
  BeginJob();
  OpenBlockFileReady();
}

void TForm1::BtnBackToStartClick() {
  HelpTopic = 1;
  // Clicked between ticks only, so a conversion step is never half done: the next tick finds
  // state 0 and the files it was writing closed.
  AbandonPreparedFiles();
  // A job that had not begun (no Start Upload, no Proceed) has no verdict to keep.
  if (Outcome.state == JobState::Running) Outcome = JobOutcome{};
  Serial1.FlushRx();
  Serial1.FlushTx();
  RxText.clear();
  BtnChooseFile.Hide();
  BtnRepeatUpload.Hide();
  BtnBackToStart.Hide();
  FactoryBox.Hide();
  MainBox.Hide();
  OpeningBox.Show();
  UploadState = 0;
}

void TForm1::AbandonPreparedFiles() {
  // A conversion under way makes its files privately: dropping them leaves nothing half-made. Files
  // already put in place whole (the ready panel's) are only closed.
  Image.Discard();
  Blocks.Discard();
}

void TForm1::BtnCableClick() {
  if (MemoCable.Visible()) {
    MemoCable.Hide();
    BtnCable.SetCaption("Cable Detail");
  } else {
    MemoCable.Show();
    BtnCable.SetCaption("Hide Detail");
  }
}

}  // namespace vxf
