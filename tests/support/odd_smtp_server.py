"""A hand-written SMTP server for behaviours aiosmtpd will not show: silence, dropped
connections, a hostile reply. Prints "PORT <n>"; records into --record: "connections" (a line
per connection), "commands" (every command line received) and "bodies" (a line per complete
message body received).

Modes:
  silent             accept and never send a byte
  greeting-554       greet with 554 and close
  drop-on-connect    accept and close at once
  drop-at-mail       close the connection when MAIL FROM arrives
  drop-at-data       close when the DATA command arrives
  drop-in-body       answer DATA with 354, close after the first body bytes
  drop-after-body    read the whole body, close without a reply
  silent-at-data     never answer the DATA command
  silent-after-body  read the whole body, never answer
  auth-echo          offer AUTH, refuse it quoting what the client sent
  auth-echo-bare     offer AUTH PLAIN, refuse it quoting the client's response twice, its
                     base64 padding cut off
  bearer-echo        the same offering OAUTHBEARER and XOAUTH2, also quoting the decoded response
  xoauth2-echo       the same offering XOAUTH2 only
  no-auth            offer no AUTH (EHLO names 8BITMIME only), take the message
  helo-only          refuse EHLO (502), take HELO, then take the message
"""
import argparse
import asyncio
import base64
import os
import sys

p = argparse.ArgumentParser()
p.add_argument("--record", required=True)
p.add_argument("--mode", required=True)
ARGS = p.parse_args()


def append(name, line):
    with open(os.path.join(ARGS.record, name), "a", encoding="utf-8") as f:
        f.write(line + "\n")


async def session(reader, writer):
    mode = ARGS.mode
    append("connections", "connect")

    async def send(text):
        writer.write(text.encode() + b"\r\n")
        await writer.drain()

    async def hang():
        # Stay connected, silent, until the client gives up.
        while await reader.read(65536):
            pass

    try:
        if mode == "silent":
            return await hang()
        if mode == "drop-on-connect":
            return
        if mode == "greeting-554":
            return await send("554 5.3.2 odd.invalid no service today")
        await send("220 odd.invalid ESMTP")
        while True:
            raw = await reader.readline()
            if not raw:
                return
            line = raw.decode("utf-8", "replace").rstrip("\r\n")
            append("commands", line)
            verb = line.split(" ", 1)[0].upper()
            if verb == "EHLO" and mode == "helo-only":
                await send("502 5.5.2 EHLO not implemented")
            elif verb in ("EHLO", "HELO"):
                if mode == "auth-echo":
                    await send("250-odd.invalid\r\n250 AUTH PLAIN LOGIN")
                elif mode == "auth-echo-bare":
                    await send("250-odd.invalid\r\n250 AUTH PLAIN")
                elif mode == "bearer-echo":
                    await send("250-odd.invalid\r\n250 AUTH OAUTHBEARER XOAUTH2")
                elif mode == "xoauth2-echo":
                    await send("250-odd.invalid\r\n250 AUTH XOAUTH2")
                else:
                    await send("250-odd.invalid\r\n250 8BITMIME")
            elif verb == "AUTH" and (mode.endswith("-echo") or mode == "auth-echo-bare"):
                words = line.split(" ")
                if len(words) == 2:
                    await send("334 ")
                    answer = (await reader.readline()).decode("utf-8", "replace").strip()
                    append("commands", answer)
                    words.append(answer)
                if mode == "auth-echo-bare":
                    bare = words[-1].rstrip("=")
                    await send("535 5.7.8 rejected: %s (once more: %s)" % (bare, bare))
                    continue
                if mode != "auth-echo":
                    try:
                        words.append(base64.b64decode(words[-1]).decode("utf-8", "replace"))
                    except ValueError:
                        pass
                await send("535 5.7.8 rejected: " + " ".join(words[1:]))
            elif verb == "MAIL":
                if mode == "drop-at-mail":
                    return
                await send("250 OK")
            elif verb == "RCPT":
                await send("250 OK")
            elif verb == "DATA":
                if mode == "drop-at-data":
                    return
                if mode == "silent-at-data":
                    return await hang()
                await send("354 End data with <CR><LF>.<CR><LF>")
                if mode == "drop-in-body":
                    await reader.read(16)
                    return
                while True:
                    body = await reader.readline()
                    if not body:
                        return
                    if body == b".\r\n":
                        break
                append("bodies", "body")
                if mode == "drop-after-body":
                    return
                if mode == "silent-after-body":
                    return await hang()
                await send("250 OK")
            elif verb == "QUIT":
                await send("221 Bye")
                return
            else:
                await send("502 5.5.2 not implemented")
    except (ConnectionError, asyncio.IncompleteReadError):
        pass
    finally:
        writer.close()


async def main():
    loop = asyncio.get_running_loop()
    server = await asyncio.start_server(session, "127.0.0.1", 0)
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)
    await loop.run_in_executor(None, sys.stdin.read)
    server.close()


if __name__ == "__main__":
    asyncio.run(main())
