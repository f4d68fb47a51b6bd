// The hard-copy filing precondition over builder-made form sets: a payroll
// set V (its e-file box P/EF and status field P/ST) and, for the federal road,
// a set F of its own box FF/EF in the same entity. A check box reads "X" when
// on and "" when off.
#include "Src/High/SS/FormsPrint/flHCFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Tests/Src/High/SS/FormsPrint/flPrintFixture.h"

namespace {

using fltest::TestTarget;

// BuildSets writes these flag words into the template text in decimal, so 0x10002 goes in as 65538
// and 0x20002 as 131074.
constexpr uint32_t kPayroll = 0x10002;
constexpr uint32_t kFederal = 0x20002;

// The main window of the run, which keeps the commands it hears.
class CommandWindow : public CFrameWnd {
public:
    // The command is noted before the base class handles it, so it is kept whatever the base
    // answers; the base's answer is passed on unchanged.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        heard.push_back(LOWORD(wParam));
        return CFrameWnd::OnCommand(wParam, lParam);
    }
    std::vector<UINT> heard;
};

// Each test builds its sets, puts values in, runs the check and reads the fields back twice: while
// the precondition object lives and after it is destroyed. The inner braces in the tests mark that
// lifetime, since the destructor is what puts the saved values back.
class HardCopy : public fltest::PrintWorld {
protected:
    // payrollBlocks go into V's header; with a federal set F when federal.
    void BuildSets(const std::string& payrollBlocks, bool federal = false)
    {
        // P and FF share this list. __POR__ has to stay second, because the fixture's Add writes
        // its mark to field number 2.
        const char fields[] = R"(<fields id="1900"><field id="A" kind="7"/><field id="__POR__" kind="10"/>
                                 <field id="EF" kind="3"/><field id="ST" kind="7"/></fields>)";
        std::string all = fvtest::HeaderHome(1, "V", 1, payrollBlocks, "flags=\"" + std::to_string(kPayroll) + "\"") +
                          fvtest::FormHome(2, "P", "V", 2, 1, fields,
                                           R"(copyType="1" sname="P" lname="P Form" print="CWFP02LC33333.")");
        if (federal)
            all += fvtest::HeaderHome(3, "F", 2, R"(<elfIds id="4180" form="FF" field="EF"/>)",
                                      "flags=\"" + std::to_string(kFederal) + "\"") +
                   fvtest::FormHome(4, "FF", "F", 1, 2, fields, R"(copyType="1")");
        Write("v.tpl", fvtest::Template(all));
        Open("V");
        MakeDocument();
        Add("P", 0);
        // The federal set is added to the entity the document already has, so both sets are found
        // side by side. formSet was fetched in MakeDocument and goes on meaning the payroll set.
        if (federal) {
            zpError err(kNoError);
            zctFormSet* fTemplate = mEntities->GetFormSetTemplateList()->FindFormSet("F");
            ASSERT_NE(fTemplate, nullptr);
            federalSet = new zccValueFormSet(err, document->GetEntity(), fTemplate);
            ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        }
        // One window is held under two pointers: main lets the fixture's TearDown destroy it, and
        // commands keeps the derived type so that tests can read heard.
        auto* window = new CommandWindow;
        ASSERT_TRUE(window->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr));
        main = window;
        commands = window;
        app->m_pMainWnd = main;
    }
    static void Put(zccFormSet* set, const char* form, const char* field, const char* text)
    {
        zpError err(kNoError);
        zccValueLoader loader(set);
        loader.SetFieldText(err, zctFormID(form), zctFormID(field), zpString(text), 0, 0, 0);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }
    // A failed read comes back as "error" and its code, so it can't pass for an empty field in a
    // comparison with "".
    static std::string Get(zccFormSet* set, const char* form, const char* field)
    {
        zpError err(kNoError);
        zpString text;
        zccValueLoader loader(set);
        loader.GetFieldText(err, zctFormID(form), zctFormID(field), 0, text);
        return err.IsOK() ? text.GetText() : "error " + std::to_string(err.GetCode());
    }
    // The job's own filing check for mode; the precondition lives in made.
    bool Check(uint32_t mode, std::unique_ptr<zafPreCondition>& made)
    {
        // A job made by an earlier call is used again, so a loop over modes changes the mode and
        // nothing else.
        TestTarget& target = job ? *job : MakeJob();
        target.GetSettings().mode = mode;
        return target.CheckFilingPrecondition(made);
    }
    int Heard(UINT command) const
    {
        int n = 0;
        for (UINT c : commands->heard)
            n += c == command ? 1 : 0;
        return n;
    }

    zccValueFormSet* federalSet = nullptr;
    CommandWindow* commands = nullptr;
};

// The first block names the e-file box, the second the status field. A test that passes an empty
// string instead gets a payroll set with neither.
const char kPayrollBlocks[] = R"(<elfIds id="4180" form="P" field="EF"/><efAddress id="4182" form="P" field="ST"/>)";

TEST_F(HardCopy, AFilingRunClearsThePayrollBoxAndPutsItBack)
{
    BuildSets(kPayrollBlocks);
    Put(formSet, "P", "EF", "1");
    Put(formSet, "P", "ST", "A");
    {
        std::unique_ptr<zafPreCondition> made;
        EXPECT_TRUE(Check(kflModeFiling, made));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(Get(formSet, "P", "EF"), "");
        // A payroll set's status field is no check box and stays.
        EXPECT_EQ(Get(formSet, "P", "ST"), "A");
        // Both filled fields count as saved, ST too although its value was left alone. With the
        // two Put calls left out, as in the empty-box test below, the count is 0.
        EXPECT_EQ(static_cast<zflHardCopyFiling*>(made.get())->GetSavedCount(), 2u);
    }
    EXPECT_EQ(Get(formSet, "P", "EF"), "X");
    EXPECT_EQ(Get(formSet, "P", "ST"), "A");
    // This is read after the restore, so it covers both directions: neither clearing nor putting
    // back the payroll box sends the main window a command.
    EXPECT_TRUE(commands->heard.empty());
}

TEST_F(HardCopy, RecordsModesOnlyKeepTheBooks)
{
    BuildSets(kPayrollBlocks);
    Put(formSet, "P", "EF", "1");
    for (uint32_t mode : {kflModeRecords, kflModeRecordsReturnOnly, kflModeRecordsAllWorksheets}) {
        {
            std::unique_ptr<zafPreCondition> made;
            EXPECT_TRUE(Check(mode, made));
            ASSERT_NE(made, nullptr) << mode;
            EXPECT_EQ(Get(formSet, "P", "EF"), "X") << mode;
            // The test blanks the box itself, because these modes leave it alone. Without this
            // step the "X" expected below would prove nothing about a restore. That restore also
            // gives the next mode its starting value.
            Put(formSet, "P", "EF", "");
        }
        EXPECT_EQ(Get(formSet, "P", "EF"), "X") << mode;
    }
}

// The check succeeds and leaves made null in these modes, so a true answer does not promise an
// object to look at.
TEST_F(HardCopy, OtherModesMakeNone)
{
    BuildSets(kPayrollBlocks);
    for (uint32_t mode : {kflModeCallerList, kflModeSpecificForms, kflModeCurrentForm, kflModeAllForms}) {
        std::unique_ptr<zafPreCondition> made;
        EXPECT_TRUE(Check(mode, made));
        EXPECT_EQ(made, nullptr) << mode;
    }
}

TEST_F(HardCopy, AnEmptyBoxIsNotRecordedAndStaysCleared)
{
    BuildSets(kPayrollBlocks);
    {
        std::unique_ptr<zafPreCondition> made;
        EXPECT_TRUE(Check(kflModeFiling, made));
        EXPECT_EQ(static_cast<zflHardCopyFiling*>(made.get())->GetSavedCount(), 0u);
    }
    EXPECT_EQ(Get(formSet, "P", "EF"), "");
}

// The preconditions are built directly here, without a job, to vary the reason alone. No reason
// and kflErrReturnHasErrors both leave the condition met, while kflErrPlanMode refuses it.
TEST_F(HardCopy, WithoutElfIDsOnlyTheAlternativeFilingTestDecides)
{
    BuildSets("");
    zflHardCopyFiling plain(formSet, 1);
    EXPECT_TRUE(plain.IsMet());
    zflHardCopyFiling withErrors(formSet, 1);
    withErrors.SetReason(zpError(kflErrReturnHasErrors));
    EXPECT_TRUE(withErrors.IsMet());
    zflHardCopyFiling refused(formSet, 1);
    refused.SetReason(zpError(kflErrPlanMode));
    EXPECT_FALSE(refused.IsMet());
}

TEST_F(HardCopy, ARefusedRunShowsItsMessageAndRestoresTheBox)
{
    BuildSets(kPayrollBlocks);
    Put(formSet, "P", "EF", "1");
    class Refusing : public TestTarget {
    public:
        using TestTarget::TestTarget;
        // The reason is set before the target gets the object, so the refusal is in place when the
        // target asks whether the condition is met.
        zafPreCondition* CreateFilingPrecondition(zccFormSet* set, bool check) override
        {
            auto* made = new zflHardCopyFiling(set, check ? 1 : 0);
            made->SetReason(zpError(kflErrPlanMode));
            return made;
        }
    };
    // This target is local rather than the fixture's job, because Check would make a plain
    // TestTarget. It goes out of scope before TearDown frees the document it points to.
    Refusing target(new zflFactory, document.get());
    target.GetSettings().mode = kflModeFiling;
    {
        std::unique_ptr<zafPreCondition> made;
        EXPECT_FALSE(target.CheckFilingPrecondition(made));
        EXPECT_EQ(target.GetFilingError().GetCode(), kflErrPlanMode);
        // A refusal does not undo the clearing at once. The box stays empty until made is
        // destroyed, so a caller has to let go of the object even when the run does not go on.
        EXPECT_EQ(Get(formSet, "P", "EF"), "");
    }
    EXPECT_EQ(Get(formSet, "P", "EF"), "X");
}

TEST_F(HardCopy, TheFederalRoadClearsItsBoxAndEachPayrollStatus)
{
    BuildSets(kPayrollBlocks, true);
    Put(federalSet, "FF", "EF", "1");
    Put(formSet, "P", "ST", "A");
    Put(formSet, "P", "EF", "1");
    // The federal set has to be current before the check runs. The payroll values are put in
    // beforehand too, as the check saves what it finds at that moment.
    document->GetEntity()->SetCurrentFormSet(federalSet);
    {
        std::unique_ptr<zafPreCondition> made;
        EXPECT_TRUE(Check(kflModeFiling, made));
        EXPECT_EQ(Get(federalSet, "FF", "EF"), "");
        // The status field is set to "0", not blanked like a check box, and its "A" returns with
        // the restore.
        EXPECT_EQ(Get(formSet, "P", "ST"), "0");
        // The payroll set's own box is the federal road's business no more.
        EXPECT_EQ(Get(formSet, "P", "EF"), "X");
        EXPECT_EQ(Heard(kflCmdEFileFieldsChanging), 1);
        EXPECT_EQ(Heard(kflCmdEFileFieldsChanged), 1);
        // Two commands in all, one of each kind and the changing one first, fix the order
        // completely. They are counted inside the braces, so whatever the restore sends is left
        // out.
        ASSERT_EQ(commands->heard.size(), 2u);
        EXPECT_EQ(commands->heard[0], kflCmdEFileFieldsChanging);
    }
    EXPECT_EQ(Get(federalSet, "FF", "EF"), "X");
    EXPECT_EQ(Get(formSet, "P", "ST"), "A");
}

TEST_F(HardCopy, TheRefusalMessageIsAPlainSentence)
{
    zpError err(kNoError);
    zafString text(err, kflStrHardCopyEligibility);
    EXPECT_STREQ(text.GetText(), "This return cannot be filed on paper until its errors are corrected.");
}

}  // namespace
