"""Counts a listing's pages and report headings from its bytes alone.

Prints one line "pages N" and then one line per page that carries a heading:
"<page> <title>|<component>|<continued 0/1>". The page count is the number of
form feeds after the first byte's own (a listing starts with one) plus one.
"""
import sys

data = open(sys.argv[1], "rb").read()
if data[:1] == b"\x0c":
    data = data[1:]
data = data.replace(b"\r\n", b"\n")
pages = data.split(b"\x0c")
print("pages", len(pages))
for number, page in enumerate(pages):
    lines = page.decode("cp1252", errors="replace").split("\n")
    for index, line in enumerate(lines[:6]):
        if line.startswith("REPORT- "):
            rest = line[8:]
            rule = lines[index + 1] if index + 1 < len(lines) else ""
            print(number, rest[:36].rstrip() + "|" + rest[36:68].rstrip() + "|" +
                  ("1" if "(CONTINUED)" in rule else "0"))
            break
