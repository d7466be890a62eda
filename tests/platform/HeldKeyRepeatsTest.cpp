// The repeats of held keys worked out from press and release times, as a
// source settles them: before each event, at the event's time.
#include "platform/HeldKeyRepeats.h"

#include <gtest/gtest.h>

#include <vector>

using platform::HeldKeyRepeats;
using platform::RepeatControls;

namespace {

// X key codes.
constexpr int kBackSpace = 22, kA = 38, kShift = 50;

RepeatControls controls(uint32_t delay, uint32_t interval, bool on = true) {
  RepeatControls c;
  c.on = on;
  c.delay = delay;
  c.interval = interval;
  c.keys.set();
  c.keys[kShift] = false;  // modifiers do not repeat
  return c;
}

struct Step {
  enum Kind { press, release, change } kind;
  int key = 0;
  uint32_t time = 0;
  RepeatControls controls{};  // for `change`
};

Step press(int key, uint32_t time) { return {Step::press, key, time}; }
Step release(int key, uint32_t time) { return {Step::release, key, time}; }
Step change(const RepeatControls& c, uint32_t time) { return {Step::change, 0, time, c}; }

}  // namespace

namespace platform {
bool operator==(const HeldKeyRepeats::Repeats& a, const HeldKeyRepeats::Repeats& b) {
  return a.key == b.key && a.count == b.count && a.exact == b.exact;
}
void PrintTo(const HeldKeyRepeats::Repeats& r, std::ostream* os) {
  *os << "{key " << r.key << ", " << r.count << (r.exact ? "}" : ", or more}");
}
}  // namespace platform

TEST(HeldKeyRepeatsTest, RepeatsFollowTheServersDelayRateAndKeys) {
  using R = HeldKeyRepeats::Repeats;
  struct Row {
    const char* name;
    RepeatControls controls;
    std::vector<Step> steps;
    std::vector<R> told;
  };
  // Repeats after 300 ms, then every 33 ms (30 a second): due at 300, 333,
  // 366, 399, 432, 465, ... ms after the press.
  const RepeatControls fast = controls(300, 33);
  const RepeatControls later = controls(500, 33);
  RepeatControls aOff = fast;
  aOff.keys[kA] = false;
  RepeatControls shiftOn = fast;
  shiftOn.keys[kShift] = true;
  const Row rows[] = {
      {"released before the delay", fast, {press(kBackSpace, 1000), release(kBackSpace, 1290)}, {}},
      {"held Backspace, released between two repeats",
       fast, {press(kBackSpace, 1000), release(kBackSpace, 1450)}, {{kBackSpace, 5, true}}},
      {"released just after a repeat was due: one more may have come",
       fast, {press(kBackSpace, 1000), release(kBackSpace, 1470)}, {{kBackSpace, 5, false}}},
      {"a doubt is told once",
       fast, {press(kBackSpace, 1000), release(kShift, 1470), release(kBackSpace, 1472)},
       {{kBackSpace, 5, false}}},
      {"released just before the first repeat was due",
       fast, {press(kBackSpace, 1000), release(kBackSpace, 1298)}, {{kBackSpace, 0, false}}},
      {"the server's defaults: 660 ms, then every 40 ms",
       controls(660, 40), {press(kBackSpace, 0), release(kBackSpace, 1010)}, {{kBackSpace, 9, true}}},
      {"a long hold: the lateness adds up",
       fast, {press(kA, 0), release(kA, 1490)}, {{kA, 34, false}}},
      {"a held letter", fast, {press(kA, 0), release(kA, 390)}, {{kA, 3, true}}},
      {"a key that does not repeat", aOff, {press(kA, 0), release(kA, 2000)}, {}},
      {"repeat off", controls(300, 33, false), {press(kA, 0), release(kA, 2000)}, {}},
      {"a modifier held meanwhile: the letter goes on repeating, told in parts",
       fast,
       {press(kA, 0), press(kShift, 390), release(kShift, 520), release(kA, 590)},
       {{kA, 3, true}, {kA, 4, true}, {kA, 2, true}}},
      {"another repeating key takes over, and its release does not bring the first back",
       fast,
       {press(kA, 0), press(kBackSpace, 390), release(kBackSpace, 580), release(kA, 2000)},
       {{kA, 3, true}}},
      {"a modifier set to repeat takes over too",
       shiftOn,
       {press(kA, 0), press(kShift, 390), release(kShift, 680), release(kA, 2000)},
       {{kA, 3, true}}},
      {"a second press of the repeating key changes nothing",
       fast, {press(kA, 0), press(kA, 200), release(kA, 450)}, {{kA, 5, true}}},
      {"new timing under way: the rest of the hold is not known",
       fast,
       {press(kBackSpace, 0), change(later, 390), release(kBackSpace, 2000)},
       {{kBackSpace, 3, true}, {kBackSpace, 0, false}}},
      {"controls that leave the repeat as it was",
       fast, {press(kA, 0), change(shiftOn, 100), release(kA, 450)}, {{kA, 5, true}}},
      {"the server's clock wraps around",
       fast, {press(kBackSpace, 0xFFFFFF00u), release(kBackSpace, 450 - 0x100)},
       {{kBackSpace, 5, true}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HeldKeyRepeats repeats;
    repeats.setControls(row.controls);
    std::vector<R> told;
    for (const Step& step : row.steps) {
      if (const auto r = repeats.settle(step.time)) told.push_back(*r);
      switch (step.kind) {
        case Step::press: repeats.press(step.key, step.time); break;
        case Step::release: repeats.release(step.key); break;
        case Step::change: repeats.setControls(step.controls); break;
      }
    }
    EXPECT_EQ(told, row.told);
  }
}
