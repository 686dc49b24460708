#!/usr/bin/env python3
"""Drafts the data-form definitions (data/screens/VetraScreens.txt and
ScreensR/VetraScreens.txt) from the project trees, the keyword labels of
VetraDefaults.txt and the keyword types of data/vetra.

Every command a module's tree places gets a form shown in those modules
(module mask); a typed command one form per keyword set (component type)
and an any-type form. The main keywords (at most 36) fall into titled
groups of twelve; arrays and lists are shown whole ("[0]").
Run from the repository root; --check reports files that differ."""
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SCREENS = ROOT / "data" / "screens"
GROUP_TITLES = ["General", "Details", "More Details"]
PER_GROUP = 12


def keyword_facts():
    facts = {}  # (command, keyword) -> (type, values)
    command = None
    for f in sorted((ROOT / "data" / "vetra").glob("*.vtd")):
        groups = {}
        for line in f.read_text().splitlines():
            line = line.split("#", 1)[0].strip()
            m = re.match(r"command \d+ (\S+)", line)
            if m:
                command = m.group(1)
                continue
            m = re.match(r"keyword (\S+) (.*)", line)
            if m and command:
                t = re.search(r"type=(\d+)", m.group(2))
                v = re.search(r"values=(\d+)", m.group(2))
                facts[(command, m.group(1))] = (int(t.group(1)) if t else 5, int(v.group(1)) if v else 1)
    return facts


def tree_commands(path):
    modules = {}
    module = -1
    for line in path.read_text().splitlines():
        line = line.split(";", 1)[0].strip()
        if line.startswith("MODULE"):
            module += 1
        m = re.search(r"\bVetra (\S+)", line)
        if m:
            modules.setdefault(m.group(1), set()).add(module)
    return modules


def defaults():
    entries = {}  # command -> {set: [(keyword, label)]}
    order = []
    for line in (SCREENS / "VetraDefaults.txt").read_text().splitlines():
        if line.startswith(";") or not line.strip() or line.startswith("END"):
            continue
        m = re.match(r'(\S+), (\d+), (\S+), "((?:[^"]|"")*)"', line)
        if not m:
            continue
        c, s, k, label = m.group(1), int(m.group(2)), m.group(3), m.group(4)
        if c not in entries:
            entries[c] = {}
            order.append(c)
        entries[c].setdefault(s, []).append((k, label))
    return entries, order


# Words the labels keep in capitals (units, plant and system abbreviations);
# the small words of a label are written small, every other all-capital word
# of two letters or more in title case, and the word of a name with a number too
# unless it is an abbreviation ("FRACTION1" -> "Fraction1"; "EER95", "V1" stay) ("NUMBER OF PEOPLE" -> "Number of
# People", "PEOPLE HG LAT" -> "People Hg Lat").
ACRONYMS = {"AC", "AHU", "CHW", "CO2", "COP", "CW", "DB", "DC", "DHW", "DOE", "DX", "EER", "EIR", "HP", "HSPF",
            "HVAC", "HW", "ID", "LCC", "OA", "PV", "SC", "SEER", "SHR", "UA", "UV", "VAV", "VSD", "WB", "WH"}
SMALL_WORDS = {"A", "AN", "AND", "AT", "BY", "FOR", "FROM", "IN", "OF", "ON", "OR", "PER", "THE", "TO", "VS"}


def form_label(label):
    words = label.split(" ")
    out = []
    for i, w in enumerate(words):
        if any(ch.isdigit() for ch in w):
            # A name with a number: its leading word in title case unless it
            # is an abbreviation ("FRACTION1" -> "Fraction1", "EER95", "V1").
            m = re.match(r"([A-Z]+)(.*)$", w)
            if m and len(m.group(1)) >= 2 and m.group(1) not in ACRONYMS:
                w = m.group(1)[0] + m.group(1)[1:].lower() + m.group(2).lower()
            out.append(w)
        elif len(w) < 2 or not w.isupper() or w in ACRONYMS:
            out.append(w)
        elif w in SMALL_WORDS and i > 0:
            out.append(w.lower())
        else:
            out.append(w[0] + w[1:].lower())
    return " ".join(out)


def item(command, keyword, label, facts):
    t, values = facts.get((command, keyword), (5, 1))
    name = keyword + "[0]" if values > 1 or t in (11, 12, 15) else keyword
    decimals = 32 if t == 4 else (0 if t in (1, 11) else 2)
    return f'  {name:<20} 1 {decimals:>2} "{form_label(label)}" ""'


def draft(tree_file, title):
    facts = keyword_facts()
    placed = tree_commands(tree_file)
    entries, order = defaults()
    out = [f"; {title}", ";", "; Drafted by scripts/draft_data_forms.py from the project trees and the keyword",
           "; labels; HDR_COMP <command> <component type, -1 any> <module mask>, HDR_GROUP \"<title>\",",
           "; <keyword>[<element>] <editable> <decimals or length> \"<label>\" \"<description>\".", ""]
    for command in placed:
        if command not in entries:
            order.append(command)
            entries[command] = {0: []}  # a command without keywords: its title and an empty group
    for command in order:
        if command not in placed:
            continue
        mask = sum(1 << m for m in placed[command])
        sets = entries[command]
        typed = sorted(s for s in sets if s > 0)
        forms = [(s, sets[s]) for s in typed] + [(-1, sets.get(0) or (sets[typed[0]] if typed else []))]
        for componentType, keywords in forms:
            out.append(f"HDR_COMP {command} {componentType} {mask}")
            keywords = keywords[:PER_GROUP * len(GROUP_TITLES)]
            if not keywords:
                out.append(f'HDR_GROUP "{GROUP_TITLES[0]}"')
            for g in range(0, len(keywords), PER_GROUP):
                out.append(f'HDR_GROUP "{GROUP_TITLES[g // PER_GROUP]}"')
                for k, label in keywords[g:g + PER_GROUP]:
                    out.append(item(command, k, label, facts))
            out.append("")
    out.append("HDR_END")
    return "\n".join(out) + "\n"


def main():
    check = "--check" in sys.argv
    differ = False
    for tree, target, title in [
        (SCREENS / "TreeData.txt", SCREENS / "VetraScreens.txt", "Data forms of the input-language commands."),
        (SCREENS / "ScreensR" / "TreeData.txt", SCREENS / "ScreensR" / "VetraScreens.txt",
         "Data forms of the input-language commands (refrigeration edition)."),
    ]:
        text = draft(tree, title)
        if check:
            if not target.exists() or target.read_text() != text:
                print(f"{target} differs from the draft")
                differ = True
        else:
            target.write_text(text)
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
