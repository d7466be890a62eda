/*
 * Builds the Overview's keyboard card: a heading row with the title and two pickers, above the
 * Keyboard widget, which takes the remaining height. A picker choice only writes its setting to
 * the defaults. The defaults' changed signal then calls readSettings, which sets both pickers'
 * indexes, the keyboard's layout and its heatmap flag. A change made here and one made on another
 * page therefore update the card the same way. Counts pass straight through to the keyboard.
 */
#include "dashboard/KeyboardBlock.h"

#include "dashboard/Cards.h"
#include "dashboard/SegmentedPicker.h"
#include "dashboard/TextLine.h"
#include "keyboard/Keyboard.h"
#include "keyboard/KeyboardLayout.h"
#include "keyboard/KeyboardMode.h"
#include "platform/Defaults.h"
#include "platform/Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

KeyboardBlock::KeyboardBlock(platform::Defaults& defaults, LiveKeys& live,
                             QWidget* parent)
    : QWidget(parent),
      defaults_(defaults),
      title_(new TextLine(theme::font(theme::TextRole::headline), theme::text())),
      layoutPicker_(new SegmentedPicker),
      modePicker_(new SegmentedPicker),
      keyboard_(new Keyboard(live)) {
  title_->setText(QStringLiteral("Keyboard"));

  QStringList layouts;
  for (KeyboardLayout l : KeyboardLayout::allCases()) layouts << l.title();
  layoutPicker_->setSegments(layouts);
  layoutPicker_->setAccessibleName(QStringLiteral("Layout"));
  // The handler writes the setting and nothing else; the card itself follows through the changed
  // signal below. Index i is used as a position in KeyboardLayout::allCases(), which matches
  // because the segments were built from that list in order.
  layoutPicker_->setChoiceHandler([this](int i) {
    const KeyboardLayout l = KeyboardLayout::allCases()[size_t(i)];
    defaults_.setText(KeyboardLayout::kDefaultsKey, l.rawValue());
  });
  // Segment order follows KeyboardMode::allCases(): usage, heatmap.
  modePicker_->setSegments({QStringLiteral("Usage"), QStringLiteral("Heatmap")});
  modePicker_->setAccessibleName(QStringLiteral("View"));
  // Index i maps to KeyboardMode::allCases() by position, so the two segment titles above must
  // stay in that order.
  modePicker_->setChoiceHandler([this](int i) {
    const KeyboardMode m = KeyboardMode::allCases()[size_t(i)];
    defaults_.setText(KeyboardMode::kDefaultsKey, m.rawValue());
  });

  // The heading is laid out like a Block's, with the pickers at its end.
  auto* heading = new QHBoxLayout;
  heading->setSpacing(12);
  heading->addWidget(title_, 0, Qt::AlignVCenter);
  heading->addStretch(1);
  heading->addWidget(layoutPicker_, 0, Qt::AlignVCenter);
  heading->addWidget(modePicker_, 0, Qt::AlignVCenter);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(Block::kSpacing);
  column->addLayout(heading);
  column->addWidget(keyboard_, 1);

  // Only the two keys this card shows cause a re-read; changes to any other setting are ignored.
  connect(&defaults_, &platform::Defaults::changed, this, [this](const QString& key) {
    if (key == KeyboardLayout::kDefaultsKey || key == KeyboardMode::kDefaultsKey)
      readSettings();
  });
  // Reads the stored settings once at construction, so the pickers and the keyboard start from
  // them and not from the pickers' own initial state.
  readSettings();
}

void KeyboardBlock::setCounts(const heatmap::KeyCounts& counts) {
  keyboard_->setCounts(counts);
}

void KeyboardBlock::readSettings() {
  const KeyboardLayout layout =
      KeyboardLayout::fromStored(defaults_.text(KeyboardLayout::kDefaultsKey));
  const KeyboardMode mode =
      KeyboardMode::fromStored(defaults_.text(KeyboardMode::kDefaultsKey));
  // Segments are in case order, which is the enumerations' order.
  layoutPicker_->setCurrentIndex(static_cast<int>(KeyboardLayout::Value(layout)));
  modePicker_->setCurrentIndex(static_cast<int>(KeyboardMode::Value(mode)));
  keyboard_->setKeyboardLayout(layout);
  // The keyboard is told only whether to draw the heatmap; every mode other than heatmap draws
  // usage.
  keyboard_->setHeatmap(mode == KeyboardMode::heatmap);
}
