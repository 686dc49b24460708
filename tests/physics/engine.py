"""Runs the real runnagate program on a box and reads back what it printed
and wrote: the summary figures (--summary-csv), the monthly transmitted
solar of LS-L from the listing, and hourly-report series from the loads and
air-side hourly files."""

import os
import struct
import subprocess

import boxes

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))


def runnagate_path():
    p = os.environ.get("RUNNAGATE")
    if p:
        return p
    return os.path.join(REPO, "build", "bin", "runnagate")


def epw_path(name):
    if os.path.isabs(name) or os.path.exists(name):
        return name
    return os.path.join(REPO, "data", "weather", "epw", name)


class Run:
    pass


def run_box(box, site, epw, workdir, tag, hourly_blocks=None):
    os.makedirs(workdir, exist_ok=True)
    inp = os.path.join(workdir, tag + ".inp")
    boxes.write_inp(box, site, inp, hourly_blocks=hourly_blocks)
    csv_path = os.path.join(workdir, tag + ".csv")
    cmd = [runnagate_path(), "--no-progress", "--quiet", "--summary-csv", csv_path, inp, epw]
    p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, universal_newlines=True)
    if p.returncode != 0:
        raise RuntimeError("runnagate failed (%d) on %s:\n%s" % (p.returncode, inp, p.stdout))
    r = Run()
    r.inp = inp
    r.summary = {}
    # Rows of section,name,unit,value; a name keeps its quoted component
    # name as printed ("Air" heating energy), so the row is split by hand.
    with open(csv_path) as f:
        for line in f.read().splitlines()[1:]:
            section, rest = line.split(",", 1)
            name, unit, value = rest.rsplit(",", 2)
            try:
                r.summary[name] = float(value)
            except ValueError:
                r.summary[name] = value
    r.listing = os.path.join(workdir, tag + ".SIM")
    r.monthly_transmitted = read_ls_l(r.listing)
    r.hourly = {}
    for ext in (".lin", ".sin"):
        path = os.path.join(workdir, tag + ext)
        if os.path.exists(path) and os.path.getsize(path) > 0:
            r.hourly.update(read_hourly(path))
    return r


def heating_cooling_mbtu(run):
    return (abs(run.summary['"Air" heating energy']), run.summary['"Air" cooling energy'])


def zone_extremes_c(run):
    lo = run.summary['"Box-Z" lowest temperature']
    hi = run.summary['"Box-Z" highest temperature']
    return (lo - 32.0) / 1.8, (hi - 32.0) / 1.8


def read_ls_l(listing):
    """Monthly transmitted solar (Btu) of the first space's LS-L page."""
    with open(listing, encoding="latin-1") as f:
        lines = f.read().splitlines()
    months = ["JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"]
    for i, line in enumerate(lines):
        if line.startswith("REPORT- LS-L"):
            out = []
            for l2 in lines[i:i + 40]:
                w = l2.split()
                if w and w[0] in months and len(out) < 12:
                    out.append(float(w[2].rstrip(".")))
            if len(out) == 12:
                return out
    return None


def _records(path):
    with open(path, "rb") as f:
        d = f.read()
    pos = 0
    while pos + 4 <= len(d):
        n = struct.unpack_from("<i", d, pos)[0] & 0x7FFFFFFF
        yield d[pos + 4:pos + 4 + n]
        pos += 8 + n


def read_hourly(path):
    """{(block name, variable): [8760 values]} of an hourly-report file: the
    block descriptors (32-character name, type + 1000, count, variables) in
    order, then one record per hour with the values of all the file's reports
    (year, month, day, hour, count, values);
    hours above 24 are the file's statistics and are skipped."""
    columns = []
    series = {}
    for rec in _records(path):
        n = len(rec)
        if n >= 40 and all(32 <= c < 127 for c in rec[:32]) and rec[:32].strip():
            code, count = struct.unpack_from("<2i", rec, 32)
            if 1000 < code < 3000 and n == 40 + 4 * count:
                name = rec[:32].decode("latin-1").strip()
                for v in struct.unpack_from("<%di" % count, rec, 40):
                    columns.append((name, v))
                continue
        if n >= 20:
            year, month, day, hour, count = struct.unpack_from("<5i", rec)
            if 1900 <= year <= 2100 and 1 <= month <= 12 and n == 20 + 4 * count:
                if hour > 24:
                    continue
                vals = struct.unpack_from("<%df" % count, rec, 20)
                if count != len(columns):
                    raise ValueError("%s: an hour of %d values, %d described" % (path, count, len(columns)))
                for c, v in zip(columns, vals):
                    series.setdefault(c, []).append(v)
    return series
