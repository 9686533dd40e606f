#pragma once

#include <cstddef>

// Counts heap calls (operator new and new[], malloc, calloc, realloc and the aligned forms; and, apart, operator
// delete and free) made by the calling thread while a scope is armed. Other threads and unarmed code use the heap
// normally and are not counted. The functions replace the C library's and the C++ library's for the whole program;
// a program that loads a plug-in exports them (tessel_export_heap_functions in tests/CMakeLists.txt), so that the
// plug-in's calls come here too.
class ScopedAllocationCount
{
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();

    // Allocations, and the bytes they asked for.
    std::size_t count() const;
    std::size_t bytes() const;
    // Releases: operator delete or free of something other than a null pointer.
    std::size_t releases() const;
};

// From now on only the calls made with code of the loaded module of this file name (say "Tessel.so") on the calling
// thread's stack count: what a host's own code calls while it feeds the plug-in does not. Returns whether the module
// is loaded. (Linux; on Windows the module's import table is counted instead, see tests/windows/support.)
bool countOnlyCallsThroughModule(const char* moduleFileName);
