// The error-alert switch: which errors raise the alert, its result, the
// check box that turns it off and command 11701.
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Win32/Win32Harness.h"
#include "Src/Win/Af/AppFrame/nvErrAlt.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"

namespace {

// The error list's flags and the active form view's form.
class FakeContext : public znvErrorAlertContext {
public:
    // The three flag methods are plain reads and writes of the fields below, so a test can set a
    // flag directly and later see what the alert wrote through SetErrorAlert.
    uint16_t GetAlertFlag() const override { return alert; }
    uint16_t GetSuppressionFlag() const override { return suppression; }
    void SetErrorAlert(uint16_t value) override { alert = value; }
    const zccForm* GetActiveForm(zafDocument* document) const override
    {
        // Only the document stored by SetUp has an active form. For another pointer the answer is
        // null.
        return document == activeDocument ? activeForm : nullptr;
    }
    // 1 means on, so each test starts with the alert raised for a matching error unless it clears
    // this field or sets suppression.
    uint16_t alert = 1;
    uint16_t suppression = 0;
    zafDocument* activeDocument = nullptr;
    const zccForm* activeForm = nullptr;
};

// Makes distinct form addresses without building forms: 1 gives address 16 and 2 gives 32. They
// may only be compared, never followed.
const zccForm* FormNumber(uintptr_t n) { return reinterpret_cast<const zccForm*>(n * 16); }

// Builds the dialog in memory. The text and check box ids must be the ones AnswerAlert looks up,
// or the script could neither read the message nor tick the box.
void RegisterAlertTemplate()
{
    using namespace fvplatform;
    DialogSpec spec;
    spec.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_SETFONT;
    spec.cx = 200, spec.cy = 90;
    spec.caption = "Error Alert";
    spec.fontName = "MS Sans Serif";
    spec.items = {
        {"STATIC", "An error has been found:", WS_VISIBLE, 0, 10, 5, 180, 10, 0xFFFF},
        {"STATIC", "", WS_VISIBLE, 0, 10, 20, 180, 20, static_cast<WORD>(kznvErrorAlertTextId)},
        {"BUTTON", "&Hide further error warnings", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 10, 50, 180, 12,
         static_cast<WORD>(kznvErrorAlertHideId)},
        {"BUTTON", "OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 75, 70, 50, 14, IDOK},
    };
    std::vector<BYTE> bytes = BuildDialogTemplate(spec);
    RegisterResource(nullptr, RT_DIALOG, MAKEINTRESOURCEA(kznvErrorAlertTemplate), bytes.data(), bytes.size());
}

class ErrorAlertTest : public aftest::AppFixture {
protected:
    // The base SetUp comes first because app is used right after it. The same document is made
    // current in the application and active in the context, so FormNumber(1) counts as the active
    // form.
    void SetUp() override
    {
        aftest::AppFixture::SetUp();
        RegisterAlertTemplate();
        document = new aftest::TestDocument;
        app->AddDocument(document);
        app->SetCurrentDocument(document);
        context.activeDocument = document;
        context.activeForm = FormNumber(1);
        zpError e(0);
        alert = new znvErrorAlert(&context);
        // Joining the document's command targets is what lets ToggleState and Choose11701 reach
        // the alert by routing instead of by a direct call.
        document->GetCommandTargets().Add(e, alert);
    }
    // Answers the next alert with OK, ticking the box first when hide is set;
    // the text it showed goes into shownText.
    void AnswerAlert(bool hide)
    {
        // Has to be called before Raise, which does not return while the dialog is open. The text
        // is read before OK is clicked, since the control goes away with the dialog.
        harness->ScriptModal([this, hide](HWND modal) {
            shownText = fvplatform::Harness::Text(::GetDlgItem(modal, kznvErrorAlertTextId));
            if (hide)
                harness->ClickItem(modal, kznvErrorAlertHideId);
            harness->ClickItem(modal, IDOK);
        });
    }
    // Puts the command in a one-item popup menu, lets the command targets update it and reads the
    // check mark back. The result is MF_CHECKED or 0, not 1 or 0.
    UINT ToggleState()
    {
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, kznvToggleErrorAlert, "Error alerts");
        CCmdUI ui;
        ui.m_nID = kznvToggleErrorAlert;
        ui.m_nIndex = 0;
        ui.m_nIndexMax = 1;
        ui.m_pMenu = &menu;
        // FALSE means the item is not greyed out when no target handles it.
        ui.DoUpdate(&document->GetCommandTargets(), FALSE);
        return menu.GetMenuState(kznvToggleErrorAlert, MF_BYCOMMAND) & MF_CHECKED;
    }
    void Choose11701() { document->GetCommandTargets().OnCmdMsg(kznvToggleErrorAlert, CN_COMMAND, nullptr, nullptr); }
    zpError Raise(const char* text, const zccForm* form, uint16_t kind)
    {
        // Starts from code 5, so an answer of 0 shows that the call replaced the code and did not
        // just hand it back.
        zpError result(5);
        return alert->OnCalcError(result, text, form, kind);
    }
    FakeContext context;
    aftest::TestDocument* document = nullptr;
    znvErrorAlert* alert = nullptr;
    std::string shownText;
};

TEST_F(ErrorAlertTest, AnErrorOnTheActiveFormShowsTheAlertAndAnswers1011)
{
    ASSERT_EQ(document->GetCommandTargets().Find("znvErrorAlert"), alert);
    AnswerAlert(false);
    EXPECT_EQ(Raise("Box 1 is negative", FormNumber(1), 3).GetCode(), kznvErrorAlertShown);
    EXPECT_EQ(harness->ModalLoopsSeen(), 1);
    EXPECT_EQ(shownText, "Box 1 is negative");
    EXPECT_FALSE(alert->IsShowing());
    EXPECT_TRUE(alert->IsAlertOn());
    EXPECT_EQ(ToggleState(), static_cast<UINT>(MF_CHECKED));
}

TEST_F(ErrorAlertTest, QuietKindsOtherFormsAndNoDocumentRaiseNothing)
{
    struct Case {
        const char* why;
        const zccForm* form;
        uint16_t kind;
    };
    // The first two cases name the active form, so only the kind can keep them quiet. The last two
    // use kind 3, which does raise the alert for the active form.
    const Case cases[] = {
        {"kind 27", FormNumber(1), 27},
        {"kind 40", FormNumber(1), 40},
        {"another form", FormNumber(2), 3},
        {"no form", nullptr, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Raise("x", c.form, c.kind).GetCode(), 0) << c.why;
    // Comes after the loop because it removes the current document, which would silence the other
    // cases too.
    app->SetCurrentDocument(nullptr);
    EXPECT_EQ(Raise("x", FormNumber(1), 3).GetCode(), 0) << "no current document";
    EXPECT_EQ(harness->ModalLoopsSeen(), 0);
    // The text is stored even when no alert is raised, here from the last quiet call.
    EXPECT_EQ(alert->GetText(), std::string("x"));
}

TEST_F(ErrorAlertTest, HidingFurtherWarningsTurnsTheSwitchOffUntil11701IsChosen)
{
    AnswerAlert(true);
    EXPECT_EQ(Raise("first", FormNumber(1), 3).GetCode(), kznvErrorAlertShown);
    // The ticked box reaches the context as SetErrorAlert(0), so the switch is kept there and not
    // only in the alert.
    EXPECT_EQ(context.alert, 0);
    EXPECT_EQ(ToggleState(), 0u);
    // No answer is scripted for this call, because no dialog may open. The count of modal loops
    // stays at 1.
    EXPECT_EQ(Raise("second", FormNumber(1), 3).GetCode(), 0);
    EXPECT_EQ(harness->ModalLoopsSeen(), 1);

    Choose11701();
    EXPECT_EQ(context.alert, 1);
    EXPECT_EQ(ToggleState(), static_cast<UINT>(MF_CHECKED));
    AnswerAlert(false);
    EXPECT_EQ(Raise("third", FormNumber(1), 3).GetCode(), kznvErrorAlertShown);
    // With the switch on again, the same command turns it off: the flag goes from 0 to 1 above and
    // back to 0 here.
    Choose11701();
    EXPECT_EQ(context.alert, 0);
}

TEST_F(ErrorAlertTest, WithTheSuppressionFlagSet11701SetsTheAlertFlag)
{
    context.suppression = 1;
    // The alert flag is still 1 here, so a suppression flag that is set outweighs it.
    EXPECT_FALSE(alert->IsAlertOn());
    EXPECT_EQ(ToggleState(), 0u);
    // The command writes 1 whenever the alert counts as off, and does not flip the flag. A flip
    // would turn 1 into 0 on this first choice.
    Choose11701();
    EXPECT_EQ(context.alert, 1);
    Choose11701(); // still off, so it stays 1
    EXPECT_EQ(context.alert, 1);
    // The form and kind would raise the alert and the flag is 1, so suppression alone makes the
    // answer 0.
    EXPECT_EQ(Raise("x", FormNumber(1), 3).GetCode(), 0);
}

} // namespace
