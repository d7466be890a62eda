// MenuView: the tray item's menu, and the two operations that bring a window
// up from the tray: `open(page)` for the dashboard, `openTestWindow()` for
// the speed-test window.
//
// Rows, top to bottom: today's words and average speed; the best test result
// (only while one exists); a divider; "Open Velquist"; "Speed Test…"
// (Ctrl+T); "Mini Test"; a divider; the "Tracking" toggle (on while counting
// is not paused); "Settings…" (Ctrl+,); a divider; "Quit" (Ctrl+Q), which
// saves a dirty store first. The three shortcuts also work while the menu
// is open: the pop-up holds the keyboard, so it runs them itself (closing
// first, as choosing the row would).
//
// The rows are rendered when the menu is about to show, when the tray word
// count or the pause setting changes, and on any other change of the store
// while the menu shows; the best result is read at rendering, not observed.
// Main thread only.
#pragma once

#include "platform/Scenes.h"
#include "store/Scope.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class Store;

class MenuView : public QObject {
  Q_OBJECT
 public:
  // The best stored test speed (words per minute), or none.
  using BestWPM = std::function<std::optional<double>()>;

  MenuView(Store& store, platform::Scenes& scenes, BestWPM bestWPM,
           QObject* parent = nullptr);
  ~MenuView() override;

  QMenu* menu() const { return menu_.get(); }

  // Dashboard on `page`, brought forward with the regular presentation.
  void open(Page page);
  // The speed-test window brought forward; the dashboard page is untouched.
  void openTestWindow();

  // The "Mini Test" row's work, run on a later turn of the event loop after
  // the row was chosen (the mini test shows itself with a 0.2 s grace).
  void setMiniTestAction(std::function<void()> action) { miniTest_ = std::move(action); }
  // The global hot key's display text shown after "Mini Test" (empty: none).
  void setMiniShortcutDisplay(const QString& display);
  // What "Quit" does after saving; asks the application to quit by default.
  void setTerminate(std::function<void()> terminate) { terminate_ = std::move(terminate); }

  // Renders every row from the model now.
  void render();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void quit();
  void renderIfShown();

  Store& store_;
  platform::Scenes& scenes_;
  BestWPM bestWPM_;
  std::function<void()> miniTest_;
  std::function<void()> terminate_;
  QString shortcutDisplay_;
  std::unique_ptr<QMenu> menu_;
  QAction* summary_ = nullptr;
  QAction* best_ = nullptr;
  QAction* miniTestRow_ = nullptr;
  QAction* tracking_ = nullptr;
};
