/*
 * Binds views to windows through a window property that holds the view's pointer, and every
 * message reaches a ControlView through that property. Panels of the one registered class pass
 * their children's commands, owner drawing and colour requests to the children's views. They then
 * pass their own messages to their own view's Message and Paint. Standard windows that need it are
 * subclassed so that Filter sees their messages first. Attach ties the window and the control's
 * change observer to the view, and the destructor undoes both, so neither the window nor the
 * control reaches a destroyed view.
 */
#include "win32/ControlView.h"

#include <commctrl.h>

#include "win32/Appearance.h"

namespace vxf::win32 {

namespace {

constexpr const wchar_t* kViewProperty = L"vxf.view";

// The view of a window, or of the combo box whose part the window is.
ControlView* ViewOrOwnerOf(HWND window) {
  if (ControlView* view = ControlView::Of(window)) return view;
  wchar_t name[16] = {};
  HWND parent = ::GetParent(window);
  // A combo box's edit part is a child of the combo box and has no view, so its colour request is
  // answered by the combo box's view.
  if (parent && ::GetClassNameW(parent, name, 16) && ::lstrcmpiW(name, L"ComboBox") == 0)
    return ControlView::Of(parent);
  return nullptr;
}

LRESULT CALLBACK PanelProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    // Set here so that messages sent during creation already reach the view; a panel created with
    // no parameter, such as a form's scrolling area, gets no view and only default handling.
    if (create->lpCreateParams) ::SetPropW(window, kViewProperty, create->lpCreateParams);
  }
  switch (message) {
    case WM_COMMAND:
      if (ControlView* child = ControlView::Of(reinterpret_cast<HWND>(lParam))) {
        child->Command(HIWORD(wParam));
        return 0;
      }
      break;
    case WM_DRAWITEM:
      if (ControlView* child = ControlView::Of(reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem)) {
        child->DrawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        return TRUE;
      }
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
      // A combo box passes on the question of its own edit box, which is not a view's window.
      if (ControlView* child = ViewOrOwnerOf(reinterpret_cast<HWND>(lParam)))
        return reinterpret_cast<LRESULT>(child->Colors(reinterpret_cast<HDC>(wParam)));
      break;
    // After this the panel's own view receives no more messages, this one included.
    case WM_NCDESTROY: ::RemovePropW(window, kViewProperty); break;
    default: break;
  }
  if (ControlView* own = ControlView::Of(window)) {
    LRESULT result = 0;
    if (own->Message(message, wParam, lParam, result)) return result;
    if (message == WM_PAINT) {
      PAINTSTRUCT paint;
      HDC dc = ::BeginPaint(window, &paint);
      own->Paint(dc);
      ::EndPaint(window, &paint);
      return 0;
    }
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK SubclassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR view) {
  // Removed with the same id 1 that Subclass installs, before the final message is passed on.
  if (message == WM_NCDESTROY) ::RemoveWindowSubclass(window, SubclassProcedure, 1);
  LRESULT result = 0;
  if (view && reinterpret_cast<ControlView*>(view)->Filter(window, message, wParam, lParam, result)) return result;
  return ::DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace

const wchar_t* PanelClass() {
  static const wchar_t* name = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = PanelProcedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"VxfPanel";
    ::RegisterClassExW(&windowClass);
    return L"VxfPanel";
  }();
  return name;
}

ControlView::ControlView(TControl& control) : control_(control) {}

ControlView::~ControlView() {
  // Clears the observer so that a later change of the control does not call Refresh on this
  // destroyed view.
  control_.SetObserver({});
  if (window_ && ::IsWindow(window_)) ::RemovePropW(window_, kViewProperty);
}

ControlView* ControlView::Of(HWND window) {
  return window ? static_cast<ControlView*>(::GetPropW(window, kViewProperty)) : nullptr;
}

HBRUSH ControlView::Colors(HDC dc) {
  ::SetTextColor(dc, ToColorRef(control_.Font().Color));
  ::SetBkMode(dc, TRANSPARENT);
  ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
  return FaceBrush();
}

HBRUSH ControlView::ColorsOn(HDC dc, TColor background) {
  ::SetTextColor(dc, ToColorRef(control_.Font().Color));
  ::SetBkColor(dc, ToColorRef(background));
  return BrushOf(background);
}

void ControlView::Attach(HWND window) {
  window_ = window;
  ::SetPropW(window, kViewProperty, this);
  control_.SetObserver([this] { Refresh(); });
}

HWND ControlView::CreateChild(const wchar_t* windowClass, DWORD style, DWORD extendedStyle, HWND parent) {
  // Placed at the parent's DPI, which DpiOf reads from the form window at the root; the text
  // starts empty for Refresh to set.
  const TBounds bounds = ScaleOf(parent).Bounds(control_.Bounds());
  HWND window =
      ::CreateWindowExW(extendedStyle, windowClass, L"", WS_CHILD | WS_CLIPSIBLINGS | style, bounds.Left, bounds.Top,
                        bounds.Width, bounds.Height, parent, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  Attach(window);
  return window;
}

// A panel is a control parent: the keyboard's Tab goes on into the controls it holds.
HWND ControlView::CreatePanel(HWND parent, DWORD style) {
  const TBounds bounds = ScaleOf(parent).Bounds(control_.Bounds());
  // Passing this as the creation parameter lets PanelProcedure bind the view at WM_NCCREATE,
  // before Attach binds it again.
  HWND window = ::CreateWindowExW(WS_EX_CONTROLPARENT, PanelClass(), L"",
                                  WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | style, bounds.Left, bounds.Top,
                                  bounds.Width, bounds.Height, parent, nullptr, ::GetModuleHandleW(nullptr), this);
  Attach(window);
  return window;
}

void ControlView::Subclass(HWND window) {
  ::SetWindowSubclass(window, SubclassProcedure, 1, reinterpret_cast<DWORD_PTR>(this));
}

bool ControlView::FilterDialogKeys(HWND window, UINT message, WPARAM wParam) {
  if (wParam != VK_RETURN && wParam != VK_ESCAPE) return false;
  // Posted on the key-down only, to the root form window, so one key press asks once, after the
  // current message has been handled.
  if (message == WM_KEYDOWN)
    ::PostMessageW(::GetAncestor(window, GA_ROOT), wParam == VK_RETURN ? kDefaultButtonMessage : kCancelMessage, 0, 0);
  // The character the key makes would only beep in a one-line box.
  return message == WM_KEYDOWN || message == WM_CHAR;
}

}  // namespace vxf::win32
