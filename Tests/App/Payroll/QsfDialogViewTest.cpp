#include "App/Payroll/QsfDialogView.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "App/Payroll/QsfFormsInUse.h"
#include "App/Payroll/QsfFrame.h"
#include "App/Payroll/QsfPrintTarget.h"
#include "Tests/App/Payroll/archiveCountingTarget.h"
#include "App/Payroll/QsfTaxDoc.h"
#include "Src/Win/Af/AppFrame/afAlert.h"
#include "Src/Win/TF/TaxFrame/tfView.h"
#include "Src/Win/Af/AppFrame/afTip.h"
#include "Src/Win/Af/AppFrame/afDlgRes.h"
#include "Src/Win/Af/AppFrame/afMemDC.h"
#include "Tests/App/Payroll/controlText.h"
#include "Tests/App/Payroll/payrollDataFixture.h"
#include "Tests/App/Payroll/worksheetDocument.h"

namespace {

using fvtest::MockHost;
using fvtest::PayrollDataTest;

class DialogViewTest : public PayrollDataTest {
protected:
    // A document with a summary worksheet and a transmittal, shown through the application.
    zQsfTaxDoc* Shown(const char* key, int32_t debug = 0, uint8_t eFile = 0, int32_t pdf = 1, int32_t records = 1)
    {
        zQsfTaxDoc* document = OpenPayroll([](zccFormSet* set) {
            Set(AddForm(set, "SUMWKSER"), "EIN", "12-3456789");
            Set(AddForm(set, "W3TRANS"), "TOTAL", "5");
        });
        const zpError shown = app->ShowForms(key, pdf, records, debug, 0, eFile, 0, 0, 0, 0, "");
        std::ostringstream text;
        shown.Print(text, " | ");
        EXPECT_EQ(shown.GetCode(), 0) << text.str().substr(0, 400);
        return document;
    }
    static HWND Item(zQsfTaxDoc* document, int id) { return ::GetDlgItem(document->GetDialogView()->m_hWnd, id); }
    static bool Visible(zQsfTaxDoc* document, int id) { return (::GetWindowLongA(Item(document, id), GWL_STYLE) & WS_VISIBLE) != 0; }
    static bool Enabled(zQsfTaxDoc* document, int id) { return ::IsWindowEnabled(Item(document, id)) != FALSE; }
    static std::string TextOf(zQsfTaxDoc* document, int id)
    {
        char text[256] = {};
        ::GetWindowTextA(Item(document, id), text, sizeof text);
        return text;
    }
    static RECT Place(zQsfTaxDoc* document, int id)
    {
        RECT r{};
        ::GetWindowRect(Item(document, id), &r);
        POINT origin{r.left, r.top};
        ::ScreenToClient(document->GetDialogView()->m_hWnd, &origin);
        return RECT{origin.x, origin.y, origin.x + (r.right - r.left), origin.y + (r.bottom - r.top)};
    }
};

TEST_F(DialogViewTest, ShowingFormsSetsTheButtonsByTheOptions)
{
    zQsfTaxDoc* document = Shown("W3TRANS", 1, 0, 0, 1);
    ASSERT_NE(document->GetDialogView(), nullptr);
    ASSERT_NE(document->GetDialogView()->m_hWnd, nullptr);
    EXPECT_FALSE(Visible(document, kQsfIdSelectEmployees));  // not a W-2 interview
    EXPECT_FALSE(Enabled(document, kQsfIdSaveAsPdf));
    EXPECT_TRUE(Enabled(document, kQsfIdPrintForRecords));
    EXPECT_TRUE(Visible(document, kQsfIdGotoLine));
    EXPECT_TRUE(Visible(document, kQsfIdDump));
    EXPECT_EQ(TextOf(document, kQsfIdSubmit), "Print...");  // outside e-file
    EXPECT_FALSE(Visible(document, kQsfIdSubmissionLine));
    EXPECT_FALSE(Visible(document, kQsfIdSubmittedLabel));
    EXPECT_FALSE(Visible(document, kQsfIdArchive));  // no host of version 7
    // Outside the interviews the whole step line is hidden.
    for (int id = 1041; id <= 1048; ++id)
        EXPECT_FALSE(Visible(document, id)) << id;
}

// The view lives in a payroll form frame inside the payroll window, so the tips
// its controls (and the form editors' windows below them) register go to the
// payroll window, which gives a calculated field its own wording.
TEST_F(DialogViewTest, TheViewsFrameIsAFormWindowOfThePayrollWindowWhichHostsItsTips)
{
    zQsfTaxDoc* document = Shown("W3TRANS");
    zQsfDialogView* view = document->GetDialogView();
    ASSERT_NE(view, nullptr);
    auto* main = dynamic_cast<zQsfFrame*>(AfxGetMainWnd());
    ASSERT_NE(main, nullptr);
    CFrameWnd* frame = view->GetParentFrame();
    ASSERT_NE(dynamic_cast<zQsfFormFrame*>(frame), nullptr);
    EXPECT_EQ(::GetParent(frame->m_hWnd), main->m_hWndMDIClient);
    EXPECT_TRUE(::IsZoomed(frame->m_hWnd)); // form windows open maximised
    CWnd* button = CWnd::FromHandle(Item(document, kQsfIdSaveAndClose));
    EXPECT_EQ(zafFindHostWindow(button), main);
    EXPECT_EQ(zafFindHostWindow(&view->GetFormControl()), main);

    // A calculated field's tip registered from inside the view is the payroll text.
    ASSERT_NE(main->GetPopupTip(), nullptr);
    zafPopupTip::RegisterTip(button, 10612, nullptr, 8008, kafTipWrap | kafTipOnce, nullptr, 15000);
    const zafTipRecord* record = nullptr;
    for (int i = 0; const zafTipRecord* r = main->GetPopupTip()->GetTip(i); ++i)
        if (r->control == button->m_hWnd && r->tipId == 8008)
            record = r;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->stringId, 30015);
}

TEST_F(DialogViewTest, OneFormInUseDisablesNextAndPrevious)
{
    zQsfTaxDoc* document = OpenPayroll([](zccFormSet* set) { Set(AddForm(set, "W3TRANS"), "TOTAL", "5"); });
    (void)app->ShowForms("W3TRANS", 1, 1, 0, 0, 0, 0, 0, 0, 0, "");
    ASSERT_NE(document->GetDialogView(), nullptr);
    EXPECT_FALSE(Enabled(document, kQsfIdNext));
    EXPECT_FALSE(Enabled(document, kQsfIdPrevious));
}

TEST_F(DialogViewTest, TheStepLine)
{
    zQsfTaxDoc* document = Shown("W3TRANS");
    zQsfDialogView* view = document->GetDialogView();
    view->SetStep(1044);
    for (int id : {1041, 1042, 1043, 1048})
        EXPECT_TRUE(Visible(document, id)) << id;
    for (int id : {1044, 1045, 1046, 1047})
        EXPECT_FALSE(Visible(document, id)) << id;
    view->SetStep(static_cast<uint32_t>(-1));
    for (int id = 1041; id <= 1048; ++id)
        EXPECT_FALSE(Visible(document, id)) << id;
}

// The line between the links row and the buttons row is an etched one.
TEST_F(DialogViewTest, TheSeparatorIsAnEtchedLine)
{
    zQsfTaxDoc* document = Shown("W3TRANS");
    ASSERT_NE(Item(document, 1006), nullptr);
    EXPECT_EQ(::GetWindowLongA(Item(document, 1006), GWL_STYLE) & 0x1F, 0x10 /* SS_ETCHEDHORZ */);
}

TEST_F(DialogViewTest, ResizingMovesEachGroupByItsRule)
{
    zQsfTaxDoc* document = Shown("W3TRANS");
    zQsfDialogView* view = document->GetDialogView();
    const RECT next = Place(document, kQsfIdNext);
    const RECT save = Place(document, kQsfIdSaveAndClose);
    const RECT step = Place(document, 1042);
    const RECT formBefore = Place(document, kQsfIdFormControl);
    RECT client{};
    ::GetClientRect(view->m_hWnd, &client);
    const int w = client.right;
    const int h = client.bottom;
    view->Layout(w + 100, h + 60);
    // Right and bottom anchored, bottom anchored, top-right anchored.
    EXPECT_EQ(Place(document, kQsfIdNext).left, next.left + 100);
    EXPECT_EQ(Place(document, kQsfIdNext).top, next.top + 60);
    EXPECT_EQ(Place(document, kQsfIdSaveAndClose).left, save.left);
    EXPECT_EQ(Place(document, kQsfIdSaveAndClose).top, save.top + 60);
    EXPECT_EQ(Place(document, 1042).top, step.top);
    EXPECT_EQ(Place(document, kQsfIdSeparator).right - Place(document, kQsfIdSeparator).left, w + 100);
    // The form control: the client width, its bottom 47 above "Select Employees..." less the
    // step line's band; with the step line hidden (outside the W-2 interviews) it starts at the top.
    const RECT form = Place(document, kQsfIdFormControl);
    const int select = Place(document, kQsfIdSelectEmployees).top;
    EXPECT_EQ(form.right - form.left, w + 100);
    EXPECT_EQ(form.top, 0);
    EXPECT_EQ(formBefore.top, 0) << "the view opened with an empty band above its form";
    // A step shown: the form control sits under the step line again, as the template places it.
    view->SetStep(1042);
    const RECT under = Place(document, kQsfIdFormControl);
    EXPECT_GE(under.top, step.bottom);
    EXPECT_EQ(under.bottom - under.top, select - 47);
    // Either way the form ends at the same place.
    EXPECT_EQ(form.bottom, under.bottom);
    view->SetStep(static_cast<uint32_t>(-1));
    EXPECT_EQ(Place(document, kQsfIdFormControl).top, 0);
}

TEST_F(DialogViewTest, SaveAndCloseHandsTheEntityToTheHostBeforeTheClose)
{
    MockHost host;
    IEditableViewer* viewer = MakeViewer(&host);
    zQsfTaxDoc* document = Shown("W3TRANS");
    zQsfDialogView* view = document->GetDialogView();
    const size_t before = host.calls.size();
    view->SendMessage(WM_COMMAND, MAKEWPARAM(kQsfIdSaveAndClose, BN_CLICKED),
                      reinterpret_cast<LPARAM>(Item(document, kQsfIdSaveAndClose)));
    ASSERT_GT(host.calls.size(), before);
    EXPECT_EQ(host.calls[before].rfind("SaveEntityData(", 0), 0u) << host.calls[before];
    // The close is only posted: the frame is still there.
    EXPECT_TRUE(::IsWindow(app->m_pMainWnd->m_hWnd));
    MSG message{};
    EXPECT_TRUE(::PeekMessageA(&message, app->m_pMainWnd->m_hWnd, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    viewer->Release();
}

TEST_F(DialogViewTest, ASubmissionShowsItsLineWithTheHostsReply)
{
    MockHost host;
    host.versions = {3, 6};
    host.accept = true;
    IEditableViewer* viewer = MakeViewer(&host);
    zQsfTaxDoc* document = Shown("W3TRANS", 0, 1);
    EXPECT_TRUE(Visible(document, kQsfIdPrintForRecords));  // e-file mode shows it
    EXPECT_EQ(TextOf(document, kQsfIdSubmit), "S&ubmit Form...");
    ASSERT_TRUE(app->SubmitForm(7, 0, 9));
    ASSERT_EQ(document->IsSubmittedForEFile(), 1);
    EXPECT_TRUE(document->GetDialogView()->PrintOrEFile());
    const std::string line = TextOf(document, kQsfIdSubmissionLine);
    EXPECT_EQ(line.rfind("Submitted: ", 0), 0u) << line;
    EXPECT_EQ(line.size(), std::string("Submitted: 01/02/26  ZM Tracking #: TRACK1").size()) << line;
    EXPECT_NE(line.find("  ZM Tracking #: TRACK1"), std::string::npos) << line;
    EXPECT_TRUE(Visible(document, kQsfIdSubmissionLine));
    EXPECT_TRUE(Visible(document, kQsfIdSubmittedLabel));
    EXPECT_FALSE(Enabled(document, kQsfIdSubmit));
    viewer->Release();
}

TEST_F(DialogViewTest, ATransparentTextIsMadeFromItsDescriptionAsAChildOfTheView)
{
    zQsfTaxDoc* document = Shown("W3TRANS");
    zQsfDialogView* view = document->GetDialogView();
    zafControlData data;
    data.x = 12;
    data.y = 30;
    data.width = 150;
    data.height = 16;
    data.id = 1234;
    data.style = WS_CHILD | WS_VISIBLE | SS_CENTER;
    data.title = "Submitted for the records";
    zafTransparentTextWnd* text = nullptr;
    ASSERT_TRUE(view->CreateTransparentText(data, text));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(::GetParent(text->m_hWnd), view->m_hWnd);
    EXPECT_EQ(::GetDlgItem(view->m_hWnd, 1234), text->m_hWnd);
    EXPECT_EQ(TextOf(document, 1234), "Submitted for the records");
    EXPECT_EQ(::GetWindowLongA(text->m_hWnd, GWL_STYLE) & 0xFF, SS_CENTER);
    const RECT r = Place(document, 1234);
    EXPECT_EQ(r.left, 12);
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.right - r.left, 150);
    EXPECT_EQ(r.bottom - r.top, 16);
}

// The view laid out from its template in the platform's dialog font: every text fits its
// control (a button's inside its edges, a check box's beside its box) and the controls
// shown together do not run into each other.
TEST_F(DialogViewTest, EachControlsTextFitsItsPlaceInTheDialogFont)
{
    {
        zQsfTaxDoc* document = Shown("W3TRANS", 1, 1);
        HWND view = document->GetDialogView()->m_hWnd;
        std::vector<std::pair<HWND, RECT>> shown;
        for (HWND child = ::GetWindow(view, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            const int id = ::GetDlgCtrlID(child);
            if (id == kQsfIdFormControl || TextOf(document, id).empty())
                continue;
            const RECT r = Place(document, id);
            const SIZE text = fvtest::ControlTextExtent(child);
            char cls[32] = {};
            ::GetClassNameA(child, cls, sizeof cls);
            const LONG style = ::GetWindowLongA(child, GWL_STYLE);
            const bool button = std::string(cls) == "BUTTON";
            const bool box = button && ((style & 0xF) == BS_AUTOCHECKBOX || (style & 0xF) == BS_CHECKBOX);
            const LONG room = (r.right - r.left) - (box ? 16 : button ? 6 : 0);
            EXPECT_LE(text.cx, room) << id << " \"" << TextOf(document, id) << "\"";
            EXPECT_LE(text.cy, r.bottom - r.top) << id;
            if (style & WS_VISIBLE)
                shown.emplace_back(child, r);
        }
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j) {
                RECT both{};
                EXPECT_FALSE(::IntersectRect(&both, &shown[i].second, &shown[j].second))
                    << ::GetDlgCtrlID(shown[i].first) << " and " << ::GetDlgCtrlID(shown[j].first);
            }
    }
}

// Puts a counting print target in place of the document's own.
fvtest::ArchiveCountingTarget* CountArchives(zQsfTaxDoc* document)
{
    zafCommandTargetList& targets = document->GetCommandTargets();
    targets.Remove(kQsfPrintJobName);
    auto* target = new fvtest::ArchiveCountingTarget(document);
    zpError added(0);
    targets.Add(added, target);
    return added.IsOK() ? target : nullptr;
}

// "Print..." outside e-file: whatever the print did, the view saves the archive
// once of its own (an accepted print also archives inside the command).
TEST_F(DialogViewTest, PrintOutsideEFileArchivesADeclinedPrintOnce)
{
    MockHost host;
    host.versions = {3, 4, 5, 6, 7};
    IEditableViewer* viewer = MakeViewer(&host);
    zQsfTaxDoc* document = Shown("W3TRANS");
    fvtest::ArchiveCountingTarget* target = CountArchives(document);
    ASSERT_NE(target, nullptr);
    fvtest::CountedErrors errors;
    errors.count = 1;
    app->errorList = &errors;
    // "No" to printing the incomplete form.
    harness->ScriptModal([&](HWND modal) { EXPECT_TRUE(harness->ClickItem(modal, kafAlertFirstButtonId + 1)); });
    EXPECT_TRUE(document->GetDialogView()->PrintOrEFile());
    EXPECT_TRUE(target->WasPrintCancelled());
    EXPECT_EQ(target->archives, 1);
    app->errorList = nullptr;
    viewer->Release();
}

// A print stopped at the permission alert still leaves the archive to the view.
TEST_F(DialogViewTest, PrintStoppedByThePermissionAlertStillArchives)
{
    MockHost host;
    host.versions = {3, 4, 5, 6, 7};
    IEditableViewer* viewer = MakeViewer(&host);
    zQsfTaxDoc* document = Shown("W3TRANS", 0, 0, 1, 0);
    fvtest::ArchiveCountingTarget* target = CountArchives(document);
    ASSERT_NE(target, nullptr);
    harness->ScriptModal([&](HWND modal) { EXPECT_TRUE(harness->ClickItem(modal, kafAlertFirstButtonId)); });
    EXPECT_TRUE(document->GetDialogView()->PrintOrEFile());
    EXPECT_EQ(target->archives, 1);
    viewer->Release();
}

// Next Form steps from the form of the active form view, not from the form set's current form.
TEST_F(DialogViewTest, NextFormStepsFromTheActiveViewsForm)
{
    zQsfTaxDoc* document = Shown("W3TRANS");
    auto* formSet = dynamic_cast<zccFormSet*>(document->GetActiveFormSet());
    ASSERT_NE(formSet, nullptr);
    zccForm* worksheet = nullptr;
    zccForm* transmittal = nullptr;
    for (uint16_t i = 0; i < formSet->GetFormCount(); ++i) {
        auto* form = dynamic_cast<zccForm*>(formSet->GetFormAt(i));
        if (form != nullptr && form->GetFormID() == zctFormID("SUMWKSER"))
            worksheet = form;
        if (form != nullptr && form->GetFormID() == zctFormID("W3TRANS"))
            transmittal = form;
    }
    ASSERT_TRUE(worksheet != nullptr && transmittal != nullptr);
    if (document->GetCommandTargets().Find(kQsfFormsInUseTargetName) == nullptr) {
        zpError registered(0);
        document->RegisterCommandTargets(registered);
        ASSERT_TRUE(registered.IsOK());
    }
    auto* target = dynamic_cast<zFIUCommandTarget*>(document->GetCommandTargets().Find(kQsfFormsInUseTargetName));
    ASSERT_NE(target, nullptr);
    zQsfFormControl& control = document->GetDialogView()->GetFormControl();
    zpError shown(0);
    control.ShowForm(shown, worksheet, 0, 0);
    ASSERT_EQ(control.GetRequestedForm(), worksheet);
    // The form set names the transmittal, the one stop; the view shows the worksheet.
    formSet->SetCurrentForm(transmittal);
    ztfView view(document, worksheet);
    CWnd* before = document->GetActiveFormView();
    document->SetActiveFormView(&view);
    target->GoToAdjacentForm(true);
    document->SetActiveFormView(before);
    EXPECT_EQ(control.GetRequestedForm(), transmittal);
}

} // namespace
