#include <gtest/gtest.h>

#include <string>

#include "Src/Low/CT/CTAlias/ctAlFMap.h"
#include "Tests/Src/Low/CT/Support/TemplateFixture.h"

namespace {

class AliasMap : public fvtest::TemplateFiles {
protected:
    std::unique_ptr<zctForm> Make()
    {
        return Form(Write("a.tpl", R"(<template><home group="1">
          <aliasMap id="1500">
            <form id="W3" flags="5" word="513"/>
            <form id="W2C" flags="2"/>
            <field form="1" field="7" flags="33"/>
            <field form="none" field="0"/>
            <field form="0" field="12" flags="1"/>
          </aliasMap>
        </home></template>)"),
                    {1});
    }
};

TEST_F(AliasMap, ReadsBothLists)
{
    auto form = Make();
    zctFieldAliasMap map(form.get());
    ASSERT_TRUE(map.Load().IsOK());
    EXPECT_EQ(map.GetFormAliasCount(), 2);
    EXPECT_EQ(map.GetFieldAliasCount(), 3);
    EXPECT_EQ(map.GetDataSize(), 2u + 2 * 11 + 2 + 3 * 5);

    zctFieldAlias field;
    zctFormAlias target;
    ASSERT_TRUE(map.GetAlias(1, field, target).IsOK());
    EXPECT_EQ(field.GetFormIndex(), 1);
    EXPECT_EQ(field.GetAliasedField(), 7);
    EXPECT_EQ(field.TestFlag0(), 1);
    EXPECT_EQ(field.TestFlag5(), 1);
    EXPECT_EQ(field.TestFlag1(), 0);
    EXPECT_EQ(std::string(target.GetFormID(), 8), "W2C     ");
    EXPECT_EQ(target.TestFlag1(), 1);

    ASSERT_TRUE(map.GetAlias(3, field, target).IsOK());
    EXPECT_EQ(std::string(target.GetFormID(), 8), "W3      ");
    EXPECT_EQ(target.GetWord(), 513);
    EXPECT_EQ(target.TestFlag2(), 1);

    zctFormAlias untouched;
    ASSERT_TRUE(map.GetAlias(2, field, untouched).IsOK());  // no form: left as it was
    EXPECT_EQ(field.GetFormIndex(), 65535);
    EXPECT_EQ(std::string(untouched.GetFormID(), 8), "        ");

    EXPECT_EQ(map.GetAlias(4, field, target).GetCode(), 5);
    zpError e = map.GetFormAlias(65535, target);
    ASSERT_EQ(e.GetCode(), 226);
    EXPECT_EQ(e.GetException()->GetLine(), 143u);
}

TEST_F(AliasMap, AFieldAliasThroughAMissingFormAliasLeavesBothOutputs)
{
    auto form = Form(Write("b.tpl", R"(<template><home group="1">
          <aliasMap id="1500">
            <form id="W3"/>
            <field form="4" field="9" flags="1"/>
          </aliasMap>
        </home></template>)"),
                     {1});
    zctFieldAliasMap map(form.get());
    ASSERT_TRUE(map.Load().IsOK());
    zctFieldAlias field;
    zctFormAlias target;
    EXPECT_EQ(map.GetAlias(1, field, target).GetCode(), 5);
    EXPECT_EQ(field.GetFormIndex(), 65535);
    EXPECT_EQ(field.GetAliasedField(), 0);
    EXPECT_EQ(std::string(target.GetFormID(), 8), "        ");
}

TEST_F(AliasMap, LoadsNest)
{
    auto form = Make();
    zctFieldAliasMap map(form.get());
    ASSERT_TRUE(map.Load().IsOK());
    ASSERT_TRUE(map.Load().IsOK());
    map.Unload();
    EXPECT_EQ(map.GetFieldAliasCount(), 3);
    map.Unload();
    EXPECT_EQ(map.GetFieldAliasCount(), 0);
    EXPECT_TRUE(map.Unload().IsOK());  // nothing left to release
    EXPECT_EQ(map.GetLoadCount(), 0);
}

TEST_F(AliasMap, FailedFirstLoadStillCounts)
{
    auto form = Form(Write("b.tpl", R"(<template><home group="1"><bytes id="1">00</bytes></home></template>)"), {1});
    zctFieldAliasMap map(form.get());
    EXPECT_EQ(map.Load().GetCode(), 202);
    EXPECT_EQ(map.GetLoadCount(), 1);
    map.Unload();
    EXPECT_EQ(map.GetLoadCount(), 0);
}

TEST_F(AliasMap, TruncatedFieldListGives120)
{
    // One form alias, then a field list claiming 4 records with only one present.
    auto form = Form(Write("c.tpl", R"(<template><home group="1">
      <bytes id="1500">01 00 57 32 20 20 20 20 20 20 00 00 00  04 00 00 00 01 00 00</bytes>
    </home></template>)"),
                     {1});
    zctFieldAliasMap map(form.get());
    EXPECT_EQ(map.Load().GetCode(), 120);
    EXPECT_EQ(map.GetFieldAliasCount(), 0);
}

}  // namespace
