"""The comparison of the real-cluster test: the fixture batch on the local
runner and on the cluster (the real sbatch on PATH), the same rows (times
aside), index entries and summary; squeue never shows more running tasks than
SlurmMaxRunning."""
import csv
import os
import re
import shutil
import subprocess
import time


def _setup(work, bindir, source, extra):
    cfg = os.path.join(work, "cfg", "termova")
    os.makedirs(cfg)
    projects = os.path.join(work, "Projects")
    os.makedirs(projects)
    with open(os.path.join(cfg, "termova.INI"), "w") as f:
        f.write("[paths]\nProjectPath=%s/\nWeatherPath=%s/weather/\n[preferences]\nBatchDebugID=1\n%s"
                % (projects, bindir, extra))
    batch = os.path.join(work, "batch")
    shutil.copytree(os.path.join(source, "app", "runs", "tests", "batch-cli"), batch)
    shutil.copy(os.path.join(source, "examples", "office.inp"), batch)
    return projects, batch, os.path.join(work, "cfg")


def _run(termova, bindir, batch, cfg, env, *extra):
    e = dict(env, XDG_CONFIG_HOME=cfg, QT_QPA_PLATFORM="offscreen")
    return subprocess.run([termova, "--batch", os.path.join(batch, "batch.csv"), "--log",
                           os.path.join(batch, "batch.log"), "--results", os.path.join(batch, "results.csv")]
                          + list(extra), cwd=bindir, env=e, capture_output=True, text=True, timeout=300)


def _summary(batch):
    lines = [re.sub(r"^\d\d/\d\d/\d\d @ \d\d:\d\d -- ", "", l)
             for l in open(os.path.join(batch, "batch.log"), newline="").read().split("\r\n") if l]
    at = len(lines) - 1 - lines[::-1].index("Batch Processing Summary:")
    return lines[at:], lines


def _rows(batch):
    return [r[1:] for r in csv.reader(open(os.path.join(batch, "results.csv"), newline="").read().splitlines())]


def compare_with_cluster(termova, bindir, source, root, env):
    failures = []
    lp, lb, lcfg = _setup(os.path.join(root, "local"), bindir, source, "")
    _run(termova, bindir, lb, lcfg, env)
    sp, sb, scfg = _setup(os.path.join(root, "cluster"), bindir, source, "SlurmSubmit=1\nSlurmMaxRunning=1\n")
    p = _run(termova, bindir, sb, scfg, env, "--runner", "slurm")
    log = open(os.path.join(sb, "batch.log"), newline="").read()
    m = re.search(r"collect\.sh -> job (\d+)", log)
    if not m:
        print("FAILED: not submitted\n" + p.stdout + p.stderr)
        return 1
    collect = m.group(1)
    most = 0
    end = time.time() + 280
    while time.time() < end:
        running = subprocess.run(["squeue", "-h", "-r", "-t", "R", "-o", "%i"], env=env, capture_output=True,
                                 text=True).stdout.split()
        most = max(most, len([j for j in running if "_" in j]))
        if not subprocess.run(["squeue", "-h", "-j", collect], env=env, capture_output=True, text=True).stdout.strip():
            break
        time.sleep(0.5)
    if most > 1:
        failures.append("squeue showed %d tasks running at once" % most)
    if _rows(sb) != _rows(lb):
        failures.append("rows differ")
    if _summary(sb)[0] != _summary(lb)[0]:
        failures.append("summaries differ: %r %r" % (_summary(sb)[0], _summary(lb)[0]))
    for name in ("Small", "Small2"):
        a = open(os.path.join(sp, "Offices", name + ".zqh"), "rb").read()
        b = open(os.path.join(lp, "Offices", name + ".zqh"), "rb").read()
        if a.count(b"Baseline Design") != b.count(b"Baseline Design") or len(a) != len(b):
            failures.append(name + " index differs")
    for f in failures:
        print("FAILED:", f)
    return 1 if failures else 0
