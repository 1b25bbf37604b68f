#!/usr/bin/env python3
"""Project model: building, saving and loading a project of 50,000 entries
(three targets; documents with their pictures and links), the medians of
five repetitions of the Google Benchmark program. There is no peer tool for
our project file; the 5,000-entry figure beside it shows the cost per entry
stays flat."""
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import benchlib  # noqa: E402

SIZES = (5000, 50000)


def main():
    program = os.path.join(benchlib.BUILD, "bench", "project_bench")
    if not os.access(program, os.X_OK):
        print("bench_project: %s is not built (libbenchmark-dev is needed)" % program)
        return 1
    sizes = "|".join(str(n) for n in SIZES)
    out = subprocess.run([program, "--benchmark_filter=/(%s)$" % sizes, "--benchmark_repetitions=5",
                          "--benchmark_report_aggregates_only=true", "--benchmark_format=json"],
                         check=True, capture_output=True, text=True).stdout
    medians = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") != "median":
            continue
        name, n = b["run_name"].split("/")[:2]
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
        medians[(name, int(n))] = b["real_time"] * scale
    for name, text in (("BM_Build", "built"), ("BM_Save", "saved"), ("BM_Load", "loaded")):
        big, small = medians[(name, SIZES[1])], medians[(name, SIZES[0])]
        flat = (big / SIZES[1]) / (small / SIZES[0])
        benchlib.record("Project of 50,000 entries %s" % text, big, None, None,
                        "generated, 3 targets; per-entry cost %.2fx that at 5,000" % flat)
    return 0


if __name__ == "__main__":
    sys.exit(main())
