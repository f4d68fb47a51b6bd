// The code manager: routines found by group and name, one code block loaded at
// a time, review routines by index with their version check, and the frames'
// context texts.
#include <gtest/gtest.h>

#include <memory>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/SS/Diagnstc/dgActFrm.h"
#include "Src/High/SS/Diagnstc/dgCodMgr.h"
#include "Src/Low/AT/Diagnstc/dgAtVers.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Tests/Src/High/SS/Diagnstc/Support/DiagnosticsWorld.h"

namespace {

using fvtest::DiagnosticsFixture;
using fvtest::DiagnosticsTemplateXml;

// The procedure Helper shares the group with two diagnostics, so one block serves lookups by name
// and by kind. It is first in the list in each test here, which makes it block 0.
const char kBlockA[] = R"(<diagnosticCode group="W2CHECKS">
  <procedure name="Helper">end</procedure>
  <diagnostic name="SSN" message='lit 2 "Box a is empty."'>action error
end</diagnostic>
  <diagnostic name="NAME" message='lit 2 "No name."'>action info
end</diagnostic>
</diagnosticCode>)";

// A second group in a block of its own, so that a lookup here has to leave W2CHECKS.
const char kBlockB[] = R"(<diagnosticCode group="COMMON">
  <diagnostic name="Other" message='lit 2 "other"'>end</diagnostic>
</diagnosticCode>)";

// Two reviews, of which only the first can carry the version attributes. An empty argument leaves
// its attribute out altogether, which is not the same as writing an empty value.
std::string Reviews(const std::string& version = "", const std::string& needs = "")
{
    std::string attributes;
    if (!version.empty())
        attributes += " version=\"" + version + "\"";
    if (!needs.empty())
        attributes += " needs=\"" + needs + "\"";
    return "<reviewCode><review title=\"Before you file\" level=\"1\"" + attributes +
           ">end</review><review title=\"Second\">end</review></reviewCode>";
}

TEST(DiagnosticsCodeManager, CodeBlocksAreInstancesOfTheFormSetTemplate)
{
    DiagnosticsFixture f(DiagnosticsTemplateXml({kBlockA, kBlockB}));
    ASSERT_NE(f.Template(), nullptr);
    // Two blocks go in, each in its own home, so both the index class and the code class must
    // count 2.
    EXPECT_EQ(zdgAttCodeBlockIndex::GetBlockCount(f.Template()), 2);
    EXPECT_EQ(zdgAttCode::GetBlockCount(f.Template()), 2);
}

TEST(DiagnosticsCodeManager, LookupsInOneGroupLoadItsBlockOnce)
{
    DiagnosticsFixture f(DiagnosticsTemplateXml({kBlockA, kBlockB}));
    zpError e(0);
    zdgCodeManager manager(e, f.formSet, nullptr, &f.cache);
    ASSERT_TRUE(e.IsOK());
    // Each diagnostic found belongs to the caller, hence the unique_ptr; the routine must not
    // depend on the manager still holding its block.
    std::unique_ptr<zdlAttDiagnosticRoutine> a(manager.FindDiagnostic(e, "W2CHECKS", "SSN"));
    std::unique_ptr<zdlAttDiagnosticRoutine> b(manager.FindDiagnostic(e, "W2CHECKS", "NAME"));
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    ASSERT_TRUE(a && b);
    // SSN and NAME are both in W2CHECKS, so the second lookup finds the block already in place and
    // the count stays at 1.
    EXPECT_EQ(manager.GetBlockLoads(), 1u);
    EXPECT_EQ(manager.GetLoadedBlock(), 0);
    std::unique_ptr<zdlAttDiagnosticRoutine> c(manager.FindDiagnostic(e, "COMMON", "Other"));
    ASSERT_TRUE(c);
    EXPECT_EQ(manager.GetBlockLoads(), 2u);
    EXPECT_EQ(manager.GetLoadedBlock(), 1) << "another group replaces the loaded block";
    // The routines read on over their own bytes after their block went.
    EXPECT_EQ(a->GetFirstCodeWord(), 0);
    // Release hands the declaration over to the caller. Its count is 1 because the message of SSN
    // is a single literal.
    std::unique_ptr<zdlAttDiagnosticUIDeclaration> message(a->ReleaseMessageDeclaration());
    ASSERT_TRUE(message);
    EXPECT_EQ(message->GetCount(), 1);
}

TEST(DiagnosticsCodeManager, MissingNamesAndGroupsAreTheirOwnErrors)
{
    DiagnosticsFixture f(DiagnosticsTemplateXml({kBlockA, kBlockB}));
    zpError e(0);
    zdgCodeManager manager(e, f.formSet, nullptr, &f.cache);
    // The group is there but the name is not, which gives a different code from a missing group.
    EXPECT_EQ(manager.FindDiagnostic(e, "W2CHECKS", "Nothing"), nullptr);
    EXPECT_EQ(e.GetCode(), kdgErrNoRoutine);
    // The error object keeps its code until it is replaced, so it is reset before each lookup
    // whose outcome is checked afresh.
    e = zpError(0);
    std::unique_ptr<zdlAttDiagnosticRoutine> other(manager.FindDiagnostic(e, "COMMON", "Other"));
    EXPECT_TRUE(other) << "after 1101 the next lookup searches its own group";
    // SSN does exist in W2CHECKS, yet the lookup must not fall back on another group's routine of
    // that name.
    EXPECT_EQ(manager.FindDiagnostic(e, "NOGROUP", "SSN"), nullptr);
    EXPECT_EQ(e.GetCode(), kdgErrNoGroup);
    e = zpError(0);
    EXPECT_EQ(manager.FindDiagnostic(e, "w2checks", "SSN"), nullptr) << "groups match case and all";
    EXPECT_EQ(e.GetCode(), kdgErrNoGroup);
}

TEST(DiagnosticsCodeManager, AProcedureIsNoDiagnostic)
{
    DiagnosticsFixture f(DiagnosticsTemplateXml({kBlockA}));
    zpError e(0);
    zdgCodeManager manager(e, f.formSet, nullptr, &f.cache);
    // Helper is in the block, but as a procedure, so the diagnostic lookup reports a missing
    // routine while the same group and name succeed through FindProcedure below.
    EXPECT_EQ(manager.FindDiagnostic(e, "W2CHECKS", "Helper"), nullptr);
    EXPECT_EQ(e.GetCode(), kdgErrNoRoutine);
    e = zpError(0);
    std::unique_ptr<zdgProcedure> p(manager.FindProcedure(e, "W2CHECKS", "Helper"));
    EXPECT_TRUE(e.IsOK());
    EXPECT_TRUE(p);
}

TEST(DiagnosticsCodeManager, ReviewRoutinesAreKeptOneAtATime)
{
    DiagnosticsFixture f(DiagnosticsTemplateXml({kBlockA}, Reviews()));
    zpError e(0);
    zdgCodeManager manager(e, f.formSet, nullptr, &f.cache);
    EXPECT_EQ(manager.GetReviewCount(e), 2);
    // The manager keeps this routine, so the pointer is not wrapped or deleted here. Asking again
    // for index 0 must give the same object, not a new load.
    zdlAttReviewRoutine* first = manager.GetReviewRoutine(e, 0);
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    EXPECT_EQ(manager.GetReviewRoutine(e, 0), first);
    // Only one review routine is kept, so the pointer to the first is not used after this call.
    EXPECT_NE(manager.GetReviewRoutine(e, 1), nullptr);
    // Unlike the routine, the info object belongs to the caller.
    std::unique_ptr<zdlAttReviewInfo> info(manager.GetReviewInfo(e, 0));
    ASSERT_TRUE(info);
    zpString title;
    EXPECT_TRUE(info->GetTitle(title).IsOK());
    EXPECT_STREQ(title.GetText(), "Before you file");
    EXPECT_EQ(info->GetFilingCheckLevel(), 1);
    // Indexes run from 0, so with two reviews 2 is the first one out of range: null comes back
    // with an error.
    EXPECT_EQ(manager.GetReviewInfo(e, 2), nullptr);
    EXPECT_EQ(e.GetCode(), 5);
}

TEST(DiagnosticsCodeManager, ReviewRoutineVersions)
{
    // The rows pin both limits. Code version 0x02008000 is accepted and the value one below it is
    // too old. A need of 0x02008000 is met and one of 0x02108000 is not, so the engine's own
    // version lies from the first of these up to, but not including, the second.
    struct Case {
        const char* version;
        const char* needs;
        Error_t_t code;
    } cases[] = {
        {"0x02008000", "0", 0},
        {"0x02007FFF", "0", kdgErrCodeTooOld},
        {"0x02108000", "0x02008000", 0},
        {"0x02108000", "0x02108000", kdgErrEngineTooOld},
    };
    for (const Case& c : cases) {
        // The versions are part of the template text, so each row needs a world of its own.
        DiagnosticsFixture f(DiagnosticsTemplateXml({kBlockA}, Reviews(c.version, c.needs)));
        zpError e(0);
        zdgCodeManager manager(e, f.formSet, nullptr, &f.cache);
        zdlAttReviewRoutine* routine = manager.GetReviewRoutine(e, 0);
        EXPECT_EQ(e.GetCode(), c.code) << c.version << " " << c.needs;
        EXPECT_EQ(routine != nullptr, c.code == 0);
        // Loading the routine without the manager gives the same codes, which shows that the check
        // belongs to Load itself.
        zdlAttReviewRoutine direct(f.Template(), 0);
        EXPECT_EQ(direct.Load().GetCode(), c.code);
        EXPECT_EQ(direct.IsLoaded(), c.code == 0) << "a failed check leaves it unloaded";
    }
}

TEST(DiagnosticsCodeManager, FrameContextTexts)
{
    // No manager is needed here, since the text comes from the frame's routine identity alone.
    zdgActivationFrame frame(nullptr);
    zpError e(0);
    zpString text;
    frame.GetRoutineIP().SetReview(0);
    frame.GetContextText(e, text);
    // The index is stored from 0 but shown from 1, so review 0 reads as #1.
    EXPECT_STREQ(text.GetText(), "Review #1");
    // Setting a named routine replaces the review in the same identity; nothing of "Review #1" may
    // remain in the text.
    frame.GetRoutineIP().SetRoutine(zdgRoutineIP::kDiagnostic, "W2CHECKS", "SSN");
    frame.GetContextText(e, text);
    EXPECT_STREQ(text.GetText(), "W2CHECKS SSN");
    frame.GetRoutineIP().Clear();
    frame.GetContextText(e, text);
    EXPECT_STREQ(text.GetText(), "");
    EXPECT_EQ(frame.GetClassID(), 2606);
}

TEST(DiagnosticsCodeManager, AFrameWithoutARoutineKindGivesNoFieldAddress)
{
    DiagnosticsFixture f(DiagnosticsTemplateXml({kBlockA}));
    zpError e(0);
    zdgCodeManager manager(e, f.formSet, nullptr, &f.cache);
    ASSERT_TRUE(e.IsOK());
    // A new frame, with neither a review nor a routine set. Callers must test the address itself,
    // because the error object stays OK.
    zdgActivationFrame frame(&manager);
    std::unique_ptr<zccFormFieldAddress> address(frame.GetFieldAddress(e, 0));
    EXPECT_EQ(address, nullptr);
    EXPECT_TRUE(e.IsOK()) << "no error, only no address: " << e.GetCode();
}

TEST(DiagnosticsCodeManager, ARoutineIdentityCopiesAllItsFields)
{
    zdgRoutineIP ip;
    ip.SetRoutine(zdgRoutineIP::kProcedure, "W2CHECKS", "Proc");
    ip.SetPosition(7);
    zdgRoutineIP copy;
    // Assign must carry over kind, group, name and position, as IsEqual compares the position too.
    copy.Assign(ip);
    EXPECT_TRUE(copy.IsEqual(ip));
    zpString group, name;
    EXPECT_EQ(copy.GetRoutine(group, name), zdgRoutineIP::kProcedure);
    EXPECT_STREQ(group.GetText(), "W2CHECKS");
    EXPECT_STREQ(name.GetText(), "Proc");
    // No review was set on this identity, and the index then reads as the largest 16-bit value,
    // not as 0, which would be the first review.
    EXPECT_EQ(copy.GetReviewIndex(), 65535);
    // Only the position differs now, 8 against 7, and that is enough to make the two unequal.
    copy.SetPosition(8);
    EXPECT_FALSE(copy.IsEqual(ip)) << "the position takes part";
}

}  // namespace
