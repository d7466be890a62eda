#include "app/TrayItem.h"

#include "app/TrayTexts.h"
#include "platform/Theme.h"
#include "store/Store.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QIconEngine>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace {

// Renders the label at the exact size requested, so the tray never scales a
// bitmap of another size.
class LabelIconEngine final : public QIconEngine {
 public:
  explicit LabelIconEngine(QString text) : text_(std::move(text)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
    paintTrayLabel(*painter, rect, text_);
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paint(&p, QRect(QPoint(0, 0), size), mode, state);
    return pm;
  }

  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    QPixmap pm = pixmap(size * scale, mode, state);
    pm.setDevicePixelRatio(scale);
    return pm;
  }

  // Sizes offered to trays that take bitmaps rather than painting us.
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    return {{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};
  }

  QIconEngine* clone() const override { return new LabelIconEngine(text_); }
  QString key() const override { return QStringLiteral("VelquistTrayLabel"); }

 private:
  QString text_;
};

// The outlines of `lines` at a 100-pixel bold font, each line centred on
// x = 0.
QPainterPath textPath(const QStringList& lines) {
  QFont font = theme::font(13, QFont::Bold);
  font.setPixelSize(100);
  // Tighter than text spacing: the slot is narrow, and the label is short.
  font.setLetterSpacing(QFont::PercentageSpacing, 92);
  const QFontMetricsF m(font);
  QPainterPath path;
  qreal baseline = 0;
  for (const QString& l : lines) {
    path.addText(-m.horizontalAdvance(l) / 2, baseline, font, l);
    // The next line right under this baseline: the first line is a number,
    // which hardly reaches below it.
    baseline += m.ascent();
  }
  return path;
}

// How `path` is drawn into `box`: the vertical scale, and the horizontal one,
// which may narrow the glyphs down to kNarrowest of their width so that a
// long label can be taller.
struct Fit {
  qreal sx = 0, sy = 0;
};
constexpr qreal kNarrowest = 0.62;

// The largest fit of `path` in `box`, its ink at most `maxHeight` tall and a
// whole number of pixels, so that flat tops and bottoms fall on pixel edges.
Fit fit(const QPainterPath& path, const QSizeF& box, qreal maxHeight) {
  const QRectF ink = path.boundingRect();
  if (ink.isEmpty()) return {};
  const qreal height = std::min(maxHeight, box.width() / (ink.width() * kNarrowest) * ink.height());
  const qreal sy = std::max(1.0, std::floor(height)) / ink.height();
  return {std::min(sy, box.width() / ink.width()), sy};
}

}  // namespace

void paintTrayLabel(QPainter& painter, const QRectF& rect, const QString& text) {
  const qreal h = std::min(rect.width(), rect.height());
  // A dark rounded backing as large as the slot, so that the light text reads
  // on light and dark panels alike, with a faint light rim that shows its
  // shape on a dark panel.
  const qreal inset = std::max(0.5, h / 32);
  const QRectF backing = rect.adjusted(inset, inset, -inset, -inset);
  const qreal rim = std::max(1.0, h / 24);
  QPainterPath shape;
  shape.addRoundedRect(backing.adjusted(rim / 2, rim / 2, -rim / 2, -rim / 2), h * 0.22, h * 0.22);
  // The text keeps clear of the rounded corners.
  const QRectF box = backing.adjusted(h * 0.06, h * 0.14, -h * 0.06, -h * 0.14);

  // One line, or two split at the first space when that is larger.
  QPainterPath path = textPath({text});
  Fit f = fit(path, box.size(), h * 0.6);
  const qsizetype space = text.indexOf(u' ');
  if (space > 0) {
    const QPainterPath two = textPath({text.left(space), text.mid(space + 1)});
    const Fit f2 = fit(two, box.size(), box.height());
    if (f2.sy > f.sy) {
      path = two;
      f = f2;
    }
  }
  const QRectF ink = path.boundingRect();
  QTransform t;
  // The ink's top on a whole pixel.
  t.translate(box.center().x(), std::round(box.center().y() - ink.height() * f.sy / 2));
  t.scale(f.sx, f.sy);
  t.translate(-ink.center().x(), -ink.top());

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(shape, QColor(28, 28, 30));
  painter.strokePath(shape, QPen(QColor(255, 255, 255, 70), rim));
  painter.fillPath(t.map(path), Qt::white);
  painter.restore();
}

TrayItem::TrayItem(Store& store, QMenu* menu, QObject* parent)
    : QObject(parent), store_(store), menu_(menu) {
  icon_.setContextMenu(menu_);
  connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
    if (r == QSystemTrayIcon::Trigger) menu_->popup(QCursor::pos());
  });
  connect(&store_, &Store::liveWPMChanged, this, &TrayItem::refresh);
  connect(&store_, &Store::menuWordsChanged, this, &TrayItem::refresh);
  connect(&store_, &Store::menuShowsWPMChanged, this, &TrayItem::refresh);
  refresh();
}

void TrayItem::refresh() {
  const QString text = trayLabel(store_.menuShowsWPM(), store_.liveWPM(), store_.menuWords());
  if (text == label_ && !icon_.icon().isNull()) return;
  label_ = text;
  icon_.setIcon(QIcon(new LabelIconEngine(label_)));
  updateToolTip();
}

void TrayItem::setProblem(const QString& problem) {
  if (problem == problem_) return;
  problem_ = problem;
  updateToolTip();
}

void TrayItem::updateToolTip() {
  icon_.setToolTip(problem_.isEmpty() ? label_ : label_ + u'\n' + problem_);
}
