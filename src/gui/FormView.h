// The client area of a form: one bound widget per control, placed exactly where the form's
// model puts it, children inside their group boxes. Generic over forms; the form must outlive it.
#pragma once

#include <QSize>
#include <QWidget>

#include "forms/Form.h"

namespace vxf::gui {

// The widget bound to `control`, with widgets for its children; null for a kind with no widget.
QWidget* CreateControlView(TControl& control, QWidget* parent);

class FormView : public QWidget {
  Q_OBJECT

 public:
  explicit FormView(TForm& form, QWidget* parent = nullptr);
  TForm& Form() { return form_; }
  // The area every control needs: the form's design client size, or further where controls reach.
  QSize ControlsExtent() const;

 private:
  TForm& form_;
};

}  // namespace vxf::gui
