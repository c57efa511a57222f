/*
 * Builds the widget tree for a form. The form view creates one widget per top-level control, and
 * CreateControlView picks a widget class by the control's kind, then recurses into that control's
 * children with the new widget as their parent. ControlsExtent reports the size needed to show
 * every top-level control, and the view takes that as its minimum size.
 */
#include "gui/FormView.h"

#include <algorithm>

#include "gui/ButtonView.h"
#include "gui/ComboBoxView.h"
#include "gui/ControlAppearance.h"
#include "gui/EditView.h"
#include "gui/GaugeView.h"
#include "gui/GroupBoxView.h"
#include "gui/ImageView.h"
#include "gui/LabelView.h"
#include "gui/ListBoxView.h"
#include "gui/MemoView.h"

namespace vxf::gui {

QWidget* CreateControlView(TControl& control, QWidget* parent) {
  QWidget* view = nullptr;
  // A Form kind returns before the recursion below, so no widgets are made for its children
  // either.
  switch (control.Kind()) {
    case ControlKind::Label: view = new LabelView(static_cast<TLabel&>(control), parent); break;
    case ControlKind::GroupBox: view = new GroupBoxView(static_cast<TGroupBox&>(control), parent); break;
    case ControlKind::Button: view = new ButtonView(static_cast<TButton&>(control), parent); break;
    case ControlKind::ComboBox: view = new ComboBoxView(static_cast<TComboBox&>(control), parent); break;
    case ControlKind::Memo: view = new MemoView(static_cast<TMemo&>(control), parent); break;
    case ControlKind::Gauge: view = new GaugeView(static_cast<TGauge&>(control), parent); break;
    case ControlKind::Image: view = new ImageView(static_cast<TImage&>(control), parent); break;
    case ControlKind::Edit: view = new EditView(static_cast<TEdit&>(control), parent); break;
    case ControlKind::ListBox: view = new ListBoxView(static_cast<TListBox&>(control), parent); break;
    // A form is a window of its own, never a child widget.
    case ControlKind::Form: return nullptr;
  }
  // Children are created in the form's order, so a later sibling lies over an earlier one.
  for (TControl* child : control.Children()) CreateControlView(*child, view);
  return view;
}

FormView::FormView(TForm& form, QWidget* parent) : QWidget(parent), form_(form) {
  setObjectName(ToQString(form.Name()));
  setFont(ToQFont(form.Font()));
  for (TControl* child : form.Children()) CreateControlView(*child, this);
  setMinimumSize(ControlsExtent());
}

QSize FormView::ControlsExtent() const {
  // Starts at the design size, so controls inside it never shrink the result. Only the form's
  // direct children are measured. For example, a 300x200 form with a control at Left 250, Width
  // 100 gives width 350 and height 200.
  int right = form_.Bounds().Width, bottom = form_.Bounds().Height;
  for (const TControl* control : form_.Children()) {
    right = std::max(right, control->Bounds().Left + control->Bounds().Width);
    bottom = std::max(bottom, control->Bounds().Top + control->Bounds().Height);
  }
  return {right, bottom};
}

}  // namespace vxf::gui
