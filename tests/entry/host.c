/* A host in plain C11 that knows only the public header: it shows one incident whose template
 * file is argv[1] and, when given, whose image is argv[2]. */
#include <tessarel/tessarel.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* UTF-8 (ASCII here) to a freshly allocated UTF-16 text. */
static char16_t* widen(const char* s) {
    size_t n = strlen(s);
    char16_t* w = malloc((n + 1) * sizeof *w);
    if (!w)
        exit(3);
    for (size_t i = 0; i <= n; ++i)
        w[i] = (char16_t)(unsigned char)s[i];
    return w;
}

static char16_t* read_template(const char* path) {
    FILE* f = fopen(path, "rb");
    if (!f)
        return NULL;
    static char buf[1 << 20];
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[n] = '\0';
    return widen(buf);
}

int main(int argc, char** argv) {
    char16_t* tmpl = argc > 1 ? read_template(argv[1]) : NULL;
    char16_t* image = argc > 2 ? widen(argv[2]) : NULL;
    const char16_t* lines[] = {u"MILK 2% 1 GAL   3.49", NULL, u"TOTAL 14.81"};
    TessarelStrings receipt = {lines, 3};
    TessarelDlg(image, &receipt, u"Riverside Market", u"CAM 04", u"2026-11-27", u"14:32:07",
                u"0412", u"first line\r\nsecond line", u"T-118734", u"14:31:52", u"POS 2",
                u"Confidential.", NULL, tmpl, NULL);
    puts("returned");
    free(tmpl);
    free(image);
    return 0;
}
