/*
 * Mirrors a TTimer model onto a precise QTimer. The model's observer calls Refresh, which copies
 * the interval and starts or stops the QTimer. Each timeout calls OnTimer when it is set.
 */
#include "gui/TimerBinding.h"

namespace vxf::gui {

TimerBinding::TimerBinding(TTimer& timer, QObject* parent) : QObject(parent), timer_(timer) {
  // A 50 ms tick must not drift to the coarse timer's 5 % slack.
  qtimer_.setTimerType(Qt::PreciseTimer);
  connect(&qtimer_, &QTimer::timeout, this, [this] {
    if (timer_.OnTimer) timer_.OnTimer();
  });
  timer_.SetObserver([this] { Refresh(); });
  Refresh();
}

// Clearing the observer keeps the model from calling a destroyed binding.
TimerBinding::~TimerBinding() { timer_.SetObserver({}); }

void TimerBinding::Refresh() {
  if (qtimer_.interval() != timer_.Interval()) qtimer_.setInterval(timer_.Interval());
  // A zero interval keeps the QTimer stopped even while the model is enabled.
  if (timer_.Enabled() && timer_.Interval() > 0) {
    if (!qtimer_.isActive()) qtimer_.start();
  } else {
    qtimer_.stop();
  }
}

}  // namespace vxf::gui
