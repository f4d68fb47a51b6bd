// fvtest::TempPattern: where a test makes its private temporary files.
//
// Every test folder or file is made by mkdtemp or mkstemp from a pattern under
// the run's temporary root (TMPDIR, or gtest's default), never a fixed path:
// parallel runs, repeated runs and other users of the machine each get their
// own, and a run pointed at another root keeps to it.
#pragma once

#include <gtest/gtest.h>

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

} // namespace fvtest
