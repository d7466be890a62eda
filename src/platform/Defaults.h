// Defaults: the per-user typed key-value store behind every setting, the hot
// key and the speed-test results (one domain = one JSON file,
// $XDG_CONFIG_HOME/<domain>/defaults.json, mode 0600, replaced atomically on
// every write).
//
// Values keep their type: the text "60" is not the integer 60, and a read that
// asks for one type sees any other type as absent. Writes take effect for
// every later read at once; `changed(key)` is emitted after each write so that
// views bound to the same key render again. Main thread only.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <variant>

namespace platform {

// Absent (monostate), Boolean, integer, double, text or data.
using DefaultsValue =
    std::variant<std::monostate, bool, int64_t, double, QString, QByteArray>;

class Defaults : public QObject {
  Q_OBJECT
 public:
  // The domain stored in `filePath`. A missing or unreadable file reads as an
  // empty domain; an unreadable one (it does not decode, or it is over
  // kLargestFile or no regular file, and so is not even read) is set aside
  // before the first write. Opening changes nothing on disk, so that it may
  // read a file another process is writing.
  explicit Defaults(QString filePath, QObject* parent = nullptr);

  // Beyond any real domain (300 test results and every setting take about
  // 64 KB, twice that with a list kept aside): a larger file is not read,
  // which would cost memory and, on every later write, main-thread time that
  // keys typed meanwhile would wait for, but counts as unreadable.
  static constexpr qint64 kLargestFile = 256 * 1024;  // bytes

  // The standard domain "Velquist" under $XDG_CONFIG_HOME (default ~/.config),
  // opened by its owner, the one instance of the app: first the temporary
  // files of writes that a crash or a kill cut short are removed. Not before
  // the single-instance claim.
  static Defaults& standard();
  // Path of a domain's file under $XDG_CONFIG_HOME.
  static QString domainPath(const QString& domain);
  // Another domain read whole; nothing when it does not exist.
  static std::optional<std::map<QString, DefaultsValue>> readDomain(
      const QString& domain);

  // Boolean read: the stored Boolean, false when absent or of another type.
  bool boolValue(const QString& key) const;
  // Value read restricted to one type: nothing when absent or of another type.
  std::optional<bool> boolean(const QString& key) const;
  std::optional<int64_t> integer(const QString& key) const;
  std::optional<QString> text(const QString& key) const;
  std::optional<QByteArray> data(const QString& key) const;
  // Value read of any type (monostate when absent).
  DefaultsValue value(const QString& key) const;
  bool contains(const QString& key) const;

  void setBool(const QString& key, bool v);
  void setInteger(const QString& key, int64_t v);
  void setText(const QString& key, const QString& v);
  void setData(const QString& key, const QByteArray& v);
  // Writing monostate removes the key.
  void setValue(const QString& key, const DefaultsValue& v);
  void remove(const QString& key);

  QString filePath() const { return path_; }

 signals:
  void changed(const QString& key);
  // The unreadable file was renamed aside to `path` (SafeFile's setAside),
  // just before the first write replaced it.
  void fileSetAside(const QString& path);

 private:
  void write();

  QString path_;
  std::map<QString, DefaultsValue> values_;
  bool unreadableOnDisk_ = false;
};

}  // namespace platform
