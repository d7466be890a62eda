/*
 * Builds the dashboard window's content: a splitter with the sidebar (page list above a footer of
 * permission button, live speed and caption) and a detail column whose toolbar holds the page
 * title and period picker. The store's page drives what is shown: selecting a row calls
 * Store::setPage, and pageChanged leads to showPage, which rebuilds the page through buildPage and
 * wraps it in a frame suited to it. The scope lives here; setScope refreshes the picker and
 * reaches the pages directly or through scopeChanged.
 */
#include "dashboard/ContentView.h"

#include "dashboard/AnalyticsPage.h"
#include "dashboard/Overview.h"
#include "dashboard/PageIcon.h"
#include "dashboard/SegmentedPicker.h"
#include "dashboard/Shell.h"
#include "dashboard/TextLine.h"
#include "platform/FrameClock.h"
#include "platform/InputMonitoring.h"
#include "platform/OnScreen.h"
#include "platform/Theme.h"
#include "store/Store.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

using theme::TextRole;

namespace {

// Sidebar width limits for the splitter; kSidebarIdeal is its starting width.
constexpr int kSidebarMin = 170, kSidebarIdeal = 190, kSidebarMax = 240;
const QColor kSidebarBackground(0x26, 0x26, 0x28);

// Rows are added in kPages order, so a page's index there is its sidebar row.
int rowOf(Page page) {
  return int(std::find(kPages.begin(), kPages.end(), page) - kPages.begin());
}

// Without auto-fill the Window colour would be set but never painted behind the widget.
void fill(QWidget* w, const QColor& color) {
  w->setAutoFillBackground(true);
  QPalette p = w->palette();
  p.setColor(QPalette::Window, color);
  w->setPalette(p);
}

QFrame* separator(QWidget* parent, Qt::Orientation orientation) {
  auto* line = new QFrame(parent);
  line->setFrameShape(orientation == Qt::Horizontal ? QFrame::HLine : QFrame::VLine);
  QPalette p = line->palette();
  p.setColor(QPalette::WindowText, QColor(0, 0, 0));
  line->setPalette(p);
  return line;
}

// The page with its padding, at most `maxWidth` wide (padding included):
// centred or at the leading edge when there is more room, the whole width
// when there is less. A page that does not fill the height (one in a scroll
// view) is never squeezed below its ideal height.
class WidthLimit : public QWidget {
 public:
  // A page that does not fill the height gets a stretch below it, so it keeps its ideal height at
  // the top.
  WidthLimit(QWidget* page, int maxWidth, bool centred, bool fillHeight)
      : box_(new QWidget(this)), maxWidth_(maxWidth), centred_(centred),
        fillHeight_(fillHeight) {
    auto* column = new QVBoxLayout(box_);
    const int m = ContentView::kPagePadding;
    column->setContentsMargins(m, m, m, m);
    column->setSpacing(0);
    column->addWidget(page, fillHeight ? 1 : 0);
    if (!fillHeight) column->addStretch(1);
  }
  QSize sizeHint() const override { return box_->sizeHint(); }
  // Width may drop to 0 because resizeEvent clamps box_ itself; the height floor is the page's
  // minimum when it fills the height, else its ideal height, which a scroll area then scrolls.
  QSize minimumSizeHint() const override {
    return QSize(0, fillHeight_ ? box_->minimumSizeHint().height()
                                : box_->sizeHint().height());
  }

 protected:
  // Example: 1300 px wide with a 1100 px limit, centred, puts box_ at x 100 and 1100 wide; at 900
  // px it takes all 900.
  void resizeEvent(QResizeEvent*) override {
    const int w = std::min(width(), maxWidth_);
    box_->setGeometry(centred_ ? (width() - w) / 2 : 0, 0, w, height());
  }
  bool event(QEvent* e) override {
    // The page's size hint travels up through this widget.
    if (e->type() == QEvent::LayoutRequest) updateGeometry();
    return QWidget::event(e);
  }

 private:
  QWidget* box_;
  int maxWidth_;
  bool centred_;
  bool fillHeight_;
};

QWidget* limited(QWidget* page, int maxWidth, bool centred, bool fillHeight) {
  return new WidthLimit(page, maxWidth, centred, fillHeight);
}

}  // namespace

void openInputMonitoringSettings(Store& store, QWidget* parent) {
  platform::openInputMonitoringSettings(parent, [&store] { store.startTap(); });
}

ContentView::ContentView(Store& store, platform::Defaults& defaults,
                         LiveKeys& live, QWidget* parent)
    : QWidget(parent), store_(store), defaults_(defaults), live_(live) {
  // The sidebar and toolbar are built before the signal connections and the final updateFooter and
  // showPage calls, which write into them.
  fill(this, theme::windowBackground());
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* split = new QSplitter(Qt::Horizontal, this);
  split->setChildrenCollapsible(false);
  split->setHandleWidth(1);
  split->setStyleSheet(QStringLiteral("QSplitter::handle { background: #000; }"));
  layout->addWidget(split);

  split->addWidget(buildSidebar());

  auto* detail = new QWidget(split);
  detail_ = new QVBoxLayout(detail);
  detail_->setContentsMargins(0, 0, 0, 0);
  detail_->setSpacing(0);
  auto* toolbar = new QWidget(detail);
  toolbar->setFixedHeight(52);
  auto* bar = new QHBoxLayout(toolbar);
  bar->setContentsMargins(20, 0, 16, 0);
  title_ = new QLabel(toolbar);
  title_->setFont(theme::font(15, QFont::DemiBold));
  title_->setTextFormat(Qt::PlainText);
  bar->addWidget(title_);
  bar->addStretch(1);
  picker_ = new SegmentedPicker(toolbar);
  picker_->setAccessibleName(QStringLiteral("Period"));
  picker_->setToolTip(QStringLiteral("Period"));
  // The index refers to the options for the current scope; an index outside them is ignored.
  picker_->setChoiceHandler([this](int i) {
    const std::vector<Scope> options = periodOptions(scope_);
    if (i >= 0 && i < int(options.size())) setScope(options[size_t(i)]);
  });
  bar->addWidget(picker_);
  detail_->addWidget(toolbar);
  detail_->addWidget(separator(detail, Qt::Horizontal));
  split->addWidget(detail);
  split->setStretchFactor(0, 0);
  split->setStretchFactor(1, 1);
  // 1000 only sets a starting proportion; stretch factor 1 gives the detail column all later
  // growth.
  split->setSizes({kSidebarIdeal, 1000});

  // Choosing the page already shown keeps it (and its view state).
  connect(&store_, &Store::pageChanged, this, [this] {
    if (store_.page() != shown_) showPage();
  });
  connect(&store_, &Store::trustedChanged, this, [this] { updateFooter(); });
  // The live speed changes on every key press: shown at the next frame, so
  // it is painted in the same pass as the pages' changes. A closed or
  // minimised window skips it and reads the speed again when shown.
  connect(&store_, &Store::liveWPMChanged, this, [this] {
    if (!platform::onScreen(*this)) return;
    platform::FrameClock::shared().request(this, [this] { updateFooter(); });
  });
  connect(&store_, &Store::pausedChanged, this, [this] { updateFooter(); });
  updateFooter();
  showPage();
}

QWidget* ContentView::buildSidebar() {
  auto* sidebar = new QWidget();
  fill(sidebar, kSidebarBackground);
  sidebar->setMinimumWidth(kSidebarMin);
  sidebar->setMaximumWidth(kSidebarMax);
  auto* column = new QVBoxLayout(sidebar);
  column->setContentsMargins(0, 10, 0, 0);
  column->setSpacing(0);

  list_ = new QListWidget(sidebar);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setIconSize(QSize(16, 16));
  list_->setFocusPolicy(Qt::NoFocus);
  list_->setStyleSheet(QStringLiteral(
      "QListWidget { background: transparent; outline: 0; padding: 0 10px; }"
      "QListWidget::item { height: 28px; padding-left: 6px; border-radius: 6px;"
      " color: #F2F2F2; }"
      "QListWidget::item:selected { background: rgba(255,255,255,0.12); }"));
  // Row order equals kPages order, which the selection handler and rowOf rely on.
  for (Page page : kPages) {
    auto* item = new QListWidgetItem(pageIcon(page, theme::accent()), pageTitle(page));
    list_->addItem(item);
  }
  connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
    const QList<QListWidgetItem*> chosen = list_->selectedItems();
    // An empty selection (a click on empty space) keeps the current page.
    if (chosen.isEmpty()) return syncSelection();
    // Only the store is written; the change returns through pageChanged to showPage.
    store_.setPage(kPages[size_t(list_->row(chosen.front()))]);
  });
  column->addWidget(list_, 1);

  auto* footer = new QWidget(sidebar);
  auto* stack = new QVBoxLayout(footer);
  stack->setContentsMargins(16, 16, 16, 16);
  stack->setSpacing(2);
  permissionRow_ = new QWidget(footer);
  auto* permissionLayout = new QVBoxLayout(permissionRow_);
  permissionLayout->setContentsMargins(0, 0, 0, 8);
  auto* button = new QPushButton(QStringLiteral("Allow Input Monitoring\u2026"),
                                 permissionRow_);
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setFont(theme::font(TextRole::caption));
  button->setStyleSheet(QStringLiteral(
      "QPushButton { color: %1; border: none; padding: 0; text-align: left; }")
                            .arg(theme::accent().name()));
  connect(button, &QPushButton::clicked, this,
          [this] { openInputMonitoringSettings(store_, window()); });
  permission_ = button;
  permissionLayout->addWidget(button, 0, Qt::AlignLeft);
  stack->addWidget(permissionRow_);
  speed_ = new TextLine(theme::font(22, QFont::Medium), theme::text(), footer);
  speed_->setEqualDigits(true);
  stack->addWidget(speed_);
  caption_ = new TextLine(theme::font(TextRole::caption), theme::secondaryText(),
                          footer);
  stack->addWidget(caption_);
  column->addWidget(footer);
  return sidebar;
}

void ContentView::updateFooter() {
  // Reads all three values from the store each time, so any of the connected signals, and
  // showEvent, can call it.
  permissionRow_->setVisible(!store_.trusted());
  speed_->setText(liveSpeedText(store_.liveWPM()));
  caption_->setText(::speedCaption(store_.paused()));
}

void ContentView::syncSelection() {
  // Blocked signals keep setCurrentRow from emitting itemSelectionChanged and writing the page
  // back to the store.
  QSignalBlocker block(list_);
  list_->setCurrentRow(rowOf(store_.page()));
}

void ContentView::setScope(const Scope& scope) {
  if (scope == scope_) return;
  scope_ = scope;
  updatePicker();
  // Only an Overview is told here; the built-in Analytics page follows scopeChanged, and any other
  // page must read scope() or connect to scopeChanged itself.
  if (auto* overview = dynamic_cast<Overview*>(page_)) overview->setScope(scope_);
  emit scopeChanged();
}

void ContentView::setPageFactory(Page page, PageFactory factory) {
  factories_[page] = std::move(factory);
  // Replacing the builder of the page on screen rebuilds it at once.
  if (page == store_.page()) showPage();
}

void ContentView::updatePicker() {
  const std::vector<Scope> options = periodOptions(scope_);
  QStringList labels;
  int current = -1;
  for (size_t i = 0; i < options.size(); ++i) {
    labels << periodLabel(options[i]);
    // current stays -1 when no option equals scope_.
    if (options[i] == scope_) current = int(i);
  }
  picker_->setSegments(labels);
  picker_->setCurrentIndex(current);
  picker_->setVisible(pageHasPeriod(store_.page()));
}

QWidget* ContentView::buildPage(Page page) {
  // An installed, non-empty factory takes precedence over the built-in pages; an empty
  // std::function falls through to them.
  if (auto it = factories_.find(page); it != factories_.end() && it->second)
    return it->second(*this);
  if (page == Page::overview) return new Overview(store_, defaults_, live_, scope_);
  if (page == Page::analytics) {
    auto* analytics =
        new AnalyticsPage(store_, scope_, [this](const Scope& s) { setScope(s); });
    // The page is the connection's context, so the connection ends when the page is deleted on the
    // next page change.
    connect(this, &ContentView::scopeChanged, analytics,
            [this, analytics] { analytics->setScope(scope_); });
    return analytics;
  }
  // Any other page without a factory is an empty widget under its title.
  return new QWidget();
}

void ContentView::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  updateFooter();
  window()->setWindowTitle(pageTitle(shown_));
}

void ContentView::showPage() {
  const Page page = store_.page();
  // Recorded first so the pageChanged handler can tell a re-choice of this page from a change.
  shown_ = page;
  syncSelection();
  title_->setText(pageTitle(page));
  window()->setWindowTitle(pageTitle(page));
  updatePicker();

  if (frame_) {
    // The old frame owns the old page (directly, through WidthLimit's box or through the scroll
    // area), so deleting it deletes the page too.
    detail_->removeWidget(frame_);
    // Hidden at once: until the event loop deletes it the old frame would
    // still draw, over the toolbar, in a window grabbed meanwhile.
    frame_->hide();
    frame_->deleteLater();
    frame_ = page_ = nullptr;
  }
  page_ = buildPage(page);
  // The Overview is centred and fills the height; Analytics and Speed scroll vertically inside a
  // leading-edge width limit; Settings is placed as built.
  switch (page) {
    case Page::overview:
      frame_ = limited(page_, kOverviewMaxWidth, /*centred=*/true, /*fillHeight=*/true);
      break;
    case Page::analytics:
    case Page::speed: {
      auto* scroll = new QScrollArea();
      scroll->setFrameShape(QFrame::NoFrame);
      scroll->setWidgetResizable(true);
      // With widget-resizable set, the WidthLimit follows the viewport's width, which its zero
      // minimum width allows at any size.
      scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      scroll->setWidget(limited(page_, kScrollPageMaxWidth, false, false));
      frame_ = scroll;
      break;
    }
    case Page::settings:
      frame_ = page_;
      break;
  }
  detail_->addWidget(frame_, 1);
}
