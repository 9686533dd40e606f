/*
 * Counts the heap calls a loaded module makes by rewriting entries in its import address table, so
 * its runtime and system allocation imports reach counting versions that record the call and then
 * call the real function. The counters are thread-local: ScopedAllocationCount arms them and reads
 * them, so a call counts only on a thread with a count in scope. countHeapCallsOfModule has to run
 * after the module is loaded and before the calls to be counted.
 */
#include "ModuleHeapCalls.h"

#include "support/AllocationCounter.h"

#include <windows.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace
{
// These are per thread, so calls that another thread makes through the same patched imports are
// not counted.
thread_local bool armed = false;
thread_local std::size_t allocations = 0;
thread_local std::size_t allocatedBytes = 0;
thread_local std::size_t released = 0;

// Each allocating call counts once, with the size asked for. For example, a realloc growing a
// block from 64 to 128 bytes adds 1 call and 128 bytes.
void note(std::size_t size)
{
    if (armed)
    {
        ++allocations;
        allocatedBytes += size;
    }
}

// Null is not counted, because freeing null releases nothing.
void noteRelease(void* p)
{
    if (armed && p != nullptr)
        ++released;
}

// The counting versions call this program's own C runtime, which is the one the plug-ins import too (msvcrt).
void* countingMalloc(std::size_t size)
{
    note(size);
    // Only the named module's table is rewritten, so when that module is a plug-in this call goes
    // through this program's own imports to the real malloc and does not come back here.
    return std::malloc(size);
}

void* countingCalloc(std::size_t n, std::size_t size)
{
    note(n * size);
    return std::calloc(n, size);
}

void* countingRealloc(void* p, std::size_t size)
{
    note(size);
    return std::realloc(p, size);
}

void countingFree(void* p)
{
    noteRelease(p);
    std::free(p);
}

void* countingAlignedMalloc(std::size_t size, std::size_t alignment)
{
    note(size);
    return _aligned_malloc(size, alignment);
}

void* countingAlignedRealloc(void* p, std::size_t size, std::size_t alignment)
{
    note(size);
    return _aligned_realloc(p, size, alignment);
}

void countingAlignedFree(void* p)
{
    noteRelease(p);
    _aligned_free(p);
}

// The system's own heaps, which the modules' runtime libraries (winpthreads among them) and JUCE's Windows code
// also call directly.
LPVOID WINAPI countingHeapAlloc(HANDLE heap, DWORD flags, SIZE_T size)
{
    note(size);
    return ::HeapAlloc(heap, flags, size);
}

LPVOID WINAPI countingHeapReAlloc(HANDLE heap, DWORD flags, LPVOID p, SIZE_T size)
{
    note(size);
    return ::HeapReAlloc(heap, flags, p, size);
}

BOOL WINAPI countingHeapFree(HANDLE heap, DWORD flags, LPVOID p)
{
    noteRelease(p);
    return ::HeapFree(heap, flags, p);
}

HGLOBAL WINAPI countingGlobalAlloc(UINT flags, SIZE_T size)
{
    note(size);
    return ::GlobalAlloc(flags, size);
}

HGLOBAL WINAPI countingGlobalFree(HGLOBAL p)
{
    noteRelease(p);
    return ::GlobalFree(p);
}

HLOCAL WINAPI countingLocalAlloc(UINT flags, SIZE_T size)
{
    note(size);
    return ::LocalAlloc(flags, size);
}

HLOCAL WINAPI countingLocalFree(HLOCAL p)
{
    noteRelease(p);
    return ::LocalFree(p);
}

// Case is ignored in every comparison. The last test compares only 19 characters, the length of
// "api-ms-win-crt-heap", so any library name that starts with that prefix matches.
bool isRuntimeLibrary(const char* name)
{
    return _stricmp(name, "msvcrt.dll") == 0 || _stricmp(name, "ucrtbase.dll") == 0
           || _strnicmp(name, "api-ms-win-crt-heap", 19) == 0;
}

bool isSystemLibrary(const char* name)
{
    return _stricmp(name, "kernel32.dll") == 0;
}

// One patch rule: an import is replaced when its library passes isLibrary and its function name
// equals name exactly, with case mattering.
struct Replacement
{
    bool (*isLibrary)(const char*);
    const char* name;
    void* function;
};

const Replacement replacements[] = {
    { isRuntimeLibrary, "malloc", reinterpret_cast<void*>(&countingMalloc) },
    { isRuntimeLibrary, "calloc", reinterpret_cast<void*>(&countingCalloc) },
    { isRuntimeLibrary, "realloc", reinterpret_cast<void*>(&countingRealloc) },
    { isRuntimeLibrary, "free", reinterpret_cast<void*>(&countingFree) },
    { isRuntimeLibrary, "_aligned_malloc", reinterpret_cast<void*>(&countingAlignedMalloc) },
    { isRuntimeLibrary, "_aligned_realloc", reinterpret_cast<void*>(&countingAlignedRealloc) },
    { isRuntimeLibrary, "_aligned_free", reinterpret_cast<void*>(&countingAlignedFree) },
    { isSystemLibrary, "HeapAlloc", reinterpret_cast<void*>(&countingHeapAlloc) },
    { isSystemLibrary, "HeapReAlloc", reinterpret_cast<void*>(&countingHeapReAlloc) },
    { isSystemLibrary, "HeapFree", reinterpret_cast<void*>(&countingHeapFree) },
    { isSystemLibrary, "GlobalAlloc", reinterpret_cast<void*>(&countingGlobalAlloc) },
    { isSystemLibrary, "GlobalFree", reinterpret_cast<void*>(&countingGlobalFree) },
    { isSystemLibrary, "LocalAlloc", reinterpret_cast<void*>(&countingLocalAlloc) },
    { isSystemLibrary, "LocalFree", reinterpret_cast<void*>(&countingLocalFree) },
};
} // namespace

int countHeapCallsOfModule(const std::string& moduleFileName)
{
    // The module is only looked up among those already loaded, never loaded by this call.
    auto* base = reinterpret_cast<unsigned char*>(::GetModuleHandleA(moduleFileName.c_str()));
    if (base == nullptr)
        return 0;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    // e_lfanew is the offset of the NT headers from the image base, and every address read below
    // is likewise an offset from base.
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const auto& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0)
        return 0;
    int replaced = 0;
    for (auto* import = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         import->Name != 0; ++import)
    {
        const auto* library = reinterpret_cast<const char*>(base + import->Name);
        // Without a separate name table, the names cannot be read apart from the bound addresses,
        // so such a library is skipped.
        if (import->OriginalFirstThunk == 0)
            continue;
        auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + import->OriginalFirstThunk);
        auto* addresses = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->FirstThunk);
        // The name table and the address table run in step: each name entry says which function
        // the slot at the same index holds, and a zero entry ends both.
        for (; names->u1.AddressOfData != 0; ++names, ++addresses)
        {
            // An import by ordinal carries no name to match.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            for (const auto& replacement : replacements)
            {
                if (!replacement.isLibrary(library)
                    || std::strcmp(reinterpret_cast<const char*>(byName->Name), replacement.name) != 0)
                    continue;
                // The import address table may be read-only after loading, so the slot is made
                // writable for this one write and its old protection is then put back.
                DWORD protection = 0;
                ::VirtualProtect(&addresses->u1.Function, sizeof(addresses->u1.Function), PAGE_READWRITE, &protection);
                addresses->u1.Function = reinterpret_cast<ULONG_PTR>(replacement.function);
                ::VirtualProtect(&addresses->u1.Function, sizeof(addresses->u1.Function), protection, &protection);
                // This counts slots, not functions, so a module that imports malloc from two
                // runtime libraries adds two.
                ++replaced;
            }
        }
    }
    return replaced;
}

// Starts this thread's totals from zero and arms them. The counters belong to the thread, not to
// the object, so a second count on the same thread restarts the same totals.
ScopedAllocationCount::ScopedAllocationCount()
{
    allocations = 0;
    allocatedBytes = 0;
    released = 0;
    armed = true;
}

ScopedAllocationCount::~ScopedAllocationCount()
{
    armed = false;
}

// Reads the calling thread's totals, so it must be called on the thread that made the count.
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
