"""`make demo` end to end on a real X server: "Email..." reaches the capture mail server.

Usage: demo_window_test.py SOURCE_DIR BUILD_DIR
Starts Xvfb, runs scripts/demo against BUILD_DIR with a private mail folder and TMPDIR, and
drives the window with xdotool: "Email...", a recipient, Send, the success box, Close. Checks the
stored mail with Python's email package, the script's exit status and summary, and that the
capture server is gone. Also: a signal to the script while the window is open, and a tool that
fails, both stop the server; without a display the page is composed and no server starts.
Every wait has a time limit; everything started is killed on exit.
"""
import email
import glob
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest
from email import policy

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from waits import die_with_parent, wait_for  # noqa: E402
from xvfb import Xvfb  # noqa: E402

SOURCE_DIR = BUILD_DIR = None
RECIPIENT = "ops@example.com"




def xdotool(*args, timeout=10):
    r = subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=timeout)
    return r.stdout.split()


def windows(title):
    return xdotool("search", "--onlyvisible", "--name", "^%s$" % re.escape(title))


def port_is_closed(port):
    with socket.socket() as s:
        s.settimeout(2)
        return s.connect_ex(("127.0.0.1", port)) != 0


def group_members(pgid):
    members = []
    for stat in glob.glob("/proc/[0-9]*/stat"):
        try:
            with open(stat) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if fields[0] != "Z" and int(fields[2]) == pgid:
            members.append(int(stat.split("/")[2]))
    return members


class Demo:
    """scripts/demo in its own process group, so that the test can kill all it started."""

    def __init__(self, case_dir, xvfb, *args):
        self.case_dir = case_dir
        self.xvfb = xvfb
        self.mail_dir = os.path.join(case_dir, "mail")
        self.tmp = os.path.join(case_dir, "tmp")
        os.makedirs(self.tmp, mode=0o700)
        env = {k: v for k, v in os.environ.items()
               if not k.startswith("TESSAREL_") and k not in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY")}
        env.update(DISPLAY=xvfb.display, TMPDIR=self.tmp, TESSAREL_BUILD_DIR=BUILD_DIR,
                   TESSAREL_DEMO_MAIL_DIR=self.mail_dir,
                   TESSAREL_CONTACTS=os.path.join(case_dir, "none.vcf"),
                   HOME=case_dir, XDG_RUNTIME_DIR=self.tmp)
        self.out_path = os.path.join(case_dir, "demo.out")
        self.err_path = os.path.join(case_dir, "demo.err")
        with open(self.out_path, "wb") as out, open(self.err_path, "wb") as err:
            self.process = subprocess.Popen(
                [os.path.join(SOURCE_DIR, "scripts", "demo"), *args], stdin=subprocess.DEVNULL,
                stdout=out, stderr=err, env=env, cwd=case_dir, start_new_session=True,
                preexec_fn=die_with_parent)
        self.pgid = self.process.pid

    def output(self):
        with open(self.out_path, errors="replace") as f:
            out = f.read()
        with open(self.err_path, errors="replace") as f:
            return out + f.read()

    def port(self):
        m = re.search(r"capture mail server on 127\.0\.0\.1:(\d+)", self.output())
        return int(m.group(1)) if m else 0

    def wait(self, seconds):
        try:
            return self.process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            raise AssertionError("the demo did not end within %ss; output:\n%s"
                                 % (seconds, self.output()))

    def kill_all(self):
        try:
            os.killpg(self.pgid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            pass

    def messages(self):
        if not os.path.isdir(self.mail_dir):
            return []
        return sorted(glob.glob(os.path.join(self.mail_dir, "*.eml")))

    def report_window(self):
        win = wait_for(lambda: windows("Incident Report"), 60,
                       lambda: "the \"Incident Report\" window; output:\n" + self.output()
                       + "\nXvfb: " + self.xvfb.state())[0]
        # The page is shown once the report file exists; give the view a moment to settle.
        wait_for(lambda: glob.glob(os.path.join(self.tmp, "tessarel-*", "tempIncident.htm")), 30,
                 "the report file")
        time.sleep(2)
        return win


def focus(win):
    # No window manager on Xvfb: set the input focus directly, then type through XTEST.
    xdotool("windowfocus", "--sync", win)
    time.sleep(0.3)


class DemoOnXvfb(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="demo-test-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.xvfb = Xvfb(self.dir)
        self.addCleanup(self.xvfb.close)
        os.environ["DISPLAY"] = self.xvfb.display  # for xdotool

    def start(self, *args):
        demo = Demo(tempfile.mkdtemp(dir=self.dir), self.xvfb, *args)
        self.addCleanup(demo.kill_all)
        return demo

    def assert_all_stopped(self, demo, port):
        self.assertTrue(wait_for(lambda: not group_members(demo.pgid), 10, "no process left"),
                        "processes left: %r" % group_members(demo.pgid))
        if port:
            self.assertTrue(port_is_closed(port), "the capture server's port %d is open" % port)

    def test_email_lands_in_the_capture_folder_and_close_stops_the_server(self):
        demo = self.start()
        win = demo.report_window()
        port = demo.port()
        self.assertGreater(port, 0, demo.output())

        # Focus starts on "Close"; the tab order is the template's: Close, Print Preview...,
        # Print, Save..., Email...
        focus(win)
        xdotool("key", "--delay", "150", "Tab", "Tab", "Tab", "Tab", "space")
        compose = wait_for(lambda: windows("E-mail Incident Report"), 20,
                           "the compose dialog after \"Email...\"")[0]
        # TessarelDlgEx: no SMTP section; the focus is in To, and Return is "Send".
        focus(compose)
        xdotool("type", "--delay", "30", RECIPIENT)
        xdotool("key", "Return")

        # The success box, titled like the window; a connectivity warning may come first.
        boxes = 0
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            others = [w for w in windows("Incident Report") if w != win]
            if others:
                boxes += 1
                focus(others[0])
                xdotool("key", "Return")
                wait_for(lambda: others[0] not in windows("Incident Report"), 10,
                         "the message box to close")
            elif demo.messages() and boxes and not windows("E-mail Incident Report"):
                break
            time.sleep(0.2)
        messages = demo.messages()
        self.assertEqual(len(messages), 1, "mails in %s: %r; output:\n%s"
                         % (demo.mail_dir, messages, demo.output()))
        self.assertGreaterEqual(boxes, 1, "no message box after Send")

        with open(messages[0], "rb") as f:
            raw = f.read()
        self.assertIn(b"\r\n", raw, "CRLF kept")
        mail = email.message_from_bytes(raw, policy=policy.default)
        self.assertEqual(str(mail["To"]), RECIPIENT)
        # The incident's own subject, the report's title first.
        self.assertEqual(str(mail["Subject"]),
                         "Incident Report - Riverside Market #0412 - T-0412-2-118734 - 2026-11-27")
        self.assertIn("tessarel-demo@localhost", str(mail["From"]))
        html = mail.get_body(preferencelist=("html",))
        self.assertIsNotNone(html, "an HTML part; types %r" % [p.get_content_type() for p in mail.walk()])
        self.assertIn("Riverside Market #0412", html.get_content(), "the sample incident's site")
        self.assertEqual(os.listdir(demo.mail_dir), [os.path.basename(messages[0])],
                         "no temporary file in the mail folder")

        focus(win)
        xdotool("key", "Escape")
        rc = demo.wait(30)
        self.assertEqual(rc, 0, demo.output())
        self.assertIn("1 mail(s) arrived", demo.output())
        self.assertIn(demo.mail_dir + "/", demo.output())
        self.assert_all_stopped(demo, port)

    def test_a_signal_to_the_script_while_the_window_is_open_stops_window_and_server(self):
        demo = self.start()
        demo.report_window()
        port = demo.port()
        self.assertGreater(port, 0, demo.output())
        demo.process.send_signal(signal.SIGTERM)
        rc = demo.wait(30)
        self.assertEqual(rc, 143, demo.output())
        self.assertIn("0 mail(s) arrived", demo.output())
        self.assert_all_stopped(demo, port)
        self.assertEqual(windows("Incident Report"), [], "the window is gone")

    def test_a_failing_tool_stops_the_server_and_its_status_is_the_scripts(self):
        demo = self.start("--no-such-option")
        rc = demo.wait(60)
        self.assertEqual(rc, 2, "the tool's status for a bad option; output:\n" + demo.output())
        port = demo.port()
        self.assertGreater(port, 0, "the server had started: " + demo.output())
        self.assert_all_stopped(demo, port)



class DemoWithoutDisplay(unittest.TestCase):
    def test_it_composes_the_page_into_the_build_folder_and_starts_no_server(self):
        work = tempfile.mkdtemp(prefix="demo-test-")
        self.addCleanup(shutil.rmtree, work, True)
        # A build folder of its own, so that the page lands in the test's folder.
        build = os.path.join(work, "build")
        os.makedirs(build)
        os.symlink(os.path.join(BUILD_DIR, "bin"), os.path.join(build, "bin"))
        os.symlink(os.path.join(BUILD_DIR, "lib"), os.path.join(build, "lib"))
        env = {k: v for k, v in os.environ.items() if not k.startswith("TESSAREL_")
               and k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        env.update(TMPDIR=work, TESSAREL_BUILD_DIR=build,
                   TESSAREL_DEMO_MAIL_DIR=os.path.join(work, "mail"))
        r = subprocess.run([os.path.join(SOURCE_DIR, "scripts", "demo")], env=env, cwd=work,
                           stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        page = os.path.join(build, "demo-report.htm")
        self.assertIn(page, r.stdout)
        with open(page, "rb") as f:
            self.assertIn("Riverside Market #0412".encode("utf-16-le"), f.read())
        self.assertNotIn("capture mail server", r.stdout + r.stderr)
        self.assertFalse(os.path.exists(os.path.join(work, "mail")), "no mail folder")


if __name__ == "__main__":
    SOURCE_DIR, BUILD_DIR = sys.argv.pop(1), sys.argv.pop(1)
    if os.geteuid() == 0:
        os.environ.setdefault("QTWEBENGINE_DISABLE_SANDBOX", "1")

    def give_up(signum, frame):
        raise TimeoutError("the test ran out of time (signal %d)" % signum)

    # Below ctest's limit, so that the cleanups still kill everything this test started.
    signal.signal(signal.SIGALRM, give_up)
    signal.signal(signal.SIGTERM, give_up)
    signal.alarm(160)
    unittest.main(verbosity=2)
