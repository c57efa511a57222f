// The tick and the port-opening states of both jobs, tick by tick on fakes.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/FormFixture.h"

namespace vxf::testing {
namespace {

using SequencerTest = FormFixture;

// The click alone moves the job to state 5 and shows the main panel. The first tick opens COM2 at
// 38400 and moves to state 6, and the second moves to 10. The third writes the report and the port
// memory, shows the choose-file button and returns to state 0.
TEST_F(SequencerTest, SoftwareUploadReportsTheOpenPortOnTheThirdTick) {
  form->CommPortBox.SelectItem("2");
  form->Btn2Upload.Click();
  EXPECT_FALSE(form->OpeningBox.Visible());
  EXPECT_TRUE(form->MainBox.Visible());
  EXPECT_EQ(form->MainBox.Caption(), "Main Software Upload");
  EXPECT_EQ(form->Label12.Caption(), "Opening Com Port...");
  EXPECT_EQ(form->UploadState, 5);

  Tick();
  EXPECT_EQ(form->UploadState, 6);
  EXPECT_EQ(driver.openName, "COM2");
  EXPECT_EQ(driver.lastDcb.BaudRate, 38400);
  Tick();
  EXPECT_EQ(form->UploadState, 10);
  EXPECT_EQ(form->Label12.Caption(), "Opening Com Port...");
  EXPECT_FALSE(form->BtnChooseFile.Visible());
  Tick();
  EXPECT_EQ(form->UploadState, 0);
  EXPECT_EQ(form->Label12.Caption(), "Port is open on Com 2 at 38400 baud");
  EXPECT_TRUE(form->BtnChooseFile.Visible());
  // The port memory holds the port number and the rate, comma-separated and ended by CR LF.
  EXPECT_EQ(dir.Read("commsUP.txt"), "2,38400\r\n");
  EXPECT_TRUE(host.messages.empty());
}

// Both jobs wait in state 6 while the port stays shut. The first tick leaves state 5, nineteen
// more stay in 6, and the next leaves for the job's own report state: 10 for software, 9 for
// factory.
TEST_F(SequencerTest, APortThatDoesNotOpenIsGivenUpAfterTwentyTicks) {
  struct Case {
    bool software;
    std::int16_t afterWait;
  };
  for (Case c : {Case{true, 10}, Case{false, 9}}) {
    SCOPED_TRACE(c.software ? "software" : "factory");
    CreateForm();
    host.messages.clear();
    // The fake driver refuses COM3 with a hardware error, and failureText is the reason it gives
    // for the refusal.
    driver.openFailures["COM3"] = IE_HARDWARE;
    driver.failureText = "/dev/ttyS2 (COM 3) does not exist";
    form->CommPortBox.SelectItem("3");
    (c.software ? form->Btn2Upload : form->BtnBoot).Click();
    Tick();  // state 5
    for (int wait = 1; wait < 20; ++wait) {
      Tick();
      ASSERT_EQ(form->UploadState, 6) << "wait tick " << wait;
    }
    Tick();
    EXPECT_EQ(form->UploadState, c.afterWait);
    Tick();
    EXPECT_EQ(form->UploadState, 0);
    // The software job tells the reason once through the host's message box, while the factory job
    // writes it into its history list instead.
    if (c.software) {
      EXPECT_EQ(form->Label12.Caption(), "Port did not open on Com 3 at 38400 baud");
      EXPECT_EQ(host.messages, std::vector<std::string>{"/dev/ttyS2 (COM 3) does not exist"}) << "the reason, once";
      EXPECT_FALSE(form->BtnChooseFile.Visible());
    } else {
      EXPECT_EQ(form->FUpHist.Lines(), (std::vector<std::string>{"Opening Com Port 3...", "Com Port failed to open",
                                                                 "/dev/ttyS2 (COM 3) does not exist"}));
      EXPECT_FALSE(form->BtnGoOn.Visible());
    }
    EXPECT_EQ(dir.Read("commsUP.txt"), "") << "a port that failed never writes the memory";
  }
}

// Any port from 1 to 256, typed or picked, opens as COMn and is named so in both jobs' reports.
TEST_F(SequencerTest, PortsAboveNineOpenAsTypedAndAreReportedByTheirNumber) {
  struct Case {
    std::string port;
    bool software;
  };
  // The cases cover the bounds 1 and 256 and a two-digit port in each job. The software job
  // reports at 38400 and the factory job at 19200.
  for (Case c : {Case{"12", true}, Case{"256", true}, Case{"10", false}, Case{"1", true}}) {
    SCOPED_TRACE(c.port + (c.software ? " software" : " factory"));
    CreateForm();
    form->CommPortBox.SetText(c.port);
    (c.software ? form->Btn2Upload : form->BtnBoot).Click();
    Tick(3);
    EXPECT_EQ(driver.openName, "COM" + c.port);
    EXPECT_EQ(form->Serial1.Port(), std::stoi(c.port));
    if (c.software) {
      EXPECT_EQ(form->Label12.Caption(), "Port is open on Com " + c.port + " at 38400 baud");
    } else {
      EXPECT_EQ(form->FUpHist.Lines(), (std::vector<std::string>{"Opening Com Port " + c.port + "...",
                                                                 "Port is open on Com " + c.port + " at 19200 baud"}));
    }
    // Closes the port opened in this case before the next case creates a fresh form.
    form->Serial1.SetOpen(false);
  }
}

// A device given in the port box's place (the command line's path) is opened by that name, named
// by it in the reports, and leaves the port memory alone.
TEST_F(SequencerTest, ADeviceInThePortBoxsPlaceIsOpenedAndNamedByItsPath) {
  // A set PortDevice takes the place of the port box, so its text is never parsed. Its non-numeric
  // text would otherwise be refused, as a later test shows.
  form->PortDevice = "/dev/serial/by-id/usb-Acme-if00";
  form->CommPortBox.SetText("not a number");
  form->Btn2Upload.Click();
  Tick(3);
  EXPECT_EQ(driver.openName, "/dev/serial/by-id/usb-Acme-if00");
  EXPECT_EQ(form->Label12.Caption(), "Port is open on /dev/serial/by-id/usb-Acme-if00 at 38400 baud");
  EXPECT_TRUE(host.messages.empty());
  EXPECT_FALSE(std::filesystem::exists(AppFile("commsUP.txt")));
  // A gone device plus an empty delivery stands for the adapter's hang-up notification. The next
  // tick then reports the loss by the device path.
  driver.deviceGone = true;
  driver.Receive("");
  Tick();
  EXPECT_EQ(form->Label12.Caption(), "The serial adapter for /dev/serial/by-id/usb-Acme-if00 was disconnected");
}

// The factory job ignores the chosen 57600 and opens at 19200. After its two opening ticks it is
// already in state 541.
TEST_F(SequencerTest, FactoryJobOpensAt19200AndGoesToTheJumperStep) {
  form->CommPortBox.SelectItem("4");
  form->BaudRateBox.SelectItem("57600");
  form->BtnBoot.Click();
  EXPECT_TRUE(form->FactoryBox.Visible());
  EXPECT_FALSE(form->OpeningBox.Visible());
  EXPECT_EQ(form->HelpTopic, 9);
  Tick(2);
  EXPECT_EQ(form->Serial1.Baudrate(), 19200);
  EXPECT_EQ(driver.openName, "COM4");
  EXPECT_EQ(form->UploadState, 541);
}

TEST_F(SequencerTest, Rate57600SurvivesIntoTheReport) {
  form->BaudRateBox.SelectItem("57600");
  form->Btn2Upload.Click();
  EXPECT_EQ(form->UploadBaud, 57600);
  Tick(3);
  EXPECT_EQ(form->Label12.Caption(), "Port is open on Com 1 at 57600 baud");
  // 0xE100 is 57600 written in hex, so the control block carries the chosen rate unchanged.
  EXPECT_EQ(driver.lastDcb.BaudRate, 0xE100);
}

// PostClick queues the click for the tick's message pump. The pump runs before the step, so state
// 5 runs, and moves to 6, within the same tick.
TEST_F(SequencerTest, AClickHandledInTheTicksPumpTakesEffectInThatTick) {
  PostClick(form->Btn2Upload);
  Tick();
  EXPECT_EQ(form->UploadState, 6) << "state 5 ran in the same tick as the click";
}

// State 7 has no step, so five ticks leave it in place and call neither the driver nor the host.
TEST_F(SequencerTest, AStateWithoutAStepDoesNothing) {
  form->UploadState = 7;
  Tick(5);
  EXPECT_EQ(form->UploadState, 7);
  EXPECT_TRUE(driver.log.empty());
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(SequencerTest, ATickArrivingInsideTheTicksPumpRunsNoStep) {
  form->Btn2Upload.Click();
  // This second timer call arrives while the first tick is pumping messages. It must run no step,
  // or state 5 and then 6 would both run in one tick.
  host.Post([this] { form->Timer1Timer(); });
  Tick();
  EXPECT_EQ(form->UploadState, 6) << "state 5 ran once, not 5 and then 6";
}

// Each bad port or rate gives exactly one message, and the job stays on the opening panel with the
// port closed. Port text must be an integer from 1 to 256.
TEST_F(SequencerTest, AnUnusablePortOrRateIsSaidOnceAndTheOperatorCanCorrectIt) {
  struct Case {
    std::string port, baud, message;
  };
  const Case cases[] = {
      {"x", "38400", "'x' is not a valid integer value"},
      {"257", "38400", "The Com port must be a number from 1 to 256"},
      {"0", "38400", "The Com port must be a number from 1 to 256"},
      {"-12", "38400", "The Com port must be a number from 1 to 256"},
      {"2", "1234", "Baudrate is not valid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port + " / " + c.baud);
    CreateForm();
    host.messages.clear();
    form->CommPortBox.SetText(c.port);
    form->BaudRateBox.SetText(c.baud);
    PostClick(form->Btn2Upload);
    Tick(5);
    EXPECT_EQ(host.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(form->UploadState, 0);
    EXPECT_TRUE(form->OpeningBox.Visible());
    EXPECT_FALSE(form->MainBox.Visible());
    EXPECT_FALSE(driver.isOpen);
  }
}

// The texts are "fast" and "103936", and each gives one message. The click also sets MainMode back
// to true.
TEST_F(SequencerTest, ABaudTextThatIsNoNumberStopsTheClickOnTheOpeningPanel) {
  for (std::string text : {"fast", "103936"}) {
    SCOPED_TRACE(text);
    host.messages.clear();
    form->MainMode = false;
    form->BaudRateBox.SetText(text);
    form->Btn2Upload.Click();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(form->MainMode);
    EXPECT_TRUE(form->OpeningBox.Visible());
    EXPECT_EQ(form->UploadState, 0);
  }
  // Messages are cleared on each round, so only the message for "103936" is left here.
  EXPECT_EQ(host.messages[0], "Baudrate is not valid");
}

// Each tick logs the state it starts in, but only when that state differs from the last one
// logged. Three idle ticks give one [pn]0 line, then 5, 6 and 10 follow. The time stamp comes from
// the fake host's clock.
TEST_F(SequencerTest, CaptureLogsTheStateOfEveryTickOnceWhileItStaysTheSame) {
  form->BtnCaptureFile.Click();
  ASSERT_TRUE(form->CaptureOn);
  Tick(3);
  form->Btn2Upload.Click();
  Tick(3);
  form->BtnCaptureFile.Click();
  EXPECT_EQ(dir.Read("Capture.txt"),
            "[start]\r\n09:05:33[pn]0\r\n09:05:33[pn]5\r\n09:05:33[pn]6\r\n09:05:33[pn]10\r\n");
}

}  // namespace
}  // namespace vxf::testing
