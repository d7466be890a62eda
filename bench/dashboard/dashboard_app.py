"""The dashboard's cost while the user types into another application, on the
real binary with the five-year history.

Three instances of velquist run side by side on one private Xvfb, each with
its own copy of the history: one shows its dashboard, the other two were
launched as login items and so have no window. All hear the same typing
(xdotool, 10 keys a second, the pointer in a corner away from every window,
and the keyboard focus given back to the root window, as when the user types
into another application: no window of the dashboard gets the keys). A
figure is the main-thread CPU that the typing cost the dashboard instance
divided by what it cost the first windowless one, all read from /proc over
the same seconds. The second windowless instance against the first gives the
harness's own noise for each figure (it should read 1.00).

Each typing figure is read over three typing windows in a row (about 900
keys). The three instances run on three CPUs, one each, and change CPUs
between windows so that each instance types one window on each CPU: a
figure then compares the instances on the same cores under the same load
from the rest of the machine. (Left to the scheduler, the two windowless
twins differed by up to 10%, more than the closed window's goal of 5%; on
one shared CPU the instance woken first by a key paid for warming the
caches of the others.)

The first switch to All Time is measured from outside too: the dashboard
instance's main-thread CPU from just before the click on the "All Time"
segment to a second after it, less what the windowless instance spent over
the same interval (its idle cost).

Beside them, Qt's own cost of an animation frame on the same display
(bench/floor/RepaintFloor.cpp, nothing of Velquist in it) gives the least any
animation drawn at 60 frames a second through Qt's widget repaint could read
in the Overview figure: overview_floor, the windowless instance's typing CPU
plus one such frame every 1/60 s of the typing, over the windowless
instance's typing CPU. tick_floor is the same with only the wake-up of a
16 ms timer that paints nothing, which any 60-frames-a-second animation pays.

Usage: dashboard_app.py BINARY STATS_JSON [REPAINT_FLOOR_BINARY] -> one JSON
object on stdout with overview_ratio, analytics_ratio, closed_ratio (and each
one's *_noise), all_time_switch_s and, given the floor binary, frame_us,
tick_us, overview_floor and tick_floor.
"""
import ctypes
import json
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import apprun  # noqa: E402

# The dashboard is sized like the docs/ screenshots, so these points (from
# the window's top-left corner) hit the sidebar rows and the period picker.
WIDTH, HEIGHT = 1100, 820
ANALYTICS_ROW = (70, 51)
ALL_TIME_SEGMENT = (1049, 25)
LOGIN_MARKER = "--login"
TYPING_SECONDS = 30
WINDOW_SECONDS = 35  # the typing, its last frames and time-outs, 7 ticks
RATE = 10.0
FRAMES_PER_SECOND = 60


def x11():
    lib = ctypes.cdll.LoadLibrary("libX11.so.6")
    lib.XOpenDisplay.restype = ctypes.c_void_p
    lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    lib.XFlush.argtypes = [ctypes.c_void_p]
    lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return lib


def release_focus(display):
    """Gives the keyboard focus back to the pointer's window (the root: the
    pointer rests in a corner), as a click into another application would."""
    lib = x11()
    lib.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
    d = lib.XOpenDisplay(display.name.encode())
    lib.XSetInputFocus(d, 1, 1, 0)  # PointerRoot, RevertToPointerRoot, CurrentTime
    lib.XFlush(d)
    lib.XCloseDisplay(d)


def pin(apps, cpus):
    """Every thread of apps[i] (and those it starts later) on cpus[i]."""
    for app, cpu in zip(apps, cpus):
        for task in os.listdir("/proc/%d/task" % app.pid):
            try:
                os.sched_setaffinity(int(task), {cpu})
            except ProcessLookupError:  # a thread that ended meanwhile
                pass


def close_window(display, window):
    """Asks the window to close as a window manager's close button does
    (WM_DELETE_WINDOW); the app hides it and releases its content."""
    lib = x11()
    lib.XInternAtom.restype = ctypes.c_ulong
    lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
                    ("pad", ctypes.c_long * 12)]  # an XEvent is 24 longs

    d = lib.XOpenDisplay(display.name.encode())
    ev = ClientMessage()
    ev.type = 33  # ClientMessage
    ev.window = int(window)
    ev.message_type = lib.XInternAtom(d, b"WM_PROTOCOLS", 0)
    ev.format = 32
    ev.data[0] = lib.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
    lib.XSendEvent(d, int(window), 0, 0, ctypes.byref(ev))
    lib.XFlush(d)
    lib.XCloseDisplay(d)


def visible_windows(app):
    return app.display.xdotool("search", "--onlyvisible", "--pid", str(app.pid)).split()


def click(display, window, point):
    display.xdotool("mousemove", "--window", str(window), str(point[0]), str(point[1]))
    display.xdotool("click", "1")
    display.xdotool("mousemove", "0", str(display_height(display) - 1))


def display_height(display):
    return int(display.xdotool("getdisplaygeometry").split()[1])


def settle(apps, seconds=3.0, quiet=0.05):
    """Waits until the dashboard instance's main thread has been idle (less
    than `quiet` CPU seconds over a second) or `seconds` have passed."""
    deadline = time.monotonic() + seconds
    last = apps[0].main_cpu()
    while time.monotonic() < deadline:
        time.sleep(1.0)
        now = apps[0].main_cpu()
        if now - last < quiet:
            return
        last = now


def repaint_floor(display, binary):
    """Main-thread CPU of one animation frame repainted through Qt on this
    display, and of one timer tick that paints nothing, in microseconds."""
    env = display.env()
    env["QT_QPA_PLATFORM"] = "xcb"
    out = subprocess.run([binary], env=env, capture_output=True, text=True, check=True).stdout
    floor = json.loads(out)
    return floor["frame_us"], floor["tick_us"]


def typing_ratio(display, apps):
    # Each window spans a whole number of the store's 5-second ticks, so each
    # instance saves the same number of times in it (a save costs far more
    # than a key press).
    release_focus(display)
    time.sleep(1.0)  # the window's repaint as it loses the focus
    cpus = sorted(os.sched_getaffinity(0))[-len(apps):]
    shown = hidden = twin = 0.0
    for w in range(len(cpus)):
        pin(apps, cpus[w:] + cpus[:w])
        time.sleep(0.5)
        begun = time.monotonic()
        before = apprun.sample(apps, lambda a: a.main_cpu())
        display.type_for(TYPING_SECONDS, RATE)
        time.sleep(max(0.0, begun + WINDOW_SECONDS - time.monotonic()))
        after = apprun.sample(apps, lambda a: a.main_cpu())
        costs = [after[i] - before[i] for i in range(3)]
        print("typing: dashboard %.3f s, no window %.3f s and %.3f s of main-thread CPU"
              % tuple(costs), file=sys.stderr)
        shown, hidden, twin = shown + costs[0], hidden + costs[1], twin + costs[2]
    return shown / hidden, twin / hidden, hidden, len(cpus) * TYPING_SECONDS


def main(binary, stats, floor_binary=None):
    display = apprun.Display()
    dash = apprun.App(display, binary, stats=stats)
    bare = apprun.App(display, binary, stats=stats, args=[LOGIN_MARKER])
    twin = apprun.App(display, binary, stats=stats, args=[LOGIN_MARKER])
    try:
        dash.start()
        bare.start()
        twin.start()
        dash.wait_window()
        apps = [dash, bare, twin]
        settle(apps, seconds=20.0)
        time.sleep(2.0)
        # Read once the window is settled: its native window is made again
        # while it is first laid out.
        window = dash.window()
        display.xdotool("windowsize", window, str(WIDTH), str(HEIGHT))
        display.xdotool("windowmove", window, "40", "40")
        settle(apps)

        before = apprun.sample(apps, lambda a: a.main_cpu())
        click(display, window, ALL_TIME_SEGMENT)
        time.sleep(1.0)
        after = apprun.sample(apps, lambda a: a.main_cpu())
        switch = (after[0] - before[0]) - (after[1] - before[1])
        settle(apps)

        result = {"all_time_switch_s": max(switch, 0.0)}
        result["overview_ratio"], result["overview_noise"], hidden, typed_s = typing_ratio(display, apps)
        if floor_binary:
            result["frame_us"], result["tick_us"] = repaint_floor(display, floor_binary)
            for name, us in (("overview_floor", result["frame_us"]), ("tick_floor", result["tick_us"])):
                result[name] = (hidden + typed_s * FRAMES_PER_SECOND * us / 1e6) / hidden
        click(display, window, ANALYTICS_ROW)
        settle(apps)
        result["analytics_ratio"], result["analytics_noise"], _, _ = typing_ratio(display, apps)
        close_window(display, window)
        settle(apps)
        if window in visible_windows(dash):
            raise RuntimeError("the dashboard did not close")
        result["closed_ratio"], result["closed_noise"], _, _ = typing_ratio(display, apps)
        print(json.dumps(result))
    finally:
        for app in (dash, bare, twin):
            app.cleanup()
        display.close()


if __name__ == "__main__":
    main(*sys.argv[1:4])
