#!/usr/bin/env python3
"""An independent reader of the screen-definition caches (standard library
only), written from the cache's record tables. It decodes a dialog cache, a
diagram cache and a picture cache, counts their windows, pages, controls,
spreadsheets and pictures, counts the same things in the text files by their
headings, and fails when the two disagree.

    decode_cache.py <dialog cache> <dialog text> <diagram cache> <diagram text>
                    <picture cache> <picture text>
"""
import re
import struct
import sys


class Reader:
    def __init__(self, data):
        self.d, self.p = data, 0

    def take(self, n):
        if self.p + n > len(self.d):
            raise ValueError("cache ends at byte %d, %d more expected" % (len(self.d), n))
        b = self.d[self.p:self.p + n]
        self.p += n
        return b

    def i(self):
        return struct.unpack("<i", self.take(4))[0]

    def w(self):
        return struct.unpack("<H", self.take(2))[0]

    def f(self):
        return struct.unpack("<f", self.take(4))[0]

    def s(self):
        n = self.take(1)[0]
        if n == 0xFF:
            n = self.w()
            if n == 0xFFFF:
                n = struct.unpack("<I", self.take(4))[0]
        return self.take(n).decode("latin-1")

    def header(self):
        version = self.i()
        assert version == 2, "cache version %d" % version
        names = []
        for _ in range(2):
            names.append(self.s())
            self.i()  # time
            self.i()  # size
        return names


class Counts:
    def __init__(self):
        self.windows = self.pages = self.controls = self.spreads = self.pictures = 0

    def __repr__(self):
        return "windows %d, pages %d, controls %d, spreads %d, pictures %d" % (
            self.windows, self.pages, self.controls, self.spreads, self.pictures)

    def tuple(self):
        return (self.windows, self.pages, self.controls, self.spreads, self.pictures)


def control(r):
    r.i(); r.w(); r.w(); r.w(); r.i(); r.w(); r.w(); r.w(); r.i(); r.w()
    for _ in range(11):
        r.i()  # keyword type .. placement
    r.w()      # decimals
    for _ in range(6):
        r.s()
    r.w(); r.i(); r.i(); r.w(); r.w(); r.w(); r.i(); r.i()
    r.s(); r.s(); r.s()
    r.w(); r.i(); r.i(); r.w(); r.w(); r.w(); r.w()
    r.i(); r.i(); r.i(); r.i()


def label(r):
    r.s()
    for _ in range(4):
        r.i()
    r.w(); r.w(); r.w()
    r.i(); r.i(); r.i()


def line(r):
    for _ in range(10):
        r.i()
    r.w(); r.w(); r.w()
    r.i()


def rect(r):
    for _ in range(13):
        r.i()
    r.w(); r.w(); r.w()
    r.i()


def condition(r):
    r.w(); r.w(); r.w(); r.i(); r.i(); r.i(); r.i()
    for _ in range(r.i()):
        r.f()
    r.w()


def block(r, c):
    r.w()
    nested = r.w()
    condition(r)
    if nested:
        for _ in range(r.i()):
            block(r, c)
    n = r.i()
    c.controls += n
    for _ in range(n):
        control(r)
    for _ in range(r.i()):
        label(r)
    for _ in range(r.i()):
        line(r)
    for _ in range(r.i()):
        rect(r)


def caption_keyword(r):
    r.w(); r.w(); r.i(); r.i(); r.w(); r.i(); r.i(); r.i(); r.i(); r.s()


def spreadsheet(r):
    r.s(); r.w(); r.w(); r.w(); r.w()
    for _ in range(r.w()):
        r.w()
        for _ in range(7):
            r.i()
        for _ in range(r.w()):
            r.s(); r.i(); r.i(); r.w(); r.w(); r.w()
            for _ in range(8):
                r.i()
            r.w(); r.w(); r.s(); r.s(); r.i()


def dialogs(data):
    r, c = Reader(data), Counts()
    r.header()
    n = r.i()
    assert 0 <= n <= 120
    for _ in range(n):
        for _ in range(r.i()):
            r.i()
            for _ in range(r.i()):
                r.s(); r.i()
    c.spreads = r.w()
    for _ in range(c.spreads):
        spreadsheet(r)
    for _ in range(r.w()):
        r.i()
        for _ in range(r.w()):
            r.s()
    for _ in range(r.w()):
        r.s(); r.w(); r.w()
    n = r.i()
    c.windows += n
    for _ in range(n):
        r.w(); r.w(); r.i(); r.i(); r.i(); r.w(); r.i(); r.i(); r.w(); r.w(); r.s()
        caption_keyword(r); caption_keyword(r)
        block(r, c)
    n = r.i()
    c.windows += n
    for _ in range(n):
        r.w(); r.w(); r.i(); r.i(); r.i(); r.w(); r.i(); r.i(); r.w(); r.w(); r.i(); r.s()
        caption_keyword(r); caption_keyword(r)
        pages = r.i()
        c.pages += pages
        for _ in range(pages):
            r.w(); r.w(); r.i(); r.w(); r.s(); r.i(); r.i()
            subs = r.i()
            c.pages += subs
            for _ in range(subs):
                r.w(); r.w(); r.i(); r.s(); r.i()
                block(r, c)
            block(r, c)
        block(r, c)
    assert r.p == len(data), "%d bytes after the last record" % (len(data) - r.p)
    return c


def diagrams(data):
    r, c = Reader(data), Counts()
    r.header()
    for _ in range(r.i()):
        r.i(); r.w()
        n = r.i()
        assert 1 <= n <= 5
        r.w()
        for _ in range(n):
            for _ in range(7):
                r.i()
            r.f()
        r.w(); r.i(); r.i(); r.w()
    for _ in range(r.i()):
        for _ in range(5):
            r.i()
        for _ in range(r.i()):
            r.f()
            for _ in range(4):
                r.s()
    c.spreads = r.w()
    for _ in range(c.spreads):
        spreadsheet(r)
    n = r.i()
    c.windows = n
    for _ in range(n):
        r.w(); r.w(); r.i(); r.w(); r.i()
        block(r, c)
    assert r.p == len(data)
    return c


def pictures(data):
    r, c = Reader(data), Counts()
    r.header()
    c.pictures = r.w()
    for _ in range(c.pictures):
        r.i(); r.s()
    assert r.p == len(data)
    return c


WINDOWS = {"MODDLG", "NONMODDLG", "MODTABDLG", "NONMODTABDLG", "DIAGWIN"}
PAGES = {"TABPAGE", "SUBTABPAGE"}
CONTROLS = {"EDIT", "COMBO", "BUTTON", "ICONBUTTON", "CHECKBOX", "RADIOFIRST", "RADIONEXT", "STATIC", "PICTURE"}


def text_counts(path):
    c, seen_window = Counts(), False
    for raw in open(path, encoding="latin-1"):
        line = raw.strip()
        if not line or line.startswith(";"):
            continue
        word = re.split(r"[\s,]", line, 1)[0]
        if word in WINDOWS:
            c.windows += 1
            seen_window = True
        elif word in PAGES:
            c.pages += 1
        elif word in CONTROLS:
            c.controls += 1
        elif word == "SPREAD":
            if seen_window:
                c.controls += 1
            else:
                c.spreads += 1
    return c


def picture_text_count(path):
    c = Counts()
    for raw in open(path, encoding="latin-1"):
        line = raw.strip()
        if re.match(r"^-?\d+\s*,", line):
            c.pictures += 1
    return c


def main(args):
    if len(args) != 6:
        print(__doc__)
        return 2
    checks = [
        ("dialogs", dialogs(open(args[0], "rb").read()), text_counts(args[1])),
        ("diagrams", diagrams(open(args[2], "rb").read()), text_counts(args[3])),
        ("pictures", pictures(open(args[4], "rb").read()), picture_text_count(args[5])),
    ]
    status = 0
    for name, from_cache, from_text in checks:
        print("%s: cache %r; text %r" % (name, from_cache, from_text))
        if from_cache.tuple() != from_text.tuple():
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
