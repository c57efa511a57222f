// Runs a form's timer on a QTimer: interval and enabled state follow the model, each timeout
// runs its handler on the GUI thread. The timer model must outlive the binding.
#pragma once

#include <QObject>
#include <QTimer>

#include "forms/Controls.h"

namespace vxf::gui {

class TimerBinding : public QObject {
  Q_OBJECT

 public:
  TimerBinding(TTimer& timer, QObject* parent = nullptr);
  ~TimerBinding() override;
  bool Running() const { return qtimer_.isActive(); }
  int Interval() const { return qtimer_.interval(); }

 private:
  void Refresh();

  TTimer& timer_;
  QTimer qtimer_;
};

}  // namespace vxf::gui
