#!/usr/bin/env python3
"""Reads a building report's HTML with the standard library's parser and
prints what the report test compares: whether every tag is closed in order,
the number of html elements, and the first cell of each row by its class
("system", "zone", "construction", "totals"), one line each:
    balanced 1
    html 1
    system Office
    zone South-Z
Exit status 0 when the file could be read, 2 otherwise."""
import sys
from html.parser import HTMLParser

VOID = {"br", "hr", "img", "meta", "link", "input", "col", "area", "base", "wbr"}


class Reader(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack = []
        self.balanced = True
        self.html = 0
        self.rows = []
        self.row_class = None
        self.cell = 0
        self.text = ""

    def handle_starttag(self, tag, attrs):
        if tag == "html":
            self.html += 1
        if tag == "tr":
            self.row_class = dict(attrs).get("class")
            self.cell = 0
        if tag == "td":
            self.cell += 1
            self.text = ""
        if tag not in VOID:
            self.stack.append(tag)

    def handle_endtag(self, tag):
        if tag in VOID:
            return
        if not self.stack or self.stack[-1] != tag:
            self.balanced = False
            return
        self.stack.pop()
        if tag == "td" and self.cell == 1 and self.row_class:
            self.rows.append((self.row_class, self.text))

    def handle_data(self, data):
        self.text += data


def main():
    try:
        with open(sys.argv[1], encoding="cp1252") as f:
            text = f.read()
    except (OSError, IndexError) as e:
        print("cannot read:", e)
        return 2
    r = Reader()
    r.feed(text)
    r.close()
    print("balanced", 1 if r.balanced and not r.stack else 0)
    print("html", r.html)
    for kind, first in r.rows:
        print(kind, first)
    return 0


if __name__ == "__main__":
    sys.exit(main())
