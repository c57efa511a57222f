#include "gui/ButtonView.h"

#include "gui/ControlAppearance.h"
#include "gui/Glyphs.h"

namespace vxf::gui {

ButtonView::ButtonView(TButton& button, QWidget* parent)
    : QPushButton(parent), button_(button), observer_(button, [this] { Refresh(); }) {
  setObjectName(ToQString(button.Name()));
  const QIcon icon = ButtonIcon(button.ButtonKind(), button.Glyph());
  if (!icon.isNull()) {
    setIcon(icon);
    setIconSize(QSize(kGlyphSize, kGlyphSize));
  }
  // Only the dialog's own default button should react to Enter, never a job button by accident.
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, [this] { button_.Click(); });
  Refresh();
}

void ButtonView::Refresh() {
  QString caption = ToQString(button_.Caption());
  if (caption.isEmpty()) caption = QString::fromLatin1(StandardCaption(button_.ButtonKind()));
  if (text() != caption) setText(caption);
  ApplyFont(*this, button_.Font(), {QPalette::ButtonText});
  ApplyPlacement(*this, button_);
}

}  // namespace vxf::gui
