#!/usr/bin/env python3
"""bricolar-convert as a user runs it: usage, exit statuses, unreadable
projects, the messages and what is left on disk (standard library only).

usage: convert_command_test.py COMMAND SOURCE_DIR OFFICE_ZQ2 [EXAMPLES_ZQ2_DIR]

EXAMPLES_ZQ2_DIR holds the project files the build writes from the wizard
examples' text form; each converts to the same input as its text.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


def run(command, *args, cwd=None):
    p = subprocess.run([command] + list(args), capture_output=True, text=True, timeout=120, cwd=cwd)
    return p.returncode, p.stdout, p.stderr


def main(command, source, office, examples=None):
    sd_box = os.path.join(source, "examples", "wizard", "sd-box.zqt")
    work = tempfile.mkdtemp(prefix="bricolar-convert-")
    try:
        # Help and usage.
        status, out, err = run(command, "--help")
        check(status == 0, "--help status %d" % status)
        for option in ("--rates", "--window-reports", "--include-dir", "--sim-library", "--placement", "--quiet"):
            check(option in out, "--help lists " + option)
        for args in ([], [sd_box], [sd_box, "a.inp", "b.inp"], ["--bogus", sd_box, "a.inp"], ["--rates"],
                     [os.path.join(work, "p.txt"), "a.inp"]):
            status, out, err = run(command, *args)
            check(status == 64, "usage %r: status %d" % (args, status))
            check("usage: bricolar-convert" in err, "usage %r: the usage text" % (args,))

        # Projects that cannot be read: named with the reason, status 1, no output.
        truncated = os.path.join(work, "cut.zq2")
        with open(office, "rb") as f:
            data = f.read()
        with open(truncated, "wb") as f:
            f.write(data[: len(data) // 2])
        foreign = os.path.join(work, "foreign.zq2")
        with open(foreign, "w") as f:
            f.write("this is not a project\n")
        bad_text = os.path.join(work, "bad.zqt")
        with open(bad_text, "w") as f:
            f.write("# Orlimo project text\nobject MainWiz \"W\"\n   NoSuchProperty[0] = 1\nend\n")
        for project, reason in ((os.path.join(work, "missing.zq2"), "no such project file"), (truncated, ""),
                                (foreign, ""), (bad_text, "bad.zqt(3)")):
            output = os.path.join(work, "out.inp")
            status, out, err = run(command, project, output)
            check(status == 1, "%s: status %d" % (project, status))
            check(project in err, "%s: named in %r" % (project, err))
            check(reason in err, "%s: reason %r in %r" % (project, reason, err))
            check(len(err.strip().splitlines()) >= 1 and "Messages from conversion" not in err,
                  "%s: no conversion ran" % project)
            check(not os.path.exists(output) and not os.path.exists(output + ".partial"), "%s: no output" % project)

        # The box converted whole: status 0, the previous output replaced by
        # the whole text, nothing partial or temporary left.
        output = os.path.join(work, "sd box.inp")
        with open(output, "w") as f:
            f.write("previous\n")
        status, out, err = run(command, sd_box, output)
        check(status == 0, "sd-box status %d: %s" % (status, err))
        check("is not converted yet" not in err and "Error" not in err, "sd-box: no error: %r" % err)
        whole = open(output, newline="").read()
        check(whole.startswith("INPUT ..\r\nLIST COMMENTS ..\r\n"), "starts with the input line")
        check(whole.endswith("STOP ..\r\n"), "ends with STOP")
        check(not os.path.exists(output + ".partial"), "no partial file")
        check(not [n for n in os.listdir(work) if ".writing" in n], "no temporary file left")
        # An output folder that does not exist yet is made; one that cannot be
        # made (a plain file stands in its way) is named, nothing is written.
        fresh = os.path.join(work, "fresh", "deeper", "box.inp")
        status, out, err = run(command, "--quiet", sd_box, fresh)
        check(status == 0 and os.path.isfile(fresh), "fresh folder: status %d: %s" % (status, err))
        check(open(fresh, newline="").read() == whole, "fresh folder: the same text")
        blocker = os.path.join(work, "blocker")
        with open(blocker, "w") as f:
            f.write("a file\n")
        status, out, err = run(command, "--quiet", sd_box, os.path.join(blocker, "box.inp"))
        check(status == 1, "blocked folder: status %d" % status)
        check(blocker in err and "output folder cannot be made" in err, "blocked folder: named in %r" % err)
        check(not os.path.exists(os.path.join(blocker, "box.inp.partial")), "blocked folder: nothing written")
        # A conversion that cannot finish (a plenum higher than the floor-to-
        # floor height leaves the shell's spaces unwritten): status 1, the
        # previous output kept, the text in the partial file, the messages
        # under their heading.
        tall = os.path.join(work, "tall.zqt")
        with open(sd_box, newline="") as f:
            box_text = f.read()
        check(box_text.count("   PlenumHeight[0] = 4") == 1, "the box's plenum height")
        with open(tall, "w", newline="") as f:
            f.write(box_text.replace("   PlenumHeight[0] = 4", "   PlenumHeight[0] = 20"))
        with open(output, "w") as f:
            f.write("previous\n")
        status, out, err = run(command, tall, output)
        check(status == 1, "tall plenum status %d" % status)
        check(err.startswith("Messages from conversion of Wizard Inputs to Vetra:"), "heading first: %r" % err[:80])
        check("the plenum height (20 ft)" in err, "the plenum named: %r" % err)
        check(open(output).read() == "previous\n", "previous output kept")
        partial = open(output + ".partial", newline="").read() if os.path.exists(output + ".partial") else ""
        check(partial.startswith("INPUT ..\r\nLIST COMMENTS ..\r\n"), "partial starts with the input line")
        check(partial.endswith("STOP ..\r\n"), "partial ends with STOP")
        check(not [n for n in os.listdir(work) if ".writing" in n], "no temporary file left")
        status, out, err = run(command, "--quiet", "--rates", work, "--include-dir", work, tall, output)
        check(status == 1 and "Messages" not in err, "--quiet: %d %r" % (status, err))

        # Openings the user placed in the custom door and window dialog, stored
        # as the dialog stores them (no ground-floor flag, which the dialog
        # does not write, since it places openings level by level): a FacetWiz
        # per customised facet named by
        # its zone (east zone 1, north zone 2) and the zone's own segment (0,
        # the outer wall of each perimeter zone), listed for the ground floor.
        # The east wall gets a 5 x 4 ft window with a 2-inch frame at 10 ft on a
        # 3-ft sill and a 3 x 7 ft opaque door at 20 ft; the north wall one 6 x
        # 4 ft window in place of its nine generated ones. By hand: X 10 + 2/12,
        # Y 3 + 2/12, width 5 - 4/12, height 4 - 4/12, frame 2/12 ft.
        shell_end = "   RoofEmiss[0] = 0.9\n"
        check(box_text.count(shell_end) == 1, "the box's shell block")
        placed = box_text.replace(shell_end, shell_end + '   GroundExtFacets[0] = "Facet-0-1"\n'
                                  '   GroundExtFacets[1] = "Facet-0-2"\n')
        placed += ('object FacetWiz "Facet-0-1" parent ShellWiz "Shell 1"\n   ParentZoneIdx[0] = 1\n'
                   '   SegmentNumber[0] = 0\nend\n'
                   'object WinWiz "Window1" parent FacetWiz "Facet-0-1"\n   X[0] = 10\n   Y[0] = 3\n'
                   '   Width[0] = 5\n   Height[0] = 4\n   FrameWidth[0] = 2\n   IsDoor[0] = 0\n'
                   '   GlassTypeIdx[0] = 0\nend\n'
                   'object DoorWiz "Door1" parent FacetWiz "Facet-0-1"\n   X[0] = 20\n   Y[0] = 0\n'
                   '   Width[0] = 3\n   Height[0] = 7\n   FrameWidth[0] = 0\n   DoorTypeIdx[0] = 0\n'
                   'end\n'
                   'object FacetWiz "Facet-0-2" parent ShellWiz "Shell 1"\n   ParentZoneIdx[0] = 2\n'
                   '   SegmentNumber[0] = 0\nend\n'
                   'object WinWiz "Window2" parent FacetWiz "Facet-0-2"\n   X[0] = 40\n   Y[0] = 3\n'
                   '   Width[0] = 6\n   Height[0] = 4\n   FrameWidth[0] = 0\n   IsDoor[0] = 0\n'
                   '   GlassTypeIdx[0] = 0\nend\n')
        placed_project = os.path.join(work, "placed.zqt")
        with open(placed_project, "w", newline="") as f:
            f.write(placed)
        placed_out = os.path.join(work, "placed", "placed.inp")
        status, out, err = run(command, "--quiet", placed_project, placed_out)
        check(status == 0, "placed openings: status %d: %s" % (status, err))
        placed_text = open(placed_out, newline="").read() if os.path.exists(placed_out) else ""

        def command_of(name, text=None):
            text = placed_text if text is None else text
            at = text.find('"%s" = ' % name)
            return text[at:text.find("..\r\n", at)] if at >= 0 else ""

        def number(block, keyword):
            for line in block.split("\r\n"):
                if line.strip().startswith(keyword + " "):
                    return float(line.split("=")[1])
            return None

        east = command_of("East Win (G.E2.E1.W1)")
        check(east.startswith('"East Win (G.E2.E1.W1)" = WINDOW'), "the east window written: %r" % east[:60])
        for keyword, value in (("X", 10 + 2 / 12), ("Y", 3 + 2 / 12), ("WIDTH", 5 - 4 / 12), ("HEIGHT", 4 - 4 / 12),
                               ("FRAME-WIDTH", 2 / 12)):
            got = number(east, keyword)
            check(got is not None and abs(got - value) < 1e-4, "east window %s %r, by hand %.5f" % (keyword, got, value))
        door = command_of("East Door (G.E2.E1.D1)")
        check(door.startswith('"East Door (G.E2.E1.D1)" = DOOR'), "the east door written: %r" % door[:60])
        check(number(door, "X") == 20 and number(door, "WIDTH") == 3 and number(door, "HEIGHT") == 7,
              "east door at 20 ft, 3 x 7 ft: %r" % door)
        north = [line for line in placed_text.split("\r\n") if line.startswith('"North Win (G.N3.')]
        check(north == ['"North Win (G.N3.E1.W1)" = WINDOW'], "the north wall holds only its placed window: %r" % north)
        north_window = command_of("North Win (G.N3.E1.W1)")
        check(number(north_window, "X") == 40 and number(north_window, "WIDTH") == 6, "north window: %r" % north_window)
        # The south and west walls keep what the wizard placed (no glass).
        check('"South Win (' not in placed_text and '"West Win (' not in placed_text, "no glass south or west")

        # The end-use side file: only in detailed mode, beside the input file
        # under its name with ".xeu", one line per occupied space of the file
        # (the campus: 5 annex spaces and 4 floors of 7 main spaces; plenums
        # and attics hold no activity areas), each naming a SPACE written.
        check(not os.path.exists(os.path.join(work, "sd box.xeu")), "simple mode: no end-use file")
        campus = os.path.join(source, "examples", "wizard", "dd-campus.zqt")
        campus_out = os.path.join(work, "campus", "plant.inp")
        status, out, err = run(command, "--quiet", campus, campus_out)
        check(status == 0, "campus: status %d: %s" % (status, err))
        xeu_path = os.path.join(work, "campus", "plant.xeu")
        lines = open(xeu_path, newline="").read().split("\r\n") if os.path.exists(xeu_path) else []
        check(lines[:1] == ["; Format:"] and lines[1:2] and lines[1].startswith(";   SPACE,   <space name>,   AirCompElec"),
              "end-use file head: %r" % lines[:2])
        check(lines[-2:] == ["END-OF-FILE", ""], "end-use file ends with END-OF-FILE: %r" % lines[-2:])
        rows = [line for line in lines if line.startswith("SPACE,")]
        check(len(rows) == 5 + 4 * 7, "one line per occupied space: %d" % len(rows))
        campus_text = open(campus_out, newline="").read() if os.path.exists(campus_out) else ""
        for row in rows:
            fields = [f.strip() for f in row.split(",")]
            check(len(fields) == 14 and '%s = SPACE' % fields[1] in campus_text, "end-use line names a space: %r" % row)
        check(sorted(os.listdir(os.path.join(work, "campus"))) == ["plant.inp", "plant.xeu"] if os.path.isdir(
            os.path.join(work, "campus")) else False, "nothing else beside the campus file")

        # An opening placed on the top storey of the two-storey wing (its top
        # list, zone 0, segment 0: the south wall of "BSouth Perim Spc
        # (T.S1)") stands on that wall and not on the ground floor's; one
        # naming a glass type the shell does not define (index 3) is left out
        # with a warning naming the shell.
        two_text = open(os.path.join(source, "examples", "wizard", "two-shells.zqt"), newline="").read()
        wing_head = 'object ShellWiz "Wing" parent MainWiz "Wizard"\n'
        check(two_text.count(wing_head) == 1, "the wing's shell block")
        top = two_text.replace(wing_head, wing_head + '   TopAboveExtFacets[0] = "Facet-T-0"\n')
        top += ('object FacetWiz "Facet-T-0" parent ShellWiz "Wing"\n   ParentZoneIdx[0] = 0\n   SegmentNumber[0] = 0\n'
                'end\n')
        for name, x, glass in (("TopWindow", 10, 1), ("NoGlass", 30, 3)):
            top += ('object WinWiz "%s" parent FacetWiz "Facet-T-0"\n   X[0] = %d\n   Y[0] = 3\n   Width[0] = 5\n'
                    '   Height[0] = 4\n   FrameWidth[0] = 0\n   IsDoor[0] = 0\n   GlassTypeIdx[0] = %d\nend\n'
                    % (name, x, glass))
        top_project = os.path.join(work, "top.zqt")
        with open(top_project, "w", newline="") as f:
            f.write(top)
        top_out = os.path.join(work, "top", "top.inp")
        status, out, err = run(command, top_project, top_out)
        check(status == 0, "top storey opening: status %d: %s" % (status, err))
        top_text = open(top_out, newline="").read() if os.path.exists(top_out) else ""
        window = command_of("BSouth Win (T.S1.E1.W1)", top_text)
        check(window.startswith('"BSouth Win (T.S1.E1.W1)" = WINDOW'), "the top window written: %r" % window[:60])
        check(number(window, "X") == 10 and number(window, "Y") == 3 and number(window, "WIDTH") == 5 and
              number(window, "HEIGHT") == 4, "the top window as placed: %r" % window)
        check('"BSouth Win (T.S1.E1.W2)"' not in top_text and '"BSouth Win (G.' not in top_text,
              "only the top window, on the top storey")
        check("Warning:  A window placed on a facet of shell 'Wing' names window glass type #4" in err,
              "the window without glass named: %r" % err)

        # An output named without a folder lies in the current one, which is
        # then the project folder: the wing's glazing report is imported and
        # its include written there.
        here = os.path.join(work, "here")
        os.makedirs(here)
        status, out, err = run(command, "--window-reports", os.path.join(source, "examples", "wizard") + os.sep,
                               os.path.join(source, "examples", "wizard", "two-shells.zqt"), "two.inp", cwd=here)
        check(status == 0 and "Paneview" not in err, "relative output: status %d: %s" % (status, err))
        check(sorted(n for n in os.listdir(here) if not n.startswith("WG-")) == ["two.inp"] and
              len([n for n in os.listdir(here) if n.startswith("WG-2-1_") and n.endswith(".inc")]) == 1,
              "relative output: the file and the report's include: %r" % os.listdir(here))

        # --placement: the box's facets, doors and windows for review. By hand:
        # four perimeter facets 100, 60, 100, 60 ft, 9 ft high; one 3-ft door
        # in directions 0 and 1, centred (48.5 on a 100-ft facet); on the
        # single-floor box the 30 % of the north facet (54 ft of 5-ft glass,
        # nine 6-ft windows) splits 4.5 / 4.5 beside the door: parts 47.5 ft
        # wide, gap (47.5 - 27) / 5 = 4.1, the first window at 2.05, the half
        # window last on the left (at 42.45) and first on the right (at 54.55).
        csv = os.path.join(work, "placement.csv")
        status, out, err = run(command, "--quiet", "--placement", csv, sd_box, output)
        rows = open(csv).read().splitlines() if os.path.exists(csv) else []
        check(rows[:1] == ["shell,zone,segment,direction,kind,x,y,width,height"], "placement head")
        facets = [r for r in rows if ",facet," in r]
        check([r.split(",")[7] for r in facets] == ["100.000", "60.000", "100.000", "60.000"], "facet widths %r" % facets)
        check("Shell 1,0,0,1,door,48.500,0.000,3.000,7.000" in rows, "door centred")
        windows = [r.split(",") for r in rows if ",window," in r]
        check([w[5] for w in windows] == ["2.050", "12.150", "22.250", "32.350", "42.450", "54.550", "61.650",
                                          "71.750", "81.850", "91.950"], "window positions %r" % windows)
        check(abs(sum(float(w[7]) * float(w[8]) for w in windows) - 270) < 1e-6, "glass area 30 %% of 900 ft2")
        check(len([r for r in rows if "ground-floor window" in r]) == len(windows), "ground floor = windows")
        status, out, err = run(command, "--placement")
        check(status == 64, "--placement needs a file")

        # The box and two shells converted whole: no section left out, the
        # shells' polygons under their own names, and the text passes the
        # independent checker (the library's entries and the building's
        # meters known).
        checker = os.path.join(source, "bricolar", "tests", "check_inp.py")
        two = os.path.join(source, "examples", "wizard", "two-shells.zqt")
        for project, title, names in ((sd_box, "SD Box", ["Floor Polygon", "Space Polygon 5"]),
                                      (two, "Two Shells", ["AFloor Polygon", "BFloor Polygon", "BSpace Polygon 7",
                                                           "Wing Wall Lyr", "Neighbour"])):
            output = os.path.join(work, title + ".inp")
            # The wing's first window glass comes from the glazing report
            # beside the fixture (examples/wizard/wing-double.txt).
            status, out, err = run(command, "--window-reports", os.path.dirname(two) + os.sep, project, output)
            check(status == 0, "%s status %d: %s" % (title, status, err))
            check("Paneview" not in err, "%s: no glazing-report message: %s" % (title, err))
            check("is not converted yet" not in err, "%s: every section converted: %s" % (title, err))
            check("No HVACWiz components exist." not in err, "%s: air-side records read" % title)
            text = open(output, newline="").read() if os.path.exists(output) else ""
            if project == two:
                # Shell 2, glass 1: "WG-2-1_<time>.inc" in the output folder,
                # its entry numbered 0 + 1 x 7 + 0 + 1 = 8.
                incs = [n for n in os.listdir(work) if n.startswith("WG-2-1_") and n.endswith(".inc")]
                check(len(incs) == 1, "the wing's glass include: %r" % os.listdir(work))
                check(bool(incs) and "##include %s\r\n\r\n" % incs[0] in text, "the include line")
                check('GLASS-TYPE-CODE  = "Wing Double Argon-8"' in text, "the wing's glass type names the entry")
                inc = open(os.path.join(work, incs[0])).read() if incs else ""
                check('"Wing Double Argon-8" = GLASS-TYPE-CODE' in inc, "the include holds the entry")
                for n in incs:
                    os.remove(os.path.join(work, n))
            # Step 16: the zone schedules of every shell and the system's fan
            # schedule, which the independent expansion finds on from 7 to 19
            # on every day of the year.
            check("$ SCHEDULE (space & zone) commands for ShellWiz component 'Shell 1'" in text,
                  "%s: zone schedules" % title)
            check("$ SCHEDULE (system) commands for HVACWiz component 'PSZ'" in text, "%s: system schedules" % title)
            expand = os.path.join(source, "bricolar", "tests", "schedule_expand.py")
            start = text.find("$ SCHEDULE (space & zone)")
            fan = text.find('"Sys1 (PSZ) Fan Sch" = SCHEDULE-ZQ')
            schedules = os.path.join(work, title + "-schedules.inp")
            with open(schedules, "w", newline="") as f:
                f.write(text[start:text.find("..\r\n", fan) + 4] if start >= 0 and fan >= 0 else "")
            p = subprocess.run([sys.executable, expand, schedules, "--schedule", "Sys1 (PSZ) Fan Sch",
                                "--year", "2006"], capture_output=True, text=True, timeout=120)
            values = [float(v) for v in p.stdout.split()]
            check(p.returncode == 0 and len(values) == 8760, "%s: fan schedule expands: %s" % (title, p.stderr))
            check(values == [1.0 if 7 <= h % 24 < 19 else 0.0 for h in range(8760)],
                  "%s: fan on from 7 to 19 every day" % title)
            for name in names:
                check('"%s" = ' % name in text, "%s: %s written" % (title, name))
            checked = output
            known = ["US", "EM1", "FM1", title, "Cust 1 Elec Energy Blk1", "Cust 1 Elec Demand Blk1", "Cust 1 Elec Energy Blk2",
                     "Cust 1 Elec Demand Blk2", "Custom Gas Uniform Blk1", "Face Brick 4in", "Gypsum Board 1/2in",
                     "Wing Double Argon-8"]
            args = [sys.executable, checker]
            for k in known:
                args += ["--known", k]
            p = subprocess.run(args + [checked], capture_output=True, text=True, timeout=120)
            check(p.returncode == 0, "%s: checker: %s%s" % (title, p.stdout, p.stderr))
        # The examples' project files (written by the build from their text
        # form) convert to the same input as the text itself.
        if examples:
            folder = os.path.join(source, "examples", "wizard")
            names = sorted(n[:-4] for n in os.listdir(folder) if n.endswith(".zqt"))
            check(len(names) >= 5, "examples found: %r" % names)
            for name in names:
                project = os.path.join(examples, name + ".zq2")
                check(os.path.isfile(project), "%s written by the build" % project)
                texts = []
                for i, source_project in enumerate((os.path.join(folder, name + ".zqt"), project)):
                    out_dir = os.path.join(work, "example-%s-%d" % (name, i))
                    os.makedirs(out_dir)
                    output = os.path.join(out_dir, name + ".inp")
                    status, out, err = run(command, "--quiet", "--window-reports", folder + "/", source_project, output)
                    check(status in (0, 2), "%s: status %d %s" % (source_project, status, err))
                    if os.path.isfile(output):
                        with open(output, "rb") as f:
                            # A glazing include is named after the second it was
                            # written (WG-2-1_YYMMDD-HHMMSS.inc): two conversions a
                            # second apart name it differently.
                            texts.append(re.sub(rb"_[0-9]{6}-[0-9]{6}\.inc", b"_TIME.inc", f.read()))
                check(len(texts) == 2 and texts[0] == texts[1] and len(texts[0]) > 1000,
                      "%s: the project file converts as its text" % name)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for f in failures:
        print("FAILED:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
