// assimp's file access in a confined child: every file, the model and the
// materials or buffers it names, is opened by the parent and handed over.
#pragma once

#include <assimp/IOSystem.hpp>

#include "platform/process.h"

class HandedFiles : public Assimp::IOSystem {
public:
    explicit HandedFiles(platform::ParentLink& parent) : parent_(parent) {}

    bool Exists(const char* path) const override;
    char getOsSeparator() const override { return '/'; }
    // Read-only: any other mode is refused.
    Assimp::IOStream* Open(const char* path, const char* mode) override;
    void Close(Assimp::IOStream* stream) override;

private:
    platform::ParentLink& parent_;
};
