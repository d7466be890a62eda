/*
 * Builds the result screen of a finished test and keeps it in step with the live test. The
 * constructor creates every label, series and axis once: a 170-wide left column with speed,
 * accuracy and best line, and a right column with the chart over four stat cells. After that,
 * refresh rewrites the parts that follow the test, and refreshChart rebuilds the three series and
 * both axis ranges from the test's samples. Raw, accuracy and everyday are set once from the
 * result. The big speed number is driven by shown_, which springs from 0 to the result's speed on
 * the first show, or jumps there through settle.
 */
#include "typing/ResultsView.h"

#include "platform/Theme.h"
#include "store/Store.h"
#include "typing/Label.h"
#include "typing/SpeedAxis.h"
#include "typing/TestTexts.h"
#include "typing/TypingTest.h"
#include "typing/WordStyle.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QScatterSeries>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QFont mono(double size) { return theme::font(size, QFont::Normal, true); }

// A vertical stack, leading-aligned, of `top` over `bottom`.
QWidget* stack(QWidget* parent, int spacing, QWidget* top, QWidget* bottom) {
  // The margins are zeroed so the stack adds no space of its own. Both widgets are reparented into
  // it, so callers may create them under any parent.
  auto* w = new QWidget(parent);
  auto* v = new QVBoxLayout(w);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(spacing);
  top->setParent(w);
  bottom->setParent(w);
  v->addWidget(top, 0, Qt::AlignLeft);
  v->addWidget(bottom, 0, Qt::AlignLeft);
  return w;
}

// The cross (×, two diagonal bars) drawn for each second with errors.
QImage crossImage() {
  // The bars are 14 × 0.3 = 4.2 px thick and 14 px long. The cross is drawn in this box, which is
  // larger than the marker, and shrunk to fit the marker when it is drawn.
  const int px = 14;  // scaled down to the marker's side when drawn
  QImage img(px, px, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const double bar = px * 0.3;
  // The origin moves to the centre before the 45° turn. That way the two rectangles centred on it,
  // one vertical and one horizontal, become the two diagonals of the ×.
  p.translate(px / 2.0, px / 2.0);
  p.rotate(45);
  p.fillRect(QRectF(-bar / 2, -px / 2.0, bar, px), errorColor());
  p.fillRect(QRectF(-px / 2.0, -bar / 2, px, bar), errorColor());
  return img;
}

}  // namespace

ResultsView::ResultsView(TypingTest& t, TestResult r, const Store& store,
                         QWidget* parent)
    : QWidget(parent), t_(t), r_(std::move(r)), store_(store), shown_(0) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(30);
  row->setAlignment(Qt::AlignTop);

  // Left column: speed, accuracy, best line.
  auto* left = new QWidget(this);
  left->setFixedWidth(170);
  auto* lv = new QVBoxLayout(left);
  lv->setContentsMargins(0, 0, 0, 0);
  lv->setSpacing(14);
  lv->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  speed_ = numberLabel(QStringLiteral("0"), theme::font(72, QFont::DemiBold), theme::accent(),
                       left);
  speed_->setObjectName(QStringLiteral("speed"));
  lv->addWidget(stack(left, 0, label(QStringLiteral("wpm"), mono(11), theme::secondaryText(), left), speed_));
  auto* acc = numberLabel(testtexts::resultAccuracy(r_.acc), theme::font(34, QFont::Light),
                          theme::text(), left);
  acc->setObjectName(QStringLiteral("accuracy"));
  lv->addWidget(stack(left, 0, label(QStringLiteral("acc"), mono(11), theme::secondaryText(), left), acc));
  bestLine_ = new QLabel(left);
  bestLine_->setObjectName(QStringLiteral("bestLine"));
  lv->addWidget(bestLine_);
  row->addWidget(left, 0, Qt::AlignTop);

  // Right column: chart over the four figures.
  auto* right = new QWidget(this);
  auto* rv = new QVBoxLayout(right);
  rv->setContentsMargins(0, 0, 0, 0);
  rv->setSpacing(14);
  rv->setAlignment(Qt::AlignTop);

  // The chart is created without a parent and is handed to the chart view at its construction
  // below.
  chart_ = new QChart();
  chart_->setBackgroundVisible(false);
  chart_->setPlotAreaBackgroundVisible(false);
  chart_->setMargins(QMargins(0, 0, 0, 0));
  chart_->setBackgroundRoundness(0);
  chart_->legend()->hide();
  wpmLine_ = new QLineSeries(chart_);
  wpmLine_->setName(QStringLiteral("wpm"));
  wpmLine_->setPen(QPen(theme::accent(), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  rawLine_ = new QLineSeries(chart_);
  rawLine_->setName(QStringLiteral("raw"));
  rawLine_->setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.28f), 1.5, Qt::SolidLine,
                        Qt::RoundCap, Qt::RoundJoin));
  crosses_ = new QScatterSeries(chart_);
  crosses_->setName(QStringLiteral("errors"));
  crosses_->setLightMarker(crossImage());
  // A symbol size of 28 square points: the cross's box is sqrt(28) wide.
  crosses_->setMarkerSize(std::sqrt(28.0));
  crosses_->setColor(errorColor());
  // The border is transparent so that only the cross image marks each point.
  crosses_->setBorderColor(Qt::transparent);
  // The series are added raw, then wpm, then crosses, so each is drawn over the one before it. The
  // accent line lies over the faint raw line, and the crosses lie on top of both.
  chart_->addSeries(rawLine_);
  chart_->addSeries(wpmLine_);
  chart_->addSeries(crosses_);
  auto* x = new QValueAxis(chart_);
  auto* y = new QValueAxis(chart_);
  for (QValueAxis* a : {x, y}) {
    a->setLabelsColor(theme::secondaryText());
    a->setLabelsFont(theme::font(10));
    a->setGridLineColor(QColor::fromRgbF(1, 1, 1, 0.08f));
    a->setLinePenColor(QColor::fromRgbF(1, 1, 1, 0.15f));
    // The "%d" format keeps both axes' labels whole numbers.
    a->setLabelFormat(QStringLiteral("%d"));
    a->setMinorTickCount(0);
  }
  chart_->addAxis(x, Qt::AlignBottom);
  chart_->addAxis(y, Qt::AlignRight);
  // The casts give the initializer list a single element type.
  for (auto* s : {static_cast<QXYSeries*>(rawLine_), static_cast<QXYSeries*>(wpmLine_),
                  static_cast<QXYSeries*>(crosses_)}) {
    s->attachAxis(x);
    s->attachAxis(y);
  }
  // The x axis' title sits at its trailing end, under the last labels.
  xTitle_ = new QGraphicsSimpleTextItem(QStringLiteral("seconds"), chart_);
  xTitle_->setFont(theme::font(10));
  xTitle_->setBrush(theme::secondaryText());
  // The plot rectangle is only known after layout, so the title is placed again each time it
  // changes. Its right edge is aligned with the plot's right edge, 16 below the plot's bottom.
  connect(chart_, &QChart::plotAreaChanged, this, [this](const QRectF& plot) {
    const QRectF b = xTitle_->boundingRect();
    xTitle_->setPos(plot.right() - b.width(), plot.bottom() + 16);
  });
  chartView_ = new QChartView(chart_, right);
  chartView_->setRenderHint(QPainter::Antialiasing);
  chartView_->setFixedHeight(140);
  chartView_->setFocusPolicy(Qt::NoFocus);
  chartView_->setStyleSheet(QStringLiteral("background: transparent"));
  chartView_->setFrameShape(QFrame::NoFrame);
  rv->addWidget(chartView_);

  auto* stats = new QWidget(right);
  auto* sh = new QHBoxLayout(stats);
  sh->setContentsMargins(0, 0, 0, 0);
  sh->setSpacing(0);
  // The stretch factor 1 shares the row's width equally among the four cells. The value label is
  // returned so that refresh can rewrite characters and consistency later. Those two start empty;
  // raw and everyday are filled here once.
  auto cell = [&](const QString& name, const QString& value, const QString& caption,
                  const QString& help) {
    auto* v = numberLabel(value, theme::font(17, QFont::Light), theme::text(), stats);
    v->setObjectName(name);
    QWidget* c = stack(stats, 3, v, label(caption, mono(10), theme::secondaryText(), stats));
    c->setObjectName(name + QStringLiteral("Cell"));
    c->setToolTip(help);
    sh->addWidget(c, 1, Qt::AlignLeft | Qt::AlignVCenter);
    return v;
  };
  cell(QStringLiteral("raw"), QString::number(testtexts::whole(r_.raw)),
       QStringLiteral("raw"), QString());
  characters_ = cell(QStringLiteral("characters"), QString(), QStringLiteral("characters"),
                     QStringLiteral("correct / incorrect / extra / missed"));
  consistency_ = cell(QStringLiteral("consistency"), QString(),
                      QStringLiteral("consistency"), QString());
  // This compares the store's average speed over all scopes with this result's speed.
  const testtexts::Figure everyday = testtexts::everyday(
      store_.total(Scope::of(Scope::Kind::all)).averageWPM(), r_.wpm);
  cell(QStringLiteral("everyday"), everyday.value, QStringLiteral("vs everyday"), everyday.help);
  rv->addWidget(stats);
  row->addWidget(right, 1);

  // Called on every animation frame and on jumps; the speed is shown rounded with
  // testtexts::whole.
  connect(&shown_, &AnimatedValue::changed, this, [this] {
    speed_->setText(QString::number(testtexts::whole(shown_.value())));
  });
  // refresh runs on every change of the live test, and once now so the view is filled before it is
  // first shown.
  connect(&t_, &TypingTest::changed, this, &ResultsView::refresh);
  refresh();
}

void ResultsView::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // counted_ makes the count-up run only on the first show. settle also sets it, so a view already
  // jumped to its end is not animated again.
  if (counted_) return;
  counted_ = true;
  // A response of 0.9 s with damping 1 is critically damped, so the number never passes the
  // result's speed.
  shown_.animateTo(r_.wpm, motion::spring(0.9, 1));
}

void ResultsView::settle() {
  counted_ = true;
  shown_.set(r_.wpm);
}

void ResultsView::refresh() {
  const testtexts::BestLine best =
      testtexts::bestLine(t_.isNewBest(r_), t_.prevBest(), r_.wpm);
  bestLine_->setText(best.text);
  // The best line is hidden when there is nothing to say. The "behind" case is shown quietly, in
  // small grey mono; every other kind is shown in bold accent.
  bestLine_->setVisible(best.kind != testtexts::BestLine::Kind::none);
  const bool behind = best.kind == testtexts::BestLine::Kind::behind;
  bestLine_->setFont(behind ? mono(11) : theme::font(12, QFont::DemiBold));
  QPalette p = bestLine_->palette();
  p.setColor(QPalette::WindowText, behind ? theme::secondaryText() : theme::accent());
  bestLine_->setPalette(p);

  const CharStats c = t_.charStats();
  characters_->setText(testtexts::characters(c.correct, c.incorrect, c.extra, c.missed));
  consistency_->setText(QString::number(testtexts::whole(t_.consistency())) +
                        QLatin1Char('%'));
  refreshChart();
}

// The x value is each sample's id. A cross sits on the raw line of every second with one or more
// errors.
void ResultsView::refreshChart() {
  QList<QPointF> wpm, raw, crosses;
  // lo and hi start at 0, so the speed axis always includes 0. For example, samples whose speeds
  // peak at 70 give speedAxis(0, 70). Steps 1, 2, 5 and 10 each need more than three steps. Step
  // 20 gives 0…80, four steps, still too many. Step 50 gives 0…100 in two steps, so the axis has 3
  // ticks: 0, 50, 100.
  double lo = 0, hi = 0;
  for (const TestSample& s : t_.samples()) {
    wpm.append(QPointF(s.id, s.wpm));
    raw.append(QPointF(s.id, s.raw));
    if (s.errors >= 1) crosses.append(QPointF(s.id, s.raw));
    lo = std::min({lo, s.wpm, s.raw});
    hi = std::max({hi, s.wpm, s.raw});
  }
  wpmLine_->replace(wpm);
  rawLine_->replace(raw);
  crosses_->replace(crosses);
  // Each orientation has exactly the one axis added in the constructor.
  auto* x = static_cast<QValueAxis*>(chart_->axes(Qt::Horizontal).value(0));
  auto* y = static_cast<QValueAxis*>(chart_->axes(Qt::Vertical).value(0));
  // With no samples the range would be 0…0, so it is held at 0…1. applyNiceNumbers may then widen
  // the range to round tick values.
  x->setRange(0, std::max<double>(1, t_.samples().size()));
  x->applyNiceNumbers();
  const SpeedAxis axis = speedAxis(lo, hi);
  y->setRange(axis.min, axis.max);
  y->setTickCount(axis.ticks);
}
