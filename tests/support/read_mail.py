"""The mail reader of every suite: reads one stored message with Python's email package (a MIME
reader independent of the one under test) and prints what the tests check.

usage: read_mail.py --form keys MESSAGE
       read_mail.py --form addresses|headers|report MESSAGE FOLDER

keys: one "key<TAB>hex(utf-8 value)" line each, so that any byte survives the trip. Keys:
  structure, header.<Name> (decoded; one line per occurrence), header_names,
  name.<From|To|Cc> (each display name, decoded as RFC 2047 6.2 says: white space between
  adjacent encoded words dropped, which the default policy's address parser keeps),
  raw.max_line, raw.bare_lf, raw.bare_cr, related.param.type, and for each leaf part i
  (depth-first): part.<i>.type, part.<i>.charset, part.<i>.cte, part.<i>.location,
  part.<i>.cid, part.<i>.body (decoded payload bytes; text decoded by its charset and encoded
  as UTF-8).
addresses: JSON of the header names, the raw header lines, subject, from, the To addresses and
  display names, Cc, the RFC 2047 display names, the parser's defects, the first text/plain
  part, and each attachment, whose decoded bytes are written to FOLDER/part-<n>.
headers: JSON of the To, Cc and Bcc headers, the subject, the text body, and each part that
  carries a file name, whose decoded bytes are written to FOLDER/attachment<i>.
report: JSON of the headers, the content types in walking order, the decoded HTML and its
  part's charset, the decoded plain text, and every part with a Content-Location or a file name
  (with its Content-ID without brackets), whose decoded bytes are written to FOLDER/part<i>.
"""
import argparse
import email
import email.header
import email.policy
import email.utils
import json
import os
import sys


def rfc2047_names(legacy, field):
    return [str(email.header.make_header(email.header.decode_header(display)))
            for display, _ in email.utils.getaddresses(legacy.get_all(field) or [])]


def keys_form(raw, msg, legacy, folder):
    def out(key, value):
        if isinstance(value, str):
            value = value.encode("utf-8", "surrogateescape")
        sys.stdout.write("%s\t%s\n" % (key, value.hex()))

    def structure(part):
        if part.is_multipart():
            inner = ",".join(structure(p) for p in part.iter_parts())
            return "%s(%s)" % (part.get_content_type(), inner)
        return part.get_content_type()

    lines = raw.split(b"\r\n")
    out("raw.max_line", str(max(len(l) for l in lines)))
    out("raw.bare_lf", str(sum(l.count(b"\n") for l in lines)))
    out("raw.bare_cr", str(sum(l.count(b"\r") for l in lines)))
    out("structure", structure(msg))
    out("header_names", ",".join(msg.keys()))
    for name in ("Subject", "From", "Sender", "To", "Cc", "Bcc", "Date", "Message-ID",
                 "MIME-Version"):
        for value in msg.get_all(name) or []:
            out("header." + name, str(value))
    for name in ("From", "To", "Cc"):
        for decoded in rfc2047_names(legacy, name):
            out("name." + name, decoded)
    i = 0
    for part in msg.walk():
        if part.is_multipart():
            if part.get_content_type() == "multipart/related":
                out("related.param.type", part.get_param("type") or "")
            continue
        out("part.%d.type" % i, part.get_content_type())
        out("part.%d.charset" % i, part.get_content_charset() or "")
        out("part.%d.cte" % i, part.get("Content-Transfer-Encoding", ""))
        out("part.%d.location" % i, part.get("Content-Location", ""))
        out("part.%d.cid" % i, part.get("Content-ID", ""))
        payload = part.get_payload(decode=True) or b""
        if part.get_content_maintype() == "text":
            payload = payload.decode(part.get_content_charset() or "ascii").encode("utf-8")
        out("part.%d.body" % i, payload)
        i += 1


def addresses_form(raw, msg, legacy, folder):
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
        "rfc2047_names": {field: rfc2047_names(legacy, field) for field in ("from", "to", "cc")},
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
            saved = os.path.join(folder, "part-%d" % n)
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


def headers_form(raw, msg, legacy, folder):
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


def report_form(raw, msg, legacy, folder):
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


FORMS = {"keys": keys_form, "addresses": addresses_form, "headers": headers_form,
         "report": report_form}


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--form", choices=sorted(FORMS), required=True)
    p.add_argument("message")
    p.add_argument("folder", nargs="?", help="where the decoded parts are written")
    args = p.parse_args()
    if args.form != "keys" and not args.folder:
        p.error("--form %s needs a FOLDER" % args.form)
    with open(args.message, "rb") as f:
        raw = f.read()
    if args.form in ("headers", "report"):
        # Read as a file is read: line ends become "\n" in the decoded texts.
        with open(args.message, "rb") as f:
            msg = email.message_from_binary_file(f, policy=email.policy.default)
    else:
        msg = email.message_from_bytes(raw, policy=email.policy.default)
    legacy = email.message_from_bytes(raw, policy=email.policy.compat32)
    FORMS[args.form](raw, msg, legacy, args.folder)


if __name__ == "__main__":
    main()
