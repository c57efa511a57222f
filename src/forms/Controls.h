// The control model: toolkit-free controls holding what the operator sees. A binding (the Qt
// window) observes each control through one change callback; the logic reads and writes only
// these objects, so every step can be tested without a window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vxf {

class TForm;

using TColor = std::uint32_t;  // 0xRRGGBB
inline constexpr TColor clBlack = 0x000000, clBlue = 0x0000FF, clRed = 0xFF0000, clGreen = 0x008000, clWhite = 0xFFFFFF,
                        clNavy = 0x000080, clMaroon = 0x800000;

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4 };

struct TFont {
  std::string Name = "Arial";
  int Height = 13;  // pixels
  TColor Color = clBlack;
  unsigned Style = 0;
  // Sizes given in points map to pixels at 96 dots per inch.
  void SetSize(int points) { Height = (points * 96 + 36) / 72; }
  int Size() const { return (Height * 72 + 48) / 96; }
  friend bool operator==(const TFont&, const TFont&) = default;
};

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

enum class ControlKind { Form, Label, GroupBox, Button, ComboBox, Memo, Gauge, Image, Edit, ListBox };

struct TBounds {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};

class TControl {
 public:
  TControl(ControlKind kind, std::string name, TControl* parent, TBounds bounds);
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;
  virtual ~TControl() = default;

  ControlKind Kind() const { return kind_; }
  const std::string& Name() const { return name_; }
  TControl* Parent() const { return parent_; }
  const std::vector<TControl*>& Children() const { return children_; }
  TForm* Form();

  const TBounds& Bounds() const { return bounds_; }
  void SetBounds(TBounds bounds);

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Shown on screen: visible itself and every parent visible.
  bool Showing() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view caption);

  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font);
  void SetFontColor(TColor color);
  void SetFontSize(int points);

  // The one observer of this control (the binding); called after every change.
  void SetObserver(std::function<void()> observer) { observer_ = std::move(observer); }

 protected:
  void Changed() {
    if (observer_) observer_();
  }

 private:
  ControlKind kind_;
  std::string name_;
  TControl* parent_;
  std::vector<TControl*> children_;
  TBounds bounds_;
  bool visible_ = true;
  bool enabled_ = true;
  std::string caption_;
  TFont font_;
  std::function<void()> observer_;
};

class TLabel : public TControl {
 public:
  TLabel(std::string name, TControl* parent, TBounds bounds, std::string_view caption,
         TAlignment alignment = TAlignment::taLeftJustify, bool wordWrap = false);
  TAlignment Alignment() const { return alignment_; }
  bool WordWrap() const { return wordWrap_; }

 private:
  TAlignment alignment_;
  bool wordWrap_;
};

class TGroupBox : public TControl {
 public:
  TGroupBox(std::string name, TControl* parent, TBounds bounds, std::string_view caption = "");
};

// The standard kinds bring their own caption and picture; bkCustom uses a glyph of ours.
enum class TButtonKind { bkCustom, bkHelp, bkOK, bkCancel };
enum class TGlyph { None, Close, Upload, Chip, Repeat, Back, Proceed, Folder, Start, Capture, Cable };

class TButton : public TControl {
 public:
  TButton(std::string name, TControl* parent, TBounds bounds, std::string_view caption,
          TButtonKind kind = TButtonKind::bkCustom, TGlyph glyph = TGlyph::None);
  TButtonKind ButtonKind() const { return buttonKind_; }
  TGlyph Glyph() const { return glyph_; }
  std::function<void()> OnClick;
  // The operator clicked: runs OnClick through the form's dispatcher.
  void Click();

 private:
  TButtonKind buttonKind_;
  TGlyph glyph_;
};

// An editable drop-down list: the operator can pick an item or type any text.
class TComboBox : public TControl {
 public:
  TComboBox(std::string name, TControl* parent, TBounds bounds, std::vector<std::string> items, int dropDownCount = 8,
            bool editable = true);
  // An editable box takes typed text; a fixed one only picks from its items.
  bool Editable() const { return editable_; }
  const std::vector<std::string>& Items() const { return items_; }
  void SetItems(std::vector<std::string> items);
  int DropDownCount() const { return dropDownCount_; }
  // -1 when the text is not one picked from the list.
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  // Selects the item equal to `text`; with none equal, nothing is selected and the box is empty.
  void SelectItem(std::string_view text);
  const std::string& Text() const { return Caption(); }
  // The operator typed into the box.
  void SetText(std::string_view text);
  // The operator picked an item from the list.
  void Pick(int index);
  std::function<void()> OnChange;

 private:
  std::vector<std::string> items_;
  int dropDownCount_;
  bool editable_;
  int itemIndex_ = -1;
};

// A one-line edit box; its text is the caption.
class TEdit : public TControl {
 public:
  TEdit(std::string name, TControl* parent, TBounds bounds);
  const std::string& Text() const { return Caption(); }
  // The text changed (typed by the operator or set by a linked control): OnChange runs.
  void SetText(std::string_view text);
  std::function<void()> OnChange;
};

// A list of lines of which one can be selected; a double click acts on it.
class TListBox : public TControl {
 public:
  TListBox(std::string name, TControl* parent, TBounds bounds, TColor background = clWhite);
  const std::vector<std::string>& Items() const { return items_; }
  void SetItems(std::vector<std::string> items, int itemIndex = -1);
  int ItemIndex() const { return itemIndex_; }
  TColor Background() const { return background_; }
  // The operator selected a line (-1: none); OnClick runs.
  void Select(int index);
  void DoubleClick();
  std::function<void()> OnClick;
  std::function<void()> OnDblClick;

 private:
  std::vector<std::string> items_;
  int itemIndex_ = -1;
  TColor background_;
};

enum class TScrollStyle { ssNone, ssVertical };

class TMemo : public TControl {
 public:
  TMemo(std::string name, TControl* parent, TBounds bounds, std::vector<std::string> lines = {},
        TScrollStyle scrollBars = TScrollStyle::ssNone);
  const std::vector<std::string>& Lines() const { return lines_; }
  void SetLines(std::vector<std::string> lines);
  void Add(std::string_view line);
  void Clear();
  // Replaces the last line (adds one when empty).
  void SetLastLine(std::string_view line);
  TScrollStyle ScrollBars() const { return scrollBars_; }

 private:
  std::vector<std::string> lines_;
  TScrollStyle scrollBars_;
};

class TGauge : public TControl {
 public:
  TGauge(std::string name, TControl* parent, TBounds bounds);
  int MinValue() const { return min_; }
  int MaxValue() const { return max_; }
  int Progress() const { return progress_; }
  void SetRange(int minValue, int maxValue);
  void SetProgress(int progress);
  // Whole percent done, as the gauge draws it.
  int PercentDone() const;

 private:
  int min_ = 0, max_ = 100, progress_ = 0;
};

class TImage : public TControl {
 public:
  TImage(std::string name, TControl* parent, TBounds bounds, std::string picture, bool center = true);
  const std::string& Picture() const { return picture_; }
  bool Center() const { return center_; }

 private:
  std::string picture_;
  bool center_;
};

// A periodic timer. The binding runs OnTimer every Interval ms while Enabled.
class TTimer {
 public:
  explicit TTimer(int interval) : interval_(interval) {}
  int Interval() const { return interval_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (observer_) observer_();
  }
  std::function<void()> OnTimer;
  void SetObserver(std::function<void()> observer) { observer_ = std::move(observer); }

 private:
  int interval_;
  bool enabled_ = false;
  std::function<void()> observer_;
};

}  // namespace vxf
