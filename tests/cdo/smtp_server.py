"""A recording SMTP server for the mail component's tests, on aiosmtpd.

Listens on 127.0.0.1 on a free port and prints "PORT <n>" once it accepts connections. Into
--record it writes: "connections" (one line per connection), "auth" (one line per AUTH:
"tls=<0|1> ok=<0|1>"), "mechanisms" (the mechanism of each AUTH), and per message msg-<n>.eml (the content as received, dot-stuffing
undone), msg-<n>.envelope (MAIL FROM, then one RCPT per line) and msg-<n>.session
("tls=<0|1>" and "auth=<0|1>").
"""
import argparse
import asyncio
import os
import ssl
import sys

import base64
import json

from aiosmtpd.smtp import MISSING, SMTP, AuthResult, LoginPassword


def parse_args():
    p = argparse.ArgumentParser()
    p.add_argument("--record", required=True)
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--starttls", action="store_true", help="offer STARTTLS")
    p.add_argument("--require-starttls", action="store_true")
    p.add_argument("--refuse-starttls", action="store_true",
                   help="offer STARTTLS but answer it with 454")
    p.add_argument("--implicit-tls", action="store_true")
    p.add_argument("--auth", help="USER:PASSWORD accepted by AUTH")
    p.add_argument("--delay", type=float, default=0.0, help="seconds before each reply")
    p.add_argument("--mail-reply", help="reply to MAIL FROM instead of 250")
    p.add_argument("--rcpt-reply", action="append", default=[],
                   help="ADDRESS=REPLY: reply to RCPT TO for that address")
    p.add_argument("--data-cmd-reply", help="reply to the DATA command instead of 354")
    p.add_argument("--data-reply", help="reply after the message body instead of 250")
    p.add_argument("--sink", action="store_true", help="keep only the size of each message")
    p.add_argument("--oauth2", help="USER:TOKEN accepted by XOAUTH2 and OAUTHBEARER; with it "
                   "the server offers no password mechanism")
    p.add_argument("--oauth2-mechanisms", default="XOAUTH2,OAUTHBEARER",
                   help="which bearer mechanisms to offer, comma-separated")
    p.add_argument("--size-limit", type=int, help="SIZE advertised and enforced, in bytes")
    return p.parse_args()


ARGS = parse_args()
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
        if ARGS.delay:
            await asyncio.sleep(ARGS.delay)
        await super().push(status)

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


async def main():
    loop = asyncio.get_running_loop()
    starttls = ARGS.starttls or ARGS.require_starttls or ARGS.refuse_starttls
    kwargs = dict(
        hostname="test.invalid",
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
    server = await loop.create_server(
        lambda: RecordingSMTP(Handler(), **kwargs), host="127.0.0.1", port=0,
        ssl=tls_context() if ARGS.implicit_tls else None)
    port = server.sockets[0].getsockname()[1]
    print("PORT %d" % port, flush=True)
    # Ends when the test closes our standard input (or dies).
    await loop.run_in_executor(None, sys.stdin.read)
    server.close()


if __name__ == "__main__":
    asyncio.run(main())
