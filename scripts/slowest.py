#!/usr/bin/env python3
"""Prints where a build and a test run spend their time, to keep both cheap: the slowest test programs of
the last `make test` (from ctest's results, every process of a program added up) and the slowest compile
units of the last build of build/test (from ninja's log).
Usage: scripts/slowest.py [build folder] [how many]"""
import collections
import json
import pathlib
import subprocess
import sys
import xml.etree.ElementTree as ElementTree


def test_programs(build):
    """Seconds per test program, over all its processes, and how many processes it ran."""
    results = build / "ctest-results.xml"
    if not results.exists():
        return None
    listing = json.loads(subprocess.run(["ctest", "--test-dir", str(build), "--show-only=json-v1"],
                                        capture_output=True, text=True, check=True).stdout)
    program_of = {}
    for test in listing.get("tests", []):
        command = test.get("command") or []
        # A program started among its peers is the argument after the test environment's "--".
        if "--" in command:
            command = command[command.index("--") + 1:]
        if command:
            program_of[test["name"]] = pathlib.Path(command[0]).name
    seconds = collections.Counter()
    processes = collections.Counter()
    for case in ElementTree.parse(results).getroot().iter("testcase"):
        program = program_of.get(case.get("name"), case.get("name"))
        seconds[program] += float(case.get("time") or 0)
        processes[program] += 1
    return seconds, processes


def compile_units(build):
    """Seconds per output of the last build, as ninja logged them (the newest entry of each output)."""
    log = build / ".ninja_log"
    if not log.exists():
        return None
    newest = {}
    for line in log.read_text().splitlines():
        if line.startswith("#"):
            continue
        start, end, _, output, _ = line.split("\t")
        newest[output] = (int(end) - int(start)) / 1000
    return newest


def main():
    build = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build/test")
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    programs = test_programs(build)
    if programs is None:
        print(f"no test results in {build} (run make test first)")
    else:
        seconds, processes = programs
        print(f"slowest {count} test programs (seconds over all their processes; processes)")
        for program, total in seconds.most_common(count):
            print(f"{total:9.1f} s  {processes[program]:4d}  {program}")
        print(f"{sum(seconds.values()):9.1f} s  {sum(processes.values()):4d}  all {len(seconds)} programs")
    units = compile_units(build)
    if units is None:
        print(f"no build log in {build}")
    else:
        print(f"\nslowest {count} compile and link steps of the last build (seconds)")
        for output, took in sorted(units.items(), key=lambda item: -item[1])[:count]:
            print(f"{took:9.1f} s  {output}")
        print(f"{sum(units.values()):9.1f} s  all {len(units)} steps")


if __name__ == "__main__":
    main()
