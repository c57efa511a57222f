// Where the jobs' words go: events, progress and verdicts on standard output, errors on standard
// error. On a terminal every job keeps one line with a progress bar at the bottom, redrawn in
// place, while event lines scroll above the bars; anywhere else (a pipe, a log file) the same
// events are plain lines and progress is one line per tenth of the job, so that a script reads
// every line once.
#pragma once

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vxf::cli {

class Console {
 public:
  // width: the terminal's columns; bar lines are cut to fit so that redrawing stays in place.
  Console(std::ostream& out, std::ostream& err, bool terminal, int width = 80);

  bool Terminal() const { return terminal_; }
  // An event or a result, one line on standard output.
  void Line(std::string_view text);
  // An error, one line on standard error, after the program's name.
  void Error(std::string_view text);
  // A job's progress: done as a fraction of the whole (none while the job cannot say), and what
  // it is doing. The first call for a label gives the job its bar.
  void Progress(std::string_view label, std::optional<double> done, std::string_view text);
  // Redraws the bars when some time has passed since the last drawing, or at once with force.
  void Refresh(bool force);

 private:
  struct Row {
    std::string label;
    std::optional<double> done;
    std::string text;
    int tenthsShown = 0;
  };
  Row& RowOf(std::string_view label);
  void EraseBars();
  void DrawBars();

  std::ostream& out_;
  std::ostream& err_;
  bool terminal_;
  int width_;
  std::vector<Row> rows_;
  int barsDrawn_ = 0;
  bool changed_ = false;
  std::chrono::steady_clock::time_point lastDrawn_{};
};

// One bar line: "COM1 [#########-----------]  45% <the progress text>", cut to width - 1
// columns (the last column would make some terminals wrap).
std::string ProgressBarLine(std::string_view label, std::optional<double> done, std::string_view text, int width);

}  // namespace vxf::cli
