/*
 * Feeds single XML elements through TemplateBuilder and compares the one block that results with
 * bytes written out by hand. A second table holds faulty elements and the text that the error
 * message must contain.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Anything but exactly one resource gives empty bytes, so an element that yields extra blocks
// fails the comparison instead of having just its first block checked.
Bytes Block(const std::string& xmlBlock)
{
    TemplateBuilder builder;
    std::string message;
    EXPECT_TRUE(builder.LoadXml("<template><home group=\"1\">" + xmlBlock + "</home></template>", message))
        << message;
    if (builder.GetResources().size() != 1)
        return {};
    return builder.GetResources()[0].data;
}

TEST(TemplateAttributeBlocks, Encodings)
{
    // Numbers are stored low byte first unless swap="1". The watermark's flag 258, or 0x0102, thus
    // appears as 2, 1 after the leading 1, followed by the text length 2. Ids appear in two forms:
    // padded with blanks to 8 characters in temporaryForms, but behind a length byte in the
    // summary blocks. In the last row start="12" is written as given, although the header takes
    // just 11 bytes.
    struct {
        const char* xml;
        Bytes bytes;
    } cases[] = {
        {R"(<u32 id="4135">0x01020304</u32>)", {4, 3, 2, 1}},
        {R"(<u16 id="2120">0x0102</u16>)", {2, 1}},
        {R"(<temporaryForms id="2125"><form id="W2" type="3"/></temporaryForms>)",
         {1, 0, 'W', '2', ' ', ' ', ' ', ' ', ' ', ' ', 3, 0}},
        {R"(<watermark id="4130" flag="258">NO</watermark>)", {1, 2, 1, 2, 'N', 'O'}},
        {R"(<summaryIndicator id="4200" form="W2" field="R" label="L"/>)", {2, 'W', '2', 1, 'R', 1, 'L'}},
        {R"(<summaryDetails id="1"><detail label="L" form="W2" field="R"/></summaryDetails>)",
         {1, 0, 1, 'L', 2, 'W', '2', 1, 'R'}},
        {R"(<procMap id="7600"><proc number="3" name="M"/></procMap>)", {1, 0, 3, 0, 1, 'M'}},
        {R"(<globals id="7610"><var a="1" b="2" c="0x0304"/></globals>)", {1, 0, 1, 0, 2, 0, 4, 3}},
        {R"(<xmlFormSets id="7550"><formSet id="S"><form id="A"/></formSet></xmlFormSets>)",
         {1, 0, 1, 'S', 1, 0, 'A', ' ', ' ', ' ', ' ', ' ', ' ', ' '}},
        // Header: start (the header size, 11 + 1 local + 6 array + 1 parameter), code length, counts.
        {R"(<codeSection id="20000" returns="1"><locals>07</locals><array local="0" size="4" resizable="1"/>
            <params>0b</params><code>39</code></codeSection>)",
         {19, 0, 1, 0, 1, 0, 1, 0, 1, 1, 0, 7, 0, 0, 4, 0, 1, 0, 11, 0x39}},
        {R"(<codeSection id="20000" swap="1" start="12"><code>01 02</code></codeSection>)",
         {0, 12, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Block(c.xml), c.bytes) << c.xml;
}

TEST(TemplateAttributeBlocks, MistakesNameTheElement)
{
    // The numeric rows sit just past the limit or well beyond it: 4294967296 is one more than 32
    // bits hold, 65536 one more than 16 bits. TOOLONGID has 9 characters where 8 are allowed.
    struct {
        const char* xml;
        const char* says;
    } cases[] = {
        {R"(<u32 id="1">4294967296</u32>)", "<u32>"},
        {R"(<u16 id="1">65536</u16>)", "bad 16-bit number"},
        {R"(<summaryIndicator id="1" form="TOOLONGID" field="A" label=""/>)", "longer than 8"},
        {R"(<temporaryForms id="1"><form id="W2"/></temporaryForms>)", "missing attribute type"},
        {R"(<codeSection id="1"><bogus/></codeSection>)", "<bogus>"},
        {R"(<codeSection id="1"><code>0g</code></codeSection>)", "bad hex"},
        {R"(<procMap id="1"><proc number="70000" name="M"/></procMap>)", "bad number"},
    };
    for (const auto& c : cases) {
        TemplateBuilder builder;
        std::string message;
        EXPECT_FALSE(builder.LoadXml(std::string("<template><home group=\"1\">") + c.xml + "</home></template>",
                                     message))
            << c.xml;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
}

}  // namespace
