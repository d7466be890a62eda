// ScopedInterfaceFont: the interface font (what the system's general font
// family resolves to) replaced by another family for the life of the object,
// so widgets built meanwhile draw with it; `installed` says whether the
// family is there to test with.
#pragma once

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QString>

class ScopedInterfaceFont {
 public:
  explicit ScopedInterfaceFont(const QString& family)
      : general_(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()) {
    QFont::insertSubstitution(general_, family);
  }
  ~ScopedInterfaceFont() { QFont::removeSubstitutions(general_); }

  static bool installed(const QString& family) {
    return QFontInfo(QFont(family)).family() == family;
  }

 private:
  QString general_;
};
