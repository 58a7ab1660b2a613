"""Parses a stored message with Python's email module for the mail tests.

Usage: parse_message.py MESSAGE FOLDER
Prints JSON: the To, Cc and Bcc headers, the subject, the text body, and each part that
carries a file name, whose decoded bytes are written to FOLDER/attachment<i>.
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
        "to": [str(h) for h in msg.get_all("To", [])],
        "cc": [str(h) for h in msg.get_all("Cc", [])],
        "bcc": [str(h) for h in msg.get_all("Bcc", [])],
        "subject": str(msg.get("Subject", "")),
        "body": "",
        "attachments": [],
    }
    body = msg.get_body(preferencelist=("plain",))
    if body is not None:
        out["body"] = body.get_content()
    for part in msg.walk():
        name = part.get_filename()
        if name is None:
            continue
        path = os.path.join(folder, "attachment%d" % len(out["attachments"]))
        with open(path, "wb") as f:
            f.write(part.get_payload(decode=True) or b"")
        out["attachments"].append({"filename": name, "path": path})
    print(json.dumps(out))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
