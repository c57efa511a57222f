/*
 * Converts the control model's colours, fonts and DPI into the window system's, caching each
 * created font and brush in a function-local map for the program's life and keeping a form's DPI
 * as a property on its root window. The Apply helpers compare the window's current font, text,
 * place, enabled state and visibility with the control's and call the system only for what
 * differs. All sizes follow the DPI that SetFormDpi last stored, or SystemDpiOf when none was
 * stored.
 */
#include "win32/Appearance.h"

#include <map>
#include <tuple>

#include "forms/Form.h"
#include "win32/WideText.h"

namespace vxf::win32 {

// TColor packs red in bits 16 to 23 and blue in bits 0 to 7, so 0xFF8000 becomes red 255, green
// 128, blue 0.
COLORREF ToColorRef(TColor color) { return RGB((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF); }

HFONT FontOf(const TFont& font, int dpi) {
  static std::map<std::tuple<std::string, int, unsigned>, HFONT> fonts;
  // A height of zero or less means 13 design pixels; at 144 DPI that is 19.5, rounded down to 19,
  // and that height rather than the DPI keys the cache.
  const int height = DpiScale(dpi).FontHeight(font.Height > 0 ? font.Height : 13);
  auto key = std::make_tuple(font.Name, height, font.Style);
  auto found = fonts.find(key);
  if (found != fonts.end()) return found->second;
  // A negative height asks for the character height in pixels, as the model's pixel sizes mean.
  HFONT created = ::CreateFontW(-height, 0, 0, 0, (font.Style & fsBold) ? FW_BOLD : FW_NORMAL,
                                (font.Style & fsItalic) ? TRUE : FALSE, (font.Style & fsUnderline) ? TRUE : FALSE,
                                FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                                DEFAULT_PITCH | FF_SWISS, ToWide(font.Name).c_str());
  fonts.emplace(key, created);
  return created;
}

namespace {
constexpr const wchar_t* kDpiProperty = L"vxf.dpi";
}  // namespace

int SystemDpiOf(HWND window) {
  // Windows 10 1607 and later know each window's DPI; earlier ones have one DPI for the system.
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFunction>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (getDpiForWindow && window) {
    // A 0 from GetDpiForWindow, a missing function or a null window falls back to the screen's
    // LOGPIXELSY.
    if (const UINT dpi = getDpiForWindow(window)) return static_cast<int>(dpi);
  }
  HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kDesignDpi;
}

int DpiOf(HWND window) {
  HWND root = window ? ::GetAncestor(window, GA_ROOT) : nullptr;
  if (root) {
    // SetFormDpi stores its value through DpiScale, which never yields 0, so a 0 here means no DPI
    // was stored.
    if (const auto dpi = reinterpret_cast<INT_PTR>(::GetPropW(root, kDpiProperty))) return static_cast<int>(dpi);
  }
  return SystemDpiOf(root);
}

DpiScale ScaleOf(HWND window) { return DpiScale(DpiOf(window)); }

void SetFormDpi(HWND formWindow, int dpi) {
  ::SetPropW(formWindow, kDpiProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(DpiScale(dpi).Dpi())));
}

void ForgetFormDpi(HWND formWindow) { ::RemovePropW(formWindow, kDpiProperty); }

HBRUSH BrushOf(TColor color) {
  static std::map<TColor, HBRUSH> brushes;
  auto found = brushes.find(color);
  if (found != brushes.end()) return found->second;
  HBRUSH created = ::CreateSolidBrush(ToColorRef(color));
  brushes.emplace(color, created);
  return created;
}

HBRUSH FaceBrush() { return ::GetSysColorBrush(COLOR_BTNFACE); }

void DrawStateText(HDC dc, const std::wstring& text, RECT area, UINT format, bool enabled, TColor colour) {
  const int length = static_cast<int>(text.size());
  if (enabled) {
    ::SetTextColor(dc, ToColorRef(colour));
    ::DrawTextW(dc, text.c_str(), length, &area, format);
    return;
  }
  // The shadow is drawn first so that the grey text drawn after covers it, except along its lower
  // and right edges.
  RECT shadow{area.left + 1, area.top + 1, area.right + 1, area.bottom + 1};
  ::SetTextColor(dc, ::GetSysColor(COLOR_BTNHIGHLIGHT));
  ::DrawTextW(dc, text.c_str(), length, &shadow, format);
  ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
  ::DrawTextW(dc, text.c_str(), length, &area, format);
}

std::wstring WindowText(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = ::GetWindowTextW(window, text.data(), length + 1);
  // The copied count can be less than the length asked for, and it is 0 on failure.
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return text;
}

void SetWindowTextIfChanged(HWND window, const std::wstring& text) {
  if (WindowText(window) != text) ::SetWindowTextW(window, text.c_str());
}

void ApplyFont(HWND window, const TFont& font) {
  HFONT wanted = FontOf(font, DpiOf(window));
  if (reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0)) != wanted)
    ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(wanted), TRUE);
}

void ApplyPlacement(HWND window, const TControl& control, int extraHeight) {
  const TBounds bounds = ScaleOf(window).Bounds(control.Bounds());
  RECT now{};
  ::GetWindowRect(window, &now);
  ::MapWindowPoints(HWND_DESKTOP, ::GetParent(window), reinterpret_cast<POINT*>(&now), 2);
  // Example: design bounds 10,10,75x25 at 144 DPI give 15,15,113x38, because the far edges 85 and
  // 35 scale to 128 and 53.
  if (now.left != bounds.Left || now.top != bounds.Top || now.right - now.left != bounds.Width ||
      now.bottom - now.top != bounds.Height + extraHeight)
    ::SetWindowPos(window, nullptr, bounds.Left, bounds.Top, bounds.Width, bounds.Height + extraHeight,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  if ((::IsWindowEnabled(window) != FALSE) != control.Enabled()) ::EnableWindow(window, control.Enabled());
  // WS_VISIBLE is the window's own bit, unlike IsWindowVisible, so a child of a hidden parent
  // still matches its control.
  const bool shown = (::GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0;
  if (shown != control.Visible()) ::ShowWindow(window, control.Visible() ? SW_SHOWNA : SW_HIDE);
}

}  // namespace vxf::win32
