#!/usr/bin/env python3
"""Independent checker of Vetra text written by the wizard conversion.

It reads the text on its own (no code shared with the writer or the data
model's reader) and checks that
  - every command ends with "..";
  - parentheses balance and no list is left open (or holds another list);
  - component names have at most 32 characters and are unique per name space
    (components; parameters);
  - every quoted reference names a component written before it, or a name
    given as known (predefined or library names: --known, --known-file);
    a surface's NEXT-TO and a rate's BLOCK-CHARGES may name components
    written later in the file (the neighbour of a space is often written
    after it, a rate's blocks follow the rate);
  - the values of the text keywords (C-ACTIVITY-DESC, C-DIAGRAM-DATA) are
    texts, not references.

Usage: check_inp.py [--known NAME]... [--known-file FILE]... FILE...
       check_inp.py --self-test
Prints one "file:line: message" per problem; exits 1 when there is any.
Python 3, standard library only.
"""
import sys

MAX_NAME = 32
# Keywords whose double-quoted value is a text, not a component's name.
TEXT_KEYWORDS = {"C-ACTIVITY-DESC", "C-DIAGRAM-DATA", "C-HTG-DUCT-LOCN", "C-CLG-DUCT-LOCN"}
# Keywords that may name a component written later in the file.
FORWARD_KEYWORDS = {"NEXT-TO", "BLOCK-CHARGES"}


class Token:
    __slots__ = ("kind", "text", "line")

    def __init__(self, kind, text, line):
        self.kind, self.text, self.line = kind, text, line


def tokenize(text, problems, where):
    """Tokens: name ("..."), text (*...*), expr ({...}), word, dots, '(', ')', '=', ','."""
    tokens = []
    i, n, line = 0, len(text), 1
    at_line_start = True
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
            at_line_start = True
            continue
        if c in " \t\r":
            i += 1
            continue
        if at_line_start and text.startswith("##", i):
            # An include or macro line: its own line, outside any command.
            end = text.find("\n", i)
            end = n if end < 0 else end
            tokens.append(Token("macro", text[i:end].rstrip("\r"), line))
            i = end
            continue
        at_line_start = False
        if c == "$":
            end = text.find("\n", i)
            i = n if end < 0 else end
            continue
        if c in "\"*":
            start_line = line
            j = i + 1
            value = []
            closed = False
            while j < n:
                if text[j] == c:
                    if j + 1 < n and text[j + 1] == c:
                        value.append(c)
                        j += 2
                        continue
                    closed = True
                    j += 1
                    break
                if text[j] == "\n":
                    line += 1
                value.append(text[j])
                j += 1
            if not closed:
                problems.append("%s:%d: the %s opened here is never closed" %
                                (where, start_line, "name" if c == '"' else "text"))
            tokens.append(Token("name" if c == '"' else "text", "".join(value), start_line))
            i = j
            continue
        if c == "{":
            start_line = line
            j = text.find("}", i)
            if j < 0:
                problems.append("%s:%d: the expression opened here is never closed" % (where, line))
                j = n - 1
            line += text.count("\n", i, j)
            tokens.append(Token("expr", text[i:j + 1], start_line))
            i = j + 1
            continue
        if text.startswith("..", i):
            tokens.append(Token("dots", "..", line))
            i += 2
            continue
        if c in "()=,":
            tokens.append(Token(c, c, line))
            i += 1
            continue
        j = i
        while j < n and text[j] not in " \t\r\n()=,\"*{$" and not text.startswith("..", j):
            j += 1
        if j == i:
            j = i + 1
        tokens.append(Token("word", text[i:j], line))
        i = j
    return tokens


def check_text(text, where, known=()):
    problems = []
    tokens = tokenize(text, problems, where)
    components = {}
    parameters = {}
    known = set(known)
    forward = []  # (line, name) of references allowed to come before their component
    i, n = 0, len(tokens)

    def define(space, name, line, label):
        if len(name) > MAX_NAME:
            problems.append("%s:%d: %s name '%s' has %d characters (at most %d)" %
                            (where, line, label, name, len(name), MAX_NAME))
        if name in space:
            problems.append("%s:%d: %s name '%s' is used again (first on line %d)" %
                            (where, line, label, name, space[name]))
        else:
            space[name] = line

    while i < n:
        t = tokens[i]
        if t.kind == "macro":
            i += 1
            continue
        # The head of a command: "name" = WORD, or WORD.
        name = None
        if t.kind == "name" and i + 2 < n and tokens[i + 1].kind == "=" and tokens[i + 2].kind == "word":
            name, command, head_line = t.text, tokens[i + 2].text.upper(), t.line
            i += 3
        elif t.kind == "word":
            command, head_line = t.text.upper(), t.line
            i += 1
        else:
            problems.append("%s:%d: a command starts with a word or a quoted name, not '%s'" %
                            (where, t.line, t.text))
            i += 1
            continue
        if name is not None:
            define(components, name, head_line, "component")
        is_parameter = command == "PARAMETER"
        keyword = ""
        depth = 0
        ended = False
        while i < n:
            t = tokens[i]
            if t.kind == "dots":
                if depth:
                    problems.append("%s:%d: a list of %s is left open at '..'" % (where, t.line, command))
                ended = True
                i += 1
                break
            if t.kind == "macro":
                break
            if t.kind == "(":
                if depth:
                    problems.append("%s:%d: a list inside a list" % (where, t.line))
                depth += 1
            elif t.kind == ")":
                if depth == 0:
                    problems.append("%s:%d: ')' closes no list" % (where, t.line))
                else:
                    depth -= 1
            elif t.kind == "word" and depth == 0 and i + 1 < n and tokens[i + 1].kind == "=":
                keyword = t.text.upper()
            elif t.kind == "name":
                follows_equals = i + 1 < n and tokens[i + 1].kind == "="
                if is_parameter:
                    # PARAMETER "name" = value ["name" = value] ..
                    if follows_equals:
                        define(parameters, t.text, t.line, "parameter")
                elif follows_equals and depth == 0:
                    problems.append("%s:%d: command %s (line %d) does not end with '..'" %
                                    (where, t.line, command, head_line))
                    break
                else:
                    if keyword in TEXT_KEYWORDS:
                        pass
                    elif keyword in FORWARD_KEYWORDS and t.text not in components and t.text not in known:
                        forward.append((t.line, t.text))
                    elif t.text not in components and t.text not in known:
                        problems.append("%s:%d: '%s' names no component written before it" %
                                        (where, t.line, t.text))
            i += 1
        if not ended and not (i < n and tokens[i].kind == "macro") and i >= n:
            problems.append("%s:%d: command %s does not end with '..'" % (where, head_line, command))
        elif not ended and i < n and tokens[i].kind == "macro":
            problems.append("%s:%d: command %s does not end with '..'" % (where, head_line, command))
    for line, name in forward:
        if name not in components:
            problems.append("%s:%d: '%s' names no component of the file" % (where, line, name))
    return problems


def read_known(path):
    with open(path, encoding="latin-1") as f:
        return [line.rstrip("\r\n") for line in f if line.strip()]


def self_test():
    good = (
        "INPUT Vetra ..\r\n"
        "$ a comment with \"quotes\" and ( parentheses\r\n"
        "\"Week\" = DAY-SCHEDULE\r\n"
        "   TYPE             = FRACTION\r\n"
        "   VALUES           = ( 0.1, &D, &D, 0.9,\r\n"
        "                       1, &D )\r\n"
        "   ..\r\n\r\n"
        "\"A \"\"B\"\"\" = WEEK-SCHEDULE\r\n"
        "   DAY-SCHEDULES    = ( \"Week\", &D )\r\n"
        "   ..\r\n\r\n"
        "PARAMETER\r\n   \"Glass\" = \"0.4\"  ..\r\n"
        "\r\n##include extra.inc\r\n\r\n"
        "\"Wall\" = CONSTRUCTION\r\n"
        "   TITLE            = *2 ** 3 .. (*\r\n"
        "   LIBRARY-ENTRY \"Brick\"\r\n"
        "   ..\r\n\r\n"
        "\"S1\" = SPACE\r\n   C-ACTIVITY-DESC  = \"Office (80%)\"\r\n   ..\r\n"
        "\"W1\" = INTERIOR-WALL\r\n   NEXT-TO          = \"S2\"\r\n   ..\r\n"
        "\"S2\" = SPACE\r\n   ..\r\n\r\n"
        "END ..\r\nSTOP ..\r\n")
    bad = [
        ("\"X\" = SPACE\n   AREA = 3\n\"Y\" = SPACE\n   ..\n", "does not end with '..'"),
        ("\"X\" = SPACE\n   AREA = 3\n", "does not end with '..'"),
        ("\"X\" = SPACE\n   V = ( 1, 2\n   ..\n", "left open"),
        ("\"X\" = SPACE\n   V = 1, 2 )\n   ..\n", "closes no list"),
        ("\"X\" = SPACE\n   V = ( 1, ( 2 ) )\n   ..\n", "a list inside a list"),
        ("\"%s\" = SPACE\n   ..\n" % ("n" * 33), "has 33 characters"),
        ("\"X\" = SPACE\n   ..\n\"X\" = ZONE\n   ..\n", "is used again"),
        ("PARAMETER \"P\" = 1 ..\nPARAMETER \"P\" = 2 ..\n", "is used again"),
        ("\"Z\" = ZONE\n   SPACE = \"Later\"\n   ..\n\"Later\" = SPACE\n   ..\n", "names no component"),
        ("\"X\" = SPACE\n   T = *open\n   ..\n", "never closed"),
        ("\"W\" = INTERIOR-WALL\n   NEXT-TO = \"Nowhere\"\n   ..\n", "names no component of the file"),
        ("\"X\" = SPACE\n   N = \"open\n   ..\n", "never closed"),
    ]
    failures = []
    problems = check_text(good, "good", known=["Brick"])
    if problems:
        failures.append("the good text gave: %s" % problems)
    if not any("Brick" in p for p in check_text(good, "good")):
        failures.append("a library name not given as known was not reported")
    if check_text("\"n%s\" = SPACE\n   ..\n" % ("n" * 31), "exact"):
        failures.append("a 32-character name was refused")
    for text, expected in bad:
        problems = check_text(text, "bad")
        if not any(expected in p for p in problems):
            failures.append("%r: expected '%s', got %s" % (text, expected, problems))
    for f in failures:
        print("self-test: " + f)
    if not failures:
        print("self-test: %d texts checked" % (len(bad) + 3))
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    known, files = [], []
    args = argv[1:]
    while args:
        a = args.pop(0)
        if a == "--known" and args:
            known.append(args.pop(0))
        elif a == "--known-file" and args:
            known.extend(read_known(args.pop(0)))
        else:
            files.append(a)
    if not files:
        print(__doc__.strip())
        return 2
    problems = []
    for path in files:
        try:
            with open(path, "rb") as f:
                text = f.read().decode("latin-1")
        except OSError as e:
            problems.append("%s: cannot be read (%s)" % (path, e.strerror))
            continue
        problems.extend(check_text(text, path, known))
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
