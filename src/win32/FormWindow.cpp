#include "win32/FormWindow.h"

#include <algorithm>
#include <utility>

#include "win32/Appearance.h"
#include "win32/Pictures.h"
#include "win32/Views.h"
#include "win32/WideText.h"

namespace vxf::win32 {

namespace {

constexpr UINT kActivateMessage = WM_APP + 1;
// Sent once after showing: a window that the system never makes active still starts its form.
constexpr UINT kActivateFallbackMessage = WM_APP + 2;
constexpr UINT_PTR kFormTimer = 1;
#ifndef WM_DPICHANGED
constexpr UINT WM_DPICHANGED = 0x02E0;
#endif

// The outer size of a window whose client area is `client` at `dpi`: the frame's parts are the
// system's at that DPI (Windows 10 1607 and later know them per DPI).
SIZE FrameFor(SIZE client, DWORD style, DWORD extendedStyle, int dpi) {
  using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static const auto adjustForDpi = reinterpret_cast<AdjustForDpi>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
  RECT frame{0, 0, client.cx, client.cy};
  if (!adjustForDpi || !adjustForDpi(&frame, style, FALSE, extendedStyle, static_cast<UINT>(dpi)))
    ::AdjustWindowRectEx(&frame, style, FALSE, extendedStyle);
  return {frame.right - frame.left, frame.bottom - frame.top};
}

// The emblem as the window's icons, at the sizes of the DPI; the icons they replace are freed.
void SetIcons(HWND window, int dpi) {
  const DpiScale scale(dpi);
  for (const auto& [which, size] : {std::pair{ICON_BIG, 32}, std::pair{ICON_SMALL, 16}}) {
    HICON icon = EmblemIcon(scale.Length(size));
    if (!icon) continue;
    if (auto old = reinterpret_cast<HICON>(::SendMessageW(window, WM_SETICON, which, reinterpret_cast<LPARAM>(icon))))
      ::DestroyIcon(old);
  }
}

std::unique_ptr<ControlView> CreateView(TControl& control, HWND parent) {
  switch (control.Kind()) {
    case ControlKind::Label: return std::make_unique<LabelView>(static_cast<TLabel&>(control), parent);
    case ControlKind::GroupBox: return std::make_unique<GroupBoxView>(static_cast<TGroupBox&>(control), parent);
    case ControlKind::Button: return std::make_unique<ButtonView>(static_cast<TButton&>(control), parent);
    case ControlKind::ComboBox: return std::make_unique<ComboBoxView>(static_cast<TComboBox&>(control), parent);
    case ControlKind::Memo: return std::make_unique<MemoView>(static_cast<TMemo&>(control), parent);
    case ControlKind::Gauge: return std::make_unique<GaugeView>(static_cast<TGauge&>(control), parent);
    case ControlKind::Image: return std::make_unique<ImageView>(static_cast<TImage&>(control), parent);
    case ControlKind::Edit: return std::make_unique<EditView>(static_cast<TEdit&>(control), parent);
    case ControlKind::ListBox: return std::make_unique<ListBoxView>(static_cast<TListBox&>(control), parent);
    // A form is a window of its own, never a child window.
    case ControlKind::Form: break;
  }
  return nullptr;
}

bool Overlap(const TBounds& a, const TBounds& b) {
  return a.Left < b.Left + b.Width && b.Left < a.Left + a.Width && a.Top < b.Top + b.Height && b.Top < a.Top + a.Height;
}

bool OverlapsEarlierSibling(const TControl& control) {
  if (!control.Parent()) return false;
  for (const TControl* sibling : control.Parent()->Children()) {
    if (sibling == &control) break;
    if (Overlap(sibling->Bounds(), control.Bounds())) return true;
  }
  return false;
}

}  // namespace

FormWindow::FormWindow(TForm& form, Role role, HWND owner) : ControlView(form), form_(form), role_(role) {
  const DWORD style =
      (role == Role::Main ? WS_OVERLAPPEDWINDOW : WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_DLGFRAME) | WS_CLIPCHILDREN;
  const DWORD extendedStyle = (role == Role::Main ? WS_EX_APPWINDOW : WS_EX_DLGMODALFRAME) | WS_EX_CONTROLPARENT;
  // The window opens where the system puts it; only then does it know its monitor's DPI, and
  // takes its size from it before it is shown.
  HWND window = ::CreateWindowExW(extendedStyle, PanelClass(), ToWide(form.Caption()).c_str(), style, CW_USEDEFAULT,
                                  CW_USEDEFAULT, ControlsExtent().cx, ControlsExtent().cy, owner, nullptr,
                                  ::GetModuleHandleW(nullptr), this);
  Attach(window);
  const int dpi = SystemDpiOf(window);
  SetFormDpi(window, dpi);
  // The design size is the client area; the frame is the window system's.
  const SIZE extent = ScaledExtent();
  const SIZE frame = FrameFor(extent, style, extendedStyle, dpi);
  RECT placed{};
  ::GetWindowRect(window, &placed);
  int left = placed.left, top = placed.top;
  if (role == Role::Modal) {
    // A form that gave itself a place on the screen is shown there; one that did not is centred
    // over its owner.
    if (form.Bounds().Left != 0 || form.Bounds().Top != 0) {
      left = DpiScale(dpi).Length(form.Bounds().Left);
      top = DpiScale(dpi).Length(form.Bounds().Top);
    } else {
      RECT over{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
      if (owner) ::GetWindowRect(owner, &over);
      left = std::max<int>(0, (over.left + over.right - frame.cx) / 2);
      top = std::max<int>(0, (over.top + over.bottom - frame.cy) / 2);
    }
  }
  ::SetWindowPos(window, nullptr, left, top, frame.cx, frame.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  SetIcons(window, dpi);
  // The controls lie in an area of their own the size they need, which scrolls within the window
  // when the window is smaller, so that their places stay the form's.
  area_ = ::CreateWindowExW(WS_EX_CONTROLPARENT, PanelClass(), L"",
                            WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, extent.cx, extent.cy,
                            window, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  for (TControl* child : form.Children()) CreateViews(*child, area_);
}

FormWindow::~FormWindow() {
  if (timer_) timer_->SetObserver({});
  HWND window = Handle();
  if (!closed_ && ::IsWindow(window)) ::DestroyWindow(window);
  // The views go before the controls they observe would, but after their windows.
  views_.clear();
}

void FormWindow::CreateViews(TControl& control, HWND parent) {
  std::unique_ptr<ControlView> view = CreateView(control, parent);
  if (!view) return;
  HWND window = view->Handle();
  // The order of siblings is the keyboard's order (Tab goes down it) and the order of painting
  // (one higher up lies over one below). Children are created in the form's order and put last, so
  // Tab follows the form; one that overlaps an earlier sibling goes first instead, so that it lies
  // over it, as a later sibling lies over an earlier one in the form.
  ::SetWindowPos(window, OverlapsEarlierSibling(control) ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  views_.push_back(std::move(view));
  for (TControl* child : control.Children()) CreateViews(*child, window);
}

ControlView* FormWindow::ViewOf(std::string_view controlName) const {
  for (const auto& view : views_)
    if (view->Control().Name() == controlName) return view.get();
  return nullptr;
}

SIZE FormWindow::ControlsExtent() const {
  LONG right = form_.Bounds().Width, bottom = form_.Bounds().Height;
  for (const TControl* control : form_.Children()) {
    right = std::max<LONG>(right, control->Bounds().Left + control->Bounds().Width);
    bottom = std::max<LONG>(bottom, control->Bounds().Top + control->Bounds().Height);
  }
  return {right, bottom};
}

int FormWindow::Dpi() const { return DpiOf(Handle()); }

SIZE FormWindow::ScaledExtent() const {
  const SIZE design = ControlsExtent();
  const DpiScale scale(Dpi());
  return {scale.Length(design.cx), scale.Length(design.cy)};
}

void FormWindow::Rescale(int dpi, const RECT& frame) {
  SetFormDpi(Handle(), dpi);
  const SIZE extent = ScaledExtent();
  ::SetWindowPos(area_, nullptr, 0, 0, extent.cx, extent.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Each view takes its place and font again at the new DPI; the panels draw at it.
  for (const auto& view : views_) view->Refresh();
  SetIcons(Handle(), dpi);
  ::SetWindowPos(Handle(), nullptr, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  UpdateScrolling();
  ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void FormWindow::Show() {
  const bool maximised = form_.WindowState() == TWindowState::wsMaximized;
  ::ShowWindow(Handle(), maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  ::UpdateWindow(Handle());
  ::PostMessageW(Handle(), kActivateFallbackMessage, 0, 0);
}

void FormWindow::Refresh() {
  SetWindowTextIfChanged(Handle(), ToWide(form_.Caption()));
  if (!::IsWindowVisible(Handle())) return;
  const bool maximised = ::IsZoomed(Handle()) != FALSE;
  if (form_.WindowState() == TWindowState::wsMaximized && !maximised) ::ShowWindow(Handle(), SW_MAXIMIZE);
  if (form_.WindowState() == TWindowState::wsNormal && maximised) ::ShowWindow(Handle(), SW_RESTORE);
}

void FormWindow::BindTimer(TTimer& timer) {
  timer_ = &timer;
  timer.SetObserver([this] { RefreshTimer(); });
  RefreshTimer();
}

void FormWindow::RefreshTimer() {
  const bool wanted = timer_->Enabled() && timer_->Interval() > 0;
  if (wanted && !timerRunning_) ::SetTimer(Handle(), kFormTimer, static_cast<UINT>(timer_->Interval()), nullptr);
  if (!wanted && timerRunning_) ::KillTimer(Handle(), kFormTimer);
  timerRunning_ = wanted;
}

void FormWindow::ActivateForm() {
  ++activations_;
  form_.Activate();
}

bool FormWindow::Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  result = 0;
  switch (message) {
    case WM_TIMER:
      if (wParam == kFormTimer && timer_ && timer_->OnTimer) timer_->OnTimer();
      return true;
    case WM_ACTIVATE:
      // Passed on after the system has finished activating, as a message of its own.
      if (LOWORD(wParam) != WA_INACTIVE) ::PostMessageW(Handle(), kActivateMessage, 0, 0);
      return false;
    case kActivateMessage: ActivateForm(); return true;
    case kActivateFallbackMessage:
      if (activations_ == 0) ActivateForm();
      return true;
    case WM_COMMAND:
      // Enter and Escape, as the keyboard navigation (IsDialogMessage) reports them.
      if (lParam == 0 && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        ::PostMessageW(Handle(), LOWORD(wParam) == IDOK ? kDefaultButtonMessage : kCancelMessage, 0, 0);
        return true;
      }
      return false;
    case kDefaultButtonMessage:
      // Only a dialog has a default button: its standard OK button, while it can be pressed.
      if (role_ == Role::Modal) {
        for (TControl* control : form_.AllControls()) {
          if (control->Kind() != ControlKind::Button) continue;
          auto* button = static_cast<TButton*>(control);
          if (button->ButtonKind() == TButtonKind::bkOK && button->Showing() && button->Enabled()) button->Click();
        }
      }
      return true;
    case kCancelMessage:
      if (role_ == Role::Modal && form_.ModalResult == 0) form_.ModalResult = 2;  // cancelled
      return true;
    case WM_CLOSE:
      if (role_ == Role::Modal) {
        if (form_.ModalResult == 0) form_.ModalResult = 2;  // cancelled
      } else if (form_.CloseQuery()) {                      // a no keeps the window and its job going
        ::DestroyWindow(Handle());
      }
      return true;
    case WM_SIZE: UpdateScrolling(); return false;
    case WM_DPICHANGED:
      // The system suggests the window's new place and size for the new DPI.
      Rescale(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return true;
    case WM_HSCROLL:
    case WM_VSCROLL: Scroll(message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam)); return true;
    case WM_MOUSEWHEEL: {
      const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
      for (int i = 0; i < (notches < 0 ? -notches : notches); ++i)
        Scroll(SB_VERT, notches < 0 ? SB_LINEDOWN : SB_LINEUP);
      return true;
    }
    case WM_DESTROY:
      ForgetFormDpi(Handle());
      closed_ = true;
      if (timerRunning_) ::KillTimer(Handle(), kFormTimer);
      timerRunning_ = false;
      return true;
    default: return false;
  }
}

void FormWindow::UpdateScrolling() {
  if (!area_) return;
  const SIZE extent = ScaledExtent();
  // Showing or hiding one scroll bar changes the room for the other: twice settles both.
  for (int pass = 0; pass < 2; ++pass) {
    RECT client;
    ::GetClientRect(Handle(), &client);
    for (int bar : {SB_HORZ, SB_VERT}) {
      const int room = bar == SB_HORZ ? client.right : client.bottom;
      const int needed = bar == SB_HORZ ? extent.cx : extent.cy;
      LONG& position = bar == SB_HORZ ? scroll_.x : scroll_.y;
      position = std::clamp<LONG>(position, 0, std::max(0, needed - room));
      SCROLLINFO info{sizeof info,
                      SIF_RANGE | SIF_PAGE | SIF_POS,
                      0,
                      needed - 1,
                      static_cast<UINT>(std::max(0, room)),
                      static_cast<int>(position),
                      0};
      ::SetScrollInfo(Handle(), bar, &info, TRUE);
    }
  }
  ::SetWindowPos(area_, nullptr, -scroll_.x, -scroll_.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWindow::Scroll(int bar, int request) {
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  ::GetScrollInfo(Handle(), bar, &info);
  const int line = DpiScale(Dpi()).Length(20);
  int position = info.nPos;
  switch (request) {
    case SB_LINEUP: position -= line; break;
    case SB_LINEDOWN: position += line; break;
    case SB_PAGEUP: position -= static_cast<int>(info.nPage); break;
    case SB_PAGEDOWN: position += static_cast<int>(info.nPage); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: position = info.nTrackPos; break;
    case SB_TOP: position = 0; break;
    case SB_BOTTOM: position = info.nMax; break;
    default: return;
  }
  (bar == SB_HORZ ? scroll_.x : scroll_.y) = position;
  UpdateScrolling();
}

bool FormWindow::NavigateByKeyboard(MSG& message) {
  if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST || !message.hwnd) return false;
  HWND root = ::GetAncestor(message.hwnd, GA_ROOT);
  // Only in the forms' windows: the help window and the system's boxes have their own ways.
  if (!dynamic_cast<FormWindow*>(ControlView::Of(root))) return false;
  return ::IsDialogMessageW(root, &message) != FALSE;
}

}  // namespace vxf::win32
