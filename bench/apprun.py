"""Drives the real velquist binary for the whole-process benchmarks.

A Display is a private Xvfb (with a trayer tray on its top edge); an App is
one velquist process on it with a home, configuration, data and runtime
folder of its own, so several instances run side by side (the single-instance
lock lives in the runtime folder). A Typist presses keys through XTest, which
every instance hears through XInput2 whatever window has the focus; the
pointer rests in the bottom-left corner, away from every window, so the typed
keys reach no window of the apps.

The Typist types prose (capitals with Shift, punctuation, Return between
paragraphs) on a schedule of its own: one key press every 1/rate seconds,
Shift counted as a press, each time taken from the start of the typing so a
late wake-up never slows the rest down. What it reports is what it achieved:
presses sent and the seconds they took; App.counted_today() gives what an
instance counted.

What an App reports comes from /proc and is the operating system's own
accounting: main-thread CPU (the task whose id is the process id, from the
scheduler's nanosecond run time), the whole process's CPU (utime + stime of
every thread, the ended ones too), bytes sent to storage (write_bytes),
resident memory now (VmRSS) and at its peak (VmHWM). When it ends, wait4's
resource usage gives the same for its whole life, the quit included
(ru_oublock counts write_bytes in 512-byte blocks).

Windows are found as the X server lists them: a top-level, viewable window
whose _NET_WM_PID is the app's and that is larger than a tray icon (the
icon, embedded in the tray, is no top-level window; a window search by
process id alone can return it).

Used by bench/run's figures; needs Xvfb, trayer and xdotool (scripts/deps.sh).
"""
import ctypes
import json
import os
import shutil
import signal
import subprocess
import tempfile
import time

TICKS = os.sysconf("SC_CLK_TCK")

# What the Typist types, over and over: ordinary prose.
PROSE = (
    "Most of what we write in a day is small: a note to a colleague, a reply to "
    "a friend, the name of a file. Still, it adds up. By the evening, a person "
    "who writes for a living has pressed the keys tens of thousands of times, "
    "and hardly noticed.\n"
    "Why does that matter? Because habits hide in the numbers. Some people "
    "reach for the Backspace key after every third word; others type in long, "
    "even runs and fix things later. Neither is wrong, but it's useful to know "
    "which one you are.\n"
    "On Monday, Anna sent 14 messages before nine o'clock. She said \"that was "
    "a quiet morning\" and went on with her report; it ran to 2,400 words by "
    "Friday. Her colleague Tom, who writes code, types fewer words but many "
    "more brackets (and semicolons).\n"
    "The point is simple. Watch the rhythm, not the count, and rest your hands "
    "now and then!\n")


class X11:
    """The few Xlib calls the harness needs, on a connection of its own."""

    class WindowAttributes(ctypes.Structure):
        _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                    ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                    ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong), ("c_class", ctypes.c_int),
                    ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                    ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                    ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                    ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                    ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                    ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                    ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]

    IS_VIEWABLE = 2

    def __init__(self, name):
        x = self.lib = ctypes.cdll.LoadLibrary("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        for f in ("XFlush", "XCloseDisplay", "XSync"):
            getattr(x, f).argtypes = [ctypes.c_void_p] + ([ctypes.c_int] if f == "XSync" else [])
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                 ctypes.POINTER(ctypes.c_uint)]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                           ctypes.POINTER(X11.WindowAttributes)]
        x.XGetWindowProperty.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
            ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.POINTER(ctypes.c_ubyte))]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XSetErrorHandler.restype = ctypes.c_void_p
        x.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                 ctypes.c_void_p]
        x.XStringToKeysym.restype = ctypes.c_ulong
        x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x.XKeycodeToKeysym.restype = ctypes.c_ulong
        x.XKeycodeToKeysym.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int]
        # A window that goes away between the listing and the question is no
        # error worth dying for.
        self._ignore = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
        x.XSetErrorHandler(self._ignore)
        self.d = x.XOpenDisplay(name.encode())
        if not self.d:
            raise RuntimeError("cannot open display %s" % name)
        self.root = x.XDefaultRootWindow(self.d)
        self.pid_atom = x.XInternAtom(self.d, b"_NET_WM_PID", 0)

    def close(self):
        self.lib.XCloseDisplay(self.d)

    def _pid(self, window):
        kind, fmt = ctypes.c_ulong(), ctypes.c_int()
        count, after = ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.POINTER(ctypes.c_ubyte)()
        if self.lib.XGetWindowProperty(self.d, window, self.pid_atom, 0, 1, 0, 6,  # XA_CARDINAL
                                       ctypes.byref(kind), ctypes.byref(fmt), ctypes.byref(count),
                                       ctypes.byref(after), ctypes.byref(data)) != 0 or not data:
            return None
        pid = ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0] if count.value else None
        self.lib.XFree(data)
        return pid

    def top_level_windows(self, pid, min_width=300, min_height=200):
        """Ids of the viewable top-level windows of process `pid` at least that
        large."""
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, n = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.lib.XQueryTree(self.d, self.root, ctypes.byref(root), ctypes.byref(parent),
                                   ctypes.byref(children), ctypes.byref(n)):
            return []
        found = []
        for i in range(n.value):
            w = children[i]
            a = X11.WindowAttributes()
            if not self.lib.XGetWindowAttributes(self.d, w, ctypes.byref(a)):
                continue
            if (a.map_state == X11.IS_VIEWABLE and a.width >= min_width and a.height >= min_height
                    and self._pid(w) == pid):
                found.append(w)
        if children:
            self.lib.XFree(children)
        return found

    def release_focus(self):
        """Gives the keyboard focus back to the pointer's window (the root: the
        pointer rests in a corner), as a click into another application would."""
        self.lib.XSetInputFocus(self.d, 1, 1, 0)  # PointerRoot, RevertToPointerRoot, CurrentTime
        self.lib.XFlush(self.d)

    def close_window(self, window):
        """Asks the window to close as a window manager's close button does
        (WM_DELETE_WINDOW)."""
        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                        ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                        ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                        ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
                        ("pad", ctypes.c_long * 12)]  # an XEvent is 24 longs
        ev = ClientMessage()
        ev.type = 33  # ClientMessage
        ev.window = int(window)
        ev.message_type = self.lib.XInternAtom(self.d, b"WM_PROTOCOLS", 0)
        ev.format = 32
        ev.data[0] = self.lib.XInternAtom(self.d, b"WM_DELETE_WINDOW", 0)
        self.lib.XSendEvent(self.d, int(window), 0, 0, ctypes.byref(ev))
        self.lib.XFlush(self.d)


class Display:
    """A private Xvfb, a private D-Bus session bus (as every desktop session
    has one: without it each Qt program forks a helper to find or start a
    bus, which no user's launch pays) and, unless tray=False, a trayer on its
    top edge. The server runs with -noreset: by default it resets when its
    last client leaves, and turns away whoever connects meanwhile."""

    def __init__(self, tray=True, size="1600x1000x24"):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", size, "-nolisten", "tcp", "-noreset"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number
        self.height = int(size.split("x")[1])
        self.bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.bus_address = self.bus.stdout.readline().strip()
        if not self.bus_address:
            raise RuntimeError("dbus-daemon did not start")
        self.x = X11(self.name)
        self.tray = None
        if tray:
            self.tray = subprocess.Popen(
                ["trayer", "--edge", "top", "--align", "right", "--height", "24",
                 "--widthtype", "request", "--SetDockType", "true"],
                env=self.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(0.5)
        self.rest_pointer()

    def env(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.name
        for name in ("WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "XAUTHORITY"):
            env.pop(name, None)
        env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        return env

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env(), capture_output=True,
                              text=True, timeout=60).stdout

    def rest_pointer(self):
        self.xdotool("mousemove", "0", str(self.height - 1))

    def close(self):
        self.x.close()
        for p in (self.tray, self.bus, self.xvfb):
            if p and p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()


class Typist:
    """Types PROSE through XTest on `display`, continuing where it stopped."""

    HOLD_S = 0.03  # how long a key stays down
    SYMBOLS = {" ": "space", "\n": "Return", ".": "period", ",": "comma", ";": "semicolon",
               ":": "colon", "'": "apostrophe", '"': "quotedbl", "?": "question", "!": "exclam",
               "-": "minus", "(": "parenleft", ")": "parenright"}

    def __init__(self, display):
        self.x = X11(display.name)
        self.xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.shift = self._key("Shift_L")[0]
        self.keys = {ch: self._key(self.SYMBOLS.get(ch, ch)) for ch in set(PROSE)}
        self.position = 0

    def _key(self, name):
        """(keycode, with Shift) of the first key of the main block that types
        the keysym `name`: "(" is Shift+9, not the keypad's own "(" key that
        XKeysymToKeycode finds first."""
        keysym = self.x.lib.XStringToKeysym(name.encode())
        for code in range(8, 256):
            for level in (0, 1):
                if self.x.lib.XKeycodeToKeysym(self.x.d, code, level) == keysym:
                    return code, level == 1
        raise RuntimeError("no key types %s" % name)

    def _schedule(self, presses, period):
        """(seconds from the start, keycode, down) for whole characters of the
        prose adding up to at most `presses` presses, one every `period`."""
        events, slot = [], 0
        while True:
            code, shifted = self.keys[PROSE[self.position]]
            if slot + 1 + shifted > presses:
                return events, slot
            if shifted:
                events.append((slot * period, self.shift, True))
                slot += 1
            events.append((slot * period, code, True))
            events.append((slot * period + self.HOLD_S, code, False))
            if shifted:
                events.append((slot * period + self.HOLD_S, self.shift, False))
            slot += 1
            self.position = (self.position + 1) % len(PROSE)

    def type_for(self, seconds, rate=10.0):
        """Types for `seconds` at `rate` key presses a second; returns
        (presses sent, seconds from the first press to the last release)."""
        events, presses = self._schedule(int(seconds * rate), 1.0 / rate)
        begun = time.monotonic()
        for at, code, down in events:
            delay = begun + at - time.monotonic()
            if delay > 0:
                time.sleep(delay)
            self.xtst.XTestFakeKeyEvent(self.x.d, code, 1 if down else 0, 0)
            self.x.lib.XFlush(self.x.d)
        self.x.lib.XSync(self.x.d, 0)
        return presses, time.monotonic() - begun

    def close(self):
        self.x.close()


def defaults_json(values):
    """The defaults file for {key: bool | int | str}, in the app's typed form."""
    out = {}
    for key, v in values.items():
        if isinstance(v, bool):
            out[key] = {"bool": v}
        elif isinstance(v, int):
            out[key] = {"int": str(v)}
        else:
            out[key] = {"text": str(v)}
    return json.dumps(out)


def drop_from_cache(path):
    """Takes the file's pages out of the page cache (written back first), so
    the next read comes from the disk."""
    fd = os.open(path, os.O_RDONLY)
    try:
        os.fsync(fd)
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
    finally:
        os.close(fd)


class App:
    """One velquist process on `display` with private folders under a
    temporary directory. `stats` is copied in as its stats.json; `defaults`
    ({key: value}) becomes its defaults file. The first launch's set-up is
    marked done and the mini test's automatic opening is off unless
    `defaults` says otherwise, so typing measures counting alone.
    `windowless` launches it as the session does a login item ("--login"):
    with a tray on the display it opens no window."""

    LOGIN_MARKER = "--login"

    def __init__(self, display, binary, stats=None, defaults=None, windowless=False, cpus=None):
        self.display = display
        self.binary = binary
        self.args = [self.LOGIN_MARKER] if windowless else []
        self.cpus = cpus
        self.dir = tempfile.mkdtemp(prefix="velquist-bench-", dir=os.environ.get("VELQUIST_BENCH_TMP"))
        self.config = os.path.join(self.dir, "config")
        self.data = os.path.join(self.dir, "data")
        self.run_dir = os.path.join(self.dir, "run")
        for d in (os.path.join(self.config, "Velquist"), os.path.join(self.data, "Velquist"), self.run_dir):
            os.makedirs(d, mode=0o700, exist_ok=True)
        values = {"didInit": True, "migratedDefaults": True, "autoTestOn": False}
        values.update(defaults or {})
        with open(os.path.join(self.config, "Velquist", "defaults.json"), "w") as f:
            f.write(defaults_json(values))
        self.stats_path = os.path.join(self.data, "Velquist", "stats.json")
        if stats:
            shutil.copyfile(stats, self.stats_path)
        self.proc = None
        self.started = None
        self.exit_usage = None  # wait4's resource usage, once it ended

    def drop_from_cache(self):
        """A cold start: its statistics file and the binary leave the page
        cache (the shared libraries, in use by every other Qt program, stay)."""
        for path in (self.stats_path, self.binary):
            if os.path.exists(path):
                drop_from_cache(path)

    def start(self):
        env = self.display.env()
        env.update({"QT_QPA_PLATFORM": "xcb", "HOME": self.dir, "XDG_CONFIG_HOME": self.config,
                    "XDG_DATA_HOME": self.data, "XDG_RUNTIME_DIR": self.run_dir})
        cpus = self.cpus
        self.started = time.monotonic()
        self.proc = subprocess.Popen([self.binary, *self.args], env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     preexec_fn=(lambda: os.sched_setaffinity(0, cpus)) if cpus else None)
        return self

    @property
    def pid(self):
        return self.proc.pid

    def windows(self):
        """This process's shown top-level windows (never its tray icon)."""
        return self.display.x.top_level_windows(self.pid)

    def wait_window(self, timeout=60.0):
        """Seconds from the start of the process to its first window being
        shown (polled every 5 ms), and the window."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = self.windows()
            if found:
                return time.monotonic() - self.started, found[0]
            if self.proc.poll() is not None:
                raise RuntimeError("velquist exited with %s" % self.proc.returncode)
            time.sleep(0.005)
        raise RuntimeError("no window within %s s" % timeout)

    def settle(self, quiet=0.02, step=1.0, longest=30.0):
        """Waits until the whole process used less than `quiet` CPU seconds over
        `step` seconds (or `longest` seconds passed)."""
        deadline = time.monotonic() + longest
        last = self.process_cpu()
        while time.monotonic() < deadline:
            time.sleep(step)
            now = self.process_cpu()
            if now - last < quiet:
                return
            last = now

    def _stat_cpu(self, path):
        with open(path) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / TICKS  # utime + stime

    def main_cpu(self):
        """CPU seconds of the main thread so far, to the nanosecond: the
        scheduler's own run time (schedstat) rather than stat's 10 ms ticks,
        which round a short run's few hundred milliseconds by several per
        cent."""
        try:
            with open("/proc/%d/task/%d/schedstat" % (self.pid, self.pid)) as f:
                return int(f.read().split()[0]) / 1e9
        except FileNotFoundError:  # a kernel without schedstats
            return self._stat_cpu("/proc/%d/task/%d/stat" % (self.pid, self.pid))

    def process_cpu(self):
        """CPU seconds of the whole process so far: every thread, the ended
        ones too."""
        return self._stat_cpu("/proc/%d/stat" % self.pid)

    def written(self):
        """Bytes this process sent to storage so far."""
        with open("/proc/%d/io" % self.pid) as f:
            for line in f:
                if line.startswith("write_bytes:"):
                    return int(line.split()[1])
        return 0

    def _status(self, field):
        with open("/proc/%d/status" % self.pid) as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1]) * 1024
        return 0

    def rss(self):
        """Resident memory of the whole process now, in bytes."""
        return self._status("VmRSS")

    def peak_rss(self):
        """The most resident memory the process has had, in bytes."""
        return self._status("VmHWM")

    def counted_today(self):
        """Key presses in today's record as the app last saved it (its journal
        over stats.json)."""
        today = time.strftime("%Y-%m-%d")
        total = 0
        for path in (self.stats_path, self.stats_path + ".journal"):
            try:
                with open(path, "rb") as f:
                    day = json.load(f).get("days", {}).get(today)
            except FileNotFoundError:
                continue
            if day:
                total = day["total"]
        return total

    def wait_counted(self, expected, timeout=6.0):
        """counted_today() once it reaches `expected` (the save of the last
        keys comes at the next 5-second tick), or what it is after `timeout`
        seconds: fewer presses counted than sent shows."""
        deadline = time.monotonic() + timeout
        while True:
            counted = self.counted_today()
            if counted >= expected or time.monotonic() > deadline:
                return counted
            time.sleep(0.05)

    def stop(self, timeout=60.0):
        """SIGTERM (the app saves what is unsaved and exits); seconds until it
        ended. Its life's resource usage is then in exit_usage."""
        if self.proc is None or self.proc.returncode is not None:
            return 0.0
        begun = time.monotonic()
        self.proc.send_signal(signal.SIGTERM)
        deadline = begun + timeout
        while True:
            pid, status, usage = os.wait4(self.pid, os.WNOHANG)
            if pid:
                break
            if time.monotonic() > deadline:
                self.proc.kill()
                pid, status, usage = os.wait4(self.pid, 0)
                break
            time.sleep(0.01)
        self.proc.returncode = os.waitstatus_to_exitcode(status)
        self.exit_usage = usage
        return time.monotonic() - begun

    def written_in_life(self):
        """Bytes it sent to storage over its whole life (after stop())."""
        return self.exit_usage.ru_oublock * 512

    def cleanup(self):
        self.stop()
        shutil.rmtree(self.dir, ignore_errors=True)


def sample(apps, measure):
    """measure(app) for each app, read back to back so the figures of a ratio
    come from the same moment."""
    return [measure(a) for a in apps]


def pin(pids, cpus):
    """Every thread of process pids[i] (and those it starts later) on cpus[i]."""
    for pid, cpu in zip(pids, cpus):
        for task in os.listdir("/proc/%d/task" % pid):
            try:
                os.sched_setaffinity(int(task), {cpu})
            except ProcessLookupError:  # a thread that ended meanwhile
                pass
