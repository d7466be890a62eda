"""The dashboard's cost while the user types into another application, on the
real binary with the five-year history.

Three instances of velquist run side by side on one private Xvfb with a
tray, each with its own copy of the history: one shows its dashboard, the
other two were launched as login items and so have no window (checked). All
hear the same prose, typed at 10 key presses a second (bench/apprun.py's
Typist, the rate it achieved reported), the pointer in a corner away from
every window and the keyboard focus given back to the root window, as when
the user types into another application: no window of the dashboard gets
the keys. A figure is the main-thread CPU that the typing cost the dashboard
instance divided by what it cost the first windowless one, read from /proc
over the same seconds. The second windowless instance against the first
gives the harness's own noise (it should read 1.00).

Each typing figure is read over five typing windows in a row, a ratio each.
The instances, and the two floor programs below, each run on a CPU of their
own, and change CPUs between windows: a ratio compares processes under the
same load from the rest of the machine, and each instance types on several
different CPUs. (Left to the scheduler, the two windowless twins differed by
up to 10%; on one shared CPU the instance woken first by a key paid for
warming the caches of the others.)

Qt's floor (bench/floor/RepaintFloor.cpp, nothing of Velquist in it) runs in
the same seconds, during the Overview's windows: a window of the dashboard's
size repainting a cap-sized rectangle at every tick of a 16 ms timer for as
long as the keys are typed (floor), and one whose timer paints nothing
(tick). Their main-thread CPU over the window is what any animation drawn at
60 frames a second through Qt's widget repaint, and any 60 Hz wake-up, cost
there and then; the Overview's extra cost (dashboard less windowless) is
divided by the floor's.

The first switch to All Time after launch is measured from outside too: the
dashboard instance's main-thread CPU from just before the click on the "All
Time" segment to a second after it, less what the windowless instance spent
over the same interval (its idle cost); the same difference over a second
without a click, just before, is its noise. Three launches of the dashboard
instance give three such switches.

Usage: dashboard_app.py BINARY STATS_JSON REPAINT_FLOOR_BINARY -> one JSON
object on stdout whose values are lists, one value a window (or launch):
overview, analytics, closed (dashboard / windowless) and each one's *_noise
(twin / windowless); overview_extra (dashboard less windowless, CPU s),
overview_extra_noise (twin less windowless), floor_cpu and tick_cpu (CPU s of
the floor programs), hidden_cpu (the windowless instance's); per window of
each figure <figure>_presses (sent), <figure>_counted (by the windowless
instance) and <figure>_typed_s; all_time_switch_s and
all_time_switch_noise_s.
"""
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
# Room for the dashboard and the two floor windows side by side.
SCREEN = "3500x1000x24"
FLOOR_AT = ("1200,40", "2350,40")
TYPING_SECONDS = 30
WINDOW_SECONDS = 35  # the typing, its last frames and time-outs, 7 ticks
WINDOWS = 5
RATE = 10.0
# The dashboard is calm when its process used under 50 ms of CPU in a second
# (at most 3 s are waited for it).
CALM = {"quiet": 0.05, "step": 1.0, "longest": 3.0}


class Floor:
    """Qt's floor program on the display, idle until go()."""

    def __init__(self, display, binary, tick, at):
        env = display.env()
        env["QT_QPA_PLATFORM"] = "xcb"
        self.proc = subprocess.Popen([binary, "--at", at] + (["--tick"] if tick else []), env=env,
                                     stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, text=True)
        self.pid = self.proc.pid

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def main_cpu(self):
        with open("/proc/%d/task/%d/schedstat" % (self.pid, self.pid)) as f:
            return int(f.read().split()[0]) / 1e9

    def close(self):
        self.proc.stdin.close()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


def click(display, window, point):
    display.xdotool("mousemove", "--window", str(window), str(point[0]), str(point[1]))
    display.xdotool("click", "1")
    display.rest_pointer()


def show_dashboard(display, binary, stats):
    """A dashboard instance, its window settled at WIDTH x HEIGHT."""
    dash = apprun.App(display, binary, stats=stats).start()
    dash.wait_window()
    dash.settle(**dict(CALM, longest=20.0))
    time.sleep(2.0)
    # Read once the window is settled: its native window is made again while
    # it is first laid out.
    window = dash.windows()[0]
    display.xdotool("windowsize", str(window), str(WIDTH), str(HEIGHT))
    display.xdotool("windowmove", str(window), "40", "40")
    dash.settle(**CALM)
    return dash, window


def first_switch(display, dash, bare, window):
    """Main-thread CPU seconds of the click on All Time, and of a second with
    no click before it, each less the windowless instance's."""
    apps = [dash, bare]
    readings = []
    for clicked in (False, True):
        before = apprun.sample(apps, lambda a: a.main_cpu())
        if clicked:
            click(display, window, ALL_TIME_SEGMENT)
        time.sleep(1.0)
        after = apprun.sample(apps, lambda a: a.main_cpu())
        readings.append((after[0] - before[0]) - (after[1] - before[1]))
    dash.settle(**CALM)
    return readings[1], readings[0]


def typing_windows(display, typist, apps, floors, out, name):
    """WINDOWS typing windows; appends each window's figures to out[...]."""
    # Each window spans a whole number of the store's 5-second ticks, so each
    # instance saves the same number of times in it (a save costs far more
    # than a key press).
    display.x.release_focus()
    time.sleep(1.0)  # the window's repaint as it loses the focus
    procs = apps + floors
    cpus = sorted(os.sched_getaffinity(0))[-len(procs):]
    for w in range(WINDOWS):
        apprun.pin([p.pid for p in procs], cpus[w:] + cpus[:w])
        time.sleep(0.5)
        begun = time.monotonic()
        before = apprun.sample(procs, lambda p: p.main_cpu())
        counted = apps[1].counted_today()
        for f in floors:
            f.send("go")
        presses, typed_s = typist.type_for(TYPING_SECONDS, RATE)
        for f in floors:
            f.send("stop")
        time.sleep(max(0.0, begun + WINDOW_SECONDS - time.monotonic()))
        after = apprun.sample(procs, lambda p: p.main_cpu())
        counted = apps[1].wait_counted(counted + presses) - counted
        shown, hidden, twin, *floor = [after[i] - before[i] for i in range(len(procs))]
        print("%s: dashboard %.3f s, no window %.3f s and %.3f s, floors %s of main-thread CPU; "
              "%d presses in %.2f s, %d counted" % (name, shown, hidden, twin, floor, presses, typed_s, counted),
              file=sys.stderr)
        figures = {name: shown / hidden, name + "_noise": twin / hidden,
                   name + "_presses": presses, name + "_counted": counted, name + "_typed_s": typed_s}
        if floors:
            figures.update({"overview_extra": shown - hidden, "overview_extra_noise": twin - hidden,
                            "hidden_cpu": hidden, "floor_cpu": floor[0], "tick_cpu": floor[1]})
        for k, v in figures.items():
            out.setdefault(k, []).append(v)


def run(binary, stats, floor_binary):
    display = apprun.Display(size=SCREEN)
    typist = apprun.Typist(display)
    bare = apprun.App(display, binary, stats=stats, windowless=True)
    twin = apprun.App(display, binary, stats=stats, windowless=True)
    floors = []
    dash = None
    out = {}
    try:
        bare.start()
        twin.start()
        dash, window = show_dashboard(display, binary, stats)
        for a in (bare, twin):
            if a.windows():
                raise RuntimeError("a windowless instance shows a window")
        switch, noise = first_switch(display, dash, bare, window)
        out["all_time_switch_s"], out["all_time_switch_noise_s"] = [switch], [noise]

        floors = [Floor(display, floor_binary, False, FLOOR_AT[0]),
                  Floor(display, floor_binary, True, FLOOR_AT[1])]
        time.sleep(2.0)
        apps = [dash, bare, twin]
        typing_windows(display, typist, apps, floors, out, "overview")
        for f in floors:
            f.close()
        floors = []
        click(display, window, ANALYTICS_ROW)
        dash.settle(**CALM)
        typing_windows(display, typist, apps, [], out, "analytics")
        display.x.close_window(window)
        dash.settle(**CALM)
        if dash.windows():
            raise RuntimeError("the dashboard did not close")
        typing_windows(display, typist, apps, [], out, "closed")
        dash.cleanup()

        # Two more first switches, each on a new launch.
        for _ in range(2):
            dash, window = show_dashboard(display, binary, stats)
            switch, noise = first_switch(display, dash, bare, window)
            out["all_time_switch_s"].append(switch)
            out["all_time_switch_noise_s"].append(noise)
            dash.cleanup()
        return out
    finally:
        for f in floors:
            f.close()
        for app in (dash, bare, twin):
            if app:
                app.cleanup()
        typist.close()
        display.close()


if __name__ == "__main__":
    print(json.dumps(run(*sys.argv[1:4])))
