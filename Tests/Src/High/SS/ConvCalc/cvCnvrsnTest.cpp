// Conversion runs between two value form sets of one entity, and the converter list.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEvent.h"
#include "Src/High/SS/ConvCalc/cvCnvrsn.h"
#include "Src/High/SS/ConvCalc/cvConvList.h"
#include "Src/High/SS/ConvCalc/cvFrmSet.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/High/SS/ConvCalc/cvSaved.h"
#include "Tests/Src/High/SS/ConvCalc/Support/ConvWorld.h"

namespace {

using cvtest::Text;
using cvtest::TextOf;

using cvtest::kCarryName;
using cvtest::kThreeLiterals;

// These tests run whole conversions from a source form set, a stream or a direct call into a
// target form set, and check the values carried, the version recorded and the error codes. Open
// sets up the world with a given piece of conversion code; a test then puts source values, runs,
// and reads the target back. The recorded version ties the runs together, because it holds the
// source's change count, which a later run compares when skipping is on. The skip switch belongs
// to the class and not to one conversion, so it holds until it is set again. The last tests cover
// the converter lists, by template and by file.
class ConvRun : public cvtest::ConvWorld {};

TEST_F(ConvRun, AnUnchangedSourceIsSkippedOnlyWithTheSwitch)
{
    Open(kCarryName);
    Put(Form(mSource, "S1"), 1, Text("Ann"), 1);
    ASSERT_TRUE(Run(mConverter).IsOK());
    zccForm* t = Form(mTarget, "T");
    uint16_t state = 0;
    EXPECT_EQ(At(t, 1, &state), "Ann");
    EXPECT_EQ(state & 5, 5);
    ASSERT_NE(Version(), nullptr);
    // The version keeps the source's change count at the time of the run. As long as the two are
    // equal, the source counts as unchanged.
    EXPECT_EQ(Version()->GetDataVersion(), mSource->GetChangeCount(0));

    // A converted value made stale shows whether the next run ran.
    zcvConversion::SetSkipUnchanged(1);
    // State 5 is present plus converted, so a real run would clear and replace this value.
    // Changing the target doesn't touch the source's count, so the run is skipped, returns OK and
    // leaves "stale" in place.
    Put(t, 1, Text("stale"), 5);
    ASSERT_TRUE(Run(mConverter).IsOK());
    EXPECT_EQ(At(t, 1), "stale");
    zcvConversion::SetSkipUnchanged(0);
    ASSERT_TRUE(Run(mConverter).IsOK());
    EXPECT_EQ(At(t, 1), "Ann");

    // An override turned off in the target: the next run is not skipped and the flag goes.
    zcvConversion::SetSkipUnchanged(1);
    Put(t, 1, Text("stale"), 5);
    // The flag beats the skip even though the source's count still matches. The run resets it, so
    // it forces one run and not all later ones.
    Version()->SetOverrideOffFlag(1);
    ASSERT_TRUE(Run(mConverter).IsOK());
    EXPECT_EQ(At(t, 1), "Ann");
    EXPECT_EQ(Version()->GetOverrideOffFlag(), 0);
    // The count of active conversions has to be back at 0 after both skipped and completed runs.
    EXPECT_EQ(zcvConversion::GetActiveCount(), 0);
}

TEST_F(ConvRun, YearToYearRunsAddWhatTheyCarried)
{
    Open(kThreeLiterals, 0);
    ASSERT_EQ(mConverter.GetKind(), 0u);
    // Values written from a source of another version count: its forms are conversion forms.
    zpError err(0);
    zcvFormSet older(err, nullptr, mTargetTemplate, 0);
    ASSERT_TRUE(err.IsOK());
    // The set is built on the target's template and then renamed, so that it passes as the
    // S2026SRC source the converter asks for.
    older.SetFormSetID(zpString("S2026SRC"));
    zccForm* t = Form(mTarget, "T");
    // -1 stands for no earlier value. The first pass then leaves the bare count 3 in field 5; the
    // second puts 30 there, and the three values carried are added to make 33.
    for (int32_t before : {-1, 30}) {
        if (before >= 0)
            Put(t, 5, cvtest::Number(10, before), 1);
        zcvConversion conversion;
        conversion.Init(err, mConverter, &older, mTarget, 4);
        conversion.Run(err, mEntities.get(), nullptr, nullptr, nullptr, 1, 0, nullptr);
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
        EXPECT_EQ(conversion.GetTransferredCount(), 3u);
        EXPECT_EQ(At(t, 5), before < 0 ? "3" : "33");
    }
    EXPECT_EQ(At(t, 3), "b");
}

TEST_F(ConvRun, ClearingKeepsOverridesAndFromStateValues)
{
    struct Case {
        int fromState;
        // Both strings follow from bits 4, 8 and 0x100. Field 4 lacks the converted bit and field
        // 2 has the override bit, so both stay in either case. Of the other two, from state 0
        // clears field 1 (no 0x100) and keeps field 3, and from state 1 does the reverse.
        const char* kept;  // per field 1-4: 'k' kept, 'c' cleared
    } cases[] = {{0, "ckkk"}, {1, "kkck"}};
    for (const Case& c : cases) {
        Open("CvNop", 1, "S2026SRC", c.fromState);
        zccForm* t = Form(mTarget, "T");
        Put(t, 1, Text("converted"), 1 | 4);
        Put(t, 2, cvtest::Number(12, 5), 1 | 4 | 8);
        Put(t, 3, Text("from state"), 1 | 4 | 0x100);
        Put(t, 4, Text("typed"), 1);
        zpError err(0);
        zcvConversion conversion;
        conversion.Init(err, mConverter, mSource, mTarget, 4);
        conversion.ClearTarget(err);
        ASSERT_TRUE(err.IsOK());
        for (uint16_t f = 1; f <= 4; ++f)
            EXPECT_EQ(At(t, f) == "<none>" ? 'c' : 'k', c.kept[f - 1]) << "from state " << c.fromState << " field " << f;
        // Each case opens its own world, so this one must be closed before the next Open.
        CloseEntity();
    }
}

// Clearing looks at a row of an itemization as a pair. A converted amount is kept when the user
// typed the description beside it, because clearing it would leave the typed words without their
// amount.
TEST_F(ConvRun, InAnItemizationAnAmountStaysWhileItsDescriptionIsTheUsers)
{
    Open("CvNop");
    zccForm* t = Form(mTarget, "T");
    Put(t, 2, cvtest::Number(12, 30), 1 | 4 | 0x10);
    zpError err(0);
    zccForm* item = t->CreateChildForm(err, zctFormID("ITEM"), 0, 2, 0, mTargetTemplate->FindForm(zctFormID("ITEM")), 0);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    ASSERT_NE(item, nullptr);
    // Makes sure the child really is field 2's itemization before clearing, so the rows checked
    // later are ones the clearing can reach.
    ASSERT_EQ(t->FindItemization(2, 0, err), item);
    // Row 1: a typed description keeps the converted amount; row 2 has none; row 3's is converted too.
    Put(item, 1, cvtest::Number(12, 10), 1 | 4, 1);
    Put(item, 2, Text("typed"), 1, 1);
    Put(item, 1, cvtest::Number(12, 20), 1 | 4, 2);
    Put(item, 1, cvtest::Number(12, 5), 1 | 4, 3);
    Put(item, 2, Text("carried"), 1 | 4, 3);
    zcvConversion conversion;
    conversion.Init(err, mConverter, mSource, mTarget, 4);
    conversion.ClearTarget(err);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_EQ(At(item, 1, nullptr, 1), "10.");
    EXPECT_EQ(At(item, 2, nullptr, 1), "typed");
    // Row 2's amount has the same state as row 1's, 1|4, and goes only because no typed
    // description stands next to it. In row 3 both values are converted, so both go.
    EXPECT_EQ(At(item, 1, nullptr, 2), "<none>");
    EXPECT_EQ(At(item, 1, nullptr, 3), "<none>");
    EXPECT_EQ(At(item, 2, nullptr, 3), "<none>");
}

// The version is recorded even when the code fails. With skipping on, the next run therefore
// returns OK without running, and only a change in the source, which raises its count, brings the
// error back.
TEST_F(ConvRun, AFailedUpdateStillRecordsItsVersionSoItIsNotRetriedUntilTheSourceChanges)
{
    // The code pops an empty stack: the run fails inside the code section.
    Open("CvSetEnabled");
    EXPECT_TRUE(Run(mConverter).IsError());
    ASSERT_NE(Version(), nullptr);
    EXPECT_EQ(Version()->GetDataVersion(), mSource->GetChangeCount(0));
    EXPECT_EQ(zcvConversion::GetActiveCount(), 0);
    zcvConversion::SetSkipUnchanged(1);
    EXPECT_TRUE(Run(mConverter).IsOK());
    Put(Form(mSource, "S1"), 1, Text("changed"), 1);
    EXPECT_TRUE(Run(mConverter).IsError());
}

TEST_F(ConvRun, ASourceReadFromAnIntermediateFileIsCarriedAndDropped)
{
    Open(kCarryName);
    // Builds one field line: D, the ID padded with blanks to 8 characters, two blanks, 000, then
    // the value. The padding matters because it keeps the value at the same column for IDs of
    // different lengths.
    auto field = [](const std::string& id, const std::string& value) {
        std::string out = id;
        out.resize(8, ' ');
        return "D" + out + "  000" + value + "\n";
    };
    std::string text = "HS1        000          000          000\n" + field("NAME", "Filed") +
                       "HNOPE      000          000          000\n";
    zpError err(0);
    zosIMStream stream(text.data(), uint32_t(text.size()), zosStream::kBinary | zosStream::kInput);
    std::vector<std::string> messages;
    zcvConversion conversion;
    conversion.InitFromStream(err, mConverter, &stream, mTarget, 4);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    // The second flag is 1 here and makes the run read the stream as an intermediate file; the
    // tests that read a stored entity pass 0.
    conversion.Run(err, mEntities.get(), nullptr, nullptr, nullptr, 1, 1, &messages);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_EQ(At(Form(mTarget, "T"), 1), "Filed");
    ASSERT_EQ(messages.size(), 1u);
    // A form the template doesn't know is dropped with a message, and the run still succeeds.
    EXPECT_EQ(messages[0], "Couldn't find Form Template for form  [NOPE]");
    // The target now carries a calculation error list, though no error-list owner was given.
    EXPECT_NE(mTarget->FindPersistentObject(1506), nullptr);

    // Without a stream there is nothing to read.
    zcvConversion none;
    none.Init(err, mConverter, mSource, mTarget, 4);
    // This conversion was given a form set and no stream, so asking for an intermediate file fails
    // with 6.
    none.Run(err, mEntities.get(), nullptr, nullptr, nullptr, 1, 1, nullptr);
    EXPECT_EQ(err.GetCode(), 6);
}

// The source check fails after the update has begun, so the end event still has to be sent to
// balance the begin. No version is recorded, unlike a failure inside the code section, so skipping
// can't hide this error on a later run.
TEST_F(ConvRun, AConverterForAnotherSourceFailsWith520AndEndsItsUpdate)
{
    Open(kCarryName, 1, "S2026OTHER");
    cvtest::Events events;
    zpError err(0);
    mTarget->AddEventReceiver(err, &events, kccEventFormSetUpdateBegin);
    mTarget->AddEventReceiver(err, &events, kccEventFormSetUpdateEnd);
    ASSERT_TRUE(err.IsOK());
    EXPECT_EQ(Run(mConverter).GetCode(), 520);
    EXPECT_EQ(events.begins, 1);
    EXPECT_EQ(events.ends, 1);
    EXPECT_EQ(Version(), nullptr);
    EXPECT_EQ(zcvConversion::GetActiveCount(), 0);
}

// The target is checked in Init, with code 103, before any run can start.
TEST_F(ConvRun, InitNeedsATargetWithATemplate)
{
    Open("CvNop");
    zpError err(0);
    zcvConversion conversion;
    conversion.Init(err, mConverter, mSource, nullptr, 4);
    EXPECT_EQ(err.GetCode(), 103);
}

TEST_F(ConvRun, TheListFiltersBySourceKindSelfAndId)
{
    Open("CvNop");
    struct Case {
        const char* source;
        const char* templ;
        const char* id;  // null: any
        uint32_t kind;
        uint16_t includeSelf;
        uint16_t count;
    } cases[] = {
        {"", "", nullptr, 2, 0, 1},          {"", "", nullptr, 2, 1, 2},         {"", "S2026TGT", nullptr, 1, 1, 1},
        {"", "", nullptr, 0, 1, 1},          {"S2026SRC", "", nullptr, 2, 1, 2}, {"", "", "UPD", 2, 1, 1},
        {"", "", "self", 2, 1, 1},           {"", "", "self", 2, 0, 0},          {"S2026NONE", "", nullptr, 2, 1, 0},
    };
    for (const Case& c : cases) {
        zpError err(0);
        // The ID is passed by pointer because null means any converter. The string is declared
        // outside the call so that it outlives the list's constructor.
        zpString id(c.id ? c.id : "");
        // The filters combine. Kind 2 without other filters finds one converter, or two once the
        // self entry is included. Asking for "self" finds the entry whose ID is "Self", so case
        // doesn't matter, but with includeSelf 0 even the exact request finds nothing.
        zcvConversionList list(err, mEntities.get(), zpString(c.source), zpString(c.templ), c.id ? &id : nullptr,
                               c.kind, c.includeSelf);
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
        EXPECT_EQ(list.GetCount(), c.count) << c.source << "/" << c.templ << "/" << (c.id ? c.id : "-") << "/"
                                            << c.kind << "/" << c.includeSelf;
    }
    zpError err(0);
    zcvConversionList list(err, mEntities.get(), zpString(), zpString(), 2, 1);
    zcvClientConvInfo info;
    uint16_t self = 0;
    // Searches for the entry instead of relying on list order. If it isn't there, index 0 is used
    // and the ID check below fails.
    for (uint16_t i = 0; i < list.GetCount(); ++i) {
        ASSERT_TRUE(list.GetAt(err, i, info).IsOK());
        if (info.GetConverterID() == zpString("Self"))
            self = i;
    }
    list.GetAt(err, self, info);
    EXPECT_STREQ(info.GetConverterID().GetText(), "Self");
    EXPECT_EQ(info.GetConversionNumber(), 0);
    // The self entry converts a form set into its own template, here the source's, and has
    // conversion number 0.
    EXPECT_EQ(info.GetTargetTemplate(), mSourceTemplate);
    EXPECT_EQ(list.FindIndex(info), self);
    // The count itself is one past the last index. The call fails with 5 and leaves info as it
    // was, which the next check relies on.
    EXPECT_EQ(list.GetAt(err, list.GetCount(), info).GetCode(), 5);
    EXPECT_STREQ(info.GetConverterID().GetText(), "Self");
    // The mark is stored in the list's own entry, found through info, so the entry is fetched
    // again to see it.
    list.MarkTargetPresent(err, info, 1);
    ASSERT_TRUE(err.IsOK());
    list.GetAt(err, self, info);
    EXPECT_EQ(info.GetTargetPresent(), 1);
    // An unknown template is an error, 103, whereas an unknown source in the cases above just
    // gives an empty list.
    zcvConversionList missing(err, mEntities.get(), zpString(), zpString("S2026NOPE"), 2, 1);
    EXPECT_EQ(err.GetCode(), 103);
}

// Writes the entity's form sets (only: that one) as a data file in the scratch folder.
std::string StoreEntity(zccEntity* entity, zccFormSetBase* only, const std::string& path)
{
    zpError err(0);
    zosOMStream out(err, 1024, zosStream::kBinary | zosStream::kOutput);
    entity->Store(err, out, only, 1, 0, nullptr, nullptr, 0);
    EXPECT_TRUE(err.IsOK()) << err.GetCode();
    // Flush comes before the length is read, so that buffered bytes are counted and written out
    // too.
    out.Flush();
    std::vector<uint8_t> bytes(out.GetTarget()->GetLength());
    out.GetTarget()->ReadAt(err, 0, bytes.data(), uint32_t(bytes.size()));
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // The file is closed when this function returns, so callers get a path to finished data.
    return fvtest::FrameworkPath(path);
}

TEST_F(ConvRun, TheFileListFindsFileConvertersAndTheirTargets)
{
    // Kind 3 marks a converter that reads files, the sort this list looks for.
    Open("CvNop", 3);
    std::string both = StoreEntity(mEntity.get(), nullptr, mFolder + "/both.dat");
    std::string target = StoreEntity(mEntity.get(), mTarget, mFolder + "/target.dat");
    struct Case {
        std::string source, target;
        uint16_t count, present;
    } cases[] = {{both, "", 1, 0}, {both, target, 1, 1}, {target, "", 0, 0}, {"", both, 0, 0}};
    for (const Case& c : cases) {
        zpError err(0);
        zosPath source(err, c.source.c_str()), into(err, c.target.c_str());
        zcvConversionList list(err, mEntities.get(), source, into);
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
        ASSERT_EQ(list.GetCount(), c.count) << c.source << " " << c.target;
        if (c.count) {
            zcvClientConvInfo info;
            list.GetAt(err, 0, info);
            EXPECT_EQ(info.GetKind(), 3u);
            EXPECT_EQ(info.GetTargetPresent(), c.present);
        }
    }
    zpError err(0);
    zosPath missing(err, fvtest::FrameworkPath(mFolder + "/none.dat").c_str()), none;
    zcvConversionList list(err, mEntities.get(), missing, none);
    // A path to a file that isn't there is an error, 117, while an empty path just gives an empty
    // list.
    EXPECT_EQ(err.GetCode(), 117);
}

}  // namespace

namespace {

using cvtest::StoredBytes;

TEST_F(ConvRun, ASourceReadFromADataStreamIsCarried)
{
    zccValueFormSet::InstallAsFormSetClass();  // as the form engine does at start-up
    Open(kCarryName);
    Put(Form(mSource, "S1"), 1, Text("From the file"), 1);
    std::vector<uint8_t> bytes = StoredBytes(mEntity.get(), mSource);
    // The source in memory is changed after its bytes are taken, so the text found in the target
    // shows which of the two was read.
    Put(Form(mSource, "S1"), 1, Text("in memory"), 1);
    zosIMStream in(bytes.data(), uint32_t(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zpError err(0);
    zcvConversion conversion;
    conversion.InitFromStream(err, mConverter, &in, mTarget, 4);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    uint16_t sets = mEntity->GetFormSetCount();
    conversion.Run(err, mEntities.get(), nullptr, nullptr, nullptr, 1, 0, nullptr);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_EQ(At(Form(mTarget, "T"), 1), "From the file");
    // The form set read from the stream must not stay behind in the entity, so the count is the
    // same as before the run.
    EXPECT_EQ(mEntity->GetFormSetCount(), sets);
}

TEST_F(ConvRun, AStreamWithoutTheSourceFormSetFails520AndCreatesNothing)
{
    zccValueFormSet::InstallAsFormSetClass();
    Open(kCarryName);
    // The stream is a valid entity but holds only the target, so reading works and the search for
    // S2026SRC fails with 520.
    std::vector<uint8_t> bytes = StoredBytes(mEntity.get(), mTarget);
    zosIMStream in(bytes.data(), uint32_t(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zpError err(0);
    zcvConversion conversion;
    conversion.InitFromStream(err, mConverter, &in, mTarget, 4);
    uint16_t sets = mEntity->GetFormSetCount();
    uint16_t forms = mTarget->GetFormCount();
    conversion.Run(err, mEntities.get(), nullptr, nullptr, nullptr, 1, 0, nullptr);
    EXPECT_EQ(err.GetCode(), 520);
    EXPECT_EQ(mEntity->GetFormSetCount(), sets);
    EXPECT_EQ(mTarget->GetFormCount(), forms);
    // A stream that is no entity stream gives its own coded error.
    uint8_t junk[16] = {1, 2, 3};
    zosIMStream bad(junk, sizeof junk, zosStream::kBinary | zosStream::kInput);
    // The same conversion object is set up again with another stream after its failed run. Bytes
    // that aren't an entity must fail during reading and leave the target's forms alone.
    conversion.InitFromStream(err, mConverter, &bad, mTarget, 4);
    conversion.Run(err, mEntities.get(), nullptr, nullptr, nullptr, 1, 0, nullptr);
    EXPECT_TRUE(err.IsError());
    EXPECT_EQ(mTarget->GetFormCount(), forms);
}

}  // namespace

namespace {

// A direct run gets its source as an argument and not through Init. It carries values like an
// ordinary run but leaves no version behind, so there is no change count for a later skip to
// compare.
TEST_F(ConvRun, ADirectRunCarriesWithoutRecordingAVersion)
{
    Open(kCarryName);
    Put(Form(mSource, "S1"), 1, Text("Direct"), 1);
    zpError err(0);
    zcvConversion conversion;
    conversion.Init(err, mConverter, nullptr);
    // This form of Init reports a null target as 6, where the one that also takes a source gives
    // 103. The next Init succeeds with the same err, so the old code doesn't carry over.
    EXPECT_EQ(err.GetCode(), 6);
    conversion.Init(err, mConverter, mTarget);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    conversion.RunDirect(err, mSource, nullptr);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_EQ(At(Form(mTarget, "T"), 1), "Direct");
    EXPECT_EQ(Version(), nullptr);
    // A source the converter does not read fails the form-set check.
    conversion.RunDirect(err, mTarget, nullptr);
    EXPECT_EQ(err.GetCode(), 520);
}

}  // namespace
