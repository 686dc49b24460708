"""Writes the engine-against-twin table of README.md: for each box and
climate, annual heating and cooling with the 20-27 C thermostat, the
free-floating year's lowest and highest temperature and the year's
transmitted solar, engine against twin; then, for the boxes out of the
twin's tolerance, the engine against the weighting-factor method worked on
the twin's constructions (check_method.py).  The tables go between the two
marker lines of README.md (or to standard output with --print)."""

import argparse
import multiprocessing
import os
import sys

import boxes
import check_boxes
import check_method
import engine

HERE = os.path.dirname(os.path.abspath(__file__))
BEGIN = "<!-- engine-twin table: written by make_table.py -->"
END = "<!-- end of table -->"
CLIMATES = [
    ("Denver", "725650TYCST.epw"),
    ("Chicago", "USA_IL_Chicago-OHare.Intl.AP.725300_TMY3.epw"),
    ("Boston", "USA_MA_Boston-Logan.Intl.AP.725090_TMY3.epw"),
    ("San Francisco", "USA_CA_San.Francisco.Intl.AP.724940_TMY3.epw"),
]


def one(job):
    city, epw, box_name, absorptance, workdir = job
    box = [b for b in boxes.standard_boxes() if b.name == box_name][0]
    box.absorptance = absorptance
    where = os.path.join(workdir, city.replace(" ", ""))
    failed, row = check_boxes.compare_box(box, engine.epw_path(epw), where, verbose=False)
    by_method = None
    if failed:
        by_method = check_method.check(box, engine.epw_path(epw), where + "-method", verbose=False,
                                       with_replica=True)
    return city, box_name, absorptance, row, failed, by_method


def table(workdir, processes):
    jobs = [(c, e, b.name, 0.6, workdir) for c, e in CLIMATES for b in boxes.standard_boxes()]
    # The light boxes with a pale outside (absorptance 0.1), Denver and Chicago.
    jobs += [(c, e, b.name, 0.1, workdir) for c, e in CLIMATES[:2] for b in boxes.standard_boxes()
             if b.mass == "light"]
    with multiprocessing.Pool(processes) as pool:
        rows = pool.map(one, jobs)
    out = ["| climate | box | absorptance | heating MBtu engine / twin | cooling MBtu engine / twin |"
           " lowest free C engine / twin | highest free C engine / twin | transmitted MBtu engine / twin |"
           " within tolerance |",
           "|---|---|---|---|---|---|---|---|---|"]
    for city, name, absorptance, r, failed, by_method in rows:
        def pair(k, fmt):
            e, t = r[k]
            return (fmt + " / " + fmt) % (e, t)
        verdict = "yes" if not failed else "no: " + ", ".join(failed)
        if by_method is not None:
            verdict += "; against the method: " + ("yes" if not by_method[0] else "no: " + ", ".join(by_method[0]))
        out.append("| %s | %s | %.1f | %s | %s | %s | %s | %s | %s |" % (
            city, name, absorptance, pair("heating", "%.2f"), pair("cooling", "%.2f"), pair("lowest", "%.1f"),
            pair("highest", "%.1f"), pair("transmitted", "%.2f"), verdict))
    out += ["", "The boxes out of the twin's tolerance: engine, the method's variant that loses the gains"
            " to the outdoors as the twin (superposition), and the span of the method's variants with"
            " adiabatic far sides (combined film, split film, split film with the conduction's radiant part).",
            "",
            "| climate | box | absorptance | heating MBtu engine / superposition / method | cooling MBtu engine /"
            " superposition / method | lowest free C engine / superposition / method | highest free C engine /"
            " superposition / method |",
            "|---|---|---|---|---|---|---|"]
    for city, name, absorptance, r, failed, by_method in rows:
        if by_method is None:
            continue
        m = by_method[1]

        def three(k, fmt):
            vals = [v[k] for _, v in m["variants"]]
            return (fmt + " / " + fmt + " / " + fmt + " to " + fmt) % (
                m["engine"][k], m["superposition"][k], min(vals), max(vals))
        out.append("| %s | %s | %.1f | %s | %s | %s | %s |" % (
            city, name, absorptance, three("heating", "%.2f"), three("cooling", "%.2f"), three("lowest", "%.1f"),
            three("highest", "%.1f")))
    # The method's variants one by one for the sunny boxes of the strong outside.
    chosen = [(c, n, m) for c, n, a, r, f, m in rows
              if m is not None and a == 0.6 and n in ("light-south", "heavy-south")]
    out += ["", "The method's variants one by one (heating and cooling MBtu, lowest and highest free C):", "",
            "| variant | " + " | ".join("%s %s" % (c, n) for c, n, _ in chosen) + " |",
            "|---|" + "---|" * len(chosen)]

    def cells(get):
        return " | ".join("%.2f %.2f %.1f %.1f" % tuple(get(m)[k] for k in check_method.FIGURES)
                          for _, _, m in chosen)
    named = [("the twin", lambda m: m[1]["twin"]),
             ("far sides to the outdoors (superposition)", lambda m: m[1]["superposition"])]
    for i, (vname, _) in enumerate(check_method.VARIANTS):
        named.append(("far sides adiabatic, " + vname, lambda m, i=i: m[1]["variants"][i][1]))
    named += [("the same with the engine's sky (not checked)", lambda m: m[1]["replica"]),
              ("the engine", lambda m: m[1]["engine"])]
    for vname, get in named:
        out.append("| %s | %s |" % (vname, cells(get)))
    return "\n".join(out)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--workdir", default="physics-table")
    ap.add_argument("--processes", type=int, default=4)
    ap.add_argument("--print", action="store_true")
    args = ap.parse_args(argv)
    text = table(os.path.abspath(args.workdir), args.processes)
    if args.print:
        print(text)
        return 0
    path = os.path.join(HERE, "README.md")
    with open(path) as f:
        readme = f.read()
    a, b = readme.index(BEGIN), readme.index(END)
    readme = readme[:a + len(BEGIN)] + "\n\n" + text + "\n\n" + readme[b:]
    with open(path, "w") as f:
        f.write(readme)
    print("README.md: tables written")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
