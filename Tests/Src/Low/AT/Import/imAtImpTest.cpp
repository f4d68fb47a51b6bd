// The importable-list attribute: loading from the APPLICATION form set, the
// declarations read back, searches, and damaged or foreign data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/Low/AT/Import/imAtImp.h"
#include "Tests/Src/Low/AT/Import/ImportFixture.h"

using fvtest::BuildImportables;
using fvtest::Printed;

namespace {

// Uses the stored length, so the comparison does not depend on a closing zero byte.
std::string Text(const zctAttString& s) { return std::string(s.GetText(), s.GetLength()); }

// Gives the tests below their suite name; StartWith and the template folder come from the base.
class ImportableList : public fvtest::ImportTemplates {};

// Walks down the first list from index entry to importable, child and value, then loads the second
// list and tries a third. The find calls return 1 for a hit and 0 for a miss and bind the object
// passed in.
TEST_F(ImportableList, LoadsBothListsOfTheFixture)
{
    zctFormSetList* list = StartWith(fvtest::ImportFixtureXml());
    ASSERT_NE(list, nullptr);
    zimAttImportableList first(list, 0);
    zpError e = first.Load();
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(first.GetVersion(), zimAttImportableList::kVersion);
    EXPECT_EQ(Text(first.GetHeader().GetString()), "Payroll importables");
    // W2, STATE and LOCAL; nested ones name their top-level importable.
    ASSERT_EQ(first.GetIndexList().GetCount(), 3);
    zimAttImportableIndexEntry entry;
    // GetAt counts from 0, so 2 is the last of the three entries. The positions reported by the
    // find calls count from 1 instead.
    ASSERT_TRUE(first.GetIndexList().GetAt(2, entry).IsOK());
    zpString name, top;
    entry.GetName(name);
    entry.GetTopLevelName(top);
    EXPECT_STREQ(name.GetText(), "LOCAL");
    EXPECT_STREQ(top.GetText(), "W2");
    EXPECT_EQ(entry.GetPosition(), 0);

    zimAttImportable w2;
    ASSERT_EQ(first.FindImportable(e, "W2", w2), 1);
    EXPECT_EQ(w2.GetRepeating(), 1u);
    EXPECT_EQ(w2.GetMaxTextLength(), 40);
    EXPECT_EQ(Text(w2.GetThirdText()), "Wage and Tax Statement");
    EXPECT_EQ(Text(w2.GetParentName()), "");
    EXPECT_EQ(w2.GetChildren().GetCount(), 5);
    EXPECT_EQ(w2.GetDescriptions().GetCount(), 1);

    zimAttImportableValue ein;
    uint16_t position = 0;
    ASSERT_EQ(w2.FindValue(e, "EIN", ein, position), 1);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(ein.GetFlags(), 16u);
    EXPECT_EQ(ein.GetRequired(), 1);
    EXPECT_EQ(ein.GetIdentifying(), 1);
    EXPECT_EQ(Text(ein.GetSecondText()), "Box b");
    EXPECT_EQ(ein.GetDescription().GetParts().GetCount(), 1);

    zimAttImportable local;
    // The last argument says whether to search below the direct children; false is enough here, as
    // LOCAL is the fifth of W2's own 5 children.
    ASSERT_EQ(w2.FindChildImportable(e, "LOCAL", local, position, false), 1);
    EXPECT_EQ(position, 5);
    EXPECT_EQ(local.GetScopeMode(), 2u);
    EXPECT_EQ(local.GetSecondValue(), 1);
    EXPECT_EQ(Text(local.GetParentName()), "W2");
    zimAttImportableDescription description;
    ASSERT_TRUE(local.GetDescriptions().GetAt(0, description).IsOK());
    ASSERT_EQ(description.HasCondition(), 1);
    // Guards the dereference on the next line.
    ASSERT_NE(description.GetCondition(), nullptr);
    EXPECT_EQ(description.GetCondition()->GetKind(), kimExprBinary);
    EXPECT_EQ(description.GetParts().GetCount(), 1);
    zimAttImportableValue wages;
    ASSERT_EQ(local.FindValue(e, "LCLWAGES", wages, position), 1);
    EXPECT_EQ(wages.GetRepeating(), 1u);
    EXPECT_EQ(wages.GetScopeMode(), 1u);
    // A miss is a result and not an error: even with the nested levels searched it gives 0, and e
    // stays clear.
    EXPECT_EQ(w2.FindChildImportable(e, "NONE", local, position, true), 0);
    EXPECT_TRUE(e.IsOK());
    EXPECT_TRUE(first.Unload().IsOK());

    zimAttImportableList second(list, 1);
    ASSERT_TRUE(second.Load().IsOK());
    zimAttImportable other;
    ASSERT_EQ(second.FindImportable(e, "OTHER", other), 1);
    // STATE is in the first list's index, but a search stays within the list its attribute has
    // loaded.
    EXPECT_EQ(second.FindImportable(e, "STATE", other), 0);
    // No third list.
    zimAttImportableList third(list, 2);
    // A list number beyond the last gives the same 202 as a missing APPLICATION form set.
    EXPECT_EQ(third.Load().GetCode(), 202);
}

TEST_F(ImportableList, ReadLittleEndianWhateverTheFileOrder)
{
    std::string xml = fvtest::ImportFixtureXml();
    const size_t at = xml.find("<template>");
    // Without this check a changed fixture would make replace throw out_of_range.
    ASSERT_NE(at, std::string::npos);
    // 10 is the length of "<template>", so the whole opening tag is exchanged for the one with a
    // byte order.
    xml.replace(at, 10, "<template byteOrder=\"1\">");
    zctFormSetList* list = StartWith(xml);
    ASSERT_NE(list, nullptr);
    zimAttImportableList first(list, 0);
    zpError e = first.Load();
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    zimAttImportable w2;
    ASSERT_EQ(first.FindImportable(e, "W2", w2), 1);
    // A number of more than one byte is what shows the order: 40 read as 16 bits the wrong way
    // round would be 10240.
    EXPECT_EQ(w2.GetMaxTextLength(), 40);
}

TEST_F(ImportableList, WithoutApplicationFormSetLoadFailsWith202)
{
    // A valid template with another form set: the list starts normally, and the lack shows up when
    // the attribute is loaded.
    zctFormSetList* list = StartWith(fvtest::Template(fvtest::HeaderHome(1, "S2026W2", 1)));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetApplicationFormSet(), nullptr);
    zimAttImportableList attribute(list, 0);
    zpError e = attribute.Load();
    EXPECT_EQ(e.GetCode(), 202);
    EXPECT_NE(Printed(e).find("Missing APPLICATION formset needed by Import SubSystem."), std::string::npos);
    // No form set list at all ends in the same code instead of a null dereference.
    zimAttImportableList none(nullptr, 0);
    EXPECT_EQ(none.Load().GetCode(), 202);
}

TEST_F(ImportableList, AnotherVersionFailsWith10326)
{
    TemplateBuilder base;
    std::string message;
    ASSERT_TRUE(base.LoadXml(fvtest::ImportFixtureXml(), message)) << message;
    TemplateBuilder changed;
    // Rebuilds the fixture resource by resource. Just the importable list in group 3, which is
    // loaded as list 0 below, has its lowest version byte changed; the other resources pass
    // through as they are.
    for (const TemplateResource& r : base.GetResources()) {
        std::vector<uint8_t> data = r.data;
        if (r.id == zimAttImportableList::kType && r.group == 3)
            data[0] = 0x07;  // 0x00010007
        changed.AddResource(r.id, r.group, data);
    }
    zctFormSetList* list = StartWith(changed);
    ASSERT_NE(list, nullptr);
    zimAttImportableList attribute(list, 0);
    zpError e = attribute.Load();
    EXPECT_EQ(e.GetCode(), kimErrImportableListFormat);
    // A refused block leaves the attribute unloaded, not half bound.
    EXPECT_FALSE(attribute.IsLoaded());
    // The other list is not affected.
    zimAttImportableList second(list, 1);
    EXPECT_TRUE(second.Load().IsOK());
}

// P has the children A, X, B and Y in this order. Values and importables share one numbering, so Y
// is at 4 and B at 3, although Y is the second importable and B the second value.
TEST(ImportableListData, PositionsCountValuesAndImportables)
{
    const std::vector<uint8_t> bytes = BuildImportables(
        "<importables id='4450'><importable name='P'><value name='A'/><importable name='X'/>"
        "<value name='B'/><importable name='Y'><importable name='Z'/></importable></importable></importables>");
    // BindData works on bytes alone; with no form set list behind it, the data tests can do
    // without a template folder.
    zimAttImportableList list(nullptr, 0);
    ASSERT_TRUE(list.BindData(bytes.data(), uint32_t(bytes.size())).IsOK());
    zimAttImportable p, found;
    zpError e(0);
    ASSERT_EQ(list.FindImportable(e, "P", p), 1);
    uint16_t position = 0;
    ASSERT_EQ(p.FindChildImportable(e, "Y", found, position, false), 1);
    EXPECT_EQ(position, 4);
    EXPECT_EQ(Text(found.GetName()), "Y");
    zimAttImportableValue value;
    ASSERT_EQ(p.FindValue(e, "B", value, position), 1);
    EXPECT_EQ(position, 3);
    // Values are not importables, and the other way round.
    EXPECT_EQ(p.FindChildImportable(e, "B", found, position, true), 0);
    EXPECT_EQ(p.FindValue(e, "X", value, position), 0);
    // A nested hit counts among its own parent's children.
    EXPECT_EQ(p.FindChildImportable(e, "Z", found, position, false), 0);
    // With nested search on, the hit is Z itself, at 1 because it is the first child of Y and not
    // by any count within P.
    ASSERT_EQ(p.FindChildImportable(e, "Z", found, position, true), 1);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(Text(found.GetParentName()), "Y");
    EXPECT_TRUE(e.IsOK());
    // The list's own search goes by index entry: a nested name binds its top-level importable.
    EXPECT_EQ(list.GetIndexList().GetCount(), 4);
    ASSERT_EQ(list.FindImportable(e, "Z", found), 1);
    EXPECT_EQ(Text(found.GetName()), "P");
}

TEST(ImportableListData, WrapperOfAValueBindsNoImportable)
{
    const std::vector<uint8_t> bytes = BuildImportables(
        "<importables id='4450'><importable name='P'><value name='A' type='amount' second='s'/></importable>"
        "</importables>");
    zimAttImportableList list(nullptr, 0);
    ASSERT_TRUE(list.BindData(bytes.data(), uint32_t(bytes.size())).IsOK());
    zimAttImportable p;
    zpError e(0);
    ASSERT_EQ(list.FindImportable(e, "P", p), 1);
    // A child is stored as a kind byte followed by the value or importable itself. The caller has
    // to pick the matching Bind call, and the wrong one returns false.
    zimAttImportableOrValueWrapper child;
    ASSERT_TRUE(p.GetChildren().GetAt(0, child).IsOK());
    EXPECT_EQ(child.GetKind(), 1);
    zimAttImportable importable;
    EXPECT_FALSE(child.BindImportable(importable));
    zimAttImportableValue value;
    ASSERT_TRUE(child.BindValue(value));
    // The kind byte is the 1 added to the value's own size.
    EXPECT_EQ(child.GetSize(), 1 + value.GetSize());
    // A value without a description: no condition, no parts, parts right behind the flag byte.
    EXPECT_EQ(value.GetDescription().HasCondition(), 0);
    EXPECT_EQ(value.GetDescription().GetSize(), 7u);
    EXPECT_EQ(value.GetDescription().GetParts().GetCount(), 0);
    // 19 bytes: 2 each for "A" and "s", a length byte and one character, 7 for the empty
    // description and 8 for the rest.
    EXPECT_EQ(value.GetSize(), 8u + 2 + 7 + 2);
}

TEST(ImportableListData, LongNamesTakeTheLongStringForm)
{
    // At 255 characters the name takes the long form. It is written by the builder, then read and
    // searched here, so both sides must agree on that form.
    const std::string name(255, 'N');
    const std::vector<uint8_t> bytes =
        BuildImportables("<importables id='4450'><importable name='" + name + "'/></importables>");
    zimAttImportableList list(nullptr, 0);
    ASSERT_TRUE(list.BindData(bytes.data(), uint32_t(bytes.size())).IsOK());
    zimAttImportable found;
    zpError e(0);
    ASSERT_EQ(list.FindImportable(e, name.c_str(), found), 1);
    EXPECT_EQ(Text(found.GetName()), name);
}

// Binds every proper prefix of the first list's block, from 0 bytes to one short of the whole, and
// expects the format error and an empty list from each.
TEST(ImportableListData, EveryTruncationFailsWith10326)
{
    TemplateBuilder builder;
    std::string message;
    ASSERT_TRUE(builder.LoadXml(fvtest::ImportFixtureXml(), message)) << message;
    std::vector<uint8_t> bytes;
    for (const TemplateResource& r : builder.GetResources())
        if (r.id == zimAttImportableList::kType && r.group == 3)
            bytes = r.data;
    // With no block found the loop below would run zero times and the test would pass without
    // checking anything.
    ASSERT_FALSE(bytes.empty());
    {
        // The uncut block must bind, or the failures below would say nothing about the cuts.
        zimAttImportableList whole(nullptr, 0);
        ASSERT_TRUE(whole.BindData(bytes.data(), uint32_t(bytes.size())).IsOK());
    }
    for (size_t n = 0; n < bytes.size(); ++n) {
        // The prefix gets a vector of its own, so the rest of the block does not lie right behind
        // the cut.
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + long(n));
        zimAttImportableList list(nullptr, 0);
        // For zero bytes the pointer is null by choice, as data() of an empty vector may or may
        // not be.
        zpError e = list.BindData(n ? cut.data() : nullptr, uint32_t(n));
        EXPECT_EQ(e.GetCode(), kimErrImportableListFormat) << n;
        EXPECT_EQ(list.GetImportableList().GetCount(), 0) << n;
    }
}

TEST(ImportableListData, OffsetsAndLengthsOutsideTheDataFail)
{
    const std::vector<uint8_t> bytes = BuildImportables(
        "<importables id='4450'><importable name='A'><value name='V'/></importable><importable name='B'/>"
        "</importables>");
    zimAttImportableList good(nullptr, 0);
    ASSERT_TRUE(good.BindData(bytes.data(), uint32_t(bytes.size())).IsOK());
    const uint8_t* base = bytes.data();
    // The bound list points into the caller's bytes, so subtracting the base gives the offset of
    // each part. It also means that the bytes must outlive the list.
    const uint32_t indexStart = uint32_t(good.GetIndexList().GetDataAddress() - base);
    const uint32_t listStart = uint32_t(good.GetImportableList().GetDataAddress() - base);
    struct Patch {
        const char* what;
        uint32_t at;
        std::vector<uint8_t> with;
    };
    // Both parts begin with a 16-bit count followed by 16-bit offsets, low byte first: F0 FF is
    // 65520, far past this block. With two importables, listStart + 2 is the offset of A and
    // listStart + 4 that of B. The counts claim 9 and 3 where there are 2. The child kind lies at
    // 2 + 4 + 5 + 1 + 2 + 1 + 2 + 2 = 19 bytes from listStart.
    const Patch patches[] = {
        {"index offset past the end", indexStart + 2, {0xF0, 0xFF}},
        {"importable offset past the end", listStart + 4, {0xF0, 0xFF}},
        {"importable offset into the offset table", listStart + 2, {0x01, 0x00}},
        {"index count larger than the entries", indexStart, {0x09, 0x00}},
        {"importable count larger than the elements", listStart, {0x03, 0x00}},
        {"header length past the end", 8, {0xFE}},
        {"a name length past the element", listStart + 2 + 4 + 5, {0xF0}},
        // count, two offsets, the fixed bytes, "", "A", "", no descriptions, one child: its kind byte.
        {"a child kind that is neither", listStart + 2 + 4 + 5 + 1 + 2 + 1 + 2 + 2, {0x05}},
    };
    for (const Patch& p : patches) {
        // Starts from the intact bytes each time, so a failure belongs to this one patch.
        std::vector<uint8_t> damaged = bytes;
        // std::copy does not check its target, so a patch reaching past the end has to stop the
        // test first.
        ASSERT_LE(p.at + p.with.size(), damaged.size()) << p.what;
        std::copy(p.with.begin(), p.with.end(), damaged.begin() + p.at);
        zimAttImportableList list(nullptr, 0);
        EXPECT_EQ(list.BindData(damaged.data(), uint32_t(damaged.size())).GetCode(), kimErrImportableListFormat)
            << p.what;
    }
}

// The limit is met from both sides: 64 levels are built and bound, while the builder itself
// refuses 65, so that no such block reaches BindData here.
TEST(ImportableListData, ImportablesNestedTooDeepFail)
{
    auto nested = [](int levels) {
        std::string open, close;
        for (int i = 0; i < levels; ++i) {
            open += "<importable name='L" + std::to_string(i) + "'>";
            close += "</importable>";
        }
        return "<importables id='4450'>" + open + close + "</importables>";
    };
    // Names run from L0 to L63, each importable being the sole child of the one before.
    const std::vector<uint8_t> deepest = BuildImportables(nested(64));
    zimAttImportableList list(nullptr, 0);
    EXPECT_TRUE(list.BindData(deepest.data(), uint32_t(deepest.size())).IsOK());
    std::string open, close;
    for (int i = 0; i < 65; ++i) {
        open += "<importable name='L" + std::to_string(i) + "'>";
        close += "</importable>";
    }
    TemplateBuilder builder;
    std::string message;
    // Calls the builder directly because BuildImportables expects LoadXml to succeed and would
    // report the wanted refusal as a test failure.
    EXPECT_FALSE(builder.LoadXml("<template><home group='1'><formSet id='18500' set='APPLICATION' number='1'/>"
                                 "<importables id='4450'>" + open + close + "</importables></home></template>",
                                 message));
    EXPECT_NE(message.find("deeper than 64"), std::string::npos) << message;
}

TEST(ImportableListData, BuilderRefusesMisplacedOrMistakenBlocks)
{
    // Each description breaks one rule, and says is a piece of the message that names this rule.
    const struct {
        const char* xml;
        const char* says;
    } cases[] = {
        {"<template><home group='1'><formSet id='18500' set='S2026' number='1'/><importables id='4450'/></home></template>",
         "APPLICATION"},
        {"<template><home group='1'><formSet id='18500' set='APPLICATION' number='1'/><importables id='4450' index='1'/>"
         "</home></template>",
         "index 1"},
        {"<template><home group='1'><formSet id='18500' set='APPLICATION' number='1'/><importables id='4450'>"
         "<value name='A'/></importables></home></template>",
         "<importable>"},
        {"<template><home group='1'><formSet id='18500' set='APPLICATION' number='1'/><importables id='4450'>"
         "<importable/></importables></home></template>",
         "name="},
        {"<template><home group='1'><formSet id='18500' set='APPLICATION' number='1'/><importables id='4450'>"
         "<importable name='A'><value name='V'><description/><description/></value></importable></importables>"
         "</home></template>",
         "at most one"},
        {"<template><home group='1'><formSet id='18500' set='APPLICATION' number='1'/><importables id='4450'>"
         "<importable name='A'><description><literal/><condition><literal/></condition></description></importable>"
         "</importables></home></template>",
         "one condition"},
        {"<template><home group='1'><formSet id='18500' set='APPLICATION' number='1'/><importables id='4450'>"
         "<importable name='A'><value name='V' type='money'/></importable></importables></home></template>",
         "unknown value type"},
    };
    for (const auto& c : cases) {
        TemplateBuilder builder;
        std::string message;
        EXPECT_FALSE(builder.LoadXml(c.xml, message)) << c.xml;
        // A refusal alone is not enough: the message must hold the expected piece, or the
        // description was turned down for some other reason.
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
}

}  // namespace
