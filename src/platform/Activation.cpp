#include "platform/Activation.h"

#include <QWidget>

namespace platform {

Activation::Activation(QObject* parent) : QObject(parent) {}

Activation& Activation::shared() {
  static Activation activation;
  return activation;
}

void Activation::setPolicy(Policy p) {
  if (p == policy_) return;
  policy_ = p;
  emit policyChanged();
}

void Activation::activate(QWidget* window) {
  if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace platform
