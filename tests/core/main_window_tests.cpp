// The activation step and the buttons of the main window.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "support/FormFixture.h"
#include "support/HexBuilder.h"

namespace vxf::testing {
namespace {

class MainWindowTest : public FormFixture {
 protected:
  // The ready panel for `name`, an Intel HEX file converted tick by tick or a block file ready at once.
  void ReadyPanelFor(const std::string& name) {
    if (name.ends_with(".vxf")) {
      dir.Write(name, std::string(135 * 2, 'x') + "ABCD");
    } else {
      dir.Write(name, IntelHexOf(0, PatternBytes(300)));
    }
    OpenSoftwarePanel();
    AnswerChooserWith(name);
    form->BtnChooseFile.Click();
    for (int i = 0; i < 10 && form->UploadState != 0; ++i) Tick();
    ASSERT_TRUE(form->BtnStartRun.Showing()) << form->Label12.Caption();
  }
};

const char* const kCloseQuestion =
    "An upload is running. Closing now leaves the unit without working firmware until it is uploaded again. "
    "Close anyway?";

TEST_F(MainWindowTest, ActivationSetsUpTheOpeningPanelOnce) {
  form->Activate();  // the window becomes active again later
  EXPECT_EQ(form->Caption(), "FIRMWARE UPLOAD UTILITY FOR VELMORA FLASH-UPLOAD DEVICES - Modems & Switches");
  EXPECT_EQ(form->WindowState(), TWindowState::wsMaximized);
  EXPECT_TRUE(form->OpeningBox.Showing());
  EXPECT_FALSE(form->MainBox.Visible());
  EXPECT_FALSE(form->RunBox.Visible());
  EXPECT_FALSE(form->FactoryBox.Visible());
  EXPECT_TRUE(form->Timer1.Enabled());
  EXPECT_EQ(form->HelpTopic, 1);
  EXPECT_EQ(form->PollLimit, 8);
  EXPECT_EQ(form->AppDir, dir.path() + "/");
  for (TLabel* label : {&form->Label2, &form->Label3, &form->Label11, &form->Label12, &form->Label13})
    EXPECT_EQ(label->Font().Color, clBlue) << label->Name();
  EXPECT_EQ(form->Label7.Font().Color, clRed);
  EXPECT_EQ(form->Label22.Font().Color, clRed);
  EXPECT_EQ(form->Label6.Font().Size(), 13);
  EXPECT_EQ(form->Label7.Font().Size(), 12);
  EXPECT_EQ(form->Label13.Font().Size(), 11);
  EXPECT_EQ(form->Label5.Font().Height, 32);
  EXPECT_EQ(form->Label5.Font().Style, fsBold | fsItalic);
}

// The port box holds 1 to 9 whatever is present, then the ports present above 9 as the driver
// lists them; a number no port can have is not offered.
TEST_F(MainWindowTest, ThePortBoxListsOneToNineAndThePortsPresentAboveNine) {
  const std::vector<std::string> oneToNine = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
  struct Case {
    std::vector<int> present;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {{}, {}},
      {{10, 13, 22, 256}, {"10", "13", "22", "256"}},
      {{3, 12, 257}, {"12"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.present));
    driver.portsAboveNine = c.present;
    CreateForm();
    std::vector<std::string> expected = oneToNine;
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(form->CommPortBox.Items(), expected);
    EXPECT_EQ(form->CommPortBox.Text(), "1");
  }
}

TEST_F(MainWindowTest, HelpOpensTheTopicOfThePanelTheOperatorIsAt) {
  form->BtnHelp.Click();
  form->Btn2Upload.Click();
  form->BtnHelp.Click();
  form->BtnBackToStartClick();
  form->BtnBoot.Click();
  form->BtnHelp.Click();
  EXPECT_EQ(host.helpContexts, (std::vector<int>{1, 3, 9}));
}

TEST_F(MainWindowTest, CableDetailShowsAndHidesTheWiring) {
  form->BtnCable.Click();
  EXPECT_TRUE(form->MemoCable.Visible());
  EXPECT_EQ(form->BtnCable.Caption(), "Hide Detail");
  EXPECT_EQ(form->MemoCable.Lines().size(), 11u);
  EXPECT_EQ(form->MemoCable.Lines()[4], "  Pin 2  -------  Pin 2");
  form->BtnCable.Click();
  EXPECT_FALSE(form->MemoCable.Visible());
  EXPECT_EQ(form->BtnCable.Caption(), "Cable Detail");
}

TEST_F(MainWindowTest, GoBackToStartKeepsThePortOpenAndTheChoices) {
  form->CommPortBox.SelectItem("2");
  form->BaudRateBox.SelectItem("57600");
  form->Btn2Upload.Click();
  Tick(3);
  driver.Receive("stray");
  host.ProcessMessages();
  form->BtnBackToStartClick();
  EXPECT_TRUE(driver.isOpen);
  EXPECT_TRUE(form->RxText.empty());
  EXPECT_TRUE(form->OpeningBox.Visible());
  EXPECT_FALSE(form->MainBox.Visible());
  EXPECT_FALSE(form->BtnChooseFile.Visible());
  EXPECT_EQ(form->CommPortBox.Text(), "2");
  EXPECT_EQ(form->BaudRateBox.Text(), "57600");
  EXPECT_EQ(form->HelpTopic, 1);
}

TEST_F(MainWindowTest, ASecondFactoryJobStartsWithAFreshHistory) {
  form->CommPortBox.SelectItem("3");
  form->BtnBoot.Click();
  form->FUpHist.Add("left from the first job");
  form->Label1.SetCaption("jumpers");
  form->Label16.SetCaption("power");
  form->Label19.SetCaption("status");
  form->BtnBackToStartClick();
  form->BtnBoot.Click();
  EXPECT_EQ(form->FUpHist.Lines(), std::vector<std::string>{"Opening Com Port 3..."});
  EXPECT_EQ(form->Label1.Caption(), "");
  EXPECT_EQ(form->Label16.Caption(), "");
  EXPECT_EQ(form->Label19.Caption(), "");
  EXPECT_FALSE(form->MainMode);
  EXPECT_EQ(form->UploadBaud, 19200);
}

// A build with the stand-in device images says on the factory panel, in a line of its own, that
// it cannot program a real unit; a build with the maker's images does not.
TEST_F(MainWindowTest, TheFactoryPanelSaysWhenTheDeviceImagesAreStandIns) {
  const TBounds notice = form->StandInNotice.Bounds();
  for (const TControl* other : form->FactoryBox.Children()) {
    if (other == &form->StandInNotice) continue;
    const TBounds b = other->Bounds();
    bool apart = notice.Left >= b.Left + b.Width || b.Left >= notice.Left + notice.Width ||
                 notice.Top >= b.Top + b.Height || b.Top >= notice.Top + notice.Height;
    EXPECT_TRUE(apart) << "overlaps " << other->Name();
  }
  EXPECT_LE(notice.Left + notice.Width, form->FactoryBox.Bounds().Width);
  for (bool standIns : {true, false}) {
    SCOPED_TRACE(standIns ? "stand-ins" : "maker's images");
    form->StandInImages = standIns;
    form->BtnBoot.Click();
    Tick(3);  // the port opens and the jumper instructions show
    ASSERT_TRUE(form->BtnGoOn.Showing());
    EXPECT_EQ(form->StandInNotice.Showing(), standIns);
    EXPECT_EQ(form->StandInNotice.Caption(),
              "This build carries stand-in device images: it cannot program a real unit");
    form->BtnBackToStartClick();
    EXPECT_FALSE(form->StandInNotice.Showing());
  }
}

TEST_F(MainWindowTest, CloseWritesTheCaptureLogToDiskFirst) {
  form->BtnCaptureFile.Click();
  EXPECT_EQ(form->BtnCaptureFile.Caption(), "&Disable Capture File");
  EXPECT_EQ(form->Label11.Caption(), "Enabled");
  Tick();
  form->BtnClose.Click();
  EXPECT_TRUE(host.closed);
  EXPECT_FALSE(form->CaptureOn);
  EXPECT_EQ(dir.Read("Capture.txt"), "[start]\r\n09:05:33[pn]0\r\n");
}

// Close asks only while the unit is being written: from Start Upload or Proceed to the verdict,
// whether the operator clicks Close or closes the window through the window system.
TEST_F(MainWindowTest, CloseAsksWhileAJobWritesTheUnitAndANoLetsItGoOn) {
  struct Case {
    const char* where;
    std::function<void()> reach;
    bool asks;
  };
  const Case cases[] = {
      {"opening panel", [] {}, false},
      {"software panel, port open", [&] { OpenSoftwarePanel(); }, false},
      {"ready panel", [&] { ReadyPanelFor("fw.vxf"); }, false},
      {"converting a file",
       [&] {
         dir.Write("APP.H86", IntelHexOf(0, PatternBytes(300)));
         OpenSoftwarePanel();
         AnswerChooserWith("APP.H86");
         form->BtnChooseFile.Click();
         Tick();
       },
       false},
      {"software upload running",
       [&] {
         ReadyPanelFor("fw.vxf");
         form->BtnStartRun.Click();
         Tick(2);
       },
       true},
      {"software upload's verdict",
       [&] {
         ReadyPanelFor("fw.vxf");
         form->BtnStartRun.Click();
         Tick(300);  // no unit: the handshake times out
       },
       false},
      {"jumper instructions",
       [&] {
         form->BtnBoot.Click();
         Tick(3);
       },
       false},
      {"factory job running",
       [&] {
         form->BtnBoot.Click();
         Tick(3);
         form->BtnGoOn.Click();
         Tick(2);
       },
       true},
  };
  for (const Case& c : cases) {
    for (bool byButton : {true, false}) {
      SCOPED_TRACE(std::string(c.where) + (byButton ? ", Close button" : ", the window system's close"));
      CreateForm();
      host.closed = false;
      host.questions.clear();
      c.reach();
      form->BtnCaptureFile.Click();
      auto close = [&] { return byButton ? (form->BtnClose.Click(), host.closed) : form->CloseQuery(); };

      host.onAskYesNo = [] { return false; };
      bool closed = close();
      EXPECT_EQ(closed, !c.asks);
      EXPECT_EQ(host.questions, c.asks ? std::vector<std::string>{kCloseQuestion} : std::vector<std::string>{});
      EXPECT_EQ(form->CaptureOn, !(closed && byButton)) << "the capture log is closed with the window only";
      if (!c.asks) continue;
      // No: the job goes on writing the unit.
      ASSERT_TRUE(form->JobUnderWay());
      driver.TakeWritten();
      Tick(10);
      EXPECT_TRUE(form->JobUnderWay());
      EXPECT_FALSE(driver.TakeWritten().empty());

      host.onAskYesNo = [] { return true; };
      EXPECT_TRUE(close());
      EXPECT_EQ(host.questions.size(), 2u);
      if (byButton) {
        EXPECT_FALSE(form->CaptureOn);
      }
      // Agreed once, the window's own close that follows is not asked again.
      EXPECT_TRUE(form->CloseQuery());
      EXPECT_EQ(host.questions.size(), 2u);
    }
  }
}

// Go Back to Start is the way out of the software panel from the port's opening up to Start
// Upload, whatever was chosen or converted meanwhile; then hidden until the verdict.
TEST_F(MainWindowTest, GoBackLeavesTheSoftwarePanelUntilStartUpload) {
  for (const char* file : {"", "fw.vxf", "APP.H86"}) {
    SCOPED_TRACE(*file ? file : "no file chosen");
    CreateForm();
    if (*file) {
      ReadyPanelFor(file);
    } else {
      OpenSoftwarePanel();
      ASSERT_TRUE(form->BtnChooseFile.Showing());
    }
    EXPECT_TRUE(form->BtnBackToStart.Showing());
    form->BtnBackToStart.Click();
    EXPECT_TRUE(form->OpeningBox.Showing());
    EXPECT_FALSE(form->MainBox.Visible());
    EXPECT_FALSE(form->BtnBackToStart.Visible());
    EXPECT_FALSE(form->Blocks.IsOpen());
    EXPECT_FALSE(form->Image.IsOpen());
    EXPECT_EQ(form->UploadState, 0);
    EXPECT_EQ(form->Outcome.state, JobState::Idle) << "no job began";
    EXPECT_TRUE(driver.isOpen) << "the port is kept, as after a job";
    // And from there the operator starts again as from a fresh window.
    if (*file) {
      ReadyPanelFor(file);
      EXPECT_TRUE(form->BtnBackToStart.Showing());
      form->BtnStartRun.Click();
      EXPECT_FALSE(form->BtnBackToStart.Visible());
      EXPECT_TRUE(form->JobUnderWay());
    }
  }
}

// A Repeat Upload is a ready panel again: the way back stays until Start Upload.
TEST_F(MainWindowTest, RepeatUploadKeepsTheWayBackUntilStartUpload) {
  ReadyPanelFor("fw.vxf");
  form->BtnStartRun.Click();
  Tick(300);
  ASSERT_TRUE(form->BtnRepeatUpload.Showing());
  form->BtnRepeatUpload.Click();
  Tick();
  EXPECT_TRUE(form->BtnStartRun.Showing());
  EXPECT_FALSE(form->BtnRepeatUpload.Visible());
  EXPECT_TRUE(form->BtnBackToStart.Showing());
}

// The conversions run one per tick; Go Back clicked between two of them stops the rest, closes
// the files and leaves no block file that could be taken for a whole one.
TEST_F(MainWindowTest, GoBackBetweenConversionStepsClosesAndRemovesWhatWasBegun) {
  for (std::int16_t pending : {112, 123, 124, 42}) {
    SCOPED_TRACE(pending);
    CreateForm();
    std::filesystem::remove(AppFile("APP.VXF"));
    dir.Write("APP.H86", IntelHexOf(0, PatternBytes(300)));
    OpenSoftwarePanel();
    AnswerChooserWith("APP.H86");
    form->BtnChooseFile.Click();
    for (int i = 0; i < 10 && form->UploadState != pending; ++i) Tick();
    ASSERT_EQ(form->UploadState, pending);
    ASSERT_TRUE(form->BtnBackToStart.Showing());
    PostClick(form->BtnBackToStart);
    Tick(5);
    EXPECT_TRUE(form->OpeningBox.Showing());
    EXPECT_FALSE(form->RunBox.Showing());
    EXPECT_EQ(form->UploadState, 0);
    EXPECT_FALSE(form->Image.IsOpen());
    EXPECT_FALSE(form->Blocks.IsOpen());
    EXPECT_TRUE(host.messages.empty()) << host.messages.front();
    // Only a block file written whole (its conversion ran) is left.
    EXPECT_EQ(std::filesystem::exists(AppFile("APP.VXF")), pending == 42);
  }
}

// On the factory panel the way back is there with the jumper instructions, up to Proceed.
TEST_F(MainWindowTest, GoBackLeavesTheFactoryPanelUntilProceed) {
  form->BtnBoot.Click();
  Tick(3);
  ASSERT_TRUE(form->BtnGoOn.Showing());
  EXPECT_TRUE(form->BtnBackToStart.Showing());
  form->BtnBackToStart.Click();
  EXPECT_TRUE(form->OpeningBox.Showing());
  EXPECT_FALSE(form->FactoryBox.Visible());
  EXPECT_EQ(form->Outcome.state, JobState::Idle);

  form->BtnBoot.Click();
  Tick(3);
  ASSERT_TRUE(form->BtnBackToStart.Showing());
  form->BtnGoOn.Click();
  EXPECT_FALSE(form->BtnBackToStart.Visible());
  Tick(5);
  EXPECT_FALSE(form->BtnBackToStart.Visible()) << "hidden while the bootstrap runs";
  EXPECT_TRUE(form->JobUnderWay());
}

}  // namespace
}  // namespace vxf::testing
