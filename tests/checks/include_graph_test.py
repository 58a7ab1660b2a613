#!/usr/bin/env python3
"""The include-graph check: passes on the tree, and fails on each kind of upward include."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
CHECK = os.path.join(SOURCE_DIR, "scripts", "check-includes")


def run(root):
    return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)


class SmallTree:
    """A source tree of a few files in a temporary folder (TMPDIR honoured)."""

    def __init__(self, files):
        self.dir = tempfile.TemporaryDirectory(prefix="tessarel-includes-")
        for rel, text in files.items():
            path = os.path.join(self.dir.name, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)

    def __enter__(self):
        return self.dir.name

    def __exit__(self, *exc):
        self.dir.cleanup()


class IncludeGraph(unittest.TestCase):
    def test_the_tree_passes(self):
        r = run(SOURCE_DIR)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def test_each_upward_include_is_named(self):
        rows = [
            # (name, files, expected line of the offence)
            ("report includes the window",
             {"src/window/reportdlg.h": "", "src/report/incident.h": '#include "reportdlg.h"\n'},
             'src/report/incident.h:1: includes "reportdlg.h" from src/window'),
            ("viewer includes mail",
             {"src/mail/mapimail.h": "",
              "src/viewer/webbrowser2.cpp": '#include <vector>\n#include "mapimail.h"\n'},
             'src/viewer/webbrowser2.cpp:2: includes "mapimail.h" from src/mail'),
            ("ui includes the mail component by its folder",
             {"src/mail/cdo/cdo.h": "", "src/ui/dialog.cpp": '#include "cdo/cdo.h"\n'},
             'src/ui/dialog.cpp:1: includes "cdo/cdo.h" from src/mail'),
            ("core includes the entry points",
             {"src/entry/application.h": "", "src/core/files.cpp": '#include "application.h"\n'},
             'src/core/files.cpp:1: includes "application.h" from src/entry'),
            ("mail includes the window",
             {"src/window/reportdlg.h": "", "src/mail/emaildlg.cpp": '#include "reportdlg.h"\n'},
             'src/mail/emaildlg.cpp:1: includes "reportdlg.h" from src/window'),
            ("mail includes the plug-in",
             {"src/plugin/sendmail.h": "", "src/mail/reportmail.cpp": '#include "sendmail.h"\n'},
             'src/mail/reportmail.cpp:1: includes "sendmail.h" from src/plugin'),
            ("the mail component includes the plug-in",
             {"src/plugin/mimemessage.h": "",
              "src/mail/cdo/message.cpp": '#include "mimemessage.h"\n'},
             'src/mail/cdo/message.cpp:1: includes "mimemessage.h" from src/plugin'),
            ("the mail component includes the dialogs",
             {"src/ui/dialog.h": "", "src/mail/cdo/message.h": '#include "dialog.h"\n'},
             'src/mail/cdo/message.h:1: includes "dialog.h" from src/ui'),
            ("the plug-in includes the window",
             {"src/window/reportdlg.h": "", "src/plugin/mapi.cpp": '#include "reportdlg.h"\n'},
             'src/plugin/mapi.cpp:1: includes "reportdlg.h" from src/window'),
            ("the mail component includes Qt",
             {"src/mail/cdo/smtptransport.cpp": "#include <QtCore/QString>\n"},
             "src/mail/cdo/smtptransport.cpp:1: includes <QtCore/QString>; src/mail/cdo builds "
             "without Qt"),
            ("the record includes Qt",
             {"src/report/incident.cpp": "#include <QString>\n"},
             "src/report/incident.cpp:1: includes <QString>; src/report builds without Qt"),
        ]
        for name, files, expected in rows:
            with self.subTest(name), SmallTree(files) as root:
                r = run(root)
                self.assertEqual(r.returncode, 1, r.stdout)
                self.assertIn(expected, r.stdout)

    def test_a_mail_include_of_the_plugin_planted_in_the_tree_is_named(self):
        with tempfile.TemporaryDirectory(prefix="tessarel-includes-") as root:
            for folder in ("src", "include", "res"):
                shutil.copytree(os.path.join(SOURCE_DIR, folder), os.path.join(root, folder))
            planted = os.path.join(root, "src", "mail", "reportmail.cpp")
            with open(planted, encoding="utf-8") as f:
                lines = f.read().count("\n")
            with open(planted, "a", encoding="utf-8") as f:
                f.write('#include "addressbook.h"\n')
            r = run(root)
            self.assertEqual(r.returncode, 1, r.stdout)
            self.assertEqual(r.stdout.splitlines(),
                             [f'src/mail/reportmail.cpp:{lines + 1}: includes "addressbook.h" '
                              "from src/plugin, a floor above src/mail"])

    def test_downward_and_own_folder_includes_pass(self):
        files = {
            "src/core/cstring.h": "",
            "src/mail/cdo/message.h": "",
            "src/ui/message.h": "",
            # The own folder's header wins over a twin in a floor above.
            "src/ui/dialog.cpp": '#include "message.h"\n#include "cstring.h"\n#include <QWidget>\n',
            "src/window/reportdlg.cpp": '#include "cdo/message.h"\n#include "dialog.h"\n',
            # The plug-in takes the Simple MAPI headers and the sendmail interface from the
            # mail floor below it; the mail component takes the headers too.
            "src/mail/mapi/simplemapi.h": "",
            "src/mail/sendmail.h": "",
            "src/plugin/mapi.cpp": '#include "simplemapi.h"\n#include "sendmail.h"\n',
            "src/mail/cdo/addresses.cpp": '#include "simplemapi.h"\n#include "cstring.h"\n',
        }
        with SmallTree(files) as root:
            r = run(root)
            self.assertEqual(r.returncode, 0, r.stdout)


if __name__ == "__main__":
    unittest.main(verbosity=2)
