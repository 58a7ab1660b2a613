"""The demo's capture mail server on its own: what arrives over SMTP is what lands on disk.

Usage: mail_server_test.py SOURCE_DIR
Starts scripts/demo_mail_server.py with /usr/bin/python3 on a private folder, sends with
smtplib, compares the stored bytes with what went out after DATA (dot-unstuffed), and stops the
server with SIGTERM. Every wait has a time limit.
"""
import os
import select
import signal
import smtplib
import socket
import subprocess
import sys
import tempfile
import time
import unittest

SOURCE_DIR = None


def port_is_closed(port):
    with socket.socket() as s:
        s.settimeout(2)
        return s.connect_ex(("127.0.0.1", port)) != 0


class Server:
    """The capture server on FOLDER, given as argument or (folder_by_env) by environment."""

    def __init__(self, folder, folder_by_env=False):
        env = dict(os.environ)
        args = ["/usr/bin/python3", os.path.join(SOURCE_DIR, "scripts", "demo_mail_server.py")]
        if folder_by_env:
            env["TESSAREL_DEMO_MAIL_DIR"] = folder
        else:
            env.pop("TESSAREL_DEMO_MAIL_DIR", None)
            args.append(folder)
        self.folder = folder
        self.process = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        stdin=subprocess.DEVNULL, env=env)
        self.port = 0
        line = self._read_line(20)
        self.port = int(line)

    def _read_line(self, seconds):
        # The first line is the port; read it with a time limit (the pipe could stay silent).
        fd = self.process.stdout.fileno()
        buf = b""
        deadline = time.monotonic() + seconds
        while b"\n" not in buf:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                raise AssertionError("the server printed no port within %ss" % seconds)
            chunk = os.read(fd, 64)
            if not chunk:
                raise AssertionError("the server ended without a port; stderr: %r" % self.stderr())
            buf += chunk
        line, self._rest = buf.split(b"\n", 1)
        return line.decode()

    def stderr(self):
        if self.process.poll() is None:
            return "(still running)"
        return self.process.stderr.read().decode(errors="replace")

    def terminate(self, seconds=10):
        self.process.send_signal(signal.SIGTERM)
        try:
            out, err = self.process.communicate(timeout=seconds)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.communicate()
            raise AssertionError("the server did not stop within %ss of SIGTERM" % seconds)
        return self.process.returncode, (self._rest + out).decode(), err.decode(errors="replace")

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.communicate()

    def messages(self):
        return sorted(n for n in os.listdir(self.folder) if n.endswith(".eml"))


def send(port, body, recipients=("ops@example.com",)):
    with smtplib.SMTP("127.0.0.1", port, timeout=20) as smtp:
        smtp.sendmail("tessarel-demo@localhost", list(recipients), body)


# (name, message as the client hands it over, CRLF already, ending in CRLF)
CASES = [
    ("plain", b"Subject: plain\r\nTo: ops@example.com\r\n\r\nHello\r\n"),
    ("dot lines are unstuffed",
     b"Subject: dots\r\n\r\n.\r\n..\r\n.leading dot\r\nmiddle . dot\r\n.\r\n"),
    ("eight-bit and long lines",
     "Subject: =?utf-8?q?=C3=9Cberwachung?=\r\n\r\n\u00dcberwachung \u20ac\r\n".encode()
     + b"x" * 998 + b"\r\n"),
    ("bare CR inside a line and an empty last line", b"Subject: cr\r\n\r\na\rb\r\n\r\n"),
]


class CaptureServer(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.folder = os.path.join(self.dir.name, "mail")

    def start(self, **kw):
        server = Server(self.folder, **kw)
        self.addCleanup(server.kill)
        return server

    def test_each_message_is_stored_byte_for_byte_as_received_after_data(self):
        server = self.start()
        for name, body in CASES:
            with self.subTest(case=name):
                before = server.messages()
                send(server.port, body)
                after = server.messages()
                new = [n for n in after if n not in before]
                self.assertEqual(len(new), 1, "case %r: files %r" % (name, after))
                with open(os.path.join(self.folder, new[0]), "rb") as f:
                    stored = f.read()
                self.assertEqual(stored, body, "case %r: expected %r, stored %r" % (name, body, stored))

    def test_names_are_unique_and_sort_in_arrival_order_and_no_temporary_file_stays(self):
        server = self.start()
        for i in range(12):
            send(server.port, b"Subject: n%02d\r\n\r\nbody\r\n" % i)
        names = server.messages()
        self.assertEqual(len(names), 12, names)
        subjects = []
        for n in names:
            with open(os.path.join(self.folder, n), "rb") as f:
                subjects.append(f.readline())
        self.assertEqual(subjects, [b"Subject: n%02d\r\n" % i for i in range(12)],
                         "sorted names %r" % names)
        self.assertEqual(sorted(os.listdir(self.folder)), names, "only .eml files are left")

    def test_sigterm_stops_it_cleanly_reports_the_count_and_closes_the_port(self):
        server = self.start(folder_by_env=True)
        send(server.port, CASES[0][1])
        send(server.port, CASES[0][1], recipients=("a@example.com", "b@example.com"))
        rc, out, err = server.terminate()
        self.assertEqual(rc, 0, "exit status; stderr: %s" % err)
        self.assertEqual(out.strip(), "stored 2")
        self.assertNotIn("Traceback", err)
        self.assertTrue(port_is_closed(server.port), "port %d still open" % server.port)
        self.assertEqual(len(server.messages()), 2, "the folder from TESSAREL_DEMO_MAIL_DIR")

    def test_a_second_server_on_the_same_folder_adds_files_and_replaces_none(self):
        first = self.start()
        send(first.port, b"Subject: first\r\n\r\n1\r\n")
        first.terminate()
        second = self.start()
        self.assertNotEqual(second.port, 0)
        send(second.port, b"Subject: second\r\n\r\n2\r\n")
        second.terminate()
        contents = []
        for n in second.messages():
            with open(os.path.join(self.folder, n), "rb") as f:
                contents.append(f.readline())
        self.assertEqual(contents, [b"Subject: first\r\n", b"Subject: second\r\n"])


if __name__ == "__main__":
    SOURCE_DIR = sys.argv.pop(1)
    unittest.main(verbosity=2)
