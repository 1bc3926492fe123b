// Sizing the large arrays the converter fills.
#pragma once

#include <cstddef>

#include "platform/zeroedMemory.h"

// Sizes a large array about to be filled, on huge pages where it can: fewer
// faults to fill it, and less for the system to take down after.
template <class Array>
void sizeForFilling(Array& array, size_t count)
{
    array.reserve(count);
    platform::preferHugePages(array.data(), array.capacity() * sizeof(array[0]));
    array.resize(count);
}
