#!/usr/bin/env python3
"""The report export as a user runs it: the simulation launcher's command
makes a year run of examples/office.inp, then the real program prints the
office sample report over it with "termova --report-pdf". The PDF is read
apart from the program that wrote it (pdfinfo and pdftotext when installed,
else this script's own reading of the PDF's pages and text objects) and must
hold three landscape letter pages, the report title, the header's project
text, "Page 2", and every site-energy figure of the run's BEPS page next to
its end use. The shipped greenhouse report over the office and a copy with
half its lighting power shows each run's electricity, gas and CO2 in its own
column, checked against that run's BEPS meters and the report's emission
factors. A definition of the tests comparing the reporting ruleset's site
energy of the same two runs shows each run's own figures, against each
run's listing. Missing run paths and folders and a damaged definitions file end
with status 1, a message naming them and no PDF.

usage: report_pdf_road.py TERMOVA RUNNAGATE BIN_DIR SOURCE_DIR WORK_DIR
"""
import os
import re
import shutil
import subprocess
import sys
import unicodedata
import zlib

END_USES = ["Lights", "Task lights", "Misc equipment", "Space heating", "Space cooling", "Heat rejection",
            "Pumps & aux", "Vent fans", "Refrig display", "Ht pump supplem", "Domestic hot water", "Ext usage",
            "Total"]

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED: " + what)


def beps_meter_totals(listing):
    """(electricity, natural gas) MBtu totals of the BEPS page's meter lines."""
    page = listing.find("REPORT- BEPS")
    elec = gas = 0.0
    for line in listing[page:].splitlines()[1:] if page >= 0 else []:
        words = line.split()
        if words and words[0] == "TOTAL":
            break
        if "ELECTRICITY" in words:
            elec += float(words[-1])
        elif "NATURAL-GAS" in words:
            gas += float(words[-1])
    return elec, gas


def row_numbers(text, label, count):
    """The first `count` numbers after a row label of the printed table."""
    text = unicodedata.normalize("NFKC", text)
    pattern = r"\s+".join(re.escape(word) for word in label.split())
    m = re.search(pattern + r"((?:\s+[-\d.]+){%d})" % count, text)
    return [float(x) for x in m.group(1).split()] if m else []


def beps_totals(listing):
    """The thirteen MBtu figures of the TOTAL line of the BEPS page, as printed."""
    page = listing.find("REPORT- BEPS")
    if page < 0:
        return []
    for line in listing[page:].splitlines():
        words = line.split()
        if words and words[0] == "TOTAL":
            return words[1:14]
    return []


# --- Reading a PDF without poppler ----------------------------------------

def pdf_objects(data):
    objects = {}
    for m in re.finditer(rb"(\d+) 0 obj(.*?)endobj", data, re.S):
        objects[int(m.group(1))] = m.group(2)
    return objects


def stream_of(body):
    m = re.search(rb"stream\r?\n(.*?)\r?\nendstream", body, re.S)
    if not m:
        return b""
    raw = m.group(1)
    if b"/FlateDecode" in body.split(b"stream")[0]:
        return zlib.decompress(raw)
    return raw


def to_unicode_map(cmap):
    table = {}
    text = cmap.decode("latin1")
    for block in re.findall(r"beginbfchar(.*?)endbfchar", text, re.S):
        for src, dst in re.findall(r"<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>", block):
            table[int(src, 16)] = bytes.fromhex(dst).decode("utf-16-be")
    for block in re.findall(r"beginbfrange(.*?)endbfrange", text, re.S):
        for lo, hi, rest in re.findall(r"<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>\s*(\[[^\]]*\]|<[0-9A-Fa-f]+>)", block):
            lo, hi = int(lo, 16), int(hi, 16)
            if rest.startswith("["):
                for k, dst in enumerate(re.findall(r"<([0-9A-Fa-f]+)>", rest)):
                    table[lo + k] = bytes.fromhex(dst).decode("utf-16-be")
            else:
                start = int(rest[1:-1], 16)
                for k in range(hi - lo + 1):
                    table[lo + k] = chr(start + k)
    return table


def read_pdf(path):
    """(pages as (width, height) in points, text of each page)."""
    data = open(path, "rb").read()
    objects = pdf_objects(data)
    fonts = {}
    for number, body in objects.items():
        m = re.search(rb"/ToUnicode (\d+) 0 R", body)
        if m:
            fonts[number] = to_unicode_map(stream_of(objects[int(m.group(1))]))
    pages = []
    texts = []
    for number, body in sorted(objects.items()):
        if not re.search(rb"/Type /Page\b", body):
            continue
        box = re.search(rb"/MediaBox \[([\d.\s]+)\]", body).group(1).split()
        pages.append((float(box[2]) - float(box[0]), float(box[3]) - float(box[1])))
        resources = objects[int(re.search(rb"/Resources (\d+) 0 R", body).group(1))]
        names = {name.decode(): int(ref) for name, ref in re.findall(rb"/(F\d+) (\d+) 0 R", resources)}
        content = stream_of(objects[int(re.search(rb"/Contents (\d+) 0 R", body).group(1))]).decode("latin1")
        out = []
        font = {}
        for token in re.finditer(r"/(F\d+) [\d.]+ Tf|<([0-9A-Fa-f]+)> Tj|\bET\b", content):
            if token.group(1):
                font = fonts.get(names.get(token.group(1)), {})
            elif token.group(2):
                hexa = token.group(2)
                for k in range(0, len(hexa), 4):
                    out.append(font.get(int(hexa[k:k + 4], 16), ""))
            else:
                out.append(" ")
        texts.append("".join(out))
    return pages, texts


def poppler_pages_and_text(path):
    if True:
        info = subprocess.run(["pdfinfo", path], capture_output=True, text=True).stdout
        count = int(re.search(r"Pages:\s+(\d+)", info).group(1))
        size = re.search(r"Page size:\s+([\d.]+) x ([\d.]+) pts", info)
        pages = [(float(size.group(1)), float(size.group(2)))] * count
        texts = []
        for p in range(1, count + 1):
            texts.append(subprocess.run(["pdftotext", "-layout", "-f", str(p), "-l", str(p), path, "-"],
                                        capture_output=True, text=True).stdout)
        return pages, texts


def squeezed(text):
    """Ligatures undone and every blank removed: both readings compare alike."""
    return re.sub(r"\s+", "", unicodedata.normalize("NFKC", text))


def run(command, **kw):
    return subprocess.run(command, capture_output=True, text=True, **kw)


def main():
    termova, runnagate, bin_dir, source, work = sys.argv[1:6]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    shutil.copy(os.path.join(source, "examples", "office.inp"), work)
    year = run([runnagate, "--engine-dir", bin_dir, "--no-progress", "--quiet", os.path.join(work, "office.inp"),
                os.path.join(bin_dir, "weather", "Chicago_IL.bin")])
    check(year.returncode == 0, "the office run: " + year.stdout + year.stderr)
    figures = beps_totals(open(os.path.join(work, "office.SIM"), encoding="latin1").read())
    check(len(figures) == 13, "thirteen BEPS figures: %r" % figures)
    site = re.search(r"TOTAL SITE ENERGY\s+([0-9.]+) MBTU\s+([0-9.]+)",
                     open(os.path.join(work, "office.SIM"), encoding="latin1").read())
    check(site is not None, "the BEPS page's site energy line")
    site = site.groups() if site else None

    folder = os.path.join(source, "app", "reports", "tests", "data", "office")
    run_path = os.path.join(work, "office")
    pdf = os.path.join(work, "office.pdf")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    made = run([termova, "--report-pdf", folder, run_path, pdf, "--project", "Five-zone office"], env=env)
    check(made.returncode == 0, "--report-pdf status %d: %s" % (made.returncode, made.stderr))
    check(os.path.exists(pdf) and not os.path.exists(pdf + ".part"), "the PDF written whole")
    # Read by poppler when it is installed, and always by the script's own
    # reading of the text objects.
    readers = [("the PDF's text objects", read_pdf)]
    if shutil.which("pdfinfo") and shutil.which("pdftotext"):
        readers.append(("pdftotext", poppler_pages_and_text))
    for reader, read in readers if os.path.exists(pdf) else []:
        pages, texts = read(pdf)
        print("read with " + reader)
        check(len(pages) == 3, "%s: three pages: %r" % (reader, pages))
        check(all(abs(w - 792) < 0.5 and abs(h - 612) < 0.5 for w, h in pages), "%s: landscape letter: %r" % (reader, pages))
        page1 = squeezed(texts[0]) if texts else ""
        check(squeezed("Office Energy") in page1, "%s: the report title on page 1" % reader)
        check(squeezed("Project/Run:  office") in page1, "%s: the header's run text on page 1" % reader)
        check(squeezed("Project:  Five-zone office") in page1, "%s: the footer's project text on page 1" % reader)
        check(len(texts) > 1 and squeezed("Page 2") in squeezed(texts[1]), "%s: Page 2 on the second page" % reader)
        for name, value in zip(END_USES, figures):
            check(squeezed(name + value) in page1, "%s: %s %s of the BEPS page in the table" % (reader, name, value))
        if figures:
            check(squeezed("Total site energy (MBtu)" + figures[-1]) in page1, "%s: the total table" % reader)
        # The ruleset page: the reporting ruleset's variables of the run, the
        # BEPS page's site energy and its intensity (the listing's figures
        # shown to the table's one decimal).
        page3 = squeezed(texts[2]) if len(texts) > 2 else ""
        if site:
            for label, value in (("Site energy (MBtu)", site[0]), ("Site energy (kBtu/ft2)", site[1])):
                shown = squeezed(label + "%.1f" % float(value))
                check(shown in page3, "%s: the ruleset page's %s %s: %r" % (reader, label, value, page3))

    # Failures: status 1, the cause named, no file.
    damaged = os.path.join(work, "damaged")
    os.makedirs(damaged)
    text = open(os.path.join(folder, "Report.txt"), encoding="latin1").read()
    open(os.path.join(damaged, "Report.txt"), "w", encoding="latin1").write(text.replace('"%.1f"', '"%s%n"', 1))
    cases = [
        ("a missing run", [folder, os.path.join(work, "nowhere"), os.path.join(work, "a.pdf")], "nowhere"),
        ("a missing folder", [os.path.join(work, "no-folder"), run_path, os.path.join(work, "b.pdf")], "no-folder"),
        ("a damaged Report.txt", [damaged, run_path, os.path.join(work, "c.pdf")],
         "Invalid value format '%s%n' in table 1 on page number 1"),
    ]
    for what, arguments, named in cases:
        out = arguments[2]
        result = run([termova, "--report-pdf"] + arguments, env=env)
        check(result.returncode == 1, "%s: status %d" % (what, result.returncode))
        check(named in result.stderr, "%s: the message names it: %r" % (what, result.stderr))
        check(not os.path.exists(out) and not os.path.exists(out + ".part"), "%s: no file" % what)

    # Two runs compared: the greenhouse report the program ships, over the
    # office and a copy with half the lighting power, each run's column
    # against its own BEPS meters (kWh = MBtu / 0.003412; the printed MBtu
    # are rounded to 0.1) times the emission factors named in the report.
    dim = os.path.join(work, "office-dim.inp")
    text = open(os.path.join(source, "examples", "office.inp"), encoding="latin1").read()
    open(dim, "w", encoding="latin1").write(text.replace("LIGHTING-W/AREA = ( 1.0 )", "LIGHTING-W/AREA = ( 0.5 )"))
    year = run([runnagate, "--engine-dir", bin_dir, "--no-progress", "--quiet", dim,
                os.path.join(bin_dir, "weather", "Chicago_IL.bin")])
    check(year.returncode == 0, "the dimmed office run: " + year.stdout + year.stderr)
    meters = [beps_meter_totals(open(os.path.join(work, name + ".SIM"), encoding="latin1").read())
              for name in ("office", "office-dim")]
    check(meters[1][0] < meters[0][0] - 5, "half the lighting uses less electricity: %r" % meters)
    ghg = os.path.join(bin_dir, "Reports", "Comparison Reports", "Greenhouse Gases")
    pdf = os.path.join(work, "ghg.pdf")
    made = run([termova, "--report-pdf", ghg, run_path, pdf, "--run", os.path.join(work, "office-dim")], env=env)
    check(made.returncode == 0, "greenhouse --report-pdf status %d: %s" % (made.returncode, made.stderr))
    readers = [("the PDF's text objects", read_pdf)]
    if shutil.which("pdfinfo") and shutil.which("pdftotext"):
        readers.append(("pdftotext", poppler_pages_and_text))
    for reader, read in readers if os.path.exists(pdf) else []:
        pages, texts = read(pdf)
        check(len(pages) == 1 and abs(pages[0][0] - 612) < 0.5, "%s: one portrait page: %r" % (reader, pages))
        page = texts[0] if texts else ""
        kwh = row_numbers(page, "Electricity (kWh)", 2)
        mbtu = row_numbers(page, "Natural gas (MBtu)", 2)
        elec_co2 = row_numbers(page, "Electricity CO2 (lb)", 2)
        gas_co2 = row_numbers(page, "Natural gas CO2 (lb)", 2)
        check(len(kwh) == 2 and len(mbtu) == 2 and len(elec_co2) == 2 and len(gas_co2) == 2,
              "%s: two runs in each row: %r %r %r %r" % (reader, kwh, mbtu, elec_co2, gas_co2))
        for k in range(min(2, len(kwh), len(mbtu), len(elec_co2), len(gas_co2))):
            elec, gas = meters[k]
            want_kwh = elec / 0.003412
            slack = 0.05 / 0.003412 + 1
            check(abs(kwh[k] - want_kwh) <= slack, "%s: run %d kWh %r against %.0f" % (reader, k + 1, kwh[k], want_kwh))
            check(abs(mbtu[k] - gas) <= 0.1 + 1e-9, "%s: run %d gas %r against %r" % (reader, k + 1, mbtu[k], gas))
            check(abs(elec_co2[k] - want_kwh * 0.8523) <= slack * 0.8523 + 1,
                  "%s: run %d electricity CO2 %r against %.0f" % (reader, k + 1, elec_co2[k], want_kwh * 0.8523))
            check(abs(gas_co2[k] - gas * 116.98) <= 0.05 * 116.98 + 1,
                  "%s: run %d gas CO2 %r against %.0f" % (reader, k + 1, gas_co2[k], gas * 116.98))
        check(squeezed("1.  office") in squeezed(page) and squeezed("2.  office-dim") in squeezed(page),
              "%s: the run legend names both runs" % reader)
    # Ruleset data of two runs compared: a definition of the tests whose
    # table shows the reporting ruleset's site energy and intensity of each
    # run, each column against that run's own listing ("TOTAL SITE ENERGY").
    sites = []
    for name in ("office", "office-dim"):
        m = re.search(r"TOTAL SITE ENERGY\s+([0-9.]+) MBTU\s+([0-9.]+)",
                      open(os.path.join(work, name + ".SIM"), encoding="latin1").read())
        check(m is not None, "the site energy line of %s.SIM" % name)
        sites.append([float(x) for x in m.groups()] if m else [0.0, 0.0])
    check(sites[1][0] < sites[0][0] - 5, "the dimmed office uses less site energy: %r" % sites)
    pdf = os.path.join(work, "runs.pdf")
    made = run([termova, "--report-pdf", os.path.join(source, "app", "reports", "tests", "data", "runs"), run_path,
                pdf, "--run", os.path.join(work, "office-dim")], env=env)
    check(made.returncode == 0, "ruleset comparison --report-pdf status %d: %s" % (made.returncode, made.stderr))
    check("some of the report's data is not in the run" not in made.stderr, "every run's variables found: " + made.stderr)
    readers = [("the PDF's text objects", read_pdf)]
    if shutil.which("pdfinfo") and shutil.which("pdftotext"):
        readers.append(("pdftotext", poppler_pages_and_text))
    for reader, read in readers if os.path.exists(pdf) else []:
        pages, texts = read(pdf)
        page = texts[0] if texts else ""
        energy = row_numbers(page, "Site energy (MBtu)", 2)
        intensity = row_numbers(page, "Site energy (kBtu/ft2)", 2)
        check(len(energy) == 2 and len(intensity) == 2, "%s: two runs in each row: %r %r" % (reader, energy, intensity))
        for k in range(min(2, len(energy), len(intensity))):
            check(abs(energy[k] - sites[k][0]) <= 0.05 + 1e-9,
                  "%s: run %d site energy %r against its listing's %r" % (reader, k + 1, energy[k], sites[k][0]))
            check(abs(intensity[k] - sites[k][1]) <= 0.05 + 1e-9,
                  "%s: run %d intensity %r against its listing's %r" % (reader, k + 1, intensity[k], sites[k][1]))

    missing = run([termova, "--report-pdf", ghg, run_path, os.path.join(work, "d.pdf"), "--run",
                   os.path.join(work, "no-second-run")], env=env)
    check(missing.returncode == 1 and "no-second-run" in missing.stderr and
          not os.path.exists(os.path.join(work, "d.pdf")), "a missing second run: status 1, named, no file")

    help_text = run([termova, "--help"]).stdout
    check("--report-pdf REPORT_FOLDER RUN_PATH OUT.pdf" in help_text, "--help lists --report-pdf")
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
