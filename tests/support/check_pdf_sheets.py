#!/usr/bin/python3
"""What every PDF of a report must show, looked at from outside with poppler and qpdf.

check_pdf_sheets.py PDF [--site TEXT] [--transaction TEXT] [--title TEXT] [--lang TAG]
                        [--no-headers] [--pages N] [--paper a4|letter]
                        [--sheet-text TEXT ...] [--field NAME=VALUE ...]

Checks: `qpdf --check` is clean; every font embedded (`pdffonts`); no text within 10 mm of any edge (`pdftotext -bbox`); with headers,
no text across the line 19 mm from the top or the bottom, where the header's and footer's bands meet the
page's own content (12 mm margins and a 7 mm band: the header never covers the page); the paper
when --paper is given; with headers, "Page n of N" on every page with the right N and the site and transaction on every
page, and without them neither; Title and /Lang set (equal to the ones given); a document ID;
DisplayDocTitle; an sRGB output intent; an unfiltered XMP packet that says what the Info
dictionary says, the incident's own properties (their namespace) included; each --sheet-text on
every page (white space collapsed); each --field in the Info dictionary and, the same, in the
XMP packet. Prints one line per failure and exits 1 when there is any, else 0.
"""

import argparse
import base64
import html
import json
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

MM = 72 / 25.4
EDGE_PT = 10 * MM
BAND_EDGE_PT = 19 * MM
PAPERS = {"a4": (595, 842), "letter": (612, 792)}

NS = {
    "rdf": "http://www.w3.org/1999/02/22-rdf-syntax-ns#",
    "dc": "http://purl.org/dc/elements/1.1/",
    "xmp": "http://ns.adobe.com/xap/1.0/",
    "pdf": "http://ns.adobe.com/pdf/1.3/",
    "tsi": "urn:x-tessarel:incident:1.0#",
}

failures = []


def fail(text):
    failures.append(text)


def run(args):
    return subprocess.run(args, capture_output=True, check=False, timeout=120)


def pdf_text(value):
    """A string of qpdf's JSON as text ("u:" text strings; "b:" hex bytes)."""
    if not isinstance(value, str):
        return None
    if value.startswith("u:"):
        return value[2:]
    if value.startswith("b:"):
        raw = bytes.fromhex(value[2:])
        if raw.startswith(b"\xfe\xff"):
            return raw[2:].decode("utf-16-be")
        return raw.decode("latin-1")
    return None


def pdf_date_as_xmp(date):
    """D:YYYYMMDDHHmmSS+HH'mm' as YYYY-MM-DDTHH:mm:SS+HH:mm."""
    m = re.fullmatch(r"D:(\d{4})(\d\d)(\d\d)(\d\d)(\d\d)(\d\d)(Z|[+-]\d\d'\d\d'?)", date or "")
    if not m:
        return None
    zone = m.group(7)
    zone = "Z" if zone == "Z" else zone[:3] + ":" + zone[4:6]
    return "%s-%s-%sT%s:%s:%s%s" % (m.groups()[:6] + (zone,))


def check_structure(path):
    r = run(["qpdf", "--check", path])
    if r.returncode != 0 or b"No syntax or stream encoding errors" not in r.stdout:
        fail("qpdf --check is not clean: " + (r.stdout + r.stderr).decode(errors="replace"))


def check_fonts(path):
    r = run(["pdffonts", path])
    rows = r.stdout.decode("utf-8", errors="replace").splitlines()[2:]
    if r.returncode != 0 or not rows:
        fail("pdffonts found no fonts: " + r.stderr.decode(errors="replace"))
    for row in rows:
        # name type... encoding emb sub uni object ID: emb is the fifth field from the end.
        fields = row.split()
        if len(fields) >= 7 and fields[-5] != "yes":
            fail("a font is not embedded: " + row.strip())


def check_edges_and_pages(path, args):
    r = run(["pdftotext", "-bbox", "-enc", "UTF-8", path, "-"])
    if r.returncode != 0:
        fail("pdftotext -bbox failed: " + r.stderr.decode(errors="replace"))
        return 0
    doc = r.stdout.decode("utf-8", errors="replace")
    pages = re.findall(r'<page width="([\d.]+)" height="([\d.]+)">(.*?)</page>', doc, re.S)
    for number, (w, h, body) in enumerate(pages, 1):
        width, height = float(w), float(h)
        if args.paper and (round(width), round(height)) != PAPERS[args.paper]:
            fail("page %d: %.0f x %.0f pt, not %s" % (number, width, height, args.paper))
        for x0, y0, x1, y1, word in re.findall(
                r'<word xMin="([\d.-]+)" yMin="([\d.-]+)" xMax="([\d.-]+)" yMax="([\d.-]+)">'
                r'(.*?)</word>', body):
            x0, y0, x1, y1 = float(x0), float(y0), float(x1), float(y1)
            for line in () if args.no_headers else (BAND_EDGE_PT, height - BAND_EDGE_PT):
                if y0 < line - 0.5 and y1 > line + 0.5:
                    fail("page %d: %r at y %.1f-%.1f pt runs across the edge of the header's or "
                         "footer's band at %.1f pt" % (number, html.unescape(word), y0, y1, line))
            if (x0 < EDGE_PT or y0 < EDGE_PT or x1 > width - EDGE_PT
                    or y1 > height - EDGE_PT):
                fail("page %d: %r at (%.1f, %.1f)-(%.1f, %.1f) pt is within 10 mm of an edge "
                     "of %.0f x %.0f pt" % (number, html.unescape(word), x0, y0, x1, y1, width,
                                            height))
    return len(pages)


def check_sheets(path, args, count):
    r = run(["pdftotext", "-layout", "-enc", "UTF-8", path, "-"])
    texts = r.stdout.decode("utf-8", errors="replace").split("\f")
    if texts and not texts[-1].strip():
        texts.pop()
    if args.pages is not None and count != args.pages:
        fail("%d pages, expected %d" % (count, args.pages))
    if len(texts) != count:
        fail("pdftotext gave %d pages' text for %d pages" % (len(texts), count))
    for number, text in enumerate(texts, 1):
        footer = args.page_words % (number, count)
        if args.no_headers:
            if re.search(r"Page \d+ of \d+", text):
                fail("page %d: a page footer though the headers are off" % number)
            continue
        if footer not in text:
            fail("page %d: no %r" % (number, footer))
        if not re.search(re.escape(args.printed_word) + r" \d{4}-\d\d-\d\d \d\d:\d\d UTC[+-]\d\d:\d\d", text):
            fail("page %d: no time of printing with its UTC offset" % number)
        for what, value in (("site", args.site), ("transaction", args.transaction)):
            if value and value not in text:
                fail("page %d: the %s %r is not on it" % (number, what, value))
        flat = " ".join(text.split())
        for value in args.sheet_text or []:
            if " ".join(value.split()) not in flat:
                fail("page %d: %r is not on it" % (number, value))


def check_metadata(path, args):
    r = run(["qpdf", "--json=2", "--json-key=qpdf", "--json-stream-data=inline", path])
    if r.returncode not in (0, 3):
        fail("qpdf --json failed: " + r.stderr.decode(errors="replace"))
        return
    objects = json.loads(r.stdout)["qpdf"][1]

    def get(ref):
        if isinstance(ref, str) and ref.endswith(" R"):
            return objects.get("obj:" + ref, {}).get("value") or objects.get("obj:" + ref)
        return ref

    trailer = objects["trailer"]["value"]
    ids = trailer.get("/ID")
    if not (isinstance(ids, list) and len(ids) == 2 and all(ids)):
        fail("no document ID in the trailer")
    info = get(trailer.get("/Info")) or {}
    root = get(trailer["/Root"])
    title = pdf_text(info.get("/Title"))
    if not title:
        fail("no Title")
    elif args.title is not None and title != args.title:
        fail("Title %r, expected %r" % (title, args.title))
    lang = pdf_text(root.get("/Lang"))
    if not lang:
        fail("no /Lang")
    elif args.lang is not None and lang != args.lang:
        fail("/Lang %r, expected %r" % (lang, args.lang))
    if (root.get("/ViewerPreferences") or {}).get("/DisplayDocTitle") is not True:
        fail("DisplayDocTitle is not set")
    intents = [get(i) for i in root.get("/OutputIntents") or []]
    if not any(pdf_text(i.get("/OutputConditionIdentifier")) == "sRGB IEC61966-2.1"
               and i.get("/DestOutputProfile") for i in intents):
        fail("no sRGB output intent with its profile")

    stream = objects.get("obj:" + str(root.get("/Metadata")), {}).get("stream")
    if not stream:
        fail("no XMP metadata stream")
        return
    if "/Filter" in stream["dict"]:
        fail("the XMP packet is compressed")
    xmp = ET.fromstring(base64.b64decode(stream["data"]).decode("utf-8").split("?>", 1)[1]
                        .rsplit("<?xpacket", 1)[0])
    desc = xmp.find(".//rdf:Description", NS)

    def xmp_value(tag):
        node = desc.find(tag, NS)
        if node is None:
            return None
        item = node.find(".//rdf:li", NS)
        return (item if item is not None else node).text

    pairs = [("/Title", "dc:title", pdf_text), ("/Author", "dc:creator", pdf_text),
             ("/Creator", "xmp:CreatorTool", pdf_text), ("/Producer", "pdf:Producer", pdf_text),
             ("/CreationDate", "xmp:CreateDate", lambda v: pdf_date_as_xmp(pdf_text(v))),
             ("/ModDate", "xmp:ModifyDate", lambda v: pdf_date_as_xmp(pdf_text(v)))]
    for key, tag, convert in pairs:
        if key not in info and desc.find(tag, NS) is None:
            continue
        if convert(info.get(key)) != xmp_value(tag):
            fail("Info %s %r but XMP %s %r" % (key, pdf_text(info.get(key)), tag,
                                              xmp_value(tag)))
    if xmp_value("dc:language") != lang:
        fail("XMP dc:language %r but /Lang %r" % (xmp_value("dc:language"), lang))
    own = {node.tag.split("}", 1)[1]: node.text or ""
           for node in desc if node.tag.startswith("{" + NS["tsi"] + "}")}
    for name, value in own.items():
        if pdf_text(info.get("/" + name)) != value:
            fail("XMP tsi:%s %r but Info /%s %r" % (name, value, name,
                                                   pdf_text(info.get("/" + name))))
    for field in args.field or []:
        name, _, value = field.partition("=")
        if pdf_text(info.get("/" + name)) != value:
            fail("Info /%s %r, expected %r" % (name, pdf_text(info.get("/" + name)), value))
        if own.get(name) != value:
            fail("XMP tsi:%s %r, expected %r" % (name, own.get(name), value))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("pdf")
    parser.add_argument("--site")
    parser.add_argument("--transaction")
    parser.add_argument("--title")
    parser.add_argument("--lang")
    parser.add_argument("--pages", type=int)
    parser.add_argument("--paper", choices=sorted(PAPERS))
    parser.add_argument("--no-headers", action="store_true")
    parser.add_argument("--sheet-text", action="append")
    parser.add_argument("--field", action="append")
    # The sheets' lines in the language the PDF was made in.
    parser.add_argument("--page-words", default="Page %d of %d")
    parser.add_argument("--printed-word", default="Printed")
    args = parser.parse_args()
    check_structure(args.pdf)
    check_fonts(args.pdf)
    count = check_edges_and_pages(args.pdf, args)
    check_sheets(args.pdf, args, count)
    check_metadata(args.pdf, args)
    for line in failures:
        print(line)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
