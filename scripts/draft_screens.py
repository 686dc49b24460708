#!/usr/bin/env python3
"""Drafts the screen definitions of data/screens from the keyword dictionary
sources (data/vetra/*.vtd): the dialog file (VetraDialogs.txt) of each edition
and the defaults file (VetraDefaults.txt).

The files written are the sources: once drafted they are edited by hand. Run
this again after keywords were added to the dictionary and merge the new
controls and defaults into the checked-in files (or take the draft whole when
nothing was edited by hand):

    scripts/draft_screens.py [--check]

--check writes nothing and fails when a drafted file differs from the
checked-in one.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
VETRA = os.path.join(ROOT, "data", "vetra")
SCREENS = os.path.join(ROOT, "data", "screens")

# The refrigeration edition adds the commands of this file.
REFRIGERATION_FILE = "10-refrigeration.vtd"

# Module captions of the tabbed dialogs, by dictionary source.
MODULES = {
    "01-schedules.vtd": "Schedules",
    "02-run-control.vtd": "Project and Run Control",
    "03-constructions.vtd": "Constructions and Materials",
    "04-geometry.vtd": "Building Geometry",
    "05-surfaces.vtd": "Walls, Windows and Doors",
    "06-reports.vtd": "Reports",
    "07-airside.vtd": "Air-Side HVAC",
    "08-plant.vtd": "Plant Equipment",
    "09-meters.vtd": "Utility Meters",
    "10-refrigeration.vtd": "Refrigeration",
    "11-economics.vtd": "Economics",
}

NUMERIC = {1, 5, 6, 7, 11, 15, 16}
SYMBOLIC = {2, 3, 8, 10, 12, 13, 18, 20}

# Layout in definition units (1/7 character horizontally, 1/16 vertically).
ROW_H = 22
ROW_TOP_TAB = 40
ROWS_TAB = 19           # rows per column of a tab page (510 high)
ROWS_SUB = 16           # rows per column of a sub-tab page (the sub-tab row and margins take 81)
ROWS_WIN = 16           # a command with at most this many rows gets a dialog window
COL_X = (170, 540)      # control x of the two columns
LABEL_DX = -170
CTRL_W = 110
UNITS_DX = 4            # units text: this far right of the control's right edge


class Keyword:
    def __init__(self, name, ktype, values, units, keyword_set):
        self.name, self.type, self.values, self.units, self.set = name, ktype, values, units, keyword_set


class Command:
    def __init__(self, number, name, source):
        self.number, self.name, self.source = number, name, source
        self.max = 1
        self.alternate = False
        self.keywords = []  # common keywords have set 0
        self.declared_sets = set()  # every "set k", with keywords of its own or not

    def sets(self):
        return sorted({k.set for k in self.keywords if k.set > 0})

    def common(self):
        return [k for k in self.keywords if k.set == 0]

    def of_set(self, s):
        return [k for k in self.keywords if k.set == s]


def read_dictionary():
    commands = []
    for fname in sorted(os.listdir(VETRA)):
        if not fname.endswith(".vtd"):
            continue
        current = None
        in_symbols = False
        keyword_set = 0
        for raw in open(os.path.join(VETRA, fname), encoding="latin-1"):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            words = line.split()
            if in_symbols:
                if words[0] == "end":
                    in_symbols = False
                continue
            if current is None:
                if words[0] == "symbols" or words[0] == "group":
                    in_symbols = True
                elif words[0] == "command":
                    current = Command(int(words[1]), words[2], fname)
                    keyword_set = 0
                continue
            if words[0] == "end":
                commands.append(current)
                current = None
            elif words[0] == "max":
                current.max = int(words[1])
            elif words[0] == "alternate-of":
                current.alternate = True
            elif words[0] == "set":
                keyword_set = int(words[1])
                current.declared_sets.add(keyword_set)
            elif words[0] == "keyword":
                opts = dict(w.split("=", 1) for w in words[2:] if "=" in w)
                current.keywords.append(Keyword(words[1], int(opts.get("type", "5")), int(opts.get("values", "1")),
                                                int(opts.get("units", "0")), keyword_set))
    commands.sort(key=lambda c: c.number)
    return commands


def display_names():
    names = {}
    for line in open(os.path.join(SCREENS, "VetraComponentTypes.txt"), encoding="latin-1"):
        m = re.match(r'\s*([A-Z0-9-]+)\s+"([^"]*)"', line)
        if m:
            names[m.group(1)] = m.group(2)
    return names


def label_of(name):
    # The keyword's words as the data forms write them ("NUMBER-OF-PEOPLE" ->
    # "Number of People"; abbreviations kept).
    from draft_data_forms import form_label
    return form_label(" ".join(name.replace("*", "").split("-"))).replace('"', "'")


def shown(command):
    return command.max > 0 and not command.alternate and not command.name.startswith("RESERVED-")


def rows_of(keywords):
    """One row per element of every keyword (hidden keywords are not shown)."""
    rows = []
    for k in keywords:
        if k.name.startswith("*"):
            continue
        n = max(1, k.values)
        for e in range(n):
            rows.append((k, e if n > 1 else 0, n))
    return rows


class Ids:
    def __init__(self):
        self.next = 20000

    def take(self):
        self.next += 1
        return self.next


def control(cmd, row, x, y, ids, help_base, position, ref_set):
    k, element, n = row
    label = label_of(k.name) + (" [%d]" % (element + 1) if n > 1 else "")
    show_units = 1 if k.units else 0
    item_help = help_base + position
    ref = "%s, %d, %s" % (cmd.name, ref_set, k.name)
    cid = ids.take()
    if k.type in SYMBOLIC:
        return ('  COMBO %d, %d, %d, 0, %s, %d, STD, %d, %d, 120, %d, 18, 3, "%s:", RIGHT, %d, 2, %d, LEFT, %d, 2, ""'
                % (cid, item_help, cmd.number, ref, element, x, y, CTRL_W, label, LABEL_DX, show_units, UNITS_DX))
    decimals = 2 if k.type in (5, 6, 7, 15, 16) else 0
    return ('  EDIT %d, %d, %d, 0, %s, %d, STD, %d, %d, 18, %d, %d, 3, "%s:", RIGHT, %d, 2, %d, LEFT, %d, 2, ""'
            % (cid, item_help, cmd.number, ref, element, x, y, CTRL_W, decimals, label, LABEL_DX, show_units, UNITS_DX))


def place(cmd, rows, ids, help_base, first_position, ref_set, top, per_column):
    out = []
    for i, row in enumerate(rows):
        column, r = divmod(i, per_column)
        out.append(control(cmd, row, COL_X[column], top + r * ROW_H, ids, help_base, first_position + i, ref_set))
    return out


def heading(text, y, right=740):
    return ['  LABEL "%s", BOLD, LEFT, 10, %d, 0, 0, 0, 0, 0, 3' % (text, y),
            "  LINE 10, %d, %d, %d, 1, SOLID, 0, 0, 0, NONE, 1, 0, 0, 3" % (y + 16, right, y + 16)]


def chunks(rows, size):
    return [rows[i:i + size] for i in range(0, len(rows), size)] or [[]]


def page_items(cmd, ids, names):
    """The items of a command's pages: one list of lines per (sub-)page. A
    command of more than one page shows them as sub-tab pages, which hold
    fewer rows."""
    first = ids.next
    pages = page_items_of(cmd, ids, names, ROWS_TAB)
    if len(pages) > 1:
        ids.next = first
        pages = page_items_of(cmd, ids, names, ROWS_SUB)
    return pages


def page_items_of(cmd, ids, names, rows_per_column):
    per_page = rows_per_column * 2
    # A sub-tab page is narrower by its margins: its heading line ends sooner.
    right = 740 if rows_per_column == ROWS_TAB else 720
    help_base = cmd.number * 500
    top = ROW_TOP_TAB + 24
    common = rows_of(cmd.common())
    pages = []
    for i, chunk in enumerate(chunks(common, per_page)):
        lines = heading(names.get(cmd.name, label_of(cmd.name)) + (" (%d)" % (i + 1) if len(common) > per_page else ""),
                        ROW_TOP_TAB, right)
        lines += place(cmd, chunk, ids, help_base, i * per_page, 0 if cmd.sets() else 1, top, rows_per_column)
        if i == 0 and cmd.name in PICTURES and len(chunk) <= rows_per_column:
            lines.append("  PICTURE %d, 0, 0, 1, Ardent, 0, NOTIMP, 0, 420, %d, 160, 300, 3, 0, 0, 0, 0, 0, %d, 0"
                         % (ids.take(), top, PICTURES[cmd.name]))
        pages.append(lines)
    sets = cmd.sets()
    if sets:
        per_set = {s: chunks(rows_of(cmd.of_set(s)), per_page) for s in sets}
        depth = max(len(v) for v in per_set.values())
        for j in range(depth):
            lines = heading("Type-specific data" + (" (%d)" % (j + 1) if depth > 1 else ""), ROW_TOP_TAB, right)
            for s in sets:
                if j >= len(per_set[s]) or not per_set[s][j]:
                    continue
                lines.append("  CASE %s, 0, TYPE, 0, =, 1, %d" % (cmd.name, s))
                lines += place(cmd, per_set[s][j], ids, help_base, 300 + j * per_page, s, top, rows_per_column)
                lines.append("  ENDCASE")
            pages.append(lines)
    return pages


def total_rows(cmd):
    return len(rows_of(cmd.common())) + max([len(rows_of(cmd.of_set(s))) for s in cmd.sets()] or [0])


# Pictures shown beside the controls of some dialog windows (PictureIDs.txt).
PICTURES = {"DESIGN-DAY": 1, "CONSTRUCTION": 2, "FIXED-SHADE": 3}

NO_CAPTION = "NOTIMP, 0, NOTIMP, 0, NOTIMP, 0, NOTIMP, 0"


def dialog_file(commands, names, edition):
    out = [
        "; The dialog definitions of the input-language data screens (%s)." % edition,
        "; Drafted by scripts/draft_screens.py from the keyword dictionary, then edited by hand.",
        "; Every command is a tab page of its module's tabbed dialog, with sub-tab pages where a",
        "; command has many keywords. Typed commands show the keywords of their type in CASE",
        "; blocks on TYPE.",
        "FILE_STRUCT_VERSION, 3",
        "",
        "; Spreadsheet header texts.",
        'SPREADHEADER MONTHLONG, 12, "January", "February", "March", "April", "May", "June", "July", "August",'
        ' "September", "October", "November", "December"',
        'SPREADHEADER MONTHSHORT, 12, "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"',
        'SPREADHEADER WEEKDAYLONG, 7, "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"',
        'SPREADHEADER WEEKDAYSHORT, 7, "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"',
        "SPREADHEADER HOURLY, 24, " + ", ".join('"%d"' % h for h in range(1, 25)),
        "",
        "; The main spreadsheet (key 266): one configuration per command listing every",
        "; component with its single-valued common keywords.",
    ]
    out.append("SPREAD MAIN-LIST, 266, ALL, NONE, %d," % len(commands))
    for n, c in enumerate(commands):
        cols = [k for k in c.common() if k.values == 1 and not k.name.startswith("*")]
        lines = ["  %s, 1, NORMAL, NONE, STD, 40, 140, 0, %d," % (c.name, len(cols) + 1),
                 '  "Name", 140, 32, 0, 1, 0, NAME, 0, 0, 0, 0, "",']
        for i, k in enumerate(cols):
            lines.append('  "%s", 90, 0, %d, 1, 0, %s, 0, %d, %d, 0, "",'
                         % (label_of(k.name), 1 if k.units else 0, k.name, c.number * 500 + 1 + i, c.number))
        if n + 1 == len(commands):
            lines[-1] = lines[-1].rstrip(",")
        out += lines
    out.append("")
    out.append("; The main spreadsheet list of every command (its configuration of spreadsheet 266).")
    for n, c in enumerate(commands):
        out.append('MAINSPREAD %s, -1, "All %s Components", %d'
                   % (c.name, names.get(c.name, label_of(c.name)), n + 1))
    out.append("")

    ids = Ids()
    # Every command is a tab page of its module's tabbed dialog: the project
    # tree opens tabbed properties dialogs only.
    small = []
    large = list(commands)
    if small:
        out.append("; Dialog windows of the small commands.")
    for c in small:
        rows = rows_of(c.common())
        per_col = ROWS_WIN // 2 if len(rows) > 8 else 8
        columns = 2 if len(rows) > 8 else 1
        picture = PICTURES.get(c.name) if columns == 1 else None
        width = 760 if columns == 2 or picture else 400
        height = 40 + 24 + max(1, min(len(rows), per_col)) * ROW_H + 60
        title = names.get(c.name, label_of(c.name))
        ids.next = 20000
        out.append('MODDLG %d, %d, %d, -1, -1, %d, %d, 0, %s, "%s Properties", %s'
                   % (3000 + c.number, c.number * 500, c.number, height, width, c.name, title, NO_CAPTION))
        out += heading(title, 10)
        out += place(c, rows, ids, c.number * 500, 0, 1, 40, per_col)
        if picture:
            out.append("  PICTURE %d, 0, 0, 1, Ardent, 0, NOTIMP, 0, 420, 40, 160, 300, 3, 0, 0, 0, 0, 0, %d, 0"
                       % (ids.take(), picture))
        out.append('  BUTTON 1, 0, 0, 1, 0, 0, STD, %d, %d, 22, 80, 3, "OK", "Closes the dialog"'
                   % (width - 190, height - 40))
        out.append('  BUTTON 2, 0, 0, 1, 0, 0, STD, %d, %d, 22, 80, 3, "Cancel", "Closes the dialog without changes"'
                   % (width - 100, height - 40))
        out.append("")

    out.append("; Tabbed dialogs of the modules: one tab page per command.")
    by_module = {}
    for c in large:
        by_module.setdefault(c.source, []).append(c)
    for m, (source, cmds) in enumerate(sorted(by_module.items())):
        sheet = 5000 + 100 * (list(MODULES).index(source) if source in MODULES else 90 + m)
        ids.next = 20000
        out.append('MODTABDLG %d, 0, 0, -1, -1, 510, 760, 0, %s, "%s", %s'
                   % (sheet, cmds[0].name, MODULES.get(source, source), NO_CAPTION))
        for c in cmds:
            pages = page_items(c, ids, names)
            page_id = 10000 + 10 * c.number
            title = names.get(c.name, label_of(c.name))
            out.append('TABPAGE %d, %d, %d, 3, %s, "%s"' % (page_id, c.number * 500, c.number, c.name, title))
            if len(pages) == 1:
                out += pages[0]
            else:
                for j, lines in enumerate(pages):
                    out.append('SUBTABPAGE %d, %d, %d, 3, "%s %d"'
                               % (40000 + 100 * c.number + 1 + j, c.number * 500, c.number, title, j + 1))
                    out += lines
        out.append("")
    out.append("END")
    return "\r\n".join(out) + "\r\n"


def defaults_file(commands):
    out = ["; Labels, help contexts and item texts of every keyword of the dictionary:",
           "; command, keyword set, keyword, label, item help ID, topic help ID, two integers kept",
           "; for the program, item text. Drafted by scripts/draft_screens.py, edited by hand."]
    for c in commands:
        if c.max <= 0 or c.alternate:
            continue
        out.append("; %s" % c.name)
        sets = sorted(c.declared_sets)
        position = 0
        # Sets without keywords of their own still hold the common ones.
        for s in ([0] if not sets else range(1, max(sets) + 1)):
            for k in (c.common() + c.of_set(s) if sets else c.common()):
                if k.name.startswith("*"):
                    continue
                position += 1
                out.append('%s, %d, %s, "%s", %d, %d, 0, 0, ""'
                           % (c.name, s, k.name, label_of(k.name), c.number * 500 + position % 500, c.number))
    out.append("END")
    return "\r\n".join(out) + "\r\n"


def main():
    check = "--check" in sys.argv
    commands = [c for c in read_dictionary() if shown(c)]
    names = display_names()
    main_cmds = [c for c in commands if c.source != REFRIGERATION_FILE]
    files = {
        os.path.join(SCREENS, "VetraDialogs.txt"): dialog_file(main_cmds, names, "main edition"),
        os.path.join(SCREENS, "ScreensR", "VetraDialogs.txt"): dialog_file(commands, names, "refrigeration edition"),
        os.path.join(SCREENS, "VetraDefaults.txt"): defaults_file(read_dictionary()),
    }
    status = 0
    for path, text in files.items():
        if check:
            old = open(path, "rb").read().decode("latin-1") if os.path.exists(path) else None
            if old != text:
                print("differs from the draft: " + path)
                status = 1
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(text.encode("latin-1"))
    return status


if __name__ == "__main__":
    sys.exit(main())
