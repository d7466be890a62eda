// MiniPanel: the window of the mini test — frameless, transparent outside
// its content, above other windows, a tool window that stays out of the
// taskbar and shows on every workspace where the window manager allows
// (_NET_WM_DESKTOP = all), and that takes the keyboard focus. It reports
// when it loses the focus; it is never one of the application's scene
// windows, so it never decides the app's presentation.
//
// The content (MiniTestView) is replaced at every show; the panel itself is
// made once and kept hidden between shows.
#pragma once

#include <QPointer>
#include <QWidget>

class MiniPanel : public QWidget {
  Q_OBJECT
 public:
  explicit MiniPanel(QWidget* parent = nullptr);

  // Takes `content`, deleting the previous one, and focuses it when shown.
  void setContent(QWidget* content);
  QWidget* content() const { return content_; }

 signals:
  // The panel stopped being the window with the keyboard focus.
  void resignedKey();

 protected:
  void changeEvent(QEvent* e) override;

 private:
  void showOnAllDesktops();

  QPointer<QWidget> content_;
};
