// TestResult: one finished speed test, and the JSON form of the stored result
// list (the bytes kept under "testResults" in the user defaults, oldest first,
// at most kMaxStoredResults elements).
//
// JSON form of one result, all six members required when reading:
//   "id"       string, the UUID in its 36-character form (written upper case,
//              read in either case)
//   "date"     number, seconds since 2001-01-01 00:00:00 UTC, with fraction
//   "duration" integer, seconds
//   "wpm", "raw", "acc"  numbers
// A list with any element that lacks a member, has one of the wrong type or an
// unreadable UUID does not decode at all.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

struct TestResult {
  QUuid id;              // new for every result
  double date = 0;       // when the test finished, seconds since 1970-01-01 UTC
  int64_t duration = 0;  // the test's length in seconds
  double wpm = 0;        // net words per minute (5 characters = 1 word)
  double raw = 0;        // raw words per minute
  double acc = 0;        // correct / counted keystrokes x 100, unrounded

  bool operator==(const TestResult&) const = default;
};

// Seconds from 1970-01-01 to 2001-01-01 UTC, the epoch of the stored "date".
inline constexpr double kReferenceDateOffset = 978307200.0;
// The stored list keeps the newest this many results.
inline constexpr size_t kMaxStoredResults = 300;

QJsonObject resultToJson(const TestResult& r);
// Nothing when a member is missing, of the wrong type, or the UUID unreadable.
std::optional<TestResult> resultFromJson(const QJsonValue& v);

// The bytes of a JSON array of results; nothing when a number is not finite
// (JSON cannot carry it).
std::optional<QByteArray> encodeResults(const std::vector<TestResult>& results);
// Nothing unless `bytes` is a JSON array whose every element decodes.
std::optional<std::vector<TestResult>> decodeResults(const QByteArray& bytes);
