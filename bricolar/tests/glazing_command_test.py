#!/usr/bin/env python3
"""bricolar-glazing as a user runs it: usage, the single-report and library
forms, exit statuses and what is left on disk (standard library only).

usage: glazing_command_test.py COMMAND REPORT_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile

failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


def run(command, *args):
    p = subprocess.run([command] + list(args), capture_output=True, text=True, timeout=60)
    return p.returncode, p.stdout, p.stderr


def main(command, reports):
    work = tempfile.mkdtemp(prefix="bricolar-glazing-")
    try:
        status, out, err = run(command, "--help")
        check(status == 0 and "--library" in out and "--unique" in out, "--help")
        for args in ([], ["a.txt", "b.txt"], ["--bogus", "a.txt"], ["--number"], ["--number", "x", "a.txt"],
                     ["--library", "l.txt", "a.txt"], ["--entry", "1", "a.txt"], ["--name", "N", "a.txt"]):
            status, out, err = run(command, *args)
            check(status == 64 and "usage: bricolar-glazing" in err, "usage %r: status %d" % (args, status))

        # One report: the include file beside it, named by the description.
        shutil.copy(os.path.join(reports, "double-5217a.txt"), os.path.join(work, "Double.txt"))
        status, out, err = run(command, os.path.join(work, "Double.txt"), "--number", "3")
        check(status == 0, "single report status %d: %s" % (status, err))
        inc = os.path.join(work, "Double.inc")
        check(os.path.exists(inc), "Double.inc written")
        text = open(inc).read() if os.path.exists(inc) else ""
        check('"Double Clear Air-3" = GLASS-TYPE-CODE' in text, "numbered name")
        check("   FILMS-COND   = ( 30.84, 7.71, 3.61)" in text, "film coefficients of a 5.2.17a report")
        check('"Double Clear Air-3"' in out and inc in out, "the name and file on standard output")

        # --output names the file.
        other = os.path.join(work, "sub.inc")
        status, out, err = run(command, os.path.join(reports, "single-5217.txt"), "--output", other)
        check(status == 0 and os.path.exists(other), "--output")

        # A failing report: the reasons on standard error, nothing written.
        bad = os.path.join(work, "bad.inc")
        status, out, err = run(command, os.path.join(reports, "glazings-7.txt"), "--output", bad)
        check(status == 1, "bad report status %d" % status)
        check("Number of Glazings out of range (7)" in err, "bad report message")
        check(not os.path.exists(bad), "nothing written for a bad report")
        status, out, err = run(command, os.path.join(work, "none.txt"))
        check(status == 1 and "Window Report File Not Found" in err, "missing report")

        # The library form.
        lib = os.path.join(work, "Windows.lib")
        status, out, err = run(command, "--library", lib, "--name", "Wizard Glass", "--units", "ENGLISH",
                               "--entry", "2001:Dbl Clear:Double clear", "--entry", "2002:Sgl Clear",
                               "--entry", "2003:Tpl Kr:none:Triple", os.path.join(reports, "library-three.txt"))
        check(status == 0, "library status %d: %s" % (status, err))
        check(out.count("Processing window library entry:") == 3, "three progress lines")
        text = open(lib).read() if os.path.exists(lib) else ""
        check(text.startswith("$LIBRARY-NAME Wizard Glass\n$UNITS ENGLISH\n"), "library head")
        check(text.count("$LIBRARY-ENTRY") == 3, "three entries")
        check("$none" not in text and "$Triple" in text, "comments")
        status, out, err = run(command, "--library", lib, "--name", "W", "--units", "ENGLISH", "--entry", "1:A",
                               "--entry", "2:B", os.path.join(reports, "library-bad-second.txt"))
        check(status == 1 and "Error Parsing Window Report File" in err, "library stops at the bad report")
        text = open(lib).read() if os.path.exists(lib) else ""
        check(text.count("$LIBRARY-ENTRY") == 1, "the first entry is kept")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
