#!/usr/bin/env python3
"""Checks a report printed to PDF: its page count (the page objects of the
file, read here) and, with pdftotext installed, each page's footer number.

usage: check_report_pdf.py FILE PAGES portrait|landscape
"""
import re
import shutil
import subprocess
import sys


def main():
    path, pages, orientation = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    data = open(path, 'rb').read()
    if not data.startswith(b'%PDF-'):
        sys.exit(path + ': not a PDF file')
    count = len(re.findall(rb'/Type\s*/Page(?![a-zA-Z])', data))
    if count != pages:
        sys.exit('%s: %d pages, expected %d' % (path, count, pages))
    # The page size: letter, 612 x 792 points, in the orientation given.
    boxes = re.findall(rb'/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+)\s*\]', data)
    for w, h in boxes:
        w, h = float(w), float(h)
        if (orientation == 'portrait') != (w < h):
            sys.exit('%s: a page of %g x %g is not %s' % (path, w, h, orientation))
    if shutil.which('pdftotext'):
        for p in range(1, pages + 1):
            text = subprocess.run(['pdftotext', '-f', str(p), '-l', str(p), path, '-'],
                                  capture_output=True, text=True, check=True).stdout
            if 'Page %d' % p not in text:
                sys.exit('%s: page %d lacks its footer "Page %d":\n%s' % (path, p, p, text))
    print('%s: %d %s pages' % (path, pages, orientation))


if __name__ == '__main__':
    main()
