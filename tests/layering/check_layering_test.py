#!/usr/bin/env python3
"""The layering check on small trees built for each case (Python 3, standard library only):
each rule fails on a tree that breaks it and passes on one that keeps it."""

import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layering  # noqa: E402

GOOD_C_HEADER = """\
#pragma once
#include <stdbool.h>
#include <stdint.h>
#define LIB_API __attribute__((visibility("default")))
typedef struct Point { int32_t x; int32_t y; } Point;
typedef int (*Progress)(int step);
enum Colour { RED = 1, GREEN = RED << 1 };
#ifdef __cplusplus
#include <string>
namespace lib { std::string Name(); }
extern "C" {
#endif
LIB_API int Lib_Count(const char* text, Point* out, int size);
LIB_API bool Lib_Ready(void);
LIB_API void Lib_Run(Progress progress, enum Colour colour, struct Point* points);
#ifdef __cplusplus
}
inline int Lib_Count(const std::string& text) { return Lib_Count(text.c_str(), nullptr, 0); }
#endif
"""


class Tree:
    """A scratch source tree with the given files."""

    def __init__(self, files):
        self._dir = tempfile.TemporaryDirectory(prefix="layering_")
        self.root = self._dir.name
        for name, text in files.items():
            path = os.path.join(self.root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)

    def check(self):
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            rc = check_layering.main(["--root", self.root])
        return rc, out.getvalue()

    def close(self):
        self._dir.cleanup()


class LayeringCheckTest(unittest.TestCase):
    def run_tree(self, files):
        tree = Tree(files)
        self.addCleanup(tree.close)
        return tree.check()

    def assert_fails(self, files, *expected):
        rc, out = self.run_tree(files)
        self.assertEqual(rc, 1, out)
        for text in expected:
            self.assertIn(text, out)

    def assert_passes(self, files):
        rc, out = self.run_tree(files)
        self.assertEqual(rc, 0, out)

    # ---- the application on top ------------------------------------------------

    def test_library_including_an_application_header_fails(self):
        files = {
            "app/util/include/util/settings.h": "#pragma once\n",
            "lib/src/a.cpp": '#include "util/settings.h"\n',
        }
        self.assert_fails(files, "lib/src/a.cpp:1: includes the application's header util/settings.h")

    def test_relative_include_into_the_application_fails(self):
        files = {
            "app/util/src/helper.h": "#pragma once\n",
            "lib/src/a.cpp": '#include "../../app/util/src/helper.h"\n',
        }
        self.assert_fails(files, "lib/src/a.cpp:1: includes the application's header")

    def test_library_linking_an_application_target_fails(self):
        files = {
            "app/util/CMakeLists.txt": "add_library(app_helpers STATIC a.cpp)\n",
            "lib/CMakeLists.txt": "# app_helpers is named in a comment only here\n"
                                  "target_link_libraries(lib PRIVATE app_helpers)\n",
        }
        self.assert_fails(files, "lib/CMakeLists.txt:2: names the application's library target app_helpers")

    def test_application_using_its_own_headers_and_libraries_passes(self):
        self.assert_passes({
            "app/util/include/util/settings.h": "#pragma once\n",
            "app/util/src/a.cpp": '#include "util/settings.h"\n#include "platform/paths.h"\n',
            "app/util/CMakeLists.txt": "add_library(app_helpers STATIC a.cpp)\n",
            "app/shell/CMakeLists.txt": "target_link_libraries(shell PRIVATE app_helpers)\n",
            "platform/include/platform/paths.h": "#pragma once\n",
            "lib/src/b.cpp": "// util/settings.h is mentioned, not included\n#include \"platform/paths.h\"\n",
        })

    # ---- C exports ---------------------------------------------------------------

    def test_c_header_with_cplusplus_extras_passes(self):
        self.assert_passes({"lib/include/lib/lib.h": GOOD_C_HEADER})

    def test_cpp_types_inside_extern_c_fail(self):
        cases = [
            ("int F(std::string* out);", '"::"'),
            ("int F(int& out);", "a reference (&)"),
            ("int F(Vec<int>* out);", "a template (<...>)"),
            ("int F(Widget* out);", "the type Widget, which C does not know here"),
            ("int F(int n = 3);", "a default argument"),
            ("bool F(void);", "bool (the header does not include <stdbool.h>)"),
            ("struct S { int n = 0; };", "a default member initializer"),
        ]
        for declaration, expected in cases:
            with self.subTest(declaration=declaration):
                header = ("#pragma once\nclass Widget;\n#ifdef __cplusplus\nextern \"C\" {\n#endif\n" +
                          declaration + "\n#ifdef __cplusplus\n}\n#endif\n")
                self.assert_fails({"lib/include/lib/lib.h": header},
                                  'lib/include/lib/lib.h:6: extern "C" declaration names ' + expected)

    def test_class_declared_only_for_cplusplus_is_not_a_c_type(self):
        header = ("#pragma once\n#ifdef __cplusplus\nclass Widget;\nextern \"C\" {\n#endif\n"
                  "int F(Widget** out);\n#ifdef __cplusplus\n}\n#endif\n")
        self.assert_fails({"lib/include/lib/lib.h": header}, "the type Widget, which C does not know here")

    def test_type_declared_in_an_included_c_header_is_known(self):
        self.assert_passes({
            "lib/include/lib/types.h": "#pragma once\ntypedef struct Handle Handle;\n",
            "lib/include/lib/lib.h": '#pragma once\n#include "lib/types.h"\n#ifdef __cplusplus\n'
                                     'extern "C" {\n#endif\nint F(Handle* h);\n#ifdef __cplusplus\n}\n#endif\n',
        })

    def test_header_that_is_not_c_outside_its_cplusplus_sections_fails(self):
        header = ("#pragma once\n#include <string>\nnamespace lib { int G(); }\n"
                  "extern \"C\" {\nint F(int n);\n}\n")
        self.assert_fails({"lib/include/lib/lib.h": header},
                          "lib/include/lib/lib.h:2: includes the C++ header <string> outside its __cplusplus sections",
                          'lib/include/lib/lib.h:4: extern "C" stands outside a __cplusplus section',
                          "lib/include/lib/lib.h:3: the C view of the header holds the C++ keyword namespace")

    def test_single_extern_c_declarations_are_checked_one_by_one(self):
        header = ('#pragma once\n#ifdef __cplusplus\n#include <string>\n'
                  'extern "C" inline int F(int n) { return n; }\n'
                  'std::string G();\n'
                  'extern "C" int H(std::string* out);\n#endif\n')
        rc, out = self.run_tree({"lib/include/lib/lib.h": header})
        self.assertEqual(rc, 1, out)
        self.assertIn('lib/include/lib/lib.h:6: extern "C" declaration names "::"', out)
        self.assertNotIn("lib.h:5:", out)

    def test_headers_without_c_exports_and_private_headers_are_not_checked(self):
        self.assert_passes({
            "lib/include/lib/cpp_only.h": "#pragma once\n#include <string>\nstd::string Name();\n",
            "lib/src/private.h": '#pragma once\nextern "C" int F(std::string* out);\n',
        })


if __name__ == "__main__":
    unittest.main()
