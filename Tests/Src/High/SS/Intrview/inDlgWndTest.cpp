// The interview dialog window over the sample interview: headless, the
// sample's dialogs shown as platform controls, entries stored through the
// runtime controls, a refused entry kept with its message, and Back; on the
// suite's own Xvfb, the window's size and its controls' rectangles and pixels.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>


#include "Platform/Win32/Win32Harness.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Intrview/inCtrlBs.h"
#include "Src/High/SS/Intrview/inDlgInf.h"
#include "Src/High/SS/Intrview/inDlgWnd.h"
#include "Src/High/SS/Intrview/inIntItm.h"
#include "Src/High/SS/Intrview/inIntMan.h"
#include "Src/High/SS/Intrview/inPCMSt.h"
#include "Src/High/SS/Intrview/inQASeq.h"
#include "Src/High/SS/Intrview/inTpStag.h"
#include "Src/Low/AT/Intrview/inAtTree.h"
#include "Tests/Src/High/SS/Intrview/inDialogFixture.h"
#include "Tests/Src/High/SS/Intrview/inTopicSuite.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"
#include "Tests/App/Host/displayDriver.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"

namespace {

using intest::Printed;

// Runs the interview dialog window through its own controls and checks what reaches the forms.
// SetUp builds an application, a form set with one W-2, an item manager and a process control
// whose sequence has a stage for each topic. NextDialog steps the process control to a dialog, and
// Show replaces the window with one over the current dialog. Tests then type into controls found
// by label, press buttons by kind and read the forms back with Stored. Control pointers die with
// their window, so they must be looked up again after NextDialog or Show.
std::string TextOf(CWnd* wnd)
{
    // A missing label or control reads as a marker no caption uses, so a comparison fails with a
    // readable value instead of crashing.
    if (wnd == nullptr)
        return "<none>";
    // The buffer needs one character more than the text, because GetWindowText counts the
    // terminating null in the size it is given. It returns the characters copied without the null:
    // "Edit" has length 4, gets a buffer of 5, and is cut back to 4.
    std::string text(size_t(wnd->GetWindowTextLength()) + 1, '\0');
    text.resize(size_t(wnd->GetWindowText(text.data(), int(text.size()))));
    return text;
}

class InterviewWindowTest : public intest::TopicTreeSuite {
protected:
    // Runs once for each suite, and the derived suites inherit it. The compiled sample is shared
    // by a suite's tests, while entity, form set and controls are made afresh in SetUp.
    static void SetUpTestSuite() { StartTopicWorld({fvtest::ReadTextFile(FV_SAMPLE_TEMPLATE_XML)}); }
    void SetUp() override
    {
        // The harness comes first, then the display if one is wanted, then the application.
        // Windows are created only after all three stand.
        harness = std::make_unique<fvplatform::Harness>();
        if (WantsDisplay()) {
            ASSERT_TRUE(x.Start());
        }
        app = std::make_unique<aftest::TestApp>();
        ASSERT_TRUE(app->InitInstance());
        entity = world->NewEntity();
        set = world->AddFormSet(*entity, "S2026USW2PAY");
        // One W-2 is there before the interview starts. The list tests count on it: Add takes the
        // number from one to two.
        w2 = fvtest::FormMLWorld::AddForm(set, "W2", 1);
        zpError e(0);
        manager = std::make_unique<zinInterviewItemManager>(e, set, 1, 7, nullptr, nullptr, 3);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        pcm = std::make_unique<zinProcessControl>(e, set);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        // The process control gets a plain pointer while the fixture keeps ownership, so the
        // manager has to outlive it. TearDown resets them in that order.
        pcm->AddItemManager(manager.get());
        // Handed over by StartQASequence below; the fixture keeps no pointer to the sequence or
        // its stages.
        auto* sequence = new zinQASequence;
        for (const char* topic : Topics()) {
            std::vector<zinInterviewItem*> items;
            manager->CollectItemsByTopicAddress(e, topic, items);
            // The check also guards items[0] below. When several items match a topic, the first
            // one gives the stage its address.
            ASSERT_FALSE(items.empty()) << topic;
            zinTopicAddress* address = manager->MakeAddress(e, items[0]);
            sequence->AddStage(new zinTopicStage(e, set, address, 1));
        }
        // One check covers the whole loop, since addresses and stages all report into the same
        // error object.
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        ASSERT_TRUE(pcm->StartQASequence(sequence).IsOK());
    }
    void TearDown() override
    {
        // The window shows a dialog of the process control, and the process control works with the
        // manager, so they go in that order, before the application they ran under.
        window.reset();
        pcm.reset();
        manager.reset();
        // GoogleTest calls TearDown even after a fatal failure in SetUp, so the application may
        // not have been made.
        if (app) {
            if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
                app->m_pMainWnd->DestroyWindow();
            // Cleared after the window is destroyed, so that ExitInstance does not find a pointer
            // to a dead main window.
            app->m_pMainWnd = nullptr;
            app->ExitInstance();
        }
        app.reset();
        harness.reset();
        if (WantsDisplay())
            x.Stop();
        // The base class comes last, when nothing of this fixture works on the form set any more.
        FormMLSuite::TearDown();
    }
    // Steps to the next dialog and shows it.
    std::string NextDialog()
    {
        uint32_t type = 0;
        uint16_t finished = 0;
        // Steps that are not dialogs, such as a save, are passed over. Ten steps without a dialog
        // end the search, so a sequence that never shows one cannot hang the test.
        for (int i = 0; i < 10; ++i) {
            const zpError e = pcm->DoNext(type, finished);
            // An ASSERT cannot be used here because the function returns a value. The error is
            // noted and the loop left by the test below.
            EXPECT_TRUE(e.IsOK()) << Printed(e);
            if (e.IsError() || finished || type == zinProcessControl::kStepDialog)
                break;
        }
        return Show();
    }
    // Shows the dialog that is current already, without stepping. Tests call it directly after
    // DoBack or a list button, where a further DoNext would move past the dialog they want.
    // Without a current dialog it returns "", which matches no expected tag.
    std::string Show()
    {
        // The old window goes before the new one is made, so two interview windows never exist
        // side by side.
        window.reset();
        zinDialogInfo* dialog = pcm->CurrentDialog();
        if (dialog == nullptr)
            return "";
        window = std::make_unique<zinInterviewDialogWnd>(dialog);
        EXPECT_TRUE(window->Create(kinInterviewDialogTemplate, nullptr));
        zpString tag;
        dialog->GetTag(tag);
        return tag.GetText();
    }
    // The control of the edit labelled so, or null.
    CWnd* Labelled(const char* label)
    {
        for (uint16_t i = 0; i < window->GetHelper().GetLayoutControlCount(); ++i)
            if (TextOf(window->GetLabelWindow(i)) == label)
                return window->GetControlWindow(i);
        return nullptr;
    }
    std::string Stored(zccForm* form, const char* field)
    {
        zpError e(0);
        // The value is fetched and turned into text between the lock and the unlock. After that
        // the pointer is only compared with null.
        form->LockValues(e);
        const zccValue* value = form->GetFieldValue(e, zctFormID(field), 0, false);
        zpString text;
        if (value != nullptr)
            value->GetString(e, text);
        form->UnlockValues();
        return value != nullptr ? text.GetText() : "<none>";
    }
    bool Press(int32_t kind)
    {
        // Buttons are found by kind, not position, since each dialog has its own set. A negative
        // index means no such button, and must be caught before the cast to an unsigned type.
        const int entry = window->FindButton(kind);
        EXPECT_GE(entry, 0) << kind;
        return entry >= 0 && window->PressButton(uint16_t(entry));
    }

    // Asked by SetUp and TearDown alike, so an override must give the same answer throughout a
    // test. The virtual call works there because GoogleTest runs SetUp after the fixture is fully
    // constructed.
    virtual bool WantsDisplay() const { return false; }
    // The topics the sequence runs, a stage each.
    virtual std::vector<const char*> Topics() const { return {"Employer", "Employee"}; }

    fvtest::DisplayDriver x;
    std::unique_ptr<fvplatform::Harness> harness;
    std::unique_ptr<aftest::TestApp> app;
    // Not owned here: the set is made in the entity, and the W-2 below in the set. Once a test
    // deletes that W-2 the pointer must not be used.
    zccValueFormSet* set = nullptr;
    zccValueForm* w2 = nullptr;
    std::unique_ptr<zinInterviewItemManager> manager;
    std::unique_ptr<zinProcessControl> pcm;
    std::unique_ptr<zinInterviewDialogWnd> window;
};

TEST_F(InterviewWindowTest, TheEmployeeDialogShowsItsControls)
{
    ASSERT_EQ(NextDialog(), "Employer");
    ASSERT_TRUE(Press(kinButtonContinue));
    ASSERT_EQ(NextDialog(), "Employee");
    std::vector<std::string> labels;
    // Entries without a label window are left out, so the list below holds only labelled ones, in
    // layout order.
    for (uint16_t i = 0; i < window->GetHelper().GetLayoutControlCount(); ++i)
        if (CWnd* label = window->GetLabelWindow(i))
            labels.push_back(TextOf(label));
    EXPECT_EQ(labels, (std::vector<std::string>{"Employee's social security number", "First name and initial",
                                                "Last name", "Suffix", "1 Wages, tips, other compensation",
                                                "2 Federal income tax withheld", "3 Social security wages",
                                                "4 Social security tax withheld", "5 Medicare wages and tips",
                                                "6 Medicare tax withheld", "12 Code", "12 Amount"}));
    auto* code = dynamic_cast<CComboBox*>(Labelled("12 Code"));
    ASSERT_NE(code, nullptr) << "the box-12 popup is a combo box";
    // The low two bits of a combo box's style give its type: 1 simple, 2 drop-down, 3 drop-down
    // list. Only the last keeps the user from typing a code of his own.
    EXPECT_EQ(code->GetStyle() & 0x3, DWORD(CBS_DROPDOWNLIST));
    // Box 13: the grid's three check boxes, one row.
    std::vector<CRect> boxes;
    // The low four bits of a button's style hold its type, so the mask drops flags such as
    // WS_VISIBLE before the comparison.
    for (CWnd* w : window->GetAllWindows())
        if (auto* b = dynamic_cast<CButton*>(w); b && (b->GetStyle() & 0xF) == BS_AUTOCHECKBOX) {
            CRect r;
            // Screen coordinates will do here, because the boxes are compared only with each
            // other.
            b->GetWindowRect(&r);
            boxes.push_back(r);
        }
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[1].top, boxes[0].top);
    // Touching is allowed, overlapping is not: if the first box ends at 100, the second may start
    // at 100 but not at 99.
    EXPECT_GT(boxes[1].left, boxes[0].right - 1);
    EXPECT_EQ(window->GetHelper().GetSizeClass() >= 1, true);
    EXPECT_EQ(window->GetLayoutResult(), 1) << "the dialog fits its width";
}

TEST_F(InterviewWindowTest, ContinueStoresTheEntriesAndARefusedOneKeepsTheDialog)
{
    ASSERT_EQ(NextDialog(), "Employer");
    ASSERT_TRUE(Press(kinButtonContinue));
    ASSERT_EQ(NextDialog(), "Employee");
    CWnd* ssn = Labelled("Employee's social security number");
    CWnd* wages = Labelled("1 Wages, tips, other compensation");
    ASSERT_NE(ssn, nullptr);
    ASSERT_NE(wages, nullptr);
    // This entry is good and the next one is not, so the refusal has to come from the wages alone.
    ssn->SetWindowText("123456789");
    wages->SetWindowText("12a");
    EXPECT_FALSE(Press(kinButtonContinue)) << "a refused entry keeps the dialog open";
    EXPECT_EQ(window->GetMessageText(), "1 Wages, tips, other compensation: The entry is not valid here.");
    EXPECT_EQ(window->GetMessageText().find("12a"), std::string::npos) << "the message never repeats the entry";
    EXPECT_NE(window->GetMessageWindow()->GetStyle() & WS_VISIBLE, 0u) << "the message shows beside the entry";
    // A refused press does not count as pressed, so a host asking for the kind still sees an open
    // dialog.
    EXPECT_EQ(window->GetPressedKind(), 0);

    // Only the bad entry is corrected. The number typed before the refusal is still in its control
    // and must be stored by this second press.
    wages->SetWindowText("1200.50");
    EXPECT_TRUE(Press(kinButtonContinue));
    std::vector<std::string> ssns;
    // Looks through all W-2 copies and keeps those with a number. A second stored number would
    // lengthen the list and fail the comparison.
    for (auto* form : set->GetFormsByFormID(zctFormID("W2")))
        if (std::string ssn = Stored(dynamic_cast<zccForm*>(form), "EMPSSN"); ssn != "<none>")
            ssns.push_back(ssn);
    EXPECT_EQ(ssns, std::vector<std::string>{"123-45-6789"}) << "stored in the W-2 copy, formatted";
    EXPECT_EQ(window->GetPressedKind(), kinButtonContinue);
}

TEST_F(InterviewWindowTest, BackShowsThePreviousDialogWithItsAnswer)
{
    ASSERT_EQ(NextDialog(), "Employer");
    CWnd* ein = Labelled("Employer identification number (EIN)");
    ASSERT_NE(ein, nullptr);
    ein->SetWindowText("123456789");
    ASSERT_TRUE(Press(kinButtonContinue));
    ASSERT_EQ(NextDialog(), "Employee");
    // The press only closes the dialog with Back. The process control goes back when DoBack is
    // called below.
    ASSERT_TRUE(Press(kinButtonBack));
    uint16_t atStart = 0;
    ASSERT_TRUE(pcm->DoBack(atStart).IsOK());
    // Show, not NextDialog: DoBack has already made the earlier dialog current, and another step
    // would leave it again.
    EXPECT_EQ(Show(), "Employer");
    // The window is new, so the text can only come from the stored value. That is why it reads
    // 12-3456789 and not the nine digits typed.
    EXPECT_EQ(TextOf(Labelled("Employer identification number (EIN)")), "12-3456789");
}

TEST_F(InterviewWindowTest, EachW2CarriesTheEmployerOfTheW3)
{
    ASSERT_EQ(NextDialog(), "Employer");
    Labelled("Employer identification number (EIN)")->SetWindowText("123456789");
    Labelled("Employer's name")->SetWindowText("Harbor Lane Bakery LLC");
    Labelled("Address")->SetWindowText("18 Harbor Lane");
    Labelled("City, state and ZIP code")->SetWindowText("Astoria, OR 97103");
    ASSERT_TRUE(Press(kinButtonContinue));
    ASSERT_EQ(NextDialog(), "Employee");
    // This W-2 was made in SetUp and the test types nothing into it, so its employer boxes can
    // only have been filled by the interview.
    EXPECT_EQ(Stored(w2, "EIN"), "12-3456789");
    EXPECT_EQ(Stored(w2, "ERNAME"), "Harbor Lane Bakery LLC");
    EXPECT_EQ(Stored(w2, "ERADDR"), "18 Harbor Lane");
    EXPECT_EQ(Stored(w2, "ERCITY"), "Astoria, OR 97103");
}

TEST_F(InterviewWindowTest, AnEmployerBoxLeftEmptyKeepsTheW2s)
{
    zpError e(0);
    const uint16_t field = w2->GetFieldNumber(e, zctFormID("ERNAME"));
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // The name is put straight into the W-2, past the interview. Continue on an untouched Employer
    // dialog must then not write an empty name over it.
    fvtest::FormMLWorld::Set(w2, field, 0, fvtest::FormMLWorld::Text(7, "Kept Name Co."), 1);
    ASSERT_EQ(NextDialog(), "Employer");
    ASSERT_TRUE(Press(kinButtonContinue));
    ASSERT_EQ(NextDialog(), "Employee");
    EXPECT_EQ(Stored(w2, "ERNAME"), "Kept Name Co.");
}

// The Employees dialog's list and its Add, Edit and Delete buttons.
class InterviewWindowListTest : public InterviewWindowTest {
protected:
    // The only stage. The Employee dialog is still reached in these tests, called from the list's
    // Add and Edit buttons.
    std::vector<const char*> Topics() const override { return {"Employees"}; }
    // The flat index of the dialog's multi-copy list; -1 without one.
    int ListIndex()
    {
        // An entry counts as the list when it has an Add button. The result is an int so that -1
        // can say "none"; callers cast it back for the window's methods.
        for (uint16_t i = 0; i < window->GetHelper().GetLayoutControlCount(); ++i)
            if (window->GetListButton(i, zinInterviewDialogWnd::kListAdd) != nullptr)
                return i;
        return -1;
    }
    size_t W2Count() { return set->GetFormsByFormID(zctFormID("W2")).size(); }
};

TEST_F(InterviewWindowListTest, AddCallsTheEmployeeDialogOverANewCopyAndComesBack)
{
    ASSERT_EQ(NextDialog(), "Employees");
    const int list = ListIndex();
    ASSERT_GE(list, 0) << "the list has its buttons";
    EXPECT_EQ(TextOf(window->GetListButton(uint16_t(list), zinInterviewDialogWnd::kListAdd)), "Add employee");
    EXPECT_EQ(TextOf(window->GetListButton(uint16_t(list), zinInterviewDialogWnd::kListEdit)), "Edit");
    EXPECT_EQ(TextOf(window->GetListButton(uint16_t(list), zinInterviewDialogWnd::kListDelete)), "Delete");
    EXPECT_FALSE(window->GetListButton(uint16_t(list), zinInterviewDialogWnd::kListEdit)->IsWindowEnabled())
        << "no row selected";
    // The press is refused as well, so the disabled look is not the only thing that keeps Edit
    // from running without a row.
    EXPECT_FALSE(window->PressListButton(uint16_t(list), zinInterviewDialogWnd::kListEdit));

    ASSERT_TRUE(window->PressListButton(uint16_t(list), zinInterviewDialogWnd::kListAdd));
    // The copy exists as soon as the button is pressed, before the next step shows any dialog.
    ASSERT_EQ(W2Count(), 2u) << "a new W-2 copy";
    zpString answer;
    pcm->GetUserAnswer(answer);
    // The button leaves this word as the user's answer, just as if it had been given in a dialog.
    EXPECT_STREQ(answer.GetText(), "added");
    ASSERT_EQ(NextDialog(), "Employee");
    Labelled("Employee's social security number")->SetWindowText("987654321");
    Labelled("Last name")->SetWindowText("Brannigan");
    ASSERT_TRUE(Press(kinButtonContinue));
    zccForm* added = nullptr;
    // The new copy is told apart by its copy number, 2; the one from SetUp is number 1.
    for (auto* form : set->GetFormsByFormID(zctFormID("W2")))
        if (form->GetCopyNumber() == 2)
            added = dynamic_cast<zccForm*>(form);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(Stored(added, "EMPSSN"), "987-65-4321") << "the dialog edits the new copy";
    EXPECT_EQ(Stored(w2, "EMPSSN"), "<none>") << "the first copy is left alone";

    ASSERT_EQ(NextDialog(), "Employees") << "the list comes back once the employee is done";
    // The index and the control are asked for again because NextDialog has built a new window.
    auto* rows = dynamic_cast<CListBox*>(window->GetControlWindow(uint16_t(ListIndex())));
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->GetCount(), 3) << "the headings and two W-2s";
}

TEST_F(InterviewWindowListTest, EditStepsIntoTheSelectedRowsEmployee)
{
    ASSERT_EQ(NextDialog(), "Employees");
    ASSERT_TRUE(window->PressListButton(uint16_t(ListIndex()), zinInterviewDialogWnd::kListAdd));
    ASSERT_EQ(NextDialog(), "Employee");
    Labelled("Last name")->SetWindowText("Second");
    ASSERT_TRUE(Press(kinButtonContinue));
    ASSERT_EQ(NextDialog(), "Employees");

    const uint16_t list = uint16_t(ListIndex());
    auto* rows = dynamic_cast<CListBox*>(window->GetControlWindow(list));
    ASSERT_NE(rows, nullptr);
    // Row 0 holds the headings, row 1 the first W-2 and row 2 the one just added.
    rows->SetCurSel(2);  // the second W-2, below the headings
    // SetCurSel sends no notification of its own, so the test sends the one a click would cause.
    // Without it the window would not hear of the selection and enable Edit.
    window->SendMessage(WM_COMMAND, MAKEWPARAM(rows->GetDlgCtrlID(), LBN_SELCHANGE), LPARAM(rows->m_hWnd));
    EXPECT_TRUE(window->GetListButton(list, zinInterviewDialogWnd::kListEdit)->IsWindowEnabled());
    ASSERT_TRUE(window->PressListButton(list, zinInterviewDialogWnd::kListEdit));
    ASSERT_EQ(NextDialog(), "Employee");
    EXPECT_EQ(TextOf(Labelled("Last name")), "Second") << "the selected row's W-2";
}

TEST_F(InterviewWindowListTest, DeleteAsksFirstAndTheListShowsWhatIsLeft)
{
    ASSERT_EQ(NextDialog(), "Employees");
    ASSERT_TRUE(window->PressListButton(uint16_t(ListIndex()), zinInterviewDialogWnd::kListAdd));
    ASSERT_EQ(NextDialog(), "Employee");
    // Only the second W-2 gets a name, which later shows which of the two was left.
    Labelled("Last name")->SetWindowText("Kept");
    ASSERT_TRUE(Press(kinButtonContinue));
    ASSERT_EQ(NextDialog(), "Employees");
    ASSERT_EQ(W2Count(), 2u);

    // The first W-2, then "No": nothing goes and the list shows again.
    auto select = [&](int row) {
        // Looked up at each call, because a new window replaces the old between the two uses.
        auto* rows = dynamic_cast<CListBox*>(window->GetControlWindow(uint16_t(ListIndex())));
        ASSERT_NE(rows, nullptr);
        rows->SetCurSel(row);
    };
    auto answer = [&](const char* title) {
        // Yes and No are found by caption. The cast keeps out a label with the same text, and
        // false means the window shows no such button.
        for (CWnd* w : window->GetAllWindows())
            if (TextOf(w) == title && dynamic_cast<CButton*>(w) != nullptr) {
                window->SendMessage(WM_COMMAND, MAKEWPARAM(w->GetDlgCtrlID(), BN_CLICKED), LPARAM(w->m_hWnd));
                return true;
            }
        return false;
    };
    select(1);
    ASSERT_TRUE(window->PressListButton(uint16_t(ListIndex()), zinInterviewDialogWnd::kListDelete));
    EXPECT_EQ(window->GetPressedKind(), kinButtonOwn);
    // The question is already the current dialog after the press, so it is shown without stepping.
    ASSERT_NE(Show(), "Employees") << "the question comes first";
    ASSERT_TRUE(answer("No"));
    ASSERT_EQ(NextDialog(), "Employees");
    EXPECT_EQ(W2Count(), 2u) << "no deletes nothing";

    // The list was built again after "No", so the row has to be selected once more.
    select(1);
    ASSERT_TRUE(window->PressListButton(uint16_t(ListIndex()), zinInterviewDialogWnd::kListDelete));
    // Needed although its result is not used: it builds the window over the question, in which the
    // next line looks for its buttons.
    Show();
    ASSERT_TRUE(answer("Yes"));
    ASSERT_EQ(NextDialog(), "Employees") << "the list shows again";
    ASSERT_EQ(W2Count(), 1u);
    // Taken from the set, not from w2, because the first W-2 is the one that was deleted.
    auto* left = dynamic_cast<zccForm*>(set->GetFormsByFormID(zctFormID("W2")).front());
    EXPECT_EQ(Stored(left, "EELNAME"), "Kept") << "the selected W-2 went";
    auto* rows = dynamic_cast<CListBox*>(window->GetControlWindow(uint16_t(ListIndex())));
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->GetCount(), 2) << "the headings and one W-2";
}

class InterviewWindowOnDisplay : public InterviewWindowTest {
protected:
    // The one difference from the base suite: SetUp starts a display, so mapping and pixels can be
    // checked.
    bool WantsDisplay() const override { return true; }
};

TEST_F(InterviewWindowOnDisplay, MapsAtItsSizeClassWithControlsApartAndLabelsDrawn)
{
    ASSERT_EQ(NextDialog(), "Employer");
    ASSERT_TRUE(Press(kinButtonContinue));
    ASSERT_EQ(NextDialog(), "Employee");
    window->ShowWindow(SW_SHOW);
    // Mapping goes through the X server and is not done when ShowWindow returns, so messages are
    // pumped until the window has an X11 window.
    ASSERT_TRUE(x.PumpUntil([&] { return fvplatform::X11WindowOf(window->m_hWnd) != 0; }))
        << "the dialog was not mapped";
    const int sizeClass = window->GetHelper().GetSizeClass();
    // Both bounds are checked before the class is used as an index below: class 1 takes height 0
    // of the table, class 4 takes height 3.
    ASSERT_GE(sizeClass, 1);
    ASSERT_LE(sizeClass, 4);
    CRect client;
    window->GetClientRect(&client);
    EXPECT_EQ(client.Width(), zinInterviewDialogWnd::kWidth);
    EXPECT_EQ(client.Height(), zinInterviewDialogWnd::kClassHeights[sizeClass - 1]);

    std::vector<std::pair<CRect, std::string>> placed;
    for (CWnd* w : window->GetAllWindows()) {
        CRect r;
        w->GetWindowRect(&r);
        // Brought into client coordinates, so the rectangles can be held against the client area,
        // which starts at 0,0.
        window->ScreenToClient(&r);
        placed.emplace_back(r, TextOf(w));
    }
    // Guards the loops below against passing on a nearly empty window. Twelve labels with a
    // control each already make 24.
    ASSERT_GT(placed.size(), 20u);
    for (size_t i = 0; i < placed.size(); ++i) {
        const CRect& a = placed[i].first;
        EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.right <= client.right && a.bottom <= client.bottom)
            << placed[i].second << " " << a.left << "," << a.top << "," << a.right << "," << a.bottom;
        // Starts behind i, so each pair is compared once and no window with itself.
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const CRect& b = placed[j].first;
            // Right and bottom edges lie just outside a rectangle, so neighbours may touch: one
            // ending at 100 and one starting at 100 are apart.
            const bool apart = a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
            EXPECT_TRUE(apart) << placed[i].second << " overlaps " << placed[j].second;
        }
    }
    CWnd* label = window->GetLabelWindow(0);
    ASSERT_NE(label, nullptr);
    CRect r;
    label->GetWindowRect(&r);
    window->ScreenToClient(&r);
    // A blank rectangle has one colour; text on its background gives at least two.
    EXPECT_TRUE(x.PumpUntil([&] { return x.ColoursOnServer(window->m_hWnd, r).size() > 1; }, 10000)) << "the first label is not drawn";
}

// Turns a system colour into the form read from the server. A COLORREF keeps red in its lowest
// byte, the server's value keeps it highest: red 0x11, green 0x22 and blue 0x33 are 0x332211 as a
// COLORREF and 0x112233 here.
uint32_t ServerColour(int colorIndex)
{
    const COLORREF c = ::GetSysColor(colorIndex);
    return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

TEST_F(InterviewWindowOnDisplay, EditsShowTheirFrameAndTheirTextAndTheOtherControlsDraw)
{
    ASSERT_EQ(NextDialog(), "Employer");
    ASSERT_TRUE(Press(kinButtonContinue));
    ASSERT_EQ(NextDialog(), "Employee");
    window->ShowWindow(SW_SHOW);
    ASSERT_TRUE(x.PumpUntil([&] { return fvplatform::X11WindowOf(window->m_hWnd) != 0; }))
        << "the dialog was not mapped";
    CWnd* edit = Labelled("Last name");
    ASSERT_NE(edit, nullptr);
    CRect outer;
    edit->GetWindowRect(&outer);
    window->ScreenToClient(&outer);
    const std::set<uint32_t> frame{ServerColour(COLOR_WINDOWFRAME)};
    // The frame is one pixel wide, so a strip one pixel thick along the edge must hold the frame
    // colour and nothing else.
    const CRect top(outer.left, outer.top, outer.right, outer.top + 1);
    const CRect left(outer.left, outer.top, outer.left + 1, outer.bottom);
    EXPECT_TRUE(x.PumpUntil([&] { return x.ColoursOnServer(window->m_hWnd, top) == frame; }, 10000))
        << "the edit's frame is not drawn";
    EXPECT_EQ(x.ColoursOnServer(window->m_hWnd, left), frame);
    CRect inside = outer;
    // Takes off the one-pixel frame, leaving just the field's own area.
    inside.DeflateRect(1, 1);
    EXPECT_EQ(x.ColoursOnServer(window->m_hWnd, inside), std::set<uint32_t>{ServerColour(COLOR_WINDOW)})
        << "an empty field is the window colour";
    // A row just under the edit. Only the presence of the face colour is asked for, as other
    // things may be drawn in the same strip.
    EXPECT_EQ(x.ColoursOnServer(window->m_hWnd, CRect(outer.left, outer.bottom + 1, outer.right, outer.bottom + 2))
                  .count(ServerColour(COLOR_BTNFACE)),
              1u)
        << "the dialog's face round it";

    // Typed keys go to the window with the focus, so it has to be set first.
    edit->SetFocus();
    x.Type("fairbanks");
    EXPECT_TRUE(x.PumpUntil([&] { return x.ColoursOnServer(window->m_hWnd, inside).count(ServerColour(COLOR_WINDOWTEXT)); },
                            10000))
        << "the typed text is not drawn";
    // The pixels show that something was drawn; this shows that every key arrived, in order.
    EXPECT_EQ(TextOf(edit), "fairbanks");

    // The box-12 popup and the box-13 check boxes draw on the display too.
    std::vector<CWnd*> others{Labelled("12 Code")};
    for (CWnd* w : window->GetAllWindows())
        if (auto* b = dynamic_cast<CButton*>(w); b && (b->GetStyle() & 0xF) == BS_AUTOCHECKBOX)
            others.push_back(b);
    // The combo box and the three check boxes of box 13.
    ASSERT_EQ(others.size(), 4u);
    for (CWnd* w : others) {
        CRect r;
        w->GetWindowRect(&r);
        window->ScreenToClient(&r);
        EXPECT_GT(x.ColoursOnServer(window->m_hWnd, r).size(), 1u) << TextOf(w) << " is not drawn";
    }
}

}  // namespace
