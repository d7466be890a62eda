#!/usr/bin/env python3
"""bench/run's figures: runs the measurements they need and prints one line
per figure with its goal, "ok" or "FAIL". bench/README.md says what each
figure measures and how.

usage: figures.py BUILD WORK [figure ...]

BUILD is a Release build folder holding velquist, bench/velquist_bench_store
and bench/velquist_repaint_floor; WORK holds stats.json (the five-year
history) and journal.json (the journal a 5-second save of it writes), and
receives each measurement's raw values as <name>.json (a measurement shared
by several figures runs once). Figures are named as in FIGURES (e.g.
overview_typing); none named runs them all. Exit status 1 when a figure
fails.

Each measurement is taken in paired runs (3, or 5 for the start-up and the
dashboard): a line shows the median, then [min–max], and the twin noise: the
same figure read between two identical instances (or twin benchmarks) in the
same runs.
"""
import json
import os
import statistics
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "dashboard"))

# A fold rewrites stats.json at most once per this many minutes of typing
# (StatsStorage::kFoldInterval).
FOLD_MINUTES = 30


class Bench:
    def __init__(self, build, work):
        self.build, self.work = build, work
        self.binary = os.path.join(build, "velquist")
        self.history = os.path.join(work, "stats.json")
        self.journal = os.path.join(work, "journal.json")
        self.failed = False

    def measured(self, name, measure):
        """measure()'s result, kept in WORK/<name>.json."""
        path = os.path.join(self.work, name + ".json")
        if not os.path.exists(path):
            result = measure()
            with open(path, "w") as f:
                json.dump(result, f)
        with open(path) as f:
            return json.load(f)

    def code(self):
        import code_figures
        return self.measured("code", lambda: code_figures.run(
            os.path.join(self.build, "bench", "velquist_bench_store"), self.history, self.journal))

    def storage(self):
        import storage_figures
        return self.measured("storage", lambda: storage_figures.run(self.binary, self.history))

    def startup(self):
        import startup_figures
        return self.measured("startup", lambda: startup_figures.run(self.binary, self.history))

    def dashboard(self):
        import dashboard_app
        return self.measured("dashboard", lambda: dashboard_app.run(
            self.binary, self.history, os.path.join(self.build, "bench", "velquist_repaint_floor")))

    def report(self, name, values, op, bound, noise=None, beside=""):
        """One figure: its values (one per paired run), judged by their median
        against the bound; `noise` the same figure between twins."""
        value = statistics.median(values)
        ok = value >= bound if op == ">=" else value <= bound
        self.failed |= not ok
        line = "%s: %s (%s %g) %s" % (name, spread(values, "%.3f"), "at least" if op == ">=" else "at most", bound,
                                      "ok" if ok else "FAIL")
        if noise is not None:
            line += "; twins: %s" % spread(noise)
        if beside:
            line += "; " + beside
        print(line, flush=True)


def spread(values, fmt="%.2f"):
    """median [min–max]"""
    return (fmt + " [" + fmt + "–" + fmt + "]") % (statistics.median(values), min(values), max(values))


def ratios(a, b):
    return [x / y for x, y in zip(a, b)]


def rate_text(counted, presses, seconds):
    """The typing rate achieved: presses counted by the windowless instance
    over the seconds the typing took."""
    return "typed at %s key presses/s counted (%d of %d presses sent counted)" % (
        spread(ratios(counted, seconds), "%.1f"), sum(counted), sum(presses))


# ---- the real binary, no window: writes, CPU and memory of typing

def typing_writes(b):
    s = b.storage()

    def per_minute(name):
        journal = [w / (t / 60) / 1e6 for w, t in zip(s["written"][name], s["typed_s"][name])]
        fold = [w / 1e6 / FOLD_MINUTES for w in s["fold_written"][name]]
        return [j + f for j, f in zip(journal, fold)], journal
    history, journal = per_minute("history")
    twin, _ = per_minute("twin")
    empty, _ = per_minute("empty")
    b.report("1 MB written per minute of typing with the five-year history, no window, "
             "a fold every %d minutes included" % FOLD_MINUTES, history, "<=", 5, ratios(twin, history),
             "the 5-second saves alone %s MB/min, a fold %s MB (stats.json %.1f MB); empty history %s MB/min; %s"
             % (spread(journal), spread([w / 1e6 for w in s["fold_written"]["history"]], "%.1f"),
                 s["size_bytes"] / 1e6, spread(empty),
                 rate_text(s["counted"]["empty"], s["presses"]["empty"], s["typed_s"]["empty"])))


def typing_cpu(b):
    s = b.storage()
    main, process = s["main_cpu"], s["process_cpu"]
    b.report("2 main-thread CPU of that typing: five-year history vs empty", ratios(main["history"], main["empty"]),
             "<=", 1.3, ratios(main["twin"], main["history"]),
             "all threads %s; history: main thread %s ms, all threads %s ms of CPU over %s s typed" % (
                 spread(ratios(process["history"], process["empty"])),
                 spread([x * 1e3 for x in main["history"]], "%.0f"),
                 spread([x * 1e3 for x in process["history"]], "%.0f"),
                 spread(s["typed_s"]["history"], "%.1f")))


def memory(b):
    s = b.storage()
    size = s["size_bytes"]
    rss, peak = s["rss"], s["peak_rss"]
    mb = lambda values: spread([v / 1e6 for v in values], "%.1f")  # noqa: E731
    b.report("4 resident memory (VmRSS) after load, typing and a save, no window, vs stats.json size",
             [r / size for r in rss["history"]], "<=", 2, ratios(rss["twin"], rss["history"]),
             "%s MB for a %.1f MB file, peak (VmHWM) %s MB; empty history %s MB, peak %s MB" % (
                 mb(rss["history"]), size / 1e6, mb(peak["history"]), mb(rss["empty"]), mb(peak["empty"])))
    b.report("4b peak resident memory (VmHWM, the load's) vs steady (VmRSS), five-year history, no window",
             ratios(peak["history"], rss["history"]), "<=", 1.5, ratios(peak["twin"], peak["history"]),
             "peak vs stats.json size %s" % spread([p / size for p in peak["history"]]))


# ---- the store's code alone, with Python's json module beside it

def saves(b):
    c = b.code()
    ms = lambda values: [v * 1e3 for v in values]  # noqa: E731
    python = c["python"]
    for label, bench in (("3 first save after launch (a journal of today's full record)", "BM_FirstSaveAfterLoad"),
                         ("3b steady 5-second save (the same journal)", "BM_SaveAfterOneChange")):
        b.report(label + ", ms on the main thread", ms(c[bench]["real_s"]), "<=", 5,
                 ratios(c[bench + "_twin"]["real_s"], c[bench]["real_s"]),
                 "of which CPU %s ms, the rest waiting for the disk (fsync); Python json.dumps + safe write of "
                 "the same journal %s ms" % (spread(ms(c[bench]["cpu_s"])), spread(ms(python["journal_save_s"]))))
    fold = c["BM_SaveFullHistory"]["real_s"]
    print("   beside: a fold, stats.json written whole on the worker: %s ms; Python json.dumps + safe write "
          "of the whole file %s ms (%s× the fold's time)" % (
              spread(ms(fold), "%.0f"), spread(ms(python["save_s"]), "%.0f"),
              spread(ratios(python["save_s"], fold))))


def load(b):
    c = b.code()
    load, twin, python = c["load_once"], c["load_once_twin"], c["python"]
    b.report("6 load of the five-year history, the first of a fresh process as at launch: Python json.loads's CPU "
             "vs the load's CPU over all its threads",
             ratios(python["load_cpu_s"], load["cpu_s"]), ">=", 5, ratios(load["cpu_s"], twin["cpu_s"]),
             "wall time %s× (load %s ms CPU, %s ms wall; json.loads %s ms CPU, %s ms wall)" % (
                 spread(ratios(python["load_s"], load["real_s"])),
                 spread([x * 1e3 for x in load["cpu_s"]], "%.0f"), spread([x * 1e3 for x in load["real_s"]], "%.0f"),
                 spread([x * 1e3 for x in python["load_cpu_s"]], "%.0f"),
                 spread([x * 1e3 for x in python["load_s"]], "%.0f")))


def counting(b, label, benchmark, base, bound):
    """A counting benchmark against its baseline, repetition by repetition."""
    c = b.code()
    b.report(label, ratios(c[benchmark]["real_s"], c[base]["real_s"]), "<=", bound,
             ratios(c[base + "_twin"]["real_s"], c[base]["real_s"]))


def keydown(b):
    counting(b, "7 key-down counting with the five-year history vs an empty store",
             "BM_KeyDownWithHistory", "BM_KeyDownEmptyStore", 1.3)


def total_all(b):
    counting(b, "8 total over all days after a key-down vs summing today's record alone",
             "BM_TotalAllAfterKeyDown", "BM_SumTodayAlone", 3)


# ---- start-up

def startup(b):
    s = b.startup()
    load_cpu = statistics.median(b.code()["load_once"]["cpu_s"])
    settings = (("warm_all", "warm cache, all CPUs"), ("cold_all", "cold cache, all CPUs"),
                ("warm_2", "warm cache, 2 CPUs"), ("cold_2", "cold cache, 2 CPUs"))
    for letter, (key, label) in zip("abcd", settings):
        wall, cpu = s[key]["wall_s"], s[key]["cpu_s"]
        b.report("5%s start-up to the dashboard, wall time: five-year history vs none, %s" % (letter, label),
                 ratios(wall["history"], wall["empty"]), "<=", 2, ratios(wall["twin"], wall["empty"]),
                 "%s s vs %s s; CPU of all threads %s s vs %s s (%s s by the window)" % (
                     spread(wall["history"], "%.3f"), spread(wall["empty"], "%.3f"),
                     spread(cpu["history"]), spread(cpu["empty"]), spread(s[key]["cpu_window_s"]["history"])))
    cpu = s["warm_all"]["cpu_s"]
    b.report("5e start-up CPU of all threads until idle, warm, all CPUs: five-year history less its load "
             "(figure 6's, %.0f ms) vs an empty start" % (load_cpu * 1e3),
             [(h - load_cpu) / e for h, e in zip(cpu["history"], cpu["empty"])], "<=", 2,
             ratios(cpu["twin"], cpu["empty"]),
             "on 2 CPUs %s" % spread([(h - load_cpu) / e for h, e in
                                      zip(s["warm_2"]["cpu_s"]["history"], s["warm_2"]["cpu_s"]["empty"])]))


# ---- the dashboard while typing

def overview_typing(b):
    d = b.dashboard()
    b.report("9 main-thread CPU typing, Overview on All Time vs no window", d["overview"], "<=", 2,
             d["overview_noise"], rate_text(d["overview_counted"], d["overview_presses"], d["overview_typed_s"]))
    per_s = lambda values: spread([v / t * 1e3 for v, t in zip(values, d["overview_typed_s"])], "%.1f")  # noqa
    b.report("9b the Overview's extra main-thread CPU (vs no window) over Qt's floor in the same seconds "
             "(a window repainting a cap-sized rectangle at 60 Hz)",
             ratios(d["overview_extra"], d["floor_cpu"]), "<=", 1.25,
             ratios(d["overview_extra_noise"], d["floor_cpu"]),
             "extra %s ms/s, floor %s ms/s, a 60 Hz timer that paints nothing %s ms/s, no window %s ms/s" % (
                 per_s(d["overview_extra"]), per_s(d["floor_cpu"]), per_s(d["tick_cpu"]), per_s(d["hidden_cpu"])))


def analytics_typing(b):
    d = b.dashboard()
    b.report("10 main-thread CPU typing, Analytics on All Time vs no window", d["analytics"], "<=", 1.5,
             d["analytics_noise"], rate_text(d["analytics_counted"], d["analytics_presses"], d["analytics_typed_s"]))


def closed_typing(b):
    d = b.dashboard()
    b.report("11 main-thread CPU typing, window closed after Analytics vs no window", d["closed"], "<=", 1.05,
             d["closed_noise"], rate_text(d["closed_counted"], d["closed_presses"], d["closed_typed_s"]))


def all_time_switch(b):
    d = b.dashboard()
    b.report("12 first switch to All Time after launch, main-thread ms (less the windowless instance's)",
             [v * 1e3 for v in d["all_time_switch_s"]], "<=", 50,
             beside="a second without a click, the same way: %s ms" % spread(
                 [v * 1e3 for v in d["all_time_switch_noise_s"]], "%.1f"))


FIGURES = [typing_writes, typing_cpu, saves, memory, startup, load, keydown, total_all,
           overview_typing, analytics_typing, closed_typing, all_time_switch]


def main():
    build, work = sys.argv[1:3]
    names = [n[len("figure_"):] if n.startswith("figure_") else n for n in sys.argv[3:]]
    known = {f.__name__: f for f in FIGURES}
    unknown = [n for n in names if n not in known]
    if unknown:
        sys.exit("unknown figure %s; the figures: %s" % (", ".join(unknown), " ".join(known)))
    b = Bench(build, work)
    print("Each figure: median [min–max] of its paired runs, judged by the median; twins: the same figure "
          "between two identical instances in the same runs (1.00 is no noise). The machine may be shared: "
          "pairs are measured side by side or in turn, so their ratios hold while its speed drifts.", flush=True)
    for f in [known[n] for n in names] or FIGURES:
        f(b)
    sys.exit(1 if b.failed else 0)


if __name__ == "__main__":
    main()
