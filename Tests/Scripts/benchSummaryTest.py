#!/usr/bin/env python3
"""Tests the summary of scripts/bench over reports of its own: a figure whose line
follows a coloured table still reaches the summary and its exit status, and a
program that printed no figure, or wrote no report, is a line that is not met.

  benchSummaryTest.py PATH-TO-scripts/bench
"""

import os
import subprocess
import sys
import tempfile

RESET = "\x1b[m"
GREEN = "\x1b[32m"

REPORTS = {
    # The table's last row ends in colour, the reset leads the ratio line.
    "ColouredBench": (GREEN + "BM_Start/1   1234 us   1200 us   10\n" + RESET
                      + RESET + "ratio start over scan: 1.41 (goal <= 1.20) NOT met\n"),
    "PlainBench": "BM_Plain   10 us   10 us   100\nratio plain road: 0.95 (goal <= 1.20) met\n",
    "SilentBench": "BM_Silent   10 us   10 us   100\n",
}


def run(script, reports, names):
    return subprocess.run(["bash", script, "--summarize", reports] + names,
                          capture_output=True, text=True, timeout=60)


def main():
    script = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as reports:
        for name, text in REPORTS.items():
            with open(os.path.join(reports, name + ".txt"), "w") as f:
                f.write(text)

        done = run(script, reports, ["ColouredBench", "PlainBench", "SilentBench", "MissingBench"])
        with open(os.path.join(reports, "ratios.txt")) as f:
            lines = f.read().splitlines()
        expected = [
            "ColouredBench: start over scan: 1.41 (goal <= 1.20) NOT met",
            "PlainBench: plain road: 0.95 (goal <= 1.20) met",
            "SilentBench: no figure: n/a (goal none) NOT met: the program printed no ratio line",
            "MissingBench: no report: n/a (goal none) NOT met: the program wrote no report",
        ]
        if lines != expected:
            failures.append("ratios.txt:\n  " + "\n  ".join(lines))
        if done.returncode != 1:
            failures.append("a figure not met exits %d, not 1" % done.returncode)
        if "| ColouredBench | start over scan | 1.41 | <= 1.20 | not met |" not in done.stdout:
            failures.append("the table lacks the coloured report's figure:\n" + done.stdout)
        if "\x1b" in done.stdout:
            failures.append("the summary carries colour codes")

        met = run(script, reports, ["PlainBench"])
        if met.returncode != 0:
            failures.append("every figure met exits %d: %s" % (met.returncode, met.stderr))

        usage = subprocess.run(["bash", script, "--summarize"], capture_output=True, text=True, timeout=60)
        if usage.returncode == 0:
            failures.append("--summarize without a folder exits 0")

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
