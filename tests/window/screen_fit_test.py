"""The report window under a real window manager (openbox on Xvfb, 1600x1000): it opens whole on
the screen, at a scale factor of 1 and of 2, and Esc closes it.

Usage: screen_fit_test.py SOURCE_DIR BUILD_DIR
Runs `tessarel show` on the sample incident, reads the window's frame from the window manager
(_NET_FRAME_EXTENTS) and its geometry with xwininfo, and checks that the frame lies on the
screen and, where the template's size fits, is centred. Every wait has a time limit; what the
test starts is killed on exit.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from waits import die_with_parent, wait_for  # noqa: E402
from xvfb import Xvfb  # noqa: E402

SOURCE_DIR = BUILD_DIR = None
SCREEN_W, SCREEN_H = 1600, 1000




def run(*args):
    r = subprocess.run(list(args), capture_output=True, text=True, timeout=10)
    return r.stdout


def report_windows():
    return run("xdotool", "search", "--onlyvisible", "--name", "^Incident Report$").split()


def frame_extents(win):
    m = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", run("xprop", "-id", win,
                                                               "_NET_FRAME_EXTENTS"))
    return tuple(int(v) for v in m.groups()) if m else None


def outer_rect(win):
    """The frame's rectangle on the screen: (left, top, right, bottom), right/bottom exclusive."""
    info = run("xwininfo", "-id", win)
    values = {}
    for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
        m = re.search(r"%s:\s*(-?\d+)" % re.escape(key), info)
        if not m:
            return None
        values[key] = int(m.group(1))
    extents = frame_extents(win)
    if not extents:
        return None
    left, right, top, bottom = extents
    x, y = values["Absolute upper-left X"], values["Absolute upper-left Y"]
    return (x - left, y - top, x + values["Width"] + right, y + values["Height"] + bottom)


class WindowOnTheScreen(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="screen-fit-test-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.xvfb = Xvfb(self.dir, screen="%dx%dx24" % (SCREEN_W, SCREEN_H))
        self.addCleanup(self.xvfb.close)
        os.environ["DISPLAY"] = self.xvfb.display  # for xdotool, xprop, xwininfo
        self.wm_log = open(os.path.join(self.dir, "openbox.log"), "wb")
        self.addCleanup(self.wm_log.close)

    def start_window_manager(self):
        wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=self.wm_log,
                              stderr=subprocess.STDOUT, preexec_fn=die_with_parent,
                              env=dict(os.environ, HOME=self.dir))
        self.addCleanup(self.stop, wm)
        wait_for(lambda: "window id" in run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"), 30,
                 "openbox to manage the screen")

    @staticmethod
    def stop(process):
        if process.poll() is None:
            process.kill()
        process.wait(10)

    def show(self, scale):
        tmp = os.path.join(self.dir, "tmp-%s" % scale)
        os.makedirs(tmp, mode=0o700)
        env = {k: v for k, v in os.environ.items()
               if not k.startswith("TESSAREL_") and k not in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY")}
        env.update(TMPDIR=tmp, HOME=self.dir, XDG_RUNTIME_DIR=tmp, QT_SCALE_FACTOR=str(scale),
                   TESSAREL_CONTACTS=os.path.join(self.dir, "none.vcf"))
        self.log_path = os.path.join(self.dir, "show-%s.log" % scale)
        log = open(self.log_path, "wb")
        self.addCleanup(log.close)
        tool = subprocess.Popen(
            [os.path.join(BUILD_DIR, "bin", "tessarel"), "show",
             os.path.join(SOURCE_DIR, "samples", "incident.json")],
            stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT, env=env,
            preexec_fn=die_with_parent)
        self.addCleanup(self.stop, tool)
        return tool

    def output(self):
        with open(self.log_path, errors="replace") as f:
            return f.read()

    def fitted_rect(self, win, slack):
        """The frame once the window manager has framed the window and the window has been
        fitted to it: whole on the screen and centred within slack. The fit follows the frame
        by some turns of the window's loop, later on a busy machine: waited for, with a limit,
        never judged from a pause."""
        last = [None]

        def fitted():
            rect = outer_rect(win)
            last[0] = rect
            if rect is None:
                return None
            left, top, right, bottom = rect
            whole = left >= 0 and top >= 0 and right <= SCREEN_W and bottom <= SCREEN_H
            centred = (abs(left - (SCREEN_W - right)) <= 2 * slack
                       and abs(top - (SCREEN_H - bottom)) <= 2 * slack)
            return rect if whole and centred else None
        return wait_for(fitted, 30,
                        lambda: "a framed window whole on the %dx%d screen and centred; last "
                        "frame %r" % (SCREEN_W, SCREEN_H, last[0]))

    def check(self, scale, slack, frame_late=False):
        """slack: how far off the centre the frame may lie, in pixels. frame_late: the window
        manager starts only after the window has given up waiting for a frame (a loaded machine)."""
        if not frame_late:
            self.start_window_manager()
        tool = self.show(scale)
        win = wait_for(report_windows, 60,
                       lambda: "the report window; output:\n" + self.output())[0]
        if frame_late:
            # Not a wait: the scenario itself, a window manager that comes after the window's
            # three seconds of looking for a frame (should the window look longer on a loaded
            # machine, the frame simply comes in time, which the other cases cover).
            time.sleep(4)
            self.start_window_manager()
        left, top, right, bottom = self.fitted_rect(win, slack)
        self.assertGreaterEqual(left, 0, "frame %r" % ((left, top, right, bottom),))
        self.assertGreaterEqual(top, 0, "frame %r" % ((left, top, right, bottom),))
        self.assertLessEqual(right, SCREEN_W, "frame %r" % ((left, top, right, bottom),))
        self.assertLessEqual(bottom, SCREEN_H, "frame %r" % ((left, top, right, bottom),))
        self.assertLessEqual(abs(left - (SCREEN_W - right)), 2 * slack, "not centred across")
        self.assertLessEqual(abs(top - (SCREEN_H - bottom)), 2 * slack, "not centred down")
        run("xdotool", "windowactivate", "--sync", win)
        run("xdotool", "key", "--window", win, "Escape")
        try:
            code = tool.wait(30)
        except subprocess.TimeoutExpired:
            self.fail("Esc did not close the window; output:\n" + self.output())
        self.assertEqual(code, 0, self.output())

    def test_scale_1_opens_whole_and_centred(self):
        self.check(1, slack=1)

    def test_scale_2_is_clamped_to_the_screen_and_centred(self):
        self.check(2, slack=1)

    def test_a_frame_that_comes_late_is_fitted_too(self):
        self.check(2, slack=1, frame_late=True)


if __name__ == "__main__":
    SOURCE_DIR, BUILD_DIR = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
