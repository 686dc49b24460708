"""Independent evaluation of a refrigerant saturation table.

Reads a table from stdin (lines "row v1 v2 ...") followed by queries
("fn arg ..."), and prints one result per query. The interpolation is
written from the description of the table (linear between points, clamped
at the ends), not from the engine's code.
"""
import sys


def main():
    rows = {}
    out = []
    for line in sys.stdin:
        parts = line.split()
        if not parts:
            continue
        if parts[0] == "row":
            rows[int(parts[1])] = [float(v) for v in parts[2:]]
            continue
        fn, args = parts[0], [float(v) for v in parts[1:]]
        out.append(repr(evaluate(rows, fn, args)))
    print("\n".join(out))


def weights(key, x):
    """Index i and weight f of x in a monotone key row (0-based)."""
    asc = key[-1] > key[0]
    lo_val, hi_val = (key[0], key[-1]) if asc else (key[-1], key[0])
    if x <= lo_val:
        return (0, 0.0) if asc else (len(key) - 1, 0.0)
    if x >= hi_val:
        return (len(key) - 1, 0.0) if asc else (0, 0.0)
    for i in range(len(key) - 1):
        a, b = key[i], key[i + 1]
        if min(a, b) <= x <= max(a, b):
            return i, (x - a) / (b - a)
    raise ValueError(x)


def read(row, i, f):
    if f == 0.0:
        return row[i]
    return row[i] * (1 - f) + row[i + 1] * f


def evaluate(rows, fn, a):
    def at(keyrow, x, *want):
        i, f = weights(rows[keyrow], x)
        return [read(rows[w], i, f) for w in want]

    if fn == "T_FP":
        return at(2, a[0], 1)[0]
    if fn == "P_FT":
        return at(1, a[0], 2)[0]
    if fn == "D_FP":
        return at(2, a[0], 3)[0]
    if fn == "HL_FT":
        return at(1, a[0], 5)[0]
    if fn == "HV_FT":
        return at(1, a[0], 6)[0]
    if fn == "HV_FP":
        return at(2, a[0], 6)[0]
    if fn == "HL_FTP":
        tsat, hl, cpl = at(2, a[1], 1, 5, 7)
        return hl - cpl * max(0.0, tsat - a[0])
    if fn == "HV_FTP":
        tsat, hv, cpv = at(2, a[1], 1, 6, 8)
        return hv + cpv * max(0.0, a[0] - tsat)
    if fn == "T_FPH":
        tsat, hl, hv, cpl, cpv = at(2, a[0], 1, 5, 6, 7, 8)
        h = a[1]
        if h >= hv:
            return tsat + (h - hv) / cpv
        if h > hl:
            return tsat
        return tsat + (h - hl) / cpl
    if fn == "V_FPH":
        tsat, hl, hv, rho, vv, cpv = at(2, a[0], 1, 5, 6, 3, 4, 8)
        h = a[1]
        if h >= hv:
            t = tsat + (h - hv) / cpv
            return vv * (t + 460.0) / (tsat + 460.0)
        if h > hl:
            x = (h - hl) / (hv - hl)
            return (1 - x) / rho + x * vv
        return 1.0 / rho
    if fn == "T_LIQUID_FH":
        return at(5, a[0], 1)[0]
    raise ValueError(fn)


if __name__ == "__main__":
    main()
