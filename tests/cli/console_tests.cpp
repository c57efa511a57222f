// What the user sees: bar lines, plain progress lines at each tenth, bars redrawn in place under
// scrolling lines on a terminal, and the window's captions told once as events.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/CaptionWatch.h"
#include "cli/Console.h"
#include "forms/Form.h"
#include "support/FakeHost.h"

namespace vxf::cli::testing {
namespace {

// Each case traces one bar: 0.456 of 20 cells gives 9.12, drawn as 9 hashes, and 45.6 shows as
// 45%, so both the bar and the percent are truncated rather than rounded; 1.7 is held to a full
// bar and 100%; no count leaves the bar blank and the percent column empty; at width 40 the text
// is cut so the line fits the columns.
TEST(CliConsoleTest, BarLines) {
  // done is the fraction finished, or nullopt when the stage has no count; width is the terminal's
  // columns.
  struct Case {
    std::optional<double> done;
    std::string text;
    int width;
    std::string line;
  };
  const Case cases[] = {
      {0.0, "Erasing...", 80, "COM1 [--------------------]   0% Erasing..."},
      {0.456, "Sending block 945 of 2100...", 80, "COM1 [#########-----------]  45% Sending block 945 of 2100..."},
      {1.0, "done", 80, "COM1 [####################] 100% done"},
      {std::nullopt, "Opening Com Port...", 80, "COM1 [                    ]      Opening Com Port..."},
      {1.7, "", 80, "COM1 [####################] 100% "},
      {0.5, "a long text that does not fit", 40, "COM1 [##########----------]  50% a long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ProgressBarLine("COM1", c.done, c.text, c.width), c.line);
  }
}

// Without a terminal, only crossing a tenth prints a line: blocks 0..40 of 40 reach tenths at
// blocks 4, 8, ..., 40, which is ten lines. The drop to 0.05 starts a new count that prints
// nothing until 0.1, making the eleventh line, and no count prints nothing.
TEST(CliConsoleTest, WithoutATerminalProgressIsALineAtEachTenth) {
  std::ostringstream out, err;
  Console console(out, err, false);
  for (int block = 0; block <= 40; ++block) console.Progress("COM2", block / 40.0, "block " + std::to_string(block));
  console.Progress("COM2", 0.05, "a second stage");  // counts afresh
  console.Progress("COM2", 0.1, "second stage, a tenth");
  console.Progress("COM2", std::nullopt, "no count");
  console.Refresh(true);
  std::istringstream lines(out.str());
  std::vector<std::string> seen;
  for (std::string line; std::getline(lines, line);) seen.push_back(line);
  ASSERT_EQ(seen.size(), 11u);
  EXPECT_EQ(seen.front(), "COM2: 10% block 4");
  EXPECT_EQ(seen[9], "COM2: 100% block 40");
  EXPECT_EQ(seen.back(), "COM2: 10% second stage, a tenth");
  // A plain stream never gets cursor escape sequences.
  EXPECT_EQ(out.str().find('\x1b'), std::string::npos);
  EXPECT_EQ(err.str(), "");
}

// On a terminal Refresh(true) draws one bar line per port in the order the ports first reported.
TEST(CliConsoleTest, OnATerminalLinesScrollAboveBarsRedrawnInPlace) {
  std::ostringstream out, err;
  Console console(out, err, true, 60);
  console.Progress("COM1", 0.25, "Sending");
  console.Progress("COM2", std::nullopt, "Erasing...");
  console.Refresh(true);
  std::string bars = ProgressBarLine("COM1", 0.25, "Sending", 60) + "\n" +
                     ProgressBarLine("COM2", std::nullopt, "Erasing...", 60) + "\n";
  EXPECT_EQ(out.str(), bars);
  out.str("");
  console.Line("COM2: Erase complete...");
  // A scrolling line first moves up over the two bar lines and erases to the end of the screen,
  // then writes itself and redraws the bars beneath it.
  EXPECT_EQ(out.str(),
            "\x1b[2F\x1b[J"
            "COM2: Erase complete...\n" +
                bars);
  out.str("");
  console.Error("COM1: Timed out waiting for response");
  // An error redraws the bars on out but its text goes only to err, with the program's prefix.
  EXPECT_EQ(out.str(), "\x1b[2F\x1b[J" + bars);
  EXPECT_EQ(err.str(), "vxfflash-cli: COM1: Timed out waiting for response\n");
  out.str("");
  console.Refresh(true);
  EXPECT_EQ(out.str(), "") << "nothing changed, nothing drawn";
}

// status sits inside box, so hiding box hides status; the predicate marks captions that count as
// progress, which the watch never tells.
class CliCaptionWatchTest : public ::testing::Test {
 protected:
  vxf::testing::FakeHost host;
  TForm form{"Form", host, 100, 100, ""};
  TGroupBox box{"Box", &form, {}};
  TLabel status{"Status", &box, {}, ""};
  TLabel other{"Other", &form, {}, ""};
  TMemo history{"History", &form, {}};
  CaptionWatch watch{
      [](std::string_view text) { return text.starts_with("Sending block ") || text.starts_with("Sending line "); }};
};

TEST_F(CliCaptionWatchTest, TellsWhatAnOperatorWouldReadOnce) {
  watch.Watch(status);
  watch.WatchLines(history);
  watch.Watch(other);
  box.Hide();
  status.SetCaption("Erasing...");
  // Only what is showing when TakeNew runs is read.
  EXPECT_EQ(watch.TakeNew(), std::vector<std::string>{}) << "a hidden label is not read";
  box.Show();
  other.SetCaption("Click on <Start Upload> button");
  history.Add("Sending Lines...");
  // Captions come in the order their controls were watched, and a caption already taken is not
  // told again.
  EXPECT_EQ(watch.TakeNew(), (std::vector<std::string>{"Erasing...", "Sending Lines..."}));
  EXPECT_EQ(watch.TakeNew(), std::vector<std::string>{});
  history.SetLastLine("Sending line 1...");
  status.SetCaption("Sending block 1 of 9...");
  EXPECT_EQ(watch.TakeNew(), std::vector<std::string>{}) << "progress is the bar's";
  // Replacing the memo's last line with text that is not progress tells that text.
  history.SetLastLine("Loader 2 complete");
  history.Add("Got correct response");
  other.SetCaption("Upload failed");
  status.SetCaption("POWER UP THE UNIT, NOW");
  // Skip drops status's pending caption, so it is not among the next results.
  watch.Skip(status);
  EXPECT_EQ(watch.TakeNew(), (std::vector<std::string>{"Loader 2 complete", "Got correct response", "Upload failed"}));
  // Replacing the memo's whole contents tells its new line.
  history.SetLines({"Opening Com Port 1..."});
  EXPECT_EQ(watch.TakeNew(), std::vector<std::string>{"Opening Com Port 1..."}) << "a memo filled afresh";
}

}  // namespace
}  // namespace vxf::cli::testing
