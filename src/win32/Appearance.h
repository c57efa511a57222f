// What every bound window takes from its control the same way: the font (created once per
// distinct font and DPI, and kept for the program's life), colours as the window system's, the
// window's text, its place within the parent's client area at its form window's DPI, visibility
// and enabled state.
#pragma once

#include <windows.h>

#include <string>

#include "forms/Controls.h"
#include "win32/DpiScale.h"

namespace vxf::win32 {

COLORREF ToColorRef(TColor color);
// A font of the control model at a DPI; the family is asked for by name ("Arial" is the system's
// own).
HFONT FontOf(const TFont& font, int dpi = kDesignDpi);

// The DPI the system gives a window: the DPI of the monitor it is on for a program that is aware
// of each monitor's (the manifest says so), the system's otherwise.
int SystemDpiOf(HWND window);
// The DPI a window is drawn at: the one its form window was last given (SetFormDpi), or the
// system's for a window of no form.
int DpiOf(HWND window);
DpiScale ScaleOf(HWND window);
void SetFormDpi(HWND formWindow, int dpi);
// Before the form window goes.
void ForgetFormDpi(HWND formWindow);
// A solid brush of a colour, kept for the program's life like the fonts.
HBRUSH BrushOf(TColor color);
// The face colour the panels and labels are drawn on.
HBRUSH FaceBrush();

// Text in `colour`, or, while disabled, as the system draws disabled text: grey with a white
// shadow below and to the right.
void DrawStateText(HDC dc, const std::wstring& text, RECT area, UINT format, bool enabled, TColor colour);

std::wstring WindowText(HWND window);
// Sets the text only when it differs, so a caret and a selection stay where they are.
void SetWindowTextIfChanged(HWND window, const std::wstring& text);
// The font at the window's DPI.
void ApplyFont(HWND window, const TFont& font);
// Bounds within the parent's client area at the window's DPI (extraHeight, in pixels, adds to the
// height: a combo box's list), visibility and enabled state.
void ApplyPlacement(HWND window, const TControl& control, int extraHeight = 0);

}  // namespace vxf::win32
