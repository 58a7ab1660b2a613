/* incident-host: a C11 host of libtessarel.so. It shows the report window for one incident given
 * on its command line and returns when the operator has closed the window.
 *
 *   incident-host [--image PATH] [--logo PATH] [--site TEXT] [--camera TEXT] [--date TEXT]
 *                 [--frame-time TEXT] [--site-number TEXT] [--description TEXT]
 *                 [--transaction TEXT] [--transaction-time TEXT] [--terminal TEXT]
 *                 [--liability TEXT] [--line TEXT]... TEMPLATE.htm
 *
 * Arguments and the template file are UTF-8; the library takes UTF-16, so everything is
 * converted here. --line may be repeated: the receipt's lines, in order. A line feed in
 * --description becomes the "\r\n" that separates the description's lines. An option left out
 * is passed as NULL, which the library takes as empty.
 */
#include <tessarel/tessarel.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void* checked_alloc(size_t n) {
    void* p = malloc(n ? n : 1);
    if (!p) {
        fputs("incident-host: out of memory\n", stderr);
        exit(3);
    }
    return p;
}

/* UTF-8 to a fresh zero-terminated UTF-16 text. A malformed sequence becomes U+FFFD, as the
 * Unicode standard recommends, rather than ending the text early. */
static char16_t* utf8_to_utf16(const char* s, size_t n, int crlf_lines) {
    /* At most one UTF-16 unit per byte, two for each "\n" that gains a "\r", plus the end. */
    char16_t* out = checked_alloc((2 * n + 1) * sizeof *out);
    size_t o = 0;
    const unsigned char* p = (const unsigned char*)s;
    const unsigned char* end = p + n;
    while (p < end) {
        uint32_t c = *p;
        size_t len = c < 0x80             ? 1
                     : (c & 0xE0) == 0xC0 ? 2
                     : (c & 0xF0) == 0xE0 ? 3
                     : (c & 0xF8) == 0xF0 ? 4
                                          : 0;
        uint32_t min = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
        int ok = len != 0 && (size_t)(end - p) >= len;
        if (ok && len > 1) {
            c &= 0x3Fu >> (len - 1);
            for (size_t i = 1; i < len; ++i) {
                if ((p[i] & 0xC0) != 0x80) {
                    ok = 0;
                    break;
                }
                c = (c << 6) | (p[i] & 0x3Fu);
            }
            /* Overlong forms, surrogates and values past U+10FFFF are not UTF-8. */
            if (ok && (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)))
                ok = 0;
        }
        if (!ok) {
            out[o++] = 0xFFFD;
            ++p;
            continue;
        }
        p += len;
        if (c == '\n' && crlf_lines && (o == 0 || out[o - 1] != '\r'))
            out[o++] = '\r';
        if (c >= 0x10000) {
            c -= 0x10000;
            out[o++] = (char16_t)(0xD800 + (c >> 10));
            out[o++] = (char16_t)(0xDC00 + (c & 0x3FF));
        } else {
            out[o++] = (char16_t)c;
        }
    }
    out[o] = 0;
    return out;
}

static char16_t* widen(const char* s) {
    return s ? utf8_to_utf16(s, strlen(s), 0) : NULL;
}

/* The whole template file, as UTF-16; NULL when it cannot be read. */
static char16_t* read_template(const char* path) {
    FILE* f = fopen(path, "rb");
    if (!f)
        return NULL;
    size_t cap = 1 << 16, n = 0;
    char* buf = checked_alloc(cap);
    size_t got;
    while ((got = fread(buf + n, 1, cap - n, f)) > 0) {
        n += got;
        if (n == cap) {
            char* bigger = realloc(buf, cap *= 2);
            if (!bigger) {
                fputs("incident-host: out of memory\n", stderr);
                exit(3);
            }
            buf = bigger;
        }
    }
    const int failed = ferror(f);
    fclose(f);
    char16_t* text = failed ? NULL : utf8_to_utf16(buf, n, 0);
    free(buf);
    return text;
}

static const char usage_text[] =
    "usage: incident-host [--image PATH] [--logo PATH] [--site TEXT] [--camera TEXT]\n"
    "         [--date TEXT] [--frame-time TEXT] [--site-number TEXT] [--description TEXT]\n"
    "         [--transaction TEXT] [--transaction-time TEXT] [--terminal TEXT]\n"
    "         [--liability TEXT] [--line TEXT]... TEMPLATE.htm\n";

static int usage(void) {
    fputs(usage_text, stderr);
    return 2;
}

enum {
    IMAGE,
    LOGO,
    SITE,
    CAMERA,
    DATE,
    FRAME_TIME,
    SITE_NUMBER,
    DESCRIPTION,
    TRANSACTION,
    TRANSACTION_TIME,
    TERMINAL,
    LIABILITY,
    TEXT_COUNT
};

static const char* const option_names[TEXT_COUNT] = {
    "--image",      "--logo",        "--site",        "--camera",      "--date",
    "--frame-time", "--site-number", "--description", "--transaction", "--transaction-time",
    "--terminal",   "--liability"};

int main(int argc, char** argv) {
    const char* given[TEXT_COUNT] = {0};
    const char* template_path = NULL;
    /* Receipt lines point into argv; at most one per argument. */
    const char** line_args = checked_alloc((size_t)argc * sizeof *line_args);
    size_t line_count = 0;

    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (strcmp(a, "--help") == 0 || strcmp(a, "-h") == 0) {
            fputs(usage_text, stdout);
            free(line_args);
            return 0;
        }
        if (strcmp(a, "--line") == 0 && i + 1 < argc) {
            line_args[line_count++] = argv[++i];
            continue;
        }
        int k = 0;
        while (k < TEXT_COUNT && strcmp(a, option_names[k]) != 0)
            ++k;
        if (k < TEXT_COUNT && i + 1 < argc) {
            given[k] = argv[++i];
        } else if (a[0] == '-' || template_path) {
            free(line_args);
            return usage();
        } else {
            template_path = a;
        }
    }
    if (!template_path) {
        free(line_args);
        return usage();
    }

    char16_t* report_template = read_template(template_path);
    if (!report_template) {
        perror(template_path);
        free(line_args);
        return 1;
    }
    char16_t* text[TEXT_COUNT];
    for (int k = 0; k < TEXT_COUNT; ++k)
        text[k] = given[k] ? utf8_to_utf16(given[k], strlen(given[k]), k == DESCRIPTION) : NULL;
    char16_t** lines = checked_alloc((line_count ? line_count : 1) * sizeof *lines);
    for (size_t i = 0; i < line_count; ++i)
        lines[i] = widen(line_args[i]);
    TessarelStrings receipt = {(const char16_t* const*)lines, line_count};

    /* Blocks until the window is closed; the library creates its QApplication on this, the
     * main, thread. No parent window: this host has no Qt widgets of its own. */
    TessarelDlg(text[IMAGE], &receipt, text[SITE], text[CAMERA], text[DATE], text[FRAME_TIME],
                text[SITE_NUMBER], text[DESCRIPTION], text[TRANSACTION], text[TRANSACTION_TIME],
                text[TERMINAL], text[LIABILITY], text[LOGO], report_template, NULL);
    puts("TessarelDlg returned");

    for (size_t i = 0; i < line_count; ++i)
        free(lines[i]);
    free(lines);
    for (int k = 0; k < TEXT_COUNT; ++k)
        free(text[k]);
    free(report_template);
    free(line_args);
    return 0;
}
