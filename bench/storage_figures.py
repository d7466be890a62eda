#!/usr/bin/env python3
"""Whole-app storage figures on the real binary, with bench/apprun.py.

usage: storage_figures.py BINARY HISTORY OUT.json [typing seconds]

Side by side in one run: one instance with HISTORY (the five-year
stats.json of bench's generator) and one with no history hear the same
typing at 10 keys/s; then start-up to the dashboard of each, interleaved.
Writes the raw measurements as JSON:

  typed_s, size_bytes              seconds of typing, size of HISTORY
  written_history, written_empty   bytes sent to storage during the typing
                                   and the save after it (/proc/PID/io)
  main_cpu_history, main_cpu_empty main-thread CPU seconds over the same span
  rss_history, rss_empty           whole-process resident memory after the
                                   typing and its save
  startup_history, startup_empty   median seconds from exec to the dashboard
"""
import json
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import apprun  # noqa: E402


def typing(binary, history, seconds):
    display = apprun.Display(tray=True)
    apps = [apprun.App(display, binary, stats=history), apprun.App(display, binary)]
    try:
        for a in apps:
            a.start()
        time.sleep(10)  # loaded and idle (the first tick has passed)
        written0 = apprun.sample(apps, lambda a: a.written())
        cpu0 = apprun.sample(apps, lambda a: a.main_cpu())
        typed = display.type_for(seconds, 10.0) / 10.0
        time.sleep(6)  # the save of the last keys
        written1 = apprun.sample(apps, lambda a: a.written())
        cpu1 = apprun.sample(apps, lambda a: a.main_cpu())
        rss = apprun.sample(apps, lambda a: a.rss())
        return {
            "typed_s": typed,
            "written_history": written1[0] - written0[0],
            "written_empty": written1[1] - written0[1],
            "main_cpu_history": cpu1[0] - cpu0[0],
            "main_cpu_empty": cpu1[1] - cpu0[1],
            "rss_history": rss[0],
            "rss_empty": rss[1],
        }
    finally:
        for a in apps:
            a.cleanup()
        display.close()


def startup(binary, history, rounds=3):
    # No tray: the dashboard opens at launch, as on a desktop without one.
    display = apprun.Display(tray=False)
    times = {"history": [], "empty": []}
    try:
        for _ in range(rounds):
            for name, stats in (("history", history), ("empty", None)):
                app = apprun.App(display, binary, stats=stats).start()
                try:
                    times[name].append(app.wait_window("Overview"))
                finally:
                    app.cleanup()
    finally:
        display.close()
    return {"startup_history": statistics.median(times["history"]),
            "startup_empty": statistics.median(times["empty"])}


def main():
    binary, history, out = sys.argv[1:4]
    seconds = float(sys.argv[4]) if len(sys.argv) > 4 else 60.0
    figures = {"size_bytes": os.path.getsize(history)}
    figures.update(typing(binary, history, seconds))
    figures.update(startup(binary, history))
    with open(out, "w") as f:
        json.dump(figures, f)


if __name__ == "__main__":
    main()
