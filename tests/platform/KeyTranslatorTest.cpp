// Dead keys and Compose sequences through the translator: the characters of
// each key-down are the ones an application using the same compose table
// shows, on layouts with dead keys and with a Compose key.
#include "platform/ComposeTable.h"
#include "platform/KeyTranslator.h"

#include "support/TempDir.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace platform;

namespace {

// One step of a key sequence: tap (press and release), down or up.
struct Step {
  enum Kind { tap, down, up } kind;
  int code;
};
Step tap(int code) { return {Step::tap, code}; }
Step down(int code) { return {Step::down, code}; }
Step up(int code) { return {Step::up, code}; }

struct Xkb {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  ~Xkb() { xkb_context_unref(context); }

  xkb_keymap* keymap(const char* layout, const char* variant, const char* options = "") {
    const xkb_rule_names names = {"evdev", "pc105", layout, variant, options};
    return xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  }
  // The system table of en_US.UTF-8 read directly, whatever ~/.XCompose holds.
  xkb_compose_table* systemTable() {
    FILE* f = std::fopen("/usr/share/X11/locale/en_US.UTF-8/Compose", "r");
    if (!f) return nullptr;
    xkb_compose_table* t = xkb_compose_table_new_from_file(
        context, f, "en_US.UTF-8", XKB_COMPOSE_FORMAT_TEXT_V1, XKB_COMPOSE_COMPILE_NO_FLAGS);
    std::fclose(f);
    return t;
  }
};

// Feeds `steps` and returns the characters of every key-down, in order.
std::vector<QString> typed(KeyTranslator& t, const std::vector<Step>& steps) {
  std::vector<QString> out;
  auto send = [&](int code, KeyTranslator::Action a) {
    if (auto e = t.translate(code, a); e && e->type == kKeyDown) out.push_back(e->chars);
  };
  for (const Step& s : steps) {
    if (s.kind != Step::up) send(s.code, KeyTranslator::Action::press);
    if (s.kind != Step::down) send(s.code, KeyTranslator::Action::release);
  }
  return out;
}

struct Case {
  const char* name;
  const char* layout;
  const char* variant;
  const char* options;
  std::vector<Step> steps;
  std::vector<QString> want;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class KeyTranslatorComposeTest : public ::testing::TestWithParam<Case> {};

TEST_P(KeyTranslatorComposeTest, KeyDownsCarryWhatTheApplicationShows) {
  const Case& c = GetParam();
  Xkb xkb;
  xkb_keymap* keymap = xkb.keymap(c.layout, c.variant, c.options);
  ASSERT_TRUE(keymap) << "xkb-data lacks " << c.layout << " " << c.variant;
  xkb_compose_table* table = xkb.systemTable();
  ASSERT_TRUE(table) << "no compose table (libx11-data)";
  KeyTranslator t;
  t.setKeymap(keymap);
  t.setComposeTable(table);
  xkb_keymap_unref(keymap);
  xkb_compose_table_unref(table);
  EXPECT_EQ(typed(t, c.steps), c.want);
}

const QString none;
const std::vector<Step> shifted(int code) { return {down(KEY_LEFTSHIFT), tap(code), up(KEY_LEFTSHIFT)}; }
std::vector<Step> join(std::initializer_list<std::vector<Step>> parts) {
  std::vector<Step> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// US International: ' is dead acute, " (Shift+') dead diaeresis, ` dead grave.
// German: the key right of ß is dead acute, the key left of 1 dead circumflex.
INSTANTIATE_TEST_SUITE_P(
    Sequences, KeyTranslatorComposeTest,
    ::testing::Values(
        Case{"UsIntlAcuteE", "us", "intl", "", {tap(KEY_APOSTROPHE), tap(KEY_E)}, {none, "é"}},
        Case{"UsIntlCafe", "us", "intl", "",
             {tap(KEY_C), tap(KEY_A), tap(KEY_F), tap(KEY_APOSTROPHE), tap(KEY_E)},
             {"c", "a", "f", none, "é"}},
        Case{"UsIntlDiaeresisU", "us", "intl", "",
             join({shifted(KEY_APOSTROPHE), {tap(KEY_U), tap(KEY_B)}}), {none, "ü", "b"}},
        Case{"UsIntlShiftInsideSequence", "us", "intl", "",
             join({{tap(KEY_APOSTROPHE)}, shifted(KEY_E)}), {none, "É"}},
        Case{"UsIntlDeadKeyThenSpace", "us", "intl", "", {tap(KEY_APOSTROPHE), tap(KEY_SPACE)},
             {none, "'"}},
        Case{"UsIntlDeadKeyTwice", "us", "intl", "",
             {tap(KEY_APOSTROPHE), tap(KEY_APOSTROPHE)}, {none, "´"}},
        Case{"UsIntlNoSequenceLetsTheLetterThrough", "us", "intl", "",
             {tap(KEY_APOSTROPHE), tap(KEY_B), tap(KEY_E)}, {none, "b", "e"}},
        Case{"UsIntlBackspaceCancelsAndKeepsItsText", "us", "intl", "",
             {tap(KEY_GRAVE), tap(KEY_BACKSPACE), tap(KEY_A)}, {none, "\x7f", "a"}},
        Case{"UsIntlLoneDeadKeyTypesNothing", "us", "intl", "", {tap(KEY_GRAVE)}, {none}},
        Case{"GermanAcuteE", "de", "", "", {tap(KEY_EQUAL), tap(KEY_E)}, {none, "é"}},
        Case{"GermanCircumflexO", "de", "", "", {tap(KEY_GRAVE), tap(KEY_O)}, {none, "ô"}},
        Case{"GermanAcuteSpace", "de", "", "", {tap(KEY_EQUAL), tap(KEY_SPACE)}, {none, "'"}},
        Case{"GermanCircumflexQ", "de", "", "", {tap(KEY_GRAVE), tap(KEY_Q)}, {none, "q"}},
        Case{"GermanUmlautKeyNeedsNoSequence", "de", "", "",
             {tap(KEY_LEFTBRACE), tap(KEY_B), tap(KEY_E), tap(KEY_R)}, {"ü", "b", "e", "r"}},
        Case{"ComposeKeyOC", "us", "", "compose:ralt", {tap(KEY_RIGHTALT), tap(KEY_O), tap(KEY_C)},
             {none, "©"}},
        Case{"ComposeKeyAE", "us", "", "compose:ralt", {tap(KEY_RIGHTALT), tap(KEY_A), tap(KEY_E)},
             {none, "æ"}},
        Case{"ComposeKeyWithShift", "us", "", "compose:ralt",
             join({{tap(KEY_RIGHTALT)}, shifted(KEY_A), shifted(KEY_E)}), {none, "Æ"}},
        Case{"PlainUsIsUnchanged", "us", "", "", {tap(KEY_APOSTROPHE), tap(KEY_E)}, {"'", "e"}}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

TEST(KeyTranslatorCompose, ASequenceSurvivesAKeymapReload) {
  Xkb xkb;
  xkb_keymap* intl = xkb.keymap("us", "intl");
  xkb_keymap* german = xkb.keymap("de", "");
  xkb_compose_table* table = xkb.systemTable();
  ASSERT_TRUE(intl && german && table);
  KeyTranslator t;
  t.setKeymap(intl);
  t.setComposeTable(table);
  EXPECT_EQ(typed(t, {tap(KEY_APOSTROPHE)}), std::vector<QString>{none});
  t.setKeymap(german);  // a layout switch mid-sequence
  EXPECT_EQ(typed(t, {tap(KEY_E), tap(KEY_Z)}), (std::vector<QString>{"é", "y"}));
  xkb_keymap_unref(intl);
  xkb_keymap_unref(german);
  xkb_compose_table_unref(table);
}

TEST(KeyTranslatorCompose, WithoutATableKeysTypeTheirOwnText) {
  Xkb xkb;
  xkb_keymap* intl = xkb.keymap("us", "intl");
  ASSERT_TRUE(intl);
  KeyTranslator t;
  t.setKeymap(intl);
  xkb_keymap_unref(intl);
  EXPECT_EQ(typed(t, {tap(KEY_APOSTROPHE), tap(KEY_E)}), (std::vector<QString>{none, "e"}));
}

// Sets or clears environment variables for one test.
class ScopedEnv {
 public:
  void set(const char* name, const char* value) {
    if (const char* old = std::getenv(name)) saved_.push_back({name, old, true});
    else saved_.push_back({name, {}, false});
    if (value) setenv(name, value, 1); else unsetenv(name);
  }
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
      if (it->had) setenv(it->name.c_str(), it->value.c_str(), 1); else unsetenv(it->name.c_str());
  }

 private:
  struct Saved { std::string name, value; bool had; };
  std::vector<Saved> saved_;
};

TEST(ComposeTable, LocaleComesFromLcAllThenLcCtypeThenLangElseC) {
  struct Row { const char* all; const char* ctype; const char* lang; const char* want; };
  for (const Row& r : {Row{"de_DE.UTF-8", "fr_FR.UTF-8", "en_GB.UTF-8", "de_DE.UTF-8"},
                       Row{"", "fr_FR.UTF-8", "en_GB.UTF-8", "fr_FR.UTF-8"},
                       Row{nullptr, nullptr, "en_GB.UTF-8", "en_GB.UTF-8"},
                       Row{nullptr, "", "", "C"}, Row{nullptr, nullptr, nullptr, "C"}}) {
    ScopedEnv env;
    env.set("LC_ALL", r.all);
    env.set("LC_CTYPE", r.ctype);
    env.set("LANG", r.lang);
    EXPECT_EQ(composeLocale(), QByteArray(r.want)) << r.want;
  }
}

TEST(ComposeTable, TheUsersComposeFileIsReadAndAnUnknownLocaleFallsBackToC) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  Xkb xkb;
  xkb_keymap* intl = xkb.keymap("us", "intl");
  ASSERT_TRUE(intl);
  auto typedWith = [&](const std::vector<Step>& steps) {
    xkb_compose_table* table = newUserComposeTable(xkb.context);
    KeyTranslator t;
    t.setKeymap(intl);
    t.setComposeTable(table);
    xkb_compose_table_unref(table);
    return table ? typed(t, steps) : std::vector<QString>{"no table"};
  };
  ScopedEnv env;
  env.set("HOME", home.path().toUtf8().constData());
  env.set("XCOMPOSEFILE", nullptr);
  env.set("LC_ALL", "xx_YY.UTF-8");  // no such locale: the table of C
  EXPECT_EQ(typedWith({tap(KEY_APOSTROPHE), tap(KEY_E)}), (std::vector<QString>{none, "é"}));

  // ~/.XCompose replaces the system table; including it keeps its sequences.
  QFile file(home.filePath(".XCompose"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("include \"%L\"\n<dead_acute> <b> : \"ḃ\"\n");
  file.close();
  env.set("LC_ALL", "en_US.UTF-8");
  EXPECT_EQ(typedWith({tap(KEY_APOSTROPHE), tap(KEY_B), tap(KEY_APOSTROPHE), tap(KEY_E)}),
            (std::vector<QString>{none, "ḃ", none, "é"}));

  // $XCOMPOSEFILE comes before ~/.XCompose.
  const QString other = home.filePath("other");
  QFile second(other);
  ASSERT_TRUE(second.open(QIODevice::WriteOnly));
  second.write("<dead_acute> <b> : \"β\"\n");
  second.close();
  env.set("XCOMPOSEFILE", other.toUtf8().constData());
  EXPECT_EQ(typedWith({tap(KEY_APOSTROPHE), tap(KEY_B), tap(KEY_APOSTROPHE), tap(KEY_E)}),
            (std::vector<QString>{none, "β", none, "e"}));
  xkb_keymap_unref(intl);
}

}  // namespace
