// A kernel handle closed when it goes.
#pragma once

#include <windows.h>

#include <utility>

namespace platform {

// Keeps at most one handle, null meaning none; it can be moved but not copied, so a single owner
// closes it.
class OwnedHandle {
public:
    // CreateFileW fails with INVALID_HANDLE_VALUE, CreateEventW with null: both are kept as null.
    explicit OwnedHandle(HANDLE handle = nullptr) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    ~OwnedHandle()
    {
        if (handle_ != nullptr)
            CloseHandle(handle_);
    }
    OwnedHandle(OwnedHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept
    {
        // The handle held before stays open in other until that is destroyed or reset.
        std::swap(handle_, other.handle_);
        return *this;
    }
    HANDLE get() const { return handle_; }
    HANDLE release() { return std::exchange(handle_, nullptr); }
    void reset(HANDLE handle)
    {
        OwnedHandle replaced(handle);
        // The old handle closes as replaced leaves scope, after the new one is in place.
        std::swap(handle_, replaced.handle_);
    }

private:
    HANDLE handle_;
};

}  // namespace platform
