"""An SMTP server on 127.0.0.1 for the mail tests.

Usage: smtp_sink.py FOLDER [PORT]
Listens on PORT, else on a free port, and prints it on the first line of standard output. Every message is
stored as FOLDER/<n>.eml (the bytes as received) and FOLDER/<n>.json (envelope sender and
recipients), each written completely before the server answers the DATA command. Ends when
standard input closes, or after four minutes at the latest.
"""
import asyncio
import json
import os
import sys
import threading

from aiosmtpd.smtp import SMTP


class Sink:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, str(self.count))
        with open(base + ".eml.part", "wb") as f:
            f.write(envelope.original_content)
        with open(base + ".json.part", "w") as f:
            json.dump({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos}, f)
        os.rename(base + ".json.part", base + ".json")
        os.rename(base + ".eml.part", base + ".eml")
        return "250 OK"


async def main(folder, port):
    loop = asyncio.get_running_loop()
    sink = Sink(folder)
    server = await loop.create_server(
        lambda: SMTP(sink, hostname="localhost", enable_SMTPUTF8=True), "127.0.0.1", port)
    print(server.sockets[0].getsockname()[1], flush=True)
    done = loop.create_future()
    threading.Thread(target=lambda: (sys.stdin.read(),
                                     loop.call_soon_threadsafe(done.set_result, None)),
                     daemon=True).start()
    try:
        await asyncio.wait_for(done, timeout=240)
    except asyncio.TimeoutError:
        pass
    server.close()


if __name__ == "__main__":
    asyncio.run(main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 0))
