// A table row the engine refills: its records are emptied and their instance
// names leave the entity's VKR-to-MeF map, under the names the mappings really
// store them by.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccTable.h"
#include "Src/High/QKN/DataModel/VkrBackedDataModel.h"
#include "Src/High/QKN/Mapping/qknInstanceMaps.h"
#include "Src/High/QKN/Mapping/qknMappingIds.h"
#include "Src/High/QKN/Mapping/qknMappingMgr.h"
#include "Src/High/QKN/Mapping/qknMefCtx.h"
#include "Src/High/QKN/Mapping/qknVkrCtx.h"
#include "Src/High/SS/FormCalc/calcBridge.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"

namespace {

using qkn::data::InstanceValue;

// The code lands as the nineteenth string: the primary name, seventeen fillers s1 to s17, then the
// code. SetUp passes "W2" and "FS", so the fillers only hold the places between them.
std::string Strings(const std::string& primary, const std::string& code)
{
    std::string out = "<strings id=\"7000\"><s>" + primary + "</s>";
    for (int i = 1; i < 18; ++i)
        out += "<s>s" + std::to_string(i) + "</s>";
    return out + "<s>" + code + "</s></strings>";
}

// Record names in the 32-digit form a written address carries in its brackets. They differ from
// the first character on, so a row taken for the other shows at once.
const std::string kRowA = "aaaabbbbccccddddeeeeffff00001111";
const std::string kRowB = "11112222333344445555666677778888";

// W2 fields: 1 WAGES, 2 CODE and 3 AMT (the two columns of a table of 4 rows).
class RowInstances : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        zccRegisterPersistentClasses();
        // A static call, so what it clears outlives any one test. It runs before this world's
        // template is opened and again in TearDown, so nothing kept for one template is met by the
        // next.
        qkn::EntityVkrContext::ClearTemplateCaches();
        // The table spans fields 2 to 3, which leaves WAGES outside it. With rows="4", row 3
        // exists without being written, and row 9 does not exist.
        const std::string w2 =
            R"(<fields id="1900"><field id="WAGES" kind="11"/><field id="CODE" kind="7" arrayed="1"/>
               <field id="AMT" kind="11" arrayed="1"/></fields>
               <tables id="2000"><table id="B12" first="2" last="3" rows="4" label="1"/></tables>)";
        Write("rs.tpl", fvtest::Template(fvtest::HeaderHome(1, "RS", 1, Strings("W2", "FS")) +
                                         fvtest::FormHome(2, "W2", "RS", 1, 1, w2,
                                                          "copyType=\"2\" maxCopies=\"9\"")));
        Open("RS");
        form = Top("W2", 1);
        ASSERT_NE(form, nullptr);
        // On the MeF side the row key sits on the B12 level; on the VKR side it sits on the field.
        // Code and Amt of one row therefore share a MeF record but have two VKR names, and
        // clearing a row has to remove both.
        manager = qkn::MappingMgr::FromArtifact(R"(<Artifact><MappingDefinitions>
            <Mapping mef="/R/W2[uuid_w]/Wages" vkr="FS$W2[uuid_w].WAGES"/>
            <Mapping mef="/R/W2[uuid_w]/B12[uuid_r]/Code" vkr="FS$W2[uuid_w].CODE[uuid_r]"/>
            <Mapping mef="/R/W2[uuid_w]/B12[uuid_r]/Amt" vkr="FS$W2[uuid_w].AMT[uuid_r]"/>
            <FormMapping mef="/R/W2[uuid_w]" vkr="FS$W2[uuid_w]"/>
            </MappingDefinitions></Artifact>)");
        manager->SetFormSet(mSet->GetFormSetTemplate());
        model = std::make_unique<qkn::data::VkrBackedDataModel>(mEntity.get(), manager.get());
    }
    void TearDown() override
    {
        // The model was built on bare pointers to the entity and the manager, so it goes first,
        // while both still exist.
        model.reset();
        qkn::EntityVkrContext::ClearTemplateCaches();
        fvtest::ValueWorld::TearDown();
    }

    // Writing to a key no row carries yet names a fresh row: the first key written becomes row 1,
    // the next new one row 2. A second write under the same key goes to the row already named.
    void WriteField(const std::string& address, const std::string& text)
    {
        qkn::EntityVkrContext context(mEntity.get());
        qkn::data::SetValueOptions create;
        create.createForms = 1;
        InstanceValue value(address);
        value.SetValue(text);
        qkn::data::VkrBackedDataModel::WriteFieldValue(create, value, &context, mSet->GetFormSetTemplate());
    }
    // The MeF instances of a field, asked by its keyed address as a request's
    // values are: the map learns the instance of each.
    std::vector<std::string> MefInstancesOf(const std::string& address)
    {
        // Both contexts end with this call, yet Map() finds the learned names afterwards, because
        // the map belongs to the entity.
        qkn::EntityVkrContext vkr(mEntity.get());
        qkn::InstanceValueListMefContext mef{std::vector<InstanceValue>()};
        std::vector<std::string> paths;
        for (const InstanceValue& value :
             manager->GetMefInstanceValuesForInstanceFormFieldAddress(vkr.ToQknAddress(address), &vkr, &mef).values)
            paths.push_back(value.GetXPath());
        return paths;
    }
    qkn::VkrInstanceToMefInstanceMapPO* Map()
    {
        return qkn::get_vkr_instance_to_mef_instance_map(mEntity.get());
    }
    zccRecord* Record(uint16_t row)
    {
        // Field 2 is CODE, but either column leads to the same table. Rows count from 1.
        zccTable* table = qkn::data::VkrBackedDataModel::GetTableOfField(form, 2);
        return table != nullptr ? table->GetRecordAt(row) : nullptr;
    }
    void ClearRow(uint16_t row)
    {
        // The row is addressed through AMT alone, yet the whole record is cleared, CODE included.
        // The mappings are passed as a callable, so they are fetched only when needed.
        zCalcClearRowForEngine(form, 3, row, [this] { return manager.get(); });
    }

    // Declared ahead of the model, so it is destroyed after it even when TearDown has not run.
    std::unique_ptr<qkn::MappingMgr> manager;
    std::unique_ptr<qkn::data::VkrBackedDataModel> model;
    zccValueForm* form = nullptr;
};

// Only a placeholder key such as [uuid_w] is dropped from a form level. A literal [1] stays, so
// "FS$W2[1].CODE[uuid_r]" becomes "FS$W2[1].CODE[R]". An empty result means the pattern names no
// record.
TEST(RecordInstanceNames, ThePatternsKeyedLevelsTakeTheFormsKeysAndTheRecordName)
{
    // Without forms the keyed form levels keep their stems only.
    struct Case {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"FS$W2[uuid_w].CODE[uuid_r]", "FS$W2.CODE[R]"},
        {"FS$W2.CODE[uuid_r]", "FS$W2.CODE[R]"},
        {"FS$W2[uuid_w]:SUB[uuid_s].AMT[uuid_r]", "FS$W2:SUB.AMT[R]"},
        {"FS$W2[uuid_w].WAGES", ""},       // no record level
        {"FS$W2[uuid_w]", ""},             // a form, no field
        {"FS$CODE[uuid_r]", ""},           // keyed, but not behind a "."
        {"FS$W2[1].CODE[uuid_r]", "FS$W2[1].CODE[R]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zCalcRecordInstanceName(c.pattern, {}, "R"), c.expected) << c.pattern;
}

TEST_F(RowInstances, ANamedRowLeavesTheMapAndLosesItsNameOthersStay)
{
    WriteField("FS$W2[1].CODE[" + kRowA + "]", "D");
    WriteField("FS$W2[1].AMT[" + kRowA + "]", "12.00");
    WriteField("FS$W2[1].CODE[" + kRowB + "]", "E");
    ASSERT_NE(Record(1), nullptr);
    ASSERT_EQ(Record(1)->GetName(), kRowA);
    ASSERT_EQ(Record(2)->GetName(), kRowB);
    // The writes address the form by its copy number, [1], but the map stores it under its UUID
    // text, so the expected names are built from that.
    const std::string w2 = "FS$W2[" + form->GetUUIDText() + "]";
    const std::string mefA = "/R/W2[" + form->GetUUIDText() + "]/B12[" + kRowA + "]";
    const std::string mefB = "/R/W2[" + form->GetUUIDText() + "]/B12[" + kRowB + "]";
    EXPECT_EQ(MefInstancesOf("FS$W2[1].CODE[1]"), std::vector<std::string>{mefA + "/Code"});
    EXPECT_EQ(MefInstancesOf("FS$W2[1].AMT[1]"), std::vector<std::string>{mefA + "/Amt"});
    EXPECT_EQ(MefInstancesOf("FS$W2[1].CODE[2]"), std::vector<std::string>{mefB + "/Code"});
    EXPECT_EQ(MefInstancesOf("FS$W2[1].WAGES"), std::vector<std::string>{"/R/W2[" + form->GetUUIDText() + "]/Wages"});
    // The map keys each row by the form's own key and the record name; a name
    // that drops the form's key ("FS$W2CODE[...]") matches none of them.
    EXPECT_EQ(Map()->GetMefInstance("FS$W2CODE[" + kRowA + "]"), "");
    // Asserted before the clearing, since an empty answer afterwards would prove nothing had the
    // entries never been there.
    ASSERT_EQ(Map()->GetMefInstance(w2 + ".CODE[" + kRowA + "]"), mefA + "/Code");
    ASSERT_EQ(Map()->GetMefInstance(w2 + ".AMT[" + kRowA + "]"), mefA + "/Amt");
    // Taken as a starting point, so the check below counts only what the clearing removes: CODE
    // and AMT of row A.
    const size_t before = Map()->GetCount();

    ClearRow(1);

    EXPECT_EQ(Map()->GetMefInstance(w2 + ".CODE[" + kRowA + "]"), "");
    EXPECT_EQ(Map()->GetMefInstance(w2 + ".AMT[" + kRowA + "]"), "");
    EXPECT_EQ(Map()->GetCount(), before - 2);
    EXPECT_NE(Map()->GetMefInstance(w2 + ".CODE[" + kRowB + "]"), "");
    EXPECT_NE(Map()->GetMefInstance(w2 + ".WAGES"), "");
    // The record itself stays in the table, only emptied and nameless, so row B is still row 2 and
    // does not move up.
    EXPECT_TRUE(Record(1)->HasNoName());
    EXPECT_EQ(zccRecord::FindUUIDObject(Record(1)->GetTable(), 1), nullptr);
    EXPECT_EQ(Record(2)->GetName(), kRowB);
}

TEST_F(RowInstances, AnUnnamedOrMissingRowAsksNoMappings)
{
    int asked = 0;
    // The return type is spelled out because manager.get() alone would give a pointer to a
    // non-const manager. The counter shows whether the mappings were asked for at all.
    const auto count = [&]() -> const qkn::MappingMgr* {
        ++asked;
        return manager.get();
    };
    zCalcClearRowForEngine(form, 3, 3, count);  // a row without a record name
    zCalcClearRowForEngine(form, 3, 9, count);  // beyond the table
    zCalcClearRowForEngine(form, 1, 1, count);  // a field in no table
    // Rows start at 1, so 0 names no row.
    zCalcClearRowForEngine(form, 3, 0, count);
    EXPECT_EQ(asked, 0);
}

TEST_F(RowInstances, WithoutMappingsTheRecordIsStillEmptied)
{
    WriteField("FS$W2[1].CODE[" + kRowA + "]", "D");
    ASSERT_EQ(Record(1)->GetName(), kRowA);
    // The cast gives the lambda a pointer type to return; a bare nullptr would make it
    // std::nullptr_t. This time the row is reached through CODE.
    zCalcClearRowForEngine(form, 2, 1, [] { return static_cast<const qkn::MappingMgr*>(nullptr); });
    EXPECT_TRUE(Record(1)->HasNoName());
}

TEST_F(RowInstances, AWrittenKeysMappingConditionsNameTheirPaths)
{
    // The constraint names the form without a key and still applies to the keyed WAGES mapping
    // under it.
    const auto constrained = qkn::MappingMgr::FromArtifact(R"(<Artifact>
        <ConstraintDefinition mef="/R/W2" vkr="FS$W2">
          <Exists mef="/R/W2/Kind" value="1"/>
          <MatchValues mef="/R/W2/State" value="OH"/>
        </ConstraintDefinition>
        <ConstraintDefinition mef="/R/W2" vkr="FS$W2" type="read"><Exists mef="/R/W2/ReadOnly"/></ConstraintDefinition>
        <MappingDefinitions>
          <Mapping mef="/R/W2[uuid_w]/Wages" vkr="FS$W2[uuid_w].WAGES"/>
          <Mapping mef="/R/W3/Total" vkr="FS$W3.TOTAL"/>
        </MappingDefinitions></Artifact>)");
    constrained->SetFormSet(mSet->GetFormSetTemplate());
    // Both kinds of condition give their paths, in document order, and the one marked type="read"
    // is left out. No entity is passed, so the paths come back whether or not the conditions hold.
    EXPECT_EQ(zCalcWriteConditionPaths(*constrained, "FS$W2[1].WAGES"),
              (std::vector<std::string>{"/R/W2/Kind", "/R/W2/State"}));
    // TOTAL is mapped but its form has no constraint; OTHER lies under the constrained form but
    // has no mapping. Either way the list is empty.
    EXPECT_TRUE(zCalcWriteConditionPaths(*constrained, "FS$W3.TOTAL").empty());
    EXPECT_TRUE(zCalcWriteConditionPaths(*constrained, "FS$W2[1].OTHER").empty());
}

} // namespace
