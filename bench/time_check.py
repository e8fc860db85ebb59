#!/usr/bin/env python3
"""Times `zodraw check` on the faulty documents that make_inputs.py writes:
wall time, peak memory (the kernel's maximum resident set of the process) and
the number of problems printed, for the 5 MB and the 50 MB document; the
peak memory of libxml2's own tree of the 50 MB document (xmllint --noout)
beside it when xmllint is installed.

    time_check.py ZODRAW INPUT_DIR [--figures=FILE] [--smoke]

--figures appends the rows to the figures table of `make bench`; --smoke
runs once on whatever inputs there are and only reports.
"""

import os
import shutil
import subprocess
import sys
import time

# The 50 MB document must be checked in less than this many seconds.
TARGET_SECONDS = 60.0
# Peak memory against libxml2's tree of the same document.
TARGET_MEMORY_RATIO = 1.5


def measure(command):
    """(seconds, peak resident kilobytes, lines printed) of one run."""
    start = time.monotonic()
    proc = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    lines = sum(1 for _ in proc.stdout)
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    seconds = time.monotonic() - start
    return seconds, usage.ru_maxrss, lines, proc.returncode


def row(figure, measured, target="", verdict=""):
    return "| %s | %s | %s | %s |" % (figure, measured, target, verdict)


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    zodraw, directory = argv[1], argv[2]
    figures = next((a.split("=", 1)[1] for a in argv[3:] if a.startswith("--figures=")), None)
    small = os.path.join(directory, "faulty-5mb.xml")
    large = os.path.join(directory, "faulty-50mb.xml")
    rows = []

    # The small document's best of three runs: one run is too short to ride
    # out the other work of a shared machine.
    small_seconds = min(measure([zodraw, "check", small])[0] for _ in range(3))
    seconds, peak_kb, problems, status = measure([zodraw, "check", large])
    if status != 1:
        sys.exit("zodraw check ended with status %d, not 1" % status)
    size_mb = os.path.getsize(large) / 1e6
    print("check %s: %.1f MB, %d problems, %.2f s, peak %.0f MB (5 MB document: %.2f s)"
          % (large, size_mb, problems, seconds, peak_kb / 1024, small_seconds))
    rows.append(row("check, %.0f MB document with %d problems: time" % (size_mb, problems), "%.1f s" % seconds,
                    "≤ %.0f s" % TARGET_SECONDS, "met" if seconds <= TARGET_SECONDS else "**missed**"))
    rows.append(row("check: time for 50 MB / time for 5 MB (10 when linear)", "%.1f×" % (seconds / small_seconds)))
    rows.append(row("check, %.0f MB document: peak memory" % size_mb, "%.0f MB" % (peak_kb / 1024)))
    xmllint = shutil.which("xmllint")
    if xmllint:
        _, tree_kb, _, _ = measure([xmllint, "--noout", large])
        ratio = peak_kb / tree_kb
        rows.append(row("check: peak memory / libxml2's tree (xmllint --noout, %.0f MB)" % (tree_kb / 1024),
                        "%.2f×" % ratio, "≤ %.1f×" % TARGET_MEMORY_RATIO,
                        "met" if ratio <= TARGET_MEMORY_RATIO else "**missed**"))
    print("\n| figure | measured | target | |\n|---|---|---|---|")
    print("\n".join(rows))
    if figures:
        with open(figures, "a", encoding="utf-8") as f:
            f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main(sys.argv)
