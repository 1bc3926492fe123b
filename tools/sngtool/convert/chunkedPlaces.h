// The middle step of a stable counting sort done chunk by chunk on several
// threads: from how many of each chunk's items fall in each bucket, where
// each chunk's first item of each bucket goes, the buckets in order and,
// within each, the chunks in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// `place` holds, at chunk * buckets + bucket, the chunk's count in that
// bucket, and then where the chunk's first item of that bucket goes.
// Returns where each bucket starts, and after the last one the count of
// all items.
inline std::vector<uint32_t> placeByChunk(std::vector<uint32_t>& place, size_t chunks, size_t buckets)
{
    std::vector<uint32_t> bucketStart(buckets + 1);
    uint32_t placed = 0;
    for (size_t bucket = 0; bucket < buckets; ++bucket) {
        bucketStart[bucket] = placed;
        for (size_t chunk = 0; chunk < chunks; ++chunk) {
            const uint32_t inChunk = place[chunk * buckets + bucket];
            place[chunk * buckets + bucket] = placed;
            placed += inChunk;
        }
    }
    bucketStart[buckets] = placed;
    return bucketStart;
}
