#include "EngineFixture.h"

#include <QKeyEvent>

namespace {

using Key = KeyPress::Key;
using Phase = KeyPress::Phase;
using Kind = KeyAction::Kind;

KeyPress press(Key key, unsigned mods, Phase phase, QString chars) {
  KeyPress p;
  p.key = key;
  p.modifiers = mods;
  p.phase = phase;
  p.characters = std::move(chars);
  return p;
}

TEST(TestKeyRules, TheFirstMatchingRuleDecides) {
  const unsigned cmd = KeyPress::command, opt = KeyPress::option,
                 ctl = KeyPress::control, sh = KeyPress::shift;
  struct Case {
    const char* name;
    KeyPress press;
    bool finished;
    Kind kind;
    bool wholeWord = false;
  } cases[] = {
      {"Escape", press(Key::escape, 0, Phase::down, "\x1b"), false, Kind::close},
      {"Escape with modifiers, repeating",
       press(Key::escape, cmd | opt | ctl | sh, Phase::repeat, "\x1b"), true, Kind::close},
      {"Tab while running", press(Key::tab, 0, Phase::down, "\t"), false, Kind::restart},
      {"Command-Tab", press(Key::tab, cmd, Phase::repeat, "\t"), false, Kind::restart},
      {"Return before the end", press(Key::returnKey, 0, Phase::down, "\r"), false, Kind::ignore},
      {"Return after the end", press(Key::returnKey, 0, Phase::down, "\r"), true, Kind::restart},
      {"Command-Return after the end", press(Key::returnKey, cmd, Phase::down, "\r"), true, Kind::restart},
      {"Command with a letter", press(Key::other, cmd, Phase::down, "a"), false, Kind::ignore},
      {"Command-Delete", press(Key::deleteKey, cmd, Phase::down, "\x7f"), false, Kind::ignore},
      {"Delete", press(Key::deleteKey, 0, Phase::down, "\x7f"), false, Kind::backspace},
      {"held Delete", press(Key::deleteKey, 0, Phase::repeat, "\x7f"), false, Kind::backspace},
      {"Option-Delete", press(Key::deleteKey, opt, Phase::down, "\x7f"), false, Kind::backspace, true},
      {"Control-Delete", press(Key::deleteKey, ctl, Phase::repeat, "\x08"), false, Kind::backspace, true},
      {"Shift-Delete", press(Key::deleteKey, sh, Phase::down, "\x7f"), false, Kind::backspace},
      {"held letter", press(Key::other, 0, Phase::repeat, "a"), false, Kind::ignore},
      {"held blank", press(Key::other, 0, Phase::repeat, " "), false, Kind::ignore},
      {"no characters", press(Key::other, sh, Phase::down, ""), false, Kind::ignore},
      {"two characters", press(Key::other, 0, Phase::down, "ab"), false, Kind::ignore},
      {"blank", press(Key::other, 0, Phase::down, " "), false, Kind::type},
      {"Return's text when not the named key", press(Key::other, 0, Phase::down, "\r"), false, Kind::ignore},
      {"line feed", press(Key::other, 0, Phase::down, "\n"), false, Kind::ignore},
      {"CR LF, one character", press(Key::other, 0, Phase::down, "\r\n"), false, Kind::ignore},
      {"next line U+0085", press(Key::other, 0, Phase::down, "\u0085"), false, Kind::ignore},
      {"paragraph separator", press(Key::other, 0, Phase::down, "\u2029"), false, Kind::ignore},
      {"Option-space no-break space", press(Key::other, opt, Phase::down, "\u00A0"), false, Kind::ignore},
      {"ideographic space", press(Key::other, 0, Phase::down, "\u3000"), false, Kind::ignore},
      {"Tab's text on another key", press(Key::other, 0, Phase::down, "\t"), false, Kind::ignore},
      {"control character U+0001", press(Key::other, ctl, Phase::down, "\x01"), false, Kind::ignore},
      {"format character ZWJ", press(Key::other, 0, Phase::down, "\u200D"), false, Kind::ignore},
      {"keypad Enter's U+0003", press(Key::other, 0, Phase::down, "\x03"), false, Kind::ignore},
      {"letter", press(Key::other, 0, Phase::down, "a"), false, Kind::type},
      {"Shift letter", press(Key::other, sh, Phase::down, "A"), false, Kind::type},
      {"Option letter", press(Key::other, opt, Phase::down, "\u00E5"), false, Kind::type},
      {"letter with a combining mark", press(Key::other, 0, Phase::down, "e\u0301"), false, Kind::type},
      {"combining mark alone", press(Key::other, 0, Phase::down, "\u0301"), false, Kind::type},
      {"emoji with skin tone", press(Key::other, 0, Phase::down, "\U0001F44D\U0001F3FD"), false, Kind::type},
      {"arrow key's private-use character", press(Key::other, 0, Phase::down, "\uF700"), false, Kind::type},
      {"letter after the end", press(Key::other, 0, Phase::down, "a"), true, Kind::type},
  };
  for (const Case& c : cases) {
    const KeyAction a = classifyTestKey(c.press, c.finished);
    EXPECT_EQ(a.kind, c.kind) << c.name;
    if (c.kind == Kind::backspace) {
      EXPECT_EQ(a.wholeWord, c.wholeWord) << c.name;
    }
    if (c.kind == Kind::type) {
      EXPECT_EQ(a.character, c.press.characters) << c.name;
    }
  }
}

TEST(TestKeyAdapter, ReadsQtKeyEvents) {
  struct Case {
    const char* name;
    int qtKey;
    Qt::KeyboardModifiers mods;
    QString text;
    bool autoRepeat;
    Key key;
    unsigned modifiers;
  } cases[] = {
      {"Escape", Qt::Key_Escape, Qt::NoModifier, "\x1b", false, Key::escape, 0},
      {"Tab", Qt::Key_Tab, Qt::ControlModifier, "\t", false, Key::tab, KeyPress::control},
      {"Shift-Tab", Qt::Key_Backtab, Qt::ShiftModifier, "", false, Key::tab, KeyPress::shift},
      {"Return", Qt::Key_Return, Qt::NoModifier, "\r", false, Key::returnKey, 0},
      {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", false, Key::other, 0},
      {"Backspace", Qt::Key_Backspace, Qt::AltModifier, "\x08", true, Key::deleteKey, KeyPress::option},
      {"Forward Delete", Qt::Key_Delete, Qt::NoModifier, "\x7f", false, Key::other, 0},
      {"Super letter", Qt::Key_A, Qt::MetaModifier, "a", false, Key::other, KeyPress::command},
      {"every modifier", Qt::Key_A,
       Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier, "A", false,
       Key::other, KeyPress::shift | KeyPress::control | KeyPress::option | KeyPress::command},
  };
  for (const Case& c : cases) {
    const QKeyEvent e(QEvent::KeyPress, c.qtKey, c.mods, c.text, c.autoRepeat);
    const KeyPress p = keyPressFromEvent(e, c.autoRepeat ? Phase::repeat : Phase::down);
    EXPECT_EQ(p.key, c.key) << c.name;
    EXPECT_EQ(p.modifiers, c.modifiers) << c.name;
    EXPECT_EQ(p.phase, c.autoRepeat ? Phase::repeat : Phase::down) << c.name;
    EXPECT_EQ(p.characters, c.text) << c.name;
  }
}

class HandleTest : public EngineFixture {
 protected:
  KeyResult send(TypingTest& t, KeyPress p) {
    return t.handle(p, [this] { ++closed_; });
  }
  KeyResult letter(TypingTest& t, QString ch, Phase phase = Phase::down) {
    return send(t, press(Key::other, 0, phase, std::move(ch)));
  }
  int closed_ = 0;
};

TEST_F(HandleTest, EscapeClosesInEveryState) {
  auto t = makeTest();
  t->setDuration(1);
  EXPECT_EQ(send(*t, press(Key::escape, KeyPress::command, Phase::down, "")), KeyResult::handled);
  typeCorrect(*t, 2);
  EXPECT_EQ(send(*t, press(Key::escape, KeyPress::shift, Phase::repeat, "")), KeyResult::handled);
  run(*t, 1);
  ASSERT_TRUE(t->finished());
  EXPECT_EQ(send(*t, press(Key::escape, 0, Phase::down, "\x1b")), KeyResult::handled);
  EXPECT_EQ(closed_, 3);
  EXPECT_TRUE(t->finished()) << "closing is the surface's business";
}

TEST_F(HandleTest, TabRestartsAtOnceAndReturnOnlyAfterTheEnd) {
  auto t = makeTest();
  t->setDuration(1);
  std::vector<TypingTest::Animation> seen;
  QObject::connect(t.get(), &TypingTest::wordsChanged,
                   [&] { seen.push_back(t->animation()); });
  typeCorrect(*t, 3);
  EXPECT_EQ(send(*t, press(Key::returnKey, 0, Phase::down, "\r")), KeyResult::ignored);
  EXPECT_TRUE(t->running());
  EXPECT_EQ(send(*t, press(Key::tab, 0, Phase::down, "\t")), KeyResult::handled);
  EXPECT_FALSE(t->start());
  EXPECT_TRUE(t->results().empty()) << "abandoned without a result";
  EXPECT_EQ(seen, std::vector<TypingTest::Animation>{TypingTest::Animation::restartEaseOut});

  typeCorrect(*t, 3);
  run(*t, 1);
  ASSERT_TRUE(t->finished());
  EXPECT_EQ(send(*t, press(Key::returnKey, 0, Phase::down, "\r")), KeyResult::handled);
  EXPECT_FALSE(t->finished());
  EXPECT_FALSE(t->last());
  EXPECT_EQ(t->results().size(), 1u);
  EXPECT_EQ(t->animation(), TypingTest::Animation::none);
}

TEST_F(HandleTest, TypingAndDeletingGoThroughTheEngine) {
  auto t = makeTest();
  const QString w0 = t->words()[0];
  EXPECT_EQ(letter(*t, " "), KeyResult::handled) << "handled though not counted";
  EXPECT_FALSE(t->start());
  for (QChar c : w0) EXPECT_EQ(letter(*t, QString(c)), KeyResult::handled);
  EXPECT_EQ(letter(*t, QString(w0[0]), Phase::repeat), KeyResult::ignored);
  EXPECT_EQ(t->typed().last(), w0) << "a held letter types once";
  EXPECT_EQ(send(*t, press(Key::other, KeyPress::command, Phase::down, "z")), KeyResult::ignored);
  EXPECT_EQ(send(*t, press(Key::deleteKey, KeyPress::command, Phase::down, "\x7f")),
            KeyResult::ignored);
  EXPECT_EQ(t->typed().last(), w0) << "Command-Delete passes through";
  EXPECT_EQ(send(*t, press(Key::deleteKey, 0, Phase::down, "\x7f")), KeyResult::handled);
  EXPECT_EQ(send(*t, press(Key::deleteKey, 0, Phase::repeat, "\x7f")), KeyResult::handled);
  EXPECT_EQ(t->typed().last(), w0.chopped(qMin<qsizetype>(2, w0.size())));
  letter(*t, "Q");
  EXPECT_EQ(send(*t, press(Key::deleteKey, KeyPress::option, Phase::down, "\x7f")),
            KeyResult::handled);
  EXPECT_EQ(t->typed().last(), QString());

  letter(*t, "x");
  letter(*t, "\u00A0");
  letter(*t, "\x01");
  letter(*t, "\r");
  letter(*t, "e\u0301");
  EXPECT_EQ(t->typed().last(), QStringLiteral("xe\u0301"));
  letter(*t, " ");
  EXPECT_EQ(t->typed().size(), 2);
  EXPECT_EQ(send(*t, press(Key::deleteKey, KeyPress::control, Phase::down, "\x08")),
            KeyResult::handled);
  EXPECT_EQ(t->typed(), QStringList{QString()}) << "stepped back and emptied";
  EXPECT_EQ(closed_, 0);
}

}  // namespace
