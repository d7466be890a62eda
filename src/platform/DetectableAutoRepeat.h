// DetectableAutoRepeat: asks the X server to send this process's Qt
// connection no made-up release before each auto-repeated press (XKB's
// detectable auto-repeat). A held key then arrives as presses with a single
// release when it is let go, so a view can tell repeats by pairing presses
// with releases (typing/HeldKeys.h) instead of Qt's guess.
//
// Call once, after the QGuiApplication exists. True when the server granted
// it; false off the xcb platform or without XKB, where Qt's guess remains the
// only hint. The flag lasts as long as the connection.
#pragma once

namespace platform {

bool requestDetectableAutoRepeat();

}  // namespace platform
