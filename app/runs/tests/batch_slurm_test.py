#!/usr/bin/env python3
"""The batch on the Slurm runner through the real program: termova --batch
--runner slurm with the stand-in sbatch of tests/slurm/ first on PATH, the
real runnagate in the tasks, then termova --collect-batch from collect.sh.
The fixture batch of tests/batch-cli/ must end with the results rows (times
aside), results-index entries and summary of the local runner. Then the odd
names, a name with a tab, no sbatch on PATH, a failing task and a lost task."""
import csv
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

termova, bindir, source = sys.argv[1], sys.argv[2], sys.argv[3]
here = os.path.join(source, "app", "runs", "tests")
standin = os.path.join(here, "slurm")
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAILED:", what)


sys.path.insert(0, here)
import batch_slurm_test_support as support  # noqa: E402
from batch_slurm_test_support import index_runs, log_lines, rows_without_time, summary  # noqa: E402


def setup(work, extra=""):
    return support.setup(work, bindir, source, extra)


def batch_run(env, batch, directives, *extra, path=None):
    e = dict(env)
    if path is not None:
        e["PATH"] = path
    return support.batch_run(termova, bindir, e, batch, directives, *extra)


def wait_for(path, seconds=240):
    end = time.time() + seconds
    while time.time() < end:
        if os.path.exists(path):
            return True
        time.sleep(0.2)
    return False


root = tempfile.mkdtemp(prefix="batch-slurm-")
slurm_path = standin + os.pathsep + os.environ.get("PATH", "")
try:
    # The local runner.
    lp, lb, lenv = setup(os.path.join(root, "local"))
    p = batch_run(lenv, lb, "batch.csv")
    check(p.returncode == 1, "local status %d\n%s" % (p.returncode, p.stderr))
    local_lines = log_lines(lb)

    # The same batch on the cluster runner, at most one task at once.
    sp, sb, senv = setup(os.path.join(root, "slurm"), "SlurmSubmit=1\nSlurmMaxRunning=1\n")
    p = batch_run(senv, sb, "batch.csv", "--runner", "slurm", path=slurm_path)
    check(p.returncode == 1, "slurm status %d\n%s" % (p.returncode, p.stderr))
    folder = os.path.join(sb, "batch - slurm")
    check("2 run(s) handed over to the Slurm cluster" in p.stdout, "handed over: " + p.stdout)
    state = senv["FAKE_SBATCH_STATE"]
    check(wait_for(os.path.join(state, "1002.done")), "the collecting job ended")
    args = open(os.path.join(state, "1002.args")).read().split("\n")
    check(args[:3] == ["--parsable", "--dependency=afterany:1001", "collect.sh"], "collect args %r" % args)
    check(open(os.path.join(state, "1001.max")).read() == "1", "at most one task at once")
    for script in ("array.sh", "collect.sh"):
        check(subprocess.run(["bash", "-n", os.path.join(folder, script)]).returncode == 0, "bash -n " + script)
        text = open(os.path.join(folder, script)).read()
        check("Small" not in text and root not in text and bindir not in text, script + " holds no name")
    runs = [l.split("\t") for l in open(os.path.join(folder, "runs.tsv")).read().splitlines()]
    check([r[:2] for r in runs] == [["0", "1"], ["1", "2"]], "runs.tsv index and record: %r" % runs)
    check(runs[0][3] == "Small - Baseline Design.STD" and runs[0][2] == os.path.join(sp, "Offices") + "/",
          "runs.tsv run folder and file: %r" % runs[0])
    slurm_lines = log_lines(sb)
    check(rows_without_time(sb) == rows_without_time(lb), "CumCSV rows equal the local runner's")
    check(len(rows_without_time(sb)) == 3, "header and two rows")
    check(index_runs(sp) == index_runs(lp) and all(v[0] > 0 for v in index_runs(lp).values()),
          "index entries %r %r" %
          (index_runs(sp), index_runs(lp)))
    check(summary(slurm_lines) == summary(local_lines) == ["Batch Processing Summary:",
                                                            "   2 batch run(s) completed successfully.",
                                                            "   1 batch run(s) failed."],
          "summaries %r %r" % (summary(slurm_lines), summary(local_lines)))
    # The log: the hand-over, then the collecting job's lines written out here.
    at = slurm_lines.index("Slurm files written in " + folder + "/")
    check(slurm_lines[at + 1:at + 3] == ["   sbatch --parsable array.sh -> job 1001",
                                         "   sbatch --parsable --dependency=afterany:1001 collect.sh -> job 1002"],
          "submission lines %r" % slurm_lines[at + 1:at + 3])
    collected = slurm_lines[slurm_lines.index("Collecting the Slurm cluster's runs from " + folder + "/runs.tsv") + 1:]
    expected = (["----------", "Collecting record 1 of 3...", "   Offices\\Small", None,
                 "     storing T24CSV output data", "     storing CumCSV output data",
                 "     finished storing CumCSV data", "Record 1 of 3 completed processing.",
                 "     finished processing batch record",
                 "----------", "Collecting record 2 of 3...", "   Offices\\Small2",
                 "     storing CumCSV output data", "     finished storing CumCSV data",
                 "Record 2 of 3 completed processing.", "     finished processing batch record", "----------"]
                + summary(local_lines))
    check(len(collected) == len(expected), "collected log:\n" + "\n".join(collected))
    for got, want in zip(collected, expected):
        if want is None:
            check(re.fullmatch(r"   Qz-Vis export file written \(\d+ 'Sites', \d+ records\)\.", got) is not None, got)
        else:
            check(got == want, "log line %r, expected %r" % (got, want))

    # Odd names: blanks, double quotes, $( ) and backquotes; a tab refused.
    op, ob, oenv = setup(os.path.join(root, "odd"), "SlurmSubmit=1\n")
    odd = 'Odd ""q"" $(touch x) `touch y`'
    with open(os.path.join(ob, "odd.csv"), "w") as f:
        f.write('2, Simulation\n0\n0\n1, office.inp, "%s", unchanged, 0, Simulate, CumCSV\n'
                '1, office.inp, "Tab\tName", unchanged, 0, Simulate, CumCSV\n-1\n' % odd)
    p = batch_run(oenv, ob, "odd.csv", "--runner", "slurm", path=slurm_path)
    check("project path holds a tab or a line end" in p.stderr, "the tab refused: " + p.stderr)
    check(wait_for(os.path.join(oenv["FAKE_SBATCH_STATE"], "1002.done")), "odd batch collected")
    name = '"' + odd + '"'
    check(os.path.exists(os.path.join(op, name, name + " - Baseline Design.SIM")), "the odd run's listing")
    check(os.path.exists(os.path.join(op, name, name + ".zqh")), "the odd run's index")
    check(not any("Tab" in n for n in os.listdir(op)), "nothing made for the tab name")
    made = [os.path.join(d, n) for d, _, files in os.walk(root) for n in files if n in ("x", "y")]
    made += [os.path.join(bindir, n) for n in ("x", "y") if os.path.exists(os.path.join(bindir, n))]
    check(not made, "no file x or y: %r" % made)
    lines = log_lines(ob)
    check(summary(lines) == ["Batch Processing Summary:", "   1 batch run(s) completed successfully.",
                             "   1 batch run(s) failed."], "odd summary %r" % summary(lines))

    # No sbatch on PATH: both commands logged, nothing runs.
    np_, nb, nenv = setup(os.path.join(root, "nosbatch"), "SlurmSubmit=1\n")
    p = batch_run(nenv, nb, "batch.csv", "--runner", "slurm", path="/usr/bin:/bin")
    folder = os.path.join(nb, "batch - slurm")
    lines = log_lines(nb)
    check("sbatch is not on PATH; to submit the batch run:" in lines, "no sbatch said")
    check(any(l.endswith("sbatch --parsable array.sh") for l in lines), "array command logged")
    check(any("--dependency=afterany:<array job id> collect.sh" in l for l in lines), "collect command logged")
    check(not os.path.exists(nenv["FAKE_SBATCH_STATE"]), "nothing submitted")
    check(not [n for n in os.listdir(folder) if n.endswith(".out")], "no task ran")
    check(not os.path.exists(os.path.join(np_, "Offices", "Small - Baseline Design.SIM")), "no listing")
    # Submitted by hand: task 0's run broken, task 1 lost.
    std = os.path.join(np_, "Offices", "Small - Baseline Design.STD")
    with open(std, "r+b") as f:
        f.truncate(100)
    e = dict(nenv, PATH=slurm_path, FAKE_SBATCH_SKIP="1")
    job = subprocess.run(["sbatch", "--parsable", "array.sh"], cwd=folder, env=e, capture_output=True,
                         text=True).stdout.strip()
    check(wait_for(os.path.join(nenv["FAKE_SBATCH_STATE"], job + ".done")), "array job ended")
    check(open(os.path.join(np_, "Offices", "Small - Baseline Design.status")).read() == "1\n", "status 1")
    c = subprocess.run([termova, "--collect-batch", os.path.join(folder, "runs.tsv")], cwd=bindir, env=nenv,
                       capture_output=True, text=True, timeout=120)
    check(c.returncode == 1, "collect status %d" % c.returncode)
    lines = log_lines(nb)
    check("   task 0 (Small - Baseline Design) failed with status 1" in lines, "the failed task logged")
    check("   no status file for task 1" in lines, "the lost task logged")
    check(summary(lines) == ["Batch Processing Summary:", "   3 batch run(s) failed."], "summary %r" % summary(lines))
    rows = list(csv.reader(open(os.path.join(nb, "results.csv"), newline="").read().splitlines()))
    check(len(rows) == 3 and all(v == "-99999" for v in rows[1][7:20]), "failed group -99999")
    # A wrong command line and a cut run table.
    bad = subprocess.run([termova, "--collect-batch"], cwd=bindir, env=nenv, capture_output=True, text=True)
    check(bad.returncode == 64, "--collect-batch alone gives 64")
    with open(os.path.join(folder, "runs.tsv"), "rb+") as f:
        f.truncate(os.path.getsize(os.path.join(folder, "runs.tsv")) - 3)
    c = subprocess.run([termova, "--collect-batch", os.path.join(folder, "runs.tsv")], cwd=bindir, env=nenv,
                       capture_output=True, text=True, timeout=120)
    check(c.returncode == 1 and "runs.tsv" in c.stderr and "cut short" in c.stderr, "cut table: " + c.stderr)
finally:
    if not failures:
        shutil.rmtree(root, ignore_errors=True)
    else:
        print("work folder kept:", root)
sys.exit(1 if failures else 0)
