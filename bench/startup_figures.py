#!/usr/bin/env python3
"""Start-up figures on the real binary, with bench/apprun.py.

usage: startup_figures.py BINARY HISTORY OUT.json [rounds]

On one private Xvfb with a tray, the app is launched as a user starts it
(not as a login item, so the dashboard opens) with HISTORY, with no history,
and again with no history (the twin, whose figures against the first empty
start are the harness's noise): one after the other, in an order that turns
from round to round, so the three are paired under the same load of the
machine. Four settings:

  warm    the files as the previous launch left them in the page cache
  cold    the statistics file and the binary dropped from the page cache
          first (the shared libraries, in use by every other Qt program,
          stay)
  each of those on every CPU of the machine and on two (as with
  taskset -c 0,1: the process and every thread it starts)

Measured per launch:
  wall_s        seconds from exec to the dashboard shown (its top-level
                window mapped)
  cpu_window_s  CPU seconds of the whole process (every thread) by then
  cpu_s         ... once it is idle (under 20 ms of CPU in a second):
                the start's whole CPU
  rss, peak_rss resident memory then (VmRSS) and the most it had (VmHWM)

OUT.json: {"<warm|cold>_<all|2>": {measurement: {"history"|"empty"|"twin":
[values, one a round]}}}.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import apprun  # noqa: E402

INSTANCES = ("history", "empty", "twin")
SMALL_MACHINE = {0, 1}


def launch(display, binary, stats, cold, cpus):
    app = apprun.App(display, binary, stats=stats, cpus=cpus)
    try:
        if cold:
            app.drop_from_cache()
        app.start()
        wall, _ = app.wait_window()
        cpu_window = app.process_cpu()
        app.settle()
        return {"wall_s": wall, "cpu_window_s": cpu_window, "cpu_s": app.process_cpu(),
                "rss": app.rss(), "peak_rss": app.peak_rss()}
    finally:
        app.cleanup()


def run(binary, history, rounds=5):
    display = apprun.Display(tray=True)
    out = {}
    try:
        for cold in (False, True):
            for cpus in (None, SMALL_MACHINE):
                setting = "%s_%s" % ("cold" if cold else "warm", "2" if cpus else "all")
                figures = out[setting] = {}
                for r in range(rounds):
                    order = INSTANCES[r % 3:] + INSTANCES[:r % 3]
                    for name in order:
                        m = launch(display, binary, history if name == "history" else None, cold, cpus)
                        for k, v in m.items():
                            figures.setdefault(k, {}).setdefault(name, []).append(v)
                print("start-up %s: %s" % (setting, figures), file=sys.stderr)
    finally:
        display.close()
    return out


def main():
    binary, history, out = sys.argv[1:4]
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 5
    with open(out, "w") as f:
        json.dump(run(binary, history, rounds), f)


if __name__ == "__main__":
    main()
