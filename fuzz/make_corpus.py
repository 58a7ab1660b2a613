#!/usr/bin/python3
"""Writes the seed corpus of the fuzz targets (corpus/<target>/) and their dictionaries.

Run from anywhere; the files are committed, so this only needs to run again when a seed
changes. The other files in corpus/ are inputs that once showed a fault, kept so that every
replay checks them again. UTF-16 targets take fields cut at U+FFFF, byte targets fields cut at 0xFF.
"""
import pathlib

HERE = pathlib.Path(__file__).resolve().parent
SEP16 = '\uffff'


def utf16(fields):
    # surrogatepass keeps lone surrogates as the units they are.
    return SEP16.join(fields).encode('utf-16-le', 'surrogatepass')


def write(target, name, data):
    folder = HERE / 'corpus' / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def dictionary(name, entries):
    lines = ['# libFuzzer dictionary, written by make_corpus.py']
    for e in entries:
        lines.append('"' + ''.join(c if 0x20 <= ord(c) < 0x7f and c not in '"\\'
                                   else '\\x%02X' % ord(c) for c in e) + '"')
    (HERE / name).write_text('\n'.join(lines) + '\n')


def as_utf16_dict(text):
    return text.encode('utf-16-le', 'surrogatepass').decode('latin-1')


template = (HERE.parent / 'samples' / 'template.htm').read_text()
minimal = ('<html><head><title></title></head><body><TABLE id="tblTitle" style="TOP: 2.4cm;">'
           '<TD id="logo"></TD><TD id="ReportTitle"></TD></TABLE><TABLE id="TrTable">'
           '<TR id="TRRow">\r\n\t\t\t</TR><TR><TD id="DateTitle"></TD><TD id="Date"></TD></TR>'
           '<TR><TD id="SiteTitle"></TD><TD id="Site"></TD></TR><TR><TD id="CameraTitle"></TD>'
           '<TD id="Camera"></TD></TR></TABLE><DIV id="liability"></DIV></body></html>')
incident = ['2026-03-14', '14:03:27.120', 'Store 12 Main Street', '0012', 'Cam 4 Checkout',
            'POS 3', '81723', '14:03:11', 'Voided item\r\nCustomer left', 'Liability text']
lines = ['  MILK 1L        1.29 ', '', 'TOTAL  12.00', '\t', 'THANK YOU']

write('fuzz_composer', 'sample_template', utf16(
    [template, '/tmp/tessarel-0/logo.png', '/tmp/tessarel-0/image.jpg'] + incident + lines))
write('fuzz_composer', 'sample_no_logo_no_lines', utf16(
    [template, '', ''] + ['', '', 'Site', '', 'Camera', '', '', '', '', '']))
write('fuzz_composer', 'minimal_odd_units', utf16(
    [minimal, '', '/i/image.jpg', 'D\ud800ate', 'F\x00T', '<b>S</b>', '\udc00', 'C', 'T', 'X',
     '', '\r\n\r\n', 'L\x00'] + ['a  b', '\ud83d\ude00 \ud83d']))
write('fuzz_composer', 'row_end_near_start', utf16(
    ['<title></TR>id="ReportTitle">id="TrTable"><TR id="TRRow"></TR>', 'logo', 'x'] +
    ['d'] * 10 + ['line']))
write('fuzz_composer', 'no_markers', utf16(['<html><body>plain page</body></html>']))

write('fuzz_strings', 'extension_and_semicolons', utf16(
    ['/tmp/logo.tar.GIF', 'ann@x;;bob@y;', ';', '&nbsp', '\x03']))
write('fuzz_strings', 'description_lines', utf16(
    ['logo...', 'first\r\nsecond\r\n\r\n', '\r\n', '<BR>', '\x00']))
write('fuzz_strings', 'long_page', utf16(
    ['.a.b', ('<TD>cell</TD>\t\t' * 30) + '</TR>' + ('x' * 200) + '</TR>', '</TR>', '', '\x05']))
write('fuzz_strings', 'odd_units', utf16(
    ['\ud800.\udc00', 'a\x00b\x00', '\x00', ' ', '\uffe0']))
write('fuzz_strings', 'dots_only', utf16(['...', '', '', 'x', '']))

write('fuzz_cdo_headers', 'report_mail', utf16(
    ['Alarm Desk <desk@shop.example>', '', '"Last, First" <a@b.example>; c@d.example',
     'x@y.example (Night Shift)', 'Incident Report',
     '<html><body><p>Incident</p><img src="image.jpg"></body></html>']))
write('fuzz_cdo_headers', 'subject_with_header', utf16(
    ['desk@shop.example', '', 'a@b.example', '', '\u00dcberwachung x\r\nBcc: evil@x',
     '<p>x</p>']))
write('fuzz_cdo_headers', 'address_with_crlf', utf16(
    ['desk@shop.example', '', 'a@b.example\r\nRCPT TO:<evil@x>', 'c@d\x00e', 'S', '']))
write('fuzz_cdo_headers', 'odd_names', utf16(
    ['"Caf\u00e9 \ud800" <a@b.example>', 'S\u00e9nder <s@b.example>',
     '=?utf-8?q?x?= <q@b.example>', '(c) d@e.example,', 'x' * 120 + ' ' + '\u00fc' * 40,
     '']))

sep = b'\xff'
write('fuzz_mapi_message', 'report_mail', sep.join(
    [b'Incident Report', b'See the attached report.\r\n.\r\nEnd', b'Desk <desk@shop.example>',
     b'\x01', b'Ann Example', b'ann@x.example', b'\x02', b'', b'bob@y.example']))
write('fuzz_mapi_message', 'subject_with_header', sep.join(
    [b'x\r\nBcc: evil@x', b'note', b'', b'\x01', b'Ann', b'ann@x.example']))
write('fuzz_mapi_message', 'non_ascii', sep.join(
    ['\u00dcberwachung Caf\u00e9'.encode(), b'\xc3', b'"Last, First" <lf@x.example>',
     b'\x02', 'J\u00f6rg'.encode(), b'j@x.example', b'\x03', b'Hidden', b'h@x.example']))

markers = ['<title>', 'id="logo">', 'id="tblTitle" style="TOP: 2.4cm;', 'id="ReportTitle">',
           'id="TrTable">', '<TR id="TRRow">', '</TR>', 'id="DateTitle">', 'id="Date">',
           'id="SiteTitle">', 'id="Site">', 'id="CameraTitle">', 'id="Camera">',
           'id="liability">', '\r\n', ' ', '\t', '/', '\uffff', '\ud800', '\x00']
dictionary('fuzz_composer.dict', [as_utf16_dict(m) for m in markers])
dictionary('fuzz_strings.dict', [as_utf16_dict(m) for m in
                                  ['.', '..', '\r\n', ';', '</TR>', '\uffff', '\ud800', '\x00']])
dictionary('fuzz_cdo_headers.dict', [as_utf16_dict(m) for m in
                                     ['<', '>', '"', '(', ')', ',', ';', '@', '\\', '\r', '\n',
                                      '\x00', '\uffff', '=?utf-8?b?', '?=', 'Bcc: ', '\ud800',
                                      '\u00fc']])
dictionary('fuzz_mapi_message.dict', ['\xff', '\r', '\n', '<', '>', '"', '@', ',', ';',
                                      '=?utf-8?q?', '?=', 'Bcc: ', '\xc3\xbc', '\\'])
