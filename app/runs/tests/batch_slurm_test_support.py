"""The pieces of the Slurm runner's roads (the stand-in and the real cluster),
and the comparison of the real-cluster test: the fixture batch on the local
runner and on the cluster (the real sbatch on PATH), the same rows (times
aside), index entries and summary; squeue never shows more running tasks than
SlurmMaxRunning."""
import csv
import os
import re
import shutil
import subprocess
import time


def setup(work, bindir, source, extra=""):
    """A work folder of its own: the settings (projects root, weather folder,
    step texts, the extra [preferences] lines), the fixture batch and the
    office input; answers the projects root, the batch folder and the
    environment of the program."""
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
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "cfg"), QT_QPA_PLATFORM="offscreen",
               FAKE_SBATCH_STATE=os.path.join(work, "state"))
    return projects, batch, env


def batch_run(termova, bindir, env, batch, directives, *extra):
    return subprocess.run([termova, "--batch", os.path.join(batch, directives), "--log",
                           os.path.join(batch, "batch.log"), "--results", os.path.join(batch, "results.csv")]
                          + list(extra), cwd=bindir, env=env, capture_output=True, text=True, timeout=300)


def log_lines(batch):
    return [re.sub(r"^\d\d/\d\d/\d\d @ \d\d:\d\d -- ", "", l)
            for l in open(os.path.join(batch, "batch.log"), newline="").read().split("\r\n") if l]


def summary(lines):
    at = len(lines) - 1 - lines[::-1].index("Batch Processing Summary:")
    return lines[at:]


def rows_without_time(batch):
    return [r[1:] for r in csv.reader(open(os.path.join(batch, "results.csv"), newline="").read().splitlines())]


def index_runs(projects):
    out = {}
    for name in ("Small", "Small2"):
        p = os.path.join(projects, "Offices", name + ".zqh")
        data = open(p, "rb").read() if os.path.exists(p) else b""
        out[name] = (data.count(b"Baseline Design"), len(data))
    return out


def compare_with_cluster(termova, bindir, source, root, env):
    failures = []
    lp, lb, lenv = setup(os.path.join(root, "local"), bindir, source)
    batch_run(termova, bindir, dict(env, **{k: lenv[k] for k in ("XDG_CONFIG_HOME", "QT_QPA_PLATFORM")}), lb,
              "batch.csv")
    sp, sb, senv = setup(os.path.join(root, "cluster"), bindir, source, "SlurmSubmit=1\nSlurmMaxRunning=1\n")
    p = batch_run(termova, bindir, dict(env, **{k: senv[k] for k in ("XDG_CONFIG_HOME", "QT_QPA_PLATFORM")}), sb,
                  "batch.csv", "--runner", "slurm")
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
    if rows_without_time(sb) != rows_without_time(lb):
        failures.append("rows differ")
    if summary(log_lines(sb)) != summary(log_lines(lb)):
        failures.append("summaries differ: %r %r" % (summary(log_lines(sb)), summary(log_lines(lb))))
    if index_runs(sp) != index_runs(lp):
        failures.append("index entries differ: %r %r" % (index_runs(sp), index_runs(lp)))
    for f in failures:
        print("FAILED:", f)
    return 1 if failures else 0
