#!/usr/bin/env python3
"""Writes the life-cycle cost seed sheets of data/wizard/ (LCC_General.ss3,
LCCx.ss3, LCC_DOEFuel.ss3, LCC_UserDefFuel.ss3) from the layout below, and
the two fuel escalation rate files of synthetic indices (ENCOST08.txt,
ENCOST09.txt), and the life-cycle cost rule lists data/rules/LCC.rul.

    python3 scripts/make_lcc_seeds.py           # writes the four seeds
    python3 scripts/make_lcc_seeds.py --check   # fails when a seed differs

The method the formulas carry is written in each seed's header comment and
in data/wizard/README.md.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
WIZARD = os.path.join(os.path.dirname(HERE), "data", "wizard")


def col_name(col):
    s = ""
    while col > 0:
        col, r = divmod(col - 1, 26)
        s = chr(ord("A") + r) + s
    return s


class Seed:
    def __init__(self, cols, rows, comment):
        self.cols, self.rows = cols, rows
        self.comment = comment
        self.lines = []
        self.hidden = []

    def hide(self, kind, n):
        self.hidden.append("%s %d" % (kind, n))

    def cell(self, col, row, kind, value, fmt="-", lock=0, back="-", fore="-"):
        assert 1 <= col <= self.cols and 1 <= row <= self.rows, (col, row)
        if kind == "T":
            value = '"' + value.replace('"', '""') + '"'
        elif kind == "N":
            value = repr(value) if isinstance(value, float) else str(value)
        self.lines.append("cell %s%d %s %s %d %s %s %s" % (col_name(col), row, kind, fmt, lock, back, fore, value))

    def text(self, col, row, value):
        self.cell(col, row, "T", value, lock=1, fore="#000080")

    def formula(self, col, row, value, fmt="%.2f"):
        self.cell(col, row, "F", value, fmt=fmt, lock=1, back="#f0f0f0")

    def render(self):
        out = ["# " + line if line else "#" for line in self.comment.strip("\n").split("\n")]
        out.append("TermovaSheet 1")
        out.append("size %d %d" % (self.cols, self.rows))
        out.extend(self.hidden)
        out.extend(self.lines)
        out.append("end")
        return "".join(line + "\r\n" for line in out)


METHOD = """
Life-cycle cost method (the same in every seed of the workbook):
  General sheet: d = H17/100 (the discount rate), i = H16/100 (inflation);
  L27 the combined income tax rate t = f + s - f*s (f = H12/100, s = H13/100)
  when H15 reads "After Tax", else 0; L28 the real discount rate d_r = d when
  G15 reads "Real", else (1 + d)/(1 + i) - 1; L29 the uniform present-worth
  factor (1 - (1 + d_r)^-N)/d_r (N = H19; N when d_r is 0).
  Alternative sheet (F59 year, F60 d_r, F61 the factor, F62 N, F68 t), year y
  in row 15 + y: electricity E_y = H15 x the product of (1 + e_k/100) for
  k = 1..y (e_k in column I, an empty cell 0), E_0 = 0; the second fuel the
  same from M15 with column N; recurring R_y = R15 (y >= 1); investment I_y
  in column C (y = 0..N), operation O_y in column F (y >= 1);
  D_y = (1 + d_r)^-y (column T); present values in columns D (I_y D_y),
  G, L, Q, S ((1 - t) x O_y, E_y, F_y, R_y times D_y), 0 beyond year N;
  W their sum PV_y, X the running sum of PV from year 0, Y = BE - X (BE the
  base design's X, written by the program); row 43 the five discounted sums
  and W43 their total. Investments are not depreciated: the whole investment
  is counted when it is spent and no tax deduction is taken for it.
"""


def general():
    s = Seed(17, 41, "LCC_General.ss3: the General sheet of the life-cycle cost workbook.\n" + METHOD)
    s.hide("hiderow", 0)
    s.hide("hidecol", 0)
    s.text(2, 2, "General Life-Cycle Cost Data")
    labels = {
        10: "Base year of the analysis (fiscal year)",
        12: "Federal income tax rate (%)",
        13: "State income tax rate (%)",
        15: "Discount rate: Real / Nominal, Before Tax / After Tax",
        16: "Inflation rate (%)",
        17: "Discount rate (%)",
        19: "Analysis period (years, 1-25)",
        21: "Fuel price region (1-4 census regions, 5 United States average, 6 user-defined rates)",
        24: "Sector (1-3)",
        27: "Second fuel (0-5)",
        31: "Uniform electricity escalation rate (%; blank: the rate table)",
        32: "Uniform second-fuel escalation rate (%; blank: the rate table)",
    }
    for row, label in labels.items():
        s.text(2, row, label)
    s.cell(8, 10, "N", 2001, fmt="%d")
    s.cell(8, 12, "N", 34.0, fmt="%.2f")
    s.cell(8, 13, "N", 8.84, fmt="%.2f")
    s.cell(7, 15, "T", "Nominal")
    s.cell(8, 15, "T", "After Tax")
    s.cell(8, 16, "N", 1.75, fmt="%.2f")
    s.cell(8, 17, "N", 10.0, fmt="%.2f")
    s.cell(8, 19, "N", 25, fmt="%d")
    s.cell(8, 27, "N", 0, fmt="%d")
    s.text(10, 27, "Combined income tax rate")
    s.text(10, 28, "Real discount rate")
    s.text(10, 29, "Uniform present-worth factor")
    s.formula(12, 27, '=IF(H15="After Tax",H12/100+H13/100-H12/100*H13/100,0)', "%.6f")
    s.formula(12, 28, '=IF(G15="Real",H17/100,(1+H17/100)/(1+H16/100)-1)', "%.6f")
    s.formula(12, 29, "=IF(L28=0,H19,(1-(1+L28)^-H19)/L28)", "%.6f")
    return s


def alternative():
    s = Seed(58, 71, "LCCx.ss3: the sheet of one alternative of the life-cycle cost workbook.\n" + METHOD)
    s.text(1, 3, "Title")
    s.text(1, 4, "Name")
    s.text(21, 3, "Life-cycle cost")
    s.text(21, 4, "Years")
    s.formula(22, 3, "=W43")
    s.formula(22, 4, "=$F$62", "%d")
    s.text(1, 59, "Base year")
    s.text(1, 60, "Real discount rate")
    s.text(1, 61, "Uniform present-worth factor")
    s.text(1, 62, "Analysis period")
    s.text(1, 63, "Region + 1")
    s.text(1, 64, "Sector + 1")
    s.text(1, 65, "Second fuel")
    s.text(1, 66, "Uniform electricity rate")
    s.text(1, 67, "Uniform second-fuel rate")
    s.text(1, 68, "Combined income tax rate")
    heads = {1: "Year", 2: "Investment", 3: "Cost", 4: "PV", 5: "Operation", 6: "Cost", 7: "PV",
             8: "Electricity", 9: "Esc. %", 12: "PV", 13: "Second fuel", 14: "Esc. %", 17: "PV",
             18: "Recurring", 19: "PV", 20: "Discount", 23: "Present value", 24: "Cumulative",
             25: "Savings vs base", 26: "Payback"}
    for col, head in heads.items():
        s.text(col, 14, head)
    s.text(1, 43, "Totals")
    for row in range(15, 41):
        y = row - 15
        s.cell(1, row, "N", y, fmt="%d", lock=1)
        within = "A%d<=$F$62" % row
        s.formula(4, row, "=IF(%s,C%d*T%d,0)" % (within, row, row))
        s.formula(20, row, "=(1+$F$60)^-A%d" % row, "%.6f")
        if y == 0:
            s.formula(23, row, "=D15")
            s.formula(24, row, "=W15")
        else:
            tax = "(1-$F$68)"
            s.formula(7, row, "=IF(%s,%s*F%d*T%d,0)" % (within, tax, row, row))
            s.formula(8, row, "=H%d*(1+I%d/100)" % (row - 1, row))
            s.formula(12, row, "=IF(%s,%s*H%d*T%d,0)" % (within, tax, row, row))
            s.formula(13, row, "=M%d*(1+N%d/100)" % (row - 1, row))
            s.formula(17, row, "=IF(%s,%s*M%d*T%d,0)" % (within, tax, row, row))
            s.formula(18, row, "=$R$15")
            s.formula(19, row, "=IF(%s,%s*R%d*T%d,0)" % (within, tax, row, row))
            s.formula(23, row, "=D%d+G%d+L%d+Q%d+S%d" % ((row,) * 5))
            s.formula(24, row, "=X%d+W%d" % (row - 1, row))
        s.formula(25, row, "=BE%d-X%d" % (row, row))
    s.formula(4, 43, "=SUM(D15:D40)")
    for col in ("G", "L", "Q", "S"):
        s.formula({"G": 7, "L": 12, "Q": 17, "S": 19}[col], 43, "=SUM(%s16:%s40)" % (col, col))
    s.formula(23, 43, "=D43+G43+L43+Q43+S43")
    return s


def fuel_table():
    s = Seed(21, 40, "LCC_DOEFuel.ss3: the fuel price escalation rates of the loaded rate file.\n" + METHOD)
    s.hide("hiderow", 0)
    s.hide("hidecol", 0)
    names = {0: "Electricity", 1: "Natural gas", 2: "Distillate oil", 3: "Residual oil", 4: "LPG", 5: "Coal"}
    s.text(3, 7, "Sector 1")
    s.text(8, 7, "Sector 2")
    s.text(14, 7, "Sector 3")
    for first, fuels in ((3, (0, 3, 1, 2)), (8, (0, 3, 4, 1, 5)), (14, (0, 3, 4, 1, 5))):
        for k, fuel in enumerate(fuels):
            s.text(first + k, 8, names[fuel])
    s.text(2, 8, "Year")
    for row in range(9, 39):
        s.cell(2, row, "N", row - 8, fmt="%d", lock=1)
    return s


def user_rates():
    s = Seed(21, 40, "LCC_UserDefFuel.ss3: user-defined fuel price escalation rates (%), years 1-30.\n" + METHOD)
    s.hide("hiderow", 0)
    s.hide("hidecol", 0)
    s.text(2, 6, "User Defined Fuel Price Escalation Rates")
    s.text(2, 8, "Year")
    s.text(3, 8, "Electricity (%)")
    s.text(4, 8, "Second fuel (%)")
    for row in range(9, 39):
        s.cell(2, row, "N", row - 8, fmt="%d", lock=1)
    return s


SECTOR_FUELS = ((0, 3, 1, 2), (0, 3, 4, 1, 5), (0, 3, 4, 1, 5))
FUEL_NAMES = ("Electricity", "Natural gas", "Distillate oil", "Residual oil", "LPG", "Coal")
REGION_NAMES = ("Census region 1", "Census region 2", "Census region 3", "Census region 4",
                "United States average")
SECTOR_NAMES = ("Sector 1", "Sector 2", "Sector 3")


def encost(year):
    """A fuel escalation rate file of synthetic price indices (31 years from
    the projection year, index 1.000 in the projection year). The growth of
    each series is a documented made-up figure: 0.2 % a year, plus 0.3 % per
    fuel number, 0.1 % per region, 0.05 % per sector, less 0.05 % per year of
    projection after 2008, and -0.2, 0 or +0.2 % by the year's place in a
    three-year cycle. They are not published projections."""
    lines = []
    for r in range(5):
        for s in range(3):
            lines.append("%s, %s: synthetic price indices for testing and demonstration, not published projections"
                         % (REGION_NAMES[r], SECTOR_NAMES[s]))
            lines.append("%6d  projection year" % year)
            for f in SECTOR_FUELS[s]:
                g = 0.2 + 0.3 * f + 0.1 * r + 0.05 * s - 0.05 * (year - 2008)
                v = 1.0
                fields = ["%6.3f" % v]
                for k in range(1, 31):
                    v *= 1 + (g + 0.2 * ((k % 3) - 1)) / 100
                    fields.append("%6.3f" % v)
                lines.append("%s index, %d = 1.000" % (FUEL_NAMES[f], year))
                lines.append("".join(fields))
            lines.append("")
        lines.append("")
    return "".join(line + "\r\n" for line in lines)


YEARS = 25  # the yearly array properties hold 25 elements (years 1-25)


def rule_lists():
    """The life-cycle cost rule lists of data/rules/LCC.rul: the values the
    workbook posts (..._UI_...) become the properties it reads back."""
    out = ["; Life-cycle cost rule lists, evaluated after the workbook posts a measure",
           "; run's costs: \"EEMWiz_LCC_MainWiz_PostUIDataToOrlimo\" and",
           "; \"EEMWiz_LCC_Measure_PostUIDataToOrlimo\" copy the posted values",
           "; (LCC_BR_UI_..., LCC_UI_...) into the properties the workbook and the",
           "; measure wizard read (LCC_BR_..., LCC_C..., the descriptions);",
           "; \"EEMWiz_LCC_UpdateCumulativeCosts\" gives every measure its costs from",
           "; its posted ones. Element k of a yearly array is year k + 1; elements the",
           "; workbook did not post are left alone.",
           "; Written by scripts/make_lcc_seeds.py.", ""]

    def guarded(target, source, status_fn):
        out.append("   If %s(%s) > 0" % (status_fn, source))
        out.append("      %s = %s" % (target, ("Global(%s)" if status_fn == "GlobalStatus" else "Local(%s)") % source))
        out.append("   EndIf")

    out.append('RuleList "EEMWiz_LCC_MainWiz_PostUIDataToOrlimo"')
    guarded("MainWiz:LCC_BR_FirstCost", "MainWiz:LCC_BR_UI_FirstCost", "GlobalStatus")
    guarded("MainWiz:LCC_BR_AnnMaint", "MainWiz:LCC_BR_UI_AnnMaint", "GlobalStatus")
    for prop in ("InvestDesc", "InvestCost", "OperDesc", "OperCost"):
        for k in range(YEARS):
            guarded("MainWiz:LCC_BR_%s[%d]" % (prop, k), "MainWiz:LCC_BR_UI_%s[%d]" % (prop, k), "GlobalStatus")
    out.append("EndList")
    out.append("")
    out.append('RuleList "EEMWiz_LCC_Measure_PostUIDataToOrlimo"')
    out.append("   ; The measure the program made current.")
    guarded("Measure:LCC_CFirstCost", "Measure:LCC_UI_FirstCost", "GlobalStatus")
    guarded("Measure:LCC_CAnnMaint", "Measure:LCC_UI_AnnMaint", "GlobalStatus")
    for own, ui in (("InvestDesc", "InvestDesc"), ("CInvestCost", "InvestCost"), ("OperDesc", "OperDesc"),
                    ("COperCost", "OperCost")):
        for k in range(YEARS):
            guarded("Measure:LCC_%s[%d]" % (own, k), "Measure:LCC_UI_%s[%d]" % (ui, k), "GlobalStatus")
    out.append("EndList")
    out.append("")
    out.append('RuleList "EEMWiz_LCC_UpdateCumulativeCosts"')
    out.append("   ; Each measure's costs from its posted ones. Adding the costs of the run")
    out.append("   ; it builds on (OperateOn) needs a read through that reference to another")
    out.append("   ; object, which the rule language does not have yet: until then a")
    out.append("   ; measure's costs are its own.")
    out.append("   ForEach Measure")
    for own, ui in (("CFirstCost", "FirstCost"), ("CAnnMaint", "AnnMaint")):
        out.append("      If LocalStatus(LCC_UI_%s) > 0" % ui)
        out.append("         Measure:LCC_%s = Local(LCC_UI_%s)" % (own, ui))
        out.append("      EndIf")
    for own, ui in (("CInvestCost", "InvestCost"), ("COperCost", "OperCost")):
        for k in range(YEARS):
            out.append("      If LocalStatus(LCC_UI_%s[%d]) > 0" % (ui, k))
            out.append("         Measure:LCC_%s[%d] = Local(LCC_UI_%s[%d])" % (own, k, ui, k))
            out.append("      EndIf")
    out.append("   EndForEach")
    out.append("EndList")
    return "".join(line + "\n" for line in out)


def main():
    check = "--check" in sys.argv[1:]
    seeds = {"LCC_General.ss3": general(), "LCCx.ss3": alternative(), "LCC_DOEFuel.ss3": fuel_table(),
             "LCC_UserDefFuel.ss3": user_rates()}
    files = {name: seed.render() for name, seed in seeds.items()}
    files["ENCOST08.txt"] = encost(2008)
    files["ENCOST09.txt"] = encost(2009)
    files[os.path.join("..", "rules", "LCC.rul")] = rule_lists()
    bad = 0
    for name, text in files.items():
        path = os.path.normpath(os.path.join(WIZARD, name))
        if check:
            try:
                with open(path, newline="") as f:
                    same = f.read() == text
            except OSError:
                same = False
            if not same:
                print("%s differs from its layout; run scripts/make_lcc_seeds.py" % path)
                bad = 1
        else:
            with open(path, "w", newline="") as f:
                f.write(text)
    return bad


if __name__ == "__main__":
    sys.exit(main())
