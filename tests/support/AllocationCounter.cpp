/*
 * Replaces the C allocation functions and the global new and delete so a test can count the heap
 * calls made on its own thread. A ScopedAllocationCount resets the thread-local counters and arms
 * counting until it is destroyed. While armed, the replacements record calls through note or
 * release and then forward to the glibc allocator. After countOnlyCallsThroughModule records a
 * loaded module's address range, a call counts only if one of its stack frames lies in that range.
 * Backtraces are always taken with counting disarmed, so the unwinder's own heap use is never
 * counted.
 */
#include "support/AllocationCounter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <link.h>
#include <new>

extern "C"
{
    // These are glibc's internal allocator entry points, which let the replacements below reach
    // the real allocator without calling themselves.
    void* __libc_malloc(std::size_t);
    void* __libc_calloc(std::size_t, std::size_t);
    void* __libc_realloc(void*, std::size_t);
    void* __libc_memalign(std::size_t, std::size_t);
    void __libc_free(void*);
}

namespace
{
// Being thread_local, this limits counting to the thread that owns a ScopedAllocationCount; other
// threads allocate uncounted.
thread_local bool armed = false;
thread_local std::size_t allocations = 0;
thread_local std::size_t allocatedBytes = 0;
thread_local std::size_t released = 0;

// With TESSEL_HEAP_CALL_BACKTRACES set, each counted call writes where it came from to the standard error.
const bool printBacktraces = std::getenv("TESSEL_HEAP_CALL_BACKTRACES") != nullptr;

void printBacktrace(const char* what, std::size_t size)
{
    // Disarming first keeps any heap use by backtrace or stdio from being counted or from printing
    // again. This function is only reached while armed, so re-arming afterwards restores the
    // earlier state.
    armed = false;
    void* frames[48];
    const int depth = backtrace(frames, 48);
    fprintf(stderr, "counted %s of %zu bytes:\n", what, size);
    backtrace_symbols_fd(frames, depth, 2);
    armed = true;
}

// The address range of the module whose calls alone count, when one is set.
std::atomic<std::uintptr_t> moduleStart{ 0 };
std::atomic<std::uintptr_t> moduleEnd{ 0 };

bool stackPassesThroughModule()
{
    const auto start = moduleStart.load();
    // A start of 0 means no module is set, so every armed call counts.
    if (start == 0)
        return true;
    const auto end = moduleEnd.load();
    armed = false;
    void* frames[128];
    const int depth = backtrace(frames, 128);
    armed = true;
    for (int i = 0; i < depth; ++i)
    {
        const auto address = reinterpret_cast<std::uintptr_t>(frames[i]);
        // The range is half-open: start is inside, end is not.
        if (address >= start && address < end)
            return true;
    }
    return false;
}

void note(std::size_t size)
{
    if (armed && stackPassesThroughModule())
    {
        ++allocations;
        allocatedBytes += size;
        if (printBacktraces)
            printBacktrace("allocation", size);
    }
}

void release(void* p)
{
    // Freeing a null pointer is never counted.
    if (armed && p != nullptr && stackPassesThroughModule())
    {
        ++released;
        if (printBacktraces)
            printBacktrace("release", 0);
    }
    __libc_free(p);
}

void* allocate(std::size_t size)
{
    note(size);
    // A size of 0 becomes 1, so new always gets a distinct non-null block. The malloc replacement
    // passes 0 through unchanged.
    if (void* p = __libc_malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    note(size);
    if (void* p = __libc_memalign(static_cast<std::size_t>(alignment), size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

bool countOnlyCallsThroughModule(const char* moduleFileName)
{
    struct Search
    {
        const char* name;
        std::uintptr_t start = 0, end = 0;
    } search{ moduleFileName };
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data)
        {
            auto& s = *static_cast<Search*>(data);
            const char* slash = std::strrchr(info->dlpi_name, '/');
            // Only the final path component is compared, so a loaded "/usr/lib/libx.so" matches
            // "libx.so".
            if (std::strcmp(slash != nullptr ? slash + 1 : info->dlpi_name, s.name) != 0)
                return 0;
            for (int i = 0; i < info->dlpi_phnum; ++i)
            {
                const auto& header = info->dlpi_phdr[i];
                if (header.p_type != PT_LOAD)
                    continue;
                const auto from = info->dlpi_addr + header.p_vaddr;
                const auto to = from + header.p_memsz;
                // The range spans all PT_LOAD segments, including any gaps between them. For
                // example, segments at 0x1000–0x3000 and 0x5000–0x6000 give 0x1000–0x6000.
                s.start = s.start == 0 ? from : std::min<std::uintptr_t>(s.start, from);
                s.end = std::max<std::uintptr_t>(s.end, to);
            }
            // A nonzero return stops dl_iterate_phdr at the first module that matches.
            return 1;
        },
        &search);
    // The unwinder loads what it needs on its first use: not inside a counted call.
    void* frames[4];
    backtrace(frames, 4);
    // End is stored before start. Readers load start first and treat 0 as unset, so they see a
    // nonzero start only once end is in place.
    moduleEnd.store(search.end);
    moduleStart.store(search.start);
    // If nothing matched, start is stored as 0, which turns the filter off.
    return search.start != 0;
}

ScopedAllocationCount::ScopedAllocationCount()
{
    // Nested scopes on one thread share these counters, so an inner scope resets the outer one's
    // totals.
    allocations = 0;
    allocatedBytes = 0;
    released = 0;
    armed = true;
}

ScopedAllocationCount::~ScopedAllocationCount()
{
    armed = false;
}

std::size_t ScopedAllocationCount::count() const
{
    return allocations;
}

std::size_t ScopedAllocationCount::bytes() const
{
    return allocatedBytes;
}

std::size_t ScopedAllocationCount::releases() const
{
    return released;
}

// The whole test program allocates through these; they count only on an armed thread.
extern "C"
{
    void* malloc(std::size_t size)
    {
        note(size);
        return __libc_malloc(size);
    }

    void* calloc(std::size_t n, std::size_t size)
    {
        note(n * size);
        return __libc_calloc(n, size);
    }

    void* realloc(void* p, std::size_t size)
    {
        // Every realloc counts as one allocation of the new size, whether it grows or shrinks the
        // block.
        note(size);
        return __libc_realloc(p, size);
    }

    void* aligned_alloc(std::size_t alignment, std::size_t size)
    {
        note(size);
        return __libc_memalign(alignment, size);
    }

    void* memalign(std::size_t alignment, std::size_t size)
    {
        note(size);
        return __libc_memalign(alignment, size);
    }

    int posix_memalign(void** result, std::size_t alignment, std::size_t size)
    {
        // The alignment must be a power of two of at least pointer size; for example, 24 fails
        // because 24 & 23 is 16. A rejected call is not counted.
        if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
            return EINVAL;
        note(size);
        void* p = __libc_memalign(alignment, size);
        if (p == nullptr)
            return ENOMEM;
        *result = p;
        return 0;
    }

    void free(void* p)
    {
        release(p);
    }
}

void* operator new(std::size_t size)
{
    return allocate(size);
}

void* operator new[](std::size_t size)
{
    return allocate(size);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}

// Every delete form ignores its size and alignment arguments, because blocks from memalign are
// released with the same free.
void operator delete(void* p) noexcept
{
    release(p);
}

void operator delete[](void* p) noexcept
{
    release(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    release(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    release(p);
}

void operator delete(void* p, std::align_val_t) noexcept
{
    release(p);
}

void operator delete[](void* p, std::align_val_t) noexcept
{
    release(p);
}

void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    release(p);
}

void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    release(p);
}
