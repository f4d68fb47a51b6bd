// The codes the conversions pass over.
#include "Src/High/SS/EFConv/EFilingCommon.h"

#include <gtest/gtest.h>

namespace {

// Runs a table of error codes through zefIsIgnorableFormError, which must give 1 for the codes
// that may be passed over and 0 for others, zero included.
TEST(EFilingCommon, IgnorableFormErrors)
{
    const std::pair<Error_t_t, uint16_t> cases[] = {{501, 1},   {510, 1},   {11650, 1}, {11655, 1}, {11660, 1},
                                                    {11678, 1}, {11649, 0}, {11661, 0}, {11688, 0}, {0, 0}};
    for (const auto& [code, ignorable] : cases)
        EXPECT_EQ(zefIsIgnorableFormError(zpError(code)), ignorable) << code;
}

}  // namespace
