#include "cli/CaptionWatch.h"

namespace vxf::cli {

bool CaptionWatch::Tellable(std::string_view text) const {
  return !text.empty() && text.find_first_not_of(' ') != std::string_view::npos && !isProgress_(text) &&
         !IsButtonInstruction(text);
}

bool IsButtonInstruction(std::string_view text) {
  std::size_t open = text.find('<');
  return open != std::string_view::npos && text.find('>', open) != std::string_view::npos;
}

void CaptionWatch::Watch(const TControl& label) { watched_.push_back(Watched{&label, nullptr, {}, {}}); }

void CaptionWatch::WatchLines(const TMemo& memo) { watched_.push_back(Watched{nullptr, &memo, {}, {}}); }

void CaptionWatch::Skip(const TControl& label) {
  for (Watched& watched : watched_)
    if (watched.label == &label) watched.told = label.Caption();
}

std::vector<std::string> CaptionWatch::TakeNew() {
  std::vector<std::string> events;
  for (Watched& watched : watched_) {
    if (watched.label) TakeLabel(watched, events);
    if (watched.memo) TakeLines(watched, events);
  }
  return events;
}

void CaptionWatch::TakeLabel(Watched& watched, std::vector<std::string>& events) {
  // A hidden label's text is not seen yet; it is told when the label shows.
  if (!watched.label->Showing()) return;
  const std::string& caption = watched.label->Caption();
  if (caption == watched.told) return;
  watched.told = caption;
  if (Tellable(caption)) events.push_back(caption);
}

void CaptionWatch::TakeLines(Watched& watched, std::vector<std::string>& events) {
  if (!watched.memo->Showing()) return;
  const std::vector<std::string>& lines = watched.memo->Lines();
  // A memo filled afresh (a new job on the same panel) is read from its top.
  if (lines.size() < watched.lines.size()) watched.lines.clear();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Lines already seen stay as they were, except the last, which the window rewrites in place.
    if (i < watched.lines.size() && watched.lines[i] == lines[i]) continue;
    if (Tellable(lines[i])) events.push_back(lines[i]);
  }
  watched.lines = lines;
}

}  // namespace vxf::cli
