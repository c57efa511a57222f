// One view per kind of control (see ControlView.h for what every view does).
#pragma once

#include <string>
#include <vector>

#include "win32/ControlView.h"

namespace vxf::win32 {

// A static text drawn here: alignment, colour, font size and line breaking of its label; an "&"
// in it is never read as an access key.
class LabelView : public ControlView {
 public:
  LabelView(TLabel& label, HWND parent);
  void Refresh() override;
  void DrawItem(const DRAWITEMSTRUCT& item) override;

 private:
  TLabel& label_;
};

// A panel framed by an etched line with its caption set into the top edge; its children lie in it.
class GroupBoxView : public ControlView {
 public:
  GroupBoxView(TGroupBox& box, HWND parent);
  void Refresh() override;
  void Paint(HDC dc) override;

 private:
  TGroupBox& box_;
};

// A push button whose face is drawn here: the picture of its kind beside its caption, greyed
// while disabled. A click runs the control's handler through the form's dispatcher.
class ButtonView : public ControlView {
 public:
  ButtonView(TButton& button, HWND parent);
  void Refresh() override;
  void Command(int code) override;
  void DrawItem(const DRAWITEMSTRUCT& item) override;
  // The caption shown: the control's, or the standard kind's own.
  std::wstring ShownCaption() const;

 private:
  TButton& button_;
};

// A drop-down list, editable or fixed. Typed keys reach the control as typing, a pick as a pick.
class ComboBoxView : public ControlView {
 public:
  ComboBoxView(TComboBox& box, HWND parent);
  void Refresh() override;
  void Command(int code) override;
  HBRUSH Colors(HDC dc) override;
  bool Filter(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  TComboBox& box_;
  std::vector<std::string> shown_;
  bool refreshing_ = false;
};

// A one-line edit box; the operator's typing reaches the control, the logic's own writes do not
// come back to it as typing.
class EditView : public ControlView {
 public:
  EditView(TEdit& edit, HWND parent);
  void Refresh() override;
  void Command(int code) override;
  HBRUSH Colors(HDC dc) override;
  bool Filter(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  TEdit& edit_;
  bool refreshing_ = false;
};

// A list of lines on the control's background. A line the operator selects (by mouse or keys)
// and every click on a line reach the control as its selection; a double click reaches it as such.
class ListBoxView : public ControlView {
 public:
  ListBoxView(TListBox& box, HWND parent);
  void Refresh() override;
  void Command(int code) override;
  HBRUSH Colors(HDC dc) override;
  bool Filter(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  TListBox& box_;
  std::vector<std::string> shown_;
  bool refreshing_ = false;
  bool clicking_ = false;     // between the mouse button's press and release
  int reportedInClick_ = -1;  // the line this click has reported as selected
};

// Read-only lines on white, kept scrolled to the last line when the memo has a scroll bar.
class MemoView : public ControlView {
 public:
  MemoView(TMemo& memo, HWND parent);
  void Refresh() override;
  HBRUSH Colors(HDC dc) override;

 private:
  TMemo& memo_;
  std::vector<std::string> shown_;
};

// The progress gauge: a white bar filled from the left in navy with the percentage done in its
// middle, the text turning white where the fill lies under it.
class GaugeView : public ControlView {
 public:
  GaugeView(TGauge& gauge, HWND parent);
  void Refresh() override;
  bool Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void Paint(HDC dc) override;
  // What the gauge shows, e.g. "42%".
  std::wstring Text() const;

 private:
  TGauge& gauge_;
};

// A picture frame; the only picture known is the maker's logo, drawn at its design size.
class ImageView : public ControlView {
 public:
  ImageView(TImage& image, HWND parent);
  void Refresh() override;
  void Paint(HDC dc) override;

 private:
  TImage& image_;
};

}  // namespace vxf::win32
