"""The report window and the compose dialog in German and in Hebrew under a real window manager
(openbox on Xvfb): each found by its translated title, and a screenshot of each written as PNG
to BUILD_DIR/screenshots/ (report-de.png, compose-de.png, report-he.png, compose-he.png) for a
person to look at.

Usage: screenshots_test.py SOURCE_DIR BUILD_DIR
The screen comes from Xvfb's own frame buffer (-fbdir, an XWD file), turned into PNG here. Every
wait has a time limit; what the test starts is killed on exit.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from waits import die_with_parent, wait_for  # noqa: E402
from xvfb import Xvfb  # noqa: E402

SOURCE_DIR = BUILD_DIR = None
SCREEN_W, SCREEN_H = 1280, 1024


def run(*args):
    r = subprocess.run(list(args), capture_output=True, text=True, timeout=10)
    return r.stdout


def xwd_to_png(xwd_path, png_path):
    """Xvfb's frame buffer (XWD, ZPixmap, 32 bits a pixel) as an RGB PNG."""
    with open(xwd_path, "rb") as f:
        data = f.read()
    header = struct.unpack(">25I", data[:100])
    header_size, width, height = header[0], header[4], header[5]
    byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
    ncolors = header[19]
    if bits_per_pixel != 32:
        raise ValueError("%d bits a pixel" % bits_per_pixel)
    pixels = data[header_size + 12 * ncolors:]
    rows = []
    for y in range(height):
        line = pixels[y * bytes_per_line:y * bytes_per_line + 4 * width]
        if byte_order == 0:  # LSB first: B G R x
            b, g, r = line[0::4], line[1::4], line[2::4]
        else:
            r, g, b = line[1::4], line[2::4], line[3::4]
        row = bytearray(3 * width)
        row[0::3], row[1::3], row[2::3] = r, g, b
        rows.append(b"\0" + bytes(row))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0,
                                                             0, 0)) +
           chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b""))
    with open(png_path, "wb") as f:
        f.write(png)


class TranslatedWindows(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="screenshots-test-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.fb = os.path.join(self.dir, "fb")
        os.mkdir(self.fb)
        self.xvfb = Xvfb(self.dir, screen="%dx%dx24" % (SCREEN_W, SCREEN_H),
                         extra=["-fbdir", self.fb])
        self.addCleanup(self.xvfb.close)
        os.environ["DISPLAY"] = self.xvfb.display
        self.wm_log = open(os.path.join(self.dir, "openbox.log"), "wb")
        self.addCleanup(self.wm_log.close)
        wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=self.wm_log,
                              stderr=subprocess.STDOUT, preexec_fn=die_with_parent,
                              env=dict(os.environ, HOME=self.dir))
        self.addCleanup(self.stop, wm)
        wait_for(lambda: "window id" in run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"), 30,
                 "openbox to manage the screen")
        self.out = os.path.join(BUILD_DIR, "screenshots")
        os.makedirs(self.out, exist_ok=True)

    @staticmethod
    def stop(process):
        if process.poll() is None:
            process.kill()
        process.wait(10)

    def show(self, language):
        tmp = os.path.join(self.dir, "tmp-" + language)
        os.makedirs(tmp, mode=0o700)
        env = {k: v for k, v in os.environ.items()
               if not k.startswith("TESSAREL_") and k not in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY")}
        env.update(TMPDIR=tmp, HOME=self.dir, XDG_RUNTIME_DIR=tmp, TESSAREL_LANGUAGE=language,
                   TESSAREL_CONTACTS=os.path.join(self.dir, "none.vcf"))
        self.log_path = os.path.join(self.dir, "show-%s.log" % language)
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

    def window(self, title):
        return wait_for(lambda: run("xdotool", "search", "--onlyvisible", "--name",
                                    "^%s$" % title).split(), 60,
                        lambda: "a window named %r; output:\n%s" % (title, self.output()))[0]

    def shoot(self, name, win):
        # Taken once nothing is being painted any more: the screen equals one of the last two
        # looks at it (a blinking text cursor flips between two).
        path = os.path.join(self.out, name)
        seen = []

        def settled():
            with open(os.path.join(self.fb, "Xvfb_screen0"), "rb") as f:
                now = f.read()
            same = now in seen[-2:]
            seen.append(now)
            return same
        wait_for(settled, 30, "the screen to settle", poll=0.3)
        xwd_to_png(os.path.join(self.fb, "Xvfb_screen0"), path)
        return path

    def check(self, language, report_title, compose_title):
        tool = self.show(language)
        report = self.window(report_title)
        run("xdotool", "windowactivate", "--sync", report)
        self.shoot("report-%s.png" % language, report)
        run("xdotool", "key", "ctrl+e")
        compose = self.window(compose_title)
        self.shoot("compose-%s.png" % language, compose)
        run("xdotool", "windowactivate", "--sync", compose)
        run("xdotool", "key", "Escape")
        wait_for(lambda: not run("xdotool", "search", "--onlyvisible", "--name",
                                 "^%s$" % compose_title).split(), 30, "the compose dialog to close")
        run("xdotool", "windowactivate", "--sync", report)
        run("xdotool", "key", "Escape")
        try:
            code = tool.wait(30)
        except subprocess.TimeoutExpired:
            self.shoot("after-%s.png" % language, report)
            self.fail("Esc did not close the window; output:\n" + self.output())
        self.assertEqual(code, 0, self.output())

    def test_german(self):
        self.check("de", "Vorfallbericht", "Vorfallbericht per E-Mail senden")

    def test_hebrew(self):
        self.check("he", "דוח אירוע", "שליחת דוח האירוע בדוא\"ל")


if __name__ == "__main__":
    SOURCE_DIR, BUILD_DIR = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
