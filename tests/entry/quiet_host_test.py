#!/usr/bin/python3
"""A host's standard error stays the host's: the C host on a real X server, its window shown
until its page has a renderer, then closed with Escape. Without TESSAREL_VERBOSE nothing of
Qt's or the web engine's own (the start-up banner, the sandbox and graphics notes) reaches the
host's standard error; with TESSAREL_VERBOSE=1 the engine's lines are there, which shows that
this run would have printed them.

usage: quiet_host_test.py HOST TEMPLATE IMAGE
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from waits import die_with_parent, wait_for  # noqa: E402
from xvfb import Xvfb  # noqa: E402

HOST, TEMPLATE, IMAGE = sys.argv[1:4]
# What the engine and Qt print on a call when nobody silences them.
ENGINE_LINES = ("Init Parameters", "qt.webenginecontext", "Sandboxing disabled", "GL Type",
                "QStandardPaths", "WebEngineContext")


def children(pid):
    """Every thread's children: the engine starts its processes from threads of its own."""
    found = []
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return found
    for task in tasks:
        try:
            with open(f"/proc/{pid}/task/{task}/children") as f:
                found += [int(c) for c in f.read().split()]
        except OSError:
            pass
    return found


def engine_type(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            for arg in f.read().split(b"\0"):
                if arg.startswith(b"--type="):
                    return arg[len(b"--type="):].decode()
    except OSError:
        pass
    return None


def has_renderer(pid):
    """Whether one of the host's descendants is a renderer: started as one, or forked by the
    engine's zygote (a process that keeps the zygote's command line)."""
    todo = [(child, None) for child in children(pid)]
    while todo:
        child, parent_type = todo.pop()
        kind = engine_type(child)
        if kind == "renderer" or (kind == "zygote" and parent_type == "zygote"):
            return True
        todo += [(grandchild, kind) for grandchild in children(child)]
    return False


def xdotool(env, *args):
    return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True,
                          timeout=10, check=False).stdout


class HostStandardError(unittest.TestCase):
    def run_host(self, extra_env):
        """The host's standard error of one whole call."""
        work = tempfile.mkdtemp(prefix="tessarel-quiet-")
        self.addCleanup(shutil.rmtree, work, True)
        x = Xvfb(work)
        self.addCleanup(x.close)
        env = {k: v for k, v in os.environ.items()
               if k not in ("QT_QPA_PLATFORM", "QT_LOGGING_RULES", "TESSAREL_VERBOSE",
                            "QTWEBENGINE_CHROMIUM_FLAGS")}
        env.update(DISPLAY=x.display, TMPDIR=work, LANG="C.UTF-8", TZ="UTC", **extra_env)
        err_path = os.path.join(work, "host.err")
        with open(err_path, "wb") as err:
            host = subprocess.Popen([HOST, TEMPLATE, IMAGE], env=env, stdout=subprocess.PIPE,
                                    stderr=err, preexec_fn=die_with_parent)
        self.addCleanup(lambda: host.poll() is None and (host.kill(), host.wait()))

        def window():
            ids = xdotool(env, "search", "--name", "^Incident Report$").split()
            return ids[0] if ids else None

        win = wait_for(window, 120, "the report window")
        wait_for(lambda: has_renderer(host.pid), 120, "a renderer of the page")

        def closed():
            xdotool(env, "windowactivate", "--sync", win)
            xdotool(env, "key", "--window", win, "Escape")
            try:
                host.wait(2)
            except subprocess.TimeoutExpired:
                pass
            return host.poll() is not None

        wait_for(closed, 120, "the call to return after Escape")
        out = host.stdout.read().decode()
        host.stdout.close()
        self.assertEqual(host.returncode, 0, out)
        self.assertIn("returned", out)
        with open(err_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def test_quiet_by_default(self):
        err = self.run_host({})
        self.assertEqual(err, "", "the host's standard error holds lines of the library's")

    def test_verbose_shows_the_engine(self):
        err = self.run_host({"TESSAREL_VERBOSE": "1"})
        self.assertTrue(any(line in err for line in ENGINE_LINES),
                        "TESSAREL_VERBOSE=1 showed none of the engine's lines:\n" + err)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
