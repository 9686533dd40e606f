#pragma once

#include <cstddef>

// Counts heap allocations (operator new and malloc) made by the calling thread while a scope is armed.
// Other threads and unarmed code allocate normally and are not counted.
class ScopedAllocationCount
{
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();
    std::size_t count() const;
};
