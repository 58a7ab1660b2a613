#!/usr/bin/python3
"""A capture mail server for `make demo`: nothing it receives leaves the machine.

Usage: demo_mail_server.py [FOLDER]
FOLDER defaults to $TESSAREL_DEMO_MAIL_DIR, else build/demo-mail beside this script's folder.
Listens on 127.0.0.1 on a free port and prints the port on the first line of standard output
once it accepts connections. Every message is stored as FOLDER/<UTC time>-<counter>.eml: the
message bytes as received after DATA (CRLF kept, dot-unstuffed per RFC 5321 4.5.2), written to a
hidden temporary file and linked into place, so that a reader never sees half a message and an
existing file is never overwritten. SIGTERM or SIGINT stops it; it then prints "stored N" (the
messages of this run) and exits 0. It also stops when its parent process dies.
"""
import asyncio
import ctypes
import datetime
import os
import signal
import sys
import tempfile

from aiosmtpd.smtp import SMTP

PR_SET_PDEATHSIG = 1


class Capture:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0
        self.serial = 0

    def store(self, data):
        stamp = datetime.datetime.now(datetime.timezone.utc).strftime("%Y%m%dT%H%M%S.%fZ")
        fd, temp = tempfile.mkstemp(prefix=".incoming-", suffix=".tmp", dir=self.folder)
        try:
            with os.fdopen(fd, "wb") as f:
                f.write(data)
                f.flush()
                os.fsync(f.fileno())
            # link() fails rather than replace a file that another run has named the same.
            while True:
                self.serial += 1
                name = os.path.join(self.folder, "%s-%06d.eml" % (stamp, self.serial))
                try:
                    os.link(temp, name)
                    return name
                except FileExistsError:
                    continue
        finally:
            try:
                os.unlink(temp)
            except FileNotFoundError:
                pass

    async def handle_DATA(self, server, session, envelope):
        try:
            name = self.store(envelope.original_content)
        except OSError as e:
            print("demo mail server: cannot store a message: %s" % e, file=sys.stderr, flush=True)
            return "451 Requested action aborted: cannot store the message"
        self.count += 1
        print("demo mail server: %s for %s" % (os.path.basename(name), ", ".join(envelope.rcpt_tos)),
              file=sys.stderr, flush=True)
        return "250 OK"


def stop_with_parent():
    # The demo script kills this server in its trap; PR_SET_PDEATHSIG covers a parent killed
    # with SIGKILL, which runs no trap.
    try:
        libc = ctypes.CDLL(None, use_errno=True)
        libc.prctl(PR_SET_PDEATHSIG, signal.SIGTERM, 0, 0, 0)
    except (OSError, AttributeError):
        pass


async def serve(folder):
    loop = asyncio.get_running_loop()
    capture = Capture(folder)
    stop = loop.create_future()
    for sig in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(sig, lambda: stop.done() or stop.set_result(None))
    server = await loop.create_server(
        lambda: SMTP(capture, hostname="localhost", enable_SMTPUTF8=True), "127.0.0.1", 0)
    parent = os.getppid()
    stop_with_parent()
    if os.getppid() != parent:
        stop.set_result(None)
    print(server.sockets[0].getsockname()[1], flush=True)
    await stop
    server.close()
    await server.wait_closed()
    print("stored %d" % capture.count, flush=True)


def main(argv):
    if len(argv) > 2:
        print("usage: demo_mail_server.py [FOLDER]", file=sys.stderr)
        return 2
    if len(argv) == 2:
        folder = argv[1]
    else:
        folder = os.environ.get("TESSAREL_DEMO_MAIL_DIR") or os.path.join(
            os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "build", "demo-mail")
    try:
        os.makedirs(folder, exist_ok=True)
    except OSError as e:
        print("demo mail server: cannot create %s: %s" % (folder, e), file=sys.stderr)
        return 1
    asyncio.run(serve(folder))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
