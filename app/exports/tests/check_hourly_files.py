#!/usr/bin/env python3
"""Independent reader of the hourly export files (standard library only).

check_hourly_files.py MODE CSV ZIP [options]

MODE "formula": the files were written from the test's formula series
  (electric item i hour h: i * 0.37 + (h % 24) * 0.05, fuel: i * 0.011 +
  (h % 24) * 0.001, item 1 the sum of items 3-14) with an office power, a
  cooking power and flat fractions given as options; every value is worked out
  here and compared.
MODE "listing": the files come from a real run; --annual-elec and
  --annual-fuel give the listing's annual end-use totals (kWh, MBtu, 12 values
  comma-separated, engine order) to compare with.
Both modes check the bytes: CR LF lines, 54 CSV fields, 24 hours adding to
the day total, the tagged file parsing with one SIM_EXPORT root and its site
blocks in order.
"""
import calendar
import csv
import datetime
import io
import sys
import xml.etree.ElementTree as ET
import zipfile

NAMES = ["Cool", "Heat", "Misc", "OffEq", "InsLt", "Ext", "Refg", "Cook", "HtWtr", "VtAux", "Total"]
# End use -> the engine's end uses (1 area lights ... 12 exterior), 20 total.
INDEXES = {"Cool": [5, 6], "Heat": [4, 10], "InsLt": [1, 2], "Ext": [12], "Refg": [9],
           "HtWtr": [11], "VtAux": [7, 8], "Total": [20]}
MONTHS = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]

fails = []


def check(cond, what):
    if not cond:
        fails.append(what)
        if len(fails) < 20:
            print("FAIL:", what)


def item_of(index):
    return 1 if index == 20 else index + 2


def formula(fuel, item, hour):
    if item == 1:
        return sum(formula(fuel, i, hour) for i in range(3, 15))
    return item * 0.011 + (hour % 24) * 0.001 if fuel else item * 0.37 + (hour % 24) * 0.05


def dst_window(year):
    first = next(d for d in range(1, 8) if datetime.date(year, 4, d).weekday() == 6)
    last = max(d for d in range(25, 32) if datetime.date(year, 10, d).weekday() == 6)
    doy = lambda m, d: sum(MONTHS[:m - 1]) + d - 1
    return doy(4, first), doy(10, last)


def main():
    mode, csv_path, zip_path = sys.argv[1:4]
    opts = dict(a.lstrip("-").split("=", 1) for a in sys.argv[4:])
    year = int(opts.get("year", "2001"))
    raw = open(csv_path, "rb").read()
    check(raw.endswith(b"\r\n") and b"\n" not in raw.replace(b"\r\n", b""), "CSV lines end CR LF")
    rows = list(csv.reader(io.StringIO(raw.decode("latin-1"), newline="")))
    present = opts.get("present", ",".join(NAMES)).split(",")
    check(len(rows) == 365 * len(present), "CSV has %d rows, expected %d" % (len(rows), 365 * len(present)))
    series = {}
    day_totals = {}
    checked_listing = []
    for n, row in enumerate(rows):
        check(len(row) == 54, "row %d has %d fields" % (n, len(row)))
        if len(row) != 54:
            continue
        use = row[3]
        day = n % 365
        m = next(i for i in range(12) if sum(MONTHS[:i + 1]) > day)
        check(int(row[0]) == year and int(row[1]) == m + 1 and int(row[2]) == day - sum(MONTHS[:m]) + 1,
              "row %d date" % n)
        check(use == present[n // 365], "row %d end use %s" % (n, use))
        check(row[4].startswith(" ") and row[5].startswith(" ") and row[29].startswith(" ") and row[30].startswith(" "),
              "row %d blanks before the day totals and the first fuel hour" % n)
        for fuel, base in ((0, 4), (1, 29)):
            hours = [float(x) for x in row[base + 1:base + 25]]
            check(abs(sum(hours) - float(row[base])) <= 0.0005 * 25 + 1e-9, "row %d fuel %d day total" % (n, fuel))
            series.setdefault((use, fuel), []).extend(hours)
            day_totals[(use, fuel)] = day_totals.get((use, fuel), 0.0) + float(row[base])
    first, end = dst_window(year)
    if mode == "formula":
        office = float(opts.get("office", "0"))
        cooke = float(opts.get("cooke", "0"))
        cookf = float(opts.get("cookf", "0"))
        frac = float(opts.get("fraction", "0"))
        for use in present:
            for fuel in (0, 1):
                got = series.get((use, fuel), [])
                for h in range(min(len(got), 8760)):
                    if use in INDEXES:
                        want = sum(formula(fuel, item_of(i), h) for i in INDEXES[use])
                    elif use == "OffEq":
                        want = 0 if fuel else office * frac
                    elif use == "Cook":
                        want = (cookf if fuel else cooke) * frac
                    else:
                        want = formula(fuel, 5, h) - (cookf * frac if fuel else (office + cooke) * frac)
                        want = max(want, 0)
                    if abs(got[h] - want) > 0.0006:
                        check(False, "%s fuel %d hour %d: %g, expected %g" % (use, fuel, h, got[h], want))
                        break
    # Hour by hour the ten end uses add to the total (when all are present).
    if all(n in present for n in NAMES):
        for fuel in (0, 1):
            for h in range(8760):
                parts = sum(series[(u, fuel)][h] for u in NAMES[:-1])
                if abs(parts - series[("Total", fuel)][h]) > 0.006 + 1e-4 * abs(parts):
                    check(False, "fuel %d hour %d: parts %g, total %g" % (fuel, h, parts, series[("Total", fuel)][h]))
                    break
    if mode == "listing":
        # The engine's annual end uses as the listing prints them (PS-E, the
        # twelve months summed), read by the end-use file's own checker.
        sys.path.insert(0, __import__("os").path.dirname(__file__))
        import check_office_csv
        sim = open(opts["sim"], encoding="latin-1").read()
        tables = [check_office_csv.pse(sim, "Electric Meters", "KWH", "MAX KW"),
                  check_office_csv.pse(sim, "Fuel Meters", "MBTU", "MBTU/HR")]
        for fuel in (0, 1):
            months = tables[fuel]
            check(len(months) == 12, "listing fuel %d: %d months" % (fuel, len(months)))
            if len(months) != 12:
                continue
            dec = max(check_office_csv.decimals_of(v) for m in months.values() for v in m[0])
            for use, idx in INDEXES.items():
                if use not in present:
                    continue
                cols = [12] if idx == [20] else [i - 1 for i in idx]
                want = sum(float(m[0][c]) for m in months.values() for c in cols)
                got = day_totals.get((use, fuel), 0.0)
                tol = 12 * len(cols) * 0.5 * 10 ** (-dec) + 365 * 0.0005 + 1e-4 * abs(want)
                check(abs(got - want) <= tol, "%s fuel %d annual %.4f, listing %.4f (tolerance %.4f)" % (use, fuel, got, want, tol))
                checked_listing.append(use)
            # Misc + OffEq + Cook give back the misc equipment where Misc stays above 0.
            if all(u in present for u in ("Misc", "OffEq", "Cook")):
                want = sum(float(m[0][2]) for m in months.values())
                got = sum(day_totals[(u, fuel)] for u in ("Misc", "OffEq", "Cook"))
                tol = 12 * 0.5 * 10 ** (-dec) + 3 * 365 * 0.0005 + 1e-4 * abs(want)
                if min(series[("Misc", fuel)]) > 0:
                    check(abs(got - want) <= tol, "misc split fuel %d: %.4f, listing %.4f" % (fuel, got, want))
                else:
                    check(got >= want - tol, "misc split fuel %d: %.4f below the listing %.4f" % (fuel, got, want))
                checked_listing.append("misc split")
        print("annual totals compared with the listing:", len(checked_listing))
    # The tagged file inside the zip.
    if zip_path != "-":
        with zipfile.ZipFile(zip_path) as z:
            check(z.testzip() is None, "zip entries sound")
            infos = z.infolist()
            check(len(infos) == 1 and infos[0].compress_type == zipfile.ZIP_DEFLATED, "one deflated entry")
            text = z.read(infos[0])
        check(text.endswith(b"\r\n") and b"\n" not in text.replace(b"\r\n", b""), "tagged file lines end CR LF")
        root = ET.fromstring(text.decode("latin-1"))
        check(root.tag == "SIM_EXPORT", "one SIM_EXPORT root")
        lines = text.split(b"\r\n")
        check(lines[0] == b"<SIM_EXPORT>" and lines[-2] == b"</SIM_EXPORT>", "first and last tags")
        sites = root.findall("SITE")
        order = [(s.findtext("FUEL_TYPE"), s.findtext("END_USE")) for s in sites]
        want = [("Electricity", u) for u in present if sum(series.get((u, 0), [0])) > 0.0005 * 8760] + \
               [("Natural Gas", u) for u in present if sum(series.get((u, 1), [0])) > 0.0005 * 8760]
        check([o for o in order if o in want] == want, "site blocks in order: %s" % order)
        blanks = sum(1 for l in lines if l == b" ")
        check(blanks == len(sites) - 1, "one blank line between blocks (%d for %d)" % (blanks, len(sites)))
        for s in sites:
            use, fuel = s.findtext("END_USE"), 0 if s.findtext("FUEL_TYPE") == "Electricity" else 1
            check(s.findtext("USAGE_UNITS") == ("kWh" if fuel == 0 else "MBTU"), "units of " + use)
            days = s.find("DAYS").findall("DAY")
            check(len(days) == 365, "365 days in %s" % use)
            annual = 0.0
            for d in days:
                hours = [float(d.findtext("HOUR_%d_LOAD" % h)) for h in range(1, 25)]
                total = float(d.findtext("DAY_TOTAL"))
                check(abs(sum(hours) - total) <= 1e-5 * max(1, abs(total)) * 24, "%s day %s total" % (use, d.findtext("NUMBER")))
                annual += total
            check(abs(annual - float(s.findtext("ANNUAL_USAGE"))) <= 0.5 + 1e-6 * annual, "%s ANNUAL_USAGE" % use)
            csv_annual = sum(series.get((use, fuel), []))
            check(abs(annual - csv_annual) <= 0.0005 * 8760 + 1e-5 * annual, "%s annual agrees with the CSV" % use)
        if "name" in opts:
            check(all(s.findtext("NAME") == opts["name"] for s in sites), "NAME reads back as written")
        if "counts" in opts:
            want_sites, want_lines = (int(x) for x in opts["counts"].split(","))
            check(len(sites) == want_sites and len(lines) - 1 == want_lines, "counts %d sites %d lines" % (len(sites), len(lines) - 1))
    print("checked %d rows, %d failures" % (len(rows), len(fails)))
    return 1 if fails else 0


if __name__ == "__main__":
    sys.exit(main())
