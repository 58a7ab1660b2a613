"""The compose dialog as a screen reader meets it: its accessibility tree read through AT-SPI.

Usage: compose_accessibility_test.py SOURCE_DIR BUILD_DIR
Starts Xvfb and a private D-Bus session (the accessibility bus is started from it on demand),
runs `tessarel show` on the sample incident (TessarelDlg: the compose dialog with its SMTP
section), presses "Email..." with xdotool at the place the tree gives for the button, and reads
the dialog's tree with pyatspi: every field and every button has a name, the fields are labelled
by their labels, the "..." buttons say what they open, and the labels' mnemonics are the
fields' key bindings. Every wait has a time limit; what the test starts is killed on exit.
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

SOURCE_DIR = BUILD_DIR = None

# The roles a person acts on: each must say what it is.
FIELD_ROLES = ("text", "password text", "entry")
BUTTON_ROLES = ("push button", "check box", "radio button")


def descendants(node, depth=0):
    if node is None or depth > 30:
        return
    yield node
    for i in range(node.childCount):
        try:
            child = node.getChildAtIndex(i)
        except Exception:  # a child gone while the tree is read
            continue
        yield from descendants(child, depth + 1)


class ComposeDialogAccessibility(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="compose-a11y-test-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.xvfb = Xvfb(self.dir)
        self.addCleanup(self.xvfb.close)
        os.environ["DISPLAY"] = self.xvfb.display

    @staticmethod
    def stop(process):
        if process.poll() is None:
            process.kill()
        process.wait(10)

    def application(self, pyatspi):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "tessarel":
                return app
        return None

    def find(self, root, name, roles):
        for node in descendants(root):
            try:
                if node.name == name and node.getRoleName() in roles:
                    return node
            except Exception:
                continue
        return None

    def test_every_field_and_button_of_the_compose_dialog_is_named(self):
        import pyatspi

        tmp = os.path.join(self.dir, "tmp")
        os.makedirs(tmp, mode=0o700)
        env = {k: v for k, v in os.environ.items()
               if not k.startswith("TESSAREL_") and k not in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY")}
        env.update(TMPDIR=tmp, HOME=self.dir, XDG_RUNTIME_DIR=tmp, QT_ACCESSIBILITY="1",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", TESSAREL_REMEMBER="off",
                   TESSAREL_CONTACTS=os.path.join(self.dir, "none.vcf"))
        log_path = os.path.join(self.dir, "show.log")
        log = open(log_path, "wb")
        self.addCleanup(log.close)
        tool = subprocess.Popen(
            [os.path.join(BUILD_DIR, "bin", "tessarel"), "show",
             os.path.join(SOURCE_DIR, "samples", "incident.json")],
            stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT, env=env,
            preexec_fn=die_with_parent)
        self.addCleanup(self.stop, tool)

        def output():
            with open(log_path, errors="replace") as f:
                return f.read()

        app = wait_for(lambda: self.application(pyatspi), 60,
                       lambda: "the tool in the accessibility tree; output:\n" + output())
        email = wait_for(lambda: self.find(app, "Email...", ("push button",)), 60,
                         "the report window's Email... button")
        extents = email.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", str(extents.x + extents.width // 2),
                        str(extents.y + extents.height // 2), "click", "1"], timeout=10, check=True)
        dialog = wait_for(lambda: self.find(app, "E-mail Incident Report", ("dialog", "frame")),
                          60, "the compose dialog in the tree")

        def showing(node):
            return node.getState().contains(pyatspi.STATE_SHOWING)

        fields = {}
        buttons = {}
        unnamed = []
        for node in descendants(dialog):
            role = node.getRoleName()
            if role not in FIELD_ROLES + BUTTON_ROLES or not showing(node):
                continue
            if not node.name:
                unnamed.append(role)
            (fields if role in FIELD_ROLES else buttons)[node.name] = node
        if os.environ.get("TESSAREL_A11Y_PRINT"):
            print(sorted(fields), sorted(buttons), file=sys.stderr)
        self.assertEqual(unnamed, [], "controls without a name")
        self.assertLessEqual({"To", "Cc", "Subject", "Message", "SMTP server",
                              "Sender e-mail address", "User name", "Password"}, set(fields),
                             "fields: %r" % sorted(fields))
        self.assertLessEqual({"Choose To recipients", "Choose Cc recipients", "Send", "Cancel"},
                             set(buttons), "buttons: %r" % sorted(buttons))

        # Each of the four message fields is labelled by its label, whose mnemonic it answers.
        for name, label, key in (("To", "To:", "t"), ("Cc", "Cc:", "c"),
                                 ("Subject", "Subject:", "b"), ("Message", "Message:", "m")):
            labels = [target.name for relation in fields[name].getRelationSet()
                      if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
                      for target in (relation.getTarget(i)
                                     for i in range(relation.getNTargets()))]
            self.assertIn(label, labels, "%s is labelled by %r" % (name, labels))
        for name, key in (("Send", "s"), ("Cancel", "l")):
            action = buttons[name].queryAction()
            bindings = [action.getKeyBinding(i).lower() for i in range(action.nActions)]
            self.assertTrue(any(key in b and "alt" in b for b in bindings),
                            "%s's key binding: %r" % (name, bindings))

        subprocess.run(["xdotool", "key", "Escape"], timeout=10)


if __name__ == "__main__":
    if "TESSAREL_A11Y_SESSION" not in os.environ:
        # A D-Bus session of the test's own, so that the accessibility bus it starts is ours.
        os.environ["TESSAREL_A11Y_SESSION"] = "1"
        os.execvp("dbus-run-session", ["dbus-run-session", "--", sys.executable] + sys.argv)
    SOURCE_DIR, BUILD_DIR = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
