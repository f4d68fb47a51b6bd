/*
 * Builds small templates from XML, forms a set from home group 1 and reads list attributes back
 * through lists bound to that set by type number. A list has to be loaded before its elements can
 * be read; loading finds the attribute but does not check its contents, so damage shows up at the
 * element access. Unloading takes the binding away again. The expected error codes separate a type
 * the set lacks (202), an index out of range (3) and bytes that run past the block (120).
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/Low/CT/BaseAttr/ctAtFLBs.h"
#include "Src/Low/CT/BaseAttr/ctAtStLs.h"
#include "Src/Low/CT/BaseAttr/ctFldSL.h"
#include "Tests/Src/Low/CT/Support/TemplateFixture.h"

namespace {

class ListAttributes : public fvtest::TemplateFiles {};

std::string Str(const zctAttString& s) { return std::string(s.GetText(), s.GetLength()); }

TEST_F(ListAttributes, EveryKindReadsWhatTheBuilderWrote)
{
    auto set = FormSet(Write("t.tpl", R"(<template><home group="1">
      <list id="4100" kind="0"><s>one</s><s>two</s><s>three</s></list>
      <list id="4101" kind="1"><s>one</s><s>two</s><s>three</s></list>
      <list id="4102" kind="2"><s>one</s><s>two</s><s>three</s></list>
      <list id="4103" kind="3"><s key="7">one</s><s key="8">two</s><s key="9">three</s></list>
      <list id="4104" kind="4"><s>one</s><s>two</s><s>three</s></list>
      <list id="4105" kind="4" wide="1"><s>one</s><s>two</s><s>three</s></list>
      <list id="4106" kind="1" swap="1"><s>one</s><s>two</s><s>three</s></list>
    </home></template>)"),
                       {1});
    // width is the size of one offset table entry: 0 for kind 0, which has no table and must be
    // stepped through, 2 or 4 otherwise. Kind 4 appears twice because its data decides: 2 bytes
    // normally, 4 when the template asks for wide.
    struct {
        uint16_t type;
        uint8_t kind;
        uint8_t swap;
        uint8_t width;
    } cases[] = {{4100, 0, 0, 0}, {4101, 1, 0, 2}, {4102, 2, 0, 4}, {4103, 3, 0, 4},
                 {4104, 4, 0, 2}, {4105, 4, 0, 4}, {4106, 1, 1, 2}};
    for (const auto& c : cases) {
        zctAttVarListBase list(set.get(), c.type, c.kind, 0, c.swap);
        ASSERT_TRUE(list.Load().IsOK()) << c.type;
        EXPECT_EQ(list.GetCount(), 3) << c.type;
        EXPECT_EQ(list.GetPart().GetTableWidth(), c.width) << c.type;
        zctAttString s;
        ASSERT_TRUE(list.GetAt(2, s).IsOK()) << c.type;
        EXPECT_EQ(Str(s), "three") << c.type;
        ASSERT_TRUE(list.GetAt(1, s).IsOK()) << c.type;
        EXPECT_EQ(Str(s), "two") << c.type;
        // The size worked out from count, table and elements has to equal the stored block.
        EXPECT_EQ(list.GetPart().GetSize(s), list.GetDataSize()) << c.type;
        EXPECT_TRUE(list.Unload().IsOK());
        EXPECT_EQ(list.GetCount(), 0);  // unbound again
    }
}

TEST_F(ListAttributes, StringListAccessors)
{
    auto set = FormSet(Write("t.tpl", R"(<template><home group="1">
      <strings id="7000"><s>alpha</s><s>beta</s></strings>
      <bytes id="5000">00 00</bytes>
    </home></template>)"),
                       {1});
    zctAttStringList list(set.get(), 7000);
    ASSERT_TRUE(list.Load().IsOK());
    zpString text;
    ASSERT_TRUE(list.GetString(1, text).IsOK());
    EXPECT_EQ(text, "beta");
    EXPECT_TRUE(list.GetString(2, text).IsOK());  // beyond the count: the empty text
    EXPECT_TRUE(text.IsEmpty());
    // "alpha" takes five characters and a terminator, so four bytes cannot hold it.
    char small[4];
    zpError e = list.GetStringChars(0, small, sizeof small);
    EXPECT_EQ(e.GetCode(), 116);
    EXPECT_EQ(e.GetException()->GetLine(), 129u);
    // Reading by index above has not moved the walk, which still begins at the first string.
    std::vector<std::string> all;
    while (list.GetNextString(text))
        all.push_back(text.GetText());
    EXPECT_EQ(all, (std::vector<std::string>{"alpha", "beta"}));

    zctAttStringList missing(set.get(), 7001);
    EXPECT_EQ(missing.Load().GetCode(), 202);
    // The bytes 00 00 are a count of zero, which loads as a valid empty list, unlike the absent
    // type above.
    zctAttStringList empty(set.get(), 5000);
    ASSERT_TRUE(empty.Load().IsOK());
    EXPECT_EQ(empty.GetCount(), 0);
}

TEST_F(ListAttributes, ListOfStringLists)
{
    // Elements are nested string lists: count 2 "a" "bc", then count 1 "d".
    auto set = FormSet(Write("t.tpl", R"(<template><home group="1">
      <list id="4110" kind="0"><hex>02 00 01 61 02 62 63</hex><hex>01 00 01 64</hex></list>
    </home></template>)"),
                       {1});
    zctAttListOfStringLists lists(set.get(), 4110);
    ASSERT_TRUE(lists.Load().IsOK());
    zpString text;
    ASSERT_TRUE(lists.GetString(0, 1, text).IsOK());
    EXPECT_EQ(text, "bc");
    ASSERT_TRUE(lists.GetString(1, 0, text).IsOK());
    EXPECT_EQ(text, "d");
    zctAttStringListPart part;
    zpError e = lists.GetList(2, part);
    EXPECT_EQ(e.GetCode(), 3);
    EXPECT_EQ(e.GetException()->GetLine(), 121u);
}

TEST_F(ListAttributes, DamagedBlockGives120NotForeignMemory)
{
    // Count 5 strings but only one is there; an offset table pointing far away.
    auto set = FormSet(Write("t.tpl", R"(<template><home group="1">
      <bytes id="4120">05 00 01 61</bytes>
      <bytes id="4121">02 00 06 00 F0 00 01 61</bytes>
    </home></template>)"),
                       {1});
    // Loading succeeds; to reach index 3 the list must step over strings 1 and 2, and the block
    // ends after string 0.
    zctAttStringList strings(set.get(), 4120);
    ASSERT_TRUE(strings.Load().IsOK());
    zpString text;
    EXPECT_EQ(strings.GetString(3, text).GetCode(), 120);
    // The block has 8 bytes and the offsets 6 and 0x00F0 = 240. Element 0 at 6 reads as "a",
    // element 1 lies far outside.
    zctAttVarListBase table(set.get(), 4121, 1, 0, 0);
    ASSERT_TRUE(table.Load().IsOK());
    zctAttString s;
    EXPECT_TRUE(table.GetAt(0, s).IsOK());
    EXPECT_EQ(table.GetAt(1, s).GetCode(), 120);
    zctAttFixListBase fixed(set.get(), 4120, 0, 0);
    ASSERT_TRUE(fixed.Load().IsOK());
    // The count of 5 lets index 0 through, but a record of 4 bytes from offset 2 would end at 6 in
    // a block of 4.
    struct Wide : zctAttFixElemBase {
        uint32_t GetSize() const override { return 4; }
        void SetData(const uint8_t*, uint32_t) override {}
    } record;
    EXPECT_EQ(fixed.GetAt(0, record).GetCode(), 120);
}

TEST_F(ListAttributes, AttributeWithoutData)
{
    // A loaded attribute always has an address here; an owner without the type is 202.
    auto set = FormSet(Write("t.tpl", R"(<template><home group="1"><bytes id="1">00</bytes></home></template>)"), {1});
    zctAttFixListBase fixed(set.get(), 2, 0, 0);
    EXPECT_EQ(fixed.Load().GetCode(), 202);
}

}  // namespace
