// Field-address attributes over blocks that claim more than they hold: 120 or
// "not found", never bytes from beyond the block.
#include <gtest/gtest.h>

#include <string>

#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Tests/Src/Low/CT/Support/TemplateFixture.h"

namespace {

class DamagedFieldAddresses : public fvtest::TemplateFiles {};

// "W2      " then "BOX1    ": one 16-byte address.
const char kAddress[] = "57 32 20 20 20 20 20 20 42 4F 58 31 20 20 20 20";

TEST_F(DamagedFieldAddresses, CountsAndLengthsBeyondTheBlock)
{
    const std::string xml = std::string(R"(<template><home group="1">)") +
                            // text claims 40 bytes, holds 2
                            "<bytes id=\"4188\">" + kAddress + " 28 41 42</bytes>" +
                            // text length byte missing altogether
                            "<bytes id=\"4189\">" + kAddress + "</bytes>" +
                            // count 3, one record
                            "<bytes id=\"4161\">03 00 " + kAddress + "</bytes>" +
                            // named list: count 2, first element's name claims 60 bytes
                            "<bytes id=\"4195\">02 00 " + kAddress + " 3C 31 4E</bytes>" +
                            "</home></template>";
    auto set = FormSet(Write("d.tpl", xml), {1}, "S2026FS");

    zctAttGenericFieldAddressWithText longText(set.get(), 4188);
    EXPECT_EQ(longText.Load().GetCode(), 120);
    EXPECT_FALSE(longText.IsLoaded());
    zctAttGenericFieldAddressWithText noText(set.get(), 4189);
    EXPECT_EQ(noText.Load().GetCode(), 120);
    EXPECT_FALSE(noText.IsLoaded());

    zctAttFixFieldAddressListT<4161> list(set.get());
    ASSERT_TRUE(list.Load().IsOK());
    zctFormID form("OLD"), field("OLD");
    ASSERT_TRUE(list.GetAt(0, form, field).IsOK());
    char text[9];
    field.GetText(text);
    EXPECT_STREQ(text, "BOX1");
    EXPECT_EQ(list.GetAt(1, form, field).GetCode(), 120);
    EXPECT_EQ(list.GetAt(2, form, field).GetCode(), 120);
    field.GetText(text);
    EXPECT_STREQ(text, "BOX1");  // left as it was

    zctFieldAddress result;
    EXPECT_FALSE(zAttNamedFieldAddressList::Lookup(set.get(), 1, "Name", result));
    EXPECT_FALSE(zAttNamedFieldAddressList::LookupByContext(set.get(), "Generic", "name", result));
}

}  // namespace
