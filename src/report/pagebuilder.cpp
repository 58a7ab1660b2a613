#include "pagebuilder.h"

#include "hugepages.h"

#include <algorithm>
#include <vector>

namespace tessarel {

CPageBuilder::CPageBuilder(std::u16string source, std::size_t room) : m_rest(std::move(source)) {
    ReserveInHugePages(m_front.str(), static_cast<std::size_t>(m_rest.GetLength()) + room);
}

int CPageBuilder::Find(const CString& text, int start) const {
    if (start < 0 || start > GetLength())
        return -1;
    const int front = m_front.GetLength();
    int from = start;
    if (from < front) {
        const int p = m_front.Find(text, from);
        if (p >= 0)
            return p;
        // A match that begins in the front and ends in the rest.
        const std::u16string_view needle(text.str());
        const std::u16string_view rest = Rest();
        const std::size_t m = needle.size();
        const std::size_t f = static_cast<std::size_t>(front);
        std::size_t q = std::max(static_cast<std::size_t>(from), f + 1 > m ? f + 1 - m : 0);
        for (; q < f; ++q) {
            const std::size_t inFront = f - q;
            if (m - inFront > rest.size())
                break;
            if (std::u16string_view(m_front.str()).substr(q) == needle.substr(0, inFront) &&
                rest.substr(0, m - inFront) == needle.substr(inFront))
                return static_cast<int>(q);
        }
        from = front;
    }
    const int p = m_rest.Find(text, m_restStart + (from - front));
    return p < 0 ? -1 : front + (p - m_restStart);
}

int CPageBuilder::Replace(const CString& oldText, const CString& newText) {
    if (oldText.IsEmpty() || GetLength() == 0)
        return 0;
    const int m = oldText.GetLength();
    std::vector<int> hits;
    for (int p = Find(oldText, 0); p >= 0; p = Find(oldText, p + m))
        hits.push_back(p);
    if (hits.empty())
        return 0;
    const std::u16string_view with(newText.str());
    const int front = m_front.GetLength();
    if (hits.front() >= front && newText.GetLength() == m) {
        // All in the template's rest, and of the same length: overwritten where they stand.
        for (const int p : hits)
            std::copy(with.begin(), with.end(), m_rest.str().begin() + (m_restStart + p - front));
    } else {
        std::u16string page;
        page.reserve(static_cast<std::size_t>(GetLength()) +
                     hits.size() * std::max<std::size_t>(with.size(), m));
        int from = 0;
        for (const int p : hits) {
            AppendRange(page, from, p);
            page.append(with);
            from = p + m;
        }
        AppendRange(page, from, GetLength());
        m_rest.str() = std::move(page);
        m_restStart = 0;
        m_front.Empty();
    }
    return static_cast<int>(hits.size());
}

std::u16string CPageBuilder::Finish() {
    std::u16string& front = m_front.str();
    std::u16string& source = m_rest.str();
    const auto start = static_cast<std::size_t>(m_restStart);
    const std::size_t rest = source.size() - start;
    if (rest > front.size() && source.capacity() >= front.size() + rest) {
        // The front holds the template up to start and more, so the rest moves up.
        source.resize(front.size() + rest);
        std::char_traits<char16_t>::move(source.data() + front.size(), source.data() + start, rest);
        std::char_traits<char16_t>::copy(source.data(), front.data(), front.size());
        return std::move(source);
    }
    front.append(source, start);
    return std::move(front);
}

void CPageBuilder::AppendRange(std::u16string& out, int from, int to) const {
    const int front = m_front.GetLength();
    if (from < front) {
        const int end = std::min(to, front);
        out.append(m_front.str(), static_cast<std::size_t>(from),
                   static_cast<std::size_t>(end - from));
        from = end;
    }
    if (from < to)
        out.append(m_rest.str(), static_cast<std::size_t>(m_restStart + from - front),
                   static_cast<std::size_t>(to - from));
}

} // namespace tessarel
