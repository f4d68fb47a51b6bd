// The e-file selection tests on a return built from a small form set.
#include "Src/High/SS/EFConv/efConv.h"

#include <gtest/gtest.h>

#include "Tests/Src/High/SS/EFConv/efWorld.h"

namespace {

// Decides from a return's fields whether anything is selected for e-filing, and whether the e-file
// check box is marked. The attribute blocks below name the fields that count, and a case combines
// some of them and fills at most one field. The e-file ids come first: without them the answer is
// kNotEFiled whatever the other fields hold.
class SelectionTest : public eftest::EFileWorld {};

const char kIds[] = R"(<elfIds id="4180" form="SUM" field="EFILE"/>)";
// The first address has no number and is entry 0; the second names entry 8 itself. Both entries
// can select the form set.
const char kExtension[] = R"(<efAddressList id="4258"><address form="SUM" field="EXT0"/>
    <address entry="8" form="SUM" field="EXT8"/></efAddressList>)";
const char kAmended[] = R"(<efAddressList id="2221"><address form="SUM" field="AMD0"/></efAddressList>)";
const char kEstimated[] = R"(<namedAddresses id="4195"><address form="SUM" field="EST" name="0STATEESTIMATEDSELECTED"/></namedAddresses>)";

TEST_F(SelectionTest, FormSetSelection)
{
    struct {
        const char* name;
        std::string blocks;
        const char* field;  // the one field given a value (none: null)
        // The first case fills EXT0, which would select the form set if ids were present. The last
        // fills PIN, which none of its blocks names.
        uint32_t result;
    } cases[] = {
        {"no e-file ids", std::string(kExtension) + kEstimated, "EXT0", zefConversion::kNotEFiled},
        {"the ids' field", std::string(kIds), "EFILE", zefConversion::kSelected},
        {"extension entry 0", std::string(kIds) + kExtension, "EXT0", zefConversion::kSelected},
        {"extension entry 8", std::string(kIds) + kExtension, "EXT8", zefConversion::kSelected},
        {"amended entry 0", std::string(kIds) + kAmended, "AMD0", zefConversion::kSelected},
        {"state estimated", std::string(kIds) + kEstimated, "EST", zefConversion::kSelected},
        {"nothing", std::string(kIds) + kExtension + kAmended + kEstimated, nullptr, zefConversion::kNothingSelected},
        {"a field no test names", std::string(kIds) + kEstimated, "PIN", zefConversion::kNothingSelected},
    };
    for (const auto& c : cases) {
        Build(c.blocks);
        if (c.field != nullptr)
            Put("SUM", c.field, "1");
        zpError err(0);
        EXPECT_EQ(zefConversion::GetFormSetSelection(err, mSet), c.result) << c.name;
        EXPECT_TRUE(err.IsOK()) << c.name << ": " << fvtest::ErrorText(err);
        // Each case needs its own template, so the entity is closed before the next Build.
        CloseEntity();
    }
}

TEST_F(SelectionTest, WithoutIdsNoFieldIsRead)
{
    // No SUM form exists, and none is made by the test.
    Build(std::string(kExtension) + kEstimated);
    zpError err(0);
    EXPECT_EQ(zefConversion::GetFormSetSelection(err, mSet), zefConversion::kNotEFiled);
    // Looking for a selection must not create forms as a side effect; a form here would mean that
    // a field was read through a newly made one.
    EXPECT_EQ(mSet->FindForm(zctFormID("SUM").GetChars(), 0), nullptr);
}

TEST_F(SelectionTest, CheckBox)
{
    // The first letter alone decides, in either case: "xyz" counts as checked and "Y" does not.
    struct {
        const char* text;
        bool checked;
    } cases[] = {{"X", true}, {"x", true}, {"xyz", true}, {"", false}, {"Y", false}};
    for (const auto& c : cases) {
        Build(R"(<efAddress id="2199" form="SUM" field="EFILE"/>)");
        // For the empty text nothing is put at all, so that case tests an untouched field.
        if (c.text[0] != 0)
            Put("SUM", "EFILE", c.text);
        EXPECT_EQ(zefConversion::IsEFileCheckBoxChecked(mSet), c.checked) << c.text;
        CloseEntity();
    }
    Build("");
    // The field is marked, but without the attribute nothing leads to it, so the box counts as
    // unchecked. A null form set gives the same answer.
    Put("SUM", "EFILE", "X");
    EXPECT_FALSE(zefConversion::IsEFileCheckBoxChecked(mSet));  // no attribute 2199
    EXPECT_FALSE(zefConversion::IsEFileCheckBoxChecked(nullptr));
}

}  // namespace
