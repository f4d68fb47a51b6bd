// The message of what a call throws, for tests that check the exact text:
//
//   EXPECT_EQ(FailureText([&] { set.CompleteSetup(); }), "Cycle found ...");
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace qkn::test {

inline std::string FailureText(const std::function<void()>& run)
{
    try {
        run();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no failure)";
}

} // namespace qkn::test
