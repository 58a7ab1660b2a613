// Memory for the few texts of many megabytes (an incident file, its receipt lines) in huge pages
// where the system hands them out on request. Fresh memory costs one fault per 4 KiB page, and
// on a virtual machine a fault can cost more than the work done in the page; a huge page takes
// 512 of them at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace tessarel {

// A huge page, on the systems this runs on.
inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// An allocator that maps a block of 1 MiB or more on its own, in whole 2 MiB pages aligned to
// 2 MiB and advised as huge pages, and leaves smaller ones to the standard allocator.
template <typename T> class HugePageAllocator {
public:
    using value_type = T;

    HugePageAllocator() = default;
    template <typename U> HugePageAllocator(const HugePageAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        const std::size_t bytes = Bytes(n);
        if (bytes < kLarge)
            return std::allocator<T>().allocate(n);
        // Whole huge pages (a part of one would fault 4 KiB at a time), mapped 2 MiB longer so
        // that an aligned start lies inside; the rest is given back.
        const std::size_t kept = Rounded(bytes);
        const std::size_t mapped = kept + kHugePageBytes;
        void* p =
            ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        const auto begin = reinterpret_cast<std::uintptr_t>(p);
        const std::uintptr_t aligned = (begin + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
        if (aligned > begin)
            ::munmap(p, aligned - begin);
        const std::uintptr_t end = begin + mapped;
        if (end > aligned + kept)
            ::munmap(reinterpret_cast<void*>(aligned + kept), end - aligned - kept);
#ifdef MADV_HUGEPAGE
        ::madvise(reinterpret_cast<void*>(aligned), kept, MADV_HUGEPAGE);
#endif
        return reinterpret_cast<T*>(aligned);
    }

    void deallocate(T* p, std::size_t n) noexcept {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kLarge)
            std::allocator<T>().deallocate(p, n);
        else
            ::munmap(p, Rounded(bytes));
    }

    template <typename U> bool operator==(const HugePageAllocator<U>&) const noexcept {
        return true;
    }

private:
    static constexpr std::size_t kLarge = std::size_t{1} << 20;

    static std::size_t Bytes(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T) - kHugePageBytes)
            throw std::bad_array_new_length();
        return n * sizeof(T);
    }
    static std::size_t Rounded(std::size_t bytes) {
        return (bytes + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    }
};

// Reserves room for at least units units in text, an empty std::u16string, in huge pages where
// the system hands them out on request. A text of more than 32 MiB lies beyond the allocator's
// reuse of freed memory: each one gets fresh memory from the system, one fault and one cleared
// 4 KiB page after the other, and on a virtual machine the system's own copies from and to 4 KiB
// pages cost several times more as well. A text of 2 MiB or more asks for whole 2 MiB pages
// (less what the allocator keeps in front of a block it maps on its own), which the system maps
// on a 2 MiB boundary, so that none of it lies in a huge page of which only a part is advised.
inline void ReserveInHugePages(std::u16string& text, std::size_t units) {
    constexpr std::size_t kAllocatorsOwn = 64;
    const std::size_t bytes = (units + 1) * sizeof(char16_t) + kAllocatorsOwn;
    if (bytes < kHugePageBytes) {
        text.reserve(units);
        return;
    }
    const std::size_t whole = (bytes + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    text.reserve((whole - kAllocatorsOwn) / sizeof(char16_t) - 1);
#ifdef MADV_HUGEPAGE
    // From the memory page that holds the start to the one that holds the end.
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(text.data());
    const std::uintptr_t end = begin + (text.capacity() + 1) * sizeof(char16_t);
    const std::uintptr_t from = begin & ~(page - 1);
    const std::uintptr_t to = (end + page - 1) & ~(page - 1);
    ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    // The allocator has written its header into the first 2 MiB already, and that one 4 KiB page
    // would keep the rest of them in 4 KiB pages: made one huge page now, where the system can
    // (Linux 6.1 and later; older systems refuse it, older C libraries do not name it).
    constexpr int kCollapse = 25; // MADV_COLLAPSE
    if ((from & (kHugePageBytes - 1)) == 0)
        ::madvise(reinterpret_cast<void*>(from), kHugePageBytes, kCollapse);
#endif
}

// Texts held in such memory.
using LargeBytes = std::basic_string<char, std::char_traits<char>, HugePageAllocator<char>>;
using LargeUnits =
    std::basic_string<char16_t, std::char_traits<char16_t>, HugePageAllocator<char16_t>>;

} // namespace tessarel
