"""The set-up the batch scripts share: a temporary work folder with the
user's settings (the projects and weather folders and the given
preferences), the fixture's directives copied with the office input, and
the environment the program runs in; and the list of failed checks."""
import os
import shutil
import tempfile


class Checks:
    def __init__(self):
        self.failures = []

    def __call__(self, ok, what):
        if not ok:
            self.failures.append(what)
            print("FAILED:", what)


def make_work(prefix, fixture, source, bindir, preferences):
    """(work, projects, batch, env): fixture is the directives folder under
    app/runs/tests; preferences the [preferences] lines of the settings."""
    work = tempfile.mkdtemp(prefix=prefix)
    cfg = os.path.join(work, "cfg", "termova")
    os.makedirs(cfg)
    projects = os.path.join(work, "Projects")
    os.makedirs(projects)
    with open(os.path.join(cfg, "termova.INI"), "w") as f:
        f.write("[paths]\nProjectPath=%s/\nWeatherPath=%s/weather/\n[preferences]\n%s" %
                (projects, bindir, preferences))
    batch = os.path.join(work, "batch")
    shutil.copytree(os.path.join(source, "app", "runs", "tests", fixture), batch)
    shutil.copy(os.path.join(source, "examples", "office.inp"), batch)
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "cfg"), QT_QPA_PLATFORM="offscreen")
    return work, projects, batch, env
