/*
 * Turns the shared button art into icons by painting each picture onto a transparent pixmap of the
 * glyph size, once with its own inks and once with the disabled inks.
 */
#include "gui/Glyphs.h"

#include <QPainter>
#include <QPixmap>

#include "gui/ShapePainter.h"

namespace vxf::gui {

namespace {

QPixmap Render(const art::Picture& picture, const art::Inks& inks) {
  QPixmap pixmap(kGlyphSize, kGlyphSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  PaintPicture(painter, picture, inks);
  return pixmap;
}

}  // namespace

QIcon ButtonIcon(TButtonKind kind, TGlyph glyph) {
  const std::optional<art::Glyph> art = art::ButtonGlyph(kind, glyph);
  // An empty icon is returned when the art has no picture for this button.
  if (!art) return {};
  QIcon icon;
  icon.addPixmap(Render(art->picture, art->inks), QIcon::Normal);
  icon.addPixmap(Render(art->picture, art::DisabledInks()), QIcon::Disabled);
  return icon;
}

}  // namespace vxf::gui
