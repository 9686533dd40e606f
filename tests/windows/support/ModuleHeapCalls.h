#pragma once

#include <string>

// On Windows each module calls the C runtime's heap through its own import table, so a program cannot replace the
// heap functions for a plug-in it loads. Instead the loaded module's import table is pointed at counting versions
// of malloc, calloc, realloc, free and the aligned forms (the plug-ins link the C++ library statically, so their
// operator new and delete call these too) and of the system's HeapAlloc, HeapReAlloc, HeapFree, GlobalAlloc,
// GlobalFree, LocalAlloc and LocalFree; they count on an armed thread (support/AllocationCounter.h).
// Returns how many imports now count; 0 when the module is not loaded or imports none of them.
int countHeapCallsOfModule(const std::string& moduleFileName);
