// Activation: how the application presents itself — regular (its windows
// appear in the taskbar and it takes focus) or accessory (only the tray item).
//
// A Linux desktop has no per-application presentation switch: the policy is
// kept as state that the close watch and the window openers agree on, and
// `activate` brings a window forward as far as the window manager allows
// (focus-stealing prevention may keep it behind). Main thread only.
#pragma once

#include <QObject>

class QWidget;

namespace platform {

class Activation : public QObject {
  Q_OBJECT
 public:
  enum class Policy { regular, accessory };

  explicit Activation(QObject* parent = nullptr);
  static Activation& shared();

  Policy policy() const { return policy_; }
  // Emits policyChanged only when the policy differs.
  void setPolicy(Policy p);

  // Shows, raises and focuses `window`, ignoring other applications.
  static void activate(QWidget* window);

 signals:
  void policyChanged();

 private:
  Policy policy_ = Policy::accessory;
};

}  // namespace platform
