// Paths: where Velquist keeps its per-user data.
#pragma once

#include <QString>

namespace platform {

// $XDG_DATA_HOME/Velquist/stats.json (XDG_DATA_HOME defaults to
// ~/.local/share). Creates the folder Velquist with mode 0700 and any missing
// parents; errors are ignored (later writes then fail silently).
QString statsPath();

}  // namespace platform
