"""An RFC 3161 time-stamp authority for the tests: `openssl ts -reply` behind HTTP.

    tsa_server.py --folder DIR --key TSA.key --cert TSA.pem --ca CA.pem [--mode MODE]

Listens on 127.0.0.1 on a free port and prints "PORT <n>" once it accepts requests; ends when its
standard input closes. Each POST's body is a time-stamp query, answered as application/
timestamp-reply by openssl with the TSA key. --mode other-data answers with a token for other
data than asked (a fresh query over other bytes); --mode garbage answers bytes that are no reply;
--mode refuse answers HTTP 500. The queries it got are kept as DIR/query-<n>.tsq.
"""
import argparse
import http.server
import os
import subprocess
import sys
import threading

CONFIG = """
[ tsa ]
default_tsa = tsa_config
[ tsa_config ]
serial = {folder}/serial
crypto_device = builtin
default_policy = 1.2.3.4.1
signer_digest = sha256
digests = sha256, sha384, sha512
accuracy = secs:1
ordering = no
tsa_name = no
ess_cert_id_chain = no
ess_cert_id_alg = sha256
"""


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--folder", required=True)
    p.add_argument("--key", required=True)
    p.add_argument("--cert", required=True)
    p.add_argument("--ca", required=True)
    p.add_argument("--mode", default="good", choices=("good", "other-data", "garbage", "refuse"))
    a = p.parse_args()
    config = os.path.join(a.folder, "tsa.cnf")
    with open(config, "w") as f:
        f.write(CONFIG.format(folder=a.folder))
    with open(os.path.join(a.folder, "serial"), "w") as f:
        f.write("01\n")
    count = [0]
    lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def do_POST(self):
            body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
            with lock:
                count[0] += 1
                n = count[0]
                query = os.path.join(a.folder, "query-%d.tsq" % n)
                with open(query, "wb") as f:
                    f.write(body)
                if a.mode == "refuse":
                    self.send_response(500)
                    self.end_headers()
                    return
                if a.mode == "garbage":
                    reply = b"not a time-stamp reply"
                else:
                    if a.mode == "other-data":
                        other = os.path.join(a.folder, "other.bin")
                        with open(other, "wb") as f:
                            f.write(b"other data %d" % n)
                        subprocess.run(["openssl", "ts", "-query", "-data", other, "-sha256",
                                        "-cert", "-out", query], check=True,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                    out = os.path.join(a.folder, "reply-%d.tsr" % n)
                    subprocess.run(["openssl", "ts", "-reply", "-config", config, "-queryfile",
                                    query, "-inkey", a.key, "-signer", a.cert, "-chain", a.ca,
                                    "-out", out], check=True, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
                    with open(out, "rb") as f:
                        reply = f.read()
            self.send_response(200)
            self.send_header("Content-Type", "application/timestamp-reply")
            self.send_header("Content-Length", str(len(reply)))
            self.end_headers()
            self.wfile.write(reply)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print("PORT %d" % server.server_address[1], flush=True)
    sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()
