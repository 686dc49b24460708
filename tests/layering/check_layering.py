#!/usr/bin/env python3
"""Layering and C-interface rules of the source tree (Python 3, standard library only).

Rule 1, the application sits on top: no file outside app/ includes a header of
app/ (a header under app/<area>/include/, or any file inside app/ reached by a
relative include), and no CMake file outside app/ names a library target that
app/ defines.

Rule 2, C exports are C: in the public headers (files under an include/ folder
of a library), every declaration inside an extern "C" block uses C types only,
and the header reads as C once its __cplusplus sections are left out. Flagged:
  - C++ spellings: "::" (std::, namespaces), references (&), templates (<...>),
    the C++-only keywords (class, namespace, template, typename, operator,
    virtual, using, nullptr, constexpr, static_assert, noexcept, decltype,
    public, private, protected), default arguments;
  - a type name that C does not know: only the C scalar types, the names of
    <stdint.h> and <stddef.h>, and the structs, unions, enums and typedefs the
    header (or a header it includes) declares outside its __cplusplus
    sections count as C types;
  - bool, unless the header includes <stdbool.h> outside its __cplusplus
    sections (C99 gives bool only through that header);
  - C++ standard headers (<string>, <cstdint>, ...) included outside the
    __cplusplus sections of a header that declares C exports.
Pointers to the C types above are C types too; a class type, even through a
pointer, is not.

Usage: check_layering.py [--root <folder>]   (default: the checkout this file is in)
Exit status 0 when the tree keeps both rules, 1 with one line per breach.
"""

import argparse
import os
import re
import sys

SOURCE_SUFFIXES = {".h", ".hpp", ".hh", ".c", ".cc", ".cpp", ".cxx", ".inc", ".ipp"}
SKIP_FOLDERS = {".git", ".ci", "node_modules", "__pycache__"}

C_TYPE_WORDS = {
    "void", "char", "short", "int", "long", "float", "double", "signed", "unsigned",
    "_Bool", "_Complex", "const", "volatile", "restrict", "__restrict", "static",
    "extern", "inline", "register", "struct", "union", "enum", "typedef",
}
C_LIBRARY_TYPES = {
    "int8_t", "int16_t", "int32_t", "int64_t", "uint8_t", "uint16_t", "uint32_t", "uint64_t",
    "int_least8_t", "int_least16_t", "int_least32_t", "int_least64_t",
    "uint_least8_t", "uint_least16_t", "uint_least32_t", "uint_least64_t",
    "int_fast8_t", "int_fast16_t", "int_fast32_t", "int_fast64_t",
    "uint_fast8_t", "uint_fast16_t", "uint_fast32_t", "uint_fast64_t",
    "intptr_t", "uintptr_t", "intmax_t", "uintmax_t", "size_t", "ptrdiff_t", "wchar_t",
    "FILE", "va_list", "time_t",
}
CPP_KEYWORDS = {
    "class", "namespace", "template", "typename", "operator", "virtual", "using", "nullptr",
    "constexpr", "static_assert", "noexcept", "decltype", "public", "private", "protected",
}
# Standard C++ headers: names without a suffix (<string>, <cstdint>, ...).
CPP_STD_HEADER = re.compile(r"^[a-z_]+$")


def is_skipped_folder(name):
    return name in SKIP_FOLDERS or name.startswith("build")


def walk_sources(root):
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(d for d in subfolders if not is_skipped_folder(d))
        for name in sorted(files):
            if os.path.splitext(name)[1] in SOURCE_SUFFIXES:
                yield os.path.join(folder, name)


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def rel(root, path):
    return os.path.relpath(path, root).replace(os.sep, "/")


# ---- Text helpers -----------------------------------------------------------

def strip_comments(text):
    """Comments become blanks (line ends kept); string and character literals stay."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == "/" and i + 1 < n and text[i + 1] == "/":
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif c == "/" and i + 1 < n and text[i + 1] == "*":
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def join_continued_lines(text):
    return text.replace("\\\n", "  ")


def cplusplus_condition(line):
    """For a conditional directive on __cplusplus alone: True (holds in C++ only),
    False (holds in C only); None for any other directive."""
    m = re.match(r"\s*#\s*(ifdef|ifndef|if)\b(.*)", line)
    if not m:
        return None
    kind, rest = m.group(1), m.group(2).strip()
    if kind == "ifdef" and rest == "__cplusplus":
        return True
    if kind == "ifndef" and rest == "__cplusplus":
        return False
    if kind == "if":
        if re.fullmatch(r"defined\s*\(?\s*__cplusplus\s*\)?|__cplusplus", rest):
            return True
        if re.fullmatch(r"!\s*defined\s*\(?\s*__cplusplus\s*\)?", rest):
            return False
    return None


def language_view(text, cplusplus):
    """The lines the compiler sees in C++ (cplusplus True) or C, as far as the
    __cplusplus conditions decide; other conditions keep all their branches.
    Directive lines become blank lines so that line numbers stay."""
    lines = join_continued_lines(text).split("\n")
    stack = []  # per open #if: (is a __cplusplus test, its branch is live now)
    out = []
    for line in lines:
        cond = cplusplus_condition(line)
        stripped = line.strip()
        live = all(l for _, l in stack)
        if cond is not None:
            stack.append((True, cond == cplusplus))
            out.append("")
            continue
        if re.match(r"#\s*(if|ifdef|ifndef)\b", stripped):
            stack.append((False, True))
            out.append(line if live else "")
            continue
        if re.match(r"#\s*(else|elif)\b", stripped) and stack:
            is_cpp, branch = stack[-1]
            if is_cpp:
                stack[-1] = (True, not branch)
                out.append("")
            else:
                out.append(line if live else "")
            continue
        if re.match(r"#\s*endif\b", stripped) and stack:
            is_cpp, _ = stack.pop()
            out.append("" if is_cpp else line)
            continue
        out.append(line if live else "")
    return "\n".join(out)


def drop_directives(text):
    return "\n".join("" if l.lstrip().startswith("#") else l for l in text.split("\n"))


def matching_brace(text, i):
    """Index of the brace closing the one at text[i]."""
    depth = 0
    for j in range(i, len(text)):
        if text[j] == "{":
            depth += 1
        elif text[j] == "}":
            depth -= 1
            if depth == 0:
                return j
    return len(text) - 1


def blank_function_bodies(text):
    """Bodies of inline function definitions become blanks: only declarations count."""
    out = list(text)
    for m in re.finditer(r"\)\s*(const\s*)?\{", text):
        start = m.end() - 1
        end = matching_brace(text, start)
        for k in range(start, end + 1):
            if out[k] != "\n":
                out[k] = " "
    return "".join(out)


def blank_attributes(text):
    return re.sub(r"__attribute__\s*\(\((?:[^()]|\([^()]*\))*\)\)|__declspec\s*\([^)]*\)", " ", text)


def line_of(text, index):
    return text.count("\n", 0, index) + 1


# ---- Rule 1: the application sits on top --------------------------------------

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def app_include_folders(root):
    app = os.path.join(root, "app")
    folders = []
    for folder, subfolders, _ in os.walk(app):
        subfolders[:] = sorted(d for d in subfolders if not is_skipped_folder(d))
        if os.path.basename(folder) == "include":
            folders.append(folder)
            subfolders[:] = []
    return folders


def inside(path, folder):
    path, folder = os.path.abspath(path), os.path.abspath(folder)
    return path == folder or path.startswith(folder + os.sep)


def check_app_includes(root):
    problems = []
    app = os.path.join(root, "app")
    app_includes = app_include_folders(root)
    for path in walk_sources(root):
        if inside(path, app):
            continue
        text = strip_comments(read(path))
        for m in INCLUDE.finditer(text):
            name = m.group(2).strip()
            hits = [os.path.join(f, name) for f in app_includes if os.path.isfile(os.path.join(f, name))]
            local = os.path.normpath(os.path.join(os.path.dirname(path), name))
            if m.group(1) == '"' and os.path.isfile(local):
                hits = [local] if inside(local, app) else []
            if hits:
                problems.append("%s:%d: includes the application's header %s (%s)" % (
                    rel(root, path), line_of(text, m.start()), name, rel(root, hits[0])))
    return problems


def cmake_files(root):
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(d for d in subfolders if not is_skipped_folder(d))
        for name in sorted(files):
            if name == "CMakeLists.txt" or name.endswith(".cmake"):
                yield os.path.join(folder, name)


def strip_cmake_comments(text):
    return "\n".join(re.sub(r"#.*", "", l) for l in text.split("\n"))


def check_app_targets(root):
    app = os.path.join(root, "app")
    targets = set()
    for path in cmake_files(root):
        if inside(path, app):
            text = strip_cmake_comments(read(path))
            for m in re.finditer(r"\badd_library\s*\(\s*([A-Za-z0-9_.+-]+)", text):
                targets.add(m.group(1))
    problems = []
    if not targets:
        return problems
    word = re.compile(r"(?<![A-Za-z0-9_.+-])(%s)(?![A-Za-z0-9_.+-])" % "|".join(
        re.escape(t) for t in sorted(targets)))
    for path in cmake_files(root):
        if inside(path, app):
            continue
        text = strip_cmake_comments(read(path))
        for m in word.finditer(text):
            problems.append("%s:%d: names the application's library target %s" % (
                rel(root, path), line_of(text, m.start()), m.group(1)))
    return problems


# ---- Rule 2: C exports are C --------------------------------------------------

def public_headers(root):
    for path in walk_sources(root):
        parts = rel(root, path).split("/")
        if "include" in parts[:-1] and os.path.splitext(path)[1] in {".h", ".hpp", ".hh"}:
            if "tests" not in parts:
                yield path


_INCLUDE_FOLDERS = {}


def include_folders(root):
    if root not in _INCLUDE_FOLDERS:
        found = []
        for folder, subfolders, _ in os.walk(root):
            subfolders[:] = sorted(d for d in subfolders if not is_skipped_folder(d))
            if os.path.basename(folder) == "include":
                found.append(folder)
        _INCLUDE_FOLDERS[root] = found
    return _INCLUDE_FOLDERS[root]


def resolve_include(root, including, name, quoted):
    if quoted:
        local = os.path.normpath(os.path.join(os.path.dirname(including), name))
        if os.path.isfile(local):
            return local
    for folder in include_folders(root):
        candidate = os.path.join(folder, name)
        if os.path.isfile(candidate):
            return candidate
    return None


class CHeaderFacts:
    """What the C view of a header and of the repository headers it includes declares."""

    def __init__(self):
        self.type_names = set()
        self.macros = set()
        self.has_stdbool = False


def collect_c_facts(root, path, facts, seen, cache):
    if path in seen:
        return
    seen.add(path)
    c_view = language_view(strip_comments(read(path)), cplusplus=False)
    for m in INCLUDE.finditer(c_view):
        name = m.group(2).strip()
        if name == "stdbool.h":
            facts.has_stdbool = True
        key = (os.path.dirname(path), name)
        if key not in cache:
            cache[key] = resolve_include(root, path, name, m.group(1) == '"')
        target = cache[key]
        if target:
            collect_c_facts(root, target, facts, seen, cache)
    for m in re.finditer(r"^\s*#\s*define\s+([A-Za-z_]\w*)", c_view, re.M):
        facts.macros.add(m.group(1))
    code = drop_directives(c_view)
    for m in re.finditer(r"\b(?:struct|union|enum)\s+([A-Za-z_]\w*)", code):
        facts.type_names.add(m.group(1))
    for m in re.finditer(r"\btypedef\b", code):
        end = statement_end(code, m.end())
        statement = code[m.end():end]
        fp = re.search(r"\(\s*\*\s*([A-Za-z_]\w*)\s*\)", statement)
        if fp:
            facts.type_names.add(fp.group(1))
            continue
        flat = re.sub(r"\{[^{}]*\}", " ", statement)
        while re.search(r"\{[^{}]*\}", flat):
            flat = re.sub(r"\{[^{}]*\}", " ", flat)
        flat = re.sub(r"\[[^\]]*\]", " ", flat)
        names = re.findall(r"[A-Za-z_]\w*", flat)
        if names:
            facts.type_names.add(names[-1])


def statement_end(code, start):
    depth = 0
    for j in range(start, len(code)):
        c = code[j]
        if c in "{(":
            depth += 1
        elif c in "})":
            depth -= 1
        elif c == ";" and depth == 0:
            return j
    return len(code)


EXTERN_C = re.compile(r'\bextern\s*"C"\s*')


def extern_c_blocks(cpp_view):
    """(start offset, text) of each extern "C" block or single declaration."""
    blocks = []
    for m in EXTERN_C.finditer(cpp_view):
        i = m.end()
        if i < len(cpp_view) and cpp_view[i] == "{":
            end = matching_brace(cpp_view, i)
            blocks.append((i + 1, cpp_view[i + 1:end]))
        else:
            end = declaration_end(cpp_view, i)
            blocks.append((i, cpp_view[i:end + 1]))
    return blocks


def declaration_end(code, start):
    """End of one declaration: its ";" or the brace that closes its body."""
    depth = 0
    for j in range(start, len(code)):
        c = code[j]
        if c in "{(":
            depth += 1
        elif c in "})":
            depth -= 1
            if c == "}" and depth == 0:
                return j
        elif c == ";" and depth == 0:
            return j
    return len(code)


def blank_strings(text):
    return re.sub(r'"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\'', lambda m: " " * len(m.group(0)), text)


def cpp_spellings(code):
    """(offset, what) for every C++ spelling in declaration text."""
    found = []
    for m in re.finditer(r"::", code):
        found.append((m.start(), '"::"'))
    for m in re.finditer(r"&", code):
        found.append((m.start(), "a reference (&)"))
    no_shifts = code.replace("<<", "  ").replace(">>", "  ")
    for m in re.finditer(r"[<>]", no_shifts):
        found.append((m.start(), "a template (<...>)"))
    for m in re.finditer(r"[A-Za-z_]\w*", code):
        if m.group(0) in CPP_KEYWORDS:
            found.append((m.start(), "the C++ keyword " + m.group(0)))
    return found


def default_arguments(code):
    found = []
    for m in re.finditer(r"\b[A-Za-z_]\w*\s*\(", code):
        start = m.end() - 1
        depth, j = 0, start
        while j < len(code):
            if code[j] == "(":
                depth += 1
            elif code[j] == ")":
                depth -= 1
                if depth == 0:
                    break
            j += 1
        params = code[start + 1:j]
        if re.search(r"(?<![=!<>])=(?!=)", params) and "{" not in params:
            found.append((start, "a default argument"))
    return found


def member_initializers(code):
    """Default member initializers (C++ only) in struct and union bodies."""
    found = []
    for m in re.finditer(r"\b(?:struct|union)\b[^;{}()]*\{", code):
        start = m.end() - 1
        end = matching_brace(code, start)
        for e in re.finditer(r"(?<![=!<>])=(?!=)", code[start:end]):
            found.append((start + e.start(), "a default member initializer"))
    return found


def unknown_types(code, facts):
    """(offset, name) of identifiers in type position that C does not know.
    An identifier is in type position when a name, '*' or '&' follows it."""
    found = []
    known = C_TYPE_WORDS | C_LIBRARY_TYPES | facts.type_names | facts.macros
    if facts.has_stdbool:
        known = known | {"bool", "true", "false"}
    tokens = list(re.finditer(r"[A-Za-z_]\w*|\S", code))
    skip_enum_value = False
    for k, tok in enumerate(tokens):
        word = tok.group(0)
        if word == "=":
            skip_enum_value = True
            continue
        if word in (",", ";", "}", ")"):
            skip_enum_value = False
        if skip_enum_value or not re.match(r"[A-Za-z_]", word):
            continue
        previous = tokens[k - 1].group(0) if k > 0 else ""
        following = tokens[k + 1].group(0) if k + 1 < len(tokens) else ""
        in_type_position = bool(re.match(r"[A-Za-z_*&]", following))
        after_tag = previous in ("struct", "union", "enum")
        if word == "bool" and not facts.has_stdbool:
            found.append((tok.start(), "bool (the header does not include <stdbool.h>)"))
        elif (in_type_position or after_tag) and word not in known:
            found.append((tok.start(), "the type %s, which C does not know here" % word))
    return found


def check_c_exports(root):
    problems = []
    cache = {}
    for path in public_headers(root):
        raw = strip_comments(read(path))
        if not EXTERN_C.search(raw):
            continue
        name = rel(root, path)
        facts = CHeaderFacts()
        collect_c_facts(root, path, facts, set(), cache)

        cpp_view = language_view(raw, cplusplus=True)
        for start, block in extern_c_blocks(cpp_view):
            code = blank_attributes(blank_strings(blank_function_bodies(drop_directives(block))))
            found = (cpp_spellings(code) + default_arguments(code) + member_initializers(code) +
                     unknown_types(code, facts))
            lines = sorted({(line_of(cpp_view, start + offset), what) for offset, what in found})
            for line, what in lines:
                problems.append('%s:%d: extern "C" declaration names %s' % (name, line, what))

        c_view = language_view(raw, cplusplus=False)
        for m in INCLUDE.finditer(c_view):
            included = m.group(2).strip()
            if m.group(1) == "<" and CPP_STD_HEADER.match(included):
                problems.append("%s:%d: includes the C++ header <%s> outside its __cplusplus sections" % (
                    name, line_of(c_view, m.start()), included))
        if EXTERN_C.search(c_view):
            m = EXTERN_C.search(c_view)
            problems.append('%s:%d: extern "C" stands outside a __cplusplus section' % (
                name, line_of(c_view, m.start())))
        code = blank_attributes(blank_strings(blank_function_bodies(drop_directives(EXTERN_C.sub(" ", c_view)))))
        found = cpp_spellings(code) + default_arguments(code) + member_initializers(code)
        for line, what in sorted({(line_of(code, offset), what) for offset, what in found}):
            problems.append("%s:%d: the C view of the header holds %s" % (name, line, what))
    return problems


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                        "..", "..")))
    args = parser.parse_args(argv)
    root = os.path.abspath(args.root)
    problems = check_app_includes(root) + check_app_targets(root) + check_c_exports(root)
    for p in problems:
        print(p)
    if problems:
        print("%d layering problem(s) in %s" % (len(problems), root))
        return 1
    print("layering rules kept in %s" % root)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
