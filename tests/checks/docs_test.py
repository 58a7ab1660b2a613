#!/usr/bin/python3
"""What docs/integration.md tells an integrator, read against the code it describes:

- the table of texts that differ from the original string table gives, for each id, the text
  that res/stringtable.cpp holds under that id now;
- the link schemes it says leave the report window are those the page policy hands to the
  desktop (src/viewer/pagepolicy.cpp, IsOutsideLinkScheme).

usage: docs_test.py SOURCE_DIR
"""

import os
import re
import sys


def read(source, path):
    with open(os.path.join(source, path), encoding="utf-8") as f:
        return f.read()


def string_table(source):
    """id -> text, from the enum in stringtable.h and the table in stringtable.cpp (adjacent
    literals joined, C escapes of quotes and backslashes undone)."""
    ids = {name: int(value) for name, value in
           re.findall(r"\b(IDS_\w+)\s*=\s*(\d+)", read(source, "res/stringtable.h"))}
    body = re.sub(r'"\s*u"', "", read(source, "res/stringtable.cpp"))
    texts = {}
    for name, text in re.findall(r'\{\s*(IDS_\w+)\s*,\s*u"((?:[^"\\]|\\.)*)"\s*\}', body):
        texts[ids[name]] = re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t"}.get(m.group(1),
                                                                             m.group(1)), text)
    return texts


def section(doc, title):
    start = doc.find(f"\n## {title}\n")
    if start < 0:
        return ""
    end = doc.find("\n## ", start + 1)
    return doc[start:end if end >= 0 else len(doc)]


def main():
    source = sys.argv[1]
    doc = read(source, "docs/integration.md")
    failures = []

    table = string_table(source)
    rows = re.findall(r'^\| (\d+) \| "([^|]*)" \| "([^|]*)" \|',
                      section(doc, "Texts that differ from the original string table"), re.M)
    if not rows:
        failures.append("docs/integration.md lists no changed text of the string table")
    for sid, _, now in rows:
        # A table row cannot hold a line break: the doc writes it as \n, as the code does.
        now = now.replace("\\n", "\n")
        if table.get(int(sid)) != now:
            failures.append(f"string {sid}: docs/integration.md says {now!r}, "
                            f"res/stringtable.cpp holds {table.get(int(sid))!r}")

    policy = read(source, "src/viewer/pagepolicy.cpp")
    body = re.search(r"bool IsOutsideLinkScheme\([^)]*\)\s*\{(.*?)\n\}", policy, re.S)
    code_schemes = set(re.findall(r'QLatin1String\("([^"]+)"\)', body.group(1))) if body else set()
    said = re.search(r"a clicked\s+((?:`\w+`,?\s+(?:or\s+)?)+)link", doc)
    doc_schemes = set(re.findall(r"`(\w+)`", said.group(1))) if said else set()
    if not code_schemes or code_schemes != doc_schemes:
        failures.append(f"links that leave the window: docs/integration.md says "
                        f"{sorted(doc_schemes)}, the page policy opens {sorted(code_schemes)}")

    for f in failures:
        print("FAILED:", f)
    if not failures:
        print(f"docs match the code: {len(rows)} changed texts, link schemes "
              f"{sorted(code_schemes)}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
