#include "platform/Scenes.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <utility>

namespace platform {
namespace {

// A scene's top-level window: tells its scene when a close went through.
class SceneWindow : public QWidget {
 public:
  SceneWindow(Qt::WindowFlags flags, std::function<void()> closed)
      : QWidget(nullptr, flags), closed_(std::move(closed)) {}

 protected:
  void closeEvent(QCloseEvent* e) override {
    QWidget::closeEvent(e);
    if (e->isAccepted()) closed_();
  }

 private:
  std::function<void()> closed_;
};

}  // namespace

Scenes::Scenes(Activation& activation, QObject* parent)
    : QObject(parent), activation_(activation) {}

Scenes::~Scenes() {
  for (Entry& e : entries_) delete e.window;
}

Scenes& Scenes::shared() {
  // Never destroyed: its windows must not outlive QApplication's teardown
  // by being deleted from a static destructor.
  static Scenes* scenes = new Scenes(Activation::shared());
  return *scenes;
}

void Scenes::declare(const QString& id, Scene scene) {
  if (Entry* e = find(id)) {
    e->scene = std::move(scene);
    return;
  }
  entries_.push_back({id, std::move(scene), {}, nullptr});
}

void Scenes::setContent(const QString& id, Factory factory) {
  if (Entry* e = find(id)) e->factory = std::move(factory);
}

void Scenes::addCommand(QAction* action) {
  commands_ << action;
  for (Entry& e : entries_)
    if (e.window) e.window->addAction(action);
}

Scenes::Entry* Scenes::find(const QString& id) {
  for (Entry& e : entries_)
    if (e.id == id) return &e;
  return nullptr;
}

QWidget* Scenes::build(Entry& e) {
  // Found again by id: a later declare() may have moved the entry.
  const QString id = e.id;
  auto* w = new SceneWindow(
      e.scene.floating ? Qt::Window | Qt::WindowStaysOnTopHint : Qt::Window, [this, id] {
        if (Entry* closed = find(id)) release(*closed);
      });
  w->setObjectName(e.id);
  w->setWindowTitle(e.scene.title);
  auto* layout = new QVBoxLayout(w);
  layout->setContentsMargins(0, 0, 0, 0);
  e.window = w;
  fill(e);
  if (e.scene.sizedByContent) layout->setSizeConstraint(QLayout::SetMinAndMaxSize);
  if (!e.scene.minimumSize.isEmpty()) w->setMinimumSize(e.scene.minimumSize);
  w->adjustSize();
  if (e.scene.centred) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect r = w->frameGeometry();
      r.moveCenter(screen->availableGeometry().center());
      w->move(r.topLeft());
    }
  }
  w->addActions(commands_);
  return w;
}

void Scenes::fill(Entry& e) {
  QWidget* content = e.factory ? e.factory() : nullptr;
  if (!content) {
    auto* label = new QLabel(e.scene.title);
    label->setAlignment(Qt::AlignCenter);
    content = label;
  }
  e.window->layout()->addWidget(content);
  e.content = content;
}

// Deferred: the close may come from the content's own handler, which still
// runs after this returns.
void Scenes::release(Entry& e) {
  if (!e.content) return;
  QWidget* content = std::exchange(e.content, nullptr);
  content->hide();
  content->deleteLater();
}

QWidget* Scenes::open(const QString& id) {
  Entry* e = find(id);
  if (!e) return nullptr;
  activation_.setPolicy(Activation::Policy::regular);
  QWidget* w = e->window;
  if (!w)
    w = build(*e);
  else if (!e->content)
    fill(*e);
  Activation::activate(w);
  return w;
}

QWidget* Scenes::window(const QString& id) const {
  for (const Entry& e : entries_)
    if (e.id == id) return e.window;
  return nullptr;
}

std::vector<QWidget*> Scenes::windows() const {
  std::vector<QWidget*> out;
  for (const Entry& e : entries_)
    if (e.window) out.push_back(e.window);
  return out;
}

bool Scenes::isSceneWindow(const QWidget* w) const {
  for (const Entry& e : entries_)
    if (e.window && e.window == w) return true;
  return false;
}

}  // namespace platform
