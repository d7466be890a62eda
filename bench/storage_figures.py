#!/usr/bin/env python3
"""Whole-app storage figures on the real binary, with bench/apprun.py.

usage: storage_figures.py BINARY HISTORY OUT.json [typing seconds] [rounds]

Each round starts three instances side by side on one private Xvfb with a
tray, all launched as login items so none opens a window (checked): one
with HISTORY (the five-year stats.json of bench's generator), one with no
history, and the history's twin, a second instance with HISTORY, whose
figures against the first are the harness's noise. Once loaded and idle,
each is pinned to a CPU of its own (the CPUs change from round to round) and
all hear the same prose typed at 10 key presses a second. Read from /proc
over the typing and the save after it:

  presses, typed_s        key presses sent and the seconds they took
  counted                 presses the empty instance counted meanwhile
  written                 bytes sent to storage (the 5-second journal saves)
  main_cpu, process_cpu   CPU seconds of the main thread, of every thread
  rss, peak_rss           resident memory after it (VmRSS) and the most the
                          process has had since its start, the load's
                          peak (VmHWM)

Then the fold: a fold (on the day's change, every 30 minutes of changes, at
quit) rewrites stats.json whole, as the quit's save does when something is
unsaved. For each instance in turn, a key is typed just after one of its
5-second saves and it is told to quit at once, so the quit saves that key
and rewrites stats.json whole (checked: the journal is gone):
  fold_written            bytes sent to storage from then to the end of the
                          process (wait4's count of its whole life, less
                          what /proc said before)

Every measurement is a list, one value a round; OUT.json holds
{measurement: {"history"|"empty"|"twin": [values]}} and "size_bytes", the
size of HISTORY.
"""
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import apprun  # noqa: E402

INSTANCES = ("history", "empty", "twin")
RATE = 10.0


def wait_journal_save(app, timeout=12.0):
    """Waits for the app's next save of its journal."""
    path = app.stats_path + ".journal"

    def stamp():
        try:
            return os.stat(path).st_mtime_ns
        except FileNotFoundError:
            return None
    before = stamp()
    deadline = time.monotonic() + timeout
    while stamp() == before:
        if time.monotonic() > deadline:
            raise RuntimeError("no journal save within %s s" % timeout)
        time.sleep(0.01)


def one_round(display, typist, binary, history, seconds, cpus, out):
    apps = [apprun.App(display, binary, stats=history, windowless=True),
            apprun.App(display, binary, windowless=True),
            apprun.App(display, binary, stats=history, windowless=True)]
    try:
        for a in apps:
            a.start()
        for a in apps:
            a.settle()
        time.sleep(6)  # the first tick has passed
        for a in apps:
            if a.windows():
                raise RuntimeError("a windowless instance shows a window")
        apprun.pin([a.pid for a in apps], cpus)
        time.sleep(0.5)
        measures = {"written": lambda a: a.written(), "main_cpu": lambda a: a.main_cpu(),
                    "process_cpu": lambda a: a.process_cpu(), "counted": lambda a: a.counted_today()}
        before = {m: apprun.sample(apps, f) for m, f in measures.items()}
        presses, typed_s = typist.type_for(seconds, RATE)
        time.sleep(6)  # the save of the last keys
        after = {m: apprun.sample(apps, f) for m, f in measures.items()}
        after["counted"] = [a.wait_counted(c + presses) for a, c in zip(apps, before["counted"])]
        values = {m: [after[m][i] - before[m][i] for i in range(3)] for m in measures}
        values["rss"] = apprun.sample(apps, lambda a: a.rss())
        values["peak_rss"] = apprun.sample(apps, lambda a: a.peak_rss())
        values["presses"] = [presses] * 3
        values["typed_s"] = [typed_s] * 3

        values["fold_written"] = []
        for a in apps:
            typist.type_for(0.1, RATE)  # one key, saved by the next tick
            wait_journal_save(a)
            typist.type_for(0.1, RATE)  # one key the quit saves, 5 s before the next tick
            time.sleep(0.05)
            written = a.written()
            a.stop()
            values["fold_written"].append(a.written_in_life() - written)
        for a in apps:
            if os.path.exists(a.stats_path + ".journal"):
                raise RuntimeError("the quit did not rewrite stats.json whole")
        for m, v in values.items():
            for name, x in zip(INSTANCES, v):
                out.setdefault(m, {}).setdefault(name, []).append(x)
    finally:
        for a in apps:
            a.cleanup()


def run(binary, history, seconds=60.0, rounds=3):
    display = apprun.Display(tray=True)
    typist = apprun.Typist(display)
    display.x.release_focus()
    cpus = sorted(os.sched_getaffinity(0))[-len(INSTANCES):]
    out = {"size_bytes": os.path.getsize(history)}
    try:
        for r in range(rounds):
            one_round(display, typist, binary, history, seconds, cpus[r:] + cpus[:r], out)
            print("storage round %d: %s" % (r + 1, {m: v for m, v in out.items() if m != "size_bytes"}),
                  file=sys.stderr)
    finally:
        typist.close()
        display.close()
    return out


def main():
    binary, history, out = sys.argv[1:4]
    seconds = float(sys.argv[4]) if len(sys.argv) > 4 else 60.0
    rounds = int(sys.argv[5]) if len(sys.argv) > 5 else 3
    with open(out, "w") as f:
        json.dump(run(binary, history, seconds, rounds), f)


if __name__ == "__main__":
    main()
