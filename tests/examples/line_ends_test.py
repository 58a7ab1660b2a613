"""The template's line ends and the tool: `tessarel compose` and `tessarel pdf` warn once, on
standard error, when the receipt row's </TR> has no CR LF before it, and compose the page all
the same; the sample template draws no warning.

Usage: line_ends_test.py BUILD_DIR SOURCE_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

BUILD_DIR = SOURCE_DIR = None
WARNING = "has no CR LF line end and three tabs before its </TR>"


def incident_with(folder, template_bytes):
    """A copy of the sample incident in folder whose template is template_bytes."""
    for name in ("incident.json", "frame.jpg", "logo.png"):
        shutil.copy(os.path.join(SOURCE_DIR, "samples", name), folder)
    with open(os.path.join(folder, "template.htm"), "wb") as f:
        f.write(template_bytes)
    return os.path.join(folder, "incident.json")


def sample_template():
    with open(os.path.join(SOURCE_DIR, "samples", "template.htm"), "rb") as f:
        return f.read()


# name, how the sample's bytes are changed, whether the tool warns
CASES = [
    ("sample_as_shipped", lambda t: t, False),
    ("lf_line_ends", lambda t: t.replace(b"\r\n", b"\n"), True),
    ("cr_line_ends", lambda t: t.replace(b"\r\n", b"\r"), True),
    ("crlf_and_four_blanks", lambda t: t.replace(b"\r\n\t\t\t</TR>", b"\r\n    </TR>"), False),
    ("crlf_and_two_blanks", lambda t: t.replace(b"\r\n\t\t\t</TR>", b"\r\n  </TR>"), True),
    ("row_end_on_the_marker_line",
     lambda t: t.replace(b"<TR id=\"TRRow\">\r\n\t\t\t</TR>", b"<TR id=\"TRRow\"></TR>"), True),
]


class TemplateLineEnds(unittest.TestCase):
    def run_tool(self, *args):
        env = dict(os.environ, TMPDIR=self.dir, LANG="C.UTF-8",
                   QT_QPA_PLATFORM="offscreen",
                   QT_LOGGING_RULES="qt.webenginecontext.info=false")
        return subprocess.run([os.path.join(BUILD_DIR, "bin", "tessarel"), *args], env=env,
                              capture_output=True, text=True, timeout=180)

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="line-ends-test-")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def test_compose_warns_once_and_composes(self):
        for name, change, warns in CASES:
            with self.subTest(name):
                folder = tempfile.mkdtemp(dir=self.dir)
                template = change(sample_template())
                self.assertNotEqual(template, b"", name)
                incident = incident_with(folder, template)
                out = os.path.join(folder, "page.htm")
                r = self.run_tool("compose", incident, "-o", out)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(r.stderr.count(WARNING), 1 if warns else 0, r.stderr)
                if warns:
                    self.assertEqual(len([l for l in r.stderr.splitlines() if WARNING in l]), 1)
                    self.assertIn(incident, r.stderr)
                with open(out, "rb") as f:
                    page = f.read().decode("utf-16-le")
                self.assertIn("BATTERIES&nbspAA&nbsp8PK", page, "the page is still composed")

    def test_pdf_warns_as_compose_does(self):
        for name, change, warns in [CASES[0], CASES[1]]:
            with self.subTest(name):
                folder = tempfile.mkdtemp(dir=self.dir)
                incident = incident_with(folder, change(sample_template()))
                out = os.path.join(folder, "report.pdf")
                r = self.run_tool("pdf", incident, "-o", out)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(r.stderr.count(WARNING), 1 if warns else 0, r.stderr)
                self.assertTrue(os.path.getsize(out) > 0)

    def test_the_page_of_an_lf_template_is_composed_as_before(self):
        # The warning changes nothing of the page: its bytes are the composer's, whatever the
        # template's line ends, and the receipt cell sits where the composer puts it.
        folder = tempfile.mkdtemp(dir=self.dir)
        incident = incident_with(folder, sample_template().replace(b"\r\n", b"\n"))
        out = os.path.join(folder, "page.htm")
        self.assertEqual(self.run_tool("compose", incident, "-o", out).returncode, 0)
        with open(out, "rb") as f:
            page = f.read().decode("utf-16-le")
        self.assertIn('<TR id="TRRow"\t\t\t\t\t\t<TD>', page.replace("\n", ""),
                      "the cell lands five characters in front of </TR>")


if __name__ == "__main__":
    BUILD_DIR, SOURCE_DIR = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
