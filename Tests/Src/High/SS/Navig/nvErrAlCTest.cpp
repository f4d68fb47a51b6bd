// The error alert over the error list: a new error on the shown form opens
// a dialog fitted to its text, which pauses idle calculations while it lives.
#include "Tests/Src/High/SS/Navig/nvTestWorld.h"

#include "Src/High/SS/Navig/nvErrAlC.h"

namespace {

using nvtest::NavWorld;

// The alert context of the error list, with the form the user looks at.
class ShownFormContext : public znvErrorListAlertContext {
public:
    const zccForm* GetActiveForm(zafDocument*) const override { return active; }
    const zccForm* active = nullptr;
};

// Where the dialog put its parts, in its client area, and where the template has them.
struct Layout {
    RECT ok{}, hide{}, text{};
    RECT okTemplate{67, 63, 117, 77}, hideTemplate{4, 50, 114, 59}, textTemplate{4, 18, 178, 45};
    int dialogHeight = 0;
    int suspensions = 0;
    std::string shown;
};

RECT InClient(HWND dialog, int id)
{
    RECT r;
    ::GetWindowRect(::GetDlgItem(dialog, id), &r);
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    ::ScreenToClient(dialog, &tl);
    ::ScreenToClient(dialog, &br);
    return RECT{tl.x, tl.y, br.x, br.y};
}

class ErrorAlertDialogTest : public NavWorld {
protected:
    void SetUp() override
    {
        NavWorld::SetUp();
        context.active = a;
        alert = new znvCalcErrorAlert(&context);
        zpError e(0);
        document->GetCommandTargets().Add(e, alert);
        ASSERT_TRUE(e.IsOK());
    }
    // Records the next alert's layout, then ends it with the action.
    void Expect(Layout& layout, std::function<void(HWND)> end)
    {
        harness->ScriptModal([this, &layout, end](HWND modal) {
            layout.ok = InClient(modal, IDOK);
            layout.hide = InClient(modal, kznvErrorAlertHideId);
            layout.text = InClient(modal, kznvErrorAlertTextId);
            for (RECT* r : {&layout.okTemplate, &layout.hideTemplate, &layout.textTemplate})
                ::MapDialogRect(modal, r);
            RECT w;
            ::GetWindowRect(modal, &w);
            layout.dialogHeight = w.bottom - w.top;
            layout.suspensions = app->GetIdleSuspensionCount();
            layout.shown = fvplatform::Harness::Text(::GetDlgItem(modal, kznvErrorAlertTextId));
            end(modal);
        });
    }
    // Adds an error through the list; the code the alert answered.
    Error_t_t Raise(zccForm* form, uint16_t field, const std::string& text, uint16_t kind = 3)
    {
        zpError result(0);
        // Kind 1: the alert shows the text alone, without the form and the field.
        Errors().AddTextErrorEx(result, 0, form, field, 0, zpString(text.c_str()), kind, 0, 1);
        return result.GetCode();
    }
    ShownFormContext context;
    znvCalcErrorAlert* alert = nullptr;
};

TEST_F(ErrorAlertDialogTest, AOneLineTextShrinksTheDialogAndALongOneGrowsIt)
{
    const int idle = app->GetIdleSuspensionCount();
    Layout small;
    Expect(small, [this](HWND modal) { harness->ClickItem(modal, IDOK); });
    EXPECT_EQ(Raise(a, 1, "Box 1 is missing"), kznvErrorAlertShown);
    ASSERT_EQ(harness->ModalLoopsSeen(), 1);
    EXPECT_EQ(small.shown, "Box 1 is missing");
    EXPECT_EQ(small.suspensions, idle + 1);
    EXPECT_EQ(app->GetIdleSuspensionCount(), idle);
    const int shrink = small.okTemplate.top - small.ok.top;
    EXPECT_GT(shrink, 0);
    EXPECT_EQ(small.hideTemplate.top - small.hide.top, shrink);
    // The text control's bottom moved with them (within the rounding of dialog units).
    EXPECT_NEAR(small.textTemplate.bottom - small.text.bottom, shrink, 1);
    // The layout counts the caption but not the frame's height from the
    // dialog's top: every control sits that much lower than it started.
    EXPECT_EQ(small.text.top, small.textTemplate.top + ::GetSystemMetrics(SM_CYDLGFRAME));
    EXPECT_EQ(small.ok.left, small.okTemplate.left);

    std::string words;
    for (int i = 0; i < 40; ++i)
        words += "The wages in box 1 do not match the totals of the employees. ";
    Layout large;
    Expect(large, [this](HWND modal) { harness->ClickItem(modal, IDOK); });
    EXPECT_EQ(Raise(a, 2, words), kznvErrorAlertShown);
    ASSERT_EQ(harness->ModalLoopsSeen(), 2);
    const int growth = large.ok.top - large.okTemplate.top;
    EXPECT_GT(growth, 0);
    EXPECT_EQ(large.hide.top - large.hideTemplate.top, growth);
    EXPECT_EQ(large.dialogHeight - small.dialogHeight, growth + shrink);
    // Wrapped at the text control's width, which stays.
    EXPECT_EQ(large.text.right - large.text.left, large.textTemplate.right - large.textTemplate.left);
    EXPECT_EQ(large.shown, words);
}

TEST_F(ErrorAlertDialogTest, TheTickedBoxIsReportedOnOkButNotOnEscape)
{
    struct Case {
        const char* why;
        bool tick;
        bool escape;
        uint16_t reported;
    } cases[] = {
        {"ticked, OK", true, false, 1},
        {"not ticked, OK", false, false, 0},
        {"ticked, Escape", true, true, 0},
    };
    for (const Case& c : cases) {
        const int idle = app->GetIdleSuspensionCount();
        int during = -1;
        znvErrorAlertDialog dialog(alert);
        EXPECT_EQ(app->GetIdleSuspensionCount(), idle + 1) << c.why;
        harness->ScriptModal([&](HWND modal) {
            during = app->GetIdleSuspensionCount();
            if (c.tick)
                harness->ClickItem(modal, kznvErrorAlertHideId);
            if (c.escape)
                harness->PressKey(VK_ESCAPE);
            else
                harness->ClickItem(modal, IDOK);
        });
        dialog.DoModal();
        EXPECT_EQ(dialog.GetHideFurtherWarnings(), c.reported) << c.why;
        EXPECT_EQ(during, idle + 1) << c.why;
        EXPECT_EQ(app->GetIdleSuspensionCount(), idle + 1) << c.why << ": the dialog still exists";
    }
}

TEST_F(ErrorAlertDialogTest, HidingFurtherWarningsSwitchesTheListsAlertsOff)
{
    harness->ScriptModal([this](HWND modal) {
        harness->ClickItem(modal, kznvErrorAlertHideId);
        harness->ClickItem(modal, IDOK);
    });
    EXPECT_EQ(Raise(a, 1, "Box 1 is missing"), kznvErrorAlertShown);
    EXPECT_FALSE(Errors().AreAlertsOn());
    // Off now: the next error raises nothing.
    EXPECT_EQ(Raise(a, 2, "Box 2 is missing"), 0);
    EXPECT_EQ(harness->ModalLoopsSeen(), 1);
    // Errors of another form, and quiet kinds, never raise one.
    Errors().SetAlertsEnabled(1);
    EXPECT_EQ(Raise(b, 2, "Box 2 of B is missing"), 0);
    EXPECT_EQ(Raise(a, 3, "Box 3 is quiet", 27), 0);
    EXPECT_EQ(harness->ModalLoopsSeen(), 1);
}

} // namespace
