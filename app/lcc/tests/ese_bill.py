#!/usr/bin/env python3
"""The yearly bill of a utility rate read from a run's listing: the sum of the
twelve monthly totals (the last column) of its ES-E page.

Usage: ese_bill.py <base> <rate>   prints the sum and its tolerance (half a
unit of the printed figures' last decimal in each month), exits 1 when the page or a
month is missing. Standard library only; the listing's pages are found by the
office checker's own reader (app/exports/tests/check_office_csv.py)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "exports", "tests"))
import check_office_csv  # noqa: E402


def main():
    base, rate = sys.argv[1], sys.argv[2]
    with open(base + ".SIM", encoding="latin-1") as f:
        sim = f.read()
    months = check_office_csv.ese(sim, rate)
    if len(months) != 12:
        print("rate %s: %d months on its ES-E page" % (rate, len(months)))
        return 1
    # The tolerance of the printed figures: half a unit of their last
    # decimal in each of the twelve months.
    decimals = max(len(v[12].split(".")[1]) if "." in v[12] else 0 for v in months.values())
    print("%.2f %.4f" % (sum(float(v[12]) for v in months.values()), 12 * 0.5 * 10 ** -decimals))
    return 0


if __name__ == "__main__":
    sys.exit(main())
