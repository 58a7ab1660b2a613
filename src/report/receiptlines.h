// Receipt lines one behind the other in one text, each closed by a zero unit: an incident of
// 100,000 lines read from a file is two allocations instead of 100,000, each line is still the C
// string a host would pass, and the composer writes the lines straight into the page.
#pragma once

#include "hugepages.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessarel {

class ReceiptLineBlock {
public:
    // Room for lines of about units units in all (a hint; the block grows past it).
    void Reserve(std::size_t units) { m_units.reserve(units); }

    // The text the line being written is appended to; EndLine closes it, DropLine takes back
    // what was appended since the last line was closed.
    LargeUnits& Open() { return m_units; }
    std::u16string_view OpenLine() const {
        return std::u16string_view(m_units).substr(OpenStart());
    }
    void EndLine() {
        m_units.push_back(u'\0');
        m_ends.push_back(m_units.size());
    }
    void DropLine() { m_units.resize(OpenStart()); }

    std::size_t size() const { return m_ends.size(); }
    bool empty() const { return m_ends.empty(); }

    // Line i without its zero unit.
    std::u16string_view operator[](std::size_t i) const {
        const std::size_t start = Start(i);
        return std::u16string_view(m_units).substr(start, m_ends[i] - 1 - start);
    }
    // Line i as a zero-terminated text; valid while the block is neither changed nor moved from.
    const char16_t* CText(std::size_t i) const { return m_units.data() + Start(i); }

private:
    std::size_t Start(std::size_t i) const { return i == 0 ? 0 : m_ends[i - 1]; }
    std::size_t OpenStart() const { return m_ends.empty() ? 0 : m_ends.back(); }

    LargeUnits m_units;
    // Where each line ends, behind its zero unit.
    std::vector<std::size_t, HugePageAllocator<std::size_t>> m_ends;
};

} // namespace tessarel
