#!/usr/bin/python3
"""Writes the expected pages of the compose golden cases.

An independent model of the report composer, written from the description of the page rather
than from the C++ code, so that the two can check each other. Run it after adding or changing a
case and review the diff of the .expected files by eye before committing them:

    /usr/bin/python3 tests/data/compose/oracle.py

For every <case>.json in this folder it writes one of
  <case>.expected        the report file's bytes (UTF-16LE, no byte-order mark)
  <case>.utf8.expected   the page as `--utf8` prints it (a lone surrogate becomes U+FFFD)
  <case>.exit            "N\\n<text the message on standard error must contain>" for exit 1 or 2
The temporary folder, from its leading to its trailing '/', appears in the pages as /@TEMPFOLDER@/.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TEMP = "/@TEMPFOLDER@/"

# The page's fixed fragments. \t tab, \r carriage return, \n line feed, \" double quote.
CELL = "\t\t\t\t\t\t<TD>\t\t\t\t\t\t%s\t\t\t\t\t\t</TD>\t\t\t\t\t\t"
ROW_START = ("\r<TR> \t\t\t<TD style=\"WIDTH: 131px\"> \t\t\t\t<DIV class = \"sizedPt\" "
             "style=\"WIDTH: 125px; HEIGHT: 19px\" ms_positioning=\"FlowLayout\">")
ROW_MIDDLE = ("</DIV> \t\t\t</TD> \t\t\t<TD> \t\t\t\t<DIV class = \"sizedPt\" "
              "style=\"WIDTH: 500px; HEIGHT: 19px\" ms_positioning=\"FlowLayout\">")
ROW_END = " </DIV> \t\t\t</TD> \t\t\t</TR>\r"
RECEIPT_START = ("\t\t\t\t\t\t\t\t\t <DIV class = \"sizedPtx\" style=\"LEFT: .1cm; TOP: .1cm; "
                 "POSITION: relative; HEIGHT: 300px\">")
RECEIPT_END = "</DIV> \t\t\t\t\t\t\t\t"
HEADER = ("\t<TR> " + "\t" * 11 + "<TD style=\"WIDTH: 330px\"> " + "\t" * 12 +
          "<DIV class = \"sizedPt1\" style=\"FONT-WEIGHT: bold; WIDTH: 320px; HEIGHT: 31px; "
          "TEXT-ALIGN: center\" ms_positioning=\"FlowLayout\" align=\"center\">%s</DIV> " +
          "\t" * 11 + "</TD> " + "\t" * 11 + "<TD> " + "\t" * 11 +
          "<DIV id=\"Div2\" class = \"sizedPt1\" style=\"FONT-WEIGHT: bold; WIDTH: 330px; "
          "HEIGHT: 30px; LEFT:2px\" ms_positioning=\"FlowLayout\" align=\"center\">%s</DIV> " +
          "\t" * 11 + "</TD> " + "\t" * 10 + "</TR>")
IMAGE_CELL = ("<DIV align=\"center\">\t\t\t\t\t\t\t\t\t<IMG align=\"middle\" style=\"WIDTH: 320px; "
              "HEIGHT: 240px\" alt=\"\" src=\"%s\"> \t\t\t\t\t\t\t\t</DIV>\r\n")
NO_IMAGE_CELL = ("\t<DIV class = \"sizedPtxx\" align=\"center\"> \t\t\t\t\t\t\t\t\t%s "
                 "\t\t\t\t\t\t\t\t</DIV>")
LOGO_START = "<IMG style=\"LEFT: 0px \" alt=\"\" src=\""
LOGO_END = "\" align=\"left\" id=\"imgLogo\">"

# The lengths the fragments are known by: a slip of one tab shows up here first.
assert (len(CELL), len(ROW_START), len(ROW_MIDDLE), len(ROW_END)) == (35, 125, 114, 26)
assert (len(RECEIPT_START), len(HEADER), len(IMAGE_CELL), len(NO_IMAGE_CELL)) == (99, 431, 118, 68)

LABELS = {
    "frame": "Frame Time", "siteNumber": "Site Number", "transactionTime": "Transaction Time",
    "transaction": "Transaction", "noImage": "NO IMAGE IS FOUND FOR THE CURRENT RECEIPT",
    "site": "Site Name", "date": "Incident Date", "camera": "Camera", "title": "Incident Report",
    "image": "Image", "receipt": "Receipt", "terminal": "Terminal", "description": "Description",
}

# Hand-picked words that the message of a refused input must contain, by case.
MESSAGES = {}


def units(s):
    """A Python text as a text of UTF-16 units (one char per unit; lone surrogates kept)."""
    b = s.encode("utf-16-le", "surrogatepass")
    return "".join(chr(b[i] | (b[i + 1] << 8)) for i in range(0, len(b), 2))


def to_utf16le(u):
    return b"".join(bytes((ord(c) & 0xFF, ord(c) >> 8)) for c in u)


def to_utf8(u):
    out = []
    i = 0
    while i < len(u):
        c = ord(u[i])
        if 0xD800 <= c <= 0xDBFF and i + 1 < len(u) and 0xDC00 <= ord(u[i + 1]) <= 0xDFFF:
            out.append(chr(0x10000 + ((c - 0xD800) << 10) + (ord(u[i + 1]) - 0xDC00)))
            i += 2
            continue
        out.append("\uFFFD" if 0xD800 <= c <= 0xDFFF else u[i])
        i += 1
    return "".join(out).encode("utf-8")


def find(text, what, start=0):
    """Substring search in units: a negative start finds nothing."""
    if start < 0 or start > len(text):
        return -1
    return text.find(what, start)


def extension(path):
    tokens = [t for t in path.split(".") if t]
    return tokens[-1] if tokens else ""


def split(text, sep):
    parts = []
    start = 0
    while True:
        i = find(text, sep, start)
        if i >= 0:
            parts.append(text[start:i])
            start = i + len(sep)
        else:
            parts.append(text[start:])
            return parts


def is_space(c):
    return c in " \t\n\v\f\r"


class Page:
    def __init__(self, html):
        self.html = html

    def insert(self, at, text):
        at = max(0, min(at, len(self.html)))
        self.html = self.html[:at] + text + self.html[at:]

    def after_marker(self, marker, text, cur):
        p = find(self.html, marker, cur)
        if p > 0:
            cur = p + len(marker)
            self.insert(cur, text)
            return cur
        return p

    def cell(self, content, cur):
        p = find(self.html, "</TR>", cur)
        if p > 0:
            cur = p - 5
            self.insert(cur, fmt(CELL, content))
            return cur
        return p

    def row(self, label, value, cur):
        p = find(self.html, "</TR>", cur)
        if p > 0:
            cur = p + 5
            self.insert(cur, ROW_START + label + ROW_MIDDLE + value + ROW_END)
            return cur
        return p


def fmt(pattern, *args):
    """%s replaced by the arguments in order; the arguments themselves are never scanned."""
    out = []
    pieces = pattern.split("%s")
    for i, piece in enumerate(pieces):
        out.append(piece)
        if i < len(pieces) - 1:
            out.append(args[i])
    return "".join(out)


def compose(rec):
    """Returns the page, or None when the table or its row is missing."""
    pg = Page(rec["html"])
    L = {k: units(v) for k, v in LABELS.items()}
    cur = pg.after_marker("<title>", L["title"], 0)
    if rec["logoPath"]:
        p = find(pg.html, "id=\"logo\">")
        if p > 0 and rec["logoPath"].rfind("/") > 0:
            pg.insert(p + 10, LOGO_START + rec["logoPath"] + LOGO_END)
    else:
        pg.html = pg.html.replace("id=\"tblTitle\" style=\"TOP: 2.4cm;",
                                  "id=\"tblTitle\" style=\"TOP: 1.5cm;")
    cur = pg.after_marker("id=\"ReportTitle\">", L["title"], 0)
    if find(pg.html, "id=\"TrTable\">") <= 0:
        return None
    lines = rec["lines"]
    if lines:
        cur = pg.after_marker("id=\"TrTable\">", fmt(HEADER, L["image"], L["receipt"]), cur)
    cur = find(pg.html, "<TR id=\"TRRow\">", cur)
    if cur <= 0:
        return None
    img = rec["imagePath"]
    slash = img.rfind("/")
    name = img[slash + 1:] if slash > 0 else ""
    content = fmt(IMAGE_CELL, name) if name else fmt(NO_IMAGE_CELL, L["noImage"])
    cur = pg.cell(content, cur)
    if lines:
        body = RECEIPT_START
        for line in lines:
            a, b = 0, len(line)
            while a < b and is_space(line[a]):
                a += 1
            while b > a and is_space(line[b - 1]):
                b -= 1
            body += line[a:b].replace(" ", "&nbsp") + "\r\n<BR>\r\n"
        body += RECEIPT_END
        cur = pg.cell(body, cur)
    f = rec["fields"]
    cur = pg.after_marker("id=\"DateTitle\">", L["date"], cur)
    cur = pg.after_marker("id=\"Date\">", f["date"], cur)
    if f["frameTime"]:
        cur = pg.row(L["frame"], f["frameTime"], cur)
    cur = pg.after_marker("id=\"SiteTitle\">", L["site"], cur)
    cur = pg.after_marker("id=\"Site\">", f["site"], cur)
    if f["siteNumber"]:
        cur = pg.row(L["siteNumber"], f["siteNumber"], cur)
    cur = pg.after_marker("id=\"CameraTitle\">", L["camera"], cur)
    cur = pg.after_marker("id=\"Camera\">", f["camera"], cur)
    if f["terminal"]:
        cur = pg.row(L["terminal"], f["terminal"], cur)
    if f["transaction"]:
        cur = pg.row(L["transaction"], f["transaction"], cur)
        cur = pg.row(L["transactionTime"], f["transactionTime"], cur)
    if f["description"]:
        value = "".join(piece + "<BR>" for piece in split(f["description"], "\r\n"))
        cur = pg.row(L["description"], value, cur)
    if f["liability"]:
        cur = pg.after_marker("id=\"liability\">", f["liability"], cur)
    return pg.html


class Refused(Exception):
    pass


def decode_template(data):
    if data[:2] == b"\xff\xfe":
        return "".join(chr(data[i] | (data[i + 1] << 8)) for i in range(2, len(data) - 1, 2))
    if data[:2] == b"\xfe\xff":
        return "".join(chr((data[i] << 8) | data[i + 1]) for i in range(2, len(data) - 1, 2))
    if data[:3] == b"\xef\xbb\xbf":
        data = data[3:]
    return units(data.decode("utf-8"))


TEXT_KEYS = ["site", "camera", "date", "frameTime", "siteNumber", "description", "transaction",
             "transactionTime", "terminal", "liability"]


def load(case_path):
    with open(case_path, "rb") as fh:
        raw = fh.read()
    try:
        doc = json.loads(raw.decode("utf-8"))
    except ValueError as e:
        raise Refused("malformed JSON") from e
    if not isinstance(doc, dict):
        raise Refused("must be a JSON object")

    def text(key):
        v = doc.get(key)
        if v is None:
            return ""
        if not isinstance(v, str):
            raise Refused("\"%s\" must be a string" % key)
        if "\0" in v:
            raise Refused("U+0000")
        return units(v)

    rec = {"fields": {k: text(k) for k in TEXT_KEYS}}
    # compose refuses an incident that names no template (missing or null), naming the key.
    if "template" not in doc:
        raise Refused("no \"template\" key")
    if doc["template"] is None:
        raise Refused("the \"template\" key is null")
    image, logo, template = text("image"), text("logo"), text("template")
    lines = doc.get("receiptLines")
    if lines is None:
        lines = []
    if not isinstance(lines, list):
        raise Refused("\"receiptLines\" must be an array")
    for i, line in enumerate(lines):
        if not isinstance(line, str):
            raise Refused("\"receiptLines\"[%d] must be a string" % i)
        if "\0" in line:
            raise Refused("U+0000")
    rec["lines"] = [units(line) for line in lines]
    rec["imagePath"] = TEMP + "image.jpg" if image else ""
    rec["logoPath"] = TEMP + "logo." + extension(logo) if logo else ""
    html = ""
    if template:
        path = os.path.join(os.path.dirname(case_path), template)
        try:
            with open(path, "rb") as fh:
                html = decode_template(fh.read())
        except OSError as e:
            raise Refused("template") from e
        if "\0" in html:
            raise Refused("U+0000")
    rec["html"] = html
    return rec


def write(path, data):
    old = None
    if os.path.exists(path):
        with open(path, "rb") as fh:
            old = fh.read()
    if old != data:
        with open(path, "wb") as fh:
            fh.write(data)
        print("wrote", os.path.relpath(path, HERE))


def main():
    names = sorted(n[:-5] for n in os.listdir(HERE) if n.endswith(".json"))
    for name in names:
        base = os.path.join(HERE, name)
        outputs = {}
        try:
            page = compose(load(base + ".json"))
            if page is None:
                outputs[".exit"] = b"1\nno receipt table\n"
            else:
                outputs[".expected"] = to_utf16le(page)
                outputs[".utf8.expected"] = to_utf8(page)
        except Refused as e:
            outputs[".exit"] = ("2\n%s\n" % MESSAGES.get(name, e.args[0])).encode()
        for suffix in (".expected", ".utf8.expected", ".exit"):
            if suffix in outputs:
                write(base + suffix, outputs[suffix])
            elif os.path.exists(base + suffix):
                os.remove(base + suffix)
                print("removed", name + suffix)


if __name__ == "__main__":
    sys.exit(main())
