#!/usr/bin/env python3
"""Writes CTest's record of test times (CTestCostData.txt) for a new build
folder: the record kept with the tests (the file named, a CI run's), with
every test on standard input (a name a line) that it does not name added at
the longest time it names, so CTest starts a new test among the first
instead of after every test it knows.

The record's lines are "NAME RUNS SECONDS", then a line "---" and the names
of the tests that failed last (a line of three fields there is read as a
test's time). The runtime programs' shards ("PROGRAM.I", "PROGRAM.together")
start first by their own COST property and are left out of the longest.
"""
import re
import sys

kept = open(sys.argv[1]).read().splitlines()
split = kept.index("---") if "---" in kept else len(kept)
# A record appended after the failed names (a merge that added lines at the
# end) is still a test's time, not a failed test's name.
times = kept[:split] + [l for l in kept[split:] if len(l.split()) == 3]
failed = [l for l in kept[split:] if len(l.split()) != 3]
known, longest = set(), 0.0
for line in times:
    parts = line.split()
    if len(parts) != 3:
        continue
    known.add(parts[0])
    if not re.fullmatch(r"kv_\w+_tests\.(\d+|together)", parts[0]):
        longest = max(longest, float(parts[2]))
new = [name for name in (l.strip() for l in sys.stdin) if name and name not in known]
for line in times + ["%s 1 %g" % (name, longest) for name in new] + (failed or ["---"]):
    print(line)
