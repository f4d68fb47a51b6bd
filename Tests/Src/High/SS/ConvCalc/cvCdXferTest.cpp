// The code section's bulk transfers from a conversion form into a value form:
// copy-all with the filer splits, table rows, and itemization child forms.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Src/High/SS/ConvCalc/cvCdSctn.h"
#include "Src/High/SS/ConvCalc/cvConvList.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/High/SS/ConvCalc/Support/ConvFixture.h"

namespace {

using cvtest::Number;
using cvtest::Text;
using cvtest::TextOf;

// The tests put values with chosen state words into a source form T, run a copy or an itemization
// transfer through one code section, and read the target form or its child back as text. SetUp
// writes the template, opens the entity, makes both form sets and only then the section, which
// works on pointers to them. State bits decide the outcome: 1 marks a value as present, 2
// computed, 4 converted, 8 overridden, 0x10 itemized, 0x2000 the spouse's and 0x4000 joint.
// Calling Section again between two copies gives a new section, while both forms keep the values
// they hold.
const char kTargetFields[] = R"(<fields id="1900">
    <field id="NAME" kind="7"/><field id="AMT" kind="12" flags="0x20000"/>
    <field id="C1" kind="7" arrayed="1"/><field id="C2" kind="10" arrayed="1" flags="0x20000"/>
    <field id="NOTE" kind="7"/><field id="JT" kind="7" flags="0x20000"/>
    <field id="WAGE" kind="12" itemize="1"/><field id="NINE" kind="9" itemize="1"/>
    <field id="LNK" kind="7"/><field id="CHK" kind="7"/><field id="PLAIN" kind="12"/>
    <field id="MISM" kind="7"/><field id="INTI" kind="10" itemize="1"/></fields>
  <tables id="2000"><table id="R1" first="3" last="4" rows="5" label="1"/></tables>)";

// ITEMD and ITEMTSJ share this layout. Fields are addressed by position, so in a child form 1 is
// AMT and 2 is DESC, and both repeat over the five rows of ROWS.
const char kItemFields[] = R"(<fields id="1900">
    <field id="AMT" kind="12" arrayed="1"/><field id="DESC" kind="7" arrayed="1"/><field id="NPX" kind="7"/></fields>
  <tables id="2000"><table id="ROWS" first="1" last="2" rows="5" label="1"/></tables>)";

// Set 1 lists the source's forms in the same field order as the target. MISM differs on purpose:
// type 12 here but kind 7 in the target, so its value is refused on arrival. LNK (22) and CHK (2)
// supply the two types that copy-all passes over.
const char kMaps[] = R"(<maps set="1"><form id="T" kind="1">
    <field id="NAME" type="7"/><field id="AMT" type="12" flags="0x20000"/><field id="C1" type="7"/>
    <field id="C2" type="10"/><field id="NOTE" type="7"/><field id="JT" type="7"/><field id="WAGE" type="12"/>
    <field id="NINE" type="9"/><field id="LNK" type="22"/><field id="CHK" type="2"/><field id="PLAIN" type="12"/><field id="MISM" type="12"/><field id="INTI" type="10"/>
    <array id="R1" first="3" last="4" copies="5"/></form>
    <form id="ITEMD" kind="8"><field id="AMT" type="12"/><field id="DESC" type="7"/><field id="NPX" type="7"/>
    <array id="ROWS" first="1" last="2" copies="5"/></form>
    <form id="ITEMTSJ" kind="8"><field id="AMT" type="12"/><field id="DESC" type="7"/><field id="NPX" type="7"/>
    <array id="ROWS" first="1" last="2" copies="5"/></form></maps>
  <maps set="0"><form id="T" kind="1"><field id="NAME" type="7"/></form></maps>)";

// The source's T primary, the target's T secondary, then copy-all without splits.
const char kCopyAllCode[] = R"(
    CvFormNumber 0
    CvPath 1 1
    CvFormNumber 0
    CvPath 1 0
    CvSelectForms
    OpTypeIntegerLiteral 0
    OpTypeIntegerLiteral 0
    CvTransferAllFields)";

// Numbers follow the order of the field lists, starting at 1, so a field inserted there has to be
// inserted at the same place here. The tables count the same way: R1's first 3 and last 4 are C1
// and C2.
enum : uint16_t { NAME = 1, AMT, C1, C2, NOTE, JT, WAGE, NINE, LNK, CHK, PLAIN, MISM, INTI };

// Holds one source form and one target form for a test. mSource and mSection belong to the
// fixture, while mS and mT are plain pointers into the two form sets and are valid only as long as
// those live.
class BulkTransfer : public fvtest::EntityFixture {
protected:
    void SetUp() override
    {
        fvtest::EntityFixture::SetUp();
        cvtest::RegisterValueTable();
        // The converter is stored inside the target's template, so the maps and the copy-all code
        // must be joined into the header before the template is written and the entity opened.
        std::string convCode = std::string("<convCode><info kind=\"1\" source=\"S2026SRC\" converter=\"UPD\"/>") +
                               kMaps + "<section>" + kCopyAllCode + "</section></convCode>";
        Write("tgt.tpl",
              fvtest::Template(fvtest::HeaderHome(1, "S2026TGT", 1, convCode) +
                               fvtest::FormHome(2, "T", "S2026TGT", 1, 1, kTargetFields, "copyType=\"1\"") +
                               fvtest::FormHome(3, "ITEMD", "S2026TGT", 2, 1, kItemFields, "copyType=\"8\"") +
                               fvtest::FormHome(4, "ITEMTSJ", "S2026TGT", 3, 1, kItemFields,
                                                "copyType=\"8\" flags=\"16384\"")));
        zpError err(0);
        OpenEntity(err);
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
        mTemplate = mEntities->GetFormSetTemplateList()->FindFormSet("S2026TGT");
        ASSERT_NE(mTemplate, nullptr);
        mTarget = new zccValueFormSet(err, mEntity.get(), mTemplate);
        // Only S2026TGT is written as a template. The source set is therefore built on the
        // target's template too, whose conversion code carries the source's form map.
        mSource = std::make_unique<zcvFormSet>(err, nullptr, mTemplate, 0);
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
        mS = mSource->NewForm(err, zctFormID("T"), 0);
        mT = mTarget->CreateForm(err, zctFormID("T"), 0, 0, mTemplate->FindForm(zctFormID("T")));
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
        Section(1);
    }
    void TearDown() override
    {
        // The section points at the source set, and both depend on what the base fixture tears
        // down. They have to go first; left to the member destructors, they would outlive the
        // entity and its template.
        mSection.reset();
        mSource.reset();
        fvtest::EntityFixture::TearDown();
    }
    void Section(uint32_t client)
    {
        zpString none;
        mConverter.Set(zpString("S2026SRC"), mTemplate, zpString("test"), 0, 1, zpString("UPD"), 0, none, none, 0, 0,
                       0, 0, 0, 0);
        // The client word is set before the section is built from the converter. Both the
        // converter and the message list are members, so the pointers handed over here stay valid
        // for as long as the section.
        mConverter.SetClientWord(client);
        mSection = std::make_unique<zcvConversionCodeSection>(&mConverter, mSource.get(), mTarget, 0, 4, nullptr);
        mSection->SetMessageList(&mMessages);
        // Direct calls such as CopyAll work on the forms chosen here. Tests that run the stored
        // code take them away again, so that the code has to select its own.
        mSection->SetPrimaryForm(mS, true);
        mSection->SetSecondaryForm(mT);
    }
    // A source record with exactly this state word.
    void Put(zcvForm* form, uint16_t field, uint16_t row, zccValue* value, uint16_t state)
    {
        zpError err(0);
        form->SetValue(err, field, row, value, 0);
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
        form->Lock(err);
        // SetValue stores the value, and the state word is then overwritten as a whole, so a test
        // controls every bit. The record is reached only between Lock and Unlock.
        zccFormValue* record = form->GetRecord(field, row, true);
        if (record)
            record->SetStateWord(state);
        form->Unlock();
        // Checked after Unlock, so a missing record doesn't leave the form locked. A failed ASSERT
        // ends only this helper and not the calling test.
        ASSERT_NE(record, nullptr);
    }
    std::string At(zccForm* form, uint16_t field, uint16_t row = 0)
    {
        zpError err(0);
        form->LockValues(err);
        zccFormValue* v = form->GetValue(err, field, row, true);
        std::string text = v && (v->GetStateFlags() & 1) ? TextOf(v) : "<none>";
        form->UnlockValues();
        return text;
    }
    zcvForm* SourceItemization(const char* id, uint16_t field, uint16_t row)
    {
        zpError err(0);
        zcvForm* child = mS->CreateChildForm(err, zctFormID(id), 0, 0, 4);
        EXPECT_TRUE(err.IsOK()) << err.GetCode();
        if (child) {
            // The parent field and row tie the child to the value it itemizes; row 0 is used for a
            // field outside a table. The result can be null, so callers check it before they put
            // rows in.
            child->SetParentFieldNumber(field);
            child->SetParentFieldIndex(row);
        }
        return child;
    }
    zpError CopyAll(uint16_t split, uint16_t jointDefault)
    {
        zpError err(0);
        // A split of 0 copies everything whole and 1 copies for the taxpayer. With jointDefault 1,
        // an unmarked value counts as joint unless its field is filer-marked.
        return mSection->TransferAllFields(err, split, jointDefault);
    }

    zctFormSet* mTemplate = nullptr;
    zccValueFormSet* mTarget = nullptr;  // the entity owns it
    std::unique_ptr<zcvFormSet> mSource;
    zcvForm* mS = nullptr;
    zccForm* mT = nullptr;
    zcvClientConvInfo mConverter;
    std::unique_ptr<zcvConversionCodeSection> mSection;
    std::vector<std::string> mMessages;
};

// With split 1, the spouse's 500 stays behind, the joint 100 arrives as 50, joint text is carried
// whole because only amounts are halved, and the unmarked name comes over as it is. That makes
// three writes out of four values.
TEST_F(BulkTransfer, CopyAllForTheTaxpayerLeavesTheSpouseOutAndHalvesJointAmounts)
{
    Put(mS, AMT, 0, Number(12, 500), 1 | 0x2000);   // the spouse's, in a filer-marked field
    Put(mS, PLAIN, 0, Number(12, 100), 1 | 0x4000); // joint amount
    Put(mS, JT, 0, Text("joint words"), 1 | 0x4000);
    Put(mS, NAME, 0, Text("Ann"), 1);
    ASSERT_TRUE(CopyAll(1, 0).IsOK());
    EXPECT_EQ(At(mT, AMT), "<none>");
    EXPECT_EQ(At(mT, PLAIN), "50.");
    EXPECT_EQ(At(mT, JT), "joint words");
    EXPECT_EQ(At(mT, NAME), "Ann");
    EXPECT_EQ(mSection->GetWrittenCount(), 3u);
    zpError err(0);
    mT->LockValues(err);
    // The mask 0x6005 looks at four bits at once: 1 and 4 must be set, while 0x2000 and 0x4000
    // must be gone, although the source value carried 0x4000.
    uint16_t state = mT->GetValue(err, PLAIN, 0, false)->GetStateFlags();
    mT->UnlockValues();
    EXPECT_EQ(state & 0x6005, 0x0005);  // converted, the filer bits not carried

    // Without the split everything arrives whole.
    Section(1);
    ASSERT_TRUE(CopyAll(0, 0).IsOK());
    EXPECT_EQ(At(mT, AMT), "500.");
    EXPECT_EQ(At(mT, PLAIN), "100.");
}

// Both values are 80 and neither has a filer bit. PLAIN's field has no filer flag, so it is taken
// as joint and becomes 40. AMT's field is flagged 0x20000, so a missing mark there means the value
// is not joint and it stays 80.
TEST_F(BulkTransfer, JointByDefaultHalvesUnmarkedFieldsOnly)
{
    Put(mS, PLAIN, 0, Number(12, 80), 1);
    Put(mS, AMT, 0, Number(12, 80), 1);
    ASSERT_TRUE(CopyAll(1, 1).IsOK());
    EXPECT_EQ(At(mT, PLAIN), "40.");
    EXPECT_EQ(At(mT, AMT), "80.");
}

TEST_F(BulkTransfer, TableRowsOfTheOtherFilerAreSkippedWithoutGaps)
{
    const char* names[] = {"r1", "r2", "r3", "r4"};
    for (uint16_t r = 1; r <= 4; ++r) {
        Put(mS, C1, r, Text(names[r - 1]), 1);
        // Only C2 of row 2 is marked as the spouse's, yet the whole row is left out, C1 included.
        // The later rows move up: source row 3 lands in target row 2, which is why C2 there reads
        // 30, and row 4 stays empty.
        Put(mS, C2, r, Number(10, r * 10), uint16_t(1 | (r == 2 ? 0x2000 : 0)));
    }
    ASSERT_TRUE(CopyAll(1, 0).IsOK());
    EXPECT_EQ(At(mT, C1, 1), "r1");
    EXPECT_EQ(At(mT, C1, 2), "r3");
    EXPECT_EQ(At(mT, C1, 3), "r4");
    EXPECT_EQ(At(mT, C1, 4), "<none>");
    EXPECT_EQ(At(mT, C2, 2), "30");
    // Without the split the rows come as they are.
    Section(1);
    ASSERT_TRUE(CopyAll(0, 0).IsOK());
    EXPECT_EQ(At(mT, C1, 2), "r2");
    EXPECT_EQ(At(mT, C1, 4), "r4");
}

TEST_F(BulkTransfer, LinksChoicesAndValuesWithoutAValueAreNeverCopied)
{
    // Each case uses its own field, so a single copy covers them all. State 1|2 is a computed
    // value and is left out, but adding 8 makes it an override, which is carried. Bit 4, a value
    // that was itself converted, doesn't stop the copy.
    struct Case {
        uint16_t field;
        zccValue* value;
        uint16_t state;
        bool copied;
    } cases[] = {
        {LNK, Number(22, 1), 1, false},           {CHK, Number(2, 1), 1, false},
        {NAME, Text("no bit 1"), 0x0004, false},  {NOTE, Text("computed"), 1 | 2, false},
        {JT, Text("overridden"), 1 | 2 | 8, true}, {PLAIN, Number(12, 7), 1 | 4, true},
    };
    for (const Case& c : cases)
        Put(mS, c.field, 0, c.value, c.state);
    ASSERT_TRUE(CopyAll(0, 0).IsOK());
    for (const Case& c : cases)
        EXPECT_EQ(At(mT, c.field) != "<none>", c.copied) << c.field;
}

// A refused value costs one message naming the form and field. It is not an error of the copy,
// which still returns OK and carries the other values.
TEST_F(BulkTransfer, ARefusedValueIsReportedAndTheCopyGoesOn)
{
    Put(mS, MISM, 0, Number(12, 5), 1);  // an amount the text field does not take
    Put(mS, NOTE, 0, Text("after"), 1);
    ASSERT_TRUE(CopyAll(0, 0).IsOK());
    EXPECT_EQ(At(mT, NOTE), "after");
    EXPECT_EQ(At(mT, MISM), "<none>");
    ASSERT_EQ(mMessages.size(), 1u);
    EXPECT_NE(mMessages[0].find("form T field MISM"), std::string::npos) << mMessages[0];
}

TEST_F(BulkTransfer, TheCopyAllOpcodeReportsRefusedValuesAndTheRunSucceeds)
{
    Put(mS, MISM, 0, Number(12, 5), 1);
    Put(mS, NAME, 0, Text("Ann"), 1);
    zpError err(0);
    zcvCodeInterpreter interpreter(err);
    // SetUp has already chosen both forms. Clearing them proves that the stored code finds T on
    // both sides itself before it reaches the copy-all.
    mSection->SetPrimaryForm(nullptr, false);
    mSection->SetSecondaryForm(nullptr);
    ASSERT_TRUE(mSection->Run(err, &interpreter).IsOK()) << err.GetCode();
    EXPECT_EQ(At(mT, NAME), "Ann");
    // Only NAME counts as written; the refused MISM shows up in the messages instead.
    EXPECT_EQ(mSection->GetWrittenCount(), 1u);
    ASSERT_EQ(mMessages.size(), 1u);
    EXPECT_NE(mMessages[0].find("field MISM"), std::string::npos) << mMessages[0];
}

TEST_F(BulkTransfer, TheCopyAllOpcodeDropsTheCopysOwnFailureAndTheRunGoesOn)
{
    // A whole-number field's itemization wants a child form the target's template does not have.
    Put(mS, INTI, 0, Number(10, 30), 1 | 0x10);
    zcvForm* item = SourceItemization("ITEMD", INTI, 0);
    ASSERT_NE(item, nullptr);
    Put(item, 1, 1, Number(12, 30), 1);
    // The same failure is seen from two sides: the direct call returns it, while the opcode in the
    // run below swallows it and the run ends OK.
    ASSERT_TRUE(CopyAll(0, 0).IsError());
    zpError err(0);
    zcvCodeInterpreter interpreter(err);
    mSection->SetPrimaryForm(nullptr, false);
    mSection->SetSecondaryForm(nullptr);
    EXPECT_TRUE(mSection->Run(err, &interpreter).IsOK()) << err.GetCode();
}

TEST_F(BulkTransfer, CopyAllCarriesAnItemizationIntoAnITEMDChild)
{
    Put(mS, WAGE, 0, Number(12, 30), 1 | 0x10);
    zcvForm* item = SourceItemization("ITEMD", WAGE, 0);
    ASSERT_NE(item, nullptr);
    Put(item, 1, 1, Number(12, 10), 1);
    Put(item, 2, 1, Text("first"), 1);
    Put(item, 1, 2, Number(12, 20), 1);
    ASSERT_TRUE(CopyAll(0, 0).IsOK());
    zpError err(0);
    zccForm* child = mT->FindItemization(WAGE, 0, err);
    ASSERT_NE(child, nullptr);
    // Five characters are enough to tell the two child forms apart, since ITEMD and ITEMTSJ differ
    // at the fifth.
    EXPECT_EQ(std::string(child->GetFormID().GetChars(), 5), "ITEMD");
    EXPECT_EQ(At(child, 1, 1), "10.");
    EXPECT_EQ(At(child, 2, 1), "first");
    EXPECT_EQ(At(child, 1, 2), "20.");
}

// Both fields are flagged for itemization and have a source child with one row, so only the field
// type differs. For type 9 the transfer makes no child and reports no error.
TEST_F(BulkTransfer, FieldTransfersGiveATypeTwelveFieldAnITEMDChildAndATypeNineFieldNone)
{
    for (uint16_t field : {WAGE, NINE}) {
        Put(mS, field, 0, field == WAGE ? Number(12, 5) : Number(9, 5), 1 | 0x10);
        zcvForm* item = SourceItemization("ITEMD", field, 0);
        ASSERT_NE(item, nullptr);
        Put(item, 1, 1, Number(12, 5), 1);
    }
    zpError err(0);
    mSection->TransferItemization(err, mS, WAGE, 0, mT, WAGE, 0);
    mSection->TransferItemization(err, mS, NINE, 0, mT, NINE, 0);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    zccForm* wage = mT->FindItemization(WAGE, 0, err);
    ASSERT_NE(wage, nullptr);
    EXPECT_EQ(std::string(wage->GetFormID().GetChars(), 5), "ITEMD");
    EXPECT_EQ(At(wage, 1, 1), "5.");
    EXPECT_EQ(mT->FindItemization(NINE, 0, err), nullptr);
}

TEST_F(BulkTransfer, AFilerMarkedItemizationWaitsForTheFilingStatusSwitch)
{
    Put(mS, WAGE, 0, Number(12, 5), 1 | 0x10);
    zcvForm* item = SourceItemization("ITEMTSJ", WAGE, 0);
    ASSERT_NE(item, nullptr);
    // The mark sits on the row inside the child and not on the WAGE value itself. With the switch
    // at 0 that is enough to hold back the whole child, without an error.
    Put(item, 1, 1, Number(12, 5), 1 | 0x2000);
    zpError err(0);
    mSection->SetFilingStatusSwitch(0);
    mSection->TransferItemization(err, mS, WAGE, 0, mT, WAGE, 0);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_EQ(mT->FindItemization(WAGE, 0, err), nullptr);
    mSection->SetFilingStatusSwitch(1);
    mSection->TransferItemization(err, mS, WAGE, 0, mT, WAGE, 0);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    zccForm* child = mT->FindItemization(WAGE, 0, err);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(std::string(child->GetFormID().GetChars(), 7), "ITEMTSJ");
    zpError read(0);
    child->LockValues(read);
    zccFormValue* v = child->GetValue(read, 1, 1, false);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GetStateFlags() & 0x2000, 0x2000);  // the filer mark travels with the switch on
    child->UnlockValues();
}

TEST_F(BulkTransfer, AFieldTransferToAnUnmappedTargetFieldFailsTheRun)
{
    Put(mS, NAME, 0, Text("Ann"), 1);
    zpError err(0);
    // Unlike a refused value in copy-all, this failure comes back in err as 213. NAME is checked
    // as well, to show that neither the passed value nor the source's own was written there.
    mSection->TransferField(err, Text("Bob"), mS, NAME, 0, 99, 0, false);  // no map entry for field 99
    EXPECT_EQ(err.GetCode(), 213) << "the store refuses the unmapped field and the run ends";
    EXPECT_EQ(At(mT, NAME), "<none>");
}

}  // namespace
