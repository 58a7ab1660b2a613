"""Reads a stored report mail with Python's email module (an independent MIME reader).

Usage: read_report_mail.py MESSAGE FOLDER
Prints JSON: headers, the content types in walking order, the decoded HTML and its part's
charset, the decoded plain text, and every part with a Content-Location or a file name (with
its Content-ID without brackets), whose decoded bytes are written to FOLDER/part<i>.
"""
import email
import json
import os
import sys
from email import policy


def main(message_path, folder):
    with open(message_path, "rb") as f:
        msg = email.message_from_binary_file(f, policy=policy.default)
    out = {
        "subject": str(msg.get("Subject", "")),
        "from": str(msg.get("From", "")),
        "sender": str(msg.get("Sender", "")),
        "to": str(msg.get("To", "")),
        "cc": str(msg.get("Cc", "")),
        "types": [part.get_content_type() for part in msg.walk()],
        "html": "",
        "html_charset": "",
        "text": "",
        "parts": [],
    }
    html = msg.get_body(preferencelist=("html",))
    if html is not None:
        out["html"] = html.get_content()
        out["html_charset"] = html.get_content_charset() or ""
    text = msg.get_body(preferencelist=("plain",))
    if text is not None:
        out["text"] = text.get_content()
    for part in msg.walk():
        name = part.get("Content-Location") or part.get_filename()
        if not name or part.get_content_maintype() == "multipart":
            continue
        path = os.path.join(folder, "part%d" % len(out["parts"]))
        with open(path, "wb") as f:
            f.write(part.get_payload(decode=True) or b"")
        cid = str(part.get("Content-ID", "")).strip()
        if cid.startswith("<") and cid.endswith(">"):
            cid = cid[1:-1]
        out["parts"].append({"name": str(name), "type": part.get_content_type(), "path": path,
                             "cid": cid})
    print(json.dumps(out))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
