#include "platform/Defaults.h"

#include "platform/Paths.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

// File form: one JSON object, key -> a one-member object whose name is the
// value's type, so that types survive the round trip exactly:
//   {"paused": {"bool": true}, "refresh": {"int": "60"},
//    "x": {"double": "0.5"}, "keyboardLayout": {"text": "full"},
//    "testResults": {"data": "<base64>"}}
// Integers and doubles are written as text so that 64-bit integers and every
// double (non-finite ones too) come back unchanged.

namespace platform {

namespace {

std::optional<DefaultsValue> decodeValue(const QJsonValue& v) {
  if (!v.isObject()) return std::nullopt;
  const QJsonObject o = v.toObject();
  if (o.size() != 1) return std::nullopt;
  const QString tag = o.begin().key();
  const QJsonValue x = o.begin().value();
  if (tag == u"bool" && x.isBool()) return x.toBool();
  if (tag == u"text" && x.isString()) return x.toString();
  if (tag == u"int" && x.isString()) {
    bool ok = false;
    const qlonglong n = x.toString().toLongLong(&ok);
    if (ok) return int64_t{n};
  }
  if (tag == u"double" && x.isString()) {
    bool ok = false;
    const double d = x.toString().toDouble(&ok);
    if (ok) return d;
  }
  if (tag == u"data" && x.isString()) {
    auto decoded = QByteArray::fromBase64Encoding(x.toString().toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (decoded) return *decoded;
  }
  return std::nullopt;
}

QJsonValue encodeValue(const DefaultsValue& v) {
  struct Encoder {
    QJsonObject operator()(std::monostate) const { return {}; }
    QJsonObject operator()(bool b) const { return {{"bool", b}}; }
    QJsonObject operator()(int64_t n) const { return {{"int", QString::number(n)}}; }
    QJsonObject operator()(double d) const { return {{"double", QString::number(d, 'g', 17)}}; }
    QJsonObject operator()(const QString& s) const { return {{"text", s}}; }
    QJsonObject operator()(const QByteArray& b) const {
      return {{"data", QString::fromLatin1(b.toBase64())}};
    }
  };
  return std::visit(Encoder{}, v);
}

enum class Read { missing, ok, unreadable };

Read readFile(const QString& path, std::map<QString, DefaultsValue>& out) {
  const OpenedToRead opened = openToRead(path);
  if (opened.error == ENOENT) return Read::missing;
  if (opened.error != 0) return Read::unreadable;
  QFile file;
  if (!file.open(opened.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(opened.fd);
    return Read::unreadable;
  }
  if (opened.st.st_size > Defaults::kLargestFile) return Read::unreadable;
  const QByteArray bytes = file.read(opened.st.st_size);
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return Read::unreadable;
  const QJsonObject root = doc.object();
  for (auto it = root.begin(); it != root.end(); ++it) {
    std::optional<DefaultsValue> v = decodeValue(it.value());
    if (!v) return Read::unreadable;
    out[it.key()] = std::move(*v);
  }
  return Read::ok;
}

}  // namespace

Defaults::Defaults(QString filePath, QObject* parent) : QObject(parent), path_(std::move(filePath)) {
  if (readFile(path_, values_) == Read::unreadable) {
    values_.clear();
    unreadableOnDisk_ = true;
  }
}

Defaults& Defaults::standard() {
  static Defaults* defaults = [] {
    const QString path = domainPath(QStringLiteral("Velquist"));
    removeStaleTemporaries(path);
    return new Defaults(path);
  }();
  return *defaults;
}

QString Defaults::domainPath(const QString& domain) {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + "/.config";
  return base + "/" + domain + "/defaults.json";
}

std::optional<std::map<QString, DefaultsValue>> Defaults::readDomain(const QString& domain) {
  std::map<QString, DefaultsValue> values;
  if (readFile(domainPath(domain), values) != Read::ok) return std::nullopt;
  return values;
}

bool Defaults::boolValue(const QString& key) const { return boolean(key).value_or(false); }

namespace {
template <class T>
std::optional<T> typed(const std::map<QString, DefaultsValue>& values, const QString& key) {
  auto it = values.find(key);
  if (it == values.end() || !std::holds_alternative<T>(it->second)) return std::nullopt;
  return std::get<T>(it->second);
}
}  // namespace

std::optional<bool> Defaults::boolean(const QString& key) const { return typed<bool>(values_, key); }
std::optional<int64_t> Defaults::integer(const QString& key) const { return typed<int64_t>(values_, key); }
std::optional<QString> Defaults::text(const QString& key) const { return typed<QString>(values_, key); }
std::optional<QByteArray> Defaults::data(const QString& key) const { return typed<QByteArray>(values_, key); }

DefaultsValue Defaults::value(const QString& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? DefaultsValue{} : it->second;
}

bool Defaults::contains(const QString& key) const { return values_.count(key) > 0; }

void Defaults::setBool(const QString& key, bool v) { setValue(key, v); }
void Defaults::setInteger(const QString& key, int64_t v) { setValue(key, v); }
void Defaults::setText(const QString& key, const QString& v) { setValue(key, v); }
void Defaults::setData(const QString& key, const QByteArray& v) { setValue(key, v); }
void Defaults::remove(const QString& key) { setValue(key, std::monostate{}); }

void Defaults::setValue(const QString& key, const DefaultsValue& v) {
  if (std::holds_alternative<std::monostate>(v)) values_.erase(key);
  else values_[key] = v;
  write();
  emit changed(key);
}

void Defaults::write() {
  makePrivateFolder(QFileInfo(path_).absolutePath());
  if (unreadableOnDisk_) {
    // Keep the undecodable file; if it cannot be moved, do not overwrite it.
    QString aside;
    if (QFileInfo::exists(path_) && (aside = setAside(path_)).isEmpty()) return;
    unreadableOnDisk_ = false;
    if (!aside.isEmpty()) emit fileSetAside(aside);
  }
  QJsonObject root;
  for (const auto& [key, value] : values_) root.insert(key, encodeValue(value));
  const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Compact);
  replaceFile(path_, {QByteArrayView(bytes)});
}

}  // namespace platform
