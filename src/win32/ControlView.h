// The window bound to one control of a form. Each kind of control has a view of its own (a
// standard window class of the system, or a panel of ours that paints itself); the view refreshes
// its window after each change of the control, and the notifications the window sends its parent
// come back to the view through the panel the window lies in, so that clicks, typing and picks
// reach the control's handlers.
//
// Panels are windows of one class of ours: the client area of a form, a group box, the gauge and
// the logo. A panel passes its children's notifications (commands, owner drawing, colours) to
// their views, and its own messages to its own view, which paints the panel.
#pragma once

#include <windows.h>

#include "forms/Controls.h"

namespace vxf::win32 {

class ControlView {
 public:
  explicit ControlView(TControl& control);
  virtual ~ControlView();
  ControlView(const ControlView&) = delete;
  ControlView& operator=(const ControlView&) = delete;

  TControl& Control() { return control_; }
  HWND Handle() const { return window_; }
  // The view bound to a window, null for a window of no view.
  static ControlView* Of(HWND window);

  // Brings the window in line with the control.
  virtual void Refresh() = 0;
  // A notification the window sent its parent (BN_CLICKED, EN_CHANGE, ...).
  virtual void Command(int /*code*/) {}
  virtual void DrawItem(const DRAWITEMSTRUCT& /*item*/) {}
  // The colours of a standard window that asks its parent for them; returns the background brush.
  virtual HBRUSH Colors(HDC dc);
  // Paints a panel of ours (its WM_PAINT, between BeginPaint and EndPaint).
  virtual void Paint(HDC /*dc*/) {}
  // A message to a panel of ours; false leaves it to the default handling.
  virtual bool Message(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/, LRESULT& /*result*/) { return false; }
  // A message to a standard window this view subclassed, before the window's own handling; false
  // leaves it to the window.
  virtual bool Filter(HWND /*window*/, UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/, LRESULT& /*result*/) {
    return false;
  }

 protected:
  // Ties the window to this view and the control's changes to Refresh.
  void Attach(HWND window);
  // A child window of a standard class at the control's place.
  HWND CreateChild(const wchar_t* windowClass, DWORD style, DWORD extendedStyle, HWND parent);
  // A panel of ours at the control's place.
  HWND CreatePanel(HWND parent, DWORD style = 0);
  // Colors for a window on a solid background: the control's font colour over `background`.
  HBRUSH ColorsOn(HDC dc, TColor background);
  // Passes the window's messages through Filter first.
  void Subclass(HWND window);
  // Enter and Escape in a one-line box act on the form's window as a dialog's keys do: Enter
  // presses the default button, Escape cancels. True when the key was one of them.
  bool FilterDialogKeys(HWND window, UINT message, WPARAM wParam);

 private:
  TControl& control_;
  HWND window_ = nullptr;
};

// The window class of the panels; registered on first use.
const wchar_t* PanelClass();

// Sent to a form's window by the keys of its boxes: Enter (press the default button) and Escape.
inline constexpr UINT kDefaultButtonMessage = WM_APP + 10;
inline constexpr UINT kCancelMessage = WM_APP + 11;

}  // namespace vxf::win32
