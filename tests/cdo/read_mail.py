"""Reads one received message with Python's email package and prints what the tests check,
one "key<TAB>hex(utf-8 value)" line each, so that any byte survives the trip.

Keys: structure, header.<Name> (decoded; one line per occurrence), header_names,
name.<From|To|Cc> (each display name, decoded as RFC 2047 6.2 says: white space between
adjacent encoded words dropped, which the default policy's address parser keeps), raw.max_line,
raw.bare_lf, raw.bare_cr, and for each leaf part i (depth-first): part.<i>.type,
part.<i>.charset, part.<i>.cte, part.<i>.location, part.<i>.cid, part.<i>.param.type,
part.<i>.body (decoded payload bytes; text decoded by its charset and encoded as UTF-8).
"""
import email
import email.header
import email.policy
import email.utils
import sys


def out(key, value):
    if isinstance(value, str):
        value = value.encode("utf-8", "surrogateescape")
    sys.stdout.write("%s\t%s\n" % (key, value.hex()))


def structure(part):
    if part.is_multipart():
        inner = ",".join(structure(p) for p in part.iter_parts())
        return "%s(%s)" % (part.get_content_type(), inner)
    return part.get_content_type()


def main():
    raw = open(sys.argv[1], "rb").read()
    lines = raw.split(b"\r\n")
    out("raw.max_line", str(max(len(l) for l in lines)))
    out("raw.bare_lf", str(sum(l.count(b"\n") for l in lines)))
    out("raw.bare_cr", str(sum(l.count(b"\r") for l in lines)))
    msg = email.message_from_bytes(raw, policy=email.policy.default)
    out("structure", structure(msg))
    out("header_names", ",".join(msg.keys()))
    for name in ("Subject", "From", "Sender", "To", "Cc", "Bcc", "Date", "Message-ID",
                 "MIME-Version"):
        for value in msg.get_all(name) or []:
            out("header." + name, str(value))
    legacy = email.message_from_bytes(raw, policy=email.policy.compat32)
    for name in ("From", "To", "Cc"):
        for display, _ in email.utils.getaddresses(legacy.get_all(name) or []):
            decoded = email.header.make_header(email.header.decode_header(display))
            out("name." + name, str(decoded))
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


if __name__ == "__main__":
    main()
