// The mesh-file cases that the loader's tests on both systems and sngtool
// info's tests share: position-file lengths with the vertex counts they give,
// and the broken files a loader must refuse, with the reason it must name.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// A position file's length and its vertex count: the length over 12, rounded
// to nearest with ties to even; 0 where it holds no vertex.
struct LengthCase {
    uint64_t length;
    int32_t count;
};

inline void PrintTo(const LengthCase& c, std::ostream* out)
{
    *out << c.length << " bytes, count " << c.count;
}

inline std::string lengthName(const testing::TestParamInfo<LengthCase>& info)
{
    return std::to_string(info.param.length) + "Bytes";
}

inline const std::vector<LengthCase> kPositionLengths = {
    {0, 0},  {1, 0},  {5, 0},  {6, 0},  {7, 1},  {12, 1}, {17, 1}, {18, 2},
    {19, 2}, {20, 2}, {24, 2}, {30, 2}, {36, 3}, {42, 4}, {12 * 1000 + 5, 1000}};

// The rows of kPositionLengths that give vertices, or those that give none.
inline std::vector<LengthCase> positionLengths(bool withVertices)
{
    std::vector<LengthCase> rows;
    for (const LengthCase& c : kPositionLengths) {
        if ((c.count > 0) == withVertices)
            rows.push_back(c);
    }
    return rows;
}

enum class Breakage { TooShort, Missing, Directory, Fifo, Unreadable, TooManyVertices, TooLargeForMemory };

struct BadFileCase {
    const char* name;    // the file broken
    Breakage breakage;
    const char* reason;  // what the message must say about it
};

inline const char* breakageName(Breakage breakage)
{
    // In the order of the enumeration.
    static const char* const kNames[] = {"TooShort",   "Missing",         "Directory",        "Fifo",
                                         "Unreadable", "TooManyVertices", "TooLargeForMemory"};
    return kNames[static_cast<int>(breakage)];
}

// "VerticesMissing" and the like.
inline std::string caseName(const testing::TestParamInfo<BadFileCase>& info)
{
    const std::string file = info.param.name;
    return file.substr(0, file.find('.')) + breakageName(info.param.breakage);
}

inline void PrintTo(const BadFileCase& c, std::ostream* out)
{
    *out << c.name << ' ' << breakageName(c.breakage) << " (" << c.reason << ')';
}

// Every file the loader reads, in each way it can be unusable.
inline const std::vector<BadFileCase> kLoaderBadFiles = {
    {"Vertices.sng", Breakage::Missing, "No such file or directory"},
    {"Normals.sng", Breakage::Missing, "No such file or directory"},
    {"Colors.sng", Breakage::Missing, "No such file or directory"},
    {"Vertices.sng", Breakage::Directory, "is a directory"},
    {"Normals.sng", Breakage::Directory, "is a directory"},
    {"Colors.sng", Breakage::Directory, "is a directory"},
    {"Vertices.sng", Breakage::Fifo, "not a regular file"},
    {"Normals.sng", Breakage::Fifo, "not a regular file"},
    {"Colors.sng", Breakage::Fifo, "not a regular file"},
    {"Vertices.sng", Breakage::Unreadable, "Permission denied"},
    {"Colors.sng", Breakage::Unreadable, "Permission denied"}};

// The rows of kLoaderBadFiles broken in one of `breakages`.
inline std::vector<BadFileCase> loaderBadFiles(std::initializer_list<Breakage> breakages)
{
    std::vector<BadFileCase> rows;
    for (const BadFileCase& c : kLoaderBadFiles) {
        for (Breakage breakage : breakages) {
            if (c.breakage == breakage)
                rows.push_back(c);
        }
    }
    return rows;
}
