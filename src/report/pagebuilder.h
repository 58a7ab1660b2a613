// The page while it is composed: a front that holds every insertion so far, then the part of the
// template not yet reached. Searches and insertions give exactly what CString::Find and
// CString::Insert give on the whole page, but an insertion only appends to the front: inserting
// 15 fields in front of a template of 40 MB would otherwise move the template 15 times.
#pragma once

#include "cstring.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace tessarel {

class CPageBuilder {
public:
    // source: the template; room: what the insertions may add, reserved at once.
    CPageBuilder(std::u16string source, std::size_t room);

    int GetLength() const { return m_front.GetLength() + RestLength(); }

    // CString::Find on the page.
    int Find(const CString& text, int start) const;

    // CString::Insert on the page of the text that append(out) appends to out.
    template <typename Append> void Insert(int index, Append append) {
        const int at = std::clamp(index, 0, GetLength());
        std::u16string& front = m_front.str();
        if (at >= m_front.GetLength()) {
            const int reach = at - m_front.GetLength();
            front.append(m_rest.str(), static_cast<std::size_t>(m_restStart),
                         static_cast<std::size_t>(reach));
            m_restStart += reach;
            append(front);
        } else {
            // Back into the front (a row goes behind the "</TR>" of the row just inserted, a
            // cell five units before its "</TR>"): the units behind the index step aside, so
            // that the text is still written only once.
            const std::u16string behind = front.substr(static_cast<std::size_t>(at));
            front.resize(static_cast<std::size_t>(at));
            append(front);
            front.append(behind);
        }
    }
    void Insert(int index, std::u16string_view text) {
        Insert(index, [text](std::u16string& out) { out.append(text); });
    }

    // CString::Replace on the page.
    int Replace(const CString& oldText, const CString& newText);

    // The whole page; the builder is spent. When the template's rest is the larger part and its
    // memory has room for the front (a large template, given room by the record), the rest steps
    // aside where it lies and the front goes in before it: a template of 80 MB is then neither
    // copied into a second buffer of its size nor freed.
    std::u16string Finish();

private:
    int RestLength() const { return m_rest.GetLength() - m_restStart; }
    std::u16string_view Rest() const {
        return std::u16string_view(m_rest.str()).substr(static_cast<std::size_t>(m_restStart));
    }
    void AppendRange(std::u16string& out, int from, int to) const;

    CString m_front;
    CString m_rest;
    int m_restStart = 0;
};

} // namespace tessarel
