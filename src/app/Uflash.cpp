// The main window's controls: positions, sizes, texts, fonts and initial visibility.
#include "app/Uflash.h"

#include "app/Branding.h"
#include "factory/DeviceImages.h"

#include <cstdio>

namespace vxf {

namespace {

// An Arial font of the given pixel height. The colour defaults to black and the style to none, so
// Arial(13) is the plain face used for most controls.
TFont Arial(int pixels, TColor color = clBlack, unsigned style = 0) { return TFont{"Arial", pixels, color, style}; }

// The text MemoCable is filled with. The memo starts hidden and lies over the opening panel's
// other controls when it is shown.
const std::vector<std::string> kCableText = {
    "  Serial Cable Detail for Modems:",
    "",
    "  DB9  Female at both ends of the cable",
    "",
    "  Pin 2  -------  Pin 2",
    "  Pin 3  -------  Pin 3",
    "  Pin 5  -------  Pin 5",
    "",
    "  NO OTHER PINS SHOULD BE CONNECTED",
    "",
    "  See Appendix A of the RLX-740Q Manual",
};

// Short names for the three label alignments used in the control list below.
constexpr TAlignment kCentre = TAlignment::taCenter;
constexpr TAlignment kRight = TAlignment::taRightJustify;
constexpr TAlignment kLeft = TAlignment::taLeftJustify;

}  // namespace

// Members are initialised in their order of declaration in the header. Each parent box is declared
// before its children, so the box exists when a child is built inside it. Every rectangle is left,
// top, width and height within the parent. Timer1 ticks every 50 ms and drives the sequencer.
TForm1::TForm1(Host& host, CommDriver& driver, std::string appDirectory)
    : TForm("Form1", host, 762, 409, "FIRMWARE UPLOAD UTILITY FOR VELMORA FLASH-UPLOAD DEVICES"),
      Image1("Image1", this, {216, 1, 361, 87}, "logo"),
      Label5("Label5", this, {168, 92, 457, 34}, "Flash Upload", kCentre),
      OpeningBox("OpeningBox", this, {105, 130, 577, 343}),
      Label6("Label6", &OpeningBox, {132, 24, 313, 41},
             "Utility to Upload unit Firmware into Flash memory, via a serial port", kCentre, true),
      Label13("Label13", &OpeningBox, {148, 88, 281, 33},
              "Attach the Unit Remote Control Port to the Computer Serial Port", kCentre, true),
      Label3("Label3", &OpeningBox, {158, 141, 119, 18}, "Select Com Port:", kRight),
      CommPortBox("CommPortBox", &OpeningBox, {288, 137, 49, 24}, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}),
      Label7("Label7", &OpeningBox, {156, 182, 265, 27}, "Select type of Upload", kCentre, true),
      BtnCable("BtnCable", &OpeningBox, {464, 88, 97, 33}, "Cable Detail"),
      GroupBox3("GroupBox3", &OpeningBox, {8, 208, 289, 129}),
      // The warning is three lines in its 57-pixel frame; unwrapped it would show only its middle.
      Label21("Label21", &GroupBox3, {9, 24, 271, 57},
              "DO NOT CARRY OUT THIS PROCEDURE UNLESS SPECIFICALLY INSTRUCTED BY VELMORA", kCentre, true),
      BtnBoot("BtnBoot", &GroupBox3, {44, 88, 201, 33}, "Factory Bootstrap Upload", TButtonKind::bkCustom,
              TGlyph::Chip),
      GroupBox1("GroupBox1", &OpeningBox, {304, 208, 265, 129}),
      Label9("Label9", &GroupBox1, {7, 17, 103, 16}, "Baud Rate:", kRight),
      BaudRateBox("BaudRateBox", &GroupBox1, {120, 14, 73, 24}, {"38400", "57600"}, 6),
      // Two lines in its 33-pixel frame, for the same reason as the warning above.
      Label22("Label22", &GroupBox1, {16, 47, 233, 33}, "Leave at 38400 baud, unless instructed by Velmora", kCentre,
              true),
      Btn2Upload("Btn2Upload", &GroupBox1, {56, 88, 153, 33}, "&Software Upload", TButtonKind::bkCustom,
                 TGlyph::Upload),
      MemoCable("MemoCable", &OpeningBox, {128, 15, 313, 191}, kCableText),
      MainBox("MainBox", this, {165, 144, 453, 321}),
      Label12("Label12", &MainBox, {36, 24, 365, 16}, "", kCentre),
      Label8("Label8", &MainBox, {3, 48, 447, 16}, "", kCentre),
      RunBox("RunBox", &MainBox, {7, 68, 440, 225}),
      Label15("Label15", &RunBox, {11, 28, 417, 21}, "", kCentre),
      Label4("Label4", &RunBox, {8, 65, 425, 24}, "", kCentre),
      Label2("Label2", &RunBox, {12, 105, 417, 32}, "", kCentre, true),
      Gauge("Gauge", &RunBox, {104, 140, 233, 33}),
      BtnStartRun("BtnStartRun", &RunBox, {156, 132, 129, 33}, "Start &Upload", TButtonKind::bkCustom, TGlyph::Start),
      Label10("Label10", &RunBox, {8, 185, 425, 37}, "DO NOT INTERRUPT UPLOAD", kCentre),
      BtnChooseFile("BtnChooseFile", &MainBox, {144, 128, 153, 33}, "Choose File", TButtonKind::bkCustom,
                    TGlyph::Folder),
      FactoryBox("FactoryBox", this, {128, 130, 529, 343}, "Factory Bootstrap Upload"),
      Label19("Label19", &FactoryBox, {82, 24, 365, 16}, "", kCentre),
      Label18("Label18", &FactoryBox, {76, 50, 201, 17}, "Factory Upload History:", kLeft),
      FUpHist("FUpHist", &FactoryBox, {76, 70, 377, 115}, {}, TScrollStyle::ssVertical),
      Label1("Label1", &FactoryBox, {20, 191, 489, 41}, "", kCentre, true),
      // In the free band between the jumper instructions and the power instruction.
      StandInNotice("StandInNotice", &FactoryBox, {12, 241, 505, 16},
                    "This build carries stand-in device images: it cannot program a real unit", kCentre),
      Label16("Label16", &FactoryBox, {12, 265, 505, 16}, "", kCentre),
      BtnGoOn("BtnGoOn", &FactoryBox, {200, 296, 129, 32}, "&Proceed", TButtonKind::bkCustom, TGlyph::Proceed),
      BtnRepeatUpload("BtnRepeatUpload", this, {624, 55, 121, 33}, "&Repeat Upload", TButtonKind::bkCustom,
                      TGlyph::Repeat),
      BtnBackToStart("BtnBackToStart", this, {616, 96, 137, 33}, "&Go Back to Start", TButtonKind::bkCustom,
                     TGlyph::Back),
      BtnCaptureFile("BtnCaptureFile", this, {83, 482, 153, 33}, "&Enable Capture File"),
      Label11("Label11", this, {243, 491, 212, 17}, "Disabled", kLeft),
      BtnHelp("BtnHelp", this, {528, 482, 89, 33}, "&Help", TButtonKind::bkHelp),
      BtnClose("BtnClose", this, {622, 482, 89, 33}, "&Close", TButtonKind::bkCustom, TGlyph::Close),
      GroupBox2("GroupBox2", this, {83, 518, 628, 53}),
      Title1("Title1", &GroupBox2, {7, 13, 615, 16}, kFooterAddress, kCentre),
      Title2("Title2", &GroupBox2, {76, 32, 476, 16}, kFooterNumbers, kCentre),
      MemoBoot("MemoBoot", this, {34, 192, 625, 89}),
      MemoFlshCode("MemoFlshCode", this, {21, 211, 624, 88}),
      Timer1(50),
      Serial1(driver, host),
      programDirectory_(std::move(appDirectory)),
      driver_(driver) {
  // The window's font is set first and then every control's, so the lines after it only change the
  // few controls that differ from 13-pixel Arial.
  SetFont(Arial(13));
  for (TControl* control : AllControls()) control->SetFont(Arial(13));
  Label5.SetFont(Arial(32, clBlack, fsBold | fsItalic));
  Label21.SetFont(Arial(12, clRed));
  StandInNotice.SetFont(Arial(13, clRed, fsBold));
  // The two image memos use a fixed-pitch face so the columns of their lines stay aligned.
  MemoBoot.SetFont(TFont{"Courier New", 15, clBlack, 0});
  MemoFlshCode.SetFont(TFont{"Courier New", 15, clBlack, 0});

  // These controls start hidden and appear only when a handler shows them. OpeningBox and MainBox
  // are not hidden here.
  MemoCable.Hide();
  FactoryBox.Hide();
  BtnRepeatUpload.Hide();
  BtnBackToStart.Hide();
  BtnChooseFile.Hide();
  Gauge.Hide();
  Label10.Hide();
  StandInNotice.Hide();
  BtnGoOn.Hide();
  MemoBoot.Hide();
  MemoFlshCode.Hide();
  // Both memos are filled from the embedded device images now, while still hidden, so showing them
  // later needs no further loading.
  MemoBoot.SetLines({BootstrapImageLines().begin(), BootstrapImageLines().end()});
  MemoFlshCode.SetLines({FlashCodeImageLines().begin(), FlashCodeImageLines().end()});

  // 8 data bits without parity. A received message counts as ended at CR, and line errors arrive
  // as events that reach Serial1LineError through OnLineError.
  Serial1.SetDataBits(d8bit);
  Serial1.SetCheckParity(false);
  Serial1.MessageEndChar = '\r';
  Serial1.NotifyErrors = neEvent;
  // Received data is passed to Dispatch instead of ReadMessage being called directly from the
  // component's callback.
  Serial1.OnRxData = [this] { Dispatch([this] { ReadMessage(); }); };
  Serial1.OnLineError = [this](std::uint16_t errors) { Serial1LineError(errors); };

  // Every event is bound to a member handler through a lambda that captures this. The controls,
  // the timer and the port are members of this window, so none of them outlives it.
  OnActivate = [this] { FormActivate(); };
  // The close query returns ConfirmClose's answer, so a close asked for during a job can be
  // refused.
  OnCloseQuery = [this] { return ConfirmClose(); };
  Timer1.OnTimer = [this] { Timer1Timer(); };
  BtnClose.OnClick = [this] { BtnCloseClick(); };
  BtnHelp.OnClick = [this] { BtnHelpClick(); };
  Btn2Upload.OnClick = [this] { Btn2UploadClick(); };
  BtnBoot.OnClick = [this] { BtnBootClick(); };
  BtnRepeatUpload.OnClick = [this] { BtnRepeatUploadClick(); };
  BtnBackToStart.OnClick = [this] { BtnBackToStartClick(); };
  BtnCable.OnClick = [this] { BtnCableClick(); };
  BtnCaptureFile.OnClick = [this] { BtnCaptureFileClick(); };
  BtnChooseFile.OnClick = [this] { BtnChooseFileClick(); };
  BtnStartRun.OnClick = [this] { BtnStartRunClick(); };
  BtnGoOn.OnClick = [this] { BtnGoOnClick(); };
}

// Closing the window by any means closes the capture log, so its last lines are on disk.
TForm1::~TForm1() {
  // A null captureFile_ means there is no open log to close.
  if (captureFile_) std::fclose(captureFile_);
}

}  // namespace vxf
