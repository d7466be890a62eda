// InputMonitoring: where the user grants Velquist the right to read the
// keyboard. On an X11 session there is nothing to grant (the X server hands
// out key events to every client). Without X the keyboard is read from
// /dev/input, which only members of the `input` group may open: a dialog
// tells the user the command that adds them, and that the group takes effect
// after logging out and in.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace platform {

// The command that grants the permission.
inline const QString kJoinInputGroupCommand =
    QStringLiteral("sudo usermod -aG input $USER");

// The dialog's explanation, the command included.
QString inputMonitoringInstructions();

// Whether the session is one whose keyboard the tap reads through the X
// server (nothing to grant).
bool keyboardReadThroughX11();

// Shows the way to the permission, then runs `then` (which retries the
// tap): at once on X11; otherwise when the non-modal dialog, opened over
// `parent`, is closed, however it is closed.
void openInputMonitoringSettings(QWidget* parent, std::function<void()> then);

}  // namespace platform
