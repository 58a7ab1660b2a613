/*
 * Signs the report PDF, checks its signature and reads the titles it carries, as a layer between
 * the package code and the PDF signature code. SealPdf and CheckPdfSeal hand the work to SignPdf
 * and VerifyPdfSignature and translate options, errors and results. PdfIdentityOf works apart from
 * signatures: it opens the PDF with qpdf and takes one title from the Info dictionary and one from
 * the XMP packet, where XmpTitle finds the entry and XmlText decodes it.
 */
#include "pdfseal.h"

#include "bag.h"
#include "pdfsignature.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <exception>
#include <memory>

namespace tessarel::evidence {
namespace {

// The XML text of the packet, its five entities and numeric references undone.
std::string XmlText(std::string_view text) {
    // Decodes in a single pass and does not scan its own output again, so "&amp;lt;" becomes the
    // text "&lt;" and not "<".
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const std::size_t end = text.find(';', i);
        if (end == std::string_view::npos) {
            // No semicolon follows, so this is no reference: the rest is kept as it stands.
            out += text.substr(i);
            break;
        }
        const std::string_view name = text.substr(i + 1, end - i - 1);
        if (name == "amp")
            out += '&';
        else if (name == "lt")
            out += '<';
        else if (name == "gt")
            out += '>';
        else if (name == "quot")
            out += '"';
        else if (name == "apos")
            out += '\'';
        else if (!name.empty() && name[0] == '#') {
            const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
            unsigned long c = 0;
            try {
                // stoul throws when no digits follow or the number is too large; U+FFFD, the
                // replacement character, then stands in.
                c = std::stoul(std::string(name.substr(hex ? 2 : 1)), nullptr, hex ? 16 : 10);
            } catch (const std::exception&) {
                c = 0xFFFD;
            }
            // Encodes the code point as UTF-8, six bits to each trailing byte. 233 (0xE9) takes
            // two bytes: 0xC0 | 3 is 0xC3 and 0x80 | 0x29 is 0xA9. 0x20AC takes three: E2 82 AC.
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (c < 0x800) {
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                out += static_cast<char>(0xE0 | (c >> 12));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                out += static_cast<char>(0xF0 | ((c >> 18) & 0x07));
                out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
        } else {
            // An unknown entity is copied whole, with its ampersand and semicolon.
            out += text.substr(i, end - i + 1);
        }
        // Lands on the semicolon, which the loop's increment then steps over.
        i = end;
    }
    return out;
}

// The x-default (or first) entry of the packet's dc:title.
bool XmpTitle(std::string_view xmp, std::string& title) {
    // A search for literal text, not an XML parse: a packet that binds other prefixes than dc and
    // rdf counts as having no title. On false, title is left untouched.
    const std::size_t open = xmp.find("<dc:title");
    if (open == std::string_view::npos)
        return false;
    const std::size_t close = xmp.find("</dc:title>", open);
    // Limits the search to the title element, so that an rdf:li of a later property is not taken
    // for it. Without a closing tag the rest of the packet is searched.
    const std::string_view inside =
        xmp.substr(open, close == std::string_view::npos ? close : close - open);
    // The first entry is taken by position; its xml:lang is not read.
    const std::size_t li = inside.find("<rdf:li");
    if (li == std::string_view::npos)
        return false;
    const std::size_t start = inside.find('>', li);
    const std::size_t end = inside.find("</rdf:li>", li);
    if (start == std::string_view::npos || end == std::string_view::npos || end < start)
        return false;
    title = XmlText(inside.substr(start + 1, end - start - 1));
    return true;
}

} // namespace

bool PdfSealAvailable() {
    return true;
}

std::string SealPdf(std::string pdf, const SigningKey& signer, const TimestampSource& timestamp) {
    PdfSigningOptions options;
    options.name = SubjectOf(signer.certificate.get());
    options.reason = "Evidence package";
    // The same authority as the package's own signature; SignPdf checks the token's imprint
    // against the signature before it embeds it.
    if (timestamp)
        options.timeStamp = [&timestamp](std::string_view signature) {
            return timestamp(signature);
        };
    try {
        // SignPdf verifies its own result before returning it. Only PdfSignatureError is reworded
        // here; other exceptions pass through unchanged.
        return SignPdf(pdf, signer.key.get(), signer.certificate.get(), signer.chain.get(),
                       options);
    } catch (const PdfSignatureError& error) {
        throw EvidenceError(std::string("cannot sign data/report.pdf: ") + error.what());
    }
}

// Valid says that the signature holds, not that its signer is the expected one: the caller
// compares signerSha256 for that. NotChecked is not returned here.
PdfSealCheck CheckPdfSeal(std::string_view pdf) {
    const PdfSignatureCheck found = VerifyPdfSignature(pdf);
    PdfSealCheck check;
    if (!found.found) {
        check.state = PdfSealCheck::State::Absent;
        return check;
    }
    if (!found.ok() || found.signatureCount != 1 || !found.signer) {
        check.state = PdfSealCheck::State::Invalid;
        // The verifier's own reason comes first; the texts below serve when it gave none.
        if (!found.problem.empty())
            check.why = found.problem;
        else if (found.signatureCount != 1)
            check.why = "data/report.pdf holds more than one signature";
        else
            check.why = "data/report.pdf's signature does not verify";
        return check;
    }
    check.state = PdfSealCheck::State::Valid;
    check.signerSha256 = CertificateSha256(found.signer.get());
    return check;
}

PdfIdentity PdfIdentityOf(std::string_view pdf) {
    PdfIdentity identity;
    try {
        QPDF q;
        q.setSuppressWarnings(true);
        const std::string bytes(pdf);
        // qpdf reads the buffer in place and fetches objects when asked for them, so bytes must
        // live as long as q is used.
        q.processMemoryFile("data/report.pdf", bytes.data(), bytes.size());
        QPDFObjectHandle info = q.getTrailer().getKey("/Info");
        // getUTF8Value converts from the PDF's own string encodings, so this title can be compared
        // with the UTF-8 one from the XMP packet. A missing title leaves infoTitle empty and is no
        // error.
        if (info.isDictionary() && info.getKey("/Title").isString())
            identity.infoTitle = info.getKey("/Title").getUTF8Value();
        QPDFObjectHandle metadata = q.getRoot().getKey("/Metadata");
        if (metadata.isStream()) {
            // Holds the decoded stream; xmp is only a view into it, while xmpTitle receives a
            // copy.
            const std::shared_ptr<Buffer> data = metadata.getStreamData();
            const std::string_view xmp(reinterpret_cast<const char*>(data->getBuffer()),
                                       data->getSize());
            identity.hasXmpTitle = XmpTitle(xmp, identity.xmpTitle);
        }
        // Set last, so an exception in a step above leaves it false, with the reason in why. A
        // title found before the failure may be filled in all the same.
        identity.readable = true;
    } catch (const std::exception& e) {
        identity.why = e.what();
    }
    return identity;
}

} // namespace tessarel::evidence
