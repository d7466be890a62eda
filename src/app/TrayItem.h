// TrayItem: the persistent tray item. Its icon is the label text (live
// speed or today's word count, TrayTexts.h) drawn at whatever size the tray
// asks for (paintTrayLabel), and the same text is its tooltip, followed by
// the save problem on a line of its own while saving fails. The label is recomputed on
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

// Draws `text` in white on a dark rounded backing that fills `rect`, so that
// it reads on light and dark panels alike. The text is as tall as the backing
// allows (one line at most 0.6 of the slot), its glyphs narrowed to as
// little as 0.62 of their width so that four characters still get most of
// the height of a square slot; one line, or two split at the first space
// when that is larger.
void paintTrayLabel(QPainter& painter, const QRectF& rect, const QString& text);
