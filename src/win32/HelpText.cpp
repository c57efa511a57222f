/*
 * Turns a help page's small HTML into plain text or into RTF, reading it tag by tag. Both
 * converters share the entity table, skip tags they do not know, collapse white space outside
 * <pre>, and stop at a '<' that has no '>'. LinkContext decides what counts as a link, both for
 * RTF's link formatting and for HelpLinksOfHtml, which lists the links so their text can be found
 * again in the shown page.
 */
#include "win32/HelpText.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <utility>

#include "win32/WideText.h"

namespace vxf::win32 {

namespace {

// Only these entities are replaced; any other '&' is kept as an ordinary character.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kEntities{
    {{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&nbsp;", " "}}};

// Ends the text being written with a line break unless it already ends one (or is empty).
void EndLine(std::string& text) {
  if (!text.empty() && text.back() != '\n') text += "\r\n";
}

// The context of a link's tag (`a href="help:N"`); 0 for a tag that is no link to a page.
int LinkContext(std::string_view tag) {
  // E.g. `a href="help:12"` gives 12, while `a href="help:12x"` or `a href="help:"` gives 0; a
  // link to context 0 is therefore never a link.
  constexpr std::string_view kStart = "a href=\"help:";
  if (tag.substr(0, kStart.size()) != kStart) return 0;
  const std::string_view rest = tag.substr(kStart.size());
  int context = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), context);
  if (error != std::errc() || end == rest.data() + rest.size() || *end != '"') return 0;
  return context;
}

// Leaves the text ending in one blank line, e.g. "abc" becomes "abc\r\n\r\n", and calling it again
// adds nothing; empty text stays empty, so no page begins with blank lines.
void EmptyLine(std::string& text) {
  EndLine(text);
  if (text.size() >= 4 && text.compare(text.size() - 4, 4, "\r\n\r\n") == 0) return;
  if (!text.empty()) text += "\r\n";
}

}  // namespace

std::string PlainTextOfHtml(std::string_view html) {
  std::string text;
  bool preformatted = false;
  std::size_t at = 0;
  while (at < html.size()) {
    const char c = html[at];
    if (c == '<') {
      const std::size_t close = html.find('>', at);
      // An unclosed tag ends the conversion; the rest of the HTML is dropped.
      if (close == std::string_view::npos) break;
      std::string_view tag = html.substr(at + 1, close - at - 1);
      at = close + 1;
      // Tags are matched exactly, so a tag with attributes or in capitals is skipped like an
      // unknown one.
      if (tag == "p" || tag == "/p" || tag == "ul" || tag == "/ul") {
        EmptyLine(text);
      } else if (tag == "li") {
        EndLine(text);
        text += "  \xE2\x80\xA2 ";  // a bullet
      } else if (tag == "/li" || tag == "br") {
        EndLine(text);
      } else if (tag == "pre") {
        EmptyLine(text);
        preformatted = true;
      } else if (tag == "/pre") {
        preformatted = false;
        EmptyLine(text);
      }
      continue;  // bold and italic have no plain form
    }
    if (c == '&') {
      bool replaced = false;
      for (const auto& [entity, character] : kEntities) {
        if (html.substr(at, entity.size()) == entity) {
          text += character;
          at += entity.size();
          replaced = true;
          break;
        }
      }
      if (replaced) continue;
    }
    if (preformatted) {
      if (c == '\n') {
        text += "\r\n";
      } else if (c != '\r') {
        text += c;
      }
    } else if (c == '\n' || c == '\r' || c == ' ' || c == '\t') {
      // Runs of white space are one space, and none begins a line.
      if (!text.empty() && text.back() != ' ' && text.back() != '\n') text += ' ';
    } else {
      text += c;
    }
    ++at;
  }
  // No space before a line break, nor at the end.
  std::string tidy;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ' && !preformatted && (i + 1 == text.size() || text[i + 1] == '\r')) continue;
    tidy += text[i];
  }
  while (tidy.size() >= 2 && tidy.compare(tidy.size() - 2, 2, "\r\n") == 0) tidy.resize(tidy.size() - 2);
  return tidy;
}

std::string HelpPageText(const HelpPage& page) {
  return std::string(page.Title) + "\r\n\r\n" + PlainTextOfHtml(page.Body);
}

namespace {

// The text as RTF: its specials escaped, anything outside ASCII as \uN? (N a signed 16-bit
// number per UTF-16 unit).
void AppendRtfCharacters(std::string& rtf, std::string_view utf8) {
  for (const wchar_t unit : ToWide(utf8)) {
    if (unit >= 0x80) {
      rtf += "\\u" + std::to_string(static_cast<std::int16_t>(unit)) + "?";
      continue;
    }
    // Backslash and braces are RTF's control characters, so each is escaped.
    if (unit == L'\\' || unit == L'{' || unit == L'}') rtf += '\\';
    rtf += static_cast<char>(unit);
  }
}

}  // namespace

std::string RtfOfHtml(std::string_view html) {
  std::string rtf;
  bool preformatted = false;
  bool inLink = false;
  std::size_t at = 0;
  // The same collapsing as in the plain text: one space for a run of white space, none at a line's
  // start.
  auto space = [&rtf] {
    if (!rtf.empty() && rtf.back() != ' ' && rtf.back() != '\n') rtf += ' ';
  };
  while (at < html.size()) {
    const char c = html[at];
    if (c == '<') {
      const std::size_t close = html.find('>', at);
      if (close == std::string_view::npos) break;
      const std::string_view tag = html.substr(at + 1, close - at - 1);
      at = close + 1;
      if (tag == "b" || tag == "i") {
        rtf += tag == "b" ? "{\\b " : "{\\i ";
      } else if (LinkContext(tag) != 0) {
        rtf += "{\\cf1\\ul ";
        inLink = true;
      } else if (tag == "/a") {
        if (inLink) rtf += "}";
        inLink = false;
      } else if (tag == "/b" || tag == "/i") {
        rtf += "}";
      } else if (tag == "p") {
        rtf += "\\pard ";
      } else if (tag == "/p") {
        rtf += "\\par\\par\n";
      } else if (tag == "li") {
        rtf += "\\pard\\li360\\fi-240 \\bullet  ";
      } else if (tag == "/li") {
        rtf += "\\par\n";
      } else if (tag == "/ul") {
        rtf += "\\pard\\par\n";
      } else if (tag == "pre") {
        // Font f1 is the second entry of the font table that HelpPageRtf writes.
        rtf += "\\pard{\\f1 ";
        preformatted = true;
      } else if (tag == "/pre") {
        rtf += "}\\par\\par\n";
        preformatted = false;
      }
      continue;
    }
    if (c == '&') {
      bool replaced = false;
      for (const auto& [entity, character] : kEntities) {
        if (html.substr(at, entity.size()) == entity) {
          AppendRtfCharacters(rtf, character);
          at += entity.size();
          replaced = true;
          break;
        }
      }
      if (replaced) continue;
    }
    // Inside <pre> a newline becomes a line break and a space is kept, while '\r' and tabs are
    // dropped.
    if (c == '\n' || c == '\r' || c == ' ' || c == '\t') {
      if (preformatted && c == '\n') {
        rtf += "\\line\n";
      } else if (preformatted && c == ' ') {
        rtf += ' ';
      } else if (!preformatted) {
        space();
      }
      ++at;
      continue;
    }
    // A run of ordinary characters up to the next tag, entity or white space.
    std::size_t end = at;
    while (end < html.size() && html[end] != '<' && html[end] != '&' && html[end] != '\n' && html[end] != '\r' &&
           html[end] != ' ' && html[end] != '\t')
      ++end;
    // An '&' that matched no entity stops the run at once; taking it as one character keeps the
    // loop moving.
    if (end == at) end = at + 1;
    // A whole run is converted at once so a multi-byte UTF-8 character is never split between
    // calls.
    AppendRtfCharacters(rtf, html.substr(at, end - at));
    at = end;
  }
  return rtf;
}

std::string HelpPageRtf(const HelpPage& page) {
  // Two fonts, with f0 the default; the colour table that follows has the link colour as index 1,
  // taken from its 0x00BBGGRR bytes, so 0x00CC3300 gives red 0, green 51 and blue 204.
  std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}";
  // The colour table's first entry is the text's own colour; the second the links'.
  rtf += "{\\colortbl ;\\red" + std::to_string(kLinkColour & 0xFF) + "\\green" +
         std::to_string((kLinkColour >> 8) & 0xFF) + "\\blue" + std::to_string((kLinkColour >> 16) & 0xFF) + ";}";
  // Font sizes are in half points: the body is 10 points and the title 14.
  rtf += "\\f0\\fs20 ";
  rtf += "{\\b\\fs28 ";
  AppendRtfCharacters(rtf, page.Title);
  rtf += "}\\par\\par\n";
  rtf += RtfOfHtml(page.Body);
  return rtf + "}";
}

std::vector<HelpLink> HelpLinksOfHtml(std::string_view html) {
  std::vector<HelpLink> links;
  std::size_t at = 0;
  // Each "<a " is taken up to its '>', and the link's text up to the next "</a>"; a missing '>' or
  // "</a>" ends the search.
  while ((at = html.find("<a ", at)) != std::string_view::npos) {
    const std::size_t close = html.find('>', at);
    if (close == std::string_view::npos) break;
    const int context = LinkContext(html.substr(at + 1, close - at - 1));
    const std::size_t end = html.find("</a>", close);
    if (end == std::string_view::npos) break;
    // Anchors that are not page links are passed over, but the search goes on after them.
    if (context != 0) links.push_back({context, PlainTextOfHtml(html.substr(close + 1, end - close - 1))});
    at = end;
  }
  return links;
}

}  // namespace vxf::win32
