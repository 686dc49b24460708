#!/usr/bin/env python3
"""The batch on a real single-node Slurm cluster started by this test on
localhost: munged, slurmctld and slurmd with a generated slurm.conf (one node
with this machine's cores, proctrack/linuxproc, task/none, state and spool
folders in the test's folder), stopped by their process ids at the end. The
fixture batch of tests/batch-cli/ goes through the real sbatch; its results
rows (times aside), index entries and summary must equal the local runner's,
and squeue must never show more than SlurmMaxRunning tasks running.
Exit 77 (reported skipped, never passed) when the daemons are not installed
or cannot start, with the reason."""
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

SKIP = 77
termova, bindir, source = sys.argv[1], sys.argv[2], sys.argv[3]
for program in ("slurmctld", "slurmd", "munged", "sbatch", "squeue"):
    if shutil.which(program) is None:
        print("skipped: %s is not installed (Debian slurm-wlm and munge)" % program)
        sys.exit(SKIP)

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
root = tempfile.mkdtemp(prefix="slurm-cluster-")
daemons = []


def start(argv, env, what):
    p = subprocess.Popen(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    daemons.append(p)
    time.sleep(1.5)
    if p.poll() is not None:
        print("skipped: %s could not start: %s" % (what, p.stdout.read().strip()))
        raise SystemExit(SKIP)
    return p


status = 1
try:
    host = socket.gethostname().split(".")[0]
    cores = len(os.sched_getaffinity(0))
    for d in ("state", "spool", "munge", "log"):
        os.makedirs(os.path.join(root, d))
    key = os.path.join(root, "munge", "munge.key")
    with open(key, "wb") as f:
        f.write(os.urandom(1024))
    os.chmod(key, 0o400)
    sock = os.path.join(root, "munge", "munge.socket")
    conf = os.path.join(root, "slurm.conf")
    with open(conf, "w") as f:
        f.write("ClusterName=termova\nSlurmctldHost=%s\nSlurmUser=%s\nSlurmdUser=root\n"
                "AuthType=auth/munge\nAuthInfo=socket=%s\nProctrackType=proctrack/linuxproc\n"
                "TaskPlugin=task/none\nStateSaveLocation=%s\nSlurmdSpoolDir=%s\n"
                "SlurmctldPidFile=%s/ctld.pid\nSlurmdPidFile=%s/d.pid\nSchedulerType=sched/builtin\n"
                "SelectType=select/cons_tres\nSelectTypeParameters=CR_Core\nReturnToService=2\n"
                "NodeName=%s CPUs=%d State=UNKNOWN\nPartitionName=all Nodes=%s Default=YES State=UP\n"
                % (host, os.environ.get("USER", "root"), sock, os.path.join(root, "state"),
                   os.path.join(root, "spool"), root, root, host, cores, host))
    env = dict(os.environ, SLURM_CONF=conf)
    start(["munged", "-F", "--key-file=" + key, "--socket=" + sock, "--pid-file=" + os.path.join(root, "munge.pid"),
           "--log-file=" + os.path.join(root, "log", "munge.log"), "--seed-file=" + os.path.join(root, "munge", "seed"),
           "--force"], env, "munged")
    start(["slurmctld", "-D", "-f", conf], env, "slurmctld")
    start(["slurmd", "-D", "-f", conf], env, "slurmd")
    # The local runner, then the cluster.
    import batch_slurm_test_support as support  # noqa: E402
    status = support.compare_with_cluster(termova, bindir, source, root, env)
except SystemExit as e:
    status = e.code
finally:
    for p in reversed(daemons):
        if p.poll() is None:
            os.kill(p.pid, 15)
            try:
                p.wait(10)
            except subprocess.TimeoutExpired:
                os.kill(p.pid, 9)
    if status == 0:
        shutil.rmtree(root, ignore_errors=True)
sys.exit(status)
