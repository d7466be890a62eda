/*
 * Builds the tray menu once in the constructor, keeping pointers to the four rows whose text or
 * state changes, and renders them from the store on its signals or just before the menu shows.
 * Choices go back to the store, the scenes or the injected callbacks, and an event filter on the
 * menu runs row shortcuts from the keyboard.
 */
#include "app/MenuView.h"

#include "app/TrayTexts.h"
#include "store/Store.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>

MenuView::MenuView(Store& store, platform::Scenes& scenes, BestWPM bestWPM, QObject* parent)
    : QObject(parent),
      store_(store),
      scenes_(scenes),
      bestWPM_(std::move(bestWPM)),
      terminate_([] { QCoreApplication::quit(); }),
      menu_(std::make_unique<QMenu>()) {
  QMenu& m = *menu_;
  summary_ = m.addAction(QString());
  summary_->setEnabled(false);
  best_ = m.addAction(QString());
  best_->setEnabled(false);
  m.addSeparator();

  connect(m.addAction(QStringLiteral("Open Velquist")), &QAction::triggered, this,
          [this] { open(Page::overview); });
  QAction* test = m.addAction(QStringLiteral("Speed Test…"));
  test->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  connect(test, &QAction::triggered, this, [this] { openTestWindow(); });
  miniTestRow_ = m.addAction(QString());
  // The mini test starts on a later turn, once the menu has closed and trigger handling has
  // returned; if no action is set by then, nothing happens.
  connect(miniTestRow_, &QAction::triggered, this, [this] {
    QMetaObject::invokeMethod(
        this, [this] { if (miniTest_) miniTest_(); }, Qt::QueuedConnection);
  });
  m.addSeparator();

  tracking_ = m.addAction(QStringLiteral("Tracking"));
  tracking_->setCheckable(true);
  // triggered() comes only from the user, so rendering never writes back.
  connect(tracking_, &QAction::triggered, this, [this](bool on) { store_.setPaused(!on); });
  QAction* settings = m.addAction(QStringLiteral("Settings…"));
  settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
  connect(settings, &QAction::triggered, this, [this] { open(Page::settings); });
  m.addSeparator();

  QAction* quitRow = m.addAction(QStringLiteral("Quit"));
  quitRow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  connect(quitRow, &QAction::triggered, this, [this] { quit(); });

  m.installEventFilter(this);
  connect(&m, &QMenu::aboutToShow, this, &MenuView::render);
  connect(&store_, &Store::menuWordsChanged, this, &MenuView::render);
  connect(&store_, &Store::pausedChanged, this, &MenuView::render);
  // Today's record changes with nearly every key: render only while shown.
  connect(&store_, &Store::daysChanged, this, &MenuView::renderIfShown);
  // Renders once at construction, so the rows have text before any signal arrives.
  render();
}

MenuView::~MenuView() = default;

// Qt matches a menu action's shortcut only where the menu itself sits in a
// window; a tray menu sits nowhere, so the open pop-up would swallow the keys.
bool MenuView::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses on this menu are examined; everything else passes through untouched.
  if (watched != menu_.get() || event->type() != QEvent::KeyPress) return false;
  const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
  for (QAction* a : menu_->actions()) {
    // Example: Ctrl+Q equals the Quit row's sequence; rows with no shortcut, such as the summary
    // and Tracking rows, are skipped, and the first enabled match wins.
    if (a->shortcut().isEmpty() || a->shortcut() != pressed || !a->isEnabled()) continue;
    // Hiding before trigger mirrors a click, which closes the menu before the action runs;
    // returning true keeps the menu from handling the key too.
    menu_->hide();
    a->trigger();
    return true;
  }
  // Unmatched keys return false, so the menu's own navigation still gets them.
  return false;
}

void MenuView::open(Page page) {
  store_.setPage(page);
  scenes_.open(QStringLiteral("main"));
}

void MenuView::openTestWindow() { scenes_.open(QStringLiteral("test")); }

void MenuView::setMiniShortcutDisplay(const QString& display) {
  shortcutDisplay_ = display;
  miniTestRow_->setText(miniTestRowText(shortcutDisplay_));
}

void MenuView::render() {
  summary_->setText(summaryRowText(store_.menuWords(), store_.today().averageWPM()));
  // With no bestWPM_ callback the result counts as absent, which hides the best row.
  const std::optional<double> best = bestWPM_ ? bestWPM_() : std::nullopt;
  best_->setVisible(best.has_value());
  if (best) best_->setText(bestTestRowText(*best));
  miniTestRow_->setText(miniTestRowText(shortcutDisplay_));
  tracking_->setChecked(!store_.paused());
}

void MenuView::renderIfShown() {
  // A hidden menu skips the work; the render on aboutToShow catches up whatever was skipped.
  if (menu_->isVisible()) render();
}

void MenuView::quit() {
  // A clean store is not written again; terminate_ runs after save either way.
  if (store_.dirty()) store_.save();
  terminate_();
}
