// SecretWitness: one way of knowing that what the user types now is secret
// (a locked session, a password field with the focus). `secret()` is the
// current answer; `secretChanged()` is emitted on the main thread each time
// it flips. A witness that cannot reach what it watches answers false, so
// counting goes on as before. Main thread only.
#pragma once

#include <QObject>

namespace platform {

class SecretWitness : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  virtual bool secret() const = 0;
  // Another client's keyboard grab that made input secret has ended (the X
  // server told so, in the keyboard's own stream): a locker let go.
  virtual void secretGrabEnded() {}

 signals:
  void secretChanged(bool secret);
};

}  // namespace platform
