// The pairing rule of the typing views: which presses are a key's first press
// and which are its auto-repeats, from the presses and releases in order.
#include "typing/HeldKeys.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Phase = KeyPress::Phase;

// One event: a press or a release (`up`), or the view losing the focus
// (`clear`); `scan` 0 is an event without a native scan code.
struct Ev {
  enum Kind { press, up, clear } kind;
  quint32 scan;
  int key = Qt::Key_A;
  bool qtRepeat = false;
};

std::vector<Phase> phases(const std::vector<Ev>& events) {
  HeldKeys held;
  std::vector<Phase> out;
  for (const Ev& e : events) {
    if (e.kind == Ev::clear) {
      held.clear();
      continue;
    }
    const QKeyEvent k(e.kind == Ev::press ? QEvent::KeyPress : QEvent::KeyRelease, e.key,
                      Qt::NoModifier, e.scan, 0, 0, QStringLiteral("a"), e.qtRepeat);
    if (e.kind == Ev::press) out.push_back(held.press(k));
    else held.release(k);
  }
  return out;
}

constexpr Phase D = Phase::down, R = Phase::repeat;
constexpr quint32 kA = 38, kB = 56;

TEST(HeldKeys, PairsPressesWithReleases) {
  struct Case {
    const char* name;
    std::vector<Ev> events;
    std::vector<Phase> want;
  } cases[] = {
      {"press, release, press", {{Ev::press, kA}, {Ev::up, kA}, {Ev::press, kA}}, {D, D}},
      {"a held key: presses without releases (detectable auto-repeat)",
       {{Ev::press, kA}, {Ev::press, kA}, {Ev::press, kA}, {Ev::up, kA}, {Ev::press, kA}},
       {D, R, R, D}},
      {"another key while one is held",
       {{Ev::press, kA}, {Ev::press, kB}, {Ev::up, kB}, {Ev::press, kB}, {Ev::press, kA}},
       {D, D, D, R}},
      {"made-up releases Qt recognised leave the key down",
       {{Ev::press, kA}, {Ev::up, kA, Qt::Key_A, true}, {Ev::press, kA, Qt::Key_A, true},
        {Ev::up, kA, Qt::Key_A, true}, {Ev::press, kA}, {Ev::up, kA}, {Ev::press, kA}},
       {D, R, R, D}},
      {"Qt's repeat flag alone is a repeat", {{Ev::press, kA, Qt::Key_A, true}}, {R}},
      {"losing the focus forgets the held keys",
       {{Ev::press, kA}, {Ev::clear, 0}, {Ev::press, kA}}, {D, D}},
      {"a release of a key never pressed changes nothing",
       {{Ev::up, kB}, {Ev::press, kB}, {Ev::press, kB}}, {D, R}},
      {"one Qt key on two keyboard keys (main and keypad 1)",
       {{Ev::press, 10, Qt::Key_1}, {Ev::press, 87, Qt::Key_1}}, {D, D}},
      {"without scan codes, Qt's key code",
       {{Ev::press, 0, Qt::Key_A}, {Ev::press, 0, Qt::Key_A}, {Ev::press, 0, Qt::Key_B},
        {Ev::up, 0, Qt::Key_A}, {Ev::press, 0, Qt::Key_A}},
       {D, R, D, D}},
  };
  for (const Case& c : cases) EXPECT_EQ(phases(c.events), c.want) << c.name;
}

}  // namespace
