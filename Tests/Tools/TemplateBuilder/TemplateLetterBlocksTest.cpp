// The builder's insert-code block: its bytes and the mistakes it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Requires exactly one resource, so a block that produced a second one would fail here as well.
// The bytes are copied to out only on success.
bool Load(const std::string& block, Bytes& out, std::string& message)
{
    TemplateBuilder builder;
    if (!builder.LoadXml("<template><home group=\"1\">" + block + "</home></template>", message))
        return false;
    if (builder.GetResources().size() != 1)
        return false;
    out = builder.GetResources()[0].data;
    return true;
}

TEST(TemplateLetterBlocks, TextsEndInAZeroIdsAreEightBytesFlagsLowByteFirst)
{
    Bytes out;
    std::string message;
    ASSERT_TRUE(Load(R"(<insertCodes id="4315"><insertCode name="XX" aux="a" form="W2" field="BOX1" flags="0x0102"/>)"
                     R"(<insertCode name="N" form="W3" field="T"/></insertCodes>)",
                     out, message))
        << message;
    // The count 2, 0 comes first. The name "XX" and the aux "a" each end in a zero byte, and flags
    // 0x0102 are stored as 2, 1. The second code has no aux and no flags, which leaves a lone 0
    // after its name's own zero and 0, 0 at the end; leaving an attribute out never shortens the
    // record below these bytes.
    const Bytes expected = {2, 0,
                            'X', 'X', 0, 'a', 0, 'W', '2', ' ', ' ', ' ', ' ', ' ', ' ',
                            'B', 'O', 'X', '1', ' ', ' ', ' ', ' ', 2, 1,
                            'N', 0, 0, 'W', '3', ' ', ' ', ' ', ' ', ' ', ' ',
                            'T', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0, 0};
    EXPECT_EQ(out, expected);
}

TEST(TemplateLetterBlocks, MistakesNameTheElement)
{
    // A name is required, whereas the second code above does without aux and flags. TOOLONGID has
    // nine characters, one too many for an id, and 65536 is one more than two bytes can hold, a
    // mistake reported with the element's name.
    struct {
        const char* xml;
        const char* says;
    } cases[] = {
        {R"(<insertCodes id="4315"><insertCode form="W2"/></insertCodes>)", "needs name="},
        {R"(<insertCodes id="4315"><insertCode name="A" form="TOOLONGID"/></insertCodes>)", "longer than 8"},
        {R"(<insertCodes id="4315"><insertCode name="A" flags="65536"/></insertCodes>)", "<insertCode>"},
    };
    for (const auto& c : cases) {
        Bytes out;
        std::string message;
        EXPECT_FALSE(Load(c.xml, out, message)) << c.xml;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
}

} // namespace
