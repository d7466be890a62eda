/*
 * Converts test results to and from the compact JSON array kept in the defaults. resultToJson and
 * resultFromJson handle one object and shift the date between the 1970 epoch used in memory and
 * the 2001 epoch used on disk. encodeResults refuses the whole list if any number is not finite.
 * decodeResults refuses it if any element fails, so a list is written or read all or nothing.
 */
#include "typing/TestResult.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>

namespace {

// Exactly the 8-4-4-4-12 hexadecimal form, either case, no braces.
bool isUuidText(const QString& s) {
  // Static, so the pattern compiles once; the ^ and $ anchors make a longer string that merely
  // contains a UUID fail.
  static const QRegularExpression form(QStringLiteral(
      "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-"
      "[0-9A-Fa-f]{12}$"));
  return form.match(s).hasMatch();
}

std::optional<double> number(const QJsonObject& o, const char* key) {
  const QJsonValue v = o.value(QLatin1String(key));
  // isDouble is true for every JSON number, integral or not; strings, null and absent keys give
  // nothing.
  if (!v.isDouble()) return std::nullopt;
  return v.toDouble();
}

}  // namespace

QJsonObject resultToJson(const TestResult& r) {
  QJsonObject o;
  o.insert(QStringLiteral("id"),
           r.id.toString(QUuid::WithoutBraces).toUpper());
  // Written as seconds since 2001: a date of 978307260 in memory is stored as 60.
  o.insert(QStringLiteral("date"), r.date - kReferenceDateOffset);
  o.insert(QStringLiteral("duration"), static_cast<qint64>(r.duration));
  o.insert(QStringLiteral("wpm"), r.wpm);
  o.insert(QStringLiteral("raw"), r.raw);
  o.insert(QStringLiteral("acc"), r.acc);
  return o;
}

std::optional<TestResult> resultFromJson(const QJsonValue& v) {
  if (!v.isObject()) return std::nullopt;
  const QJsonObject o = v.toObject();
  const QJsonValue id = o.value(QLatin1String("id"));
  if (!id.isString() || !isUuidText(id.toString())) return std::nullopt;
  const auto date = number(o, "date");
  const auto duration = number(o, "duration");
  const auto wpm = number(o, "wpm");
  const auto raw = number(o, "raw");
  const auto acc = number(o, "acc");
  if (!date || !duration || !wpm || !raw || !acc) return std::nullopt;
  // JSON has one number type: an integer is a whole number that fits.
  if (*duration != std::trunc(*duration) || std::abs(*duration) > 9.0e15)
    return std::nullopt;
  TestResult r;
  r.id = QUuid::fromString(id.toString());
  r.date = *date + kReferenceDateOffset;
  // The check above leaves only an integral value within ±9e15, so the cast loses nothing.
  r.duration = static_cast<int64_t>(*duration);
  r.wpm = *wpm;
  r.raw = *raw;
  r.acc = *acc;
  return r;
}

std::optional<QByteArray> encodeResults(const std::vector<TestResult>& results) {
  QJsonArray list;
  for (const TestResult& r : results) {
    if (!std::isfinite(r.date) || !std::isfinite(r.wpm) ||
        !std::isfinite(r.raw) || !std::isfinite(r.acc))
      return std::nullopt;
    list.append(resultToJson(r));
  }
  // Compact output, with no indentation or newlines, for the bytes kept in the defaults.
  return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

std::optional<std::vector<TestResult>> decodeResults(const QByteArray& bytes) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError || !doc.isArray())
    return std::nullopt;
  std::vector<TestResult> out;
  const QJsonArray list = doc.array();
  out.reserve(list.size());
  for (const QJsonValue& v : list) {
    auto r = resultFromJson(v);
    // One bad element rejects the whole list rather than being skipped; loadResults then reads it
    // as empty, and storeResults sets the old bytes aside before overwriting them.
    if (!r) return std::nullopt;
    out.push_back(*r);
  }
  return out;
}
