// A picture control. Pictures are named by the form ("logo") and drawn here, centred in the
// frame when the control asks for it.
#pragma once

#include <QWidget>

#include "forms/Controls.h"
#include "gui/ControlObserver.h"

namespace vxf::gui {

class ImageView : public QWidget {
  Q_OBJECT

 public:
  ImageView(TImage& image, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Refresh();

  TImage& image_;
  ControlObserver observer_;
};

}  // namespace vxf::gui
