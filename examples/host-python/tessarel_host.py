#!/usr/bin/env python3
"""A Python host of libtessarel.so through ctypes, with no compiled glue.

    tessarel_host.py INCIDENT.json [--library PATH] [--smtp-server HOST[:PORT]]
                     [--sender ADDR] [--user NAME] [--authenticate]

INCIDENT.json is an object like samples/incident.json: the paths "image", "logo" and
"template" (relative to the JSON file's folder), the texts "site", "camera", "date",
"frameTime", "siteNumber", "description", "transaction", "transactionTime", "terminal",
"liability", and "receiptLines", an array of texts. A key left out, or null, is passed as NULL,
which the library takes as empty. The template is passed exactly as its file holds it (UTF-8,
line ends untouched).

The window is shown through TessarelDlg, whose "Email..." asks for the SMTP settings, or
through TessarelDlgEx when an SMTP option is given; the SMTP password is then read from
TESSAREL_SMTP_PASSWORD, never from the command line. The call returns when the operator has
closed the window.

The library is the one named by --library, else $TESSAREL_LIBRARY, else the loader's cache
(ctypes.util.find_library), else the libdir that pkg-config gives for tessarel.
"""

import argparse
import ctypes
import ctypes.util
import json
import os
import shlex
import shutil
import subprocess
import sys

# char16_t: UTF-16 code units. ctypes.c_wchar is 32 bits on Linux, so it will not do.
char16_t = ctypes.c_uint16
char16_p = ctypes.POINTER(char16_t)


class TessarelStrings(ctypes.Structure):
    """struct TessarelStrings { const char16_t* const* items; size_t count; }"""
    _fields_ = [("items", ctypes.POINTER(char16_p)), ("count", ctypes.c_size_t)]


TEXT_KEYS = ("site", "camera", "date", "frameTime", "siteNumber", "description",
             "transaction", "transactionTime", "terminal", "liability")


def utf16(text):
    """A zero-terminated UTF-16 copy of text, or None (NULL) for None.

    Lone surrogates (which JSON can hold) pass through as the code units they are, rather
    than making the encoder fail."""
    if text is None:
        return None
    data = text.encode("utf-16-le", "surrogatepass")
    return (char16_t * (len(data) // 2 + 1)).from_buffer_copy(data + b"\0\0")


def find_library(explicit):
    if explicit:
        return explicit
    if os.environ.get("TESSAREL_LIBRARY"):
        return os.environ["TESSAREL_LIBRARY"]
    found = ctypes.util.find_library("tessarel")
    if found:
        return found
    pkg_config = shutil.which("pkg-config")
    if pkg_config:
        # An argument vector, no shell: PKG_CONFIG_PATH may point anywhere.
        result = subprocess.run([pkg_config, "--variable=libdir", "tessarel"],
                                capture_output=True, text=True, check=False)
        # pkg-config escapes white space in a path as a shell would ("with\ space").
        words = shlex.split(result.stdout) if result.returncode == 0 else []
        libdir = words[0] if len(words) == 1 else ""
        if libdir:
            return os.path.join(libdir, "libtessarel.so")
    # Last: the loader's own search (LD_LIBRARY_PATH, /etc/ld.so.conf).
    return "libtessarel.so.0"


def load_library(path):
    lib = ctypes.CDLL(path)
    text = char16_p
    common = [text, ctypes.POINTER(TessarelStrings)] + [text] * 12
    lib.TessarelDlg.argtypes = common + [ctypes.c_void_p]
    lib.TessarelDlg.restype = None
    lib.TessarelDlgEx.argtypes = common + [ctypes.c_int, text, text, text, text,
                                           ctypes.c_void_p]
    lib.TessarelDlgEx.restype = None
    return lib


class Incident:
    """The call's arguments, with the buffers they point into kept alive for the call."""

    def __init__(self, path):
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        if not isinstance(data, dict):
            raise ValueError(f"{path}: not a JSON object")
        folder = os.path.dirname(os.path.abspath(path))

        def text_of(key):
            value = data.get(key)
            if value is not None and not isinstance(value, str):
                raise ValueError(f"{path}: {key} is not a text")
            return value

        def path_of(key):
            value = text_of(key)
            return None if value is None else os.path.join(folder, value)

        template = None
        if path_of("template") is not None:
            # As bytes: text mode would turn the template's CR LF into LF, and the composer
            # finds the receipt row by its exact line ends.
            with open(path_of("template"), "rb") as f:
                template = f.read().decode("utf-8", errors="replace")
        self.image = utf16(path_of("image"))
        self.logo = utf16(path_of("logo"))
        self.template = utf16(template)
        self.texts = [utf16(text_of(key)) for key in TEXT_KEYS]

        lines = data.get("receiptLines")
        if lines is None:
            self.receipt = None  # NULL: no lines
        else:
            if not isinstance(lines, list) or any(
                    line is not None and not isinstance(line, str) for line in lines):
                raise ValueError(f"{path}: receiptLines is not an array of texts")
            # A null item is an empty line.
            self._lines = [utf16(line) for line in lines]
            items = (char16_p * max(len(lines), 1))()
            for i, buffer in enumerate(self._lines):
                items[i] = ctypes.cast(buffer, char16_p) if buffer is not None else None
            self._items = items
            self.receipt = TessarelStrings(items, len(lines))

    def arguments(self):
        """Arguments 1 to 14 of both functions."""
        receipt = ctypes.byref(self.receipt) if self.receipt is not None else None
        return [self.image, receipt, *self.texts, self.logo, self.template]


def main(argv=None):
    parser = argparse.ArgumentParser(description="Show the report window for one incident.")
    parser.add_argument("incident", help="the incident JSON file")
    parser.add_argument("--library", help="path of libtessarel.so")
    parser.add_argument("--smtp-server", help="HOST or HOST:PORT; calls TessarelDlgEx")
    parser.add_argument("--sender", help="the sender's address (TessarelDlgEx)")
    parser.add_argument("--user", help="the SMTP user name (TessarelDlgEx)")
    parser.add_argument("--authenticate", action="store_true",
                        help="SMTP authentication with --user and TESSAREL_SMTP_PASSWORD")
    args = parser.parse_args(argv)

    try:
        incident = Incident(args.incident)
    except (OSError, ValueError) as e:
        print(f"tessarel_host: {e}", file=sys.stderr)
        return 2
    library = find_library(args.library)
    try:
        lib = load_library(library)
    except OSError as e:
        print(f"tessarel_host: cannot load {library}: {e}\n"
              "tessarel_host: name the library with --library PATH or TESSAREL_LIBRARY=PATH "
              "(<prefix>/lib/libtessarel.so), or let pkg-config find it: "
              "PKG_CONFIG_PATH=<prefix>/lib/pkgconfig", file=sys.stderr)
        return 2

    # Blocks until the window is closed. ctypes lets go of the GIL for the call; the library
    # makes its QApplication on this, the main, thread. No parent widget: None.
    if args.smtp_server or args.sender or args.user or args.authenticate:
        password = utf16(os.environ.get("TESSAREL_SMTP_PASSWORD"))
        lib.TessarelDlgEx(*incident.arguments(), 1 if args.authenticate else 0,
                          utf16(args.smtp_server), utf16(args.sender), utf16(args.user),
                          password, None)
        if password is not None:
            ctypes.memset(password, 0, ctypes.sizeof(password))
        print("TessarelDlgEx returned")
    else:
        lib.TessarelDlg(*incident.arguments(), None)
        print("TessarelDlg returned")
    return 0


if __name__ == "__main__":
    sys.exit(main())
