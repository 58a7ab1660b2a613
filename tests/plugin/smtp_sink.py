"""SMTP server for the plug-in tests: accepts every message on 127.0.0.1 and stores it.

usage: smtp_sink.py OUTDIR
Prints the port it listens on as its first line. Each message N is stored as msg-N.eml (the
bytes as received) and msg-N.json (envelope sender and recipients); the .json appears last.
Ends when its standard input closes, so a crashed test leaves no server behind.
"""
import asyncio
import json
import os
import sys

from aiosmtpd.smtp import SMTP


class StoringHandler:
    def __init__(self, outdir):
        self.outdir = outdir
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.outdir, "msg-%d" % self.count)
        with open(base + ".eml.part", "wb") as f:
            f.write(envelope.original_content)
        os.rename(base + ".eml.part", base + ".eml")
        with open(base + ".json.part", "w") as f:
            json.dump({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos}, f)
        os.rename(base + ".json.part", base + ".json")
        return "250 OK stored"


async def main(outdir):
    loop = asyncio.get_running_loop()
    handler = StoringHandler(outdir)
    server = await loop.create_server(
        lambda: SMTP(handler, hostname="sink.test", decode_data=False), "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    await loop.run_in_executor(None, sys.stdin.buffer.read)
    server.close()


if __name__ == "__main__":
    asyncio.run(main(sys.argv[1]))
