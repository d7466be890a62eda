// TestTexts: every number and text that the test window and its result
// screen show, as plain functions so the rules are tested without a display.
//
// Speeds are cut toward zero; the live accuracy of a running test is cut
// toward zero; a stored result's accuracy is rounded, halves away from zero.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace testtexts {

// Whole part of a double, cut toward zero and saturated to the int64 range
// (NaN gives 0), so that a corrupt stored speed cannot overflow.
int64_t whole(double v);

// "97%" for 96.5.
QString resultAccuracy(double acc);

// The personal-best line of the result screen.
struct BestLine {
  enum class Kind { none, firstResult, newBest, behind } kind = Kind::none;
  QString text;  // "First result", "New personal best", "3 behind your best"
};
// `newBest`: the result is a new personal best (TypingTest::isNewBest).
BestLine bestLine(bool newBest, std::optional<double> prevBest, double wpm);

// The "vs everyday" cell: "1.3×" or "–", and its help text.
struct Figure {
  QString value;
  QString help;
};
Figure everyday(double everydayWPM, double wpm);

// "112/3/1/2": correct, incorrect, extra, missed.
QString characters(int64_t correct, int64_t incorrect, int64_t extra,
                   int64_t missed);

// "best · 30s".
QString bestCaption(int64_t duration);

// The footer's key hints in order; "⏎" only once the test has finished.
struct KeyHint {
  QString key;
  QString label;
};
std::vector<KeyHint> keyHints(bool finished);

}  // namespace testtexts
