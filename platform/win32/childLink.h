// The link between a confined child and its parent on Windows: one duplex
// pipe carrying the frames of childFrames.h. The child sends open requests,
// data and progress; the parent answers each open request with an
// OpenReply, the file's handle already duplicated into the child.
#pragma once

#include <cstdint>

#include "platform/shared/childFrames.h"

namespace platform {

struct OpenReply {
    uint32_t error;  // 0, or the Win32 error the parent refused with
    uint32_t reserved;
    uint64_t length;  // the file's length
    uint64_t handle;  // its handle in the child
};

// The hidden first argument of a child: argv[1] is this, argv[2] the job's
// name, argv[3] and argv[4] the values of the link's handle and of a handle
// to the parent, and the job's own arguments follow.
constexpr const char* kChildFlag = "--confined-job";
constexpr int kChildFixedArguments = 5;

// Exit statuses of a child that could not do its job.
constexpr unsigned kStatusJobThrew = 70;
constexpr unsigned kStatusNoSandbox = 71;
constexpr unsigned kStatusLinkLost = 72;

}  // namespace platform
