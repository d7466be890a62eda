#include "EngineFixture.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QSignalSpy>
#include <QJsonDocument>

namespace {

TestResult makeResult(int64_t duration, double wpm, double date = 800'000'000) {
  TestResult r;
  r.id = QUuid::createUuid();
  r.date = date;
  r.duration = duration;
  r.wpm = wpm;
  r.raw = wpm + 5;
  r.acc = 97.5;
  return r;
}

const QString kKey = QStringLiteral("testResults");

TEST(TestResultJson, WritesTheSixMembersWithAnUpperCaseIdAndA2001Date) {
  TestResult r = makeResult(60, 71.25);
  r.id = QUuid::fromString(QStringLiteral("8d0f6c1e-2b3a-4c5d-9e8f-0a1b2c3d4e5f"));
  r.date = 978307200.0 + 1234.5;
  const QJsonObject o = resultToJson(r);
  EXPECT_EQ(o.keys(), (QStringList{"acc", "date", "duration", "id", "raw", "wpm"}));
  EXPECT_EQ(o["id"].toString(), "8D0F6C1E-2B3A-4C5D-9E8F-0A1B2C3D4E5F");
  EXPECT_EQ(o["date"].toDouble(), 1234.5);
  EXPECT_EQ(o["duration"].toInteger(), 60);
  EXPECT_EQ(o["wpm"].toDouble(), 71.25);

  const auto bytes = encodeResults({r, makeResult(15, 0.1 + 0.2)});
  ASSERT_TRUE(bytes);
  const auto back = decodeResults(*bytes);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 2u);
  EXPECT_EQ(back->at(0).id, r.id);
  EXPECT_DOUBLE_EQ(back->at(0).date, r.date);
  EXPECT_EQ(back->at(1).wpm, 0.1 + 0.2) << "doubles keep every digit";
  EXPECT_FALSE(encodeResults({makeResult(30, std::nan(""))}));
}

TEST(TestResultJson, ReadsOnlyListsWhoseEveryElementIsComplete) {
  const QByteArray good =
      R"({"id":"8d0f6c1e-2b3a-4c5d-9e8f-0a1b2c3d4e5f","date":10.5,)"
      R"("duration":30,"wpm":50,"raw":55.5,"acc":100})";
  auto with = [&](const char* from, const char* to) {
    return "[" + QByteArray(good).replace(from, to) + "]";
  };
  const char* goodId = "\"8d0f6c1e-2b3a-4c5d-9e8f-0a1b2c3d4e5f\"";
  struct Case {
    const char* name;
    QByteArray bytes;
    int decoded;  // -1: the whole list fails
  } cases[] = {
      {"empty list", "[]", 0},
      {"lower-case id", "[" + good + "]", 1},
      {"two, members in any order",
       "[" + good + R"(,{"acc":1,"raw":2,"wpm":3,"duration":15,"date":-4,)"
                    R"("id":"8D0F6C1E-2B3A-4C5D-9E8F-0A1B2C3D4E5F"}])",
       2},
      {"one element lacks acc",
       "[" + good + R"(,{"id":"8D0F6C1E-2B3A-4C5D-9E8F-0A1B2C3D4E5F",)"
                    R"("date":1,"duration":15,"wpm":3,"raw":2}])",
       -1},
      {"wpm as text", with("\"wpm\":50", "\"wpm\":\"50\""), -1},
      {"date as null", with("\"date\":10.5", "\"date\":null"), -1},
      {"fractional duration", with("\"duration\":30", "\"duration\":30.5"), -1},
      {"id in braces", with(goodId, "\"{8d0f6c1e-2b3a-4c5d-9e8f-0a1b2c3d4e5f}\""), -1},
      {"id not hexadecimal", with("8d0f6c1e", "8d0f6c1x"), -1},
      {"id as number", with(goodId, "7"), -1},
      {"object, not list", good, -1},
      {"not JSON", "[{", -1},
      {"element not an object", "[1]", -1},
  };
  for (const Case& c : cases) {
    const auto list = decodeResults(c.bytes);
    if (c.decoded < 0) {
      EXPECT_FALSE(list) << c.name;
    } else {
      ASSERT_TRUE(list) << c.name;
      EXPECT_EQ(int(list->size()), c.decoded) << c.name;
    }
  }
  const auto one = decodeResults("[" + good + "]");
  ASSERT_TRUE(one);
  EXPECT_EQ(one->at(0).date, 978307200.0 + 10.5);
  EXPECT_EQ(one->at(0).duration, 30);
  EXPECT_EQ(one->at(0).raw, 55.5);
}

using Results = EngineFixture;

TEST_F(Results, LoadReadsOnlyADecodableDataValue) {
  EXPECT_TRUE(TypingTest::loadResults(*defaults_).empty());
  defaults_->setText(kKey, QString::fromLatin1(*encodeResults({makeResult(30, 1)})));
  EXPECT_TRUE(TypingTest::loadResults(*defaults_).empty()) << "text is not data";
  defaults_->setData(kKey, "[{}]");
  EXPECT_TRUE(TypingTest::loadResults(*defaults_).empty());
  const std::vector<TestResult> stored{makeResult(30, 1), makeResult(15, 2)};
  defaults_->setData(kKey, *encodeResults(stored));
  const auto loaded = TypingTest::loadResults(*defaults_);
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0].id, stored[0].id);
  EXPECT_EQ(loaded[1].id, stored[1].id);
  EXPECT_EQ(makeTest()->results().size(), 2u) << "an instance loads them";
}

class FinishTest : public EngineFixture {
 protected:
  void finishWith(TypingTest& t, int chars) {
    typeCorrect(t, chars);
    run(t, static_cast<double>(t.duration()));
    ASSERT_TRUE(t.finished());
  }
};

TEST_F(FinishTest, StoresTheResultAndTheBestBeforeIt) {
  auto t = makeTest();
  t->setDuration(15);
  const QString w0 = t->words()[0];
  typeText(*t, w0 + " zz");  // one right word, a wrong one in progress
  const double startedAt = clock_.now();
  run(*t, 15);
  ASSERT_TRUE(t->finished());
  ASSERT_TRUE(t->last());
  const TestResult r = *t->last();
  EXPECT_EQ(r.duration, 15);
  EXPECT_DOUBLE_EQ(r.date, startedAt + 15);
  EXPECT_DOUBLE_EQ(r.wpm, (w0.size() + 1) / 5.0 / (15 / 60.0));
  EXPECT_DOUBLE_EQ(r.raw, (w0.size() + 3) / 5.0 / (15 / 60.0));
  EXPECT_DOUBLE_EQ(r.acc, double(w0.size() + 1) / double(w0.size() + 3) * 100);
  EXPECT_FALSE(t->prevBest()) << "first result of its length";
  EXPECT_TRUE(t->isNewBest(r));
  EXPECT_FALSE(t->running());
  const auto stored = TypingTest::loadResults(*defaults_);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0], r);
  EXPECT_EQ(t->results(), stored);

  // Another length never counts as a previous best; the same length does.
  t->setDuration(30);
  finishWith(*t, 3);
  EXPECT_FALSE(t->prevBest());
  EXPECT_FALSE(t->last()->id == r.id);
  t->setDuration(15);
  finishWith(*t, 2);
  EXPECT_EQ(t->prevBest(), r.wpm);
  EXPECT_FALSE(t->isNewBest(*t->last()));
  EXPECT_EQ(t->results().size(), 3u);
  t->restart();
  EXPECT_FALSE(t->last());
  EXPECT_FALSE(t->prevBest());
  EXPECT_EQ(t->results().size(), 3u) << "results survive a restart";
}

TEST_F(FinishTest, WithoutKeystrokesAccuracyIsFullAndSpeedZero) {
  auto t = makeTest();
  t->finish();
  ASSERT_TRUE(t->last());
  EXPECT_EQ(t->last()->acc, 100);
  EXPECT_EQ(t->last()->wpm, 0);
  EXPECT_EQ(t->last()->raw, 0);
  EXPECT_FALSE(t->isNewBest(*t->last())) << "a speed of 0 is never a best";
}

TEST_F(FinishTest, KeepsTheNewestThreeHundredResults) {
  std::vector<TestResult> stored;
  for (int i = 0; i < 300; ++i) stored.push_back(makeResult(30, i, 1000 + i));
  defaults_->setData(kKey, *encodeResults(stored));
  auto t = makeTest();
  finishWith(*t, 4);
  const auto list = TypingTest::loadResults(*defaults_);
  ASSERT_EQ(list.size(), 300u);
  EXPECT_EQ(list.front().id, stored[1].id) << "the oldest one is dropped";
  EXPECT_EQ(list.back().id, t->last()->id);
  EXPECT_EQ(t->results(), list);
  EXPECT_EQ(t->prevBest(), 299);
}

// The settings file at its largest in real use — 300 results whose numbers
// take every digit a double can, the same list once more kept aside, every
// setting — is less than half the size from which the file is not read.
TEST_F(FinishTest, TheLargestRealSettingsFileIsFarBelowTheSizeThatIsNotRead) {
  std::vector<TestResult> stored;
  for (int i = 0; i < 300; ++i) {
    TestResult r = makeResult(120, 123.45678901234567 + i / 7.0, 1.7e9 + i * 1234.567890123);
    r.raw = 133.45678901234567 + i / 3.0;
    r.acc = 97.123456789012345 - i / 11.0;
    stored.push_back(r);
  }
  defaults_->setData(kKey, *encodeResults(stored));
  auto t = makeTest();
  finishWith(*t, 4);
  defaults_->setData(QStringLiteral("testResults.unreadable"), *encodeResults(stored));
  for (const char* key : {"paused", "menuShowsWPM", "didInit", "migratedDefaults", "autoTestOn"})
    defaults_->setBool(key, true);
  for (const char* key : {"refresh", "testDuration", "miniDuration", "autoTestWPM"})
    defaults_->setInteger(key, INT64_MIN);
  defaults_->setData(QStringLiteral("miniShortcut"), QByteArray(200, 'x'));
  defaults_->setText(QStringLiteral("keyboardLayout"), QStringLiteral("full"));
  defaults_->setText(QStringLiteral("keyboardMode"), QStringLiteral("frequency"));

  EXPECT_LT(QFileInfo(defaults_->filePath()).size() * 2, platform::Defaults::kLargestFile);
  EXPECT_EQ(TypingTest::loadResults(platform::Defaults(defaults_->filePath())).size(), 300u);
}

TEST_F(FinishTest, TheEarliestOfEqualBestsWins) {
  const TestResult a = makeResult(30, 80), b = makeResult(30, 80),
                   c = makeResult(60, 79), d = makeResult(15, 80);
  auto t = makeTest();
  EXPECT_FALSE(t->best(30));
  EXPECT_FALSE(t->best());
  t->setResults({c, a, b, d});
  EXPECT_EQ(t->best(30)->id, a.id);
  EXPECT_EQ(t->best(60)->id, c.id);
  EXPECT_FALSE(t->best(120));
  EXPECT_EQ(t->best()->id, a.id) << "over every length";
  t->setResults({c, makeResult(60, 79.5), a});
  EXPECT_EQ(t->best(60)->wpm, 79.5);
}

TEST_F(FinishTest, NewBestNeedsAStrictlyGreaterSpeedAboveZero) {
  struct Case {
    std::optional<double> prevBest;
    double wpm;
    bool newBest;
  } cases[] = {
      {std::nullopt, 12, true}, {std::nullopt, 0, false}, {50, 50, false},
      {50, 50.01, true},        {50, 49, false},
  };
  for (const Case& c : cases) {
    auto t = makeTest();
    if (c.prevBest) defaults_->setData(kKey, *encodeResults({makeResult(1, *c.prevBest)}));
    else defaults_->remove(kKey);
    t->setDuration(1);
    typeCorrect(*t, 1);
    run(*t, 1);
    ASSERT_EQ(t->prevBest(), c.prevBest);
    TestResult r = *t->last();
    r.wpm = c.wpm;
    EXPECT_EQ(t->isNewBest(r), c.newBest) << c.wpm;
  }
}

TEST_F(FinishTest, TheMiniTestRefreshesTheSharedInstanceOnly) {
  auto shared = makeTest("testDuration", 30);
  auto mini = makeTest("miniDuration", 15, shared.get(), 99);
  EXPECT_EQ(mini->duration(), 15);
  int refreshed = 0;
  QObject::connect(shared.get(), &TypingTest::resultsChanged, [&] { ++refreshed; });

  finishWith(*mini, 6);
  EXPECT_EQ(refreshed, 1);
  ASSERT_EQ(shared->results().size(), 1u);
  EXPECT_EQ(shared->results()[0].id, mini->last()->id);
  EXPECT_EQ(shared->best()->id, mini->last()->id);
  EXPECT_FALSE(shared->finished());

  finishWith(*shared, 6);
  EXPECT_EQ(mini->results().size(), 1u) << "not refreshed by the window's test";
  ASSERT_EQ(shared->results().size(), 2u) << "the reread list kept the mini's";

  mini->restart();
  finishWith(*mini, 6);
  ASSERT_EQ(mini->results().size(), 3u);
  EXPECT_EQ(shared->results(), mini->results());
  EXPECT_EQ(mini->results()[1].duration, 30);
  EXPECT_EQ(mini->results()[2].duration, 15);
}

TEST_F(FinishTest, AfterClearingTheNextTestStoresAListOfOne) {
  auto t = makeTest();
  t->setDuration(2);
  finishWith(*t, 4);
  defaults_->remove(kKey);
  t->setResults({});
  t->restart();
  finishWith(*t, 4);
  EXPECT_FALSE(t->prevBest());
  EXPECT_EQ(TypingTest::loadResults(*defaults_).size(), 1u);
  EXPECT_FALSE(defaults_->contains(QStringLiteral("testResults.unreadable")));
}

TEST_F(FinishTest, AnUnreadableStoredListIsKeptAsideBeforeItIsReplaced) {
  auto t = makeTest();
  QSignalSpy told(t.get(), &TypingTest::resultsSetAside);
  t->setDuration(1);
  defaults_->setData(kKey, "[{\"id\":1}]");
  finishWith(*t, 2);
  EXPECT_EQ(defaults_->data(QStringLiteral("testResults.unreadable")),
            QByteArray("[{\"id\":1}]"));
  ASSERT_EQ(told.size(), 1);
  EXPECT_EQ(told[0][0].toString(), "testResults.unreadable");
  EXPECT_EQ(TypingTest::loadResults(*defaults_).size(), 1u);

  // A readable list is replaced without a copy; a later unreadable value of
  // another type goes beside the first, which stays.
  t->restart();
  finishWith(*t, 2);
  EXPECT_FALSE(defaults_->contains(QStringLiteral("testResults.unreadable.2")));
  defaults_->setText(kKey, QStringLiteral("garbage"));
  t->restart();
  finishWith(*t, 2);
  EXPECT_EQ(defaults_->data(QStringLiteral("testResults.unreadable")),
            QByteArray("[{\"id\":1}]"));
  EXPECT_EQ(defaults_->text(QStringLiteral("testResults.unreadable.2")),
            QStringLiteral("garbage"));
  ASSERT_EQ(told.size(), 2) << "a readable list was said to be set aside";
  EXPECT_EQ(told[1][0].toString(), "testResults.unreadable.2");
  EXPECT_EQ(TypingTest::loadResults(*defaults_).size(), 1u);

  // The file on disk carries all of it for the next run.
  auto reread = makeDefaults();
  EXPECT_TRUE(reread->contains(QStringLiteral("testResults.unreadable.2")));
}

TEST_F(FinishTest, FinishingPublishesLastAndFinishedInsideTheSpring) {
  auto t = makeTest();
  t->setDuration(1);
  std::vector<TypingTest::Animation> seen;
  QObject::connect(t.get(), &TypingTest::finishedChanged,
                   [&] { seen.push_back(t->animation()); });
  QObject::connect(t.get(), &TypingTest::lastChanged,
                   [&] { seen.push_back(t->animation()); });
  finishWith(*t, 2);
  EXPECT_EQ(seen, (std::vector<TypingTest::Animation>{
                      TypingTest::Animation::finishSpring,
                      TypingTest::Animation::finishSpring}));
  EXPECT_EQ(t->animation(), TypingTest::Animation::none);
}

}  // namespace
