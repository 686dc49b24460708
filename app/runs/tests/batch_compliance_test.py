#!/usr/bin/env python3
"""The batch's compliance directive through the real program (termova
--batch): a record whose required inputs are missing is refused with the
inputs listed in the log and no dialog; a record with them given is
analysed through its four runs, which are registered; the log is checked
line by line for the analysis's own sentences."""
import os
import re
import shutil
import subprocess
import sys

termova, bindir, source = sys.argv[1], sys.argv[2], sys.argv[3]
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_work import Checks, make_work  # noqa: E402

check = Checks()
failures = check.failures
work, projects, batch, env = make_work("batch-compliance-", "batch-compliance", source, bindir, "DeleteT24SizingRuns=0\n")
try:
    log = os.path.join(batch, "batch.log")
    p = subprocess.run([termova, "--batch", os.path.join(batch, "batch.csv"), "--log", log], cwd=bindir, env=env,
                       capture_output=True, text=True, timeout=240)
    check(p.returncode == 0, "status %d\n%s%s" % (p.returncode, p.stdout, p.stderr))
    text = open(log, newline="").read()
    if os.environ.get("SHOW_LOG"): print(text)
    # Record 1: the missing inputs listed (the unattended check opens no dialog).
    first = text[text.find("record 1 of 2"):text.find("record 2 of 2")]
    check("2 building inputs have been flagged as required for any energy code compliance analysis to be performed "
          "and 3 have been flagged as required for permit submittal:" in first, "record 1's header:\n" + first)
    check(re.search(r"permit submittal:[\r\n]+ *Building Inputs Required", first) is not None, "the list on its own line")
    check("Building Inputs Required for Energy Code Complaince Analysis:" in first, "record 1's kind 1 heading")
    check("Climate region (default value = 3)" in first, "record 1's climate region line")
    check("Project name (no default)" in first, "record 1's project name line")
    offices = os.path.join(projects, "Offices")
    check(not any(n.startswith("Comp - T24") for n in os.listdir(offices)), "record 1 made runs")
    # Record 2: compliance only with the site's inputs: the four runs.
    second = text[text.find("record 2 of 2"):]
    check("Compliance analysis completed." in second, "record 2's analysis:\n" + second)
    for run in ("T24 Proposed DD", "T24 Proposed", "T24 Standard DD", "T24 Standard"):
        check(os.path.exists(os.path.join(offices, "Comp2 - %s.SIM" % run)),
              "record 2's run %s: %s" % (run, " ".join(sorted(os.listdir(offices)))))
        # Registered, the runs lose their engine files (the short list).
        for ext in (".STD", ".CTL", ".DSN", ".LOG", ".PLO"):
            check(not os.path.exists(os.path.join(offices, "Comp2 - %s%s" % (run, ext))), "left: %s%s" % (run, ext))
    if os.environ.get("SHOW_LOG"):
        print(" ".join(sorted(os.listdir(offices))))
finally:
    shutil.rmtree(work, ignore_errors=True)
if failures:
    sys.exit(1)
print("batch compliance directive: ok")
