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

// The outlines of `lines` at a 100-pixel font, each line centred on x = 0.
QPainterPath textPath(const QStringList& lines) {
  QFont font = theme::font(13, QFont::DemiBold);
  font.setPixelSize(100);
  const QFontMetricsF m(font);
  QPainterPath path;
  qreal baseline = 0;
  for (const QString& l : lines) {
    path.addText(-m.horizontalAdvance(l) / 2, baseline, font, l);
    baseline += m.height();
  }
  return path;
}

// The scale that fits `path` into `size` minus `margin` on each side, with
// the ink at most `heightShare` of the height.
qreal fitScale(const QPainterPath& path, const QSizeF& size, qreal margin, qreal heightShare) {
  const QRectF b = path.boundingRect();
  if (b.isEmpty()) return 1;
  return std::min((size.width() - 2 * margin) / b.width(),
                  std::min(size.height() - 2 * margin, size.height() * heightShare) / b.height());
}

}  // namespace

void paintTrayLabel(QPainter& painter, const QRectF& rect, const QString& text) {
  const qreal h = rect.height();
  // The rim drawn around the glyphs, and room for it plus one pixel of
  // antialiasing inside the icon's edge.
  const qreal rim = std::max(1.0, h / 20);
  const qreal margin = rim / 2 + 1;
  QPainterPath path = textPath({text});
  qreal scale = fitScale(path, rect.size(), margin, 0.6);
  const qsizetype space = text.indexOf(u' ');
  if (path.boundingRect().height() * scale < h * 0.35 && space > 0) {
    path = textPath({text.left(space), text.mid(space + 1)});
    scale = fitScale(path, rect.size(), margin, 0.8);
  }
  QTransform t;
  t.translate(rect.center().x(), rect.center().y());
  t.scale(scale, scale);
  t.translate(-path.boundingRect().center().x(), -path.boundingRect().center().y());
  const QPainterPath placed = t.map(path);

  // Light text with a dark rim reads on light and dark panels alike.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0, 0, 0, 150), rim, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(placed);
  painter.fillPath(placed, theme::text());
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
