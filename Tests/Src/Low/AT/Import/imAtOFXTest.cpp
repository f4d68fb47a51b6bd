/*
 * Builds small OFX mapping lists from template XML in memory and checks both ends: what the
 * builder writes or rejects, and what the attribute classes read back. Build turns an XML fragment
 * into the bytes of one block, a list is bound over them, and mappings, statement wrappers and
 * statements are then reached from that list in turn. The tests share no state beyond the constant
 * kList, so each binds its own list. A lookup that finds nothing leaves the error object clear,
 * whereas a block of another version or a shortened one is refused with a format error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/Low/AT/Import/imAtOFX.h"
#include "Tests/Src/Low/AT/Import/ImportFixture.h"

namespace {

// The 4480 block of an APPLICATION home holding block.
std::vector<uint8_t> Build(const std::string& block)
{
    // The fragment is spliced into a fixed home, so a test writes only the part it is about. A
    // failed build is reported but does not stop the function; with no matching resource the
    // result is empty, and BindData refuses an empty block.
    TemplateBuilder builder;
    std::string message;
    EXPECT_TRUE(builder.LoadXml(
        "<template><home group=\"1\"><formSet id=\"18500\" set=\"APPLICATION\" number=\"1\"/>" + block +
            "</home></template>",
        message))
        << message;
    for (const TemplateResource& r : builder.GetResources())
        if (r.id == zimAttOFXMappingList::kType)
            return r.data;
    return {};
}

// Uses the stored length instead of looking for a terminating zero, so the comparison covers
// exactly the characters the string holds.
std::string Text(const zpString& s) { return std::string(s.GetText(), s.GetLength()); }

// W2 is written first although it sorts last, which makes the sorting visible. Two mappings share
// a tag so that their written order can be checked, and the second has an if with nothing but an
// else.
const char kList[] = R"(<xmlImportMappings root="OFX" lowVersion="102" highVersion="103">
  <mapping tag="W2" importable="W2"><limit importable="B12" max="4"/></mapping>
  <mapping tag="INTERESTINCOME" importable="INT">
    <statements><assign first="1"><target name="AMT"><part name="INT" repeating="1"/></target>
      <ofxTagRef type="amount" tag="INTINCOME" number="4"/></assign></statements>
  </mapping>
  <mapping tag="INTERESTINCOME" importable="INT2">
    <statements>
      <if><condition><literal type="checkbox">1</literal></condition>
        <else><assign><target name="X"/><literal type="text">x</literal></assign></else></if>
    </statements>
  </mapping>
</xmlImportMappings>)";

TEST(OFXMappingListTest, BindsTheTextsAndTheSortedMappings)
{
    const std::vector<uint8_t> bytes = Build(kList);
    zimAttOFXMappingList list(nullptr, 0);
    ASSERT_TRUE(list.BindData(bytes.data(), uint32_t(bytes.size())).IsOK());
    zpString root, low, high, name;
    list.GetRootNode(root);
    list.GetLowVersion(low);
    list.GetHighVersion(high);
    EXPECT_EQ(Text(root), "OFX");
    EXPECT_EQ(Text(low), "102");
    EXPECT_EQ(Text(high), "103");
    ASSERT_EQ(list.GetMappingCount(), 3);

    // Sorted by tag name, mappings of one name in their written order.
    zimAttOFXMapping mapping;
    const char* expected[][2] = {{"INTERESTINCOME", "INT"}, {"INTERESTINCOME", "INT2"}, {"W2", "W2"}};
    for (uint16_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(list.GetMappingAt(i, mapping).IsOK());
        mapping.GetTagName(name);
        EXPECT_EQ(Text(name), expected[i][0]);
        mapping.GetImportableName(name);
        EXPECT_EQ(Text(name), expected[i][1]);
    }
    zpError e(0);
    EXPECT_EQ(list.CountMappings(e, "INTERESTINCOME"), 2);
    EXPECT_EQ(list.CountMappings(e, "W2"), 1);
    EXPECT_EQ(list.CountMappings(e, "NONE"), 0);
    // The number counts from 0 among the mappings of that name, so 1 is the second INTERESTINCOME,
    // the one for INT2.
    list.FindMapping(e, 1, "INTERESTINCOME", mapping);
    ASSERT_TRUE(mapping.IsBound());
    mapping.GetImportableName(name);
    EXPECT_EQ(Text(name), "INT2");
    // Only two mappings carry this name, so number 2 is past the end. The object, bound by the
    // call before, comes back unbound and e stays clear; IsBound is what tells the caller.
    list.FindMapping(e, 2, "INTERESTINCOME", mapping);
    EXPECT_FALSE(mapping.IsBound());
    EXPECT_TRUE(e.IsOK());

    list.FindMapping(e, 0, "W2", mapping);
    uint16_t maximum = 0;
    // Limits belong to the mapping they are written in and are looked up by importable name; the
    // maximum is handed back through the argument, and the result says whether there was one.
    EXPECT_TRUE(mapping.FindLimit(e, "B12", maximum));
    EXPECT_EQ(maximum, 4);
    EXPECT_FALSE(mapping.FindLimit(e, "B13", maximum));
}

TEST(OFXMappingListTest, StatementsBindByKind)
{
    const std::vector<uint8_t> bytes = Build(kList);
    zimAttOFXMappingList list(nullptr, 0);
    ASSERT_TRUE(list.BindData(bytes.data(), uint32_t(bytes.size())).IsOK());
    zimAttOFXMapping mapping;
    zpError e(0);
    list.FindMapping(e, 0, "INTERESTINCOME", mapping);
    zimAttOFXMappingStatementWrapper wrapper;
    ASSERT_TRUE(mapping.GetStatements().GetStatements().GetAt(0, wrapper).IsOK());
    EXPECT_EQ(wrapper.GetKind(), zimAttOFXMappingStatement::kAssign);
    zimAttOFXMappingAssignmentStatement assign;
    ASSERT_TRUE(wrapper.Bind(assign));
    EXPECT_EQ(assign.GetFirstOccurrence(), 1);
    EXPECT_EQ(assign.GetTarget().GetPath().GetCount(), 1);
    EXPECT_EQ(assign.GetExpression().GetKind(), kimExprOFXTagRef);

    // has-then 0, has-else 1: the else wrapper lies right behind the condition.
    list.FindMapping(e, 1, "INTERESTINCOME", mapping);
    ASSERT_TRUE(mapping.GetStatements().GetStatements().GetAt(0, wrapper).IsOK());
    std::unique_ptr<zimAttOFXMappingStatement> statement = wrapper.NewStatement(e);
    ASSERT_NE(statement, nullptr);
    // Has to hold before the cast below, which does not check the type itself.
    ASSERT_EQ(statement->GetKind(), zimAttOFXMappingStatement::kIf);
    const auto& branch = static_cast<const zimAttOFXMappingIfStatement&>(*statement);
    EXPECT_EQ(branch.HasThen(), 0);
    EXPECT_EQ(branch.HasElse(), 1);
    EXPECT_EQ(branch.GetElse().GetKind(), zimAttOFXMappingStatement::kAssign);
    // Two flag bytes, the condition and the else wrapper; an absent then part takes no room, so
    // the place of the else depends on the has-then flag.
    EXPECT_EQ(branch.GetSize(), 2 + branch.GetCondition().GetSize() + branch.GetElse().GetSize());
    // Binding a statement object of the wrong type is refused with false, so the stored kind
    // decides, not the caller's wish.
    zimAttOFXMappingIfStatement otherKind;
    EXPECT_FALSE(branch.GetElse().Bind(otherKind));
}

TEST(OFXMappingListTest, AnotherVersionOrDamagedDataIs10335)
{
    std::vector<uint8_t> bytes = Build(kList);
    zimAttOFXMappingList list(nullptr, 0);
    std::vector<uint8_t> other = bytes;
    // Changes the first byte of the version alone; the rest of the block stays as built, so the
    // refusal can come from nothing else.
    other[0] = 5;
    EXPECT_EQ(list.BindData(other.data(), uint32_t(other.size())).GetCode(), kimErrOFXMappingFormat);
    // Every cut of the block either fails or binds inside what is left.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + long(cut));
        // The first cut has no bytes and is passed as a null pointer with length 0, which has to
        // give the format error like the longer ones.
        const zpError e = list.BindData(part.empty() ? nullptr : part.data(), uint32_t(part.size()));
        EXPECT_EQ(e.GetCode(), kimErrOFXMappingFormat) << cut;
    }
    // A statement wrapper whose size claims more than its list holds.
    zimAttOFXMappingStatementWrapper wrapper;
    // The first two bytes are the size, low byte first: 0x0040 is 64, while only four bytes are
    // given. GetSize then answers with the unreadable marker instead of 64.
    const uint8_t tooLong[] = {0x40, 0x00, 0x01, 0x00};
    wrapper.SetData(tooLong, sizeof tooLong);
    EXPECT_EQ(wrapper.GetSize(), kAttElemUnreadable);
    // An unknown kind binds no statement.
    const uint8_t unknown[] = {0x04, 0x00, 0x09, 0x00};
    wrapper.SetData(unknown, sizeof unknown);
    zpError e(0);
    EXPECT_EQ(wrapper.NewStatement(e), nullptr);
    EXPECT_TRUE(e.IsOK());
}

TEST(OFXMappingListTest, WithoutAnApplicationFormSetLoadIs202)
{
    // Neither a form set nor data is given, so Load has nothing to bind and reports the code that
    // an importable index gives for a form set without mappings.
    zimAttOFXMappingList list(nullptr, 0);
    EXPECT_EQ(list.Load().GetCode(), 202);
}

}  // namespace

namespace {

TEST(OFXMappingBuilderTest, MistakesAreNamed)
{
    // Each case pairs a faulty fragment with a piece of text its message must contain, so the
    // wording around that piece is free to change. The limit of 70000 is refused because a maximum
    // is read back as a 16-bit number, which ends at 65535.
    struct {
        const char* home;
        const char* block;
        const char* message;
    } cases[] = {
        {"S2026W2", R"(<xmlImportMappings root="P" lowVersion="1" highVersion="1"/>)", "APPLICATION"},
        {"APPLICATION", R"(<xmlImportMappings index="1" root="P" lowVersion="1" highVersion="1"/>)", "index 1 follows 0"},
        {"APPLICATION", R"(<xmlImportMappings root="P"><mapping tag="E"/></xmlImportMappings>)", "importable="},
        {"APPLICATION", R"(<xmlImportMappings root="P"><other/></xmlImportMappings>)", "<mapping>"},
        {"APPLICATION",
         R"(<xmlImportMappings root="P"><mapping tag="E" importable="W2"><statements><assign><literal>1</literal></assign></statements></mapping></xmlImportMappings>)",
         "<target>"},
        {"APPLICATION",
         R"(<xmlImportMappings root="P"><mapping tag="E" importable="W2"><statements><itemize/></statements></mapping></xmlImportMappings>)",
         "unknown statement"},
        {"APPLICATION",
         R"(<xmlImportMappings root="P"><mapping tag="E" importable="W2"><limit importable="B" max="70000"/></mapping></xmlImportMappings>)",
         "max"},
    };
    for (const auto& c : cases) {
        // A new builder for each case, so nothing left by one refused template can affect the
        // next.
        TemplateBuilder builder;
        std::string message;
        EXPECT_FALSE(builder.LoadXml(std::string("<template><home group=\"1\"><formSet id=\"18500\" set=\"") + c.home +
                                         "\" number=\"1\"/>" + c.block + "</home></template>",
                                     message))
            << c.block;
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

TEST(OFXMappingBuilderTest, AnAssignmentIsItsSizeKindFlagTargetAndValue)
{
    // The smallest assignment that still has every part: the flag, a target without a path and a
    // one-letter literal. That keeps the expected size countable by hand.
    const std::vector<uint8_t> bytes = Build(R"(<xmlImportMappings root="R" lowVersion="1" highVersion="2">
      <mapping tag="E" importable="W2"><statements>
        <assign first="1"><target name="A"/><literal type="text">x</literal></assign>
      </statements></mapping></xmlImportMappings>)");
    zimAttOFXMappingList list(nullptr, 0);
    ASSERT_TRUE(list.BindData(bytes.data(), uint32_t(bytes.size())).IsOK());
    zimAttOFXMapping mapping;
    ASSERT_TRUE(list.GetMappingAt(0, mapping).IsOK());
    zimAttOFXMappingStatementWrapper wrapper;
    ASSERT_TRUE(mapping.GetStatements().GetStatements().GetAt(0, wrapper).IsOK());
    // 3 header, 1 flag, value reference 2 + 3 + 2 (no path), literal wrapper 1 + 4 + 2.
    EXPECT_EQ(wrapper.GetSize(), 3u + 1u + 7u + 7u);
    // The list puts four bytes of its own before the entries, so one wrapper of 18 bytes makes a
    // list of 22.
    EXPECT_EQ(mapping.GetStatements().GetSize(), 4u + wrapper.GetSize());
}

}  // namespace
