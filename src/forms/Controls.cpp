/*
 * Implements the control model's constructors, setters and operator actions. Each control adds
 * itself to its parent's children when built and copies the parent's font at that moment, so later
 * font changes on the parent do not reach it. Several setters return early when the value is
 * unchanged; otherwise a setter stores the value and calls Changed, which notifies the single
 * observer. Operator actions also run the matching handler, and button clicks and double clicks go
 * through the owning form's Dispatch when the control sits under a form.
 */
#include "forms/Controls.h"

#include <algorithm>

#include "forms/Form.h"

namespace vxf {

TControl::TControl(ControlKind kind, std::string name, TControl* parent, TBounds bounds)
    : kind_(kind), name_(std::move(name)), parent_(parent), bounds_(bounds) {
  if (parent_) {
    // The parent's list holds plain pointers; the default destructor neither deletes these
    // children nor removes them from it.
    parent_->children_.push_back(this);
    font_ = parent_->font_;  // controls take their parent's font unless told otherwise
  }
}

TForm* TControl::Form() {
  TControl* control = this;
  while (control->parent_) control = control->parent_;
  // Only a root of kind Form is treated as a TForm; a tree with any other root gives null.
  return control->kind_ == ControlKind::Form ? static_cast<TForm*>(control) : nullptr;
}

void TControl::SetBounds(TBounds bounds) {
  bounds_ = bounds;
  Changed();
}

void TControl::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  Changed();
}

bool TControl::Showing() const {
  // Walks up through every parent, so a hidden parent hides all its children even when they are
  // visible themselves.
  for (const TControl* control = this; control; control = control->parent_)
    if (!control->visible_) return false;
  return true;
}

void TControl::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Changed();
}

void TControl::SetCaption(std::string_view caption) {
  if (caption_ == caption) return;
  caption_.assign(caption);
  Changed();
}

void TControl::SetFont(const TFont& font) {
  if (font_ == font) return;
  font_ = font;
  Changed();
}

void TControl::SetFontColor(TColor color) {
  // Goes through SetFont, so setting the colour a font already has notifies no one.
  TFont font = font_;
  font.Color = color;
  SetFont(font);
}

void TControl::SetFontSize(int points) {
  TFont font = font_;
  // Points become pixels with rounding: 10 points gives (960 + 36) / 72 = 13 pixels.
  font.SetSize(points);
  SetFont(font);
}

TLabel::TLabel(std::string name, TControl* parent, TBounds bounds, std::string_view caption, TAlignment alignment,
               bool wordWrap)
    : TControl(ControlKind::Label, std::move(name), parent, bounds), alignment_(alignment), wordWrap_(wordWrap) {
  // No observer is set yet during construction, so setting the caption here notifies no one.
  SetCaption(caption);
}

TGroupBox::TGroupBox(std::string name, TControl* parent, TBounds bounds, std::string_view caption)
    : TControl(ControlKind::GroupBox, std::move(name), parent, bounds) {
  SetCaption(caption);
}

TButton::TButton(std::string name, TControl* parent, TBounds bounds, std::string_view caption, TButtonKind kind,
                 TGlyph glyph)
    : TControl(ControlKind::Button, std::move(name), parent, bounds), buttonKind_(kind), glyph_(glyph) {
  SetCaption(caption);
}

void TButton::Click() {
  // Only the button's own visible and enabled flags are checked.
  if (!OnClick || !Visible() || !Enabled()) return;
  if (TForm* form = Form()) {
    // Under a form, the handler runs through the form's Dispatch; a control with no form at its
    // root runs the handler at once.
    form->Dispatch(OnClick);
  } else {
    OnClick();
  }
}

TComboBox::TComboBox(std::string name, TControl* parent, TBounds bounds, std::vector<std::string> items,
                     int dropDownCount, bool editable)
    : TControl(ControlKind::ComboBox, std::move(name), parent, bounds),
      items_(std::move(items)),
      dropDownCount_(dropDownCount),
      editable_(editable) {}

void TComboBox::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  itemIndex_ = -1;
  Changed();
}

void TComboBox::SetItemIndex(int index) {
  // An out-of-range index, such as 5 in a list of three, selects nothing and empties the caption.
  itemIndex_ = (index >= 0 && index < static_cast<int>(items_.size())) ? index : -1;
  SetCaption(itemIndex_ >= 0 ? items_[itemIndex_] : std::string());
  // Notifies even when the caption stayed the same, since the index alone may have changed.
  Changed();
}

void TComboBox::SelectItem(std::string_view text) {
  auto found = std::find(items_.begin(), items_.end(), text);
  // The first equal item is the one chosen.
  SetItemIndex(found == items_.end() ? -1 : static_cast<int>(found - items_.begin()));
}

void TComboBox::Pick(int index) {
  SetItemIndex(index);
  // Unlike SetItemIndex, a pick by the operator also runs OnChange.
  if (OnChange) OnChange();
}

void TComboBox::SetText(std::string_view text) {
  // Unchanged text returns early, so OnChange does not run.
  if (text == Caption()) return;
  auto found = std::find(items_.begin(), items_.end(), text);
  // Typed text that equals an item selects that item; any other text leaves the index at -1.
  itemIndex_ = found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
  SetCaption(text);
  if (OnChange) OnChange();
}

TEdit::TEdit(std::string name, TControl* parent, TBounds bounds)
    : TControl(ControlKind::Edit, std::move(name), parent, bounds) {}

void TEdit::SetText(std::string_view text) {
  if (text == Caption()) return;
  SetCaption(text);
  if (OnChange) OnChange();
}

TListBox::TListBox(std::string name, TControl* parent, TBounds bounds, TColor background)
    : TControl(ControlKind::ListBox, std::move(name), parent, bounds), background_(background) {}

void TListBox::SetItems(std::vector<std::string> items, int itemIndex) {
  items_ = std::move(items);
  itemIndex_ = (itemIndex >= 0 && itemIndex < static_cast<int>(items_.size())) ? itemIndex : -1;
  Changed();
}

void TListBox::Select(int index) {
  // An out-of-range index selects nothing, and OnClick runs even when the selection has not
  // changed.
  itemIndex_ = (index >= 0 && index < static_cast<int>(items_.size())) ? index : -1;
  Changed();
  if (OnClick) OnClick();
}

void TListBox::DoubleClick() {
  if (!OnDblClick) return;
  if (TForm* form = Form()) {
    form->Dispatch(OnDblClick);
  } else {
    OnDblClick();
  }
}

TMemo::TMemo(std::string name, TControl* parent, TBounds bounds, std::vector<std::string> lines,
             TScrollStyle scrollBars)
    : TControl(ControlKind::Memo, std::move(name), parent, bounds), lines_(std::move(lines)), scrollBars_(scrollBars) {}

void TMemo::SetLines(std::vector<std::string> lines) {
  lines_ = std::move(lines);
  Changed();
}

void TMemo::Add(std::string_view line) {
  lines_.emplace_back(line);
  Changed();
}

void TMemo::Clear() {
  lines_.clear();
  Changed();
}

void TMemo::SetLastLine(std::string_view line) {
  // An empty memo gets one line first, so there is always a last line to replace.
  if (lines_.empty()) lines_.emplace_back();
  lines_.back().assign(line);
  Changed();
}

TGauge::TGauge(std::string name, TControl* parent, TBounds bounds)
    : TControl(ControlKind::Gauge, std::move(name), parent, bounds) {}

void TGauge::SetRange(int minValue, int maxValue) {
  min_ = minValue;
  max_ = maxValue;
  Changed();
}

void TGauge::SetProgress(int progress) {
  if (progress_ == progress) return;
  progress_ = progress;
  Changed();
}

int TGauge::PercentDone() const {
  // An empty or inverted range reads as 0 percent instead of dividing by zero or a negative span.
  if (max_ <= min_) return 0;
  // Computed in long long so that progress times 100 cannot overflow int: min 0, max 200 and
  // progress 50 give 25.
  long long done = static_cast<long long>(progress_ - min_) * 100 / (max_ - min_);
  // Progress outside the range is held to 0 to 100.
  return static_cast<int>(std::clamp(done, 0LL, 100LL));
}

TImage::TImage(std::string name, TControl* parent, TBounds bounds, std::string picture, bool center)
    : TControl(ControlKind::Image, std::move(name), parent, bounds), picture_(std::move(picture)), center_(center) {}

}  // namespace vxf
