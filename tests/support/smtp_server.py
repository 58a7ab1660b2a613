"""The SMTP test server of every suite, on aiosmtpd.

Listens on 127.0.0.1 (on --port, else on a free port) and prints "PORT <n>" once it accepts
connections. Ends when its standard input closes (the test ended or died), or after --lifetime
seconds.

--store recording (the default): into --record it writes "connections" (one line per
connection), "auth" (one line per AUTH: "tls=<0|1> ok=<0|1>"), "mechanisms" (the mechanism of
each AUTH), "mail" (the argument of each MAIL command, taken or not), and per message msg-<n>.eml (the content as received, dot-stuffing undone),
msg-<n>.envelope (MAIL FROM, then one RCPT per line) and msg-<n>.session ("tls=<0|1>",
"auth=<0|1>" and "size=<n>"). The options below shape its answers, TLS and AUTH.

--store json: a plain server that accepts every message and stores it as <prefix><n>.eml (the
bytes as received) and <prefix><n>.json (envelope sender and recipients), each written whole
and renamed into place before the server answers; --complete-last names the one that appears
last, the one a test waits for.
"""
import argparse
import asyncio
import os
import ssl
import sys
import threading

import base64
import json

from aiosmtpd.smtp import MISSING, SMTP, AuthResult, LoginPassword


def parse_args():
    p = argparse.ArgumentParser()
    p.add_argument("--record", required=True)
    p.add_argument("--store", choices=("recording", "json"), default="recording")
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--lifetime", type=float, help="seconds after which it ends at the latest")
    p.add_argument("--prefix", default="msg-", help="json: file name before the number")
    p.add_argument("--complete-last", choices=("eml", "json"), default="json",
                   help="json: which of the two files is renamed into place last")
    p.add_argument("--hostname", help="the name in its greeting")
    p.add_argument("--smtputf8", action="store_true", help="json: offer SMTPUTF8")
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--starttls", action="store_true", help="offer STARTTLS")
    p.add_argument("--require-starttls", action="store_true")
    p.add_argument("--refuse-starttls", action="store_true",
                   help="offer STARTTLS but answer it with 454")
    p.add_argument("--implicit-tls", action="store_true")
    p.add_argument("--auth", help="USER:PASSWORD accepted by AUTH")
    p.add_argument("--auth-file", help="a file holding USER:PASSWORD (instead of --auth): the "
                   "password then appears in no command line")
    p.add_argument("--delay", type=float, default=0.0, help="seconds before each reply")
    p.add_argument("--mail-reply", help="reply to MAIL FROM instead of 250")
    p.add_argument("--rcpt-reply", action="append", default=[],
                   help="ADDRESS=REPLY: reply to RCPT TO for that address")
    p.add_argument("--data-cmd-reply", help="reply to the DATA command instead of 354")
    p.add_argument("--data-reply", help="reply after the message body instead of 250")
    p.add_argument("--sink", action="store_true", help="keep only the size of each message")
    p.add_argument("--oauth2", help="USER:TOKEN accepted by XOAUTH2 and OAUTHBEARER; with it "
                   "the server offers no password mechanism")
    p.add_argument("--oauth2-file", help="a file holding USER:TOKEN (instead of --oauth2)")
    p.add_argument("--oauth2-mechanisms", default="XOAUTH2,OAUTHBEARER",
                   help="which bearer mechanisms to offer, comma-separated")
    p.add_argument("--size-limit", type=int, help="SIZE advertised and enforced, in bytes")
    p.add_argument("--advertise-auth", choices=("standard", "old", "both", "none"),
                   default="standard",
                   help="how EHLO names the AUTH mechanisms: \"AUTH PLAIN LOGIN\" (RFC 4954), "
                   "only the old \"AUTH=PLAIN LOGIN\", both lines, or not at all; AUTH is "
                   "taken either way")
    return p.parse_args()


ARGS = parse_args()
if ARGS.auth_file:
    with open(ARGS.auth_file, encoding="utf-8") as f:
        ARGS.auth = f.read()
if ARGS.oauth2_file:
    with open(ARGS.oauth2_file, encoding="utf-8") as f:
        ARGS.oauth2 = f.read()
COUNTER = [0]


def append(name, line):
    with open(os.path.join(ARGS.record, name), "a", encoding="utf-8") as f:
        f.write(line + "\n")


def is_tls(server):
    if server._tls_protocol is not None:
        return True
    transport = server.transport
    return transport is not None and transport.get_extra_info("ssl_object") is not None


class RecordingSMTP(SMTP):
    def connection_made(self, transport):
        if self._original_transport is None and self.transport is None:
            append("connections", "connect")
        super().connection_made(transport)

    async def push(self, status):
        if (isinstance(status, str) and status.startswith("250-AUTH ")
                and ARGS.advertise_auth != "standard"):
            old = "250-AUTH=" + status[len("250-AUTH "):]
            lines = {"old": [old], "both": [status, old], "none": []}[ARGS.advertise_auth]
            for line in lines:
                await self.push_line(line)
            return
        await self.push_line(status)

    async def push_line(self, status):
        if ARGS.delay:
            await asyncio.sleep(ARGS.delay)
        await super().push(status)

    async def smtp_MAIL(self, arg):
        append("mail", arg or "")
        await super().smtp_MAIL(arg)

    async def smtp_STARTTLS(self, arg):
        if ARGS.refuse_starttls:
            await self.push("454 4.7.0 TLS not available due to temporary reason")
            return
        await super().smtp_STARTTLS(arg)

    async def smtp_DATA(self, arg):
        if ARGS.data_cmd_reply and self.envelope.rcpt_tos:
            await self.push(ARGS.data_cmd_reply)
            return
        await super().smtp_DATA(arg)


def bearer_fields(text):
    """The key=value pairs of an XOAUTH2 or OAUTHBEARER response (separated by 0x01)."""
    fields = {}
    for item in text.split("\x01"):
        if "=" in item:
            key, value = item.split("=", 1)
            fields[key] = value
    return fields


async def bearer_auth(server, args, mechanism):
    if len(args) > 1:
        try:
            raw = base64.b64decode(args[1], validate=True)
        except ValueError:
            return AuthResult(success=False, handled=False,
                              message="501 5.5.2 Can't decode base64")
    else:
        raw = await server.challenge_auth("")
        if raw is MISSING:
            return AuthResult(success=False, handled=True)
    text = raw.decode("utf-8", "replace")
    fields = bearer_fields(text)
    if mechanism == "XOAUTH2":
        user = fields.get("user", "")
    else:
        # gs2 header "n,a=USER," before the first 0x01 (RFC 7628 3.1).
        header = text.split("\x01", 1)[0]
        user = next((p[2:] for p in header.split(",") if p.startswith("a=")), "")
    want_user, want_token = ARGS.oauth2.split(":", 1)
    ok = user == want_user and fields.get("auth", "") == "Bearer " + want_token
    append("auth", "tls=%d ok=%d" % (is_tls(server), ok))
    append("mechanisms", mechanism)
    if ok:
        return AuthResult(success=True)
    # As the large providers answer: an error document as a challenge, then 535 once the
    # client has acknowledged it (RFC 7628 3.2.2).
    error = json.dumps({"status": "invalid_token", "schemes": "Bearer"})
    await server.challenge_auth(error)
    return AuthResult(success=False, handled=False,
                      message="535 5.7.8 Authentication unsuccessful: invalid token")


class Handler:
    async def auth_XOAUTH2(self, server, args):
        return await bearer_auth(server, args, "XOAUTH2")

    async def auth_OAUTHBEARER(self, server, args):
        return await bearer_auth(server, args, "OAUTHBEARER")

    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        if ARGS.mail_reply:
            return ARGS.mail_reply
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        for rule in ARGS.rcpt_reply:
            who, reply = rule.split("=", 1)
            if who == address:
                return reply
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if ARGS.data_reply:
            return ARGS.data_reply
        COUNTER[0] += 1
        base = os.path.join(ARGS.record, "msg-%d" % COUNTER[0])
        content = envelope.original_content or b""
        with open(base + ".eml", "wb") as f:
            f.write(b"" if ARGS.sink else content)
        with open(base + ".envelope", "w", encoding="utf-8") as f:
            f.write("\n".join([envelope.mail_from] + envelope.rcpt_tos) + "\n")
        with open(base + ".session", "w", encoding="utf-8") as f:
            f.write("tls=%d\nauth=%d\nsize=%d\n" % (is_tls(server), bool(session.authenticated),
                                                   len(content)))
        return "250 2.0.0 Message accepted"


class JsonStore:
    def __init__(self):
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(ARGS.record, "%s%d" % (ARGS.prefix, self.count))
        with open(base + ".eml.part", "wb") as f:
            f.write(envelope.original_content)
        with open(base + ".json.part", "w") as f:
            json.dump({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos}, f)
        last = ARGS.complete_last
        first = "json" if last == "eml" else "eml"
        os.rename(base + "." + first + ".part", base + "." + first)
        os.rename(base + "." + last + ".part", base + "." + last)
        return "250 OK"


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = False
    if ARGS.auth and isinstance(auth_data, LoginPassword):
        user, password = ARGS.auth.split(":", 1)
        ok = auth_data.login == user.encode() and auth_data.password == password.encode()
    append("auth", "tls=%d ok=%d" % (is_tls(server), ok))
    # handled=False: aiosmtpd answers a failure with its 535 itself.
    return AuthResult(success=ok, handled=False)


def tls_context():
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(ARGS.cert, ARGS.key)
    return ctx


def recording_server():
    starttls = ARGS.starttls or ARGS.require_starttls or ARGS.refuse_starttls
    kwargs = dict(
        hostname=ARGS.hostname or "test.invalid",
        decode_data=False,
        data_size_limit=ARGS.size_limit or 64 * 1024 * 1024,
        # AUTH is accepted without TLS so that a client sending the password in the clear is
        # caught in the record instead of stopped by the server.
        auth_require_tls=False,
        timeout=60,
    )
    if starttls:
        kwargs["tls_context"] = tls_context()
        kwargs["require_starttls"] = ARGS.require_starttls
    if ARGS.auth:
        kwargs["authenticator"] = authenticator
    offered = set(ARGS.oauth2_mechanisms.split(",")) if ARGS.oauth2 else set()
    excluded = [m for m in ("XOAUTH2", "OAUTHBEARER") if m not in offered]
    if ARGS.oauth2 and not ARGS.auth:
        excluded += ["LOGIN", "PLAIN"]
    kwargs["auth_exclude_mechanism"] = excluded
    return (lambda: RecordingSMTP(Handler(), **kwargs),
            tls_context() if ARGS.implicit_tls else None)


def json_server():
    store = JsonStore()
    kwargs = dict(hostname=ARGS.hostname or "localhost", decode_data=False)
    if ARGS.smtputf8:
        kwargs["enable_SMTPUTF8"] = True
    if ARGS.size_limit:
        kwargs["data_size_limit"] = ARGS.size_limit
    return lambda: SMTP(store, **kwargs), None


async def main():
    loop = asyncio.get_running_loop()
    factory, tls = recording_server() if ARGS.store == "recording" else json_server()
    server = await loop.create_server(factory, host="127.0.0.1", port=ARGS.port, ssl=tls)
    port = server.sockets[0].getsockname()[1]
    print("PORT %d" % port, flush=True)
    # Ends when the test closes our standard input (or dies), or at the end of its lifetime.
    done = loop.create_future()
    threading.Thread(target=lambda: (sys.stdin.buffer.read(),
                                     loop.call_soon_threadsafe(done.set_result, None)),
                     daemon=True).start()
    try:
        await asyncio.wait_for(done, timeout=ARGS.lifetime)
    except asyncio.TimeoutError:
        pass
    server.close()


if __name__ == "__main__":
    asyncio.run(main())
