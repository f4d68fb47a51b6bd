// OutputDebugStringA: the installed sink gets the text, masked; an empty sink restores stderr.
#include "Platform/Win32/Win32Debug.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(DebugOutput, SinkSeesMaskedTextAndCanBeReplaced)
{
    std::vector<std::string> lines;
    // The sink writes to a local vector by reference, so the previous sink has to be put back
    // before this test returns.
    auto previous = fvplatform::SetDebugOutputSink([&](const std::string& t) { lines.push_back(t); });
    OutputDebugStringA("id=123456789\n");
    OutputDebugStringA(nullptr);
    // One line only, since the null text never reaches the sink.
    ASSERT_EQ(lines.size(), 1u);
    // Of the nine digits, the last four stay readable.
    EXPECT_EQ(lines[0], "id=XXXXX6789\n");
    fvplatform::SetDebugOutputSink(nullptr);
    testing::internal::CaptureStderr();
    OutputDebugStringA("to stderr\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "to stderr\n");
    EXPECT_EQ(lines.size(), 1u);
    fvplatform::SetDebugOutputSink(previous);
}
