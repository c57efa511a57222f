#include "win32/HelpWindow.h"

#include <richedit.h>

#include "app/Branding.h"
#include "app/HelpTopics.h"
#include "win32/Appearance.h"
#include "win32/HelpText.h"
#include "win32/WideText.h"

namespace vxf::win32 {

namespace {

constexpr int kContentsWidth = 230;
constexpr int kMargin = 8;
constexpr int kContentsEntry = 0;  // the list's own first entry: the contents page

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

// The contents page: every page's title in a list.
const HelpPage& ContentsPage() {
  static const std::string body = [] {
    std::string list = "<ul>";
    for (const HelpPage& page : AllHelpPages()) list += "<li>" + std::string(page.Title) + "</li>";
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
  TFont font;
  for (HWND child : {contents_, page_})
    ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(font)), FALSE);
  ::SendMessageW(contents_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Contents"));
  for (const HelpPage& page : AllHelpPages()) {
    const LRESULT row =
        ::SendMessageW(contents_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(page.Title).c_str()));
    ::SendMessageW(contents_, LB_SETITEMDATA, static_cast<WPARAM>(row), page.Context);
  }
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
  ::ShowWindow(window_, SW_SHOWNORMAL);
  ::SetForegroundWindow(window_);
}

void HelpWindow::Show(int context) {
  const HelpPage* page = FindHelpPage(context);
  context_ = page ? page->Context : kContentsEntry;
  const HelpPage& shown = page ? *page : ContentsPage();
  if (std::wstring(RichEditClass()) == L"EDIT") {
    ::SetWindowTextW(page_, ToWide(HelpPageText(shown)).c_str());
  } else {
    const std::string rtf = HelpPageRtf(shown);
    SETTEXTEX how{ST_DEFAULT, CP_ACP};
    ::SendMessageW(page_, EM_SETTEXTEX, reinterpret_cast<WPARAM>(&how), reinterpret_cast<LPARAM>(rtf.c_str()));
  }
  const int rows = static_cast<int>(::SendMessageW(contents_, LB_GETCOUNT, 0, 0));
  for (int row = 0; row < rows; ++row)
    if (static_cast<int>(::SendMessageW(contents_, LB_GETITEMDATA, row, 0)) == context_)
      ::SendMessageW(contents_, LB_SETCURSEL, row, 0);
}

std::wstring HelpWindow::PageText() const { return WindowText(page_); }

void HelpWindow::Layout() {
  RECT client;
  ::GetClientRect(window_, &client);
  const int height = client.bottom - 2 * kMargin;
  ::MoveWindow(contents_, kMargin, kMargin, kContentsWidth, height, TRUE);
  const int pageLeft = 2 * kMargin + kContentsWidth;
  ::MoveWindow(page_, pageLeft, kMargin, client.right - pageLeft - kMargin, height, TRUE);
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
