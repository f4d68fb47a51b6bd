// The form instance: the creation checks and their messages, copy numbering
// and gap filling, and the checks made when a stored form is read back.
#include "Src/High/CC/CoreCopy/ccForm1.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFAddrX.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccIdxPair.h"
#include "Src/High/CC/CoreIO/ccEntHdr.h"
#include "Src/High/CC/CoreIO/ccLoadCx.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"

using fvtest::FormHome;
using fvtest::ErrorText;
using fvtest::HeaderHome;
using fvtest::Template;

namespace {

// Test form that counts how often it is told that a child form was deleted. The counter stays on
// the parent, so it can be read after the child is gone.
class PlainForm : public fvtest::StubForm<PlainForm> {
public:
    using StubForm::StubForm;
    void OnChildFormDeleted(zccForm*) override { ++childDeletions; }
    int childDeletions = 0;
};

// Form set counterpart: it counts the deletions reported to the set itself. Together with the
// counter on the form, it shows which of the two owners a deleted form reports to.
class PlainFormSet : public fvtest::StubFormSet<PlainForm> {
public:
    using StubFormSet::StubFormSet;
    void OnFormDeleted(zccForm*) override { ++formDeletions; }
    int formDeletions = 0;
};

// Fixture for the form tests. Each test starts with form set A opened from a freshly written
// template and no forms created, so the copy numbers and list contents expected below hold
// exactly.
class FormTest : public fvtest::WorldFixture<PlainFormSet> {
protected:
    // Form set "A": S single-copy, M multi-copy (limit 6), C associated to M,
    // X associated to S, L multi-copy with limit 2, I itemization.
    void SetUp() override
    {
        fvtest::FormSetFolders::SetUp();
        zpError err(0);
        // copyType becomes the form type: S reads back as 1 and M as 2. string11 names the one
        // parent form an associated type accepts. string14 and string15 on R are the owner form
        // and table that GetArrayOwnerIDs returns.
        Write("a.tpl",
              Template(HeaderHome(1, "A", 1) + FormHome(2, "S", "A", 1, 1, "", "copyType=\"1\"") +
                       FormHome(3, "M", "A", 2, 1, "", "copyType=\"2\" maxCopies=\"6\"") +
                       FormHome(4, "C", "A", 3, 1, "", "copyType=\"4\" string11=\"M\"") +
                       FormHome(5, "X", "A", 4, 1, "", "copyType=\"4\" string11=\"M\"") +
                       FormHome(6, "L", "A", 5, 1, "", "copyType=\"2\" maxCopies=\"2\"") +
                       FormHome(7, "I", "A", 6, 1, "", "copyType=\"8\"") +
                       FormHome(8, "R", "A", 7, 1, "", "copyType=\"2\" string14=\"M\" string15=\"TAB1\"")));
        OpenWorld(err, "A");
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a form
        // set that did not open.
        ASSERT_EQ(err.GetCode(), 0) << ErrorText(err);
    }
    // A new form or null; the error is left in err.
    PlainForm* Make(zpError& err, const char* id, uint16_t copy, zccFormBase* parent = nullptr,
                    zctForm* tmpl = nullptr, uint16_t field = 0)
    {
        auto* form = new PlainForm(err, mSet.get());
        // Copy 0 means that no copy number was asked for, and field 0 that no field index was
        // given. Create reports only through err, so that is what decides between the form and
        // null.
        form->Create(err, parent, tmpl, zctFormID(id), copy, field, 0, 0);
        if (err.IsError()) {
            // A form that failed creation is still this function's to delete. A successful one is
            // handed out as a plain pointer that the tests never delete directly, since the form
            // set already lists it.
            delete form;
            return nullptr;
        }
        return form;
    }
};

} // namespace

TEST_F(FormTest, CreateTakesTypeAndRegistersTheForm)
{
    zpError err(0);
    PlainForm* s = Make(err, "S", 0);
    ASSERT_NE(s, nullptr) << ErrorText(err);
    EXPECT_EQ(s->GetFormType(), 1);
    EXPECT_EQ(s->GetFormTemplate(), Tmpl("S"));
    EXPECT_FALSE(s->IsMultiCopy());
    // A single-copy form is filed under copy number 0, so the lookup has to use 0 and not 1.
    EXPECT_EQ(mSet->FindForm(zctFormID("S").GetChars(), 0), s);
    EXPECT_NE(s->GetFormNumber(), 0u);
}

TEST_F(FormTest, BlankIdWithTemplateTakesTheTemplateId)
{
    zpError err(0);
    // The blank ID is accepted only because a template handle comes with it. The same blank ID
    // without a handle is the 576 case in the creation checks below.
    PlainForm* m = Make(err, " ", 0, nullptr, Tmpl("M"));
    ASSERT_NE(m, nullptr) << ErrorText(err);
    EXPECT_EQ(m->GetFormID(), zctFormID("M"));
    // Copy 0 on a multi-copy form asks for the next free number. No M exists yet, so the result is
    // 1.
    EXPECT_EQ(m->GetCopyNumber(), 1);
}

TEST_F(FormTest, CreationChecksGiveTheirCodeAndMessage)
{
    zpError setup(0);
    // These two forms are preconditions for the table: M copy 1 and S must exist for the duplicate
    // cases (583), and both serve as parents in other rows.
    PlainForm* m1 = Make(setup, "M", 1);
    PlainForm* s = Make(setup, "S", 0);
    ASSERT_EQ(setup.GetCode(), 0) << ErrorText(setup);
    // One refused creation. A null templ passes no template handle, and text is only a part of the
    // expected message, so a row may give as little as the form's full ID.
    struct Case {
        const char* id;
        uint16_t copy;
        zccFormBase* parent;
        const char* templ;
        uint16_t field;
        Error_t_t code;
        const char* text;
    };
    // Each row breaks one rule. For example, C has type 4 and needs a parent, so a null parent
    // gives 581. X names M in string11, so the parent S gives 592 with both IDs in the message. L
    // allows 2 copies, so copy 3 gives 534.
    const std::vector<Case> cases = {
        {" ", 0, nullptr, nullptr, 0, 576, "Error: attempted to create a form without a formID or template"},
        {"S", 0, nullptr, "M", 0, 577, "The FormID passed in, S does not match the ID on the template handle"},
        {"NOPE", 0, nullptr, nullptr, 0, 578, "Attempt to create instance of FormID: NOPE, FAILED in FormSet: A"},
        {"M", 1, s, nullptr, 0, 580, "Attempt to construct top level form with a parent.  For form A:M of type 2 "
                                     "ParentID: A:S"},
        {"C", 1, nullptr, nullptr, 0, 581, "Attempt to construct a form without a parent.  for form A:C of type 4"},
        {"S", 1, nullptr, nullptr, 0, 582, "Attempt to create a single copy form with a copy number. For form A:S "
                                           "with copy number 1"},
        {"M", 1, nullptr, nullptr, 0, 583, "Attempted to create a form copy which already exists. FormID: A:M"},
        {"S", 0, nullptr, nullptr, 0, 583, "already exists. FormID: A:S"},
        {"L", 3, nullptr, nullptr, 0, 534, "A:L"},
        {"I", 0, m1, nullptr, 0, 584, "Attempted to create an itemization form without a field index. FormID: A:I"},
        {"C", 1, m1, nullptr, 3, 585, "non-itemization form with a field index for it's parent. FormID: A:C at "
                                      "parent index 3 of type 4"},
        {"X", 1, s, nullptr, 0, 592, "Attempted to create a form assosciated to the wrong parent FormID: A:S "
                                     "Parent FormID: A:M"},
    };
    for (const Case& c : cases) {
        // A new error object for each row keeps the code of one refusal from being seen by the
        // next creation.
        zpError err(0);
        PlainForm* form = Make(err, c.id, c.copy, c.parent, c.templ ? Tmpl(c.templ) : nullptr, c.field);
        EXPECT_EQ(form, nullptr) << c.id;
        EXPECT_EQ(err.GetCode(), c.code) << c.id;
        EXPECT_NE(ErrorText(err).find(c.text), std::string::npos) << ErrorText(err);
    }
    // Nothing failed was left in the form set's lists.
    EXPECT_EQ(Copies("M"), (std::vector<uint16_t>{1}));
    // Copy 3 of L lies above the limit of 2. An allowed number would first bring the missing lower
    // copies with it, so an empty list proves that the refusal left no copies 1 and 2 behind.
    EXPECT_TRUE(Copies("L").empty());
}

TEST_F(FormTest, ParentOfAnotherClassIs6)
{
    zpError err(0);
    zccFormBase* notAForm = mSet->NewForm(err);
    // A zccForm is fine as a parent; a bare zccFormBase is not.
    struct Bare : zccFormBase {
        using zccFormBase::zccFormBase;
        // These overrides do nothing beyond making the abstract base instantiable. What matters is
        // that the object is a zccFormBase without being a zccForm.
        uint16_t GetFormType() const override { return 1; }
        uint16_t GetChangeKind() const override { return 0; }
        void LockValues(zpError&) override {}
        void UnlockValues() override {}
        void LockTemplate(zpError&) override {}
        void UnlockTemplate(zpError&) override {}
        void GetFieldIDByNumber(zpError&, uint16_t, zctFormID&) override {}
        uint16_t GetFieldNumber(zpError&, const zctFormID&) override { return 0; }
        void SetFormInfo(zpError&, zccLoadContext&) override {}
        zccFormTableBase* CreateTable(zpError&) override { return nullptr; }
        zccFormHashTable* GetHashTable(zpError&) override { return nullptr; }
        zccValueStringTable* GetStringTable(zpError&) override { return nullptr; }
        uint16_t GetStringTableNumber() const override { return 0; }
        void SetStringTableNumber(uint16_t) override {}
        bool NextValueInfo(zpError&, zccFileIOValue&, uint16_t&) override { return false; }
    } bare(mSet.get());
    // C is an associated form and so may have a parent. A null parent would give 581; here one is
    // present but of the wrong class, which is reported as 6.
    PlainForm* c = Make(err, "C", 1, &bare);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(err.GetCode(), 6);
    delete notAForm;
}

TEST_F(FormTest, CopyNumbersFollowTheHighestAndFillGaps)
{
    zpError err(0);
    ASSERT_NE(Make(err, "M", 1), nullptr);
    ASSERT_NE(Make(err, "M", 2), nullptr);
    // Copy 5 brings 3 and 4 with it.
    ASSERT_NE(Make(err, "M", 5), nullptr) << ErrorText(err);
    // With 1 and 2 present, the request for 5 creates 3 and 4 on the way, so the numbers stay
    // without gaps and in ascending order.
    EXPECT_EQ(Copies("M"), (std::vector<uint16_t>{1, 2, 3, 4, 5}));
    // No copy number: highest plus one.
    PlainForm* next = Make(err, "M", 0);
    ASSERT_NE(next, nullptr) << ErrorText(err);
    // The highest existing copy is 5, so the next number is 5 + 1 = 6, which is exactly the limit
    // and still allowed.
    EXPECT_EQ(next->GetCopyNumber(), 6);
    // And the next one would pass the limit of 6: the form-field exception of
    // the copy limit (reason 5), carrying the highest copy allowed.
    EXPECT_EQ(Make(err, "M", 0), nullptr);
    EXPECT_EQ(err.GetCode(), 534);
    // The error carries its exception object. Only the form-field type has the reason and the
    // limit, so the cast must succeed before they are read.
    const auto* limit = dynamic_cast<const zccFormFieldException*>(err.GetException());
    ASSERT_NE(limit, nullptr);
    EXPECT_EQ(limit->GetReason(), 5u);
    // The value is the limit, 6, and not the refused number, 7.
    EXPECT_EQ(limit->GetMaxCopyNumber(), 6u);
    EXPECT_EQ(limit->GetFormID(), zctFormID("M"));
}

TEST_F(FormTest, AssociatedFormJoinsItsParent)
{
    zpError err(0);
    PlainForm* m = Make(err, "M", 1);
    ASSERT_NE(m, nullptr);
    // The parent is given but no copy number. Numbering starts at 1 for the first C under m.
    PlainForm* c1 = Make(err, "C", 0, m);
    ASSERT_NE(c1, nullptr) << ErrorText(err);
    EXPECT_EQ(c1->GetCopyNumber(), 1);
    EXPECT_EQ(c1->GetParentForm(), m);
    EXPECT_EQ(m->GetChildCount(), 1);
    // Copy 3 under the same parent creates copy 2 there first.
    ASSERT_NE(Make(err, "C", 3, m), nullptr) << ErrorText(err);
    // Copies 1, 2 and 3 all hang on m: the filler copy 2 joins the same parent as the copy that
    // was asked for.
    EXPECT_EQ(m->GetChildCount(), 3);
    EXPECT_EQ(Make(err, "C", 3, m), nullptr);
    // The duplicate check also covers associated forms: C copy 3 already exists under m, so a
    // second one is refused as 583, like a top-level form.
    EXPECT_EQ(err.GetCode(), 583);
}

TEST_F(FormTest, DeleteLeavesTheListsAndTellsTheOwner)
{
    zpError err(0);
    PlainForm* m = Make(err, "M", 1);
    PlainForm* c = Make(err, "C", 1, m);
    ASSERT_NE(c, nullptr) << ErrorText(err);
    // Making c the current form first lets the test see that deletion also clears that reference.
    // Otherwise the set would go on pointing at a deleted form.
    mSet->SetCurrentForm(c);
    c->Delete(err);
    EXPECT_EQ(err.GetCode(), 0);
    EXPECT_EQ(m->GetChildCount(), 0);
    // The associated form reports to its parent. The set's own counter is checked after m is
    // deleted, and by then it holds 1, so c was not counted there.
    EXPECT_EQ(m->childDeletions, 1);
    EXPECT_EQ(mSet->GetCurrentForm(), nullptr);
    EXPECT_TRUE(Copies("C").empty());
    // m goes after its child, and its pointer is not used again. The result is read from the set,
    // which outlives the form.
    m->Delete(err);
    EXPECT_EQ(mSet->formDeletions, 1);
    EXPECT_TRUE(Copies("M").empty());
}

TEST_F(FormTest, ChangeKindAndLockTemplate)
{
    zpError err(0);
    PlainForm* s = Make(err, "S", 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetChangeKind(), 0);
    s->LockTemplate(err);
    EXPECT_EQ(err.GetCode(), 0);
    ASSERT_NE(s->GetFormTemplate(), nullptr);
    // The count is taken while the lock is held, so the release can be checked as a difference of
    // one, whatever the number of locks.
    const uint16_t locked = s->GetFormTemplate()->GetFieldLockCount();
    EXPECT_GT(locked, 0);
    // The release runs under an earlier error and leaves that error as it was.
    zpError earlier(7);
    // A release has to work during error handling too. If it returned early on error 7, the lock
    // count would never come down again.
    s->UnlockTemplate(earlier);
    EXPECT_EQ(earlier.GetCode(), 7);
    EXPECT_EQ(s->GetFormTemplate()->GetFieldLockCount(), locked - 1);
    // This form never went through Create, so it has no template. Locking and unlocking must then
    // be harmless calls that leave err at 0, and the type reads as 0.
    PlainForm bare(err, mSet.get());
    bare.LockTemplate(err);
    EXPECT_EQ(err.GetCode(), 0);
    bare.UnlockTemplate(err);
    EXPECT_EQ(err.GetCode(), 0);
    EXPECT_EQ(bare.GetFormType(), 0);
}

TEST_F(FormTest, ReadBackChecksAreReportedWithDetail100)
{
    struct Case {
        const char* id;
        uint16_t copy;
        Error_t_t recorded;
        const char* text;
    };
    // The rules resemble the creation checks, but the codes differ: S with copy number 1 is 582 at
    // creation and 542 here, as is C without a parent. The copy limit is 534 in both.
    const std::vector<Case> cases = {
        {"S", 1, 542, "Form set as single-copy but given a copy number in the data file.FormID: A:S with type 1 "
                      "and copy number 1"},
        {"M", 0, 542, "Form set as multi-copy with no copy number in the data file.FormID: A:M with type 2"},
        {"C", 1, 542, "form changed from top-level to assosciated to without a parent in the data file. FormID: A:C"},
        {"L", 3, 534, "A:L"},
        {"NOPE", 0, 501, "Missing form template: A:NOPE"},
    };
    for (const Case& c : cases) {
        zpError err(0);
        zccEntityHeader header;
        zpArrayList errors{true};
        zccLoadContext lc{&header, 0, &errors, 0, 0, nullptr, nullptr};
        // Only the ID and copy number are set, as they would be known from stored data.
        // SetFormInfo has to find the template by ID and check the copy number against it.
        PlainForm form(err, mSet.get());
        form.SetFormID(zctFormID(c.id));
        form.SetCopyNumber(c.copy);
        form.SetFormInfo(err, lc);
        // The caller sees only that the item was abandoned. The real cause goes into the error
        // list of the load context, with the form's ID and detail code 100.
        EXPECT_EQ(err.GetCode(), kccErrItemAbandoned) << c.id;
        ASSERT_EQ(errors.GetCount(), 1) << c.id;
        auto* recorded = static_cast<zccLoadError*>(errors.GetAt(0));
        EXPECT_EQ(recorded->GetError().GetCode(), c.recorded) << c.id;
        EXPECT_EQ(recorded->GetDetailCode(), 100) << c.id;
        // The IDs are compared over exactly eight characters with an explicit length, so the check
        // does not rely on a terminator.
        EXPECT_EQ(std::string(recorded->GetID(), 8), std::string(zctFormID(c.id).GetChars(), 8));
        EXPECT_NE(ErrorText(recorded->GetError()).find(c.text), std::string::npos) << ErrorText(recorded->GetError());
        errors.DeleteAll();
    }
}

TEST_F(FormTest, ReadBackTakesTheTemplateAndQuietPassDoesNothing)
{
    zpError err(0);
    zccEntityHeader header;
    zpArrayList errors{true};
    {
        zccLoadContext lc{&header, 0, &errors, 0, 0, nullptr, nullptr};
        PlainForm form(err, mSet.get());
        form.SetFormID(zctFormID("M"));
        form.SetCopyNumber(2);
        form.SetFormInfo(err, lc);
        EXPECT_EQ(err.GetCode(), 0) << ErrorText(err);
        EXPECT_EQ(form.GetFormTemplate(), Tmpl("M"));
        EXPECT_EQ(form.GetFormType(), 2);
    }
    {
        // The fourth value is 1 here and 0 in the block above, and this alone makes the pass
        // quiet. NOPE has no template and would be recorded as 501; now err stays 0 and the
        // template stays null.
        zccLoadContext quiet{&header, 0, &errors, 1, 0, nullptr, nullptr};
        PlainForm form(err, mSet.get());
        form.SetFormID(zctFormID("NOPE"));
        form.SetFormInfo(err, quiet);
        EXPECT_EQ(err.GetCode(), 0);
        EXPECT_EQ(form.GetFormTemplate(), nullptr);
    }
    // The list is shared by both blocks, so one check covers the good form and the quiet pass.
    EXPECT_EQ(errors.GetCount(), 0);
}

TEST_F(FormTest, ArrayOwnerIdsComeFromTheTemplate)
{
    zpError err(0);
    PlainForm* r = Make(err, "R", 1);
    ASSERT_NE(r, nullptr) << ErrorText(err);
    zctFormID owner, table;
    r->GetArrayOwnerIDs(err, owner, table);
    EXPECT_EQ(err.GetCode(), 0);
    // Both IDs come from attributes of R's template, string14 and string15. No M form needs to
    // exist for the owner to be named.
    EXPECT_EQ(owner, zctFormID("M"));
    EXPECT_EQ(table, zctFormID("TAB1"));
    PlainForm bare(err, mSet.get());
    // Without a template there is nothing to take the IDs from, and the call fails with 530.
    bare.GetArrayOwnerIDs(err, owner, table);
    EXPECT_EQ(err.GetCode(), 530);
}

namespace {

// Form set "B" whose header carries no string list, so its lead form cannot be named.
class FormWithoutStringsTest : public fvtest::WorldFixture<PlainFormSet> {
protected:
    void SetUp() override
    {
        fvtest::FormSetFolders::SetUp();
        zpError err(0);
        // The header is written by hand because HeaderHome is what the other fixture uses for a
        // complete one. S itself is a valid single-copy form, so only the header can make its
        // creation fail.
        Write("b.tpl", Template(R"(<home group="1"><formSet id="18500" set="B" number="1"/></home>)" +
                                FormHome(2, "S", "B", 1, 1, "", "copyType=\"1\"")));
        OpenWorld(err, "B");
        ASSERT_EQ(err.GetCode(), 0) << ErrorText(err);
    }
};

} // namespace

TEST_F(FormWithoutStringsTest, UnreadableStringListFailsCreationWithItsCode)
{
    Error_t_t expected = 0;
    try {
        // The same lookup is run directly to learn which code it throws, so the test does not fix
        // a number of its own.
        mSet->GetFormSetTemplate()->GetMainFormID();
    } catch (const zpExceptionBase& e) {
        expected = zpError(e).GetCode();
    }
    // If the lookup threw nothing, expected would still be 0 and the comparison below would prove
    // nothing.
    ASSERT_NE(expected, 0);

    zpError err(0);
    auto* form = new PlainForm(err, mSet.get());
    form->Create(err, nullptr, nullptr, zctFormID("S"), 0, 0, 0, 0);
    EXPECT_EQ(err.GetCode(), expected);
    // The failed form is deleted by hand before the lists are checked, so the last line covers
    // both the failed creation and the destructor.
    delete form;
    EXPECT_TRUE(Copies("S").empty());
}
