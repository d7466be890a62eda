// The mini test card: size and colours, the words or the result row, the
// result row's texts and "New best", and key routing through the grace
// filter, as widgets on the offscreen platform.
#include "ViewFixture.h"

#include "typing/MiniPanel.h"
#include "typing/MiniTest.h"
#include "typing/MiniTestView.h"
#include "typing/WordsView.h"

namespace {

TEST(MiniResultRow, TextsOfAResult) {
  struct Case {
    double wpm, acc;
    const char* speed;
    const char* accuracy;
  } cases[] = {
      {87.9, 96.5, "87", "97%"},
      {87.0, 96.4, "87", "96%"},
      {0.4, 100, "0", "100%"},
  };
  for (const Case& c : cases) {
    MiniResultRow row({QUuid::createUuid(), 0, 15, c.wpm, c.wpm, c.acc}, false);
    EXPECT_EQ(row.speedText(), c.speed) << c.wpm;
    EXPECT_EQ(row.accuracyText(), c.accuracy) << c.acc;
    EXPECT_EQ(row.size(), QSize(420, 60));
  }
}

class MiniTestViewTest : public ViewFixture {
 protected:
  void SetUp() override {
    shared_ = makeTest();
    mini_ = std::make_unique<MiniTest>(*defaults_, clock_, std::mt19937_64(3), shared_.get());
    mini_->setAppActive([] { return false; });
  }
  // The panel shown as the app shows it; its current card.
  MiniTestView* open(double grace = 0.2) {
    mini_->show(grace);
    return static_cast<MiniTestView*>(mini_->panel()->content());
  }

  std::unique_ptr<TypingTest> shared_;
  std::unique_ptr<MiniTest> mini_;
};

TEST_F(MiniTestViewTest, CardIsADarkRoundedRectangleAroundTheStage) {
  MiniTestView* v = open();
  v->settle();
  EXPECT_EQ(v->size(), QSize(460, 96));
  const QImage img = v->grab().toImage();
  EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0) << "transparent outside the rounded corner";
  const QColor fill = img.pixelColor(8, 48);
  EXPECT_NEAR(fill.redF(), 0.11, 0.01);
  EXPECT_NEAR(fill.greenF(), 0.11, 0.01);
  EXPECT_EQ(fill.alpha(), 255);
  // The border lightens the edge a little.
  const QColor edge = img.pixelColor(230, 0);
  EXPECT_GT(edge.redF(), 0.11);
  EXPECT_LT(edge.redF(), 0.2);

  ASSERT_NE(v->wordsView(), nullptr);
  EXPECT_EQ(v->wordsView()->style().size, WordStyle::panel().size);
  EXPECT_TRUE(v->wordsView()->focused()) << "never the unfocused look";
  EXPECT_EQ(v->wordsView()->mapTo(v, QPoint(0, 0)), QPoint(20, 18));
}

TEST_F(MiniTestViewTest, FinishedTestShowsTheResultRowThenWordsAgain) {
  MiniTestView* v = open();
  clock_.advance(1);
  runWholeTest(mini_->test(), 5);
  ASSERT_NE(v->resultRow(), nullptr);
  EXPECT_EQ(v->wordsView(), nullptr);
  EXPECT_EQ(v->resultRow()->speedText(),
            QString::number(int64_t(mini_->test().last()->wpm)));
  EXPECT_TRUE(v->resultRow()->newBestShown()) << "the first result of its length";

  // Return after the end restarts: the words come back.
  QTest::keyClick(v, Qt::Key_Return);
  EXPECT_EQ(v->resultRow(), nullptr);
  ASSERT_NE(v->wordsView(), nullptr);
  EXPECT_FALSE(mini_->test().finished());

  // A reopened panel always shows the words.
  runWholeTest(mini_->test(), 5);
  v = open();
  EXPECT_NE(v->wordsView(), nullptr);
  EXPECT_EQ(v->resultRow(), nullptr);
}

TEST_F(MiniTestViewTest, NewBestOnlyAboveThePreviousBestAndAboveZero) {
  struct Case {
    const char* name;
    std::vector<double> earlier;  // stored 15-second results
    int charsPerSecond;
    bool newBest;
  } cases[] = {
      {"first result", {}, 5, true},
      {"first result with speed 0", {}, 0, false},
      {"slower than the best", {500}, 5, false},
      {"faster than the best", {1}, 5, true},
      {"results of other lengths do not count", {}, 5, true},
  };
  for (const Case& c : cases) {
    std::vector<TestResult> stored;
    for (double wpm : c.earlier) stored.push_back(result(15, wpm));
    stored.push_back(result(30, 900));
    storeResults(stored);
    mini_->test().reloadResults();
    MiniTestView* v = open();
    clock_.advance(1);
    if (c.charsPerSecond > 0) {
      runWholeTest(mini_->test(), c.charsPerSecond);
    } else {
      mini_->test().type("q");  // starts the clock, never right
      run(mini_->test(), 15.1);
    }
    ASSERT_NE(v->resultRow(), nullptr) << c.name;
    EXPECT_EQ(v->resultRow()->newBestShown(), c.newBest) << c.name;
  }
}

TEST_F(MiniTestViewTest, KeysGoThroughTheGraceFilterTabIncluded) {
  MiniTestView* v = open(0.7);
  TypingTest& t = mini_->test();
  const QChar first = t.words()[0][0];
  clock_.advance(0.5);
  ViewFixture::press(v, Qt::Key_A, QString(first));
  EXPECT_EQ(t.typed().front(), "") << "swallowed within the grace";
  clock_.advance(0.3);
  ViewFixture::press(v, Qt::Key_A, QString(first));
  EXPECT_EQ(t.typed().front(), QString(first));
  EXPECT_TRUE(t.running());

  // Tab restarts instead of moving the focus.
  const QStringList words = t.words();
  ViewFixture::press(v, Qt::Key_Tab, "\t");
  EXPECT_FALSE(t.running());
  EXPECT_NE(t.words(), words);
  EXPECT_EQ(mini_->panel()->content(), v);
}

TEST_F(MiniTestViewTest, TakesTheKeyboardFocusWhenShown) {
  MiniTestView* v = open();
  EXPECT_TRUE(QTest::qWaitFor([&] { return v->hasFocus(); }, 2000));
}

}  // namespace
