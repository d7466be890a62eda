#include "platform/EvdevEventTap.h"

#include "platform/ComposeTable.h"
#include "platform/KeyCodes.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <libevdev/libevdev.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

struct EvdevEventTap::Device {
  int fd = -1;
  libevdev* dev = nullptr;
  std::unique_ptr<QSocketNotifier> notifier;
  ~Device() {
    notifier.reset();
    if (dev) libevdev_free(dev);
    if (fd >= 0) ::close(fd);
  }
};

namespace {

// A device is a keyboard when it has at least one key that has a virtual key
// code (so mice, power buttons and brightness keys are left alone).
bool isKeyboard(libevdev* dev) {
  if (!libevdev_has_event_type(dev, EV_KEY)) return false;
  for (int code = 0; code <= KEY_MAX; ++code)
    if (libevdev_has_event_code(dev, EV_KEY, code) && macKeyCode(code)) return true;
  return false;
}

// The shell-style assignments of /etc/default/keyboard.
struct Rmlvo {
  QByteArray model, layout, variant, options;
};

Rmlvo readKeyboardConfig(const QString& path) {
  Rmlvo r;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return r;
  for (QByteArray line : f.readAll().split('\n')) {
    line = line.trimmed();
    const int eq = line.indexOf('=');
    if (line.startsWith('#') || eq <= 0) continue;
    const QByteArray key = line.left(eq).trimmed();
    QByteArray value = line.mid(eq + 1).trimmed();
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
      value = value.mid(1, value.size() - 2);
    if (key == "XKBMODEL") r.model = value;
    else if (key == "XKBLAYOUT") r.layout = value;
    else if (key == "XKBVARIANT") r.variant = value;
    else if (key == "XKBOPTIONS") r.options = value;
  }
  return r;
}

const char* orNull(const QByteArray& s) { return s.isEmpty() ? nullptr : s.constData(); }

}  // namespace

EvdevEventTap::EvdevEventTap(EvdevPaths paths, QObject* parent)
    : QObject(parent), paths_(std::move(paths)),
      context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
  xkb_compose_table* compose = newUserComposeTable(context_);
  translator_.setComposeTable(compose);
  xkb_compose_table_unref(compose);
  reloadKeymap();
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
    if (!listening_) return;
    scan();
    // Device nodes get their group and mode from udev a moment after they
    // appear; look once more when that has happened.
    QTimer::singleShot(1000, this, [this] { scan(); });
  });
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this](const QString& path) {
    reloadKeymap();
    // An editor that replaces the file ends the watch on the old one.
    if (QFile::exists(path) && !watcher_.files().contains(path)) watcher_.addPath(path);
  });
}

EvdevEventTap::~EvdevEventTap() {
  devices_.clear();
  if (context_) xkb_context_unref(context_);
}

void EvdevEventTap::setHandler(Handler handler) { handler_ = std::move(handler); }

bool EvdevEventTap::start() {
  if (listening_) return true;
  scan();
  if (devices_.empty()) return false;
  listening_ = true;
  watcher_.addPath(paths_.inputDir);
  if (QFile::exists(paths_.keyboardConfig)) watcher_.addPath(paths_.keyboardConfig);
  return true;
}

void EvdevEventTap::reloadKeymap() {
  if (!context_) return;
  const Rmlvo r = readKeyboardConfig(paths_.keyboardConfig);
  const xkb_rule_names names = {"evdev", orNull(r.model), orNull(r.layout),
                                orNull(r.variant), orNull(r.options)};
  xkb_keymap* keymap = xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (!keymap) keymap = xkb_keymap_new_from_names(context_, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (!keymap) return;  // keep whatever keymap there was
  translator_.setKeymap(keymap);
  xkb_keymap_unref(keymap);
}

void EvdevEventTap::scan() {
  const QDir dir(paths_.inputDir);
  const QStringList names = dir.entryList({QStringLiteral("event*")}, QDir::System | QDir::Files);
  for (const QString& name : names) {
    const QString path = dir.filePath(name);
    if (devices_.count(path)) continue;
    auto device = std::make_unique<Device>();
    device->fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (device->fd < 0) continue;
    if (libevdev_new_from_fd(device->fd, &device->dev) < 0) {
      device->dev = nullptr;
      continue;
    }
    if (!isKeyboard(device->dev)) continue;
    Device* d = device.get();
    d->notifier = std::make_unique<QSocketNotifier>(d->fd, QSocketNotifier::Read);
    connect(d->notifier.get(), &QSocketNotifier::activated, this, [this, d] { read(*d); });
    devices_.emplace(path, std::move(device));
  }
}

void EvdevEventTap::read(Device& device) {
  unsigned flag = LIBEVDEV_READ_FLAG_NORMAL;
  for (;;) {
    input_event ev;
    const int rc = libevdev_next_event(device.dev, flag, &ev);
    if (rc == LIBEVDEV_READ_STATUS_SUCCESS) {
      handleInput(ev);
    } else if (rc == LIBEVDEV_READ_STATUS_SYNC) {
      // Events were dropped: the sync events that follow bring the keys to
      // their present state (releases and presses missed).
      if (flag == LIBEVDEV_READ_FLAG_SYNC) handleInput(ev);
      flag = LIBEVDEV_READ_FLAG_SYNC;
    } else if (rc == -EAGAIN) {
      if (flag == LIBEVDEV_READ_FLAG_NORMAL) return;
      flag = LIBEVDEV_READ_FLAG_NORMAL;
    } else {
      // Unplugged or broken: close it once this notification has returned.
      device.notifier->setEnabled(false);
      for (const auto& [path, d] : devices_)
        if (d.get() == &device) {
          QMetaObject::invokeMethod(this, [this, p = path] { drop(p); }, Qt::QueuedConnection);
          break;
        }
      return;
    }
  }
}

void EvdevEventTap::drop(const QString& path) { devices_.erase(path); }

void EvdevEventTap::handleInput(const input_event& event) {
  if (event.type != EV_KEY) return;
  KeyTranslator::Action action;
  switch (event.value) {
    case 0: action = KeyTranslator::Action::release; break;
    case 1: action = KeyTranslator::Action::press; break;
    case 2: action = KeyTranslator::Action::repeat; break;
    default: return;
  }
  const auto record = translator_.translate(event.code, action);
  if (record && handler_) handler_(*record);
}

}  // namespace platform
