"""Drives the real velquist binary for the whole-process benchmarks.

A Display is a private Xvfb (with a trayer tray on its top edge); an App is
one velquist process on it with a home, configuration, data and runtime
folder of its own, so several instances run side by side (the single-instance
lock lives in the runtime folder). Typing goes through xdotool (XTest), which
every instance hears through XInput2 whatever window has the focus; the
pointer rests in the bottom-left corner, away from every window, so the typed
keys reach no window of the apps.

What an App reports comes from /proc and is the operating system's own
accounting: main-thread CPU (the task whose id is the process id, from the
scheduler's nanosecond run time), the whole
process's CPU, bytes sent to storage (write_bytes) and resident memory.

Used by bench/run's figures; needs Xvfb, trayer and xdotool (scripts/deps.sh).
"""
import json
import os
import random
import shutil
import signal
import subprocess
import tempfile
import time

TICKS = os.sysconf("SC_CLK_TCK")
WORDS = ("the quick brown fox jumps over lazy dogs while people type words "
         "all day long into many different applications every week").split()


class Display:
    """A private Xvfb and, unless tray=False, a trayer on its top edge. The
    server runs with -noreset: by default it resets when its last client
    leaves, and turns away whoever connects meanwhile."""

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
        self.tray = None
        if tray:
            self.tray = subprocess.Popen(
                ["trayer", "--edge", "top", "--align", "right", "--height", "24",
                 "--widthtype", "request", "--SetDockType", "true"],
                env=self.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(0.5)
        self.xdotool("mousemove", "0", str(int(size.split("x")[1]) - 1))

    def env(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.name
        for name in ("WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "DBUS_SESSION_BUS_ADDRESS", "XAUTHORITY"):
            env.pop(name, None)
        return env

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env(), capture_output=True,
                              text=True, timeout=60).stdout

    def type_for(self, seconds, keys_per_second=10.0):
        """Types lower-case words and spaces at the given rate for `seconds`;
        returns the number of keys sent."""
        draw = random.Random(len(WORDS))
        count = int(seconds * keys_per_second)
        text = ""
        while len(text) < count:
            text += draw.choice(WORDS) + " "
        text = text[:count]
        delay_ms = str(int(round(1000.0 / keys_per_second)))
        subprocess.run(["xdotool", "type", "--delay", delay_ms, text], env=self.env(),
                       check=True, timeout=seconds * 3 + 30)
        return count

    def close(self):
        for p in (self.tray, self.xvfb):
            if p and p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()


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


class App:
    """One velquist process on `display` with private folders under a
    temporary directory. `stats` is copied in as its stats.json; `defaults`
    ({key: value}) becomes its defaults file. The first launch's set-up is
    marked done and the mini test's automatic opening is off unless
    `defaults` says otherwise, so typing measures counting alone."""

    def __init__(self, display, binary, stats=None, defaults=None, args=(), env=None):
        self.display = display
        self.binary = binary
        self.args = list(args)
        self.extra_env = dict(env or {})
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

    def start(self):
        env = self.display.env()
        env.update({"QT_QPA_PLATFORM": "xcb", "HOME": self.dir, "XDG_CONFIG_HOME": self.config,
                    "XDG_DATA_HOME": self.data, "XDG_RUNTIME_DIR": self.run_dir})
        env.update(self.extra_env)
        self.started = time.monotonic()
        self.proc = subprocess.Popen([self.binary, *self.args], env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return self

    @property
    def pid(self):
        return self.proc.pid

    def window(self, name="Velquist"):
        """The id of this process's visible window of that exact name, or None."""
        out = self.display.xdotool("search", "--onlyvisible", "--pid", str(self.pid),
                                   "--name", "^%s$" % name)
        ids = out.split()
        return ids[0] if ids else None

    def wait_window(self, name="Velquist", timeout=60.0):
        """Seconds from the start of the process to its window being shown
        (polled every 10 ms)."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.window(name):
                return time.monotonic() - self.started
            if self.proc.poll() is not None:
                raise RuntimeError("velquist exited with %s" % self.proc.returncode)
            time.sleep(0.01)
        raise RuntimeError("no %s window within %s s" % (name, timeout))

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
        """CPU seconds of the whole process (every thread) so far."""
        return self._stat_cpu("/proc/%d/stat" % self.pid)

    def written(self):
        """Bytes this process sent to storage so far."""
        with open("/proc/%d/io" % self.pid) as f:
            for line in f:
                if line.startswith("write_bytes:"):
                    return int(line.split()[1])
        return 0

    def rss(self):
        """Resident memory of the whole process, in bytes."""
        with open("/proc/%d/status" % self.pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) * 1024
        return 0

    def stop(self, timeout=60.0):
        """SIGTERM (the app saves and exits); seconds until it ended."""
        if self.proc is None or self.proc.poll() is not None:
            return 0.0
        begun = time.monotonic()
        self.proc.send_signal(signal.SIGTERM)
        try:
            self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        return time.monotonic() - begun

    def cleanup(self):
        self.stop()
        shutil.rmtree(self.dir, ignore_errors=True)


def sample(apps, measure):
    """measure(app) for each app, read back to back so the figures of a ratio
    come from the same moment."""
    return [measure(a) for a in apps]
