#include "gui/FormWindow.h"

#include <QCloseEvent>
#include <QEvent>
#include <QScrollArea>
#include <QTimer>

#include "gui/ControlAppearance.h"
#include "gui/FormView.h"

namespace vxf::gui {

FormWindow::FormWindow(TForm& form, QWidget* parent) : QMainWindow(parent), form_(form), view_(new FormView(form)) {
  auto* scroller = new QScrollArea(this);
  scroller->setObjectName(QStringLiteral("FormScroller"));
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setWidgetResizable(true);
  scroller->setWidget(view_);
  setCentralWidget(scroller);
  // The design size is the client area; the frame is the window system's.
  resize(form.Bounds().Width, form.Bounds().Height);
  form_.SetObserver([this] { Refresh(); });
  Refresh();
}

FormWindow::~FormWindow() { form_.SetObserver({}); }

void FormWindow::BindTimer(TTimer& timer) { new TimerBinding(timer, this); }

void FormWindow::Refresh() {
  const QString title = ToQString(form_.Caption());
  if (windowTitle() != title) setWindowTitle(title);
  if (form_.WindowState() == TWindowState::wsMaximized && !(windowState() & Qt::WindowMaximized))
    setWindowState(windowState() | Qt::WindowMaximized);
  if (form_.WindowState() == TWindowState::wsNormal && (windowState() & Qt::WindowMaximized))
    setWindowState(windowState() & ~Qt::WindowMaximized);
}

bool FormWindow::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) ActivateForm();
  return QMainWindow::event(event);
}

void FormWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Some platforms (offscreen, X without a window manager) never make the window active; the
  // form's start-up must run all the same, once the loop has had its first turn.
  if (!fallbackScheduled_) {
    fallbackScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
      if (activations_ == 0) ActivateForm();
    });
  }
}

void FormWindow::closeEvent(QCloseEvent* event) {
  if (!form_.CloseQuery()) {
    event->ignore();  // the form keeps the window (and its job) going
    return;
  }
  QMainWindow::closeEvent(event);
}

void FormWindow::ActivateForm() {
  ++activations_;
  form_.Activate();
}

}  // namespace vxf::gui
