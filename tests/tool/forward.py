"""A TCP forwarder: listens on HOST (a non-loopback address of this machine) on a free port,
prints "PORT <n>", and joins every connection to 127.0.0.1:TARGET. Lets a test reach a server
on loopback through an address that does not count as loopback. Ends when standard input closes.

Usage: forward.py HOST TARGET
"""
import asyncio
import sys


async def pipe(reader, writer):
    try:
        while True:
            data = await reader.read(65536)
            if not data:
                break
            writer.write(data)
            await writer.drain()
    except ConnectionError:
        pass
    finally:
        writer.close()


async def main(host, target):
    async def session(reader, writer):
        try:
            up_reader, up_writer = await asyncio.open_connection("127.0.0.1", target)
        except OSError:
            writer.close()
            return
        await asyncio.gather(pipe(reader, up_writer), pipe(up_reader, writer))

    loop = asyncio.get_running_loop()
    server = await asyncio.start_server(session, host, 0)
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)
    await loop.run_in_executor(None, sys.stdin.read)
    server.close()


if __name__ == "__main__":
    asyncio.run(main(sys.argv[1], int(sys.argv[2])))
