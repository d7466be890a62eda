// XConnection: a test's own short Xlib connection to its X server, to look
// at windows from outside. Xlib's default handlers end the program on any
// error (exit(1), with no destructor run); on this connection a request
// about a window that went away meanwhile just fails (returns 0), and a
// server that goes away leaves the connection dead, its requests failing,
// instead. Errors of other connections go to the handlers that were there
// before.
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
