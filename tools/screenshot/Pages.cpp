#include "Pages.h"

#include "typing/MiniTest.h"
#include "typing/MiniTestView.h"
#include "typing/ResultsView.h"
#include "typing/TypingTestView.h"
#include "typing/WordStyle.h"
#include "typing/WordsView.h"

namespace {

QWidget* testWindow(Fixture& f) { return new TypingTestView(f.test(), f.store()); }

void settle(QWidget* w) { static_cast<TypingTestView*>(w)->settle(); }

// The panel's words on the mini test's card colour.
QWidget* panelWords(Fixture& f) {
  auto* card = new QWidget;
  card->setAutoFillBackground(true);
  QPalette p = card->palette();
  p.setColor(QPalette::Window, QColor::fromRgbF(0.11f, 0.11f, 0.11f));
  card->setPalette(p);
  card->setFixedSize(460, 96);
  auto* words = new WordsView(f.miniTest(), true, WordStyle::panel(), card);
  words->move(20, 18);
  return card;
}

// The mini test's card over a controller on the fixture's services; the
// controller lives as long as the tool.
MiniTest& miniTest(Fixture& f) {
  static MiniTest* m = new MiniTest(f.defaults(), f.clock(), std::mt19937_64(5), &f.test());
  return *m;
}

QWidget* miniCard(Fixture& f) { return new MiniTestView(miniTest(f), miniTest(f).test()); }

}  // namespace

const std::vector<Shot>& shots() {
  static const std::vector<Shot> table = {
      {"test-idle", "test window before the first key, 30 s, with a best badge",
       testWindow, [](Fixture&, QWidget* w) { settle(w); }},
      {"test-running", "test window 12 s into a test, one wrong word, a few extra letters",
       testWindow,
       [](Fixture& f, QWidget* w) {
         TypingTest& t = f.test();
         f.typeCorrect(t, 40);
         f.typeText(t, "wrng ");
         f.typeCorrect(t, 60);
         f.typeText(t, "xx");
         f.run(t, 12.3);
         settle(w);
       }},
      {"test-line2", "test window with the word in progress on the third line",
       testWindow,
       [](Fixture& f, QWidget* w) {
         TypingTest& t = f.test();
         f.typeCorrect(t, 110);
         f.typeText(t, "th ");
         f.typeCorrect(t, 15);
         f.run(t, 20);
         settle(w);
       }},
      {"test-results", "test window showing the result of a finished 30 s test",
       testWindow,
       [](Fixture& f, QWidget* w) {
         f.runWholeTest(f.test(), 6, 3);
         settle(w);
       }},
      {"test-unfocused", "test window without the keyboard focus: blurred words",
       testWindow,
       [](Fixture&, QWidget* w) {
         w->clearFocus();
         settle(w);
       }},
      {"words-panel", "the mini panel's words view (panel style) on its card",
       panelWords,
       [](Fixture& f, QWidget*) { f.typeCorrect(f.miniTest(), 14); }},
      {"mini-words", "the mini test panel's card, a few words typed, one wrong",
       miniCard,
       [](Fixture& f, QWidget*) {
         TypingTest& t = miniTest(f).test();
         f.typeCorrect(t, 9);
         f.typeText(t, "xq ");
         f.typeCorrect(t, 5);
         f.run(t, 3);
       }},
      {"mini-result", "the mini test panel's card with the result of a finished test",
       miniCard,
       [](Fixture& f, QWidget*) {
         f.runWholeTest(miniTest(f).test(), 6, 4);
       }},
  };
  return table;
}
