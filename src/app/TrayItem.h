// TrayItem: the persistent tray item. Its icon is the label text (live
// speed or today's word count, TrayTexts.h) drawn at whatever size the tray
// asks for, and the same text is its tooltip, followed by the save problem
// on a line of its own while saving fails. The label is recomputed on
// every change of the values it shows and the icon redrawn only when the
// text differs. A click or the context-menu gesture opens the menu.
// Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QSystemTrayIcon>

class QMenu;
class QPainter;
class QRectF;
class Store;

class TrayItem : public QObject {
  Q_OBJECT
 public:
  TrayItem(Store& store, QMenu* menu, QObject* parent = nullptr);

  const QString& label() const { return label_; }
  QSystemTrayIcon& icon() { return icon_; }
  // The store's save problem in the user's words; empty while saves work.
  void setProblem(const QString& problem);

 private:
  void refresh();
  void updateToolTip();

  Store& store_;
  QMenu* menu_;
  QSystemTrayIcon icon_;
  QString label_;
  QString problem_;
};

// Draws `text` centred in `rect`, as large as fits: one line, or two lines
// split at the first space when one line would be too small to read.
void paintTrayLabel(QPainter& painter, const QRectF& rect, const QString& text);
