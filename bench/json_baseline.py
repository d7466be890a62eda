#!/usr/bin/env python3
"""Python's json module on the same statistics file, as the baseline of the
save and load figures. Prints {"load_s": median, "save_s": median}.

load: read the file and json.loads it.
save: json.dumps the same document (compact, UTF-8) and write it the way the
      application does: temporary file in the same folder, flush, fsync,
      rename.
"""
import json
import os
import statistics
import sys
import time


def timed(fn, repetitions):
    times = []
    for _ in range(repetitions):
        start = time.perf_counter()
        fn()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def main():
    path = sys.argv[1]
    repetitions = int(sys.argv[2]) if len(sys.argv) > 2 else 5

    def load():
        with open(path, "rb") as f:
            return json.loads(f.read())

    document = load()
    out = path + ".python-out"

    def save():
        data = json.dumps(document, ensure_ascii=False, separators=(",", ":")).encode("utf-8")
        temp = out + ".tmp"
        with open(temp, "wb") as f:
            f.write(data)
            f.flush()
            os.fsync(f.fileno())
        os.rename(temp, out)

    result = {"load_s": timed(load, repetitions), "save_s": timed(save, repetitions)}
    os.remove(out)
    print(json.dumps(result))


if __name__ == "__main__":
    main()
