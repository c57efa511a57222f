#include "gui/Glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vxf::gui {

namespace {

// The colours of one state. The disabled state draws every part in greys, so a glyph reads as
// the same shape but clearly unavailable.
struct Ink {
  QColor main, accent, outline, light;
};

const Ink kDisabledInk{QColor(150, 150, 150), QColor(175, 175, 175), QColor(128, 128, 128), QColor(225, 225, 225)};

// Glyphs are drawn on a 16 x 16 grid.
void DrawClose(QPainter& p, const Ink& ink) {
  p.setPen(QPen(ink.outline, 4.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(4, 4), QPointF(12, 12));
  p.drawLine(QPointF(12, 4), QPointF(4, 12));
  p.setPen(QPen(ink.main, 2.4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(4, 4), QPointF(12, 12));
  p.drawLine(QPointF(12, 4), QPointF(4, 12));
}

void DrawTick(QPainter& p, const Ink& ink) {
  QPainterPath tick;
  tick.moveTo(2.5, 8.5);
  tick.lineTo(6.5, 12.5);
  tick.lineTo(13.5, 3.5);
  p.setPen(QPen(ink.outline, 4.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(tick);
  p.setPen(QPen(ink.main, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(tick);
}

void DrawUpload(QPainter& p, const Ink& ink) {
  // An arrow rising out of a tray: data going up into the unit.
  p.setPen(QPen(ink.outline, 1));
  p.setBrush(ink.accent);
  p.drawRect(QRectF(1.5, 12.5, 13, 2.5));
  QPainterPath arrow;
  arrow.moveTo(8, 1);
  arrow.lineTo(14, 7);
  arrow.lineTo(10.5, 7);
  arrow.lineTo(10.5, 11);
  arrow.lineTo(5.5, 11);
  arrow.lineTo(5.5, 7);
  arrow.lineTo(2, 7);
  arrow.closeSubpath();
  p.setBrush(ink.main);
  p.drawPath(arrow);
}

void DrawChip(QPainter& p, const Ink& ink) {
  p.setPen(QPen(ink.outline, 1));
  for (int i = 0; i < 4; ++i) {
    const double x = 4.5 + i * 2.3;
    p.drawLine(QPointF(x, 1), QPointF(x, 3.5));
    p.drawLine(QPointF(x, 12.5), QPointF(x, 15));
  }
  p.setBrush(ink.main);
  p.drawRoundedRect(QRectF(2.5, 3.5, 11, 9), 1.2, 1.2);
  p.setBrush(ink.light);
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(5, 6), 1, 1);
}

void DrawRepeat(QPainter& p, const Ink& ink) {
  // Two arrows chasing each other round a circle.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(ink.main, 2, Qt::SolidLine, Qt::FlatCap));
  const QRectF circle(2.5, 2.5, 11, 11);
  p.drawArc(circle, 20 * 16, 140 * 16);
  p.drawArc(circle, 200 * 16, 140 * 16);
  p.setPen(Qt::NoPen);
  p.setBrush(ink.main);
  QPainterPath head;
  head.moveTo(1, 8);
  head.lineTo(6, 8);
  head.lineTo(3.5, 11.5);
  head.closeSubpath();
  p.drawPath(head);
  QPainterPath head2;
  head2.moveTo(15, 8);
  head2.lineTo(10, 8);
  head2.lineTo(12.5, 4.5);
  head2.closeSubpath();
  p.drawPath(head2);
}

void DrawBack(QPainter& p, const Ink& ink) {
  QPainterPath arrow;
  arrow.moveTo(1, 8);
  arrow.lineTo(7.5, 2);
  arrow.lineTo(7.5, 5.5);
  arrow.lineTo(14.5, 5.5);
  arrow.lineTo(14.5, 10.5);
  arrow.lineTo(7.5, 10.5);
  arrow.lineTo(7.5, 14);
  arrow.closeSubpath();
  p.setPen(QPen(ink.outline, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.setBrush(ink.main);
  p.drawPath(arrow);
}

void DrawFolder(QPainter& p, const Ink& ink) {
  p.setPen(QPen(ink.outline, 1));
  p.setBrush(ink.accent);
  QPainterPath back;
  back.moveTo(1.5, 13.5);
  back.lineTo(1.5, 3.5);
  back.lineTo(6, 3.5);
  back.lineTo(7.5, 5);
  back.lineTo(13.5, 5);
  back.lineTo(13.5, 13.5);
  back.closeSubpath();
  p.drawPath(back);
  QPainterPath front;
  front.moveTo(1.5, 13.5);
  front.lineTo(3.5, 7.5);
  front.lineTo(15.5, 7.5);
  front.lineTo(13.5, 13.5);
  front.closeSubpath();
  p.setBrush(ink.main);
  p.drawPath(front);
}

void DrawStart(QPainter& p, const Ink& ink) {
  QPainterPath triangle;
  triangle.moveTo(4, 2);
  triangle.lineTo(13.5, 8);
  triangle.lineTo(4, 14);
  triangle.closeSubpath();
  p.setPen(QPen(ink.outline, 1, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
  p.setBrush(ink.main);
  p.drawPath(triangle);
}

void DrawCapture(QPainter& p, const Ink& ink) {
  // A page with lines of text being written.
  p.setPen(QPen(ink.outline, 1));
  p.setBrush(ink.light);
  p.drawRect(QRectF(2.5, 1.5, 10, 13));
  p.setPen(QPen(ink.main, 1));
  for (int i = 0; i < 4; ++i) p.drawLine(QPointF(4.5, 4.5 + i * 2.5), QPointF(10.5, 4.5 + i * 2.5));
}

void DrawCable(QPainter& p, const Ink& ink) {
  // A connector shell with its pins and a lead.
  QPainterPath shell;
  shell.moveTo(1.5, 4.5);
  shell.lineTo(12.5, 4.5);
  shell.lineTo(11, 10.5);
  shell.lineTo(3, 10.5);
  shell.closeSubpath();
  p.setPen(QPen(ink.outline, 1));
  p.setBrush(ink.accent);
  p.drawPath(shell);
  p.setPen(Qt::NoPen);
  p.setBrush(ink.main);
  for (int i = 0; i < 4; ++i) p.drawEllipse(QPointF(4 + i * 2.2, 7), 0.8, 0.8);
  p.setPen(QPen(ink.main, 1.5));
  p.drawLine(QPointF(7, 10.5), QPointF(7, 13));
  p.drawLine(QPointF(7, 13), QPointF(15, 13));
}

void DrawHelp(QPainter& p, const Ink& ink) {
  p.setPen(QPen(ink.outline, 1));
  p.setBrush(ink.main);
  p.drawEllipse(QRectF(1, 1, 14, 14));
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(12);
  font.setBold(true);
  p.setFont(font);
  p.setPen(ink.light);
  p.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
}

using DrawFunction = void (*)(QPainter&, const Ink&);

struct GlyphArt {
  DrawFunction draw;
  Ink ink;
};

const QColor kOutline(40, 40, 40);

GlyphArt ArtFor(TButtonKind kind, TGlyph glyph) {
  switch (kind) {
    case TButtonKind::bkHelp: return {DrawHelp, {QColor(30, 90, 190), {}, QColor(20, 50, 120), Qt::white}};
    case TButtonKind::bkOK: return {DrawTick, {QColor(30, 150, 40), {}, QColor(15, 80, 20), {}}};
    case TButtonKind::bkCancel: return {DrawClose, {QColor(210, 40, 40), {}, QColor(120, 20, 20), {}}};
    case TButtonKind::bkCustom: break;
  }
  switch (glyph) {
    case TGlyph::Close: return {DrawClose, {QColor(210, 40, 40), {}, QColor(120, 20, 20), {}}};
    case TGlyph::Upload: return {DrawUpload, {QColor(40, 110, 200), QColor(150, 150, 160), kOutline, {}}};
    case TGlyph::Chip: return {DrawChip, {QColor(45, 45, 55), {}, kOutline, QColor(200, 200, 200)}};
    case TGlyph::Repeat: return {DrawRepeat, {QColor(30, 130, 60), {}, kOutline, {}}};
    case TGlyph::Back: return {DrawBack, {QColor(40, 110, 200), {}, QColor(20, 50, 120), {}}};
    case TGlyph::Proceed: return {DrawTick, {QColor(30, 150, 40), {}, QColor(15, 80, 20), {}}};
    case TGlyph::Folder: return {DrawFolder, {QColor(240, 200, 70), QColor(210, 165, 40), QColor(120, 90, 20), {}}};
    case TGlyph::Start: return {DrawStart, {QColor(30, 160, 50), {}, QColor(15, 80, 20), {}}};
    case TGlyph::Capture: return {DrawCapture, {QColor(40, 110, 200), {}, kOutline, Qt::white}};
    case TGlyph::Cable: return {DrawCable, {QColor(40, 40, 40), QColor(170, 170, 180), kOutline, {}}};
    case TGlyph::None: break;
  }
  return {nullptr, {}};
}

QPixmap Render(DrawFunction draw, const Ink& ink) {
  QPixmap pixmap(kGlyphSize, kGlyphSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  draw(painter, ink);
  return pixmap;
}

}  // namespace

QIcon ButtonIcon(TButtonKind kind, TGlyph glyph) {
  const GlyphArt art = ArtFor(kind, glyph);
  if (!art.draw) return {};
  QIcon icon;
  icon.addPixmap(Render(art.draw, art.ink), QIcon::Normal);
  icon.addPixmap(Render(art.draw, kDisabledInk), QIcon::Disabled);
  return icon;
}

const char* StandardCaption(TButtonKind kind) {
  switch (kind) {
    case TButtonKind::bkHelp: return "&Help";
    case TButtonKind::bkOK: return "OK";
    case TButtonKind::bkCancel: return "Cancel";
    case TButtonKind::bkCustom: break;
  }
  return "";
}

}  // namespace vxf::gui
