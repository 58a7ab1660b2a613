#!/usr/bin/env python3
"""Turns the .ts files into the per-language tables the Qt-free floors load.

ts2table.py OUT.cpp FILE.ts...  Each message's id is either a string-table id (digits) or a
dialog text ("dlgD.caption", "dlgD.N" for the N-th control of dialog template D). A message
without a translation, or one marked unfinished, is left out: the English text shows instead
and the completeness test names it.
"""
import os
import sys
import xml.etree.ElementTree as ET


def cxx(text):
    out = []
    for ch in text:
        code = ord(ch)
        if ch == '\\':
            out.append('\\\\')
        elif ch == '"':
            out.append('\\"')
        elif ch == '\n':
            out.append('\\n')
        elif ch == '\t':
            out.append('\\t')
        elif code < 0x20 or code > 0x7E:
            out.append('\\U%08X' % code)
        else:
            out.append(ch)
    return 'u"' + ''.join(out) + '"'


def read(path):
    root = ET.parse(path).getroot()
    language = root.get('language') or ''
    if not language:
        sys.exit('%s: the TS element names no language' % path)
    strings, dialogs = [], []
    for message in root.iter('message'):
        key = message.get('id') or ''
        source = message.findtext('source') or ''
        translation = message.find('translation')
        if not key:
            sys.exit('%s: a message without an id' % path)
        if translation is None or translation.get('type') in ('unfinished', 'obsolete', 'vanished'):
            continue
        text = translation.text or ''
        if not text:
            continue
        if key.isdigit():
            strings.append((int(key), source, text))
        else:
            dialogs.append((key, source, text))
    strings.sort()
    dialogs.sort()
    for a, b in zip(strings, strings[1:]):
        if a[0] == b[0]:
            sys.exit('%s: id %d given twice' % (path, a[0]))
    for a, b in zip(dialogs, dialogs[1:]):
        if a[0] == b[0]:
            sys.exit('%s: id %s given twice' % (path, a[0]))
    return language.replace('_', '-'), strings, dialogs


def main():
    out, files = sys.argv[1], sys.argv[2:]
    lines = ['// Made by res/translations/ts2table.py from the .ts files: edit those, not this.',
             '#include "language.h"', '', 'namespace tessarel::res {', 'namespace {', '']
    tables = []
    for n, path in enumerate(sorted(files)):
        code, strings, dialogs = read(path)
        lines.append('constexpr TranslatedString kStrings%d[] = {' % n)
        lines += ['    {%d, %s, %s},' % (i, cxx(s), cxx(t)) for i, s, t in strings]
        lines.append('    {0, nullptr, nullptr}};')
        lines.append('constexpr TranslatedDialogText kDialogs%d[] = {' % n)
        lines += ['    {"%s", %s, %s},' % (k, cxx(s), cxx(t)) for k, s, t in dialogs]
        lines.append('    {nullptr, nullptr, nullptr}};')
        tables.append('    {"%s", %s, {kStrings%d, %d}, {kDialogs%d, %d}},' %
                      (code, 'true' if code.split('-')[0] in ('he', 'ar', 'fa', 'ur') else 'false',
                       n, len(strings), n, len(dialogs)))
    lines += ['', '} // namespace', '', 'extern const LanguageTable kBuiltInLanguages[] = {']
    lines += tables
    lines += ['};', 'extern const std::size_t kBuiltInLanguageCount = %d;' % len(tables), '',
              '} // namespace tessarel::res', '']
    text = '\n'.join(lines)
    # Rewritten only when it changes, so that a build after touching a .ts alone recompiles
    # only this.
    if not os.path.exists(out) or open(out, encoding='utf-8').read() != text:
        with open(out, 'w', encoding='utf-8') as f:
            f.write(text)


if __name__ == '__main__':
    main()
