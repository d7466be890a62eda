// XConnection: a test's own short Xlib connection to its X server, to look
// at windows from outside. It survives X errors (platform/SurvivingDisplay):
// a request about a window that went away meanwhile just fails (returns 0),
// and a server that goes away leaves the connection dead, its requests
// failing, instead of ending the test program.
#pragma once

#include <QByteArray>

struct _XDisplay;

class XConnection {
 public:
  explicit XConnection(const QByteArray& display);
  ~XConnection();
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  // Null when the server could not be reached.
  _XDisplay* display() const { return display_; }

 private:
  _XDisplay* display_ = nullptr;
};
