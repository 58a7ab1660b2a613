// What a PDF holds, read with poppler's tools.
#pragma once

#include <set>
#include <string>

namespace tessarel::test {

// "WxH" of every image drawn in the PDF, as pdfimages -list shows them; a failure of the tool
// also fails the calling test.
std::multiset<std::string> PdfImageSizes(const std::string& pdf);

} // namespace tessarel::test
