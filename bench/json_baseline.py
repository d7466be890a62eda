#!/usr/bin/env python3
"""Python's json module on the same statistics files, as the baseline of the
save and load figures.

usage: json_baseline.py STATS_JSON JOURNAL_JSON [repetitions]

Prints {"load_s", "load_cpu_s", "save_s", "journal_save_s"}, each the median
over the repetitions:

load:          read STATS_JSON and json.loads it; wall time and the CPU time
               of the process (json.loads runs on one thread)
save:          json.dumps the whole document (compact, UTF-8) and write it the
               way the application does: temporary file in the same folder,
               flush, fsync, rename, fsync the folder
journal_save:  the same for JOURNAL_JSON, the journal a 5-second save writes
"""
import json
import os
import statistics
import sys
import time


def timed(fn, repetitions):
    walls, cpus = [], []
    for _ in range(repetitions):
        wall, cpu = time.perf_counter(), time.process_time()
        fn()
        cpus.append(time.process_time() - cpu)
        walls.append(time.perf_counter() - wall)
    return statistics.median(walls), statistics.median(cpus)


def load(path):
    with open(path, "rb") as f:
        return json.loads(f.read())


def save(document, out):
    data = json.dumps(document, ensure_ascii=False, separators=(",", ":")).encode("utf-8")
    temp = out + ".tmp"
    with open(temp, "wb") as f:
        f.write(data)
        f.flush()
        os.fsync(f.fileno())
    os.rename(temp, out)
    folder = os.open(os.path.dirname(os.path.abspath(out)), os.O_RDONLY)
    try:
        os.fsync(folder)
    finally:
        os.close(folder)


def main():
    stats, journal = sys.argv[1:3]
    repetitions = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    result = {}
    result["load_s"], result["load_cpu_s"] = timed(lambda: load(stats), repetitions)
    for name, path in (("save_s", stats), ("journal_save_s", journal)):
        document, out = load(path), path + ".python-out"
        result[name] = timed(lambda: save(document, out), repetitions)[0]
        os.remove(out)
    print(json.dumps(result))


if __name__ == "__main__":
    main()
