#include "cli/Console.h"

#include <algorithm>
#include <cmath>

#include "forms/ShownText.h"

namespace vxf::cli {

namespace {
constexpr int kBarCells = 20;
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
// ANSI: to the start of the line n lines up, and clear from there to the end of the screen.
std::string UpAndClear(int lines) { return "\x1b[" + std::to_string(lines) + "F\x1b[J"; }

// The words shown one line each, as the terminal should show them: whatever a unit or a device
// put in them cannot move the cursor, clear the screen or turn the text around (ShownText). A
// reply's line end is dropped (the console ends its lines itself), and a text of several lines
// keeps its line breaks.
std::string TerminalText(std::string_view text) {
  std::string shown;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    shown += ShownText(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
    if (!text.empty()) shown += '\n';
  }
  return shown;
}

int Percent(double done) { return static_cast<int>(std::floor(std::clamp(done, 0.0, 1.0) * 100.0)); }
}  // namespace

std::string ProgressBarLine(std::string_view label, std::optional<double> done, std::string_view text, int width) {
  std::string line(label);
  line += " [";
  int filled = done ? Percent(*done) * kBarCells / 100 : 0;
  line.append(static_cast<std::size_t>(filled), '#');
  line.append(static_cast<std::size_t>(kBarCells - filled), done ? '-' : ' ');
  line += "] ";
  if (done) {
    std::string percent = std::to_string(Percent(*done)) + "%";
    line.append(4 - std::min<std::size_t>(4, percent.size()), ' ');
    line += percent;
  } else {
    line += "    ";
  }
  line += ' ';
  line += TerminalText(text);
  std::size_t room = width > 1 ? static_cast<std::size_t>(width - 1) : 1;
  if (line.size() > room) line.resize(room);
  return line;
}

Console::Console(std::ostream& out, std::ostream& err, bool terminal, int width)
    : out_(out), err_(err), terminal_(terminal), width_(width) {}

void Console::Line(std::string_view text) {
  if (discard_) return;
  EraseBars();
  out_ << TerminalText(text) << '\n';
  DrawBars();
  out_.flush();
}

void Console::Error(std::string_view text) {
  EraseBars();
  out_.flush();
  err_ << "vxfflash-cli: " << TerminalText(text) << '\n';
  err_.flush();
  DrawBars();
  out_.flush();
}

Console::Row& Console::RowOf(std::string_view label) {
  for (Row& row : rows_)
    if (row.label == label) return row;
  rows_.push_back(Row{std::string(label), std::nullopt, {}, 0});
  return rows_.back();
}

void Console::Progress(std::string_view label, std::optional<double> done, std::string_view text) {
  if (discard_) return;
  Row& row = RowOf(label);
  if (row.done != done || row.text != text) changed_ = true;
  row.done = done;
  row.text = text;
  if (terminal_ || !done) return;
  int tenths = Percent(*done) / 10;
  if (tenths < row.tenthsShown) row.tenthsShown = tenths;  // a new stage of the job counts afresh
  if (tenths > row.tenthsShown) {
    row.tenthsShown = tenths;
    Line(row.label + ": " + std::to_string(Percent(*done)) + "% " + row.text);
  }
}

void Console::Refresh(bool force) {
  if (!terminal_ || !changed_) return;
  auto now = std::chrono::steady_clock::now();
  if (!force && now - lastDrawn_ < kRedrawEvery) return;
  EraseBars();
  DrawBars();
  out_.flush();
}

void Console::Prompt(std::string_view text) {
  if (!discard_) {
    Line(text);
    return;
  }
  err_ << TerminalText(text) << '\n';
  err_.flush();
}

void Console::DiscardText() {
  EraseBars();
  out_.flush();
  rows_.clear();
  terminal_ = false;
  discard_ = true;
}

void Console::EraseBars() {
  if (barsDrawn_ > 0) out_ << UpAndClear(barsDrawn_);
  barsDrawn_ = 0;
}

void Console::DrawBars() {
  if (!terminal_) return;
  for (const Row& row : rows_) out_ << ProgressBarLine(row.label, row.done, row.text, width_) << '\n';
  barsDrawn_ = static_cast<int>(rows_.size());
  lastDrawn_ = std::chrono::steady_clock::now();
  changed_ = false;
}

}  // namespace vxf::cli
