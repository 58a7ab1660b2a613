"""Parses one message with Python's email package and describes it as JSON.

usage: read_mail.py MESSAGE OUTDIR
Each attachment's decoded bytes are written to OUTDIR/part-N; the JSON names those files.
"""
import email
import email.header
import email.policy
import email.utils
import json
import os
import sys


def main(path, outdir):
    with open(path, "rb") as f:
        raw = f.read()
    msg = email.message_from_bytes(raw, policy=email.policy.default)
    legacy = email.message_from_bytes(raw, policy=email.policy.compat32)
    head = raw.split(b"\r\n\r\n", 1)[0] if b"\r\n\r\n" in raw else raw.split(b"\n\n", 1)[0]
    result = {
        "header_names": [name.lower() for name in msg.keys()],
        "raw_header_lines": head.decode("ascii", "replace").splitlines(),
        "subject": str(msg.get("subject", "")),
        "from": str(msg.get("from", "")),
        "to": [a.addr_spec for a in msg["to"].addresses] if msg["to"] else [],
        "to_names": [a.display_name for a in msg["to"].addresses] if msg["to"] else [],
        "cc": [a.addr_spec for a in msg["cc"].addresses] if msg["cc"] else [],
        # Display names as RFC 2047 6.2 reads them: white space between adjacent encoded words
        # dropped (the default policy's address parser keeps it).
        "rfc2047_names": {
            field: [str(email.header.make_header(email.header.decode_header(display)))
                    for display, _ in email.utils.getaddresses(legacy.get_all(field) or [])]
            for field in ("from", "to", "cc")},
        "defects": [type(d).__name__ for d in msg.defects],
        "text": None,
        "text_charset": None,
        "attachments": [],
    }
    n = 0
    for part in msg.walk():
        if part.is_multipart():
            continue
        if part.get_content_disposition() == "attachment":
            n += 1
            saved = os.path.join(outdir, "part-%d" % n)
            with open(saved, "wb") as f:
                f.write(part.get_payload(decode=True))
            result["attachments"].append({
                "filename": part.get_filename(),
                "content_type": part.get_content_type(),
                "charset": part.get_param("charset"),
                "transfer_encoding": part.get("content-transfer-encoding", ""),
                "saved": saved,
            })
        elif part.get_content_type() == "text/plain" and result["text"] is None:
            result["text"] = part.get_content()
            result["text_charset"] = part.get_param("charset")
    print(json.dumps(result))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
