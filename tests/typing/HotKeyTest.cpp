// The global hot key's shortcut (from key presses, display, JSON), the
// "miniShortcut" setting and its registration, and the shortcut recorder's
// transitions, over a hot key service that records what it is asked.
#include "EngineFixture.h"

#include "platform/EventTap.h"
#include "platform/GlobalHotKey.h"
#include "typing/HotKey.h"
#include "typing/Shortcut.h"
#include "typing/ShortcutRecorder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

using platform::kCommandFlag;
using platform::kControlFlag;
using platform::kOptionFlag;
using platform::kShiftFlag;

// ---- Shortcut

TEST(Shortcut, DisplayPutsTheModifierSymbolsInTheirOrder) {
  struct Case {
    // Each row pairs a modifier bit mask with a key name; the rows show the symbols always come
    // out in the order control, option, shift, command. For example, 0x1B00 yields all four,
    // 0x0300 only the last two, and mask 0 leaves the key name alone.
    uint32_t mods;
    const char* key;
    QString display;
  } cases[] = {
      {0x1B00, "K", QStringLiteral("\u2303\u2325\u21E7\u2318K")},
      {0x1800, "T", QStringLiteral("\u2303\u2325T")},
      {0x0300, "A", QStringLiteral("\u21E7\u2318A")},
      {0x0000, "F5", QStringLiteral("F5")},
  };
  // The code is 0 in every row because only the mask and the key name go into the display text.
  for (const Case& c : cases)
    EXPECT_EQ((Shortcut{0, c.mods, c.key}).display(), c.display) << c.key;
  // The standard shortcut is code 17 with mask 0x1800 and key T. It is what a first launch stores
  // and registers, shown as ⌃⌥T.
  EXPECT_EQ(Shortcut::standard(), (Shortcut{17, 0x1800, "T"}));
}

TEST(Shortcut, FromAKeyDownNeedsControlOptionOrCommand) {
  // From the rows, control maps to bit 0x1000 and option to 0x800. Command with shift gives 0x300
  // and all four give 0x1B00, so command is 0x100 and shift 0x200. Without control, option or
  // command the result is nullopt, even with shift.
  struct Case {
    const char* name;
    int64_t code;
    uint64_t flags;
    QString chars;
    std::optional<Shortcut> expected;
  } cases[] = {
      {"no modifier", 0, 0, "a", std::nullopt},
      {"shift alone", 0, kShiftFlag, "A", std::nullopt},
      {"command-shift A", 0, kCommandFlag | kShiftFlag, "a", Shortcut{0, 0x300, "A"}},
      {"control F5", 96, kControlFlag, QStringLiteral("\uF708"), Shortcut{96, 0x1000, "F5"}},
      {"option Space", 49, kOptionFlag, " ", Shortcut{49, 0x800, "Space"}},
      {"all four with K", 40, kControlFlag | kOptionFlag | kShiftFlag | kCommandFlag, "k",
       Shortcut{40, 0x1B00, "K"}},
      {"control Return", 36, kControlFlag, "\r", Shortcut{36, 0x1000, QStringLiteral("\u21A9")}},
      {"control Tab", 48, kControlFlag, "\t", Shortcut{48, 0x1000, QStringLiteral("\u21E5")}},
      {"control Escape", 53, kControlFlag, "\x1b", Shortcut{53, 0x1000, QStringLiteral("\u238B")}},
      {"option F12", 111, kOptionFlag, QString(), Shortcut{111, 0x800, "F12"}},
      {"no characters", 50, kControlFlag, QString(), Shortcut{50, 0x1000, "?"}},
  };
  // The key name is the uppercased character ("a" gives "A", "k" gives "K"). Space and the Return,
  // Tab and Escape characters get names or symbols of their own. When the characters are a
  // function-key character or empty, the name comes from the code: 96 gives F5 and 111 gives F12.
  // An empty string with code 50 falls back to "?".
  for (const Case& c : cases)
    EXPECT_EQ(Shortcut::fromKeyDown(c.code, c.flags, c.chars), c.expected) << c.name;
}

TEST(Shortcut, JsonNeedsAllThreeMembers) {
  // Encoding and then decoding gives back an equal shortcut, so the stored setting survives a
  // restart unchanged.
  const Shortcut s{40, 0x1B00, "K"};
  EXPECT_EQ(Shortcut::fromJson(s.toJson()), s);
  const QJsonObject o = QJsonDocument::fromJson(s.toJson()).object();
  // The JSON carries exactly the three members code, mods and key, each as its plain value.
  EXPECT_EQ(o.size(), 3);
  EXPECT_EQ(o.value("code").toInt(), 40);
  EXPECT_EQ(o.value("mods").toInt(), 0x1B00);
  EXPECT_EQ(o.value("key").toString(), "K");

  // Every entry must be rejected: empty or non-JSON text, an array instead of an object, a missing
  // member, a string code, a numeric key, a negative or fractional code, and a mask of 4294967296,
  // which is 2^32 and does not fit 32 bits.
  const char* bad[] = {
      "",
      "not json",
      "[17, 6144, \"T\"]",
      "{\"code\": 17, \"mods\": 6144}",
      "{\"code\": 17, \"key\": \"T\"}",
      "{\"mods\": 6144, \"key\": \"T\"}",
      "{\"code\": \"17\", \"mods\": 6144, \"key\": \"T\"}",
      "{\"code\": 17, \"mods\": 6144, \"key\": 5}",
      "{\"code\": -1, \"mods\": 6144, \"key\": \"T\"}",
      "{\"code\": 17.5, \"mods\": 6144, \"key\": \"T\"}",
      "{\"code\": 17, \"mods\": 4294967296, \"key\": \"T\"}",
  };
  for (const char* json : bad) EXPECT_EQ(Shortcut::fromJson(json), std::nullopt) << json;
}

// A key press as the xcb platform delivers it: X keycode = evdev code + 8.
QKeyEvent keyEvent(Qt::Key key, int evdev, Qt::KeyboardModifiers mods, const QString& text = {}) {
  // For example, evdev 20 becomes native scan code 28; the virtual key and the modifiers are
  // passed through unchanged.
  return QKeyEvent(QEvent::KeyPress, key, mods, quint32(evdev + 8), 0, 0, text);
}

TEST(Shortcut, KeyDownFromAQtKeyEvent) {
  // The text is the control character produced by holding Control, yet chars comes out as "T", so
  // the text of a controlled press does not become the key name.
  const QKeyEvent t = keyEvent(Qt::Key_T, 20, Qt::ControlModifier | Qt::AltModifier, "\x14");
  const KeyDown k = keyDownFromEvent(t);
  // Native scan code 28 (evdev 20) maps to code 17, the same code the standard shortcut uses.
  EXPECT_EQ(k.code, 17);
  // Qt's Control and Alt modifiers become the control and option flags.
  EXPECT_EQ(k.flags, kControlFlag | kOptionFlag);
  EXPECT_EQ(k.chars, "T");

  // Qt's Meta modifier becomes the command flag; evdev 63 maps to code 96, which names F5.
  const KeyDown super = keyDownFromEvent(keyEvent(Qt::Key_F5, 63, Qt::MetaModifier | Qt::ShiftModifier));
  EXPECT_EQ(super.code, 96);
  EXPECT_EQ(super.flags, kCommandFlag | kShiftFlag);
  // Command with shift gives mask 0x300, matching the bits traced in the fromKeyDown rows.
  EXPECT_EQ(Shortcut::fromKeyDown(*super.code, super.flags, super.chars),
            (Shortcut{96, 0x300, "F5"}));

  const QKeyEvent noScan(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, "a");
  // An event without a native scan code has no code at all. fromKeyDown needs one, as the
  // dereference above shows.
  EXPECT_EQ(keyDownFromEvent(noScan).code, std::nullopt);
}

// ---- HotKey

class FakeService final : public platform::GlobalHotKey {
 public:
  bool registerKey(uint32_t code, uint32_t mods) override {
    // Every call is counted. doubleRegistrations counts the calls that arrive while a registration
    // is still current, which shows whether HotKey unregistered first.
    ++registrations;
    if (current) ++doubleRegistrations;
    // A refused call leaves current as it was, so after an unregistration a refusal leaves nothing
    // registered.
    if (refuse) return false;
    current = {code, mods};
    return true;
  }
  void unregisterKey() override { current.reset(); }
  bool registered() const override { return current.has_value(); }
  void setHandler(Handler h) override {
    handler = std::move(h);
    // Counts installs so a test can check that the handler is set only once per HotKey.
    ++handlers;
  }

  // The code and mask of the key registered now, or empty when nothing is registered.
  std::optional<std::pair<uint32_t, uint32_t>> current;
  Handler handler;
  bool refuse = false;
  int registrations = 0;
  int doubleRegistrations = 0;
  int handlers = 0;
};

class HotKeyTest : public EngineFixture {
 protected:
  // Each call builds a fresh HotKey over the same defaults and service, like a new start of the
  // program reading "miniShortcut".
  std::unique_ptr<HotKey> launch() { return std::make_unique<HotKey>(*defaults_, service_); }
  std::optional<Shortcut> stored() const {
    // Returns nullopt when the setting is absent, holds no data, or does not decode as a shortcut.
    const std::optional<QByteArray> data = defaults_->data("miniShortcut");
    if (!data) return std::nullopt;
    return Shortcut::fromJson(*data);
  }
  using Reg = std::optional<std::pair<uint32_t, uint32_t>>;

  FakeService service_;
};

TEST_F(HotKeyTest, FirstLaunchStoresAndRegistersControlOptionT) {
  auto hk = launch();
  EXPECT_EQ(hk->shortcut(), Shortcut::standard());
  EXPECT_EQ(hk->shortcut()->display(), QStringLiteral("\u2303\u2325T"));
  EXPECT_EQ(stored(), Shortcut::standard());
  EXPECT_TRUE(hk->registered());
  EXPECT_EQ(service_.current, Reg({17, 0x1800}));
  EXPECT_EQ(service_.handlers, 1) << "the handler is installed once";
  // With nothing registered before, the first launch's registration never overlaps another.
  EXPECT_EQ(service_.doubleRegistrations, 0);
}

TEST_F(HotKeyTest, StoredSettingDecidesTheHotKeyAtLaunch) {
  const Shortcut standard = Shortcut::standard();
  struct Case {
    const char* name;
    platform::DefaultsValue value;
    std::optional<Shortcut> shortcut;
    platform::DefaultsValue after;  // what "miniShortcut" holds afterwards
    // The invalid stored shortcut that launch overwrote with the standard one; nullopt when
    // nothing was replaced.
    std::optional<Shortcut> replaced;
  } cases[] = {
      {"a stored shortcut", Shortcut{40, 0x1B00, "K"}.toJson(), Shortcut{40, 0x1B00, "K"},
       Shortcut{40, 0x1B00, "K"}.toJson(), std::nullopt},
      {"Super alone is enough", Shortcut{49, 0x100, "Space"}.toJson(), Shortcut{49, 0x100, "Space"},
       Shortcut{49, 0x100, "Space"}.toJson(), std::nullopt},
      {"undecodable data: removed", QByteArray("{\"code\":17}"), std::nullopt, std::monostate(),
       std::nullopt},
      {"a text: left untouched", QStringLiteral("⌃⌥T"), std::nullopt, QStringLiteral("⌃⌥T"),
       std::nullopt},
      {"an integer: left untouched", int64_t(17), std::nullopt, int64_t(17), std::nullopt},
      // Shortcuts the recorder would refuse would take a key from every
      // application: ⌃⌥T instead, stored over them.
      {"a plain key", Shortcut{0, 0, "A"}.toJson(), standard, standard.toJson(),
       Shortcut{0, 0, "A"}},
      {"Space", Shortcut{49, 0, "Space"}.toJson(), standard, standard.toJson(),
       Shortcut{49, 0, "Space"}},
      {"Shift and a key", Shortcut{0, 0x200, "A"}.toJson(), standard, standard.toJson(),
       Shortcut{0, 0x200, "A"}},
      {"bits of no modifier", Shortcut{17, 0x1, "T"}.toJson(), standard, standard.toJson(),
       Shortcut{17, 0x1, "T"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    defaults_->setValue("miniShortcut", c.value);
    // Clears the fake's registration so the expectation reflects only this case's launch, not a
    // previous iteration's.
    service_.current.reset();
    auto hk = launch();
    EXPECT_EQ(hk->shortcut(), c.shortcut);
    EXPECT_EQ(hk->registered(), c.shortcut.has_value());
    EXPECT_EQ(service_.current, c.shortcut ? Reg({c.shortcut->code, c.shortcut->mods}) : Reg());
    EXPECT_EQ(defaults_->value("miniShortcut"), c.after);
    EXPECT_EQ(hk->replaced(), c.replaced);
    // Once the standard shortcut is stored, a later launch finds a valid value and reports no
    // replacement.
    EXPECT_EQ(launch()->replaced(), std::nullopt) << "the next launch";
  }
  // After the undecodable value was removed, the next launch brings ⌃⌥T.
  defaults_->setData("miniShortcut", "garbage");
  // This launch only removes the undecodable data and registers nothing. The empty setting then
  // makes the next launch behave like a first launch.
  launch();
  auto next = launch();
  EXPECT_EQ(next->shortcut(), Shortcut::standard());
  EXPECT_EQ(stored(), Shortcut::standard());
}

TEST_F(HotKeyTest, AssignmentsStoreAndRegisterExactlyOnce) {
  auto hk = launch();
  QSignalSpy changed(hk.get(), &HotKey::shortcutChanged);
  const int before = service_.registrations;
  // Assigning the current shortcut is not skipped: it still signals, stores and registers once,
  // after unregistering the old one.
  hk->setShortcut(Shortcut::standard());  // the same one: stored and registered again
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(service_.registrations, before + 1);
  EXPECT_EQ(service_.doubleRegistrations, 0) << "the old registration goes first";

  hk->setShortcut(Shortcut{40, 0x1800, "K"});
  EXPECT_EQ(stored(), (Shortcut{40, 0x1800, "K"}));
  EXPECT_EQ(service_.current, Reg({40, 0x1800}));

  hk->setShortcut(std::nullopt);
  // Removing the shortcut deletes the setting rather than storing an empty value, so a later
  // launch falls back to the standard shortcut.
  EXPECT_FALSE(defaults_->contains("miniShortcut"));
  EXPECT_FALSE(hk->registered());
  EXPECT_FALSE(service_.current.has_value());
  EXPECT_EQ(launch()->shortcut(), Shortcut::standard()) << "the next launch";
}

TEST_F(HotKeyTest, ARefusedRegistrationKeepsTheShortcutAndIsKnown) {
  service_.refuse = true;
  auto hk = launch();
  EXPECT_EQ(hk->shortcut(), Shortcut::standard());
  EXPECT_EQ(stored(), Shortcut::standard());
  // A refused registration keeps the shortcut and its stored value; only registered() and
  // refused() tell the difference.
  EXPECT_FALSE(hk->registered());
  EXPECT_EQ(hk->refused(), Shortcut::standard());

  QSignalSpy changed(hk.get(), &HotKey::refusedChanged);
  const Shortcut k{40, 0x1800, "K"};
  const struct {
    const char* name;
    std::function<void()> act;
    std::optional<Shortcut> refused;
    int changes;  // refusedChanged signals
  } steps[] = {
      {"registered again, refused again", [&] { hk->registerKey(); }, Shortcut::standard(), 0},
      {"unregistered for a recording", [&] { hk->unregisterKey(); }, Shortcut::standard(), 0},
      {"another shortcut, refused too", [&] { hk->setShortcut(k); }, k, 1},
      {"accepted", [&] { service_.refuse = false; hk->registerKey(); }, std::nullopt, 1},
      {"refused once more", [&] { service_.refuse = true; hk->registerKey(); }, k, 1},
      {"removed", [&] { hk->setShortcut(std::nullopt); }, std::nullopt, 1},
  };
  // The steps run in order on one HotKey. refusedChanged fires only when the refused value
  // changes, so refusing the same shortcut again or unregistering emits nothing.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    changed.clear();
    step.act();
    EXPECT_EQ(hk->refused(), step.refused);
    EXPECT_EQ(changed.count(), step.changes);
  }
}

TEST_F(HotKeyTest, PressesArriveOnALaterTurnOfTheLoop) {
  auto hk = launch();
  QSignalSpy pressed(hk.get(), &HotKey::pressed);
  // The service handler is called directly, as the platform would call it.
  service_.handler();
  EXPECT_EQ(pressed.count(), 0) << "queued, not called from the service";
  // The pressed signal is queued, so it arrives only once the event loop runs inside wait.
  EXPECT_TRUE(pressed.wait(1000));
}

// ---- ShortcutRecorder

class RecorderTest : public HotKeyTest {
 protected:
  void SetUp() override {
    hk_ = launch();
    recorder_ = std::make_unique<ShortcutRecorder>(*hk_);
    // The line edit receives the key presses the recorder lets through, so its text shows whether
    // a press was swallowed.
    target_.show();  // where key presses land while recording
  }
  // Destroys the recorder while hk_ and target_ still exist. Member order alone would destroy
  // target_ first.
  void TearDown() override { recorder_.reset(); }

  // A key press sent to another widget: the recorder sees it first.
  void press(Qt::Key key, int evdev, Qt::KeyboardModifiers mods = {}, const QString& text = {}) {
    QKeyEvent e = keyEvent(key, evdev, mods, text);
    // sendEvent delivers at once, so each check right after press sees the recorder's reaction.
    QApplication::sendEvent(&target_, &e);
  }

  std::unique_ptr<HotKey> hk_;
  std::unique_ptr<ShortcutRecorder> recorder_;
  QLineEdit target_;
};

TEST_F(RecorderTest, IdleAndRecordingStates) {
  EXPECT_EQ(recorder_->chipText(), QStringLiteral("\u2303\u2325T"));
  EXPECT_TRUE(recorder_->removeShown());
  // Clicking the chip starts recording. This unregisters the hot key, so pressing the current
  // combination reaches the recorder.
  recorder_->chip()->click();
  EXPECT_TRUE(recorder_->recording());
  EXPECT_EQ(recorder_->chipText(), QStringLiteral("press keys…"));
  EXPECT_FALSE(recorder_->removeShown());
  EXPECT_FALSE(hk_->registered()) << "unregistered while recording";
  EXPECT_EQ(hk_->shortcut(), Shortcut::standard()) << "the shortcut stays";
  recorder_->chip()->click();  // a second click stops
  EXPECT_FALSE(recorder_->recording());
  EXPECT_TRUE(hk_->registered());
}

TEST_F(RecorderTest, KeyPressesWhileRecording) {
  const QString standard = QStringLiteral("\u2303\u2325T");
  const auto ctlAlt = Qt::ControlModifier | Qt::AltModifier;
  struct Case {
    const char* name;
    Qt::Key key;
    int evdev;
    Qt::KeyboardModifiers mods;
    bool stillRecording;
    QString chip;
    std::optional<Shortcut> shortcut;
  } cases[] = {
      {"Escape cancels", Qt::Key_Escape, 1, {}, false, standard, Shortcut::standard()},
      {"control-Escape cancels too", Qt::Key_Escape, 1, Qt::ControlModifier, false, standard,
       Shortcut::standard()},
      {"control-option-K records", Qt::Key_K, 37, ctlAlt, false,
       QStringLiteral("\u2303\u2325K"), Shortcut{40, 0x1800, "K"}},
      {"K alone beeps", Qt::Key_K, 37, {}, true, "press keys…", Shortcut::standard()},
      {"shift-K beeps", Qt::Key_K, 37, Qt::ShiftModifier, true, "press keys…",
       Shortcut::standard()},
      {"a modifier alone waits", Qt::Key_Control, 29, Qt::ControlModifier, true, "press keys…",
       Shortcut::standard()},
      {"the current shortcut is recorded again", Qt::Key_T, 20, ctlAlt, false, standard,
       Shortcut::standard()},
      {"Delete removes", Qt::Key_Backspace, 14, {}, false, "record shortcut", std::nullopt},
      {"option-Delete removes", Qt::Key_Backspace, 14, Qt::AltModifier, false,
       "record shortcut", std::nullopt},
  };
  // Each case starts from the standard shortcut with a fresh recording. It also counts
  // registrations so that a finished recording can be seen to register again.
  for (const Case& c : cases) {
    hk_->setShortcut(Shortcut::standard());
    recorder_->start();
    const int registrations = service_.registrations;
    press(c.key, c.evdev, c.mods, "k");
    EXPECT_EQ(recorder_->recording(), c.stillRecording) << c.name;
    EXPECT_EQ(recorder_->chipText(), c.chip) << c.name;
    EXPECT_EQ(hk_->shortcut(), c.shortcut) << c.name;
    EXPECT_EQ(stored(), c.shortcut) << c.name;
    // The key stays unregistered while recording continues, and after a removal there is nothing
    // to register.
    EXPECT_EQ(hk_->registered(), !c.stillRecording && c.shortcut.has_value()) << c.name;
    if (!c.stillRecording && c.shortcut) {
      EXPECT_EQ(service_.current, Reg({c.shortcut->code, c.shortcut->mods})) << c.name;
      EXPECT_GT(service_.registrations, registrations) << c.name;
    }
    // The remove button is never shown while recording is still running.
    EXPECT_FALSE(recorder_->removeShown() && c.stillRecording) << c.name;
    EXPECT_EQ(target_.text(), "") << c.name << ": the press is swallowed";
    // Ends any recording a case left open so that the next case starts from idle.
    recorder_->stop();
  }
}

TEST_F(RecorderTest, StoppingRegistersThePreviousShortcutAgain) {
  recorder_->start();
  recorder_->show();
  // Hiding the page ends the recording and registers the kept shortcut again; later presses reach
  // the line edit.
  recorder_->hide();  // leaving the page
  EXPECT_FALSE(recorder_->recording());
  EXPECT_TRUE(hk_->registered());
  press(Qt::Key_K, 37, {}, "k");
  EXPECT_EQ(target_.text(), "k") << "no longer listening";

  recorder_->start();
  // Destroying the recorder in the middle of a recording also registers the shortcut again.
  recorder_.reset();  // destroyed while recording
  EXPECT_TRUE(hk_->registered());
}

TEST_F(RecorderTest, ARefusedShortcutIsShownAsNotActive) {
  EXPECT_EQ(recorder_->noteShown(), "");
  service_.refuse = true;
  // A registration refused after launch shows a note next to the unchanged chip text.
  hk_->registerKey();  // the desktop took the combination meanwhile
  EXPECT_EQ(recorder_->chipText(), QStringLiteral("\u2303\u2325T")) << "still shown";
  EXPECT_EQ(recorder_->noteShown(), "Not active: already in use");
  recorder_->start();
  EXPECT_EQ(recorder_->noteShown(), "") << "not while recording";
  service_.refuse = false;
  press(Qt::Key_K, 37, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(recorder_->chipText(), QStringLiteral("\u2303\u2325K"));
  EXPECT_EQ(recorder_->noteShown(), "") << "the new one works";
  service_.refuse = true;
  // With the shortcut removed there is nothing to register, so the refusal flag set above produces
  // no note.
  recorder_->removeButton()->click();
  EXPECT_EQ(recorder_->noteShown(), "") << "no shortcut, nothing refused";
}

TEST_F(RecorderTest, RemoveButtonRemovesWithoutRecording) {
  recorder_->removeButton()->click();
  EXPECT_EQ(hk_->shortcut(), std::nullopt);
  EXPECT_FALSE(defaults_->contains("miniShortcut"));
  EXPECT_FALSE(hk_->registered());
  EXPECT_EQ(recorder_->chipText(), "record shortcut");
  EXPECT_FALSE(recorder_->removeShown());
  EXPECT_FALSE(recorder_->recording());
  // Recording a new one brings the button back.
  recorder_->start();
  // Control with F5 (evdev 63) is accepted, records as ⌃F5, and brings the remove button back.
  press(Qt::Key_F5, 63, Qt::ControlModifier);
  EXPECT_EQ(recorder_->chipText(), "\u2303F5");
  EXPECT_TRUE(recorder_->removeShown());
}

// ---- Stream matching without X11

TEST(TapGlobalHotKey, MatchesKeyDownsWithExactlyTheModifiers) {
  // Built with nullptr; the test feeds events directly through feed instead of a live event tap.
  platform::TapGlobalHotKey hk(nullptr);
  int presses = 0;
  hk.setHandler([&] { ++presses; });
  using platform::KeyEvent;
  const uint64_t ctlOpt = kControlFlag | kOptionFlag;
  // The fields are the event type, code, text, modifier flags and the auto-repeat flag.
  const KeyEvent press{platform::kKeyDown, 17, "t", ctlOpt, false};
  hk.feed(press);
  EXPECT_EQ(presses, 0) << "nothing registered";
  // Mask 0x1800 corresponds to the control and option flags in the events below.
  ASSERT_TRUE(hk.registerKey(17, 0x1800));
  struct Case {
    const char* name;
    KeyEvent e;
    int counts;
  } cases[] = {
      {"the combination", press, 1},
      {"with Caps Lock's text", {platform::kKeyDown, 17, "T", ctlOpt, false}, 1},
      {"with Shift as well", {platform::kKeyDown, 17, "T", ctlOpt | kShiftFlag, false}, 0},
      {"Control only", {platform::kKeyDown, 17, "t", kControlFlag, false}, 0},
      {"another key", {platform::kKeyDown, 16, "y", ctlOpt, false}, 0},
      {"a repeat", {platform::kKeyDown, 17, "t", ctlOpt, true}, 0},
      {"the release", {platform::kKeyUp, 17, "", ctlOpt, false}, 0},
  };
  // A match needs a key-down that is not a repeat, the registered code, and exactly control and
  // option. The text is ignored, so "T" and "t" both count.
  for (const Case& c : cases) {
    presses = 0;
    hk.feed(c.e);
    EXPECT_EQ(presses, c.counts) << c.name;
  }
  // After unregistering, even the exact combination calls the handler no more.
  hk.unregisterKey();
  presses = 0;
  hk.feed(press);
  EXPECT_EQ(presses, 0);
}

}  // namespace
