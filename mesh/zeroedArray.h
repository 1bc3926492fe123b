// A fixed-size, zero-filled array in one contiguous block, sized once.
#pragma once

#include <cstddef>
#include <utility>

#include "platform/zeroedMemory.h"

template <class T>
class ZeroedArray {
public:
    ZeroedArray() = default;
    ~ZeroedArray() { platform::releaseZeroed(data_, bytes()); }
    ZeroedArray(ZeroedArray&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
    ZeroedArray& operator=(ZeroedArray&& other) noexcept
    {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        return *this;
    }

    // Replaces the contents with `count` zeroed elements; false when the
    // memory cannot be had (the array is then empty).
    bool allocate(size_t count)
    {
        ZeroedArray fresh;
        fresh.data_ = static_cast<T*>(platform::allocateZeroed(count * sizeof(T)));
        if (fresh.data_ == nullptr && count != 0)
            return false;
        fresh.size_ = count;
        *this = std::move(fresh);
        return true;
    }

    T* data() { return data_; }
    const T* data() const { return data_; }
    size_t size() const { return size_; }
    size_t bytes() const { return size_ * sizeof(T); }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }

private:
    T* data_ = nullptr;
    size_t size_ = 0;
};
