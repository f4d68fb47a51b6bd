// Conversions between data streams: sources read through the converter's maps,
// targets created in a new entity and stored into a stream; the pick-list match.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/SS/ConvCalc/cvCnvrsn.h"
#include "Src/High/SS/ConvCalc/cvFrmSet.h"
#include "Src/Low/CT/CoreTmpl/ctPickLs.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Tests/Src/High/SS/ConvCalc/Support/ConvWorld.h"

namespace {

using cvtest::StoredBytes;
using cvtest::Text;
using cvtest::TextOf;

// Runs converters whose source is a stream or a form set and whose target is stored into an output
// stream, then loads that stream back and compares field values. The file converter tests first
// store a source, remove its template and look the converter up again, so that only the
// converter's maps can explain the stored data. InitToStream sets the two ends and Run does the
// work, both reporting through the same error object. The pick-list tests at the end call the
// matching function directly on a small template.
class ConvStreams : public cvtest::ConvWorld {
protected:
    // The stored source form set, then the world opened again without the source's template.
    std::vector<uint8_t> StoreSourceAndForgetItsTemplate()
    {
        // Taken before the entity is closed, because mSource belongs to it.
        std::vector<uint8_t> bytes = StoredBytes(mEntity.get(), mSource);
        CloseEntity();
        // Both pointed into the closed entity. The target is not made again by hand here, so tests
        // that use this helper must not touch either pointer afterwards.
        mSource = mTarget = nullptr;
        // The file must be gone before OpenEntity, or the template would be found again; the
        // FindFormSet check below confirms it is not.
        std::remove((mFolder + "/src.tpl").c_str());
        zpError err(0);
        OpenEntity(err);
        EXPECT_TRUE(err.IsOK()) << err.GetCode();
        EXPECT_EQ(mEntities->GetFormSetTemplateList()->FindFormSet("S2026SRC"), nullptr);
        // The converter found earlier belongs to the world before the reopening, so it is looked
        // up again by target id alone. Exactly one match is expected, which makes index 0 the
        // right one.
        zcvConversionList list(err, mEntities.get(), zpString(), zpString("S2026TGT"), 2, 1);
        EXPECT_TRUE(err.IsOK() && list.GetCount() == 1) << err.GetCode();
        list.GetAt(err, 0, mConverter);
        return bytes;
    }
    // The entity stored into out, loaded back through the landed load.
    std::unique_ptr<zccEntity> LoadBack(zosOMStream& out)
    {
        zpError err(0);
        // Pushes out what the stream still buffers before an input stream is made from it.
        out.Flush();
        auto entity = std::make_unique<zccEntity>(err, mEntities.get(), nullptr);
        zosIMStream* in = out.CreateInputStream();
        EXPECT_NE(in, nullptr);
        // The entity takes over the input stream, which is why it is not deleted here.
        entity->AttachOwnedStream(err, in);
        entity->LoadFormSets(err, nullptr, nullptr, 0, 0, 1);
        EXPECT_TRUE(err.IsOK()) << err.GetCode();
        return entity;
    }
    std::string TargetValue(zccEntity& entity, const char* field)
    {
        // Null both when there is no such form set and when it is of another class, so either case
        // gives the text below instead of a crash.
        auto* set = dynamic_cast<zccValueFormSet*>(entity.FindFormSetByID(zpString("S2026TGT")));
        if (!set)
            return "<no form set>";
        auto* form = static_cast<zccForm*>(set->FindForm(zctFormID("T").GetChars(), 0));
        if (!form)
            return "<no form>";
        zpError err(0);
        // The field is looked up by name in the form's template, which is held locked just for
        // that lookup.
        form->LockTemplate(err);
        uint16_t number = form->GetFieldNumber(err, zctFormID(field));
        form->UnlockTemplate();
        return At(form, number);
    }
};

TEST_F(ConvStreams, AFileConverterReadsThroughItsMapsAloneIntoANewEntityOnAStream)
{
    // Comes before any form set is made or loaded, since TargetValue and the helpers work with
    // value form sets.
    zccValueFormSet::InstallAsFormSetClass();
    Open(cvtest::kCarryName, 3);
    Put(Form(mSource, "S1"), 1, Text("From last year"), 1);
    Put(Form(mSource, "S1"), 6, Text("not in the maps"), 1);  // EXTRA: the maps do not know it
    std::vector<uint8_t> bytes = StoreSourceAndForgetItsTemplate();
    // Counted after the world was reopened, so it can be compared directly with the count after
    // the run.
    uint16_t entities = mEntities->GetEntityCount();

    zosIMStream in(bytes.data(), uint32_t(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zpError err(0);
    zosOMStream out(err, 1024, zosStream::kBinary | zosStream::kOutput);
    zcvConversion conversion;
    // This form reads the source from a stream; the run has to build an entity around it for the
    // time of the conversion.
    conversion.InitToStream(err, mConverter, &in, &out, 4);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    conversion.Run(err, mEntities.get(), nullptr, nullptr, nullptr, 1, 0, nullptr);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    // The reading entity and the new one are gone, and the list's current entity is as it was.
    EXPECT_EQ(mEntities->GetEntityCount(), entities);

    std::unique_ptr<zccEntity> loaded = LoadBack(out);
    EXPECT_EQ(loaded->GetFormSetCount(), 1);
    EXPECT_EQ(TargetValue(*loaded, "NAME"), "From last year");
}

// Counts the entities the list's listeners hear of.
class EntityEvents : public zccEventTargetBase {
public:
    // Just counts and returns OK, so listening does not influence the run.
    zpError HandleEvent(zccEvent& event) override
    {
        if (event.GetType() == kccEventNewEntity)
            ++added;
        if (event.GetType() == kccEventDeleteEntity)
            ++deleted;
        return 0;
    }
    int added = 0, deleted = 0;
};

// The reading entity joins no list: the list's listeners hear only of the new target entity.
TEST_F(ConvStreams, TheReadingEntityIsNeverSeenByTheListsListeners)
{
    zccValueFormSet::InstallAsFormSetClass();
    Open(cvtest::kCarryName, 3);
    Put(Form(mSource, "S1"), 1, Text("From last year"), 1);
    std::vector<uint8_t> bytes = StoreSourceAndForgetItsTemplate();
    EntityEvents heard;
    zpError err(0);
    // Registered after the world was reopened, so the closing and opening of its own entity are
    // not counted.
    mEntities->AddEventReceiver(err, kccEventNewEntity, &heard);
    mEntities->AddEventReceiver(err, kccEventDeleteEntity, &heard);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();

    zosIMStream in(bytes.data(), uint32_t(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zosOMStream out(err, 1024, zosStream::kBinary | zosStream::kOutput);
    zcvConversion conversion;
    conversion.InitToStream(err, mConverter, &in, &out, 4);
    conversion.Run(err, mEntities.get(), nullptr, nullptr, nullptr, 1, 0, nullptr);
    EXPECT_TRUE(err.IsOK()) << err.GetCode();
    // One entity added and one deleted is the new target entity coming and going within Run. A
    // reading entity in the list would make both counts 2.
    EXPECT_EQ(heard.added, 1);
    EXPECT_EQ(heard.deleted, 1);
    zpError removed(0);
    // The receiver is a local object and the list outlives it, so it has to be taken out before
    // the test ends. A separate error object keeps err as the run left it.
    mEntities->RemoveEventReceiver(removed, kccEventNewEntity, &heard);
    mEntities->RemoveEventReceiver(removed, kccEventDeleteEntity, &heard);

    // Built directly, without a run, to look at the entity itself: it has no list and holds no
    // persistent objects.
    zcvEntity reader(err, mConverter.GetTargetTemplate(), mConverter.GetConversionNumber(), 0);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_EQ(reader.GetEntityList(), nullptr);
    EXPECT_EQ(reader.GetPersistentObjectList().GetCount(), 0);
}

// A directory entry is read from a stream of the caller's; without any stream nothing is read.
TEST_F(ConvStreams, TheReadingEntityReadsAFormSetFromAStreamItWasGiven)
{
    zccValueFormSet::InstallAsFormSetClass();
    Open(cvtest::kCarryName, 3);
    Put(Form(mSource, "S1"), 1, Text("From last year"), 1);
    std::vector<uint8_t> bytes = StoreSourceAndForgetItsTemplate();
    zpError err(0);
    zcvEntity reader(err, mConverter.GetTargetTemplate(), mConverter.GetConversionNumber(), 0);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();

    zccFormSetInfo none;
    // Null without an error: having no stream counts as nothing to read, unlike an id that is not
    // found, which is 520 below.
    EXPECT_EQ(reader.LoadFormSet(err, &none, nullptr), nullptr);
    EXPECT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_EQ(reader.GetFormSetCount(), 0);

    zosIMStream in(bytes.data(), uint32_t(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zcvFormSet* set = reader.LoadFormSetByID(err, &in, mConverter.GetSourceID());
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    ASSERT_NE(set, nullptr);
    // The caller's stream was used for this one load and is not kept by the entity.
    EXPECT_EQ(reader.GetStream(), nullptr);
    EXPECT_EQ(reader.GetFormSetCount(), 1);
    EXPECT_EQ(set->GetFormSetID().GetText(), std::string(mConverter.GetSourceID().GetText()));

    // A second stream over the same bytes starts at the beginning, wherever the first load left
    // its own.
    zosIMStream again(bytes.data(), uint32_t(bytes.size()), zosStream::kBinary | zosStream::kInput);
    EXPECT_EQ(reader.LoadFormSetByID(err, &again, zpString("S2026NONE")), nullptr);
    EXPECT_EQ(err.GetCode(), 520);
}

TEST_F(ConvStreams, AFileConverterWhoseSourceIsNotInTheStreamFails520AndWritesNothing)
{
    zccValueFormSet::InstallAsFormSetClass();
    Open(cvtest::kCarryName, 3);
    // The stream holds the target's form set, so it is readable but lacks the source id the
    // converter asks for.
    std::vector<uint8_t> bytes = StoredBytes(mEntity.get(), mTarget);
    uint16_t entities = mEntities->GetEntityCount();
    zosIMStream in(bytes.data(), uint32_t(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zpError err(0);
    zosOMStream out(err, 1024, zosStream::kBinary | zosStream::kOutput);
    zcvConversion conversion;
    conversion.InitToStream(err, mConverter, &in, &out, 4);
    conversion.Run(err, mEntities.get(), nullptr, nullptr, nullptr, 1, 0, nullptr);
    EXPECT_EQ(err.GetCode(), 520);
    // The failed run must also take away whatever entities it had made.
    EXPECT_EQ(mEntities->GetEntityCount(), entities);
    out.Flush();
    // The output is stored after a successful conversion only: an empty target here means no
    // half-made file is left behind.
    EXPECT_EQ(out.GetTarget()->GetLength(), 0u);
    // A file converter without a source and without a stream has nothing to read.
    conversion.Init(err, mConverter, nullptr, mTarget, 4);
    // Both the source and the stream are null now, which gives code 6 and not the 520 of a source
    // that was looked for and not found.
    conversion.Run(err, mEntities.get(), nullptr, nullptr, nullptr, 1, 0, nullptr);
    EXPECT_EQ(err.GetCode(), 6);
}

// A conversion form set needs its template: none is error 103, not the maps' own code.
TEST_F(ConvStreams, AConversionFormSetWithoutATemplateIs103)
{
    zpError err(0);
    zcvFormSet none(err, nullptr, nullptr, 0);
    EXPECT_EQ(err.GetCode(), 103);
}

TEST_F(ConvStreams, AYearToYearRunIntoANewEntityStoresWhatItCarriedWithIt)
{
    zccValueFormSet::InstallAsFormSetClass();
    Open(cvtest::kThreeLiterals, 0);
    // A source of another version: its values count.
    zpError err(0);
    // Carries the source's id but is built on the target's template and belongs to no entity, so
    // the run has to work from the form set it was handed.
    zcvFormSet older(err, nullptr, mTargetTemplate, 0);
    older.SetFormSetID(zpString("S2026SRC"));
    zosOMStream out(err, 1024, zosStream::kBinary | zosStream::kOutput);
    zcvConversion conversion;
    // This form takes a form set as the source where the tests above pass a stream.
    conversion.InitToStream(err, mConverter, &older, &out, 4);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    conversion.Run(err, mEntities.get(), nullptr, nullptr, nullptr, 1, 0, nullptr);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    // One for each of the three literals the converter carries; two of them are read back below.
    EXPECT_EQ(conversion.GetTransferredCount(), 3u);
    std::unique_ptr<zccEntity> loaded = LoadBack(out);
    EXPECT_EQ(TargetValue(*loaded, "NAME"), "a");
    EXPECT_EQ(TargetValue(*loaded, "Y2Y"), "3");
    // The source's entity did not get the target.
    EXPECT_EQ(mEntity->FindFormSetByID(zpString("S2026TGT")), mTarget);
}

TEST_F(ConvStreams, ATargetStreamNeedsTheConvertersTemplateAndAStream)
{
    Open(cvtest::kThreeLiterals, 0);
    zpError err(0);
    zosOMStream out(err, 1024, zosStream::kBinary | zosStream::kOutput);
    zcvConversion conversion;
    // The cast gives the null a stream type, which a plain nullptr would not tell the compiler.
    conversion.InitToStream(err, mConverter, mSource, static_cast<zosStream*>(nullptr), 4);
    EXPECT_EQ(err.GetCode(), 103);
    zcvClientConvInfo unresolved = mConverter;
    // Repeats the converter's own values but passes null for the template, leaving a converter
    // that knows its ids and has nothing to build a target from.
    unresolved.Set(mConverter.GetSourceID(), nullptr, mConverter.GetDescription(), mConverter.GetConversionNumber(),
                   mConverter.GetKind(), mConverter.GetConverterID(), 0, zpString(), zpString(), 0, 0, 0, 0, 0, 0);
    conversion.InitToStream(err, unresolved, mSource, &out, 4);
    EXPECT_EQ(err.GetCode(), 103);
}

// ---------------------------------------------------------------- the pick-list match

class PickListMatch : public fvtest::TemplateFiles {
protected:
    void SetUp() override
    {
        fvtest::TemplateFiles::SetUp();
        // Done before any text value is made, since a text value needs a registered table to keep
        // its string in.
        cvtest::RegisterValueTable();
        // Field 1 has a pick list and field 2 has none. The order of the choices matters to the
        // cases below: "Single" is entry 0, the fallback, and the "jointly" choice stands before
        // "separately", so it wins a tie.
        std::string file = Write("pick.tpl", fvtest::Template(fvtest::FormHome(2, "PL", "S2026TEST", 1, 1, R"(
            <fields id="1900"><field id="STATUS" kind="7" pickList="1"/><field id="FREE" kind="7"/></fields>
            <pickLists id="2170"><entry field="1">
              <choice value="Single" text="S"/><choice value="Married filing jointly" text="MFJ"/>
              <choice value="Married filing separately" text="MFS"/><choice value="42" text="Code"/>
            </entry></pickLists>)")));
        mForm = Form(file, {2}, "PL");
        ASSERT_NE(mForm, nullptr);
    }
    std::string Match(const char* text, uint16_t field)
    {
        // The value returned by Text is owned here, and the match changes it in place; the result
        // is read from the same object.
        std::unique_ptr<zccValue> value(Text(text));
        zctAttFieldPickListList list(mForm.get());
        zpError err(0);
        zcvConversion::MatchPickListEntry(err, *value, list, field);
        EXPECT_TRUE(err.IsOK()) << err.GetCode();
        return TextOf(value.get());
    }
    std::unique_ptr<zctForm> mForm;
};

TEST_F(PickListMatch, TheLongestCommonPrefixWinsIgnoringCase)
{
    // "married" shares 7 characters with both married entries, so the earlier one stays. "MARRIED
    // FILING S" shares 15 with "jointly" and 16 with "separately", so the later one wins. "000"
    // becomes "0", which shares nothing with any choice: field 1 falls back to entry 0, while
    // field 2 keeps the "0".
    struct Case {
        const char* text;
        uint16_t field;
        const char* expected;
    } cases[] = {
        {"married", 1, "Married filing jointly"},             // a tie: the first
        {"MARRIED FILING S", 1, "Married filing separately"},  // case ignored
        {"Singles bar", 1, "Single"},
        {"0042", 1, "42"},   // digits lose their leading zeros first
        {"xyz", 1, "Single"},  // no shared character: entry 0
        {"007", 2, "7"},     // no pick list: the normalised text
        {"000", 2, "0"},     // all zeros keep one: an empty text would blank the value
        {"000", 1, "Single"},
        {"ab", 2, "ab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Match(c.text, c.field), c.expected) << c.text;
}

}  // namespace
