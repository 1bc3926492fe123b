// The parent's rule for the files beside a model that the conversion's child
// asks for: only the kinds the model's format reads for geometry or colour
// (an OBJ's materials, a glTF's buffers, the other parts of formats that
// come in several files), none hidden, none leading out of the model's
// folder; no image, as the viewer draws no textures. The platform's own
// folder rule still applies to what this lets through.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

class SideFiles {
public:
    explicit SideFiles(const std::string& model);

    // True when the child may be handed `path` (as it asked for it). A
    // refusal of a file that is there gives one note naming it, from the
    // model's folder on, and why.
    bool mayOpen(const std::string& path);

    // The files handed over, relative to the model's folder, each once, in
    // the order asked for; and a note for each one refused.
    const std::vector<std::string>& read() const { return read_; }
    const std::vector<std::string>& notes() const { return notes_; }

    // The bytes of the files in the model's folder of the kinds its format
    // reads, for the conversion's memory budget.
    uint64_t bytesBeside() const;

private:
    bool decide(const std::filesystem::path& absolute);
    bool refuse(const std::filesystem::path& absolute, const std::filesystem::path& relative, const std::string& why);

    std::string model_;
    std::string format_;                // the model's extension, lower case
    std::string folder_;                // absolute and normal
    std::string realFolder_;            // links resolved; empty when it cannot be
    std::vector<std::string> kinds_;    // extensions, lower case, without the dot
    std::map<std::string, bool> decided_;  // by the absolute path asked for
    std::set<std::string> readReal_;    // the files handed over, links resolved
    std::vector<std::string> read_;
    std::vector<std::string> notes_;
};
