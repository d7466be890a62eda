#!/usr/bin/env python3
"""The store's code alone (Google Benchmark, bench/store), with Python's json
module on the same files beside it (bench/json_baseline.py).

usage: code_figures.py STORE_BENCH HISTORY JOURNAL OUT.json [rounds]

Saves and load: the benchmark binary (one repetition of each benchmark) and
the Python baseline run in turn, a round each, so each ratio pairs two
measurements taken under the same load of the machine. The load is what the
application's launch pays: the first load of a fresh process (an empty word
pool, no freed memory to reuse; --velquist-load-once), run twice a round
(the second, "load_once_twin", reads the harness's noise) beside Python's.
Counting: the key-down and total benchmarks in one process, their
repetitions interleaved at random, repetition i of one paired with
repetition i of another. The benchmarks that figures divide by have twins
(the same code under another name), whose ratio to them is the harness's
noise.

OUT.json: {benchmark name, "load_once" or "load_once_twin": {"real_s": [...],
"cpu_s": [...]}, "python": {"load_s"|"load_cpu_s"|"save_s"|"journal_save_s":
[...]}}, one value a round. A benchmark's CPU is its thread's; a load's is
the whole process's over the load (every thread, the ended ones too).
"""
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SCALE = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
SAVES = "BM_(FirstSaveAfterLoad|SaveAfterOneChange|SaveFullHistory)"
COUNTING = "BM_(KeyDownEmptyStore|KeyDownWithHistory|TotalAllAfterKeyDown|SumTodayAlone)"


def benchmarks(binary, pattern, repetitions, out):
    args = [binary, "--benchmark_filter=" + pattern, "--benchmark_format=json"]
    if repetitions > 1:
        args += ["--benchmark_repetitions=%d" % repetitions, "--benchmark_enable_random_interleaving=true"]
    report = json.loads(subprocess.run(args, capture_output=True, text=True, check=True).stdout)
    runs = sorted((b for b in report["benchmarks"] if b.get("run_type") == "iteration"),
                  key=lambda b: b.get("repetition_index", 0))
    for b in runs:
        scale = SCALE[b["time_unit"]]
        times = out.setdefault(b["run_name"].split("/")[0], {"real_s": [], "cpu_s": []})
        times["real_s"].append(b["real_time"] * scale)
        times["cpu_s"].append(b["cpu_time"] * scale)


def load_once(binary, history, name, out):
    report = json.loads(subprocess.run([binary, "--velquist-load-once=" + history],
                                       capture_output=True, text=True, check=True).stdout)
    times = out.setdefault(name, {"real_s": [], "cpu_s": []})
    times["real_s"].append(report["real_s"])
    times["cpu_s"].append(report["cpu_s"])


def run(binary, history, journal, rounds=3):
    out = {"python": {}}
    for r in range(rounds):
        benchmarks(binary, SAVES, 1, out)
        for name in ("load_once", "load_once_twin")[::1 if r % 2 == 0 else -1]:
            load_once(binary, history, name, out)
        python = subprocess.run([sys.executable, os.path.join(HERE, "json_baseline.py"), history, journal, "3"],
                                capture_output=True, text=True, check=True).stdout
        for k, v in json.loads(python).items():
            out["python"].setdefault(k, []).append(v)
    benchmarks(binary, COUNTING, rounds, out)
    return out


def main():
    binary, history, journal, out = sys.argv[1:5]
    rounds = int(sys.argv[5]) if len(sys.argv) > 5 else 3
    with open(out, "w") as f:
        json.dump(run(binary, history, journal, rounds), f)


if __name__ == "__main__":
    main()
