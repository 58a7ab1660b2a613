/*
 * Runs pdfimages and collects the size columns of its table in a multiset, so images of equal size
 * count separately and their order does not matter.
 */
#include "pdf.h"

#include "process.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tessarel::test {

std::multiset<std::string> PdfImageSizes(const std::string& pdf) {
    Command c;
    c.argv = {"/usr/bin/pdfimages", "-list", pdf};
    const RunResult r = Run(c);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::multiset<std::string> sizes;
    std::istringstream rows(r.out);
    std::string line;
    while (std::getline(rows, line)) {
        std::istringstream fields(line);
        std::string page, num, type, width, height;
        fields >> page >> num >> type >> width >> height;
        // A row starting "1 0 image 640 480" adds "640x480"; the heading has the word "type" in
        // this column and drops out.
        if (type == "image")
            sizes.insert(width + "x" + height);
    }
    return sizes;
}

} // namespace tessarel::test
