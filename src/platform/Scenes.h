// Scenes: the application's top-level windows, each addressed by a scene id
// ("main", "test"). A scene has at most one window: it is built on the first
// open and only hidden when closed, so an open on a window that exists brings
// that same window forward, where the user left it. Its content (from the
// factory registered for the id, or a label with the title until one is) is
// built when the window opens and released when it closes: a closed window
// keeps no view that follows the app's data while the app runs in the tray,
// and each opening shows fresh view state, as a new window would.
//
// These are the application's titled windows; panels and menus are not
// scenes. `open` switches the presentation to regular before it shows the
// window. Main thread only.
#pragma once

#include "platform/Activation.h"

#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

#include <functional>
#include <map>
#include <vector>

class QAction;
class QWidget;

namespace platform {

class Scenes : public QObject {
  Q_OBJECT
 public:
  using Factory = std::function<QWidget*()>;

  struct Scene {
    QString title;
    QSize minimumSize;           // empty: no minimum beyond the content's
    bool floating = false;       // stays above normal windows
    bool centred = false;        // first shown centred on the primary screen
    bool sizedByContent = false; // resizable only within its content's limits
  };

  explicit Scenes(Activation& activation, QObject* parent = nullptr);
  ~Scenes() override;
  static Scenes& shared();

  // Declares scene `id`; declaration order is the windows' order.
  void declare(const QString& id, Scene scene);
  // The content of scene `id`, built when its window is first built.
  void setContent(const QString& id, Factory factory);
  // Actions available from every scene window (window-wide shortcuts).
  void addCommand(QAction* action);

  // Presentation regular, then builds or shows the window, brings it forward
  // and activates it. Returns the window (nullptr for an undeclared id).
  QWidget* open(const QString& id);
  // The window of `id` if it has been built, else nullptr.
  QWidget* window(const QString& id) const;
  // Every built scene window, visible or not, in declaration order.
  std::vector<QWidget*> windows() const;
  bool isSceneWindow(const QWidget* w) const;

 private:
  struct Entry {
    QString id;
    Scene scene;
    Factory factory;
    QWidget* window = nullptr;
    QWidget* content = nullptr;  // nullptr while the window is closed
  };
  Entry* find(const QString& id);
  QWidget* build(Entry& e);
  void fill(Entry& e);
  void release(Entry& e);

  Activation& activation_;
  std::vector<Entry> entries_;
  QList<QAction*> commands_;
};

}  // namespace platform
