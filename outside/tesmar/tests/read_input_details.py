#!/usr/bin/env python3
"""Reads an input details file on its own terms and prints what it holds.

The file: CR LF lines; "COMMAND <name>" opens a command, "COMPONENT <name>"
one of its components, and "   <KEYWORD>[<n>] = <value> | <status> | <unit>"
is one value of that component. Prints one line per value
("<command> <component> <keyword> = <value> | <status> | <unit>") and one
"components <command> <n>" per command; exits 1 naming the line of anything
else.
"""
import re
import sys


def main(path):
    data = open(path, "rb").read()
    if data and not data.endswith(b"\r\n"):
        sys.exit("%s: the last line has no CR LF" % path)
    lines = data.split(b"\r\n")[:-1]
    command = component = None
    counts = []
    value = re.compile(r"^   ([A-Z0-9/+*\-]+(\[\d+\])?) = (.*) \| (\d+) \| (.*)$")
    for number, raw in enumerate(lines, 1):
        if b"\n" in raw or b"\r" in raw:
            sys.exit("%s(%d): a bare line break" % (path, number))
        line = raw.decode("latin-1")
        if line.startswith("COMMAND "):
            command, component = line[8:], None
            counts.append([command, 0])
        elif line.startswith("COMPONENT "):
            if command is None:
                sys.exit("%s(%d): a component before any command" % (path, number))
            component = line[10:]
            counts[-1][1] += 1
        else:
            m = value.match(line)
            if not m or component is None:
                sys.exit("%s(%d): not a value line: %r" % (path, number, line))
            unit = m.group(5)
            print("%s %s %s = %s | %s%s" % (command, component, m.group(1), m.group(3), m.group(4),
                                             " | " + unit if unit else ""))
    for name, n in counts:
        print("components %s %d" % (name, n))


if __name__ == "__main__":
    main(sys.argv[1])
