// The defaults file holding any bytes: reading never crashes, and the first
// write never loses the file. When it was read, every value it held is
// still there afterwards, with its type; when it was not, it is set aside
// whole, byte for byte, and nothing of it was taken as a setting.
#include "Check.h"

#include "platform/Defaults.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>

namespace {

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Equal values; a stored NaN is the same NaN.
bool same(const platform::DefaultsValue& a, const platform::DefaultsValue& b) {
  if (std::holds_alternative<double>(a) && std::holds_alternative<double>(b) &&
      std::isnan(std::get<double>(a)) && std::isnan(std::get<double>(b)))
    return true;
  return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir(QDir::tempPath() + "/velquist-fuzz-XXXXXX");
  QDir folder(dir.path());
  for (const QString& name : folder.entryList(QDir::Files)) folder.remove(name);

  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString path = dir.path() + "/defaults.json";
  {
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly));
    FUZZ_CHECK(f.write(bytes) == bytes.size());
  }

  const QString probe = QStringLiteral("\x01probe");
  std::map<QString, platform::DefaultsValue> seen;
  {
    platform::Defaults d(path);
    for (const QString& key : QJsonDocument::fromJson(bytes).object().keys())
      if (key != probe) seen[key] = d.value(key);
    d.setBool(probe, true);
  }

  const platform::Defaults after(path);
  FUZZ_CHECK(after.boolValue(probe));
  const QStringList aside = folder.entryList({"defaults.json.unreadable-*"}, QDir::Files);
  if (aside.isEmpty()) {
    for (const auto& [key, value] : seen) FUZZ_CHECK(same(after.value(key), value));
  } else {
    FUZZ_CHECK(aside.size() == 1);
    FUZZ_CHECK(readAll(dir.path() + "/" + aside[0]) == bytes);
    for (const auto& [key, value] : seen) FUZZ_CHECK(std::holds_alternative<std::monostate>(value));
  }
  return 0;
}
