#include "win32/HelpWindow.h"

#include <richedit.h>

#include <algorithm>

#include "app/Branding.h"
#include "app/HelpTopics.h"
#include "win32/Appearance.h"
#include "win32/HelpText.h"
#include "win32/WideText.h"

namespace vxf::win32 {

namespace {

constexpr int kMargin = 8;
constexpr int kPageWidth = 480;  // the page beside the contents, as the window opens
constexpr int kWindowHeight = 480;
constexpr int kItemPadding = 4;    // on each side of an entry's text, beyond the list's own
constexpr int kContentsEntry = 0;  // the list's own first entry: the contents page
// Posted by a click on a link, with the page's context: the page is changed once the rich edit
// box has finished with the click.
constexpr UINT kFollowLinkMessage = WM_APP + 20;

std::string EscapedHtml(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '&')
      escaped += "&amp;";
    else if (c == '<')
      escaped += "&lt;";
    else if (c == '>')
      escaped += "&gt;";
    else
      escaped += c;
  }
  return escaped;
}

const wchar_t* HelpClass(WNDPROC procedure) {
  static const wchar_t* name = [procedure] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"VxfHelp";
    ::RegisterClassExW(&windowClass);
    return L"VxfHelp";
  }();
  return name;
}

// The contents page: every page's title in a list, each a link to its page.
const HelpPage& ContentsPage() {
  static const std::string body = [] {
    std::string list = "<ul>";
    for (const HelpPage& page : AllHelpPages())
      list += "<li><a href=\"help:" + std::to_string(page.Context) + "\">" + EscapedHtml(page.Title) + "</a></li>";
    return list + "</ul>";
  }();
  static const HelpPage page{kContentsEntry, "Contents", body};
  return page;
}

// The rich edit box of the system's library; loaded once, kept for the program's life.
const wchar_t* RichEditClass() {
  static const bool loaded = ::LoadLibraryW(L"Msftedit.dll") != nullptr;
  return loaded ? L"RICHEDIT50W" : L"EDIT";
}

// The width the contents list needs to show its widest entry whole: the entry's text measured in
// the list's font, a little room on each side, the list's border and room for its scroll bar
// (shown when the entries outgrow the list's height).
int ContentsWidth(HWND list) {
  HDC dc = ::GetDC(list);
  const HGDIOBJ previousFont = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(list, WM_GETFONT, 0, 0)));
  int widest = 0;
  const int rows = static_cast<int>(::SendMessageW(list, LB_GETCOUNT, 0, 0));
  for (int row = 0; row < rows; ++row) {
    std::wstring text(static_cast<std::size_t>(::SendMessageW(list, LB_GETTEXTLEN, row, 0)) + 1, L'\0');
    const int length = static_cast<int>(::SendMessageW(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text.data())));
    SIZE extent{};
    if (length > 0 && ::GetTextExtentPoint32W(dc, text.data(), length, &extent))
      widest = std::max<int>(widest, extent.cx);
  }
  ::SelectObject(dc, previousFont);
  ::ReleaseDC(list, dc);
  return widest + 2 * ScaleOf(list).Length(kItemPadding) + 2 * ::GetSystemMetrics(SM_CXEDGE) +
         ::GetSystemMetrics(SM_CXVSCROLL);
}

}  // namespace

HelpWindow::HelpWindow(HWND owner) {
  const std::wstring title = ToWide(std::string(kApplicationTitle) + " - Help");
  window_ =
      ::CreateWindowExW(0, HelpClass(&HelpWindow::Procedure), title.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                        CW_USEDEFAULT, CW_USEDEFAULT, 720, 480, owner, nullptr, ::GetModuleHandleW(nullptr), this);
  contents_ = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 0, 0, 0, 0,
                                window_, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  page_ = ::CreateWindowExW(WS_EX_CLIENTEDGE, RichEditClass(), L"",
                            WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 0, 0, 0,
                            0, window_, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  // Drawn at the DPI of the monitor it opens on.
  const DpiScale scale(SystemDpiOf(window_));
  TFont font;
  for (HWND child : {contents_, page_})
    ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(font, scale.Dpi())), FALSE);
  ::SendMessageW(page_, EM_SETEVENTMASK, 0, ENM_LINK);
  ::SendMessageW(contents_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Contents"));
  for (const HelpPage& page : AllHelpPages()) {
    const LRESULT row =
        ::SendMessageW(contents_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(page.Title).c_str()));
    ::SendMessageW(contents_, LB_SETITEMDATA, static_cast<WPARAM>(row), page.Context);
  }
  // As wide as the contents list and a page beside it need, its outer size from that client size.
  contentsWidth_ = ContentsWidth(contents_);
  RECT size{0, 0, contentsWidth_ + scale.Length(kPageWidth + 3 * kMargin), 0};
  ::AdjustWindowRectEx(&size, static_cast<DWORD>(::GetWindowLongPtrW(window_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(::GetWindowLongPtrW(window_, GWL_EXSTYLE)));
  ::SetWindowPos(window_, nullptr, 0, 0, size.right - size.left, scale.Length(kWindowHeight),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Layout();
  Show(kContentsEntry);
}

HelpWindow::~HelpWindow() {
  if (::IsWindow(window_)) {
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    ::DestroyWindow(window_);
  }
}

void HelpWindow::ShowContext(int context) {
  Show(context);
  // Opened over the window it helps with; left where the operator put it while it stays open.
  if (!::IsWindowVisible(window_)) CentreOnOwner();
  ::ShowWindow(window_, SW_SHOWNORMAL);
  ::SetForegroundWindow(window_);
}

void HelpWindow::Show(int context) {
  const HelpPage* page = FindHelpPage(context);
  context_ = page ? page->Context : kContentsEntry;
  const HelpPage& shown = page ? *page : ContentsPage();
  links_.clear();
  if (std::wstring(RichEditClass()) == L"EDIT") {
    ::SetWindowTextW(page_, ToWide(HelpPageText(shown)).c_str());
  } else {
    const std::string rtf = HelpPageRtf(shown);
    SETTEXTEX how{ST_DEFAULT, CP_ACP};
    ::SendMessageW(page_, EM_SETTEXTEX, reinterpret_cast<WPARAM>(&how), reinterpret_cast<LPARAM>(rtf.c_str()));
    MarkLinks(std::string(shown.Body));
  }
  const int rows = static_cast<int>(::SendMessageW(contents_, LB_GETCOUNT, 0, 0));
  for (int row = 0; row < rows; ++row)
    if (static_cast<int>(::SendMessageW(contents_, LB_GETITEMDATA, row, 0)) == context_)
      ::SendMessageW(contents_, LB_SETCURSEL, row, 0);
}

std::wstring HelpWindow::PageText() const { return WindowText(page_); }

void HelpWindow::MarkLinks(const std::string& html) {
  // Each link's text is sought after the one before it; text like a link's that is not a link
  // (not in the links' colour) is passed over.
  LONG from = 0;
  for (const HelpLink& link : HelpLinksOfHtml(html)) {
    const std::wstring text = ToWide(link.Text);
    for (;;) {
      FINDTEXTEXW find{{from, -1}, text.c_str(), {0, 0}};
      if (::SendMessageW(page_, EM_FINDTEXTEXW, FR_DOWN | FR_MATCHCASE, reinterpret_cast<LPARAM>(&find)) < 0) {
        from = -1;
        break;
      }
      from = find.chrgText.cpMax;
      ::SendMessageW(page_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&find.chrgText));
      CHARFORMAT2W format{};
      format.cbSize = sizeof format;
      ::SendMessageW(page_, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
      if (!(format.dwMask & CFM_COLOR) || format.crTextColor != kLinkColour) continue;
      format.dwMask = CFM_LINK;
      format.dwEffects = CFE_LINK;
      ::SendMessageW(page_, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
      links_.push_back({find.chrgText, link.Context});
      break;
    }
    if (from < 0) break;
  }
  CHARRANGE start{0, 0};
  ::SendMessageW(page_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&start));
}

void HelpWindow::CentreOnOwner() {
  const HWND owner = ::GetWindow(window_, GW_OWNER);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoW(::MonitorFromWindow(owner ? owner : window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT work = monitor.rcWork;
  RECT over = work;  // a minimised or missing owner: the middle of the screen
  if (owner && !::IsIconic(owner)) ::GetWindowRect(owner, &over);
  RECT self;
  ::GetWindowRect(window_, &self);
  const int width = std::min<int>(self.right - self.left, work.right - work.left);
  const int height = std::min<int>(self.bottom - self.top, work.bottom - work.top);
  const int left = std::clamp<int>((over.left + over.right - width) / 2, work.left, work.right - width);
  const int top = std::clamp<int>((over.top + over.bottom - height) / 2, work.top, work.bottom - height);
  ::SetWindowPos(window_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void HelpWindow::Layout() {
  RECT client;
  ::GetClientRect(window_, &client);
  const int margin = ScaleOf(window_).Length(kMargin);
  const int height = client.bottom - 2 * margin;
  ::MoveWindow(contents_, margin, margin, contentsWidth_, height, TRUE);
  const int pageLeft = 2 * margin + contentsWidth_;
  ::MoveWindow(page_, pageLeft, margin, std::max(0, static_cast<int>(client.right) - pageLeft - margin), height, TRUE);
}

LRESULT CALLBACK HelpWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<HelpWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self && self->contents_) {
    switch (message) {
      case WM_SIZE: self->Layout(); return 0;
      case WM_COMMAND:
        if (reinterpret_cast<HWND>(lParam) == self->contents_ && HIWORD(wParam) == LBN_SELCHANGE) {
          const LRESULT row = ::SendMessageW(self->contents_, LB_GETCURSEL, 0, 0);
          if (row >= 0) self->Show(static_cast<int>(::SendMessageW(self->contents_, LB_GETITEMDATA, row, 0)));
          return 0;
        }
        break;
      case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->hwndFrom != self->page_ || header->code != EN_LINK) break;
        const auto* link = reinterpret_cast<const ENLINK*>(lParam);
        if (link->msg != WM_LBUTTONUP) return 0;
        for (const LinkPlace& place : self->links_)
          if (link->chrg.cpMin < place.Range.cpMax && place.Range.cpMin < link->chrg.cpMax)
            ::PostMessageW(window, kFollowLinkMessage, static_cast<WPARAM>(place.Context), 0);
        return 0;
      }
      case kFollowLinkMessage: self->Show(static_cast<int>(wParam)); return 0;
      case WM_CTLCOLORSTATIC:  // the read-only page stays white
        ::SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
        return reinterpret_cast<LRESULT>(BrushOf(clWhite));
      case WM_CLOSE: ::ShowWindow(window, SW_HIDE); return 0;  // kept for the next request
      default: break;
    }
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace vxf::win32
