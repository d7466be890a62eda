// LoginItem: whether Velquist starts when the user logs in. Errors of the
// underlying service are swallowed; `enabled()` reports what is in force.
#pragma once

namespace platform {

class LoginItem {
 public:
  virtual ~LoginItem() = default;
  virtual void enable() = 0;
  virtual void disable() = 0;
  virtual bool enabled() const = 0;
};

// The process's login item: the XDG autostart entry of this executable.
LoginItem& systemLoginItem();

}  // namespace platform
