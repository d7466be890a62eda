#include "keyboard/Keyboard.h"

#include "keyboard/CapSprite.h"
#include "keyboard/HeatLayer.h"
#include "keyboard/Keys.h"
#include "platform/EqualDigits.h"
#include "platform/FrameClock.h"
#include "platform/OnScreen.h"
#include "platform/Theme.h"
#include "store/LiveKeys.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

using theme::withAlpha;

namespace {

constexpr int kPressMs = 50;     // a key going down
constexpr int kReleaseMs = 250;  // a key coming up
constexpr double kDetailsSpacing = 8;
constexpr double kLegendSpacing = 6;
constexpr double kLegendPadding = 12;
constexpr QSizeF kLegendBar(70, 6);

// The ease-out timing curve: a cubic Bézier through (0, 0), (0.58, 1).
const QEasingCurve& easeOut() {
  static const QEasingCurve curve = [] {
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return c;
  }();
  return curve;
}

QColor toneColor(heatmap::LabelTone tone) {
  switch (tone) {
    case heatmap::LabelTone::black: return Qt::black;
    case heatmap::LabelTone::white: return Qt::white;
    case heatmap::LabelTone::secondary: break;
  }
  return theme::secondaryText();
}

QFont detailsFont(heatmap::TextStyle style) {
  QFont f = theme::font(theme::TextRole::callout);
  if (style == heatmap::TextStyle::semibold) f.setWeight(QFont::DemiBold);
  if (style == heatmap::TextStyle::medium) f.setWeight(QFont::Medium);
  return f;
}

QColor detailsColor(heatmap::TextStyle style) {
  switch (style) {
    case heatmap::TextStyle::secondary: return theme::secondaryText();
    case heatmap::TextStyle::tertiary: return theme::tertiaryText();
    case heatmap::TextStyle::semibold:
    case heatmap::TextStyle::medium: break;
  }
  return theme::text();
}

// The fill of a cap at rest: the faint primary fill, or the usage tint.
QColor capFill(double t, bool heatmap) {
  return heatmap || t == 0 ? withAlpha(theme::text(), 0.06) : withAlpha(theme::accent(), t);
}

QFont tooltipFont() { return theme::font(11, QFont::DemiBold); }

// A rounded rectangle stroked inside its edge.
void strokeInside(QPainter& p, const QRectF& r, const QColor& color, double width) {
  const double inset = width / 2;
  p.setPen(QPen(color, width));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(r.adjusted(inset, inset, -inset, -inset),
                    heatmap::kCornerRadius - inset, heatmap::kCornerRadius - inset);
}

}  // namespace

Keyboard::Keyboard(LiveKeys& live, QWidget* parent) : QWidget(parent), live_(live) {
  setMouseTracking(true);
  // Opaque: it fills its own background (the window's, from the palette), so
  // that an animation frame repaints this widget alone and not the page and
  // window behind the cap; and it fills it with its own painter, which saves
  // Qt's a painter of its own every frame.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  clock_.start();
  connect(&live_, &LiveKeys::downChanged, this, &Keyboard::liveKeysChanged);
  for (KeyCode k : live_.down()) presses_[k] = {1, 1, 0, 0, 1};
  deriveFromCounts();
  restyleCaps();
}

void Keyboard::setCounts(const heatmap::KeyCounts& counts) {
  if (counts == counts_) return;
  const std::vector<heatmap::Segment> line = details();
  const std::optional<QString> split = handSplit_;
  const std::optional<Tooltip> tip = tooltip();
  counts_ = counts;
  deriveFromCounts();
  restyleCaps();
  reviewGlow();
  if (details() != line || handSplit_ != split) update(detailsLine().toAlignedRect());
  const std::optional<Tooltip> newTip = tooltip();
  if (tip && newTip && tip->text != newTip->text)
    update((tip->rect | newTip->rect).toAlignedRect().adjusted(-1, -1, 1, 1));
}

void Keyboard::setKeyboardLayout(KeyboardLayout layout) {
  if (layout == layout_) return;
  layout_ = layout;
  deriveFromCounts();
  looks_.clear();
  restyleCaps();
  heatImage_ = QImage();
  update();
}

void Keyboard::setHeatmap(bool heatmap) {
  if (heatmap == heatmap_) return;
  heatmap_ = heatmap;
  restyleCaps();
  update();
}

void Keyboard::deriveFromCounts() {
  scale_ = heatmap::scale(counts_, layout_);
  ranking_ = heatmap::ranking(counts_);
  handSplit_ = heatmap::handSplitText(counts_);
}

void Keyboard::restyleCaps() {
  const std::vector<KeyCap>& caps = layout_.caps();
  const bool fresh = looks_.size() != caps.size();
  looks_.resize(caps.size());
  for (size_t i = 0; i < caps.size(); ++i) {
    const double t = heatmap::intensity(heatmap::count(counts_, caps[i].code), scale_);
    const CapLook look{qPremultiply(capFill(t, heatmap_).rgba64()).toArgb32(),
                       heatmap::labelTone(false, t, heatmap_)};
    if (look == looks_[i]) continue;
    looks_[i] = look;
    if (!fresh) repaintCap(caps[i].code);
  }
}

void Keyboard::reviewGlow() {
  if (heatImage_.isNull()) return;
  if (heatmap_ && sameGlow(glow_, heatmap::heatBlobs(counts_, layout_,
                                                     heatmap::unit(keyboardArea().width(), layout_))))
    return;
  heatImage_ = QImage();
  if (heatmap_) update(keyboardArea().toAlignedRect());
}

std::optional<QRectF> Keyboard::capInk(KeyCode code) const {
  const std::optional<QRectF> r = capRect(code);
  if (!r) return std::nullopt;
  // The faces' margin is stale only after a change of layout or size, and
  // then the whole widget is repainted anyway.
  const double m = facesMargin_;
  return r->adjusted(-m, -m, m, m);
}

void Keyboard::repaintCap(KeyCode code) {
  if (const std::optional<QRectF> ink = capInk(code)) update(ink->toAlignedRect());
}

void Keyboard::liveKeysChanged() {
  if (!platform::onScreen(*this)) {
    liveStale_ = true;
    return;
  }
  const std::set<KeyCode>& down = live_.down();
  const qint64 now = clock_.elapsed();
  bool visible = false;
  auto toggle = [&](KeyCode k, bool pressed) {
    Press& p = presses_[k];
    if ((p.to == 1) == pressed) return;
    const double current = pressAmount(k);
    p = {current, pressed ? 1.0 : 0.0, now, pressed ? kPressMs : kReleaseMs, p.drawn};
    visible = visible || layoutHas(k);
  };
  for (KeyCode k : down) toggle(k, true);
  for (auto& [k, p] : presses_)
    if (p.to == 1 && !down.contains(k)) toggle(k, false);
  if (visible) requestFrame();
}

void Keyboard::requestFrame() {
  platform::FrameClock::shared().request(this, [this] {
    updateAnimatingCaps();
    if (animating()) requestFrame();
  });
}

void Keyboard::updateAnimatingCaps() {
  const qint64 now = clock_.elapsed();
  // Every key still moving at the previous frame, so that each one's final
  // state is drawn even when a frame comes late.
  // A frame that would move a cap by less than a step it can show (under
  // one level of the pressed fill's opacity and 1/64 pixel of scale) leaves
  // it alone; the final state is always drawn.
  constexpr double kVisibleStep = 1.0 / 256;
  // One update for the frame: each update() costs Qt a walk up the widget
  // tree and a region merge.
  QRegion frame;
  for (auto& [k, p] : presses_) {
    if (p.startMs + p.durationMs < lastFrameMs_) continue;
    const double amount = pressAmount(k);
    if (amount == p.drawn || (amount != p.to && std::abs(amount - p.drawn) < kVisibleStep))
      continue;
    p.drawn = amount;
    if (const std::optional<QRectF> ink = capInk(k)) frame += ink->toAlignedRect();
  }
  if (!frame.isEmpty()) update(frame);
  lastFrameMs_ = now;
}

double Keyboard::pressAmount(KeyCode code) const {
  auto it = presses_.find(code);
  if (it == presses_.end()) return 0;
  const Press& p = it->second;
  if (p.durationMs <= 0) return p.to;
  const double progress =
      std::clamp(double(clock_.elapsed() - p.startMs) / p.durationMs, 0.0, 1.0);
  return p.from + (p.to - p.from) * easeOut().valueForProgress(progress);
}

bool Keyboard::animating() const {
  const qint64 now = clock_.elapsed();
  for (const auto& [k, p] : presses_)
    if (now - p.startMs < p.durationMs) return true;
  return false;
}

double Keyboard::capScale(KeyCode code) const {
  return 1 - (1 - heatmap::kPressedScale) * pressAmount(code);
}

bool Keyboard::layoutHas(KeyCode code) const {
  for (const KeyCap& cap : layout_.caps())
    if (cap.code == code) return true;
  return false;
}

QRectF Keyboard::keyboardArea() const {
  const QSizeF frame(width(), std::max(0.0, height() - heatmap::kSpacing -
                                                heatmap::kDetailsHeight));
  return heatmap::area(frame, layout_);
}

std::optional<QRectF> Keyboard::capRect(KeyCode code) const {
  const QRectF a = keyboardArea();
  const double u = heatmap::unit(a.width(), layout_);
  for (const KeyCap& cap : layout_.caps())
    if (cap.code == code) return heatmap::capRect(cap, u).translated(a.topLeft());
  return std::nullopt;
}

std::optional<KeyCode> Keyboard::capAt(QPointF pos) const {
  const QRectF a = keyboardArea();
  const double u = heatmap::unit(a.width(), layout_);
  const QPointF local = pos - a.topLeft();
  for (const KeyCap& cap : layout_.caps())
    if (heatmap::capRect(cap, u).contains(local)) return cap.code;
  return std::nullopt;
}

void Keyboard::pointerAt(std::optional<QPointF> pos) {
  const std::optional<KeyCode> now = pos ? capAt(*pos) : std::nullopt;
  if (now == under_) return;
  std::optional<KeyCode> hovered = hovered_;
  // Leaving a cap clears the hover only if it is still that cap's; a cap the
  // layout no longer draws sends no leave, so its key stays described.
  if (under_ && layoutHas(*under_) && hovered == under_) hovered.reset();
  if (now) hovered = now;
  under_ = now;
  if (hovered != hovered_) {
    if (hovered_) repaintCap(*hovered_);
    hovered_ = hovered;
    if (hovered_) repaintCap(*hovered_);
    update();
  }
}

void Keyboard::mouseMoveEvent(QMouseEvent* e) { pointerAt(e->position()); }

void Keyboard::leaveEvent(QEvent*) { pointerAt(std::nullopt); }

void Keyboard::resizeEvent(QResizeEvent*) { heatImage_ = QImage(); }

void Keyboard::showEvent(QShowEvent*) {
  if (!liveStale_) return;
  liveStale_ = false;
  // The keys down now, at rest, as a keyboard built now shows them.
  platform::FrameClock::shared().cancel(this);
  presses_.clear();
  for (KeyCode k : live_.down()) presses_[k] = {1, 1, 0, 0, 1};
  update();
}

std::optional<Keyboard::Tooltip> Keyboard::tooltip() const {
  if (!hovered_) return std::nullopt;
  const std::optional<QRectF> r = capRect(*hovered_);
  if (!r) return std::nullopt;
  const double u = heatmap::unit(keyboardArea().width(), layout_);
  const QString text = heatmap::groupedCount(heatmap::count(counts_, *hovered_));
  const QFontMetricsF fm(tooltipFont());
  const QSizeF size(equal_digits::advance(tooltipFont(), text) + 14, fm.height() + 6);
  // The area's offset does not change which row a key is in.
  const QRectF local = r->translated(-keyboardArea().topLeft());
  const QPointF centre = heatmap::tooltipCentre(local, u) + keyboardArea().topLeft();
  return Tooltip{text, QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size)};
}

std::vector<heatmap::Segment> Keyboard::details() const {
  return heatmap::detailsLeft(hovered_, counts_, ranking_);
}

QSize Keyboard::sizeHint() const {
  const int w = 640;
  return QSize(w, int(std::ceil(w * layout_.height() / layout_.width() +
                                heatmap::kSpacing + heatmap::kDetailsHeight)));
}

QSize Keyboard::minimumSizeHint() const {
  return QSize(200, int(heatmap::kSpacing + heatmap::kDetailsHeight) + 60);
}

QRectF Keyboard::detailsLine() const {
  // The area is centred in the frame above the line; the line keeps to the
  // bottom edge.
  return QRectF(0, height() - heatmap::kDetailsHeight, width(), heatmap::kDetailsHeight);
}

double Keyboard::inkMargin() const {
  const double u = heatmap::unit(keyboardArea().width(), layout_);
  double lowest = std::numeric_limits<double>::infinity();
  for (const KeyCap& cap : layout_.caps()) lowest = std::min(lowest, heatmap::capRect(cap, u).height());
  const double line = QFontMetricsF(theme::font(heatmap::labelSize(u))).height();
  return 1 + std::max(0.0, (line - lowest) / 2);
}

void Keyboard::refreshFaces() {
  const QSizeF size = keyboardArea().size();
  if (!faces_.empty() && size == facesSize_ && layout_ == facesLayout_) return;
  facesSize_ = size;
  facesLayout_ = layout_;
  facesMargin_ = inkMargin();
  fills_.clear();  // drawn for the old places
  const double u = heatmap::unit(size.width(), layout_);
  const QFont labelFont = theme::font(heatmap::labelSize(u));
  const QFontMetricsF fm(labelFont);
  faces_.clear();
  for (const KeyCap& cap : layout_.caps()) {
    CapFace face{heatmap::capRect(cap, u), labelFont, cap.label};
    const double natural = fm.horizontalAdvance(face.label);
    if (natural > face.rect.width()) {
      // Shrink to at most 0.6 of the size, then cut what still overflows.
      const double fit = std::max(0.6, face.rect.width() / natural);
      face.font.setPixelSize(std::max(1, int(std::floor(labelFont.pixelSize() * fit))));
      face.label = QFontMetricsF(face.font).elidedText(face.label, Qt::ElideRight,
                                                       face.rect.width());
    }
    faces_.push_back(face);
  }
}

void Keyboard::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  for (const QRect& r : e->region()) p.fillRect(r, palette().brush(backgroundRole()));
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF a = keyboardArea();

  if (heatmap_ && !a.isEmpty()) {
    // Rebuilt after a change of layout or size, or of counts that shows (which
    // drop it), and when the window moves to a screen of another pixel ratio.
    if (heatImage_.isNull() || heatImage_.devicePixelRatio() != devicePixelRatioF()) {
      heatImage_ = heatLayer_.render(counts_, layout_, a.size(), devicePixelRatioF());
      glow_ = heatmap::heatBlobs(counts_, layout_, heatmap::unit(a.width(), layout_));
    }
    p.setOpacity(heatmap::kHeatOpacity);
    p.drawImage(a.topLeft(), heatImage_);
    p.setOpacity(1);
  }
  refreshFaces();
  paintCaps(p, e->region());
  paintTooltip(p);

  const QRectF line = detailsLine();
  if (line.intersects(e->rect())) paintDetails(p, line);
}

void Keyboard::paintCaps(QPainter& p, const QRegion& exposed) const {
  const QPointF origin = keyboardArea().topLeft();
  const double m = facesMargin_;
  const std::vector<KeyCap>& caps = layout_.caps();
  p.save();
  p.translate(origin);
  // Only the caps whose drawing reaches into the exposed part: a frame of a
  // moving cap draws that cap alone.
  for (size_t i = 0; i < caps.size(); ++i) {
    const QRectF ink = faces_[i].rect.adjusted(-m, -m, m, m).translated(origin);
    if (!exposed.intersects(ink.toAlignedRect())) continue;
    const KeyCode code = caps[i].code;
    paintCap(p, code, faces_[i], pressAmount(code));
  }
  p.restore();
}

void Keyboard::paintCap(QPainter& p, KeyCode code, const CapFace& face, double pressed) const {
  const QRectF& r = face.rect;
  const double t = heatmap::intensity(heatmap::count(counts_, code), scale_);
  const QColor primary = theme::text();
  const double dpr = p.device() ? p.device()->devicePixelRatioF() : devicePixelRatioF();

  p.save();
  const double s = 1 - (1 - heatmap::kPressedScale) * pressed;
  p.translate(r.center());
  p.scale(s, s);
  p.translate(-r.center());

  if (pressed > 0) {
    // A pressed or moving cap: the frames of its animation reuse its sprite.
    const CapSpriteLook look{capFill(t, heatmap_), toneColor(heatmap::labelTone(false, t, heatmap_))};
    CapSprite& sprite = sprites_[code];
    if (!sprite.matches(r.size(), facesMargin_, dpr, look))
      sprite = CapSprite(r.size(), facesMargin_, dpr, look, withAlpha(primary, 0.9), face.font,
                         face.label);
    sprite.paint(p, r, pressed);
    if (hovered_ == code) strokeInside(p, r, primary, 2);
    p.restore();
    return;
  }

  // At rest the painter only moves: the cap's shape, rasterized once, is
  // filled and copied pixel for pixel.
  const QRectF widget = p.worldTransform().mapRect(r);
  const QRectF device(widget.topLeft() * dpr, widget.size() * dpr);
  const double radius = heatmap::kCornerRadius * dpr;
  CapFill& shape = fills_[code];
  if (!shape.matches(device, radius)) shape = CapFill(device, radius, dpr);
  shape.paint(p, capFill(t, heatmap_));
  if (hovered_ == code)
    paintInBands(p, r.adjusted(-1, -1, 1, 1), dpr, [&] { strokeInside(p, r, primary, 2); });

  if (!face.label.isEmpty()) {
    p.setFont(face.font);
    p.setPen(toneColor(heatmap::labelTone(false, t, heatmap_)));
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, face.label);
  }
  p.restore();
}

void Keyboard::paintTooltip(QPainter& p) const {
  const std::optional<Tooltip> tip = tooltip();
  if (!tip) return;
  p.setPen(Qt::NoPen);
  p.setBrush(theme::windowBackground());
  p.drawRoundedRect(tip->rect, heatmap::kCornerRadius, heatmap::kCornerRadius);
  strokeInside(p, tip->rect, withAlpha(theme::text(), 0.2), 1);
  p.setFont(tooltipFont());
  p.setPen(theme::text());
  equal_digits::draw(p, tip->rect, Qt::AlignCenter, tip->text);
}

void Keyboard::paintDetails(QPainter& p, const QRectF& line) const {
  const QFont plain = detailsFont(heatmap::TextStyle::secondary);
  const QFontMetricsF fm(plain);
  const double baseline = line.center().y() + (fm.ascent() - fm.descent()) / 2;

  // The right part, laid out from the trailing edge.
  double right = line.right();
  if (handSplit_) {
    const double w = equal_digits::advance(plain, *handSplit_);
    p.setFont(plain);
    p.setPen(theme::secondaryText());
    equal_digits::draw(p, QPointF(right - w, baseline), *handSplit_);
    right -= w + kDetailsSpacing;
  }
  if (heatmap_) {
    right -= kLegendPadding;
    const QString less = QStringLiteral("Less"), more = QStringLiteral("More");
    p.setFont(plain);
    p.setPen(theme::tertiaryText());
    const double moreW = fm.horizontalAdvance(more);
    p.drawText(QPointF(right - moreW, baseline), more);
    right -= moreW + kLegendSpacing;
    const QRectF bar(right - kLegendBar.width(), line.center().y() - kLegendBar.height() / 2,
                     kLegendBar.width(), kLegendBar.height());
    QLinearGradient g(bar.topLeft(), bar.topRight());
    for (int i = 0; i <= 4; ++i) g.setColorAt(i / 4.0, heatmap::heatColor(i / 4.0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(bar, bar.height() / 2, bar.height() / 2);
    right = bar.left() - kLegendSpacing;
    const double lessW = fm.horizontalAdvance(less);
    p.setPen(theme::tertiaryText());
    p.drawText(QPointF(right - lessW, baseline), less);
    right -= lessW + kDetailsSpacing;
  }

  // The left part, each run cut short when the room runs out.
  double x = line.left();
  const double limit = right - kDetailsSpacing;
  for (const heatmap::Segment& seg : details()) {
    const double room = limit - x;
    if (room <= 0) break;
    const QFont font = detailsFont(seg.style);
    const QString text = equal_digits::elided(font, seg.text, room);
    p.setFont(font);
    p.setPen(detailsColor(seg.style));
    equal_digits::draw(p, QPointF(x, baseline), text);
    x += equal_digits::advance(font, text) + kDetailsSpacing;
  }
}
