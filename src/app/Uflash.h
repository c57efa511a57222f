// The main window TForm1: its controls as the operator sees them, the job buttons, the sequencer
// that carries every job one step per 50 ms tick, and the state the steps share. The member
// functions are defined in the folder of the subsystem that owns them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "app/JobOutcome.h"
#include "app/StateMap.h"
#include "app/chooser/Chfile1.h"
#include "factory/DeviceImages.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ShortString.h"
#include "image/BlockFile.h"
#include "image/ImageFile.h"
#include "serial/Serial.h"

namespace vxf {

class CommDriver;

class TForm1 : public TForm {
 public:
  // appDirectory: where commsUP.txt and the job's own files live (ends with the separator).
  TForm1(Host& host, CommDriver& driver, std::string appDirectory);
  ~TForm1() override;

  // ---- controls placed directly on the window ----
  TImage Image1;
  TLabel Label5;
  TGroupBox OpeningBox;
  // the opening panel
  TLabel Label6, Label13, Label3;
  TComboBox CommPortBox;
  TLabel Label7;
  TButton BtnCable;
  TGroupBox GroupBox3;
  TLabel Label21;
  TButton BtnBoot;
  TGroupBox GroupBox1;
  TLabel Label9;
  TComboBox BaudRateBox;
  TLabel Label22;
  TButton Btn2Upload;
  TMemo MemoCable;  // last on the panel: it lies over the others when shown
  // the software panel
  TGroupBox MainBox;
  TLabel Label12, Label8;
  TGroupBox RunBox;
  TLabel Label15, Label4, Label2;
  TGauge Gauge;
  TButton BtnStartRun;
  TLabel Label10;
  TButton BtnChooseFile;
  // the factory panel
  TGroupBox FactoryBox;
  TLabel Label19, Label18;
  TMemo FUpHist;
  TLabel Label1;
  TLabel StandInNotice;  // shown only by a build that carries the stand-in device images
  TLabel Label16;
  TButton BtnGoOn;
  // always present
  TButton BtnRepeatUpload, BtnBackToStart, BtnCaptureFile;
  TLabel Label11;
  TButton BtnHelp, BtnClose;
  TGroupBox GroupBox2;
  TLabel Title1, Title2;
  TMemo MemoBoot, MemoFlshCode;
  TTimer Timer1;
  TSerial Serial1;

  // ---- handlers of the window ----
  void FormActivate();
  void BtnCloseClick();
  void BtnHelpClick();
  void Btn2UploadClick();
  void BtnBootClick();
  void BtnRepeatUploadClick();
  void BtnBackToStartClick();
  void BtnCableClick();
  // A job is under way from Start Upload (a Software Upload) or Proceed (a Factory Bootstrap
  // Upload) until its verdict: the unit's flash is being written, and closing the window then
  // asks first. Opening the port and preparing the file are not: nothing has reached the unit.
  bool JobUnderWay() const;

  // ---- the sequencer ----
  void Timer1Timer();

  // ---- port memory ----
  void LoadPortMemory();
  void SavePortMemory();

  // ---- the port ----
  // The numbers a port can have; the port box offers 1 to 9 and the ports present above 9.
  static constexpr int kFirstPort = 1, kLastPort = 256;
  // A device opened in place of the port the port box names (the command line's device path);
  // empty in the window. A job on it leaves the port memory alone.
  std::string PortDevice;

  // ---- the job's outcome and progress, as values ----
  // Written where the window writes its verdict captions and progress texts; the front ends
  // read them here rather than in the captions.
  JobOutcome Outcome;
  JobProgress Progress;
  // Called after every step with the state it ran in and the state it left.
  std::function<void(std::int16_t from, std::int16_t to)> OnStep;
  // Called whenever Progress changes.
  std::function<void()> OnProgress;
  // Called where the job meets trouble on the line and copes with it (the capture log's [err]
  // lines, resends and repeated commands), whether or not the capture log is on. The warning's
  // text is shown safe (forms/ShownText.h), without the reply's line end.
  std::function<void(const JobWarning& warning)> OnWarning;
  // A job (or its next part: a file chosen, Start Upload, Repeat Upload) begins: running, with
  // nothing sent and no result line.
  void BeginJob();
  // The verdict of a running job. The first failure stands, and overrides a success declared
  // before the job's last step (a port lost before the final report, say).
  void SucceedJob(const std::string& verdict);
  void FailJob(const std::string& reason);
  void SetProgress(std::int32_t done, std::int32_t total, std::string text);
  void Warn(LineTrouble kind, std::string_view text, std::int32_t number = 0);
  // The result line (Label15) of the run panel, as the job last wrote it; a stop's reason
  // begins with it ("Upload done...: Timed out waiting for Thank You").
  std::string ResultLine;
  void ShowResultLine(const std::string& text);
  // "<result line>: <text>", or the one of them that is not empty.
  std::string AfterResultLine(std::string_view text) const;

  // ---- state shared by the handlers and the steps ----
  // The sequencer's state: StateMap.h holds every value with its owner, meaning and moves.
  std::int16_t UploadState = 0;
  bool MainMode = true;
  std::uint16_t UploadBaud = 0;
  std::int16_t PortWaitTicks = 0;
  std::int16_t AttemptCount = 0;
  // Polls of the reply wait under way, and the ticks it may take (the named limits of StateMap.h).
  std::int16_t PollCount = 0;
  std::int16_t PollLimit = 0;
  ShortString WaitText;
  ShortString LastResponse;
  ShortString RxText;
  bool CaptureOn = false;
  // Where commsUP.txt, Capture.txt and the factory job's working files are kept; ends with the
  // separator. Paths are kept whole, however long.
  std::string AppDir;
  std::int16_t HelpTopic = 0;
  ShortString StartPort;
  // The file chooser, created once at start-up and attached before the window is shown.
  TForm2* Form2 = nullptr;
  void AttachChooser(TForm2& chooser) { Form2 = &chooser; }

  // Stops a job before it reaches the unit (a port box that is not a number, a rate the
  // component refuses): says why once and goes back to the opening panel, where the operator
  // can correct the choice.
  void AbandonPortOpening(std::string_view message);

  // ---- the line ----
  // Serial1's line errors: logged, counted, and a device gone marked for the next tick.
  void Serial1LineError(std::uint16_t errors);
  // Line errors the component has met (and cleared) since the window opened.
  std::uint32_t LineErrorsSeen = 0;
  // The port's device went away (an adapter pulled out); the next tick says so, closes the port
  // and stops the job.
  bool AdapterGone = false;
  // Opens again a port that a disconnected adapter closed. False, with the reason shown and the
  // way back offered, when it still does not open.
  bool EnsurePortOpen();

  // ---- command and response exchange ----
  // Received bytes are appended to RxText. In state 67 a whole request is answered at once,
  // which moves UploadState on as the state's step would (to 67, 73, 83 or 999).
  void ReadMessage();
  void Serial1Message(const ShortString& RxMessage);
  // The primitives below that send clear RxText first, so that a reply is read from its start.
  // SendByte, SendCommand and SendHex leave UploadState alone.
  void SendByte(std::uint8_t Value);
  void SendCommand(std::string_view Address, std::string_view Command, bool WithAddress);
  void SendHex(std::string_view HexText);
  // SendCommand, then PollCount = 0 and UploadState + 1: a command's state is always followed by
  // the state that waits for its reply.
  void IssueCommand(std::string_view Address, std::string_view Command, bool WithAddress);
  // One poll of a reply wait: ++PollCount; at PollLimit UploadState = TimeoutState and the result
  // is empty (even if the line is there); else, once a line holding Key has arrived whole (ended
  // by CR or LF), it is cut out of RxText, UploadState = NextState and the line is returned. Until
  // then UploadState is left as it is and the result is empty.
  ShortString GetLineCR(std::string_view Key, std::int16_t TimeoutState, std::int16_t NextState);
  ShortString GetLineLF(std::string_view Key, std::int16_t TimeoutState, std::int16_t NextState);

  // ---- preparing the file to upload ----
  void BtnChooseFileClick();
  void PrepareInputFile();
  void OpenBlockFileReady();
  std::string UploadTimeEstimate();
  // The chosen file and the files made from it, as whole paths (or names in CurrentDirectory).
  std::string SourceFileName, BaseName, BinFileName, BlockFileName;
  ShortString FileExt, ImageChecksumText;
  // The directory the chooser showed: bare file names refer to it.
  std::string CurrentDirectory;
  // Records in the block file; a full 4 MiB image has 32768, one more than 16 signed bits hold.
  std::int32_t BlockCount = 0;
  ImageFile Image;
  BlockFile Blocks;

  // ---- the software upload ----
  void BtnStartRunClick();
  void SendBlock();
  void SendNextBlock();
  std::int32_t BlockIndex = 0;
  TimeOfDay StartTime;
  // The block file's trailer; none when the file ends without a whole one.
  std::optional<std::string> FileChecksum;
  ShortString UnitChecksum;
  std::int16_t RebootTicks = 0;
  // Waits of a whole poll limit in the transfer with no request from the unit, one after another,
  // after which the job stops; each wait but the last ends in the record being sent again.
  std::int16_t SilentWaitLimit = 3;
  std::int16_t SilentWaits = 0;
  // Records sent again, one after another, without a good request from the unit in between.
  std::int16_t UnansweredResends = 0;
  // "GO" commands sent again because the loader answered "INVALID START".
  std::int16_t GoRepeats = 0;
  // How long RxText has stood still, for ReplyLiesGarbled.
  std::size_t QuietLength = 0;
  std::int16_t QuietPolls = 0;
  // The unit's thanks arrived garbled: the image is then judged by the unit's checksum, whatever
  // its size.
  bool ThanksGarbled = false;
  // "UPLOAD DONE" commands and checksum queries sent in this closing.
  std::int16_t UploadDoneCount = 0, ChecksumQueries = 0;
  // The unit's checksum as a previous reply gave it, for a second reply to confirm a difference.
  ShortString PreviousUnitChecksum;

  // ---- the factory bootstrap upload ----
  // Whether the embedded device images are the stand-ins, which cannot program a real unit; the
  // factory panel then says so.
  bool StandInImages = DeviceImagesAreStandIns();
  void BtnGoOnClick();
  std::uint8_t PrepareBootLine();
  std::int16_t BadReplyCount = 0;
  std::int16_t LineNumber = 0;
  std::int16_t BootLineIndex = -1;
  bool EndRecordSent = false;
  // The first bytes the identification wait received that were not the identification.
  ShortString WrongIdentification;
  // LineErrorsSeen at the last tick of that wait: bytes that came with a line error are the
  // line coming up, never taken for a wrong identification.
  std::uint32_t LineErrorsBefore = 0;
  std::uint8_t ExpectedReply = 0;
  ShortString LineHex;

  // ---- capture log ----
  void BtnCaptureFileClick();
  void ToggleCapture();
  void CloseCapture();
  void CaptureWrite(std::string_view Text, std::string_view Tag);
  // The 135 bytes of a block about to be sent, as three readable lines.
  void CaptureBlockDump(std::span<const std::uint8_t, 135> block);
  ShortString LastCaptureLine;

 private:
  // The window's close query: yes at once when no job is under way, else the operator's answer.
  bool ConfirmClose();
  // Go Back to Start abandons a file being prepared: closes the image and block files, and
  // removes a block file begun but not written whole.
  void AbandonPreparedFiles();
  void RunStep(std::int16_t state);
  void RunStepOf(std::int16_t state);
  bool RunPortOpeningStep(std::int16_t state);
  bool RunPreparationStep(std::int16_t state);
  bool RunSoftwareUploadStep(std::int16_t state);
  bool RunVerificationStep(std::int16_t state);
  bool RunBootstrapStep(std::int16_t state);
  bool RunFlashCodeStep(std::int16_t state);
  void ShowJumperInstructions();
  void RunBootLineLoop();
  void StopFactoryJob(const std::string& text);
  void DiscardPendingInput();
  void FactoryFileStep(const std::function<void()>& step);
  void ShowFactoryCompletion();
  // A relative file name taken in CurrentDirectory.
  std::string FilePath(const std::string& name) const;
  void RunConversionStep(const std::function<void()>& step);
  void ShowReadyPanel();
  void CheckBlockFileSize();
  void ShowTimeoutReport();
  void ShowHaltReport();
  // Stops the job with `text` on the status line and in the history, offering the way back
  // (and Repeat Upload in a Software Upload).
  void StopWithWayBack(const std::string& text);
  void ReportAdapterGone();
  void ResendAfterNoRequest();
  void SendCurrentRecord();
  // Whether received text has lain unchanged for some polls without making a whole reply.
  bool ReplyLiesGarbled();
  void JudgeTransferReply();
  void AnswerRequestAtOnce();
  bool ErasePassedUnseen();
  void ReadFailureStopsTransfer(const std::function<void()>& step);
  void CompleteTransfer();
  void CompareChecksums();
  void ShowFinalReport();
  void State5OpenPort();
  void State6WaitForPort();
  void State9FactoryPortFailed();
  void State10ReportPort();
  // The port box's items: 1 to 9, then the ports present above 9.
  void ListPorts();

  ShortString GetLine(std::string_view Key, char lineEnd, std::int16_t TimeoutState, std::int16_t NextState);
  void CaptureFailed(const std::string& reason);
  void ShowCaptureSwitch();

  std::string programDirectory_;
  CommDriver& driver_;  // asked for the ports present above 9
  std::FILE* captureFile_ = nullptr;
  bool activated_ = false;
  bool inTick_ = false;
};

}  // namespace vxf
