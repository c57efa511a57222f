// The window's status texts as an operator reads them, turned into event lines: a label's caption
// when it changes while the label is showing, each new line of a history memo. Instructions to
// click a button (a button's name in angle brackets) are left out, since here the program clicks,
// and so are the progress texts (each block and line sent), which the progress bar shows.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/Controls.h"

namespace vxf::cli {

class CaptionWatch {
 public:
  // isProgress tells a progress text from an event.
  explicit CaptionWatch(std::function<bool(std::string_view)> isProgress) : isProgress_(std::move(isProgress)) {}

  // Events come out in the order the controls were given.
  void Watch(const TControl& label);
  void WatchLines(const TMemo& memo);
  // The label's present caption counts as told: the job says it in its own words.
  void Skip(const TControl& label);
  // What changed since the last call.
  std::vector<std::string> TakeNew();

 private:
  struct Watched {
    const TControl* label = nullptr;
    const TMemo* memo = nullptr;
    std::string told;                // a label's caption last told
    std::vector<std::string> lines;  // a memo's lines as last seen
  };
  void TakeLabel(Watched& watched, std::vector<std::string>& events);
  void TakeLines(Watched& watched, std::vector<std::string>& events);
  bool Tellable(std::string_view text) const;

  std::function<bool(std::string_view)> isProgress_;
  std::vector<Watched> watched_;
};

// A text that tells the operator to click one of the window's buttons.
bool IsButtonInstruction(std::string_view text);

}  // namespace vxf::cli
