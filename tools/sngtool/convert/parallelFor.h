// Runs independent work over the processors given to it. Work is cut into
// chunks of a size the caller fixes, and each index's result depends on
// nothing other threads do, so the output is the same whatever the thread
// count.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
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

// Threads kept for parallelFor while one lives, so that each call does not
// start its own: a conversion makes some sixty calls, many of them short on
// a small model. Made on the thread that calls parallelFor, around work that
// never forks, and never two at once. Without one, each call starts threads
// of its own.
class KeptWorkers {
public:
    KeptWorkers();
    ~KeptWorkers();
    KeptWorkers(const KeptWorkers&) = delete;
    KeptWorkers& operator=(const KeptWorkers&) = delete;

    // The one living, or null.
    static KeptWorkers*& current()
    {
        static KeptWorkers* kept = nullptr;
        return kept;
    }

    // Calls call(context) on this thread and on up to `helpers` kept
    // threads, and returns once all of them have returned. Threads that
    // cannot be had leave the work to fewer.
    void run(size_t helpers, void (*call)(void*), void* context);

private:
    void serve();

    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::vector<std::thread> threads_;
    void (*call_)(void*) = nullptr;
    void* context_ = nullptr;
    size_t wanted_ = 0;   // helpers yet to join the work at hand
    size_t running_ = 0;  // helpers in it
    bool busy_ = false;   // a call is running: one inside it runs alone
    bool closing_ = false;
};

inline KeptWorkers::KeptWorkers()
{
    current() = this;
}

inline KeptWorkers::~KeptWorkers()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
    current() = nullptr;
}

inline void KeptWorkers::run(size_t helpers, void (*call)(void*), void* context)
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (busy_)
            helpers = 0;  // called from inside the work at hand
        busy_ = true;
        while (threads_.size() < helpers) {
            try {
                threads_.emplace_back([this] { serve(); });
            } catch (const std::system_error&) {
                break;  // fewer threads do the same work
            }
        }
        call_ = call, context_ = context;
        wanted_ = std::min(helpers, threads_.size());
    }
    wake_.notify_all();
    call(context);
    std::unique_lock<std::mutex> lock(mutex_);
    // Helpers that have not woken yet would find nothing left to do.
    wanted_ = 0;
    finished_.wait(lock, [this] { return running_ == 0; });
    busy_ = false;
}

inline void KeptWorkers::serve()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return closing_ || wanted_ > 0; });
        if (closing_)
            return;
        --wanted_;
        ++running_;
        void (*call)(void*) = call_;
        void* context = context_;
        lock.unlock();
        call(context);
        lock.lock();
        if (--running_ == 0)
            finished_.notify_all();
    }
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
    const size_t wanted = std::min<size_t>(workerCount(), chunks);
    if (wanted <= 1) {
        work();
        return;
    }
    if (KeptWorkers* kept = KeptWorkers::current()) {
        kept->run(wanted - 1, [](void* context) { (*static_cast<decltype(work)*>(context))(); }, &work);
        return;
    }
    std::vector<std::thread> helpers;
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
