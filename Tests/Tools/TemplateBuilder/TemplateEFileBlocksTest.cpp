// The builder's e-file paperwork blocks: their bytes and the mistakes it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Succeeds when the template loads and yields exactly one resource, whose bytes it copies to out.
// On failure out is left alone, and message holds whatever LoadXml wrote, which the refusal test
// then searches.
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

// Pads an id with blanks to the eight bytes it takes up in a block, so Id("") is eight blanks. The
// id may have at most eight characters, since the loop writes into a fixed length.
Bytes Id(const char* id)
{
    Bytes out(8, ' ');
    for (size_t i = 0; id[i] != 0; ++i)
        out[i] = uint8_t(id[i]);
    return out;
}

// Joins the parts in order, so that the expected bytes can be written field by field.
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(TemplateEFileBlocks, PrintDetailsAndMiscFormsKeepTheOrderGiven)
{
    // Each block opens with a two-byte count, and an empty element is just that count, 0, 0.
    // Copies 258 is 1 * 256 + 2 and is stored as 2, 1; its two bytes differ, so a swapped byte
    // order would show. A1234567 fills its id completely and gets no blanks.
    struct {
        const char* xml;
        Bytes bytes;
    } cases[] = {
        // Field blank without field=, copies 1 without copies=; no sorting.
        {R"(<efPrintDetails id="4159"><entry form="W3" copies="258"/><entry form="W2" field="EFILE"/></efPrintDetails>)",
         Cat({{2, 0}, Id("W3"), Id(""), {2, 1}, Id("W2"), Id("EFILE"), {1, 0}})},
        {R"(<efPrintDetails id="4159"/>)", {0, 0}},
        {R"(<miscForms id="4278"><form id="W2C"/><form id="A1234567"/></miscForms>)",
         Cat({{2, 0}, Id("W2C"), Id("A1234567")})},
    };
    for (const auto& c : cases) {
        Bytes out;
        std::string message;
        ASSERT_TRUE(Load(c.xml, out, message)) << c.xml << ": " << message;
        EXPECT_EQ(out, c.bytes) << c.xml;
    }
}

TEST(TemplateEFileBlocks, TheBankProductRecordBlocks)
{
    // The entry attribute is a place counted from 0. Giving only entry 1 makes a list of two, so
    // the count is 2, 0 and sixteen blanks stand for the form and field of place 0.
    struct {
        const char* xml;
        Bytes bytes;
    } cases[] = {
        // The R records' attribute: the leading address, then the list (a gap is blank).
        {R"(<efBankTrans id="4260" form="FEFHDSUM" field="LEAD"><address entry="1" form="A" field="B"/></efBankTrans>)",
         Cat({Id("FEFHDSUM"), Id("LEAD"), {2, 0}, Id(""), Id(""), Id("A"), Id("B")})},
        {R"(<efAddressList id="4261"><address form="O" field="X"/></efAddressList>)", Cat({{1, 0}, Id("O"), Id("X")})},
        {R"(<efAddressList id="4262"><address form="WI" field="Y"/></efAddressList>)",
         Cat({{1, 0}, Id("WI"), Id("Y")})},
    };
    for (const auto& c : cases) {
        Bytes out;
        std::string message;
        ASSERT_TRUE(Load(c.xml, out, message)) << c.xml << ": " << message;
        EXPECT_EQ(out, c.bytes) << c.xml;
    }
}

TEST(TemplateEFileBlocks, MistakesNameTheElement)
{
    // The limits are tested just past their edge: ids of nine characters against a maximum of
    // eight, and 65536 copies against a largest two-byte value of 65535.
    struct {
        const char* xml;
        const char* says;
    } cases[] = {
        {R"(<efPrintDetails id="4159"><entry field="A"/></efPrintDetails>)", "needs form="},
        {R"(<efPrintDetails id="4159"><entry form="TOOLONGID"/></efPrintDetails>)", "longer than 8"},
        {R"(<efPrintDetails id="4159"><entry form="W2" field="NINECHARS"/></efPrintDetails>)", "longer than 8"},
        {R"(<efPrintDetails id="4159"><entry form="W2" copies="65536"/></efPrintDetails>)", "<entry>"},
        {R"(<miscForms id="4278"><form/></miscForms>)", "needs id="},
    };
    for (const auto& c : cases) {
        Bytes out;
        std::string message;
        EXPECT_FALSE(Load(c.xml, out, message)) << c.xml;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
}

}  // namespace
