// The check pass: the e-file review of each listed form set, the states that
// follow the federal status, and only error statuses kept.
#include <gtest/gtest.h>

#include "Src/High/SS/Diagnstc/dgCache.h"
#include "Src/High/SS/Diagnstc/dgRvwItm.h"
#include "Src/High/SS/Diagnstc/dgRvwMgr.h"
#include "Src/High/SS/EFConv/efConv.h"
#include "Src/High/SS/EFConv/efConvList.h"
#include "Tests/Src/High/SS/EFConv/efCodeWorld.h"

namespace {

// The two basic outcomes: this review calls no diagnostic and passes, the next calls Bad and
// fails. The tests hand them to FED and ST in different pairings.
const char kPass[] = "<reviewCode><review title=\"E-file\" level=\"2\" kind=\"1\">end</review></reviewCode>";
const char kFail[] = "<reviewCode><review title=\"E-file\" level=\"2\" kind=\"1\">call 0 0 \"EFCHK\" \"Bad\" ()\nend</review></reviewCode>";
// A note first, the error after it.
const char kNoteThenFail[] = "<reviewCode><review title=\"E-file\" level=\"2\" kind=\"1\">call 0 0 \"EFCHK\" \"Note\" ()\n"
                             "call 0 0 \"EFCHK\" \"Bad\" ()\nend</review></reviewCode>";
// The diagnostics the reviews call, joined to both form sets.
std::string CheckHome(int group, const char* set, int number)
{
    // Both form sets get the same two diagnostics and differ only in group, name and number. The
    // action decides a review's fate: Bad ends in "action error", Note in "action info". The help
    // texts, "Fix it." and "Just so.", are what a review hands back in its list of texts, not the
    // messages.
    return "<home group=\"" + std::to_string(group) + "\"><formSetSection id=\"18500\"><s>" + set +
           "</s><s>" + std::to_string(number) + "</s></formSetSection><diagnosticCode group=\"EFCHK\"><diagnostic name=\"Bad\" "
           "message='lit 2 \"bad\"' help='lit 2 \"Fix it.\"'>action error\nend</diagnostic><diagnostic name=\"Note\" "
           "message='lit 2 \"note\"' help='lit 2 \"Just so.\"'>action info\nend</diagnostic></diagnosticCode></home>";
}
const char kFederalIds[] = R"(<elfIds id="4180" form="W" field="NAME"/>)";
const char kStateIds[] = R"(<elfIds id="4180" form="SW" field="X"/>)";
// 32768 is 1 << 15, so bit 15 is the only flag set.
const char kFollowsFederal[] = "flags=\"32768\"";
const char kSection[] = "<section>\nOpTypeStringLiteral \"x\"\nEfWriteValue\n</section>";

// BuildReturn comes first in each test, since Check and the direct calls work on the entity and
// form sets it sets up. Entry and Check then stand for the caller's side: the list of form sets to
// look at, and the statuses that come back.
class EFileCheck : public eftest::EFileProgramWorld {
protected:
    // withStateChecks: ST gets the diagnostic its failing review calls.
    void BuildReturn(const char* federalReview, const std::string& stateBlocks, const std::string& stateAttrs,
                     bool withStateChecks = true)
    {
        mExtraHomes = CheckHome(5, "FED", 1) + (withStateChecks ? CheckHome(6, "ST", 2) : std::string());
        // FED gets its e-file identifiers in every return, ST only what stateBlocks brings: a test
        // turns ST into a form set that is not e-filed by leaving kStateIds out.
        Build(kSection, std::string(eftest::kFormSetList) + kFederalIds + federalReview, kSection, stateBlocks,
              stateAttrs);
        zpError err(0);
        zccValueLoader loader(mState);
        loader.SetFieldText(err, zctFormID("SW"), zctFormID("X"), zpString("1"), 0, 1, 0);
        // ASSERT_TRUE returns from the function it stands in, which is why BuildReturn is void.
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }
    zefConversionListEntry* Entry(const char* name)
    {
        // The entry list holds plain pointers, so the fixture owns the entries. Each is a heap
        // object of its own, and its address stays good when mOwned grows.
        mOwned.push_back(std::make_unique<zefConversionListEntry>());
        mOwned.back()->mFormSetID = zpString(name);
        return mOwned.back().get();
    }
    // The list is taken by value, changed in place by the pass and returned, so a caller with old
    // statuses moves them in. The errors use EXPECT, as a function with a return value cannot use
    // ASSERT.
    zefConversion::StatusList Check(std::vector<zefConversionListEntry*> entries, uint16_t& checked,
                                    zefConversion::StatusList statuses = {})
    {
        zefConversion conversion(mEntities.get(), mEntity.get(), 0, 0, 1);
        zpError err = conversion.CheckForEFile(statuses, entries, checked, nullptr, &mCache);
        EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        return statuses;
    }
    void TearDown() override
    {
        mOwned.clear();
        EFileProgramWorld::TearDown();
    }
    std::vector<std::unique_ptr<zefConversionListEntry>> mOwned;
    zdgDiagnosticCacheManager mCache;
};

// A plain state with flag bit 15 while the federal review fails: 6 when its own passes, 7 when it fails too.
class EFileCheckFollows : public EFileCheck, public ::testing::WithParamInterface<std::pair<const char*, uint32_t>> {};

// The federal review fails in both cases and only ST's own review differs. ST's status is 6 with
// kPass and 7 with kFail, never the plain 5 of a failed review. The count is 2 although one entry
// is listed, because FED is reviewed as well.
TEST_P(EFileCheckFollows, AStateThatFollowsTheFederalStatusTakesItsFailure)
{
    BuildReturn(kFail, std::string(kStateIds) + GetParam().first, kFollowsFederal);
    uint16_t checked = 0;
    auto statuses = Check({Entry("ST")}, checked);
    // The unlisted federal form set is reviewed, its status not passed on.
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0]->mFormSetID, std::string("ST"));
    EXPECT_EQ(statuses[0]->mStatus, GetParam().second);
    EXPECT_EQ(checked, 2);
}

INSTANTIATE_TEST_SUITE_P(States, EFileCheckFollows,
                         ::testing::Values(std::make_pair(kPass, 6u), std::make_pair(kFail, 7u)));

TEST_F(EFileCheck, ACleanReturnLeavesNoStatusButOldErrorsStay)
{
    BuildReturn(kPass, std::string(kStateIds) + kPass, kFollowsFederal);
    zefConversion::StatusList old;
    zefConversion::AddStatus(zpString("OLD"), nullptr, 9, zpString(), old, zpError(0));
    // Code 9 counts as an error and is carried over, code 0 is dropped along with the new statuses
    // of ST and FED. The count of 2 covers the form sets reviewed in this pass, not the carried
    // ones.
    zefConversion::AddStatus(zpString("DONE"), nullptr, 0, zpString(), old, zpError(0));
    uint16_t checked = 0;
    auto statuses = Check({Entry("ST"), Entry("FED")}, checked, std::move(old));
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0]->mFormSetID, std::string("OLD"));
    EXPECT_EQ(checked, 2);
}

TEST_F(EFileCheck, UnreviewedAndNotEFiledFormSets)
{
    // ST has no e-file identifiers: kind 1, dropped at the end.
    BuildReturn(kPass, kPass, "");
    // CheckEntries is called directly here because CheckForEFile returns a list already cut down
    // to errors, in which kinds 0 and 1 could not be seen.
    zefConversion conversion(mEntities.get(), mEntity.get(), 0, 0, 1);
    zefConversion::EntryList entries{Entry("ST")};
    zefConversion::StatusList statuses;
    // The counts start at 9 so that the zeros expected further down prove that CheckEntries sets
    // them and does not add to them.
    uint16_t checked = 9, failed = 9;
    ASSERT_TRUE(conversion.CheckEntries(entries, checked, statuses, failed, nullptr, &mCache).IsOK());
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(statuses[0]->mStatus, 1u);
    EXPECT_EQ(statuses[1]->mFormSetID, std::string("FED"));
    EXPECT_EQ(statuses[1]->mStatus, 0u);
    zefConversion::KeepErrors(statuses);
    EXPECT_TRUE(statuses.empty());
    // A state-estimated entry is passed without a review and not counted; the federal is then skipped.
    entries[0]->mStateEstimated = 1;
    ASSERT_TRUE(conversion.CheckEntries(entries, checked, statuses, failed, nullptr, &mCache).IsOK());
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(statuses[0]->mStatus, 0u);
    EXPECT_EQ(checked, 0);
    EXPECT_EQ(failed, 0);
    // An unknown name ends the pass with 539.
    zefConversion::EntryList unknown{Entry("NONE")};
    uint16_t count = 0;
    // The unknown name is an error of the whole pass, returned to the caller, not a status in the
    // list.
    EXPECT_EQ(conversion.CheckForEFile(statuses, unknown, count, nullptr, &mCache).GetCode(), 539);
}

TEST_F(EFileCheck, AReviewWithAnErrorFails)
{
    BuildReturn(kFail, kPass, "");
    uint32_t kind = 99;
    zpError err(0);
    // A failed review is a result, not an error of the run: err stays clear and the kind is 5.
    zefConversion::RunEFileReview(err, mSet, kind, nullptr, &mCache);
    EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(kind, 5u);
    // The failing item's result texts replace what the list held.
    std::vector<zpString> texts{zpString("old")};
    zefConversion::RunEFileReview(err, mSet, kind, nullptr, &mCache, &texts);
    EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_STREQ(texts[0].GetText(), "Fix it.");
    // A review that passes leaves the list of texts as it was. ST has no identifiers here and
    // still gets kind 0, so the kind 1 that CheckEntries gives such a form set is not decided in
    // RunEFileReview.
    zefConversion::RunEFileReview(err, mState, kind, nullptr, &mCache, &texts);
    EXPECT_EQ(kind, 0u);
    EXPECT_EQ(texts.size(), 1u);
}

TEST_F(EFileCheck, AReviewIsRunToItsEndPastAFirstNote)
{
    BuildReturn(kNoteThenFail, kPass, "");
    uint32_t kind = 99;
    zpError err(0);
    std::vector<zpString> texts;
    zefConversion::RunEFileReview(err, mSet, kind, nullptr, &mCache, &texts);
    EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(kind, 5u) << "the error after the note fails the review";
    // The texts come in the order of the calls, and the note's text is among them although a note
    // alone is no failure.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_STREQ(texts[0].GetText(), "Just so.");
    EXPECT_STREQ(texts[1].GetText(), "Fix it.");
}

TEST_F(EFileCheck, AReviewThatCannotRunIsAnError)
{
    // The state's review calls a diagnostic it does not have.
    BuildReturn(kPass, std::string(kStateIds) + kFail, "", false);
    uint16_t checked = 0;
    auto statuses = Check({Entry("ST")}, checked);
    ASSERT_EQ(statuses.size(), 1u);
    // Check has already seen that the pass itself ended without an error. A review that breaks
    // down is recorded in the status of its form set, as kind 21 with the error attached.
    EXPECT_EQ(statuses[0]->mStatus, 21u);
    EXPECT_TRUE(statuses[0]->mError.IsError());
}

}  // namespace
