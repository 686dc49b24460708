"""Reads a listing's report index from its bytes alone (standard library).

  read_report_index.py LISTING [TITLE]

Prints "report|<title>" for each entry of the Report list (the first heading
after each page start whose next line holds no "(CONTINUED)"; titles that
differ only in letter case once; sorted without regard to case) and, for
TITLE (36 characters), "component|<entry>" for each heading of that title
whose next line is longer than 112 characters without "(CONTINUED)" at
columns 110-120 (printed only when there are two or more).
"""
import sys

data = open(sys.argv[1], "rb").read().decode("cp1252", errors="replace")
if data.startswith("\f"):
    data = data[1:]
data = data.replace("\r\n", "\n")

# Lines through a line feed (a form feed right after it joins the line).
lines = []
i = 0
while True:
    j = data.find("\n", i)
    if j < 0:
        break
    end = j + 2 if data[j + 1:j + 2] == "\f" else j + 1
    lines.append(data[i:end])
    i = end

def heading(line):
    return line.startswith("REPORT- ")

titles = []
n = 0
while n < len(lines):
    # the first heading from this page start on
    while n < len(lines) and not heading(lines[n]):
        n += 1
    if n >= len(lines):
        break
    title = lines[n].rstrip("\n\f")[8:44]
    following = lines[n + 1] if n + 1 < len(lines) else ""
    if "(CONTINUED)" not in following:
        titles.append(title)
    n += 2
    if following.endswith("\f") or lines[n - 2].endswith("\f"):
        continue
    while n < len(lines) and not lines[n].endswith("\f"):
        n += 1
    n += 1

unique = []
for t in titles:
    if not any(u.lower() == t.lower() for u in unique):
        unique.append(t)
for t in sorted(unique, key=str.lower):
    print("report|" + t)

if len(sys.argv) > 2:
    wanted = sys.argv[2]
    entries = []
    k = 0
    while k < len(lines):
        line = lines[k]
        k += 1
        if not heading(line) or line.rstrip("\n\f")[8:44] != wanted:
            continue
        following = lines[k] if k < len(lines) else ""
        k += 1
        if len(following) <= 112 or following[110:121] == "(CONTINUED)":
            continue
        content = line.rstrip("\n\f")
        name = content[44:76].rstrip()
        design = content[78:88] == "DESIGN DAY"
        if not name:
            entries.append("Design Day Report" if design else "Standard Report")
        else:
            entries.append(name + " (design day)" if design else name)
    if len(entries) >= 2:
        for e in entries:
            print("component|" + e)
