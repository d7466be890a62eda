// Whether a widget can be seen now: shown, and its window neither hidden nor
// minimised. Views that follow live data skip their work while this is
// false and catch up in their showEvent(), which Qt also sends when a
// minimised window is restored.
#pragma once

#include <QWidget>

namespace platform {

inline bool onScreen(const QWidget& w) {
  return w.isVisible() && !w.window()->isMinimized();
}

}  // namespace platform
