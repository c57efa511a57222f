// The progress gauge: a sunken white bar filled from the left with the percentage done written
// in its middle, the text turning white where the fill lies under it.
#pragma once

#include <QWidget>

#include "forms/Controls.h"
#include "gui/ControlObserver.h"

namespace vxf::gui {

class GaugeView : public QWidget {
  Q_OBJECT

 public:
  GaugeView(TGauge& gauge, QWidget* parent);
  // What the gauge shows, e.g. "42%".
  QString Text() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Refresh();

  TGauge& gauge_;
  ControlObserver observer_;
};

}  // namespace vxf::gui
