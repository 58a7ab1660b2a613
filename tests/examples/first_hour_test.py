"""What an integrator meets first, without a window: the Python example passes the template
exactly as its file holds it, `incident-host --help` is an answer and not an error, a host that
cannot find the library says how to point at it, and `tessarel mail` names a bad field once.

Usage: first_hour_test.py BUILD_DIR SOURCE_DIR INCIDENT_HOST
"""
import ctypes
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

BUILD_DIR = SOURCE_DIR = INCIDENT_HOST = None


def python_example():
    folder = os.path.join(SOURCE_DIR, "examples", "host-python")
    if folder not in sys.path:
        sys.path.insert(0, folder)
    import tessarel_host  # noqa: E402
    return tessarel_host


def utf16_text(buffer):
    """The text of a zero-terminated char16_t buffer."""
    data = bytes(buffer)
    return data[:-2].decode("utf-16-le", "surrogatepass")


class PythonExample(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="first-hour-test-")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def test_the_template_reaches_the_library_as_its_file_holds_it(self):
        host = python_example()
        sample = os.path.join(SOURCE_DIR, "samples")
        cases = [
            ("sample_crlf", None),
            ("lf", b"<html>\n<TR id=\"TRRow\">\n\t\t\t</TR>\n</html>\n"),
            ("lone_cr_and_crlf", b"a\rb\r\nc\n"),
            ("utf8_text", "R\u00e9sum\u00e9 \u00d6lmann\r\n".encode("utf-8")),
        ]
        for name, template in cases:
            with self.subTest(name):
                folder = tempfile.mkdtemp(dir=self.dir)
                shutil.copy(os.path.join(sample, "incident.json"), folder)
                if template is None:
                    shutil.copy(os.path.join(sample, "template.htm"), folder)
                with open(os.path.join(folder, "template.htm"), "ab") as f:
                    f.write(template or b"")
                with open(os.path.join(folder, "template.htm"), "rb") as f:
                    want = f.read().decode("utf-8")
                incident = host.Incident(os.path.join(folder, "incident.json"))
                self.assertEqual(utf16_text(incident.template), want)

    def test_a_library_that_cannot_be_loaded_is_named_with_the_ways_to_point_at_it(self):
        missing = os.path.join(self.dir, "nowhere", "libtessarel.so")
        r = subprocess.run(
            ["/usr/bin/python3", os.path.join(SOURCE_DIR, "examples", "host-python",
                                              "tessarel_host.py"),
             os.path.join(SOURCE_DIR, "samples", "incident.json"), "--library", missing],
            capture_output=True, text=True, timeout=60)
        self.assertEqual(r.returncode, 2, r.stderr)
        for hint in (missing, "--library", "TESSAREL_LIBRARY", "PKG_CONFIG_PATH"):
            self.assertIn(hint, r.stderr)


class CExample(unittest.TestCase):
    def test_help_and_usage(self):
        cases = [
            # name, arguments, exit code, the stream the usage goes to
            ("help", ["--help"], 0, "stdout"),
            ("short_help", ["-h"], 0, "stdout"),
            ("unknown_option", ["--colour", "blue", "t.htm"], 2, "stderr"),
            ("no_template", [], 2, "stderr"),
        ]
        for name, args, code, stream in cases:
            with self.subTest(name):
                # No display: --help must answer before anything looks for one.
                env = {k: v for k, v in os.environ.items()
                       if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
                r = subprocess.run([INCIDENT_HOST, *args], capture_output=True, text=True,
                                   timeout=60, env=env)
                self.assertEqual(r.returncode, code, r.stderr)
                self.assertIn("usage: incident-host", getattr(r, stream))
                self.assertNotIn("TessarelDlg returned", r.stdout)


class ToolMailErrors(unittest.TestCase):
    def test_a_bad_field_is_named_once(self):
        cases = [
            ("to", ["--to", "bad<<"], "To"),
            ("cc", ["--to", "ops@example.com", "--cc", "bad<<"], "CC"),
        ]
        for name, args, field in cases:
            with self.subTest(name):
                with tempfile.TemporaryDirectory() as tmp:
                    r = subprocess.run(
                        [os.path.join(BUILD_DIR, "bin", "tessarel"), "mail",
                         os.path.join(SOURCE_DIR, "samples", "incident.json"), *args,
                         "--smtp-server", "127.0.0.1:9", "--sender", "lp@example.com"],
                        capture_output=True, text=True, timeout=60,
                        env=dict(os.environ, TMPDIR=tmp, QT_QPA_PLATFORM="offscreen"))
                self.assertEqual(r.returncode, 2, r.stderr)
                last = r.stderr.strip().splitlines()[-1]
                self.assertIn('"bad<<"', last)
                self.assertEqual(last.lower().count(field.lower() + ":"), 1, last)


if __name__ == "__main__":
    BUILD_DIR, SOURCE_DIR, INCIDENT_HOST = sys.argv[1], sys.argv[2], sys.argv[3]
    unittest.main(argv=sys.argv[:1], verbosity=2)
