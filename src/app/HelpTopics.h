// The help pages shipped inside the program: one page per help context number the panels set
// (1 opening panel, 3 software panel, 4 file preparation, 5 upload finished, 9 factory upload).
// Bodies are simple HTML (paragraphs, lists, bold) that any help window can show.
#pragma once

#include <span>
#include <string_view>

namespace vxf {

struct HelpPage {
  int Context;
  std::string_view Title;
  std::string_view Body;
};

// Every page, in the order of a contents list.
std::span<const HelpPage> AllHelpPages();

// The page of a help context number; null for a number with no page (show the contents then).
const HelpPage* FindHelpPage(int context);

}  // namespace vxf
