// The activation step and the buttons of the main window.
#include <gtest/gtest.h>

#include "support/FormFixture.h"

namespace vxf::testing {
namespace {

using MainWindowTest = FormFixture;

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

}  // namespace
}  // namespace vxf::testing
