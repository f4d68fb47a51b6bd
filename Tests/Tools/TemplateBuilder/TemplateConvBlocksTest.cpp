// The builder's converters: information, maps, code and procedures of one <convCode>.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/Low/AT/ConvCalc/cvAtInfo.h"
#include "Tools/TemplateBuilder/TemplateAssembler.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Returns the first resource with the id, or nullptr when the builder made none. The loop over ids
// in the first test asserts a non-null result for 3200 and 3221, and that is what lets the later
// lines read through Find's result unchecked.
const TemplateResource* Find(const TemplateBuilder& b, uint16_t id)
{
    for (const TemplateResource& r : b.GetResources())
        if (r.id == id)
            return &r;
    return nullptr;
}

TEST(TemplateConvBlocks, AConverterWritesItsBlocksAndListsBack)
{
    TemplateBuilder builder;
    std::string message;
    ASSERT_TRUE(builder.LoadXml(R"(<template><home group="4"><convCode>
        <info kind="1" source="S" description="D" converter="C" option2="1" flags="0x10000" word2="3"/>
        <maps set="1"><form id="W2" kind="2"><field id="A" type="Dollar"/></form></maps>
        <maps set="1" half="second"><form id="X" kind="1"/></maps>
        <section>
          CvFormNumber 0
          CvPath 1 0
          CvFirstFreeRow rows
          CvCallProcedure HELP
        </section>
        <procedure name="HELP" number="2">CvSetMark</procedure>
      </convCode></home></template>)",
                                message))
        << message;
    // Each block takes its group from the home element, here 4. ASSERT_NE ends the test at the
    // first absent block, before anything below can dereference a null pointer.
    for (uint16_t id : {3200, 3221, 3216, 16000, 16002}) {
        const TemplateResource* r = Find(builder, id);
        ASSERT_NE(r, nullptr) << id;
        EXPECT_EQ(r->group, 4) << id;
    }
    // Texts are stored as a length byte and their characters, so source="S" becomes 1, 'S'.
    // Numbers go low byte first: flags 0x10000 is 0, 0, 1, 0 and word2="3" ends the block as 3, 0.
    EXPECT_EQ(Find(builder, 3200)->data,
              (Bytes{11, 0, 1, 1, 'S', 1, 'D', 0, 1, 0, 1, 'C', 0, 0, 1, 0, 0, 0, 0, 0, 3, 0}));
    const Bytes& map = Find(builder, 3221)->data;
    ASSERT_GE(map.size(), 4u);
    // A first offset of 4 means 2 + 2 * 1, so this block counts one form although the two halves
    // of the set hold two between them.
    EXPECT_EQ(map[2], 4);  // 2-byte offsets: the first is 2 + 2 * count
    std::string listing = tbAssembler::List(*builder.GetPrograms()[0]);
    // The source says "rows" in lower case and the listing answers in capitals, so the name comes
    // from the assembler and not from the source text.
    EXPECT_NE(listing.find("CvFirstFreeRow ROWS"), std::string::npos) << listing;
    EXPECT_NE(listing.find("CvCallProcedure HELP"), std::string::npos) << listing;
    EXPECT_NE(listing.find("procedure 2 HELP"), std::string::npos) << listing;
}

TEST(TemplateConvBlocks, MistakesAreNamed)
{
    struct Case {
        const char* body;
        const char* says;
    } cases[] = {
        {R"(<maps half="middle"/>)", "half is first or second"},
        {R"(<maps><form id="A"/></maps>)", "kind"},
        {R"(<maps><form id="A" kind="1"><field id="B" type="Nonsense"/></form></maps>)", "unknown value type"},
        {R"(<maps><form id="A" kind="1"><row/></form></maps>)", "<field> and <array>"},
        {R"(<info/><info/>)", "given twice"},
        {R"(<section>CvField</section>)", "takes"},
        {R"(<section>CvNoSuchThing</section>)", "unknown mnemonic"},
        {R"(<table/>)", "a converter holds"},
    };
    // A new builder for each case keeps one refused template from affecting the next. The message
    // is searched for a fragment, so its surrounding words may change freely.
    for (const Case& c : cases) {
        TemplateBuilder builder;
        std::string message;
        EXPECT_FALSE(builder.LoadXml(std::string(R"(<template><home group="1"><convCode>)") + c.body +
                                         "</convCode></home></template>",
                                     message))
            << c.body;
        EXPECT_NE(message.find(c.says), std::string::npos) << c.body << ": " << message;
    }
}

TEST(TemplateConvBlocks, TheTableAgreesWithTheReader)
{
    for (int opcode = 101; opcode <= 191; ++opcode) {
        const tbAssembler::OpInfo* op = tbAssembler::FindOpcode(tbAssembler::SetKind::Conversion, uint8_t(opcode));
        // Opcodes the assembler's table lacks are passed over, so the two sides are compared just
        // where the table has an entry.
        if (!op)
            continue;
        int reader = zcvAttCodeSection::ConversionOperandLength(uint8_t(opcode));
        // A negative length from the reader counts as 0 here, so the assembler must give such an
        // opcode no operand bytes.
        EXPECT_EQ(tbAssembler::OperandLength(tbAssembler::SetKind::Conversion, uint8_t(opcode)), reader < 0 ? 0 : reader)
            << opcode;
    }
}

}  // namespace
