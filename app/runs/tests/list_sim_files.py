#!/usr/bin/env python3
"""Lists a project's listing files the way the program should, for the
tests to compare with: glob and os.stat only.

    list_sim_files.py FOLDER PROJECT_FILE_NAME

Prints "name<TAB>mtime" per listing: files "*.sim" (any case) whose name
starts, case aside, with the project file name less its last extension and
" - "."""
import glob
import os
import sys

folder, project = sys.argv[1], sys.argv[2]
stem = project.rsplit(".", 1)[0] if "." in project[1:] else project
prefix = (stem + " - ").lower()
for path in sorted(glob.glob(os.path.join(glob.escape(folder), "*"))):
    name = os.path.basename(path)
    if not os.path.isfile(path) or not name.lower().endswith(".sim"):
        continue
    if name.lower().startswith(prefix) and len(name) >= len(prefix) + 4:
        print("%s\t%d" % (name, int(os.stat(path).st_mtime)))
