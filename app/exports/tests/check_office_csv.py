"""Independent check of the post-run CSV files of a run against its listing.

Reads the run's listing ("<base>.SIM") as text (PS-E month lines of the
electric and fuel pages, ES-E month lines, SV-A, PS-H) and every number of the
end-use, rate and HVAC summary files, and compares them within the printed
precision. Also checks the bytes: CR LF line ends, no trailing comma, 0xB2 and
0xB0 the only bytes above 0x7F, text cells quoted. Standard library only.

usage: check_office_csv.py RUN_BASE_PATH
"""
import csv
import io
import re
import sys

MONTHS = ["JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"]
failures = []


def fail(text):
    failures.append(text)


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def check_bytes(path, data):
    if data and not data.endswith(b"\r\n"):
        fail(f"{path}: does not end with CR LF")
    if data.replace(b"\r\n", b"").find(b"\n") >= 0 or data.replace(b"\r\n", b"").find(b"\r") >= 0:
        fail(f"{path}: a line end other than CR LF")
    for b in data:
        if b > 0x7F and b not in (0xB2, 0xB0):
            fail(f"{path}: byte 0x{b:02X} above 0x7F")
            break
    for n, line in enumerate(data.split(b"\r\n")[:-1], 1):
        if line.endswith(b","):
            fail(f"{path}:{n}: trailing comma")
        for cell in next(csv.reader([line.decode("latin-1")], skipinitialspace=False), []):
            pass
        # every cell is empty, a number, a bare "#" or a quoted text
        for raw in split_raw(line.decode("latin-1")):
            if raw == "" or raw == "#" or raw.startswith('"'):
                continue
            try:
                float(raw)
            except ValueError:
                fail(f"{path}:{n}: unquoted text cell {raw!r}")


def split_raw(line):
    """Cells as written, quotes kept."""
    cells, cur, inq = [], "", False
    i = 0
    while i < len(line):
        c = line[i]
        if inq:
            cur += c
            if c == '"':
                if i + 1 < len(line) and line[i + 1] == '"':
                    cur += '"'
                    i += 1
                else:
                    inq = False
        elif c == '"':
            inq = True
            cur += c
        elif c == ",":
            cells.append(cur)
            cur = ""
        else:
            cur += c
        i += 1
    cells.append(cur)
    return cells


def rows(path):
    data = read_bytes(path)
    check_bytes(path, data)
    return list(csv.reader(io.StringIO(data.decode("latin-1"), newline="")))


def listing_pages(sim, title):
    """The text of every page whose REPORT- line starts with title."""
    pages, cur = [], None
    for line in sim.splitlines():
        if line.startswith("REPORT- "):
            if cur is not None:
                pages.append(cur)
            cur = [] if line[8:].startswith(title) else None
            if cur is not None:
                cur.append(line)
            continue
        if cur is not None:
            cur.append(line)
    if cur is not None:
        pages.append(cur)
    return pages


def decimals_of(text):
    return len(text.split(".")[1]) if "." in text else 0


def close(csv_value, printed_text, scale, csv_decimals, what):
    """printed value x scale against the CSV value, within both roundings."""
    printed = float(printed_text)
    tol = 0.5 * 10 ** (-decimals_of(printed_text)) * abs(scale) + 0.5 * 10 ** (-csv_decimals) + 1e-9
    if abs(csv_value - printed * scale) > tol * 1.0001:
        fail(f"{what}: csv {csv_value} against listing {printed_text} x {scale}")


def pse(sim, meters, unit, peak):
    """month -> (13 energies, 13 peaks) as printed."""
    out = {}
    for page in listing_pages(sim, f"PS-E Energy End-Use Summary for all {meters}"):
        current = None
        for line in page:
            m = re.match(r"^([A-Z]{3})\s+" + re.escape(unit) + r"\s+(.*)$", line)
            if m and m.group(1) in MONTHS:
                current = m.group(1)
                out.setdefault(current, [None, None])[0] = m.group(2).split()
                continue
            m = re.match(r"^\s+" + re.escape(peak) + r"\s+(.*)$", line)
            if m and current:
                out[current][1] = m.group(1).split()
                current = None
    return out


def check_end_use(base, sim):
    t = rows(base + "_EG_MoEU_ED.csv")
    names = ["Electric Consumption (kWh)", "Gas Consumption (kBtu)", "Electric Demand (kW)", "Gas Demand (Btu/h)"]
    starts = [i for i, r in enumerate(t) if r and r[0] in names]
    if len(starts) != 4:
        fail(f"end use: {len(starts)} tables")
        return
    elec = pse(sim, "Electric Meters", "KWH", "MAX KW")
    fuel = pse(sim, "Fuel Meters", "MBTU", "MBTU/HR")
    if len(elec) != 12 or len(fuel) != 12:
        fail(f"listing: {len(elec)} electric and {len(fuel)} fuel months")
        return
    # listing column of each CSV row label (the listing's end-use order)
    column = {"Area Lights": 0, "Task Lights": 1, "Misc. Equip.": 2, "Space Heat": 3, "Space Cool": 4,
              "Heat Reject.": 5, "Pumps & Aux.": 6, "Vent. Fans": 7, "Refrigeration": 8, "HP Supp.": 9,
              "Hot Water": 10, "Ext. Usage": 11, "Total": 12}
    tables = [(elec, 0, 1.0), (fuel, 0, 1000.0), (elec, 1, 1.0), (fuel, 1, 1.0e6)]
    checked = 0
    for k, s in enumerate(starts):
        table, which, scale = tables[k]
        for r in t[s + 1:s + 14]:
            label = r[0]
            values = r[1:]
            if len(values) != 13:
                fail(f"end use {names[k]} {label}: {len(values)} numbers")
                continue
            d = decimals_of(values[0])
            for m, month in enumerate(MONTHS):
                if label == "Total" and which == 1:
                    break
                printed = table[month][which][column[label]]
                close(float(values[m]), printed, scale, d, f"{names[k]} {label} {month}")
                checked += 1
            if label == "Total" and which == 1:
                # the Total row sums the end-use peaks of each month (the listing's
                # TOTAL column is the coincident peak, a different figure)
                for m, month in enumerate(MONTHS):
                    parts = [float(table[month][1][c]) for c in range(12)]
                    tol = 12 * 0.5 * 10 ** (-decimals_of(table[month][1][0])) * scale + 0.5 * 10 ** (-d)
                    if abs(float(values[m]) - sum(parts) * scale) > tol:
                        fail(f"{names[k]} Total {month}: {values[m]} against the sum {sum(parts) * scale}")
                continue
            if which == 0:
                total = sum(float(table[mo][0][column[label]]) for mo in MONTHS) * scale
                tol = 12 * 0.5 * 10 ** (-decimals_of(table["JAN"][0][column[label]])) * scale + 0.5 * 10 ** (-d)
                if abs(float(values[12]) - total) > tol:
                    fail(f"{names[k]} {label} total {values[12]} against {total}")
    print(f"end use: {checked} monthly values checked")


def ese(sim, rate):
    for page in listing_pages(sim, "ES-E Summary of Utility-Rate:"):
        if page[0][8:].split(":", 1)[1].split("  WEATHER")[0].strip() != rate:
            continue
        out = {}
        for line in page:
            f = line.split()
            if f and f[0] in MONTHS and len(f) == 14:
                out[f[0]] = f[1:]
        return out
    return {}


def check_rate(base, sim, rate):
    t = rows(f"{base} - Rate - {rate}.csv")
    if t[0] != ["Utility Rate Name:", "", rate]:
        fail(f"rate {rate}: first line {t[0]}")
    printed = ese(sim, rate)
    if len(printed) != 12:
        fail(f"rate {rate}: {len(printed)} ES-E months in the listing")
        return
    # CSV columns B-N against the printed columns: metered, billed energy,
    # metered, billed demand, energy, demand, second energy charge, taxes,
    # surcharge, fixed, minimum, virtual rate (average price), total
    order = [0, 1, 2, 3, 4, 5, 6, 8, 7, 9, 10, 11, 12]
    for m, month in enumerate(MONTHS):
        r = t[5 + m]
        if r[0] != month.title():
            fail(f"rate {rate}: month cell {r[0]}")
        for c in range(13):
            close(float(r[1 + c]), printed[month][order[c]], 1.0, 6, f"rate {rate} {month} column {c + 2}")
    print(f"rate {rate}: 156 values checked")


def check_hvac(base, sim):
    t = rows(base + " - HVAC Summary.csv")
    if t[0] != ["HVAC Building Summary:"]:
        fail(f"hvac: first line {t[0]}")
    # SV-A of the system
    page = listing_pages(sim, "SV-A System Design Parameters for")[0]
    sys_line = next(l.split() for l in page if l.startswith("PVAVS") or l.startswith("PTAC"))
    supply = next(l.split() for l in page if l.startswith("SUPPLY"))
    zones = [l.split() for l in page if l.endswith("") and re.match(r"^[A-Za-z]+-Z\s", l)]
    sec = next(i for i, r in enumerate(t) if r and r[0] == "Air-Side System Summaries (SV-A):")
    row = t[sec + 3]
    zonal = row[4] == "PTAC"
    if row[2] != "Office" or row[4] not in ("PVAVS", "PTAC"):
        fail(f"hvac system row {row[:5]}")
    # zone lines: name, supply, exhaust, fan kW, min flow, outside air, cooling,
    # SHR, extract, heating, addition, multiplier, baseboard
    zsum = lambda col: sum(float(z[col]) for z in zones)
    close(float(row[6]), sys_line[2], 1.0, 0, "floor area")
    if zonal:
        tol = 0.5 * len(zones) + 0.5
        for got, want, what in ((float(row[7]), zsum(6) * 1000.0, "zonal cooling capacity"),
                                (float(row[9]), abs(zsum(9)) * 1000.0, "zonal heating capacity"),
                                (float(row[16]), zsum(1), "zonal supply flow")):
            if abs(got - want) > tol:
                fail(f"{what}: {got} against the zones' {want}")
        if abs(float(row[17]) - zsum(3)) > 0.0005 * len(zones) + 0.0005:
            fail(f"zonal supply power {row[17]} against the zones' {zsum(3)}")
        if float(row[13]) != 0.0:
            fail("a zonal system has no zone reheat")
    else:
        close(float(row[7]), sys_line[5], 1000.0, 0, "cooling capacity")
        close(float(row[9]), str(abs(float(sys_line[7]))), 1000.0, 0, "heating capacity")
        close(float(row[16]), supply[1], 1.0, 0, "supply flow")
        close(float(row[17]), supply[3], 1.0, 3, "supply power")
        reheat = sum(abs(float(z[9])) for z in zones) * 1000.0
        if abs(float(row[13]) - reheat) > 0.5 * len(zones) + 0.5:
            fail(f"zone reheat {row[13]} against {reheat} ({len(zones)} zones)")
    close(float(row[8]), sys_line[8], 1.0, 3, "cooling EIR")
    close(float(row[10]), sys_line[9], 1.0, 3, "heating EIR")
    close(float(row[11]), sys_line[10], 1000.0, 0, "heat-pump supplemental heat")
    close(float(row[14]), sys_line[4], 1.0, 3, "outside-air ratio")
    close(float(row[18]), supply[4], 1.0, 2, "supply delta-T")
    close(float(row[19]), supply[5], 1.0, 1, "supply static")
    close(float(row[20]), supply[6], 1.0, 2, "supply total eff")
    close(float(row[21]), supply[7], 1.0, 2, "supply mech eff")
    baseboard = abs(zsum(12)) * 1000.0
    if abs(float(row[12]) - baseboard) > 0.5 * len(zones) + 0.5:
        fail(f"baseboards {row[12]} against the zones' {baseboard}")
    # building totals: zone reheat and DX lines
    summary = {r[2] if len(r) > 2 and r[2] else (r[3] if len(r) > 3 else ""): r for r in t[:46]}
    if float(summary["Zone Reheat:"][4]) != float(t[sec + 3][13]):
        fail("building zone reheat differs from the system's")
    if float(summary["DX Equipment:"][4]) != float(t[sec + 3][7]):
        fail("building DX capacity differs from the system's")
    # PS-H of the loops: design flow and head as printed; the design load printed
    # is the cooling load of a loop that cools, else the heating one
    sec = next(i for i, r in enumerate(t) if r and r[0] == "Circulation Loop(s) (PS-H):")
    loops = {}
    for r in t[sec + 3:]:
        if len(r) < 14:
            break
        loops[r[2]] = r
    for name in ("Hw", "Service"):
        page = " ".join(listing_pages(sim, "PS-H Loads and Energy Usage for     " + name)[0][:8])
        r = loops.get(name)
        if r is None:
            fail(f"loop {name} missing")
            continue
        if r[6] != "---":
            fail(f"loop {name}: primary text {r[6]}")
        grab = lambda text, key: re.search(re.escape(key) + r"\s+(-?[0-9.]+)", text).group(1)
        close(float(r[10]), grab(page, "DESIGN FLOW (GPM)"), 1.0, 1, f"loop {name} flow")
        close(float(r[11]), grab(page, "DESIGN HEAD (FT)"), 1.0, 1, f"loop {name} head")
        load = float(grab(page, "DESIGN LOAD (MBTU/HR)")) * 1.0e6
        want = float(r[9]) if float(r[9]) != 0.0 else float(r[8])
        if abs(abs(want) - abs(load)) > 500.0 + 0.5:
            fail(f"loop {name}: design load {load} against the file's {r[8]} / {r[9]}")
        if not 0.9 <= float(r[13]) <= 1.1:
            fail(f"loop {name}: water's specific heat {r[13]}")
    # PS-H of the boiler and the pump
    boiler = " ".join(listing_pages(sim, "PS-H Loads and Energy Usage for     Boiler")[0][:6])
    sec = next(i for i, r in enumerate(t) if r and r[0] == "Boiler(s) (PS-H):")
    row = t[sec + 2]
    if row[2:7] != ["Boiler", "", "HW-BOILER", "", "Hw"]:
        fail(f"boiler row {row[2:7]}")
    grab = lambda text, key: re.search(re.escape(key) + r"\s+(-?[0-9.]+)", text).group(1)
    close(float(row[8]), grab(boiler, "CAPACITY (MBTU/HR)").lstrip("-"), 1.0e6, 0, "boiler capacity")
    close(float(row[9]), grab(boiler, "FLOW (GPM)"), 1.0, 1, "boiler flow")
    close(float(row[10]), grab(boiler, "EIR"), 1.0, 3, "boiler EIR")
    close(float(row[11]), grab(boiler, "HIR"), 1.0, 3, "boiler HIR")
    close(float(row[12]), grab(boiler, "AUXILIARY (KW)"), 1.0, 3, "boiler auxiliary")
    pump = " ".join(listing_pages(sim, "PS-H Loads and Energy Usage for     HwPump")[0][:7])
    sec = next(i for i, r in enumerate(t) if r and r[0] == "Pump(s) (PV-A):")
    row = t[sec + 3]
    if row[2] != "HwPump":
        fail(f"pump row {row[:7]}")
    close(float(row[8]), grab(pump, "NUMBER OF PUMPS"), 1.0, 0, "pumps")
    close(float(row[9]), grab(pump, "FLOW (GPM)"), 1.0, 1, "pump flow")
    close(float(row[10]), grab(pump, "HEAD (FT)"), 1.0, 1, "pump head")
    close(float(row[12]), grab(pump, "POWER (KW)"), 1.0, 3, "pump power")
    close(float(row[13]), grab(pump, "MECHANICAL EFFICIENCY"), 1.0, 3, "pump mechanical efficiency")
    close(float(row[14]), grab(pump, "MOTOR EFFICIENCY"), 1.0, 3, "pump motor efficiency")
    # the loop whose LOOP-PUMP names the pump is what it is attached to, and the
    # pump summary counts it among the hot-water loops' pumps
    if row[4] != "CIRCULATION-LOOP" or row[6] != "Hw":
        fail(f"pump attached to {row[4:7]}")
    hw_loops = next(r for r in t[:46] if len(r) > 3 and r[3] == "Hot Water Loops:")
    close(float(hw_loops[4]), grab(pump, "POWER (KW)"), 1.0, 1, "hot-water loops' pump power")
    close(float(hw_loops[5]), grab(pump, "FLOW (GPM)"), 1.0, 0, "hot-water loops' pump flow")
    summary_boilers = next(r for r in t[:46] if len(r) > 2 and r[2] == "Boilers:")
    if float(summary_boilers[4]) != float(row and t[next(i for i, r in enumerate(t) if r and r[0] == "Boiler(s) (PS-H):") + 2][8]):
        fail("building boiler total differs from the boiler's capacity")
    print(f"hvac: {'zonal' if zonal else 'central'} system, supply fan, {len(zones)} zones, boiler and pump checked")


def main():
    base = sys.argv[1]
    with open(base + ".SIM", encoding="latin-1") as f:
        sim = f.read()
    check_end_use(base, sim)
    for rate in ("Elec Rate", "Gas Rate"):
        check_rate(base, sim, rate)
    check_hvac(base, sim)
    for f in failures:
        print("FAIL:", f)
    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
