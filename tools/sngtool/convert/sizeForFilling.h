// Sizing the large arrays the converter fills.
#pragma once

#include <cstddef>

#include "platform/zeroedMemory.h"
#include "tools/sngtool/convert/parallelFor.h"

// Sizes a large array about to be filled, on huge pages where it can: fewer
// faults to fill it, and less for the system to take down after. Its fresh
// pages are faulted in from all cores, a write to each, before the one
// thread of the resize clears them.
template <class Array>
void sizeForFilling(Array& array, size_t count)
{
    array.reserve(count);
    const size_t bytes = array.capacity() * sizeof(array[0]);
    platform::preferHugePages(array.data(), bytes);
    constexpr size_t kPage = 4096;
    volatile char* storage = reinterpret_cast<char*>(array.data());
    parallelFor(bytes / kPage, 512, [&](size_t begin, size_t end) {
        for (size_t page = begin; page < end; ++page)
            storage[page * kPage] = 0;
    });
    array.resize(count);
}
