// SurvivingDisplay: an Xlib connection that an X error does not end.
//
// Xlib's error handlers are process-wide, and its defaults end the process
// (exit(1), no destructor run) on any error. On a connection opened here a
// refused request just fails (a window that went away meanwhile), and a
// server that goes away leaves the connection dead, its requests failing,
// with *dead set when given. Errors of every other connection (Qt's) go to
// the handlers that were there before. Any thread.
#pragma once

struct _XDisplay;

namespace platform {

// `name` null: $DISPLAY. Null when the server could not be reached. `dead`,
// when given, must outlive the connection.
_XDisplay* openSurvivingDisplay(const char* name, bool* dead = nullptr);
void closeSurvivingDisplay(_XDisplay* display);

}  // namespace platform
