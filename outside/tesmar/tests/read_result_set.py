#!/usr/bin/env python3
"""An independent reader of the result-set file (standard library only).

Usage: read_result_set.py <file>  prints one line per column:
    <component>|<reference>|<result>|<format>|<kind>|<number>|<text>
and exits 1 with a message for a file that does not follow the layout:
header "TermovaResultSet" 1, a component count, per component a quoted
name, a reference and a result count, per result a quoted name, a quoted
format and a column count, per column N <number>, T "<text>" or
B <number> "<text>"; texts quote a quote by doubling it; lines end CR LF.
"""
import sys


def tokens(data):
    i, out = 0, []
    while i < len(data):
        c = data[i]
        if c in ' \t\r\n':
            i += 1
        elif c == '"':
            j, text = i + 1, []
            while True:
                if j >= len(data):
                    raise ValueError('unclosed text')
                if data[j] == '"':
                    if j + 1 < len(data) and data[j + 1] == '"':
                        text.append('"')
                        j += 2
                        continue
                    break
                text.append(data[j])
                j += 1
            out.append(('q', ''.join(text)))
            i = j + 1
        else:
            j = i
            while j < len(data) and data[j] not in ' \t\r\n"':
                j += 1
            out.append(('w', data[i:j]))
            i = j
    return out


def main():
    raw = open(sys.argv[1], 'rb').read()
    text = raw.decode('latin-1')
    if '\n' in text.replace('\r\n', ''):
        raise SystemExit('a line does not end with CR LF')
    t = tokens(text)
    pos = [0]

    def take(kind):
        k, v = t[pos[0]]
        pos[0] += 1
        if k != kind:
            raise ValueError('unexpected token %r' % v)
        return v

    if take('q') != 'TermovaResultSet' or take('w') != '1':
        raise SystemExit('bad header')
    for _ in range(int(take('w'))):
        comp, ref, n = take('q'), int(take('w')), int(take('w'))
        for _ in range(n):
            name, fmt, cols = take('q'), take('q'), int(take('w'))
            for _ in range(cols):
                kind = take('w')
                num, txt = '', ''
                if kind in ('N', 'B'):
                    num = repr(float(take('w')))
                if kind in ('T', 'B'):
                    txt = take('q')
                print('|'.join([comp, str(ref), name, fmt, kind, num, txt]))
    if pos[0] != len(t):
        raise SystemExit('tokens after the last component')


if __name__ == '__main__':
    main()
