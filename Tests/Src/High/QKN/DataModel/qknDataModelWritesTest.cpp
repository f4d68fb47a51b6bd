// The data model's writes: forms found or created along an address, field,
// link, flag and row writes and deletions, the list writes through the
// mappings, the deletions and the calculation errors raised on fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccPUUID.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccTable.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/QKN/DataModel/VkrBackedDataModel.h"
#include "Src/High/QKN/Logging/qknLogging.h"
#include "Src/High/QKN/Mapping/qknMappingMgr.h"
#include "Src/High/QKN/Mapping/qknMefCtx.h"
#include "Src/High/QKN/Mapping/qknVkrCtx.h"
#include "Src/High/QKN/MetaData/qknMetaDataStore.h"
#include "Src/QKN/DataModel/src/QknException.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"

namespace {

using qkn::data::ErrorInstance;
using qkn::data::Instance;
using qkn::data::InstanceValue;
using qkn::data::SetValueOptions;
using qkn::data::VkrBackedDataModel;
using Values = std::vector<InstanceValue>;

InstanceValue Value(const std::string& path, const std::string& text)
{
    InstanceValue v(path);
    v.SetValue(text);
    return v;
}

// Builds a list of nineteen strings. The loop adds s1 to s17 after the primary form's name, so the
// code lands at zero-based position 18. For ("MAIN", "FS") the list is MAIN, s1 to s17, FS, and FS
// is the prefix used by the addresses in these tests.
std::string Strings(const std::string& primary, const std::string& code)
{
    std::string out = "<strings id=\"7000\"><s>" + primary + "</s>";
    for (int i = 1; i < 18; ++i)
        out += "<s>s" + std::to_string(i) + "</s>";
    return out + "<s>" + code + "</s></strings>";
}

const std::string kUuidA = "01234567-89ab-cdef-0123-456789abcdef";
const std::string kUuidB = "fedcba98-7654-3210-fedc-ba9876543210";
// Written without hyphens, unlike the two form UUIDs above. It names one row's record, and the
// same text serves in addresses, in mapping paths and in FindRecordByUUID.
const std::string kRowUuid = "aaaabbbbccccddddeeeeffff00001111";

// W2 fields: 1 WAGES (money), 2 NAME (text), 3 LNK (link to SCHB), 4 CODE (text, a table of 4 rows).
class WritesOverFormData : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        zccRegisterPersistentClasses();
        // The template caches are cleared through a static call, so they outlive a fixture.
        // Clearing them here and again in TearDown keeps one test's templates from reaching the
        // next, which writes its own qs.tpl.
        qkn::EntityVkrContext::ClearTemplateCaches();
        using fvtest::FormHome;
        // The record stored for field 3, through which a link written to LNK leads to form SCHB.
        // NAME has no such entry, and a test below relies on a link write to it being refused.
        const std::string toSchb = "53 43 48 42 20 20 20 20 58 20 20 20 20 20 20 20";
        const std::string w2 =
            R"(<fields id="1900"><field id="WAGES" kind="11"/><field id="NAME" kind="7"/>
               <field id="LNK" kind="22"/><field id="CODE" kind="7" arrayed="1"/></fields>
               <tables id="2000"><table id="B12" first="4" last="4" rows="4" label="1"/></tables>
               <fieldRecords id="2150"><entry field="3">)" +
            toSchb + R"(</entry></fieldRecords>)";
        const std::string sub = R"(<fields id="1900"><field id="AMT" kind="11"/></fields>)";
        const std::string schb = R"(<fields id="1900"><field id="X" kind="11"/></fields>)";
        const std::string main = R"(<fields id="1900"><field id="M" kind="11"/></fields>)";
        // W2, SUB and SCHB may have up to nine copies, and SUB hangs under W2. MAIN carries no
        // maxCopies and is reached as copy 0, which the test of an unknown UUID beside it depends
        // on.
        Write("qs.tpl", fvtest::Template(fvtest::HeaderHome(1, "QS", 1, Strings("MAIN", "FS")) +
                                         FormHome(2, "W2", "QS", 1, 1, w2, "copyType=\"2\" maxCopies=\"9\"") +
                                         FormHome(3, "SUB", "QS", 2, 1, sub,
                                                  "copyType=\"4\" string11=\"W2\" maxCopies=\"9\"") +
                                         FormHome(4, "SCHB", "QS", 3, 1, schb, "copyType=\"2\" maxCopies=\"9\"") +
                                         FormHome(5, "MAIN", "QS", 4, 1, main, "copyType=\"1\"")));
        Open("QS");
        first = Top("W2", 1);
        ASSERT_NE(first, nullptr);
        // A name in brackets such as uuid_w takes its text from the /R path and is put into the
        // form-side address, so /R/W2[U]/Wages becomes FS$W2[U].WAGES. Three entries are special
        // on purpose: /R/Pair/Amt leads to two fields, /R/First/Wages is tied to copy 1, and
        // /R/Total needs a uuid_w that its own path cannot supply.
        manager = qkn::MappingMgr::FromArtifact(R"(<Artifact><MappingDefinitions>
            <Mapping mef="/R/W2[uuid_w]/Wages" vkr="FS$W2[uuid_w].WAGES"/>
            <Mapping mef="/R/W2[uuid_w]/Name" vkr="FS$W2[uuid_w].NAME"/>
            <Mapping mef="/R/W2[uuid_w]/Link" vkr="FS$W2[uuid_w].LNK"/>
            <Mapping mef="/R/W2[uuid_w]/Code[uuid_r]/Text" vkr="FS$W2[uuid_w].CODE[uuid_r]"/>
            <Mapping mef="/R/W2[uuid_w]/Sub[uuid_s]/Amt" vkr="FS$W2[uuid_w]:SUB[uuid_s].AMT"/>
            <Mapping mef="/R/First/Wages" vkr="FS$W2[1].WAGES"/>
            <Mapping mef="/R/Pair/Amt" vkr="FS$W2[1].WAGES"/>
            <Mapping mef="/R/Pair/Amt" vkr="FS$W2[2].WAGES"/>
            <Mapping mef="/R/Total" vkr="FS$W2[uuid_w].NAME"/>
            <FormMapping mef="/R/W2[uuid_w]" vkr="FS$W2[uuid_w]"/>
            </MappingDefinitions></Artifact>)");
        manager->SetFormSet(mSet->GetFormSetTemplate());
        model = std::make_unique<VkrBackedDataModel>(mEntity.get(), manager.get());
    }
    void TearDown() override
    {
        // The model was handed bare pointers to the entity and the manager, so it is destroyed
        // before the base class takes the entity's world down.
        model.reset();
        qkn::EntityVkrContext::ClearTemplateCaches();
        fvtest::ValueWorld::TearDown();
    }

    zctFormSet* SetTemplate() { return mSet->GetFormSetTemplate(); }
    // W2 and Mef name the same form on the two sides of the mappings: for a form with UUID U they
    // give FS$W2[U] and /R/W2[U].
    std::string W2(zccForm* form) const { return "FS$W2[" + form->GetUUIDText() + "]"; }
    std::string Mef(zccForm* form) const { return "/R/W2[" + form->GetUUIDText() + "]"; }
    std::string Read(const std::string& address)
    {
        qkn::EntityVkrContext context(mEntity.get());
        const InstanceValue value = context.GetValueFor(address);
        return value.HasValue() ? value.GetValue() : std::string("<none>");
    }
    // With create false, a missing copy ends in FormNotFoundDataModelException and not in a null
    // result, so callers need no null check for that case.
    zccForm* Find(const std::string& address, bool create)
    {
        return VkrBackedDataModel::FindForm(mSet.get(), Instance(address), create);
    }
    // Copies the options and forces createForms on, so that a test can write to FS$W2[2] before
    // that copy exists. The write goes through a context of its own; a test holding another
    // context must call ClearValueCache on it before reading the change there.
    void WriteField(const std::string& address, const std::string& text, const SetValueOptions& options = {})
    {
        qkn::EntityVkrContext context(mEntity.get());
        SetValueOptions create = options;
        create.createForms = 1;
        VkrBackedDataModel::WriteFieldValue(create, Value(address, text), &context, SetTemplate());
    }
    // Turns a failure into text that can be compared. QknException and the types derived from it
    // are caught; anything else passes through and fails the test. "<no throw>" marks a call that
    // returned normally, so an expected message cannot match by accident.
    template <class Call>
    std::string ThrownText(Call call)
    {
        try {
            call();
        } catch (const qkn::QknException& e) {
            return e.what();
        }
        return "<no throw>";
    }

    std::unique_ptr<qkn::MappingMgr> manager;
    // Declared after the manager, so member destruction also removes the model before the manager
    // it points to.
    std::unique_ptr<VkrBackedDataModel> model;
    zccValueForm* first = nullptr;
};

// ------------------------------------------------------------------ addresses

TEST_F(WritesOverFormData, FormsAlongAnAddressAreFoundOrCreated)
{
    EXPECT_EQ(Find("FS$W2[1].WAGES", false), first);
    EXPECT_THROW(Find("FS$W2[2].WAGES", false), qkn::FormNotFoundDataModelException);
    zccForm* second = Find("FS$W2[2].WAGES", true);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetCopyNumber(), 2);
    // The address walks two levels: W2 copy 1 is found, then SUB copy 2 is made under it. The copy
    // number comes from the address, although this test never asked for SUB copy 1.
    zccForm* sub = Find("FS$W2[1]:SUB[2].AMT", true);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetParentForm(), first);
    EXPECT_EQ(sub->GetCopyNumber(), 2);
    EXPECT_EQ(Find("FS$W2[1]:SUB[2].AMT", false), sub);
    // "3A" is copy 3; "A3" is refused.
    EXPECT_EQ(Find("FS$W2[3A].WAGES", true)->GetCopyNumber(), 3);
    EXPECT_EQ(ThrownText([&] { Find("FS$W2[A3].WAGES", true); }), "Primary Tool alpha indices not supported: A3\n");
}

TEST_F(WritesOverFormData, AUuidIndexFindsOrGivesThatUuid)
{
    // An unknown UUID leads to an additional copy that carries it; the existing copy is not
    // renamed, hence the check against first. Afterwards the same address finds the new form with
    // create switched off.
    zccForm* made = Find("FS$W2[" + kUuidA + "].WAGES", true);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, first);
    EXPECT_EQ(made->GetUUIDText(), kUuidA);
    EXPECT_EQ(Find("FS$W2[" + kUuidA + "].WAGES", false), made);
    EXPECT_EQ(Find(W2(first) + ".WAGES", false), first);
}

TEST_F(WritesOverFormData, AnUnknownUuidBesideCopyZeroIsNotFoundEvenWithCreate)
{
    zccForm* main = Top("MAIN", 0);
    ASSERT_NE(main, nullptr);
    // Create is on, and for W2 the same kind of request makes a copy. MAIN already exists as copy
    // 0, so a UUID that is not its own neither renames it nor adds a second one.
    EXPECT_THROW(Find("FS$MAIN[" + kUuidB + "].M", true), qkn::FormNotFoundDataModelException);
}

TEST_F(WritesOverFormData, IncompleteAddressesAreRefused)
{
    // The first address lacks the part before the dollar sign and is refused as incomplete, even
    // though create is on. The second has a dollar sign but names no form, and ends as form not
    // found.
    EXPECT_EQ(ThrownText([&] { Find("W2[1].WAGES", true); }),
              "Incomplete address (need at least a formset and form): W2[1].WAGES\n");
    EXPECT_THROW(Find("FS$:", true), qkn::FormNotFoundDataModelException);
}

TEST(DataModelAddressTexts, FieldStepsFormAddressesAndKeys)
{
    // Both outputs start with a recognisable text to show what the call writes. Without brackets
    // in the field step the index is left as it was, so a caller has to initialise it; BOX1 also
    // shows that digits in a name are not taken for an index.
    std::string field = "keep";
    std::string index = "untouched";
    VkrBackedDataModel::SplitFieldStep(Instance("FS$W2[1].BOX1"), field, index);
    EXPECT_EQ(field, "BOX1");
    EXPECT_EQ(index, "untouched");
    VkrBackedDataModel::SplitFieldStep(Instance("FS$W2.LINE5[3]"), field, index);
    EXPECT_EQ(field, "LINE5");
    EXPECT_EQ(index, "3");
    EXPECT_EQ(VkrBackedDataModel::MakeKey("E1", "FDI"), "E1:FDI");
    EXPECT_EQ(VkrBackedDataModel::MissingContextMessage("H", "IVkrContext", "SetVkrContext()"),
              "H\nPlease provide an appropriate IVkrContext via: SetVkrContext()\n");
}

TEST_F(WritesOverFormData, AFormAddressNamesEachLevelWithItsUuid)
{
    zccForm* sub = Child(first, "SUB", 1);
    ASSERT_NE(sub, nullptr);
    zpError err(0);
    // Gives the child a known UUID so that the address can be compared exactly. Each level carries
    // its own UUID in brackets, parent first, with a colon between the levels and no field at the
    // end.
    zccValueForm::DynamicCast(sub)->SetFormUUID(err, kUuidB);
    ASSERT_TRUE(err.IsOK());
    EXPECT_EQ(VkrBackedDataModel::FormAddress(sub), "FS$W2[" + first->GetUUIDText() + "]:SUB[" + kUuidB + "]");
}

TEST_F(WritesOverFormData, AMissingFormSetIsCreatedWithItsPrimaryFormAndMadeCurrent)
{
    qkn::EntityVkrContext context(mEntity.get());
    // Both references to the open set are dropped, the fixture's and the entity's, so that the
    // look-up below starts without a set. FindFormSet then reports null and creates nothing;
    // GetOrCreateFormSet does the creating.
    mSet.reset();
    mEntity->SetCurrentFormSet(nullptr);
    zctFormSetList* templates = mEntity->GetFormSetTemplateList();
    ASSERT_NE(templates, nullptr);
    zctFormSet* setTemplate = templates->GetFormSets().front();
    EXPECT_EQ(VkrBackedDataModel::FindFormSet(&context, setTemplate), nullptr);
    zccFormSet* made = VkrBackedDataModel::GetOrCreateFormSet(&context, setTemplate);
    ASSERT_NE(made, nullptr);
    // The form id is padded with spaces to eight characters here, and the primary form is looked
    // up as copy 0.
    EXPECT_NE(made->FindForm("MAIN    ", 0), nullptr);
    EXPECT_EQ(mEntity->GetCurrentFormSet(), made);
    EXPECT_EQ(VkrBackedDataModel::FindFormSet(&context, setTemplate), made);
}

// ------------------------------------------------------------------ writes at one address

TEST_F(WritesOverFormData, DeletingInAMissingFormDoesNothingOrSaysNotFound)
{
    qkn::EntityVkrContext context(mEntity.get());
    const size_t before = mSet->GetFormsByFormID(zctFormID("W2")).size();
    // Deleting a form that is not there is a quiet no-op, while deleting a field value or a row
    // inside it throws. The count taken beforehand proves that looking for copy 7 did not create
    // it.
    VkrBackedDataModel::DeleteForm(Instance("FS$W2[7]"), &context, SetTemplate());
    EXPECT_EQ(mSet->GetFormsByFormID(zctFormID("W2")).size(), before);
    EXPECT_THROW(VkrBackedDataModel::DeleteFieldValueAt(Instance("FS$W2[7].WAGES"), &context, SetTemplate()),
                 qkn::FormNotFoundDataModelException);
    EXPECT_THROW(VkrBackedDataModel::DeleteTableRowAt(Instance("FS$W2[7].CODE[1]"), &context, SetTemplate()),
                 qkn::FormNotFoundDataModelException);
    VkrBackedDataModel::DeleteForm(Instance("FS$W2[1]"), &context, SetTemplate());
    EXPECT_TRUE(mSet->GetFormsByFormID(zctFormID("W2")).empty());
}

TEST_F(WritesOverFormData, ARowByAnUnknownUuidIsAppendedOnceAndFoundAgain)
{
    // Row 1 is filled by number first, so the row named by the unknown UUID has to be appended as
    // row 2. Without this line it would become row 1 and the test could not tell appending from
    // overwriting.
    WriteField("FS$W2[1].CODE[1]", "first");
    WriteField("FS$W2[1].CODE[" + kRowUuid + "]", "D");
    EXPECT_EQ(Read("FS$W2[1].CODE[2]"), "D");
    WriteField("FS$W2[1].CODE[" + kRowUuid + "]", "E");
    EXPECT_EQ(Read("FS$W2[1].CODE[2]"), "E");
    // The second write with the same UUID replaced D by E in row 2. Had it appended again, E would
    // stand here in row 3.
    EXPECT_EQ(Read("FS$W2[1].CODE[3]"), "<none>");
    EXPECT_EQ(Read("FS$W2[1].CODE[" + kRowUuid + "]"), "E");
}

TEST_F(WritesOverFormData, ATableRowIsDeletedByItsRecordUuid)
{
    qkn::EntityVkrContext context(mEntity.get());
    WriteField("FS$W2[1].CODE[1]", "first");
    WriteField("FS$W2[1].CODE[" + kRowUuid + "]", "D");
    // A UUID that no row carries deletes nothing: row 2 still holds D. The next call, with the
    // right UUID, removes that row and leaves row 1 alone.
    VkrBackedDataModel::DeleteTableRowAt(Instance("FS$W2[1].CODE[" + kUuidB + "]"), &context, SetTemplate());
    EXPECT_EQ(Read("FS$W2[1].CODE[2]"), "D");
    VkrBackedDataModel::DeleteTableRowAt(Instance("FS$W2[1].CODE[" + kRowUuid + "]"), &context, SetTemplate());
    zpError err(0);
    // Table rows count from 1, so a row number still at 0 after the search means that no record
    // carries the UUID.
    uint16_t row = 0;
    first->FindRecordByUUID(err, kRowUuid, first->GetFormTemplate()->GetTableIndexOfField(4), row);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(Read("FS$W2[1].CODE[1]"), "first");
    EXPECT_EQ(Read("FS$W2[1].CODE[2]"), "<none>");
    // Letter indices are refused for rows as they are for forms, but this message adds the whole
    // address after the index, while the one from FindForm ends with the index.
    EXPECT_EQ(ThrownText([&] {
                  VkrBackedDataModel::DeleteTableRowAt(Instance("FS$W2[1].CODE[a1]"), &context, SetTemplate());
              }),
              "Primary Tool alpha indices not supported: a1: FS$W2[1].CODE[a1]\n");
}

TEST_F(WritesOverFormData, ClearingARowsLastValueDropsItsUuid)
{
    qkn::EntityVkrContext context(mEntity.get());
    // The table spans field 4 alone, so CODE is the row's one value. Clearing it empties the row,
    // and the row's UUID record has to go too, or a later look-up by that UUID would still find an
    // empty row.
    WriteField("FS$W2[1].CODE[" + kRowUuid + "]", "D");
    VkrBackedDataModel::DeleteFieldValueAt(Instance("FS$W2[1].CODE[" + kRowUuid + "]"), &context, SetTemplate());
    EXPECT_EQ(Read("FS$W2[1].CODE[1]"), "<none>");
    zpError err(0);
    uint16_t row = 0;
    first->FindRecordByUUID(err, kRowUuid, first->GetFormTemplate()->GetTableIndexOfField(4), row);
    EXPECT_EQ(row, 0);
}

TEST_F(WritesOverFormData, ARefusedTextStoresNothing)
{
    const std::string text = ThrownText([&] { WriteField("FS$W2[1].WAGES", "12x.5q"); });
    // rfind with position 0 tests how the text starts, so the wording after the address line stays
    // open. The read that follows shows that no part of the refused amount was stored.
    EXPECT_EQ(text.rfind("Error: Error: Cannot set field value for: FS$W2[1].WAGES\n", 0), 0u) << text;
    EXPECT_EQ(Read("FS$W2[1].WAGES"), "<none>");
    WriteField("FS$W2[1].WAGES", "1234.56");
    EXPECT_EQ(Read("FS$W2[1].WAGES"), "1234.56");
}

TEST_F(WritesOverFormData, AttributeBitsBecomeFlagsUnlessRestoring)
{
    InstanceValue value = Value("FS$W2[1].WAGES", "10.00");
    qkn::data::ValueAttributes attributes;
    // The two attributes end up in different flag words: computed sets bit 2 of the field state,
    // estimated sets bit 16 of the value flags.
    attributes.SetComputed(true);
    attributes.SetEstimated(true);
    value.SetValueAttributes(attributes);
    qkn::EntityVkrContext context(mEntity.get());
    SetValueOptions options;
    VkrBackedDataModel::WriteFieldValue(options, value, &context, SetTemplate());
    EXPECT_EQ(context.GetFieldStateFlags("FS$W2[1].WAGES") & 2, 2);
    EXPECT_EQ(context.GetValueFlags("FS$W2[1].WAGES") & 16, 16);
    // When restoring, the flags given in the options count and the value's own attributes do not.
    // With state 8 given, the mask 10 (8 + 2) yields 8: bit 2 from the first write is gone and bit
    // 8 is present. The given value flags of 0 likewise remove bit 16, although the value still
    // says estimated.
    options.restoring = 1;
    options.vkrStateFlags = 8;
    options.vkrValueFlags = 0;
    VkrBackedDataModel::WriteFieldValue(options, value, &context, SetTemplate());
    // Drops what this context read after the first write, so that the checks below fetch the flags
    // anew.
    context.ClearValueCache();
    EXPECT_EQ(context.GetFieldStateFlags("FS$W2[1].WAGES") & 10, 8);
    EXPECT_EQ(context.GetValueFlags("FS$W2[1].WAGES") & 16, 0);
}

TEST_F(WritesOverFormData, AValueSourceWordSetsOrClearsItsFlag)
{
    WriteField("FS$W2[1].WAGES", "10.00");
    qkn::EntityVkrContext context(mEntity.get());
    const Instance target("FS$W2[1].WAGES");
    const SetValueOptions options;
    // The field comes from the target; the path inside the value, /R/x, matches no mapping and
    // plays no part. The word decides the outcome: true sets the flag, false clears it, and an
    // empty text leaves it as it was.
    VkrBackedDataModel::WriteValueAttribute(options, Value("/R/x", "true"), target, "Estimated", &context,
                                            SetTemplate());
    EXPECT_EQ(context.GetValueFlags("FS$W2[1].WAGES") & 16, 16);
    VkrBackedDataModel::WriteValueAttribute(options, Value("/R/x", ""), target, "Estimated", &context, SetTemplate());
    context.ClearValueCache();
    EXPECT_EQ(context.GetValueFlags("FS$W2[1].WAGES") & 16, 16);
    VkrBackedDataModel::WriteValueAttribute(options, Value("/R/x", "false"), target, "Estimated", &context,
                                            SetTemplate());
    context.ClearValueCache();
    EXPECT_EQ(context.GetValueFlags("FS$W2[1].WAGES") & 16, 0);
    // Overridden is kept as bit 8 of the field state, whereas Estimated is a value flag, so the
    // attribute's name also selects which flag word is changed.
    VkrBackedDataModel::WriteValueAttribute(options, Value("/R/x", "true"), target, "Overridden", &context,
                                            SetTemplate());
    context.ClearValueCache();
    EXPECT_EQ(context.GetFieldStateFlags("FS$W2[1].WAGES") & 8, 8);
}

TEST_F(WritesOverFormData, ALinkValueNamesTheLinkedFormsCopyOrUuid)
{
    qkn::EntityVkrContext context(mEntity.get());
    const SetValueOptions options;
    // A plain number names a copy of the linked form and a UUID names the copy that carries it.
    // Writing the UUID afterwards to the same field replaces the link to copy 2.
    VkrBackedDataModel::WriteLinkValue(options, Value("FS$W2[1].LNK", "2"), &context, SetTemplate());
    zpError err(0);
    zccForm* linked = first->GetLinkedForm(err, 3, 0);
    ASSERT_NE(linked, nullptr);
    // Form ids are padded with spaces, so the first four characters are compared and not the whole
    // id.
    EXPECT_EQ(std::string(linked->GetFormID().GetChars(), 4), "SCHB");
    EXPECT_EQ(linked->GetCopyNumber(), 2);
    VkrBackedDataModel::WriteLinkValue(options, Value("FS$W2[1].LNK", kUuidA), &context, SetTemplate());
    linked = first->GetLinkedForm(err, 3, 0);
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->GetUUIDText(), kUuidA);
    qkn::MappedInstanceValues mapped;
    mapped.values.push_back(Value("FS$W2[1].LNK", "x"));
    EXPECT_TRUE(VkrBackedDataModel::IsLinkTarget(mapped, &context));
    mapped.values.front() = Value("FS$W2[1].WAGES", "x");
    EXPECT_FALSE(VkrBackedDataModel::IsLinkTarget(mapped, &context));
    // An address the context cannot type is thrown to the caller, not passed over.
    mapped.errors.push_back(Value("FS$NOSUCH[1].X", "x"));
    // The value is a proper link address again, so the exception has to come from the entry in
    // errors. IsLinkTarget looks up the addresses listed there as well as those in values.
    mapped.values.front() = Value("FS$W2[1].LNK", "x");
    EXPECT_THROW(VkrBackedDataModel::IsLinkTarget(mapped, &context), qkn::MappingException);
}

TEST_F(WritesOverFormData, ALinkValueOnAFieldWithoutALinkRecordIsRefused)
{
    qkn::EntityVkrContext context(mEntity.get());
    const SetValueOptions options;
    const std::string thrown = ThrownText(
        [&] { VkrBackedDataModel::WriteLinkValue(options, Value("FS$W2[1].NAME", "2"), &context, SetTemplate()); });
    EXPECT_EQ(thrown.rfind("Error: Error: Cannot set link value for: FS$W2[1].NAME\n", 0), 0u) << thrown;
}

TEST_F(WritesOverFormData, OneTargetIsChosenFromAMappingResult)
{
    qkn::MappedInstanceValues mapped;
    InstanceValue result;
    // Four outcomes are covered. No entry at all throws, several values throw, one value is passed
    // on with its form-side address, and a result holding just errors becomes an error value
    // without a throw.
    EXPECT_THROW(model->SelectSingleValue(result, "/R/None", mapped), qkn::NoValuesFoundDataModelException);
    mapped.values = {Value("FS$W2[1].WAGES", "123456789"), Value("FS$W2[2].WAGES", "2")};
    // The message lists the addresses of the candidates but not their contents; 123456789 must not
    // appear in it.
    const std::string text = ThrownText([&] { model->SelectSingleValue(result, "/R/Pair/Amt", mapped); });
    EXPECT_EQ(text, "Multiple values returned for: /R/Pair/Amt\n    instance: FS$W2[1].WAGES\n"
                    "    instance: FS$W2[2].WAGES\n");
    mapped.values.pop_back();
    model->SelectSingleValue(result, "/R/Pair/Amt", mapped);
    EXPECT_EQ(result.GetXPath(), "FS$W2[1].WAGES");
    mapped.values.clear();
    InstanceValue failed("FS$W2[9].WAGES");
    failed.SetError("no such form");
    mapped.errors = {failed};
    // The failure is handed back inside the result: HasError is set and the value text names the
    // failing address with its message, so the caller has to look at HasError before using the
    // text.
    model->SelectSingleValue(result, "/R/Pair/Amt", mapped);
    EXPECT_TRUE(result.HasError());
    EXPECT_EQ(result.GetValue(), "Errors:\n  error instance: FS$W2[9].WAGES\n   error message: no such form\n");
}

// ------------------------------------------------------------------ list writes through the mappings

TEST_F(WritesOverFormData, SetValuesWritesClearsAndSkipsMetadata)
{
    model->SetValues({Value(Mef(first) + "/Wages", "250.00"), Value(Mef(first) + "/Name", "Pat Doe")});
    EXPECT_EQ(Read("FS$W2[1].WAGES"), "250.00");
    EXPECT_EQ(Read("FS$W2[1].NAME"), "Pat Doe");
    // An empty text clears WAGES. The other three paths are metadata, a field attribute and an XML
    // attribute; they have no mapping, and SetValues passes over them without a failure, leaving
    // NAME as it was.
    model->SetValues({Value(Mef(first) + "/Wages", ""),
                      Value("/R/W2[" + first->GetUUIDText() + "]/QKNMetaData/Wages/IsRelevant", "false"),
                      Value("/R/W2[" + first->GetUUIDText() + "]/FieldAttributes/Wages/Covered", "1"),
                      Value(Mef(first) + "/@attr", "1")});
    EXPECT_EQ(Read("FS$W2[1].WAGES"), "<none>");
    EXPECT_EQ(Read("FS$W2[1].NAME"), "Pat Doe");
    // No context was set on the model before the call, and none may remain set after it.
    EXPECT_EQ(model->GetVkrContext(), nullptr);
    EXPECT_EQ(model->GetMefContext(), nullptr);
}

TEST_F(WritesOverFormData, ANewUuidGetsItsFormRowsAndValues)
{
    const std::string w2 = "/R/W2[" + kUuidA + "]";
    const Values values{Value(w2 + "/Wages", "12.00"), Value(w2 + "/Code[" + kRowUuid + "]/Text", "DD"),
                        Value(w2 + "/Sub[" + kUuidB + "]/Amt", "3.00")};
    // This step makes the form, its child and its row but stores no amounts, as the read of WAGES
    // shows. The values follow in SetValues, which must find the same form again: the final count
    // is two, the first copy and this one.
    model->CreateInstances(values, {});
    zccForm* made = Find("FS$W2[" + kUuidA + "]", false);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Read("FS$W2[" + kUuidA + "].WAGES"), "<none>");
    // The table row its UUID names is made with the form, before any value is written to it.
    zpError error(0);
    const uint16_t code = made->GetFieldNumber(error, zctFormID("CODE"));
    ASSERT_TRUE(error.IsOK());
    zccTable* table = qkn::data::VkrBackedDataModel::GetTableOfField(made, code);
    ASSERT_NE(table, nullptr);
    auto* uuid = dynamic_cast<zccPersistentUUIDBase*>(zccRecord::FindUUIDObject(table, 1));
    ASSERT_NE(uuid, nullptr) << "the row carries its UUID before it holds a value";
    model->SetValues(values);
    EXPECT_EQ(Read("FS$W2[" + kUuidA + "].WAGES"), "12.00");
    EXPECT_EQ(Read("FS$W2[" + kUuidA + "].CODE[1]"), "DD");
    EXPECT_EQ(Read("FS$W2[" + kUuidA + "]:SUB[" + kUuidB + "].AMT"), "3.00");
    EXPECT_EQ(mSet->GetFormsByFormID(zctFormID("W2")).size(), 2u);
}

TEST_F(WritesOverFormData, AFilterKeepsAnotherCopysValueUnwritten)
{
    zccForm* second = Top("W2", 2);
    ASSERT_NE(second, nullptr);
    qkn::data::InstanceFilter filter;
    // The filter names the first copy's UUID. The value whose path carries the second copy's UUID
    // is dropped without an error.
    filter[0] = {{1, first->GetUUIDText()}};
    model->SetValues({Value(Mef(first) + "/Wages", "1.00"), Value(Mef(second) + "/Wages", "2.00")}, {}, filter);
    EXPECT_EQ(Read("FS$W2[1].WAGES"), "1.00");
    EXPECT_EQ(Read("FS$W2[2].WAGES"), "<none>");
    // The same value with an empty filter is written, which proves that the filter stopped it
    // before and not the mapping.
    model->SetValues({Value(Mef(second) + "/Wages", "2.00")}, {}, {});
    EXPECT_EQ(Read("FS$W2[2].WAGES"), "2.00");
}

TEST_F(WritesOverFormData, AFailingValueIsCollectedAndTheOthersWritten)
{
    zccForm* second = Top("W2", 2);
    zccForm* third = Top("W2", 3);
    ASSERT_NE(third, nullptr);
    const std::string text = ThrownText([&] {
        // The relative path stands between two good values on purpose: the one before it must stay
        // written and the one after it must still be reached. The exception comes once the whole
        // list has been worked through.
        model->SetValues({Value(Mef(first) + "/Wages", "1.00"), Value("R/Relative/Wages", "x"),
                          Value(Mef(third) + "/Wages", "3.00")});
    });
    EXPECT_EQ(Read("FS$W2[1].WAGES"), "1.00");
    EXPECT_EQ(Read("FS$W2[3].WAGES"), "3.00");
    EXPECT_NE(text.find("R/Relative/Wages"), std::string::npos) << text;
    // The collected text names the failing path but nothing about the values that were written, so
    // the first copy's UUID must be absent.
    EXPECT_EQ(text.find(first->GetUUIDText()), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
    (void)second;
}

TEST_F(WritesOverFormData, AFormMappingCreatesItsFormOnceAndWritesNoField)
{
    // The path matches a form mapping and has no field. The first entry creates the form and the
    // second finds it, so two W2 forms exist afterwards, the fixture's and one new one.
    model->SetValues({InstanceValue("/R/W2[" + kUuidA + "]"), InstanceValue("/R/W2[" + kUuidA + "]")});
    EXPECT_EQ(mSet->GetFormsByFormID(zctFormID("W2")).size(), 2u);
    EXPECT_EQ(Read("FS$W2[" + kUuidA + "].WAGES"), "<none>");
}

// ------------------------------------------------------------------ deletions

TEST_F(WritesOverFormData, DeleteValueClearsOneFieldAndItsMetadata)
{
    auto* store = qkn::MetaDataKeyValuePersistentObject::FindOrCreate(mEntity.get());
    const std::string meta = "/R/W2[" + first->GetUUIDText() + "]/QKNMetaData/Name/LastValue";
    ASSERT_TRUE(store->SetValue(Value(meta, "old"), "QKNMetaData", "LastValue"));
    // A handler that records the paths it is told to remove. It claims no path and supplies no
    // metadata, so it affects nothing else in the model.
    struct Remover : qkn::data::MetaDataHandler {
        std::string GetId() const override { return "LastValue"; }
        bool ClaimsPath(const std::string&) const override { return false; }
        Values GetMetaData(const std::string&, const Values&, bool, qkn::data::MetaDataRequestOptions&) override
        {
            return {};
        }
        void RemoveMetaData(const std::string& path, const InstanceValue&) override { removed.push_back(path); }
        std::vector<std::string> removed;
    };
    auto remover = std::make_unique<Remover>();
    // Ownership moves to the metadata manager on the next line. This plain pointer keeps the
    // record readable for as long as the model lives.
    Remover* seen = remover.get();
    model->GetMetaDataMgr().AddHandler(std::move(remover));
    model->DeleteValue(Mef(first) + "/Name");
    // The handler receives the path of the deleted field itself and not the path of a metadata
    // entry. Deleting WAGES below adds exactly one more call.
    EXPECT_EQ(seen->removed, (std::vector<std::string>{Mef(first) + "/Name"}));
    WriteField("FS$W2[1].WAGES", "5.00");
    model->DeleteValue(Mef(first) + "/Wages");
    EXPECT_EQ(Read("FS$W2[1].WAGES"), "<none>");
    EXPECT_EQ(seen->removed.size(), 2u);
}

// The W2 container is also reached from SUB, so each field's metadata goes by its own path.
TEST_F(WritesOverFormData, ADeletedFormLosesTheMetadataOfItsFields)
{
    struct Remover : qkn::data::MetaDataHandler {
        std::string GetId() const override { return "LastValue"; }
        bool ClaimsPath(const std::string&) const override { return false; }
        Values GetMetaData(const std::string&, const Values&, bool, qkn::data::MetaDataRequestOptions&) override
        {
            return {};
        }
        void RemoveMetaData(const std::string& path, const InstanceValue& value) override
        {
            removed.push_back(path);
            EXPECT_EQ(path, value.GetXPath());
        }
        std::vector<std::string> removed;
    };
    auto remover = std::make_unique<Remover>();
    Remover* seen = remover.get();
    model->GetMetaDataMgr().AddHandler(std::move(remover));
    // Works from the form back to its /R paths through the mappings, one call for each field path.
    // The checks search the list and do not compare it as a whole, so further paths and their
    // order are left open.
    model->RemoveMetaDataOfForm(first);
    EXPECT_NE(std::find(seen->removed.begin(), seen->removed.end(), Mef(first) + "/Wages"), seen->removed.end());
    EXPECT_NE(std::find(seen->removed.begin(), seen->removed.end(), Mef(first) + "/Name"), seen->removed.end());
    // A form no mapping knows: the look-up's failure reaches the caller, and nothing is removed.
    seen->removed.clear();
    zccForm* schedule = Find("FS$SCHB[1].X", true);
    ASSERT_NE(schedule, nullptr);
    EXPECT_THROW(model->RemoveMetaDataOfForm(schedule), qkn::NoMappingsForInstanceMappingException);
    EXPECT_TRUE(seen->removed.empty());
}

TEST_F(WritesOverFormData, AnInstanceOnTwoFilledFieldsClearsNeither)
{
    WriteField("FS$W2[1].WAGES", "1.00");
    WriteField("FS$W2[2].WAGES", "2.00");
    // Both mapped fields hold a value, so the target is ambiguous. The choice has to be made
    // before anything is cleared; otherwise one of the two amounts would be lost although the call
    // failed.
    const std::string text = ThrownText([&] { model->DeleteValue("/R/Pair/Amt"); });
    EXPECT_EQ(text, "Multiple values returned for: /R/Pair/Amt\n    instance: FS$W2[1].WAGES\n"
                    "    instance: FS$W2[2].WAGES\n");
    EXPECT_EQ(Read("FS$W2[1].WAGES"), "1.00");
    EXPECT_EQ(Read("FS$W2[2].WAGES"), "2.00");
}

TEST_F(WritesOverFormData, DeleteValuesRemovesARowOrTheMappedForms)
{
    WriteField("FS$W2[1].CODE[1]", "first");
    WriteField("FS$W2[1].CODE[" + kRowUuid + "]", "D");
    // The path stops at the row, without /Text, which makes it a row path and not a field path.
    // DeleteValues then removes the row with this UUID and keeps row 1.
    const std::string row = Mef(first) + "/Code[" + kRowUuid + "]";
    EXPECT_TRUE(model->IsTableRowInstancePath(row));
    EXPECT_FALSE(model->IsTableRowInstancePath(Mef(first) + "/Wages"));
    model->DeleteValues(row);
    EXPECT_EQ(Read("FS$W2[1].CODE[1]"), "first");
    EXPECT_EQ(Read("FS$W2[1].CODE[2]"), "<none>");
    zccForm* second = Top("W2", 2);
    ASSERT_NE(second, nullptr);
    // This path matches the form mapping, so the whole second copy goes. The first copy and its
    // table row must survive.
    model->DeleteValues(Mef(second));
    EXPECT_EQ(mSet->GetFormsByFormID(zctFormID("W2")).size(), 1u);
    EXPECT_EQ(Read("FS$W2[1].CODE[1]"), "first");
}

// ------------------------------------------------------------------ calculation errors

struct RaisedError {
    bool interactive;
    uint16_t field;
    uint16_t row;
    std::string text;
    uint16_t number;
};
// The raiser is a plain function pointer and cannot carry state, so Record stores its calls in
// this global. The fixture clears it before each test, since the checks count its entries.
std::vector<RaisedError> gRaised;

void Record(bool interactive, uint16_t field, uint16_t row, const std::string& text, uint16_t number)
{
    gRaised.push_back({interactive, field, row, text, number});
}

class ErrorsOverFormData : public WritesOverFormData {
protected:
    void SetUp() override
    {
        WritesOverFormData::SetUp();
        gRaised.clear();
        // Replaces the process-wide raiser and remembers the old one, which TearDown puts back so
        // that tests outside this fixture are not recorded here.
        previous = qkn::data::SetCalcErrorRaiser(&Record);
        model->SetVkrContext(&context);
    }
    void TearDown() override
    {
        model->SetVkrContext(nullptr);
        qkn::data::SetCalcErrorRaiser(previous);
        WritesOverFormData::TearDown();
    }
    qkn::EntityVkrContext context{nullptr};
    qkn::data::CalcErrorRaiser previous = nullptr;
};

TEST_F(ErrorsOverFormData, AnErrorGoesOnItsFieldAndRow)
{
    qkn::EntityVkrContext entity(mEntity.get());
    model->SetVkrContext(&entity);
    WriteField("FS$W2[1].WAGES", "1.00");
    WriteField("FS$W2[1].CODE[" + kRowUuid + "]", "D");
    const Values context{Value(Mef(first) + "/Wages", "1.00"),
                         Value(Mef(first) + "/Code[" + kRowUuid + "]/Text", "D")};
    // The last two arguments are the interactive mark and a number that is passed on. WAGES lies
    // outside a table and is raised with row 0; the row UUID is resolved to row 1, the one row
    // written above.
    model->CreateErrors({ErrorInstance(Mef(first) + "/Wages", "too high", 1, 0),
                         ErrorInstance(Mef(first) + "/Code[" + kRowUuid + "]/Text", "bad code", 0, 1)},
                        context, {});
    ASSERT_EQ(gRaised.size(), 2u);
    EXPECT_TRUE(gRaised[0].interactive);
    EXPECT_EQ(gRaised[0].field, 1);
    EXPECT_EQ(gRaised[0].row, 0);
    EXPECT_EQ(gRaised[0].text, "too high");
    EXPECT_EQ(gRaised[0].number, 0);
    EXPECT_FALSE(gRaised[1].interactive);
    EXPECT_EQ(gRaised[1].field, 4);
    EXPECT_EQ(gRaised[1].row, 1);
    EXPECT_EQ(gRaised[1].number, 1);
    EXPECT_EQ(model->GetMefContext(), nullptr);
    // The context is local to this test, so the model must let go of it before it is destroyed.
    model->SetVkrContext(nullptr);
}

TEST_F(ErrorsOverFormData, AnErrorWithoutItsFormFailsAndCreatesNothing)
{
    qkn::EntityVkrContext entity(mEntity.get());
    model->SetVkrContext(&entity);
    const std::string w2 = "/R/W2[" + kUuidA + "]/Wages";
    // Without any values beside it, an error for a form that does not exist is passed over
    // silently. When the accompanying list holds a value for the same path, as in the second call,
    // the missing form is a failure. Neither call may create the form, so the count stays at one.
    model->CreateErrors({ErrorInstance(w2, "e", 1, 0)}, {}, {});
    EXPECT_TRUE(gRaised.empty());
    EXPECT_EQ(mSet->GetFormsByFormID(zctFormID("W2")).size(), 1u);
    const std::string text = ThrownText([&] { model->CreateErrors({ErrorInstance(w2, "e", 1, 0)}, {Value(w2, "1")}, {}); });
    EXPECT_EQ(text, "Cannot find form when creating errors for vkr: FS$W2[" + kUuidA + "].WAGES\n");
    EXPECT_EQ(mSet->GetFormsByFormID(zctFormID("W2")).size(), 1u);
    model->SetVkrContext(nullptr);
}

TEST_F(ErrorsOverFormData, TwoFieldsNeedExactlyOneValueAndTheFilterPassesOver)
{
    qkn::EntityVkrContext entity(mEntity.get());
    model->SetVkrContext(&entity);
    // Copy 2 now exists, but neither of the two mapped fields holds a value. Zero values is as
    // much a failure as two; the error can be placed when exactly one field is filled.
    Top("W2", 2);
    EXPECT_THROW(model->CreateErrors({ErrorInstance("/R/Pair/Amt", "e", 1, 0)}, {}, {}),
                 qkn::ExpectingSingleValueDataModelException);
    WriteField("FS$W2[2].WAGES", "2.00");
    // WriteField works through its own context, so this one still remembers the field as empty and
    // has to forget it before the next call.
    entity.ClearValueCache();
    model->CreateErrors({ErrorInstance("/R/Pair/Amt", "e", 1, 0)}, {}, {});
    ASSERT_EQ(gRaised.size(), 1u);
    WriteField("FS$W2[1].WAGES", "1.00");
    entity.ClearValueCache();
    EXPECT_THROW(model->CreateErrors({ErrorInstance("/R/Pair/Amt", "e", 1, 0)}, {}, {}),
                 qkn::ExpectingSingleValueDataModelException);
    qkn::data::InstanceFilter filter;
    // The mapped address has index 1 and the filter asks for 9, so the error is passed over
    // without an exception and the count of raised errors stays at one.
    filter[0] = {{1, "9"}};
    model->CreateErrors({ErrorInstance("/R/First/Wages", "e", 1, 0)}, {}, filter);
    EXPECT_EQ(gRaised.size(), 1u);
    model->SetVkrContext(nullptr);
}

// ------------------------------------------------------------------ masking

TEST(DataModelMasking, ValueTextsInMessagesAreMasked)
{
    EXPECT_EQ(qkn::data::MaskedValueText("123-45-6789", "SSNLast4"), "***-**-6789");
    EXPECT_EQ(qkn::data::MaskedValueText("Pat", "Full"), "***");
    const std::string plain = qkn::data::MaskedValueText("123456789", "");
    // Leaves the shape of the mask open: the full number must not occur in the text, and its last
    // four digits must end it.
    EXPECT_EQ(plain.find("123456789"), std::string::npos);
    EXPECT_EQ(plain.substr(plain.size() - 4), "6789");
}

} // namespace

TEST(ErrorInstanceFlags, APathAloneMakesAnInteractiveErrorAndACopyKeepsBothFlags)
{
    const ErrorInstance fromPath("/R/Pair/Amt");
    EXPECT_EQ(fromPath.interactive, 1);
    EXPECT_EQ(fromPath.flag, 0);
    // Uses the opposite of the defaults checked above, 0 and 1 in place of 1 and 0. A copy that
    // fell back to the defaults for either flag would be noticed.
    const ErrorInstance given("/R/Pair/Amt", "e", 0, 1);
    const ErrorInstance copy(given);
    EXPECT_EQ(copy.interactive, 0);
    EXPECT_EQ(copy.flag, 1);
}

// Issue #234: a form-side copy id the MeF path does not supply is collected by CreateInstances
// without the throw; generated lists run both ways leave the same text and the same forms.
TEST_F(WritesOverFormData, CreatingInstancesCollectsAMissingCopyIdAsTheThrowDid)
{
    // The fixed seed makes the lists repeatable. The raw generator output is taken modulo a count,
    // and that output is defined by the C++ standard, so the lists are the same on every platform.
    std::mt19937 random(234);
    const std::string uuids[] = {kUuidA, kUuidB, "11111111-2222-4333-8444-555555555555"};
    std::vector<Values> lists;
    for (int round = 0; round < 60; ++round) {
        Values values;
        const int count = 1 + static_cast<int>(random() % 5);
        for (int i = 0; i < count; ++i) {
            const std::string w2 = "/R/W2[" + uuids[random() % 3] + "]";
            switch (random() % 6) {
            case 0: values.push_back(Value(w2 + "/Wages", "1.00")); break;
            case 1: values.push_back(Value(w2 + "/Code[" + kRowUuid + "]/Text", "DD")); break;
            case 2: values.push_back(Value(w2 + "/Sub[" + uuids[random() % 3] + "]/Amt", "2.00")); break;
            case 3: values.push_back(Value("/R/Other", "3")); break;
            // Draws 4 and 5 both come here, so about a third of the values are /R/Total, whose
            // mapping needs a uuid_w the path does not give. /R/Other above has no mapping at all.
            default: values.push_back(Value("/R/Total", "4")); break;
            }
        }
        lists.push_back(values);
    }
    // The fixture's first copy has a UUID of its own each time.
    const auto Known = [&](const std::string& uuid) {
        // The first copy's UUID differs between the two worlds, so it is recorded as "own";
        // otherwise the two records could never be equal.
        return std::find(std::begin(uuids), std::end(uuids), uuid) != std::end(uuids) ? uuid : std::string("own");
    };
    // Everything one pass over the lists leaves: each call's failure text and the forms made.
    const auto pass = [&](bool holding) {
        VkrBackedDataModel::SetHoldingNoVkrMatch(holding);
        std::string record;
        // The world is not reset between lists, so forms pile up during a pass. Each line of the
        // record shows the failure text of one call and the state left by all calls so far.
        for (const Values& values : lists) {
            record += ThrownText([&] { model->CreateInstances(values, {}); }) + "|";
            for (const char* id : {"W2", "SUB"})
                for (zccFormBase* base : mSet->GetFormsByFormID(zctFormID(id)))
                    if (auto* form = dynamic_cast<zccForm*>(base))
                        record += std::string(id) + Known(form->GetUUIDText()) + "#" +
                                  std::to_string(form->GetCopyNumber()) + ",";
            record += "\n";
        }
        // The switch is static and outlives this test, so it is set back to collecting whichever
        // way the pass ran.
        VkrBackedDataModel::SetHoldingNoVkrMatch(true);
        return record;
    };
    const std::string thrown = pass(false);
    // Rebuilds the whole world by hand, so that the second pass starts with the same forms as the
    // first and not with those the first one made.
    TearDown();
    SetUp();
    const std::string held = pass(true);
    EXPECT_EQ(held, thrown);
    // Guards against an empty comparison: both passes would also agree if no list had contained
    // /R/Total, so the address with the unfilled id must occur in the text.
    EXPECT_NE(thrown.find("FS$W2[uuid_w].NAME"), std::string::npos) << "no list met a missing copy id";
}
