"""Reads a VBScript file and checks, with its own tokenizer, that every line
ends with CR LF, every string literal is closed and every statement (lines
split at ':' outside literals) begins with one of the words the workbook
script is made of. Prints "ok" or the first fault."""
import sys

ALLOWED = {"Public", "Main", "Sub", "Dim", "Set", "If", "MsgBox", "Exit", "End",
           "strPathToFiles", "oExcel", "oBookMain"}


def statements(line):
    """Splits a line into statements of tokens; literals are one token."""
    out, cur, i = [], [], 0
    while i < len(line):
        c = line[i]
        if c == '"':
            j, text = i + 1, ""
            while True:
                if j >= len(line):
                    raise ValueError("literal not closed")
                if line[j] == '"':
                    if j + 1 < len(line) and line[j + 1] == '"':
                        text += '"'
                        j += 2
                        continue
                    break
                text += line[j]
                j += 1
            cur.append(("str", text))
            i = j + 1
        elif c == "'":
            break
        elif c == ":":
            out.append(cur)
            cur = []
            i += 1
        elif c.isalpha() or c == "_":
            j = i
            while j < len(line) and (line[j].isalnum() or line[j] == "_"):
                j += 1
            cur.append(("word", line[i:j]))
            i = j
        elif c.isspace():
            i += 1
        else:
            cur.append(("punct", c))
            i += 1
    out.append(cur)
    return [s for s in out if s]


def main():
    data = open(sys.argv[1], "rb").read()
    if not data.endswith(b"\r\n"):
        print("last line without CR LF")
        return 1
    lines = data[:-2].split(b"\r\n")
    for n, raw in enumerate(lines, 1):
        if b"\n" in raw or b"\r" in raw:
            print("line %d: bare line end" % n)
            return 1
        try:
            stmts = statements(raw.decode("latin-1"))
        except ValueError as e:
            print("line %d: %s" % (n, e))
            return 1
        for s in stmts:
            kind, word = s[0]
            if kind != "word" or word not in ALLOWED:
                print("line %d: statement begins with %r" % (n, word))
                return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
