/*
 * Builds the Settings form from FormSection rows and keeps each control in step with the object
 * that owns its setting. A user action (a toggle click, a picker activation or a button) writes
 * straight to the owner. The owner's change signal then runs one of four refresh methods, which
 * reread that section's values into its controls. The constructor ends by running all four, so the
 * form starts from the owners' current state. The two destructive actions go through ask, which
 * allows only one window-modal confirmation at a time.
 */
#include "dashboard/SettingsPage.h"

#include "dashboard/ContentView.h"
#include "dashboard/FormSection.h"
#include "dashboard/Toggle.h"
#include "keyboard/KeyboardLayout.h"
#include "platform/Defaults.h"
#include "platform/Theme.h"
#include "store/Store.h"
#include "typing/HotKey.h"
#include "typing/MiniTest.h"
#include "typing/ShortcutRecorder.h"
#include "typing/TypingTest.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>
#include <vector>

using theme::TextRole;

namespace {

constexpr int kFormMaxWidth = 720;
const QColor kDestructive(0xFF, 0x45, 0x3A);

using Entries = std::vector<std::pair<QString, int64_t>>;

// A pop-up picker over `entries`; choosing one hands its value to `assign`.
QComboBox* picker(const Entries& entries, std::function<void(int64_t)> assign) {
  auto* box = new QComboBox();
  // Each entry's value is stored as the item's data, so choose can find an entry by value rather
  // than by position.
  for (const auto& [title, value] : entries) box->addItem(title, QVariant::fromValue(qlonglong(value)));
  box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // activated fires only for choices the user makes, not for setCurrentIndex, so the refreshes
  // that call choose never write back to the owner.
  QObject::connect(box, &QComboBox::activated, box, [box, assign](int i) {
    if (i >= 0) assign(box->itemData(i).toLongLong());
  });
  return box;
}

// Shows the entry of `value`, or none when no entry has it.
void choose(QComboBox* box, int64_t value) {
  // findData gives -1 for a value with no entry, which clears the box's selection.
  box->setCurrentIndex(box->findData(QVariant::fromValue(qlonglong(value))));
}

Entries suffixed(std::initializer_list<int64_t> values, const char* suffix) {
  Entries e;
  // For example, values {15, 30} with " seconds" give ("15 seconds", 15) and ("30 seconds", 30).
  for (int64_t v : values) e.emplace_back(QString::number(v) + QLatin1String(suffix), v);
  return e;
}

QPushButton* formButton(const QString& title, bool destructive = false) {
  auto* b = new QPushButton(title);
  b->setCursor(Qt::PointingHandCursor);
  b->setStyleSheet(
      QStringLiteral("QPushButton { background: rgba(255,255,255,0.14); color: %1;"
                     " border: none; border-radius: 5px; padding: 4px 12px; }"
                     "QPushButton:pressed { background: rgba(255,255,255,0.22); }"
                     "QPushButton:disabled { color: rgba(242,242,242,0.28);"
                     " background: rgba(255,255,255,0.07); }")
          .arg(destructive ? kDestructive.name() : theme::text().name()));
  return b;
}

}  // namespace

SettingsPage::SettingsPage(Store& store, MiniTest& mini, TypingTest& shared, HotKey& hk,
                           platform::Defaults& defaults, QWidget* parent)
    : QWidget(parent), store_(store), mini_(mini), shared_(shared), hk_(hk),
      defaults_(defaults) {
  // Mini Test.
  auto* miniSection = new FormSection(
      QStringLiteral("Mini Test"),
      QStringLiteral("A small test that drops down under the menu bar. Esc closes it, Tab restarts."));
  auto* autoOpen = new Toggle();
  // The click only assigns the value. refreshMini sets the toggle's shown state from the owner
  // when autoOpenChanged arrives.
  connect(autoOpen, &Toggle::clicked, this, [this](bool on) { mini_.setAutoOpen(on); });
  autoOpen_ = autoOpen;
  miniSection->addRow(QStringLiteral("Open automatically when typing fast"), autoOpen_);
  threshold_ = picker(suffixed({60, 80, 100, 120, 140}, " wpm"),
                      [this](int64_t v) { mini_.setThreshold(v); });
  miniSection->addRow(QStringLiteral("Open when speed is over"), threshold_);
  recorder_ = new ShortcutRecorder(hk_);
  miniSection->addRow(QStringLiteral("Keyboard shortcut"), recorder_);
  length_ = picker(suffixed({15, 30, 60}, " seconds"),
                   [this](int64_t v) { mini_.test().setDuration(v); });
  miniSection->addRow(QStringLiteral("Length"), length_);
  preview_ = formButton(QStringLiteral("Open Mini Test"));
  connect(preview_, &QPushButton::clicked, this, [this] { mini_.show(kPreviewGrace); });
  miniSection->addRow(QStringLiteral("Preview"), preview_);

  // Menu Bar.
  auto* menuSection = new FormSection(QStringLiteral("Menu Bar"));
  // Entry 1 means the menu shows the current speed, and any other value means words today.
  show_ = picker({{QStringLiteral("Words today"), 0}, {QStringLiteral("Current WPM"), 1}},
                 [this](int64_t v) { store_.setMenuShowsWPM(v != 0); });
  menuSection->addRow(QStringLiteral("Show"), show_);
  // The values match their titles in seconds, with 0 for Live.
  refresh_ = picker({{QStringLiteral("Live"), 0},
                     {QStringLiteral("Every minute"), 60},
                     {QStringLiteral("Every 10 minutes"), 600},
                     {QStringLiteral("Every hour"), 3600}},
                    [this](int64_t v) { store_.setRefresh(v); });
  menuSection->addRow(QStringLiteral("Update word count"), refresh_);

  // General.
  auto* general = new FormSection(QStringLiteral("General"));
  auto* track = new Toggle();
  // The toggle shows tracking as on, so its state is the inverse of the store's paused flag.
  connect(track, &Toggle::clicked, this, [this](bool on) { store_.setPaused(!on); });
  track_ = track;
  general->addRow(QStringLiteral("Track typing"), track_);
  auto* login = new Toggle();
  connect(login, &Toggle::clicked, this, [this](bool on) {
    store_.setLogin(on);
    // The service's status wins, also when it did not change.
    refreshGeneral();
  });
  login_ = login;
  general->addRow(QStringLiteral("Launch at login"), login_);
  Entries layouts;
  for (KeyboardLayout l : KeyboardLayout::allCases())
    layouts.emplace_back(l.title(), int64_t(KeyboardLayout::Value(l)));
  layout_ = picker(layouts, [this](int64_t v) {
    // The picker's value is used as an index into allCases, so each layout's Value must equal its
    // position in that list.
    const KeyboardLayout l = KeyboardLayout::allCases()[size_t(v)];
    // Writing the key fires Defaults::changed, which refreshes the General section, and the
    // keyboard card reads the same key.
    defaults_.setText(KeyboardLayout::kDefaultsKey, l.rawValue());
  });
  general->addRow(QStringLiteral("Keyboard layout"), layout_);
  // Holds the label and the button in one row. refreshGeneral shows exactly one of them, depending
  // on the store's trusted flag.
  permissionCell_ = new QWidget();
  auto* cell = new QHBoxLayout(permissionCell_);
  cell->setContentsMargins(0, 0, 0, 0);
  allowed_ = new QLabel(QStringLiteral("Allowed"), permissionCell_);
  QPalette secondary = allowed_->palette();
  secondary.setColor(QPalette::WindowText, theme::secondaryText());
  allowed_->setPalette(secondary);
  permission_ = formButton(QStringLiteral("Open System Settings\u2026"));
  connect(permission_, &QPushButton::clicked, this,
          [this] { openInputMonitoringSettings(store_, window()); });
  cell->addWidget(allowed_);
  cell->addWidget(permission_);
  general->addRow(QStringLiteral("Input Monitoring"), permissionCell_);

  // Data.
  auto* data = new FormSection(QStringLiteral("Data"));
  // The title is empty here because refreshData fills in the result count.
  clear_ = formButton(QString());
  connect(clear_, &QPushButton::clicked, this, [this] { confirmClear(); });
  data->addRow(QStringLiteral("Speed test history"), clear_);
  reset_ = formButton(QStringLiteral("Reset\u2026"), /*destructive=*/true);
  connect(reset_, &QPushButton::clicked, this, [this] { confirmReset(); });
  data->addRow(QStringLiteral("Typing statistics"), reset_);

  // refreshMini and refreshMenuBar address their rows through slots 0 and 1, so this order must
  // match theirs.
  sections_[0] = miniSection;
  sections_[1] = menuSection;
  sections_[2] = general;
  sections_[3] = data;

  // The form scrolls on its own: the shell puts nothing around this page.
  auto* form = new QWidget();
  auto* column = new QVBoxLayout(form);
  column->setContentsMargins(28, 24, 28, 28);
  column->setSpacing(24);
  for (FormSection* s : sections_) column->addWidget(s);
  column->addStretch(1);
  form->setMaximumWidth(kFormMaxWidth);
  auto* holder = new QWidget();
  auto* centre = new QHBoxLayout(holder);
  centre->setContentsMargins(0, 0, 0, 0);
  // Centred, as wide as the room allows up to the form's limit.
  centre->addStretch(1);
  // The weight of 1000 against 1 gives the form nearly all the spare width up to its maximum. The
  // small remainder splits evenly across both sides, which centres the form.
  centre->addWidget(form, 1000);
  centre->addStretch(1);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  // A resizable holder follows the viewport's width, and the form wraps inside it instead of
  // scrolling sideways.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(holder);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);

  // Each signal refreshes only the section it feeds.
  connect(&mini_, &MiniTest::autoOpenChanged, this, [this] { refreshMini(); });
  connect(&mini_, &MiniTest::thresholdChanged, this, [this] { refreshMini(); });
  connect(&mini_.test(), &TypingTest::durationChanged, this, [this] { refreshMini(); });
  connect(&store_, &Store::menuShowsWPMChanged, this, [this] { refreshMenuBar(); });
  connect(&store_, &Store::refreshChanged, this, [this] { refreshMenuBar(); });
  connect(&store_, &Store::pausedChanged, this, [this] { refreshGeneral(); });
  connect(&store_, &Store::loginChanged, this, [this] { refreshGeneral(); });
  connect(&store_, &Store::trustedChanged, this, [this] { refreshGeneral(); });
  connect(&defaults_, &platform::Defaults::changed, this, [this](const QString& key) {
    if (key == KeyboardLayout::kDefaultsKey) refreshGeneral();
  });
  connect(&shared_, &TypingTest::resultsChanged, this, [this] { refreshData(); });
  // Starts every control from its owner's current value.
  refreshMini();
  refreshMenuBar();
  refreshGeneral();
  refreshData();
}

void SettingsPage::refreshMini() {
  autoOpen_->setChecked(mini_.autoOpen());
  choose(threshold_, mini_.threshold());
  // The speed threshold only matters when automatic opening is on.
  sections_[0]->setRowEnabled(threshold_, mini_.autoOpen());
  choose(length_, mini_.test().duration());
}

void SettingsPage::refreshMenuBar() {
  choose(show_, store_.menuShowsWPM() ? 1 : 0);
  choose(refresh_, store_.refresh());
  // The update interval only applies to the word count, so its row is disabled while the menu
  // shows the current speed.
  sections_[1]->setRowEnabled(refresh_, !store_.menuShowsWPM());
}

void SettingsPage::refreshGeneral() {
  track_->setChecked(!store_.paused());
  login_->setChecked(store_.login());
  const KeyboardLayout layout =
      KeyboardLayout::fromStored(defaults_.text(KeyboardLayout::kDefaultsKey));
  choose(layout_, int64_t(KeyboardLayout::Value(layout)));
  allowed_->setVisible(store_.trusted());
  permission_->setVisible(!store_.trusted());
}

void SettingsPage::refreshData() {
  const size_t n = shared_.results().size();
  // For example, n = 3 reads "Clear 3 Results…". The button is disabled when n is 0.
  clear_->setText(QStringLiteral("Clear %1 Results\u2026").arg(n));
  clear_->setEnabled(n > 0);
}

void SettingsPage::clearResults() {
  defaults_.remove(QStringLiteral("testResults"));
  shared_.setResults({});
  // With the key gone the stored list reads as empty.
  mini_.test().reloadResults();
}

void SettingsPage::confirmClear() {
  ask(QStringLiteral("Clear all speed test results?"),
      QStringLiteral("Your personal bests will be deleted."), QStringLiteral("Clear"),
      [this] { clearResults(); });
}

void SettingsPage::confirmReset() {
  ask(QStringLiteral("Reset all typing statistics?"), QStringLiteral("This can't be undone."),
      QStringLiteral("Reset"), [this] { store_.reset(); });
}

void SettingsPage::ask(const QString& title, const QString& message, const QString& action,
                       std::function<void()> onConfirm) {
  // A second request while a confirmation is open is ignored.
  if (dialog_) return;
  auto* box = new QMessageBox(this);
  box->setIcon(QMessageBox::Warning);
  box->setWindowTitle(title);
  box->setText(title);
  box->setInformativeText(message);
  QPushButton* confirm = box->addButton(action, QMessageBox::DestructiveRole);
  confirm->setStyleSheet(QStringLiteral("color: %1;").arg(kDestructive.name()));
  // Cancel is the default button, so pressing Return dismisses the dialog without acting.
  box->setDefaultButton(box->addButton(QMessageBox::Cancel));
  // Window-modal blocks only this window. open() returns at once, and the answer arrives through
  // finished.
  box->setWindowModality(Qt::WindowModal);
  dialog_ = box;
  connect(box, &QMessageBox::finished, this, [this, box, confirm, onConfirm] {
    // The clicked button is read before the box is released. dialog_ is cleared before onConfirm
    // runs, so a new confirmation can open.
    const bool confirmed = box->clickedButton() == confirm;
    dialog_ = nullptr;
    // The box is released with deleteLater rather than deleted, because this runs inside the box's
    // own signal.
    box->deleteLater();
    if (confirmed) onConfirm();
  });
  box->open();
}
