// EvdevEventTap: the keyboard source without an X server (Wayland, console).
// Reads every keyboard under /dev/input that the user may open (membership
// of the `input` group), without grabbing it, and picks up keyboards plugged
// in later. Characters come from the system's keyboard configuration
// (XKBMODEL, XKBLAYOUT, XKBVARIANT, XKBOPTIONS of /etc/default/keyboard,
// rules "evdev") and the user's compose table (ComposeTable.h), the keymap
// reloaded when that file changes; a configuration that does not compile
// falls back to the default keymap, and without any keymap only the fixed
// key texts are delivered.
//
// `start()` is true once at least one keyboard could be opened: no readable
// keyboard is the missing permission. A started source keeps listening (and
// watching for keyboards) even when every keyboard is unplugged. A device
// that fails mid-stream is closed; the others go on.
//
// Records are handed to the handler synchronously, on the main thread, in
// the order the devices are read. Auto-repeats (value 2) are key-downs with
// `autorepeat` set, one record per repeat: the kernel's repeats stand for
// those the application makes.
#pragma once

#include "platform/EventTap.h"
#include "platform/KeyTranslator.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

#include <linux/input.h>

#include <map>
#include <memory>

struct libevdev;
class QSocketNotifier;

namespace platform {

struct EvdevPaths {
  QString inputDir = QStringLiteral("/dev/input");
  QString keyboardConfig = QStringLiteral("/etc/default/keyboard");
};

class EvdevEventTap : public QObject, public EventTap {
  Q_OBJECT
 public:
  explicit EvdevEventTap(EvdevPaths paths = EvdevPaths(), QObject* parent = nullptr);
  ~EvdevEventTap() override;

  bool start() override;
  void setHandler(Handler handler) override;

  // One input event as read from a keyboard: EV_KEY with value 0 (release),
  // 1 (press) or 2 (repeat); every other event is ignored.
  void handleInput(const input_event& event);
  // Compiles the keymap of the keyboard configuration again.
  void reloadKeymap();
  int keyboardCount() const { return int(devices_.size()); }

 private:
  struct Device;
  void scan();
  void read(Device& device);
  void drop(const QString& path);

  EvdevPaths paths_;
  Handler handler_;
  KeyTranslator translator_;
  xkb_context* context_ = nullptr;
  std::map<QString, std::unique_ptr<Device>> devices_;
  QFileSystemWatcher watcher_;
  bool listening_ = false;
};

}  // namespace platform
