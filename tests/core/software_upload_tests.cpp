// The boot-loader dialogue and the report, against scripted replies: every branch the unit can
// send the utility down, checked byte for byte on the wire and on the operator's panel.
#include <gtest/gtest.h>

#include "support/FormFixture.h"
#include "upload/ElapsedTime.h"
#include "upload/TransferReply.h"

#include <algorithm>

namespace vxf::testing {
namespace {

// A ready panel for a block file of `records` records whose data bytes are the record number.
class SoftwareUploadTest : public FormFixture {
 protected:
  void Ready(int records, std::string trailer = "1234") {
    std::string file;
    for (int r = 0; r < records; ++r) {
      char address[16];
      std::snprintf(address, sizeof address, "%06X", static_cast<unsigned>(r) * 128u);
      file += address + std::string(128, static_cast<char>(r + 1)) + "\x5A";
    }
    dir.Write("fw.vxf", file + trailer);
    OpenSoftwarePanel();
    AnswerChooserWith("fw.vxf");
    form->BtnChooseFile.Click();
    Tick();  // the ready panel
    ASSERT_EQ(form->BlockCount, records);
    driver.TakeWritten();
    driver.writeSizes.clear();
  }
  // Start Upload and the unit's READY: "U" and "GO" have gone out, the erase is awaited.
  void StartToGo() {
    form->BtnStartRun.Click();
    Tick();
    Reply("READY\r");
    Tick(2);  // 45 sees READY, 54 sends GO
  }
  // Start Upload, then the unit's READY and ERASING/ERASE COMPLETE lines: the transfer waits.
  void StartAndErase() {
    StartToGo();
    Reply("ERASING...\r");
    Tick(2);
    Reply("ERASE COMPLETE\r");
    Tick(3);  // 57, 58, 66
    ASSERT_EQ(form->UploadState, 67);
    driver.TakeWritten();
  }
  void Reply(std::string_view text) { driver.Receive(text); }
};

TEST_F(SoftwareUploadTest, AUnitThatNeverAnswersGets251HandshakesThenATimeOut) {
  Ready(1);
  form->BtnStartRun.Click();
  EXPECT_EQ(form->Label2.Caption(), "POWER UP THE UNIT, NOW");
  EXPECT_FALSE(form->BtnStartRun.Visible());
  Tick(300);
  EXPECT_EQ(driver.TakeWritten(), std::string(251, 'U'));
  EXPECT_EQ(form->Label2.Caption(), "Timed out waiting for response");
  EXPECT_EQ(form->FUpHist.Lines().back(), "Timed out waiting for response");
  EXPECT_TRUE(form->BtnRepeatUpload.Visible());
  EXPECT_TRUE(form->BtnBackToStart.Visible());
  EXPECT_EQ(form->UploadState, 0);
}

TEST_F(SoftwareUploadTest, AReadyAlreadyReceivedTakesOneHandshake) {
  Ready(1);
  form->RxText = "xxREADYxx";
  form->BtnStartRun.Click();
  Tick(2);
  EXPECT_EQ(form->UploadState, 54);
  EXPECT_TRUE(form->Label10.Visible());
  Tick();
  EXPECT_EQ(driver.TakeWritten(), "UGO\r");
  EXPECT_EQ(form->PollLimit, 1000);
  EXPECT_EQ(form->Label2.Caption(), "Got READY, sending GO...");
}

TEST_F(SoftwareUploadTest, RecordsGoOutOnRequestWithResendsAndTheLastRequestEndsTheTransfer) {
  Ready(2);
  StartAndErase();
  std::string record1 = dir.Read("fw.vxf").substr(0, 135), record2 = dir.Read("fw.vxf").substr(135, 135);
  Reply("SEND BLOCK\r");
  Tick();
  EXPECT_EQ(driver.TakeWritten(), record1);
  EXPECT_EQ(form->Label2.Caption(), "Sending block 1 of 2...");
  EXPECT_EQ(form->FUpHist.Lines().back(), "Sending block 1 of 2...");
  EXPECT_EQ(form->Gauge.Progress(), 1);
  Reply("RESEND BLOCK\r");
  Tick();
  EXPECT_EQ(driver.TakeWritten(), record1) << "the same bytes again";
  EXPECT_EQ(form->Label2.Caption(), "Sending block 1 of 2...");
  Reply("SEND BLOCK\r");
  Tick();
  EXPECT_EQ(driver.TakeWritten(), record2);
  Reply("BLOCK LOST\r");
  Tick(2);  // "LO" without a known word: the current record again at once
  EXPECT_EQ(driver.TakeWritten(), record2);
  Reply("SEND BLOCK\r");
  Tick(2);
  EXPECT_EQ(driver.TakeWritten(), "UPLOAD DONE\r");
  EXPECT_EQ(form->Label15.Caption(), "Upload done...");
  Reply("THANK YOU\r");
  Tick(3);
  EXPECT_EQ(form->Label15.Caption(), "Software Upload complete");
  EXPECT_EQ(form->Label4.Caption().rfind("Upload time was ", 0), 0u);
  EXPECT_TRUE(form->BtnRepeatUpload.Visible());
  EXPECT_EQ(form->UploadState, 0);
  for (std::size_t size : driver.writeSizes) ASSERT_EQ(size, 1u) << "one driver write per byte";
}

TEST_F(SoftwareUploadTest, ARequestIsAnsweredAsSoonAsItsLineHasArrivedNotAtTheNextTick) {
  Ready(3);
  StartAndErase();
  std::string file = dir.Read("fw.vxf");
  driver.Receive("SEND BL");
  host.ProcessMessages();
  EXPECT_EQ(driver.TakeWritten(), "") << "half a line is no request";
  driver.Receive("OCK\r");
  host.ProcessMessages();  // the notification alone, no tick
  EXPECT_EQ(driver.TakeWritten(), file.substr(0, 135));
  EXPECT_EQ(form->Label2.Caption(), "Sending block 1 of 3...");
  EXPECT_EQ(form->Gauge.Progress(), 1);
  driver.Receive("RESEND BLOCK\r");
  host.ProcessMessages();
  EXPECT_EQ(driver.TakeWritten(), file.substr(0, 135));
  driver.Receive("SEND BLOCK\r");
  host.ProcessMessages();
  EXPECT_EQ(driver.TakeWritten(), file.substr(135, 135));
  // What is not a request waits for the tick, and is judged there as before.
  driver.Receive("UPLOAD FAILED\r");
  host.ProcessMessages();
  EXPECT_EQ(form->UploadState, 67);
  Tick(2);
  EXPECT_EQ(form->Label15.Caption(), "Software upload halted");
}

TEST_F(SoftwareUploadTest, AnEraseErrorIsShownAndTheEraseWaitGoesOn) {
  Ready(1);
  form->BtnStartRun.Click();
  Tick();
  Reply("READY\r");
  Tick(2);
  Reply("ERASING...\r");
  Tick(2);
  Reply("ERASE ERROR: 03\rBLOCK BASE INDEX: 0040000\r");
  Tick(4);  // 57, 58, 59, 60
  EXPECT_EQ(form->UploadState, 57);
  EXPECT_EQ(form->Label2.Caption(), "BLOCK BASE INDEX: 0040000\r");
  std::vector<std::string> history(form->FUpHist.Lines().end() - 2, form->FUpHist.Lines().end());
  EXPECT_EQ(history, (std::vector<std::string>{"ERASE ERROR: 03\r", "BLOCK BASE INDEX: 0040000\r"}));
  Reply("ERASE TIMEOUT\r");
  Tick(2);
  EXPECT_EQ(form->Label2.Caption(), "unexpected response: ERASE TIMEOUT\r");
  EXPECT_EQ(form->UploadState, 0);
  EXPECT_TRUE(form->BtnBackToStart.Visible()) << "the way back after the unit's erase time-out";
  EXPECT_TRUE(form->BtnRepeatUpload.Visible());
}

// A broken or hostile unit's words reach the panel, the job's reason, its warnings and the
// capture log written out, never as the bytes that would drive a terminal or turn text around.
TEST_F(SoftwareUploadTest, AHostileUnitsWordsAreShownWrittenOut) {
  form->BtnCaptureFile.Click();
  std::vector<std::string> warnings;
  form->OnWarning = [&](const JobWarning& warning) { warnings.push_back(warning.text); };
  Ready(1);
  StartToGo();
  Reply("ERASING...\r");
  Tick(2);
  Reply(
      "ERASE ERROR: \x1B]0;owned\x07\x1B[2J\rBLOCK \b\b\x7F\xE2\x80\xAE"
      "0040000\r");
  Tick(4);  // 57, 58, 59, 60
  std::vector<std::string> history(form->FUpHist.Lines().end() - 2, form->FUpHist.Lines().end());
  EXPECT_EQ(history, (std::vector<std::string>{"ERASE ERROR: \\x1B]0;owned\\x07\\x1B[2J\r",
                                               "BLOCK \\x08\\x08\\x7F\\u202E0040000\r"}));
  EXPECT_EQ(form->Label2.Caption(), history.back());
  Reply(
      "ERASE \xC2\x9B"
      "31m\x9B"
      "2JTIMEOUT\r");
  Tick(2);
  EXPECT_EQ(form->Label2.Caption(), "unexpected response: ERASE \\x9B31m\\x9B2JTIMEOUT\r");
  EXPECT_EQ(form->Outcome.reason, form->Label2.Caption());
  form->CloseCapture();
  std::string log = dir.Read("Capture.txt");
  EXPECT_NE(log.find("[in]ERASE ERROR: \\x1B]0;owned\\x07\\x1B[2J[cr]BLOCK \\x08\\x08\\x7F\\u202E0040000[cr]\r\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("[in]ERASE \\x9B31m\\x9B2JTIMEOUT[cr]\r\n"), std::string::npos) << log;
  for (char raw : {'\x1B', '\x07', '\b', '\x7F', '\x9B'}) EXPECT_EQ(log.find(raw), std::string::npos) << int(raw);
  EXPECT_EQ(log.find("\xE2\x80\xAE"), std::string::npos);

  // A garbled line in the transfer is a warning, written out the same way without its line end.
  Ready(1);
  StartAndErase();
  Reply("SEND \x1B[1mBL\x7F" "CK\r");
  Tick(40);
  ASSERT_FALSE(warnings.empty());
  EXPECT_EQ(warnings.front(), "SEND \\x1B[1mBL\\x7FCK");
}

TEST(TransferReplyTest, OnlyTheUnitsExactWordsAreRequests) {
  struct Case {
    std::string_view text;
    TransferReply reply;
  };
  const Case cases[] = {
      {"SEND BLOCK\r", TransferReply::Send},
      {"RESEND BLOCK\r", TransferReply::Resend},
      {"UPLOAD FAILED\r", TransferReply::Failed},
      {"ERASE COMPLETE\rSEND BLOCK\r", TransferReply::Send},  // an earlier line before it
      {"\n\xF8 SEND BLOCK\r", TransferReply::Send},           // a stray byte before the line
      {"RASEND BLOCK\r", TransferReply::Garbled},             // holds "SEND", but is no request
      {"R\x05SEND BLOCK\r", TransferReply::Garbled},
      {"SEND BLPCK\r", TransferReply::Garbled},
      {"BLOCK LOST\r", TransferReply::Garbled},
      {"UPLOAD FAILEF\r", TransferReply::Garbled},
      {"", TransferReply::Garbled},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyTransferReply(c.text), c.reply) << c.text;
}

TEST(TransferReplyTest, AReadyWithOneLetterWrongIsStillTheHandshakesAnswer) {
  struct Case {
    std::string_view text;
    bool ready;
  };
  const Case cases[] = {
      {"REXDY\r", true}, {"RADY\r", true},   {"READDY\r", true},        {"\xF8REAEY\r", true}, {"xx\rREADX\r", true},
      {"REXDY", false},  {"RXXDY\r", false}, {"RESEND BLOCK\r", false}, {"", false},           {"READYREADY\r", false},
  };
  for (const Case& c : cases) EXPECT_EQ(HoldsLineNear(c.text, "READY"), c.ready) << c.text;
}

TEST_F(SoftwareUploadTest, AGarbledRequestIsAnsweredWithTheCurrentRecordNeverTheNext) {
  Ready(3);
  form->BtnCaptureFile.Click();
  StartAndErase();
  std::string file = dir.Read("fw.vxf");
  Reply("SEND BLOCK\r");
  Tick();
  EXPECT_EQ(driver.TakeWritten(), file.substr(0, 135));
  Reply("RASEND BLOCK\r");  // "RESEND BLOCK" with one bit flipped
  Tick(2);
  EXPECT_EQ(driver.TakeWritten(), file.substr(0, 135)) << "record 1 again, not record 2";
  EXPECT_EQ(form->BlockIndex, 1);
  Reply("SEND BLOCK\r");
  Tick();
  EXPECT_EQ(driver.TakeWritten(), file.substr(135, 135));
  form->BtnCaptureFile.Click();
  EXPECT_NE(dir.Read("Capture.txt").find("[err]garbled line: RASEND BLOCK"), std::string::npos);
}

TEST_F(SoftwareUploadTest, GarbledEraseReportsDoNotStopTheUpload) {
  struct Case {
    const char* name;
    std::vector<std::string> replies;  // after GO, one per tick
  };
  const Case cases[] = {
      {"ERASE COMPLETE garbled", {"ERASING...\r", "", "ERASE COMPLMTE\r", "", "SEND BLOCK\r"}},
      {"ERASING garbled", {"ERAS\x09NG...\r", "", "ERASE COMPLETE\r", "", "SEND BLOCK\r"}},
      {"both garbled", {"ERAS\x09NG...\r", "", "ERASE COMPLMTE\r", "", "SEND BLOCK\r"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreateForm();
    Ready(1);
    StartToGo();
    ASSERT_EQ(driver.TakeWritten().substr(0, 1), "U");
    for (const std::string& reply : c.replies) {
      if (!reply.empty()) Reply(reply);
      Tick();
    }
    Tick(3);
    EXPECT_EQ(driver.TakeWritten(), dir.Read("fw.vxf").substr(0, 135)) << form->Label2.Caption();
    EXPECT_EQ(form->UploadState, 67);
  }
}

TEST_F(SoftwareUploadTest, GoIsSentAgainOnlyWhenTheLoaderSaysItDidNotTakeIt) {
  Ready(1);
  StartToGo();
  EXPECT_EQ(driver.TakeWritten(), "UGO\r");
  for (int repeat = 0; repeat < 2; ++repeat) {
    Reply("INVALID START\r");
    Tick();
    EXPECT_EQ(driver.TakeWritten(), "GO\r") << repeat;
  }
  // Twice at most; and a line more than one letter from the refusal is never taken for one.
  Reply("INVALID START\r");
  Tick();
  EXPECT_EQ(driver.TakeWritten(), "");
  CreateForm();
  Ready(1);
  StartToGo();
  driver.TakeWritten();
  Reply("INVALID STaRT\r");
  Tick();
  EXPECT_EQ(driver.TakeWritten(), "GO\r") << "one letter garbled";
  Reply("INVAL1D STaRT\r");
  Tick(3);
  EXPECT_EQ(driver.TakeWritten(), "") << "two letters garbled";
  EXPECT_EQ(form->UploadState, 55);
}

TEST_F(SoftwareUploadTest, ASilentUnitIsGivenUpAfterThreeWaitsWithTheWayBack) {
  Ready(2);
  StartAndErase();
  Reply("SEND BLOCK\r");
  Tick();
  driver.TakeWritten();
  // Two waits of 1000 polls end in the record again; the third ends the job.
  Tick(1000 * 3 + 10);
  EXPECT_EQ(driver.TakeWritten().size(), 2 * 135u);
  EXPECT_EQ(form->Label2.Caption(), "The unit stopped answering: check its power and cable");
  EXPECT_EQ(form->UploadState, 0);
  EXPECT_TRUE(form->BtnBackToStart.Visible());
  EXPECT_TRUE(form->BtnRepeatUpload.Visible());
  EXPECT_EQ(form->Label10.Caption(), "");
}

TEST_F(SoftwareUploadTest, ARequestBetweenSilencesStartsTheCountAgain) {
  Ready(3);
  StartAndErase();
  form->SilentWaitLimit = 2;
  Reply("SEND BLOCK\r");
  Tick();
  Tick(1001);  // one wait, one resend
  Reply("SEND BLOCK\r");
  Tick();
  Tick(1001);  // again one wait: the request in between counted
  EXPECT_EQ(form->UploadState, 67);
  Tick(1001);
  EXPECT_EQ(form->Label2.Caption(), "The unit stopped answering: check its power and cable");
}

TEST_F(SoftwareUploadTest, UploadDoneIsSentAgainWhenTheUnitAsksForARecordInstead) {
  Ready(1);
  StartAndErase();
  Reply("SEND BLOCK\r");
  Tick();
  Reply("SEND BLOCK\r");
  Tick(2);
  driver.TakeWritten();
  for (int repeat = 0; repeat < 2; ++repeat) {
    Reply("RESEND BLOCK\r");  // the unit did not take the command
    Tick(2);
    EXPECT_EQ(driver.TakeWritten(), "UPLOAD DONE\r");
  }
  // At most three in all; then the wait runs out as before.
  Reply("RESEND BLOCK\r");
  Tick(2);
  EXPECT_EQ(driver.TakeWritten(), "");
  Reply("THANK YOU\r");
  Tick(2);
  EXPECT_EQ(form->Label15.Caption(), "Software Upload complete");
}

TEST_F(SoftwareUploadTest, GarbledThanksAreCheckedByAskingTheRestartedUnit) {
  Ready(3);
  StartAndErase();
  for (int r = 0; r <= 3; ++r) {
    Reply("SEND BLOCK\r");
    Tick();
  }
  Tick();
  driver.TakeWritten();
  Reply("HANK YOU\r");
  Tick(12);  // the garbled line lies still; then the transfer is closed as usual
  EXPECT_EQ(form->Label15.Caption(), "Software Upload complete");
  EXPECT_EQ(form->Label4.Caption(), "Unit re-booting, wait ...") << "queried although the image is small";
  Tick(91);
  EXPECT_EQ(driver.TakeWritten(), "<0000/SWR?\r");
  Reply("SWR=1.04\n");
  Tick(2);
  Reply("FCS Main:1234\n");
  Tick(4);
  EXPECT_EQ(form->Label15.Caption(), "Checksums match, Upload successful");
}

TEST_F(SoftwareUploadTest, ALineErrorIsLoggedAndTheTransferGoesOn) {
  Ready(2);
  form->BtnCaptureFile.Click();
  StartAndErase();
  driver.lineErrors = CE_FRAME;
  Reply("SEND BLOCK\r");
  Tick();
  EXPECT_EQ(driver.TakeWritten(), dir.Read("fw.vxf").substr(0, 135));
  EXPECT_EQ(form->LineErrorsSeen, 1u);
  form->BtnCaptureFile.Click();
  EXPECT_NE(dir.Read("Capture.txt").find("[err]framing error"), std::string::npos);
}

TEST_F(SoftwareUploadTest, APulledAdapterStopsTheJobAndRepeatOpensThePortAgain) {
  Ready(3);
  StartAndErase();
  Reply("SEND BLOCK\r");
  Tick();
  driver.deviceGone = true;
  Reply("");  // the hang-up is announced as received data is
  Tick(2);
  EXPECT_EQ(form->Label2.Caption(), "The serial adapter for Com 1 was disconnected");
  EXPECT_EQ(form->FUpHist.Lines().back(), "The serial adapter for Com 1 was disconnected");
  EXPECT_FALSE(driver.isOpen) << "closed, so the device can come back";
  EXPECT_FALSE(form->Serial1.Open());
  EXPECT_EQ(form->UploadState, 0);
  EXPECT_TRUE(form->BtnRepeatUpload.Visible());
  EXPECT_TRUE(form->BtnBackToStart.Visible());
  Tick(50);
  EXPECT_EQ(std::count(form->FUpHist.Lines().begin(), form->FUpHist.Lines().end(),
                       "The serial adapter for Com 1 was disconnected"),
            1)
      << "said once";

  // Still out: Repeat Upload and Start Upload say the port did not open, and offer the way back.
  driver.openFailures["COM1"] = IE_HARDWARE;
  form->BtnRepeatUpload.Click();
  Tick();
  form->BtnStartRun.Click();
  EXPECT_EQ(form->Label2.Caption(), "Port did not open on Com 1 at 38400 baud");
  EXPECT_TRUE(form->BtnBackToStart.Visible());
  EXPECT_EQ(form->UploadState, 0);
  // The adapter is back: the upload starts again on the port opened anew.
  driver.openFailures.clear();
  driver.TakeWritten();
  form->BtnStartRun.Click();
  EXPECT_TRUE(driver.isOpen);
  Tick();
  EXPECT_EQ(driver.TakeWritten(), "U");
}

TEST_F(SoftwareUploadTest, UploadFailedHaltsAndClosesTheCapture) {
  Ready(3);
  form->BtnCaptureFile.Click();
  StartAndErase();
  Reply("SEND BLOCK\r");
  Tick();
  Reply("UPLOAD FAILED\r");
  Tick(2);
  EXPECT_EQ(form->Label2.Caption(), "Upload failed");
  EXPECT_EQ(form->Label15.Caption(), "Software upload halted");
  EXPECT_EQ(form->Label10.Caption(), "Click on <Close> button");
  EXPECT_TRUE(form->BtnRepeatUpload.Visible());
  EXPECT_TRUE(form->BtnBackToStart.Visible());
  EXPECT_FALSE(form->CaptureOn);
  EXPECT_EQ(form->BtnCaptureFile.Caption(), "&Enable Capture File");
  EXPECT_EQ(form->Label11.Caption(), "Disabled");
  std::string log = dir.Read("Capture.txt");
  EXPECT_NE(log.find("[info  ]  addr 000000  cksm 5A"), std::string::npos) << log;
  form->BtnCaptureFile.Click();  // one click switches it back on, as the button says
  EXPECT_TRUE(form->CaptureOn);
  EXPECT_EQ(form->Label11.Caption(), "Enabled");

  form->BtnRepeatUpload.Click();  // the same file again, from the ready panel
  EXPECT_EQ(form->UploadState, 42);
  EXPECT_FALSE(form->Gauge.Visible());
  EXPECT_EQ(form->Serial1.Baudrate(), 38400);
}

TEST_F(SoftwareUploadTest, SilenceAfterTheEraseSendsTheFirstRecordAfter1000Polls) {
  Ready(2);
  StartAndErase();
  Tick(999);
  EXPECT_EQ(driver.TakeWritten(), "");
  Tick(2);
  // The request was lost: the unit can only be waiting for record 1, never for what the buffer
  // held before this transfer.
  EXPECT_EQ(driver.TakeWritten(), dir.Read("fw.vxf").substr(0, 135));
  EXPECT_EQ(form->BlockIndex, 1);
  EXPECT_EQ(form->UploadState, 67);
  Reply("SEND BLOCK\r");
  Tick();
  EXPECT_EQ(driver.TakeWritten(), dir.Read("fw.vxf").substr(135, 135));
}

// Runs a 2000-record upload to "THANK YOU"; the restarted unit is then queried.
class VerificationTest : public SoftwareUploadTest {
 protected:
  void UploadTo75(std::string trailer = "1234") {
    Ready(2000, trailer);
    StartAndErase();
    for (int r = 0; r <= 2000; ++r) {
      Reply("SEND BLOCK\r");
      Tick();
    }
    Tick();
    Reply("THANK YOU\r");
    Tick();
    ASSERT_EQ(form->UploadState, 75);
    driver.TakeWritten();
  }
  // The restart wait, then the first release query.
  void RebootAndQuery() {
    Tick();  // 75
    EXPECT_EQ(form->Label4.Caption(), "Unit re-booting, wait ...");
    EXPECT_EQ(driver.lastDcb.BaudRate, 9600);
    Tick(90);
    EXPECT_EQ(form->Label4.Caption(), "Querying unit memory checksum ...");
    Tick();
    EXPECT_EQ(driver.TakeWritten(), "<0000/SWR?\r");
  }
};

TEST_F(VerificationTest, TheUnitsChecksumIsComparedWithTheFiles) {
  struct Case {
    std::string reply, label15;
    TColor colour;
    int queries;
  };
  // A reply that differs is asked for again and must say the same; one without a whole checksum
  // is asked for again until the queries run out (five in all).
  const Case cases[] = {
      {"FCS Main:1234 Boot:0000\n", "Checksums match, Upload successful", clGreen, 1},
      {"FCS Main:12ab\n", "Checksums different, Upload failed", clRed, 2},
      {"FCS=0A1234\n", "Checksums different, Upload failed", clRed, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    CreateForm();
    UploadTo75();
    RebootAndQuery();
    Reply("SWR=1.04\n");
    Tick(2);
    for (int query = 1; query <= c.queries; ++query) {
      EXPECT_EQ(driver.TakeWritten(), "<0000/FCS?\r") << query;
      Reply(c.reply);
      Tick(3);  // the reply, the comparison, and the query again where one is needed
    }
    Tick(2);
    EXPECT_EQ(driver.TakeWritten(), "") << "no further query";
    EXPECT_EQ(form->Label15.Caption(), c.label15);
    EXPECT_EQ(form->Label15.Font().Color, c.colour);
    EXPECT_EQ(form->Label8.Caption(), "Upload file checksum: 1234");
    EXPECT_EQ(form->Label10.Caption(), "Program complete. <Go back to Start> or <Close>");
    EXPECT_EQ(form->UploadState, 0);
  }
}

TEST_F(VerificationTest, TwentyUnansweredReleaseQueriesTimeOut) {
  UploadTo75();
  RebootAndQuery();
  Tick(100 * 20 + 20);
  EXPECT_EQ(form->Label2.Caption(), "Timed out waiting for SWR=");
  EXPECT_EQ(form->UploadState, 0);
}

TEST_F(VerificationTest, ALostChecksumQueryIsAskedAgain) {
  UploadTo75();
  RebootAndQuery();
  Reply("SWR=1.04\n");
  Tick(2);
  EXPECT_EQ(driver.TakeWritten(), "<0000/FCS?\r");
  Tick(200 + 1);  // no answer: asked again rather than timed out
  EXPECT_EQ(driver.TakeWritten(), "<0000/FCS?\r");
  Reply("FCS Main:1234\n");
  Tick(3);
  EXPECT_EQ(form->Label15.Caption(), "Checksums match, Upload successful");
  // Five unanswered queries end in the time-out.
  CreateForm();
  UploadTo75();
  RebootAndQuery();
  Reply("SWR=1.04\n");
  Tick(2 + 5 * 201 + 5);
  EXPECT_EQ(form->Label2.Caption(), "Timed out waiting for FCS");
}

TEST(ElapsedTimeTest, MinutesAndSecondsRunPastTheHour) {
  struct Case {
    TimeOfDay start, now;
    std::string text;
  };
  const Case cases[] = {
      {{10, 0, 0, 0}, {10, 12, 7, 500}, "12:07"},
      {{10, 0, 0, 0}, {11, 15, 3, 0}, "75:03"},
      {{23, 59, 0, 0}, {0, 4, 0, 0}, "unavailable"},
      {{8, 0, 0, 0}, {8, 0, 0, 0}, "unavailable"},
  };
  for (const Case& c : cases) EXPECT_EQ(ElapsedMinutesText(c.start, c.now), c.text);
}

}  // namespace
}  // namespace vxf::testing
