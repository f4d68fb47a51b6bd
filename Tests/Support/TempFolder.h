// fvtest::TempPattern: where a test makes its private temporary files;
// fvtest::ReadAll: the bytes of a file a test made or a tool wrote.
//
// Every test folder or file is made by mkdtemp or mkstemp from a pattern under
// the run's temporary root (TMPDIR, or gtest's default), never a fixed path:
// parallel runs, repeated runs and other users of the machine each get their
// own, and a run pointed at another root keeps to it.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace fvtest {

// "<temporary root>/<name>XXXXXX", ready for mkdtemp or mkstemp.
inline std::string TempPattern(const char* name)
{
    std::string root = ::testing::TempDir();
    if (root.empty())
        root = "./";
    if (root.back() != '/')
        root += '/';
    return root + name + "XXXXXX";
}

// The whole file, byte for byte; empty when it cannot be read.
inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace fvtest
