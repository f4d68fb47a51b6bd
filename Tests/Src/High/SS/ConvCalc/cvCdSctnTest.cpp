// The conversion code section over a value form set: selections, writes with the
// conversion's marks, the overwrite rule, free rows and the filer splits.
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

// The tests address fields by their place in this list: NAME 1, AMT 2, C1 3, C2 4, NOTE 5, JT 6,
// then the choice header FS 7 with its boxes FS1 8 and FS2 9. Table R1 spans fields 3 to 4 and has
// 5 rows, so a new field in front of them would move both the table and the numbers in the tests.
const char kTargetFields[] = R"(<fields id="1900">
    <field id="NAME" kind="7"/><field id="AMT" kind="12" flags="0x20000"/>
    <field id="C1" kind="7" arrayed="1"/><field id="C2" kind="10" arrayed="1"/><field id="NOTE" kind="7"/>
    <field id="JT" kind="7"/><field id="FS" kind="1"/><field id="FS1" kind="3"/><field id="FS2" kind="3"/></fields>
  <tables id="2000"><table id="R1" first="3" last="4" rows="5" label="1"/></tables>)";

// Holds the first six fields in the order of kTargetFields, so code and tests share their numbers.
// The choice group is not mapped; its test calls StoreFieldValue directly instead of running
// converter code.
const char kTargetMaps[] = R"(<maps set="0"><form id="T" kind="1">
    <field id="NAME" type="7"/><field id="AMT" type="12" flags="0x20000"/><field id="C1" type="7"/>
    <field id="C2" type="10"/><field id="NOTE" type="7"/><field id="JT" type="7"/>
    <array id="R1" first="3" last="4" copies="5"/></form></maps>)";

// The source is a conversion form set filled by the test, the target a value form set of the
// entity. Open builds both and the section between them; a test then either calls methods of the
// section directly or runs the converter's code through Run.
class ConvSection : public fvtest::EntityFixture {
protected:
    void SetUp() override
    {
        fvtest::EntityFixture::SetUp();
        cvtest::RegisterValueTable();
    }
    void TearDown() override
    {
        // The section was given plain pointers to the source and the target, so it goes first. The
        // source was built on a template of the entity list and goes before the base class closes
        // that. The target is only forgotten here, because the entity frees it.
        mSection.reset();
        mSource.reset();
        mTarget = nullptr;
        fvtest::EntityFixture::TearDown();
    }
    void Open(const std::string& code = "CvNop", uint16_t fromState = 0, uint32_t kind = 1)
    {
        // Only the target template is written. The source S2026SRC has no template of its own; its
        // forms are known from SourceMaps inside the converter.
        std::string convCode = std::string("<convCode><info kind=\"") + std::to_string(kind) +
                               "\" source=\"S2026SRC\" converter=\"UPD\"/>" + cvtest::SourceMaps() + kTargetMaps +
                               "<section>" + code + "</section></convCode>";
        Write("tgt.tpl", fvtest::Template(fvtest::HeaderHome(1, "S2026TGT", 1, convCode) +
                                          fvtest::FormHome(2, "T", "S2026TGT", 1, 1, kTargetFields,
                                                           "copyType=\"1\"")));
        zpError err(0);
        OpenEntity(err);
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
        mTemplate = mEntities->GetFormSetTemplateList()->FindFormSet("S2026TGT");
        ASSERT_NE(mTemplate, nullptr);
        mTarget = new zccValueFormSet(err, mEntity.get(), mTemplate);
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
        // The source set is built on the target's template, because the converter and its source
        // maps are kept there.
        mSource = std::make_unique<zcvFormSet>(err, nullptr, mTemplate, 0);
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
        zpString none;
        // The converter name UPD has to match the one in the info above, since the maps are found
        // through it; the last test shows error 202 for a name that the template lacks.
        mConverter.Set(zpString("S2026SRC"), mTemplate, zpString("test"), 0, kind, zpString("UPD"), 0, none, none, 0,
                       0, 0, fromState, 0, 0);
        mSection = std::make_unique<zcvConversionCodeSection>(&mConverter, mSource.get(), mTarget, fromState, 4,
                                                              nullptr);
    }
    // With create false the result is null unless the form is already there, so a test can prove
    // that the run itself created it.
    zccForm* TargetForm(bool create = true)
    {
        zccForm* form = static_cast<zccForm*>(mTarget->FindForm(zctFormID("T").GetChars(), 0));
        if (!form && create) {
            zpError err(0);
            form = mTarget->CreateForm(err, zctFormID("T"), 0, 0, mTemplate->FindForm(zctFormID("T")));
            EXPECT_TRUE(err.IsOK()) << err.GetCode();
        }
        return form;
    }
    // A value straight into the store with a state word.
    void Put(zccForm* form, uint16_t field, uint16_t row, zccValue* value, uint16_t state)
    {
        // Writing to the hash table goes past the section and its overwrite rule, so a test can
        // set up any mix of value and state, also one the section would refuse to replace.
        std::unique_ptr<zccValue> owned(value);
        zpError err(0);
        form->LockValues(err);
        zccFormValue* entry =
            form->GetHashTable(err)->SetValue(err, field, row, owned.get(), 0, nullptr, form->GetStringTableNumber());
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
        entry->SetStateWord(state);
        form->UnlockValues();
    }
    std::string At(zccForm* form, uint16_t field, uint16_t row, uint16_t* state = nullptr)
    {
        zpError err(0);
        form->LockValues(err);
        zccFormValue* v = form->GetValue(err, field, row, true);
        // A record with flags but without bit 1 counts as having no value, yet its flags are still
        // handed out through state.
        std::string text = v && (v->GetStateFlags() & 1) ? TextOf(v) : "<none>";
        if (state)
            *state = v ? v->GetStateFlags() : 0;
        form->UnlockValues();
        return text;
    }
    zpError Run()
    {
        zpError err(0);
        zcvCodeInterpreter interpreter(err);
        // With the list set, a single write that fails adds a line to mMessages and the code goes
        // on. The returned error therefore tells only of what stopped the run, and a test has to
        // look at both.
        mSection->SetMessageList(&mMessages);
        return mSection->Run(err, &interpreter);
    }

    zctFormSet* mTemplate = nullptr;
    zccValueFormSet* mTarget = nullptr;  // the entity owns it
    std::unique_ptr<zcvFormSet> mSource;
    // The section is given the address of this object, so it has to outlive the section; being
    // declared earlier, it is also destroyed later.
    zcvClientConvInfo mConverter;
    std::unique_ptr<zcvConversionCodeSection> mSection;
    std::vector<std::string> mMessages;
};

// A state without bit 1 holds no value and may be filled. A value may be replaced if it carries 4,
// a converted one, or 2, but not if 8 is set as well or if it stands alone as 1, the user's own.
// For example, 5 is replaced and 13 is not.
TEST_F(ConvSection, TheOverwriteRuleInMode4)
{
    Open();
    struct Case {
        uint16_t state;
        uint16_t without, with;  // without and with the from-state flag
    } cases[] = {
        {4 | 8 | 1, 0, 0}, {1, 0, 0},         {1 | 4, 1, 1},   {1 | 4 | 0x100, 0, 1},
        {1 | 2, 1, 1},     {1 | 2 | 8, 0, 0}, {0, 1, 1},       {8, 1, 1},
    };
    // Shares both form sets with mSection and differs only in its from-state of 1. That matters
    // for one case: state 0x105, a converted value with the from-state mark 0x100, is refused by
    // mSection and accepted here.
    zcvConversionCodeSection withState(&mConverter, mSource.get(), mTarget, 1, 4, nullptr);
    for (const Case& c : cases) {
        EXPECT_EQ(mSection->CanOverwrite(c.state), c.without) << std::hex << c.state;
        EXPECT_EQ(withState.CanOverwrite(c.state), c.with) << std::hex << c.state;
    }
}

// A box of a choice group (fields 8, 9 under the header 7) that holds nothing yet is
// guarded by its header; one that holds a value answers by the header when the header is set.
TEST_F(ConvSection, AGroupBoxIsWrittenOnlyWhereItsHeaderMayBeReplaced)
{
    // The telling cases set header and box against each other. A box with state 5 could be
    // replaced by itself, but a header with state 1 prevents it; a box with state 1 would be kept
    // by itself, but a header with state 5 lets the write through.
    struct Case {
        uint16_t headerState;  // 0: no header value
        uint16_t boxState;     // 0: no box value; else a box value with this state
        bool give;             // a new value, else none
        bool stored;
    };
    const Case cases[] = {
        {0, 0, true, true},            // nothing set anywhere
        {1, 0, true, false},           // the user's choice in the header
        {5, 0, true, true},            // a converted header
        {0, 1, true, true},            // the user's box, yet the header is empty
        {1, 5, true, false},           // a converted box under the user's header
        {5, 1, true, true},            // the header decides, not the box
        {0, 4, false, false},          // no value for a box that holds none
    };
    for (const Case& c : cases) {
        // Each case gets a new entity, so that no header or box value of the case before it can
        // decide the result.
        Open();
        zccForm* t = TargetForm();
        // State 0 puts no record at all, which differs from a record whose flags are 0.
        if (c.headerState)
            Put(t, 7, 0, Number(zccValue::kSingleChoiceBox, 1), c.headerState);
        if (c.boxState)
            Put(t, 8, 0, Number(zccValue::kBoolean, 1), c.boxState);
        zpError err(0);
        bool stored = false;
        mSection->StoreFieldValue(err, stored, t, 8, 0, c.give ? Number(zccValue::kBoolean, 1) : nullptr, true, 0,
                                  true);
        EXPECT_TRUE(err.IsOK()) << err.GetCode();
        EXPECT_EQ(stored, c.stored) << c.headerState << "/" << c.boxState;
        // The same order as in TearDown: the section and the source have to be gone before the
        // entity they point into is closed. The next Open then builds them again.
        mSection.reset();
        mSource.reset();
        CloseEntity();
    }
}

TEST_F(ConvSection, ResolveRowFindsTheFirstRowAConversionMayFill)
{
    Open();
    zccForm* form = TargetForm();
    zpError err(0);
    // A definite row is returned as it is; 65535 asks for the first row that a conversion may
    // fill.
    EXPECT_EQ(mSection->ResolveRow(err, form, 3, 2), 2);
    Put(form, 3, 1, Text("user one"), 1);
    Put(form, 3, 2, Text("user two"), 1);
    // Rows 1 and 2 hold user values with state 1, which the overwrite rule protects, so the search
    // ends at row 3.
    EXPECT_EQ(mSection->ResolveRow(err, form, 3, 65535), 3);
    for (uint16_t row = 3; row <= 5; ++row)
        Put(form, 3, row, Text("filled"), 1);
    // With all five rows taken the search hands back 65535 and sets no error, so a caller has to
    // test the row itself.
    EXPECT_EQ(mSection->ResolveRow(err, form, 3, 65535), 65535);
    EXPECT_TRUE(err.IsOK());
    // A field outside any table, and no form at all.
    EXPECT_EQ(mSection->ResolveRow(err, form, 1, 65535), 0);
    EXPECT_EQ(err.GetCode(), 10100);
    // The code is cleared so that the next check sees the error for the null form and not the
    // 10100 left from above.
    err = 0;
    EXPECT_EQ(mSection->ResolveRow(err, nullptr, 3, 65535), 0);
    EXPECT_EQ(err.GetCode(), 103);
}

TEST_F(ConvSection, FilingStatusTotalsSplitJointAmounts)
{
    Open();
    zpError err(0);
    // The converter's code is not run in this test, so the maps are loaded by hand.
    ASSERT_TRUE(mSection->LoadMaps(err).IsOK());
    zccForm* form = TargetForm();
    mSection->SetPrimaryForm(form, false);
    // Stands for a null result in the table below; it has to differ from every amount expected
    // there.
    const int32_t none = 999999;
    // Kind 128 asks for the taxpayer's share, 129 for the spouse's and 130 for the whole. An
    // amount marked 0x4000 is joint and is halved toward zero: 101 gives 50 and -101 gives -50.
    // One marked 0x2000 is the spouse's alone, so 128 yields nothing. An unmarked one is the
    // taxpayer's, so 129 yields nothing. Without bit 1 there is no value to share.
    struct Case {
        int32_t amount;
        uint16_t state;
        uint16_t kind;
        int32_t expected;
    } cases[] = {
        {101, 1 | 0x4000, 128, 50},    {-101, 1 | 0x4000, 128, -50},   {101, 1 | 0x4000, 129, 50},
        {101, 1, 128, 101},            {101, 1, 129, none},            {101, 1 | 0x2000, 128, none},
        {101, 1 | 0x2000, 129, 101},   {101, 1 | 0x4000, 130, 101},    {101, 0x4000, 128, none},
        // Marked both spouse and joint: the spouse's share is whole, the taxpayer's half.
        {101, 1 | 0x6000, 129, 101},   {101, 1 | 0x6000, 128, 50},
    };
    for (const Case& c : cases) {
        // Each case overwrites the same AMT cell, value and state together, so nothing carries
        // over from the case before.
        Put(form, 2, 0, Number(12, c.amount), c.state);
        // The total is a new value that the caller frees, or null where the filer has no share.
        std::unique_ptr<zccValue> total(mSection->FilingStatusTotal(c.kind, 0, 2, 0));
        EXPECT_EQ(total ? int32_t(total->GetData()) : none, c.expected) << c.amount << " " << c.state << " " << c.kind;
    }
    // A joint text is copied whole.
    Put(form, 6, 0, Text("joint words"), 1 | 0x4000);
    std::unique_ptr<zccValue> text(mSection->FilingStatusTotal(128, 0, 6, 0));
    EXPECT_EQ(TextOf(text.get()), "joint words");
    // The filer tag: "T" where there is no value while enabled, nothing while disabled.
    std::unique_ptr<zccValue> tag(mSection->FilingStatusTotal(131, 0, 5, 0));
    // Field 5 was never filled, so the tag falls back to T; field 6 below still carries the joint
    // mark 0x4000 and gives J.
    EXPECT_EQ(TextOf(tag.get()), "T");
    std::unique_ptr<zccValue> joint(mSection->FilingStatusTotal(131, 0, 6, 0));
    EXPECT_EQ(TextOf(joint.get()), "J");
    mSection->SetEnabled(err, 0);
    // The same call gave T while the section was enabled, so the null comes from the switch and
    // not from the empty field.
    EXPECT_EQ(mSection->FilingStatusTotal(131, 0, 5, 0), nullptr);
    mSection->SetPrimaryForm(nullptr, false);
}

TEST_F(ConvSection, ReadingNeverCreatesFormsSecondarySelectionsDo)
{
    Open();
    zpError err(0);
    ASSERT_TRUE(mSection->LoadMaps(err).IsOK());
    // One level, entry 0 of form number 0. The number of levels is passed apart from the path, so
    // the calls with 0 levels ignore this entry.
    zcvPathEntry path[] = {{0, 0}};
    EXPECT_EQ(mSection->PrimaryFormExists(zcvConversionCodeSection::kTargetSet, 1, path), 0);
    EXPECT_EQ(mSection->PrimaryFormExists(zcvConversionCodeSection::kTargetSet, 0, path), 0);
    std::unique_ptr<zccValue> rows(
        mSection->ArrayQuery(err, 1, zcvConversionCodeSection::kTargetSet, zctFormID("R1"), 1, path));
    // The form of table R1 does not exist yet, and the query still answers 1 instead of failing.
    // The form count below proves that asking did not create it.
    EXPECT_EQ(TextOf(rows.get()), "1");
    EXPECT_EQ(mTarget->GetFormCount(), 0);
    // A path of no levels opens nothing.
    mSection->OpenForm(err, zcvConversionCodeSection::kTargetSet, zcvConversionCodeSection::kSecondary, true, 0, path);
    EXPECT_EQ(mSection->GetSecondaryForm(), nullptr);
    mSection->PopContext();
    EXPECT_EQ(mTarget->GetFormCount(), 0);
    mSection->SelectForms(err, zcvConversionCodeSection::kTargetSet, zcvConversionCodeSection::kSecondary, 1, path);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    // The same one-level path that found nothing above now creates the form, because it is
    // selected as the secondary one, the form that is written to.
    ASSERT_NE(mSection->GetSecondaryForm(), nullptr);
    EXPECT_EQ(mTarget->GetFormCount(), 1);
    EXPECT_EQ(mSection->PrimaryFormExists(zcvConversionCodeSection::kTargetSet, 1, path), 1);
    mSection->ReleaseForms();
    EXPECT_EQ(mSection->GetSecondaryForm(), nullptr);
}

// In the code a table cell takes its row from the integer literal pushed just before its address,
// so the row is given once for the target and once for the source.
TEST_F(ConvSection, TransfersWriteConvertedValuesAndCountThem)
{
    Open(R"(
        CvFormNumber 0
        CvPath 1 1          ; secondary: T of the target
        CvFormNumber 0
        CvPath 1 0          ; primary: S1 of the source
        CvSelectForms
        CvFieldAddress 1
        CvField 1
        CvTransfer          ; NAME
        CvFieldAddress 2
        CvField 2
        CvTransfer          ; WAGES into AMT
        OpTypeIntegerLiteral 2
        CvFieldAddress 3 1
        OpTypeIntegerLiteral 2
        CvField 3 1
        CvTransfer          ; a table cell
        CvFieldAddress 5
        CvField 5
        CvTransferKeepMark  ; TAX has no value: NOTE is emptied
        )");
    zpError err(0);
    // The source is filled after Open, which builds mSource, and before Run, which reads it. TAX
    // is left without a value on purpose, for the last transfer.
    zcvForm* s1 = mSource->NewForm(err, zctFormID("S1"), 0);
    ASSERT_NE(s1, nullptr);
    s1->SetValue(err, 1, 0, Text("Ann"), 0);
    s1->SetValue(err, 2, 0, Number(12, 1200), 0);
    s1->SetValue(err, 3, 2, Text("cell"), 0);
    ASSERT_TRUE(err.IsOK());
    ASSERT_TRUE(Run().IsOK());
    zccForm* t = TargetForm(false);
    ASSERT_NE(t, nullptr);
    uint16_t state = 0;
    EXPECT_EQ(At(t, 1, 0, &state), "Ann");
    // Bits 1 and 4 are set, a value written by a conversion. The mark 0x100 is absent because Open
    // was called with from-state 0.
    EXPECT_EQ(state & 0x0105, 0x0005);
    EXPECT_EQ(At(t, 2, 0), "1200.");
    EXPECT_EQ(At(t, 3, 2), "cell");
    EXPECT_EQ(At(t, 5, 0), "<none>");
    // Emptying NOTE counts as a write too: NAME, AMT, the table cell and NOTE make 4.
    EXPECT_EQ(mSection->GetWrittenCount(), 4u);
    EXPECT_TRUE(mMessages.empty());
}

TEST_F(ConvSection, UserValuesStayAndTheFromStateMarkIsAdded)
{
    Open(R"(
        CvFormNumber 0
        CvPath 1 1
        CvFormNumber 0
        CvPath 1 0
        CvSelectForms
        CvFieldAddress 1
        OpTypeStringLiteral "from code"
        CvSetField
        CvFieldAddress 5
        OpTypeStringLiteral "note"
        CvSetField
        )",
         1);
    zccForm* t = TargetForm();
    // State 1 marks the value as typed by the user, so the literal sent to field 1 is dropped
    // without an error.
    Put(t, 1, 0, Text("typed"), 1);
    ASSERT_TRUE(Run().IsOK());
    EXPECT_EQ(At(t, 1, 0), "typed");
    uint16_t state = 0;
    EXPECT_EQ(At(t, 5, 0, &state), "note");
    // The from-state of 1 given to Open adds 0x100 to the usual 5. By the overwrite rule, a later
    // section with from-state 0 will leave this value alone.
    EXPECT_EQ(state & 0x0105, 0x0105);
}

TEST_F(ConvSection, AFailedWriteIsReportedAndTheCodeGoesOn)
{
    Open(R"(
        CvFormNumber 0
        CvPath 1 1
        CvPath 0 0
        CvSelectForms
        CvFieldAddress 2
        OpTypeStringLiteral "not money"
        CvSetField
        CvFieldAddress 5
        OpTypeStringLiteral "after"
        CvSetField
        )");
    // The text cannot become a dollar amount, yet the run succeeds: the refused write is a
    // message, not an error of the run. The value in field 5 shows that the code after it was
    // carried out.
    ASSERT_TRUE(Run().IsOK());
    zccForm* t = TargetForm(false);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(At(t, 5, 0), "after");
    EXPECT_EQ(At(t, 2, 0), "<none>");
    ASSERT_EQ(mMessages.size(), 1u);
    // The message names the form and field so the place can be found, but leaves out the refused
    // text, which could be a filer's data.
    EXPECT_NE(mMessages[0].find("form T field AMT"), std::string::npos) << mMessages[0];
    EXPECT_EQ(mMessages[0].find("not money"), std::string::npos);
}

TEST_F(ConvSection, WithoutTheConverterItsMapsAreTheError)
{
    Open();
    // A changed copy leaves mConverter as it is for the fixture's own section. The name NONE
    // matches no converter in the template, so its maps cannot be loaded.
    zcvClientConvInfo other = mConverter;
    other.Set(zpString("S2026SRC"), mTemplate, zpString("missing"), 3, 1, zpString("NONE"), 0, zpString(), zpString(),
              0, 0, 0, 0, 0, 0);
    zcvConversionCodeSection section(&other, mSource.get(), mTarget, 0, 4, nullptr);
    zpError err(0);
    // The fixture's Run works on mSection, so this section needs an interpreter of its own.
    zcvCodeInterpreter interpreter(err);
    EXPECT_EQ(section.Run(err, &interpreter).GetCode(), 202);
}

}  // namespace
