"""An Xvfb server of a test's own, for the Python tests that drive windows with xdotool.

The display number is drawn at random from a range the shell tests (tests/entry/xvfb.sh) leave
alone, so a server shutting down elsewhere never hands its number, and its still-open socket, to
this one. -displayfd says when the server accepts clients; the pipe stays open while it runs,
because Xvfb writes there again at a reset. -noreset: the server would otherwise reset whenever
its last client leaves (the library's display probe, an xdotool query) and refuse the next
connection while it does.
"""
import os
import random
import select
import subprocess
import time

from waits import die_with_parent as _die_with_parent  # a test killed outright leaves no X server


class XvfbError(Exception):
    pass


class Xvfb:
    """Starts at construction; `display` is ":N"; close() stops it. `screen` is WIDTHxHEIGHTxDEPTH;
    `extra` more arguments for Xvfb (-fbdir DIR: the screen as an XWD file there)."""

    def __init__(self, folder, attempts=20, screen="1280x1024x24", extra=()):
        self.screen = screen
        self.extra = list(extra)
        self.log = open(os.path.join(folder, "xvfb.log"), "wb")
        self.display = "(none)"
        self.process = None
        self._read = -1
        problems = []
        for _ in range(attempts):
            number = random.SystemRandom().randint(1000, 9999)
            if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(
                    f"/tmp/.X11-unix/X{number}"):
                continue
            problem = self._start(number)
            if not problem:
                return
            problems.append(problem)
            self._stop()
        self.log.close()
        raise XvfbError("Xvfb did not start: %s; see %s" % ("; ".join(problems) or
                                                           "no free display", self.log.name))

    def _start(self, number):
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", f":{number}", "-displayfd", str(write), "-screen", "0", self.screen,
             "-nolisten", "tcp", "-noreset"] + self.extra,
            pass_fds=(write,), stdout=self.log, stderr=subprocess.STDOUT,
            preexec_fn=_die_with_parent)
        os.close(write)
        self._read = read
        told = b""
        deadline = time.monotonic() + 30
        while not told.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([read], [], [], left)[0]:
                return f":{number}: not ready within 30 s"
            chunk = os.read(read, 32)
            if not chunk:
                return f":{number}: ended before it was ready (taken after all)"
            told += chunk
        if told.strip() != str(number).encode():
            return f":{number}: the server told {told.strip()!r}"
        self.display = f":{number}"
        return None

    def state(self):
        """Whether the server still runs, and its log: for failure messages."""
        self.log.flush()
        with open(self.log.name, errors="replace") as f:
            log = f.read()
        code = self.process.poll() if self.process else None
        return "%s on %s; log:\n%s" % ("running" if code is None else "ended with %s" % code,
                                       self.display, log)

    def _stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(10)
        if self._read >= 0:
            os.close(self._read)
            self._read = -1

    def close(self):
        self._stop()
        if not self.log.closed:
            self.log.close()
