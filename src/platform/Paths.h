// Paths: where Velquist keeps its per-user data, and how it makes folders.
//
// Nothing Velquist creates may be writable by group or others, whatever the
// umask: every folder it creates gets mode 0700 (set explicitly, since mkdir's
// mode is masked by the umask). Folders that already exist keep their mode.
#pragma once

#include <QString>

namespace platform {

// $XDG_DATA_HOME/Velquist (XDG_DATA_HOME defaults to ~/.local/share), the
// user's alone. Creates it and any missing parents, each 0700, and makes it
// 0700 when it exists already; errors are ignored (later writes then fail
// and are reported).
QString dataFolder();

// dataFolder()/stats.json, the folder made as dataFolder() makes it.
QString statsPath();

// Creates `folder` and each missing parent with mode 0700, leaving existing
// ones as they are. True when `folder` exists afterwards.
bool makePrivateFolder(const QString& folder);

}  // namespace platform
