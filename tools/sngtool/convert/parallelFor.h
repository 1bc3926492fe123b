// Runs independent work over the processors given to it. Work is cut into
// chunks of a size the caller fixes, and each index's result depends on
// nothing other threads do, so the output is the same whatever the thread
// count.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

// The threads parallelFor may use, one until set. The conversion sets it
// once, before its first step, from the thread count it is given: a confined
// child cannot ask the system how many processors it may use.
inline unsigned& workerSetting()
{
    static unsigned count = 1;
    return count;
}

inline void setWorkerCount(unsigned count)
{
    workerSetting() = std::max(1u, count);
}

inline unsigned workerCount()
{
    return workerSetting();
}

// Calls body(begin, end) for consecutive ranges of [0, count), `chunk` long
// (the last one shorter), on up to workerCount() threads. The body must not
// throw.
template <class Body>
void parallelFor(size_t count, size_t chunk, const Body& body)
{
    chunk = std::max<size_t>(chunk, 1);
    const size_t chunks = (count + chunk - 1) / chunk;
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t c = next.fetch_add(1); c < chunks; c = next.fetch_add(1))
            body(c * chunk, std::min(count, (c + 1) * chunk));
    };
    std::vector<std::thread> helpers;
    const size_t wanted = std::min<size_t>(workerCount(), chunks);
    for (size_t i = 1; i < wanted; ++i) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // fewer threads do the same work
        }
    }
    work();
    for (std::thread& helper : helpers)
        helper.join();
}
