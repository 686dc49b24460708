#!/usr/bin/env python3
"""The batch without windows through the real program: termova --batch on a
hand-written directives file. The expected log is written from the record
steps; the results rows are checked with the csv module and against the
run's own listing read as text (the BEPS page's electricity total)."""
import csv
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
work, projects, batch, env = make_work("batch-cli-", "batch-cli", source, bindir, "BatchDebugID=1\n")
try:
    log = os.path.join(batch, "batch.log")
    results = os.path.join(batch, "results.csv")

    def run(*extra):
        return subprocess.run([termova, "--batch", os.path.join(batch, "batch.csv"), "--log", log,
                               "--results", results] + list(extra), cwd=bindir, env=env,
                              capture_output=True, text=True, timeout=240)

    p = run()
    # The third record failed: status 1, its question answered OK.
    check(p.returncode == 1, "status %d\n%s%s" % (p.returncode, p.stdout, p.stderr))
    check("Unrecognized Analysis command 'Simulation'" in p.stderr, "the question on standard error")
    lines = [re.sub(r"^\d\d/\d\d/\d\d @ \d\d:\d\d -- ", "", l)
             for l in open(log, newline="").read().split("\r\n") if l]
    def opened_and_simulated(n, target):
        # A record opening its source, applying its rows, saving, simulating.
        return ["----------", "Beginning processing of record %d of 3..." % n, "   " + target,
                "     calling:   AfxGetApp()->OpenDocumentFile()", "     back from: AfxGetApp()->OpenDocumentFile()",
                "     initializing wizard data via InitBuildingWizard()", "     back from wizard initialization",
                "     back from applying Orlimo mods", "     back from applying Vetra mods",
                "     saving project files", "Beginning simulation of record %d of 3..." % n,
                "     simulating building", "     back from simulation"]

    def record_end(n):
        return ["Record %d of 3 completed processing." % n, "     finished processing batch record"]

    expected = (["Initializing Batch Processing..."]
                + opened_and_simulated(1, "Offices\\Small")
                + [None,  # the Qz-Vis line, checked below
                   "     storing T24CSV output data", "     storing CumCSV output data",
                   "     finished storing CumCSV data"]
                + record_end(1)
                + opened_and_simulated(2, "Offices\\Small2")
                + ["     storing CumCSV output data", "     finished storing CumCSV data"]
                + record_end(2)
                + ["----------", "Beginning processing of record 3 of 3...", "   Third",
                   "     calling:   pZqDoc->InitializeProjectAndVetraData()",
                   "     back from: pZqDoc->InitializeProjectAndVetraData()"]
                + record_end(3)
                + ["----------", "Batch Processing Summary:", "   2 batch run(s) completed successfully.",
                   "   1 batch run(s) failed."])
    check(len(lines) == len(expected), "log of %d lines:\n%s" % (len(lines), "\n".join(lines)))
    for got, want in zip(lines, expected):
        if want is None:
            check(re.fullmatch(r"   Qz-Vis export file written \(\d+ 'Sites', \d+ records\)\.", got) is not None, got)
        else:
            check(got == want, "log line %r, expected %r" % (got, want))
    offices = os.path.join(projects, "Offices")
    for name in ("Small", "Small2"):
        check(os.path.exists(os.path.join(offices, name + ".zq2")), name + ".zq2")
        index = open(os.path.join(offices, name + ".zqh"), "rb").read()
        check(b"Baseline Design" in index, name + ".zqh holds the run")
    check(os.path.isdir(os.path.join(projects, "Third")), "the third record's project folder")
    check(not os.path.exists(os.path.join(projects, "Third", "Third.zq2")), "the third record stopped before its save")
    # No T24 runs: no T24 file.
    check(not os.path.exists(os.path.join(batch, "batch T24.csv")), "no T24 file")
    # The results file: its header once, one row per simulated record.
    text = open(results, newline="").read()
    check(text.count("Date-Time,") == 1, "one header")
    rows = list(csv.reader(text.splitlines()))
    check(len(rows) == 3, "header and two rows: %d" % len(rows))
    check(len(rows[0]) == 59, "59 header fields")
    raw = text.splitlines()[1]
    check(re.fullmatch(r'("[^"]*",){6}[^",]+(,[^",]+){52}', raw) is not None, "six quoted texts, 53 numbers: " + raw)
    header = rows[0]
    small, small2 = rows[1], rows[2]
    check(small[1] == "Small.zq2" and small2[1] == "Small2.zq2", "Zq2Name")
    col = {name: i for i, name in enumerate(header)}
    for row in (small, small2):
        for v in row[6:]:
            float(v)
    # Total EE (MWh) against the BEPS page (MBtu to 0.1).
    for name, row in (("Small", small), ("Small2", small2)):
        sim = open(os.path.join(offices, name + " - Baseline Design.SIM"), errors="replace").read()
        page = sim.index("REPORT- BEPS")
        elec = sim[sim.index("Elec ELECTRICITY", page):].split("\n", 1)[0]
        beps = float(elec.split()[-1])
        total = float(row[col["Total EE"]])
        check(abs(total * 3.412142 - beps) <= 0.06, "%s Total EE %g MWh against BEPS %g MBtu" % (name, total, beps))
        # The end-use columns add up to the total (the engine's total, index 12).
        parts = sum(float(row[col[c + " EE"]]) for c in
                    ("Cool", "HtRjct", "Refrig", "Heat", "HPSup", "HotH2O", "Vent", "Pump", "ExtUse", "Misc",
                     "TaskLt", "AreaLt"))
        check(abs(parts - total) <= 0.002 * total, "%s end uses %g sum to %g" % (name, parts, total))
    # The lowered core lighting shows in the second project's lighting energy.
    check(float(small2[col["AreaLt EE"]]) < float(small[col["AreaLt EE"]]), "lower lighting in Small2")
    # A wrong command line: 64.
    bad = subprocess.run([termova, "--batch", os.path.join(batch, "batch.csv"), "--runner", "elsewhere"], cwd=bindir,
                         env=env, capture_output=True, text=True, timeout=60)
    check(bad.returncode == 64, "--runner elsewhere gives 64, not %d" % bad.returncode)
    # A directives file cut short processes nothing and is no success.
    cut = os.path.join(batch, "cut.csv")
    with open(cut, "w") as f:
        f.write(open(os.path.join(batch, "batch.csv")).read().split("1, new, Third")[0][:-30])
    short = subprocess.run([termova, "--batch", cut, "--log", os.path.join(batch, "cut.log")], cwd=bindir, env=env,
                           capture_output=True, text=True, timeout=120)
    check(short.returncode == 1, "a cut directives file gives 1, not %d" % short.returncode)
    # A window-library batch: the glazing report of the wizard's fixture made
    # into a glass-type library holding the report's own numbers.
    shutil.copy(os.path.join(source, "examples", "wizard", "wing-double.txt"), batch)
    libdirectives = os.path.join(batch, "library.csv")
    with open(libdirectives, "w") as f:
        f.write("2, windowlibrary\n1, wing-double.txt\n2, glass.lib\n3, Wing Glass\n4, ENGLISH\n"
                "1, Double, Wing Double Argon, Argon-filled double glazing, of the wing's glazing report\n-1\n")
    lib = subprocess.run([termova, "--batch", libdirectives, "--log", os.path.join(batch, "library.log")], cwd=bindir,
                         env=env, capture_output=True, text=True, timeout=120)
    check(lib.returncode == 0, "window library status %d\n%s%s" % (lib.returncode, lib.stdout, lib.stderr))
    libtext = open(os.path.join(batch, "glass.lib"), errors="replace").read() if os.path.exists(
        os.path.join(batch, "glass.lib")) else ""
    entries = re.findall(r"^\$LIBRARY-ENTRY (.{32})GLASS-TYPE-CODE (\S+)", libtext, re.M)
    check(len(entries) == 1 and entries[0][0].strip() == "Wing Double Argon" and entries[0][1] == "Double",
          "one library entry: %r" % (entries,))
    for word, value in (("NLAYER", "2"), ("SHDCOF", "0.490"), ("U-CENTER", "1.592")):
        check(re.search(r"^\s*%s\s*=\s*%s\s*$" % (word, re.escape(value)), libtext, re.M) is not None,
              "%s = %s in the library" % (word, value))
    check(re.search(r"^\s*TSOL\s*=\s*\( 0\.607, ", libtext, re.M) is not None, "TSOL at normal incidence 0.607")
    # --stop-on-error: Cancel at the first record error; a second batch
    # appends to the same results file under its one header.
    p2 = run("--stop-on-error")
    check(p2.returncode == 1, "stop-on-error status")
    text2 = open(results, newline="").read()
    check(text2.count("Date-Time,") == 1 and len(text2.splitlines()) == 5, "appended rows")
finally:
    if not failures:
        shutil.rmtree(work, ignore_errors=True)
    else:
        print("work folder kept:", work)
sys.exit(1 if failures else 0)
