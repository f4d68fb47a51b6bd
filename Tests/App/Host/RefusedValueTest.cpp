// A value a field refuses on leaving, on a real X display: the payroll window
// shows a form whose amount may not be negative (the payroll test set, written
// by the template builder), the user types a negative amount and Tab, and the
// field keeps the user, its message tip shows on the server, nothing is stored.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "App/Payroll/QsfFormView.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/Win/Af/AppFrame/afTip.h"
#include "Tests/App/Host/displayDriver.h"
#include "Tests/App/Payroll/payrollDataFixture.h"

namespace {

class RefusedValue : public fvtest::PayrollDataTest {
protected:
    void SetUp() override
    {
        fvtest::PayrollDataTest::SetUp();
        ASSERT_TRUE(x.Start());
    }
    void TearDown() override
    {
        fvtest::PayrollDataTest::TearDown();
        x.Stop();
    }
    static std::string FocusText()
    {
        char text[64] = {};
        ::GetWindowTextA(::GetFocus(), text, sizeof text);
        return text;
    }

    fvtest::DisplayDriver x;
};

TEST_F(RefusedValue, ANegativeAmountKeepsTheUserInTheFieldShowsItsTipAndStoresNothing)
{
    zQsfTaxDoc* document = OpenPayroll([](zccFormSet* set) {
        Set(AddForm(set, "SUMWKSER"), "EIN", "12-3456789");
        AddForm(set, "LIMITS");
    });
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(app->ShowForms("LIMITS  ", 1, 1, 0, 0, 0, 0, 0, 0, 0, "").GetCode(), 0);
    ASSERT_TRUE(app->ShowFrame(SW_SHOW));
    HWND top = app->m_pMainWnd->m_hWnd;
    ASSERT_TRUE(x.HasTheKeyboard(top));
    // The amount made the current field: its editor has the keys.
    zQsfFormView* view = nullptr;
    for (HWND w : harness->AllWindows())
        if (auto* v = dynamic_cast<zQsfFormView*>(CWnd::FromHandlePermanent(w)); v && ::IsWindowVisible(w))
            view = v;
    ASSERT_NE(view, nullptr);
    zpError moved(0);
    view->SetCurrentField(moved, 1, 0, true, 0);
    ASSERT_TRUE(moved.IsOK()) << moved.GetCode();
    ASSERT_TRUE(x.PumpUntil([&] { return ::GetFocus() != nullptr && ::GetParent(::GetFocus()) == view->m_hWnd; }, 5000));
    HWND editor = ::GetFocus();
    x.Type("-5");
    ASSERT_TRUE(x.PumpUntil([&] { return FocusText() == "-5"; }, 5000)) << FocusText();
    const size_t before = x.Popups();
    x.Key(0xff09); // Tab
    ASSERT_TRUE(x.PumpUntil([&] { return x.Popups() > before; }, 5000)) << "no tip on the server";
    EXPECT_EQ(::GetFocus(), editor);
    EXPECT_EQ(FocusText(), "-5");
    // The tip says why: the amount is below its least, 0.00.
    std::string tip;
    for (HWND w : harness->AllWindows())
        if (auto* shown = dynamic_cast<zafPopupTip*>(CWnd::FromHandlePermanent(w)); shown && ::IsWindowVisible(w))
            if (const zpString* text = shown->GetCurrentText(); text != nullptr && text->GetText() != nullptr)
                tip = text->GetText();
    EXPECT_NE(tip.find("0.00"), std::string::npos) << tip;
    zpError error(0);
    zccForm* form = document->FindFormById(error, zctFormID("LIMITS"));
    ASSERT_NE(form, nullptr);
    std::unique_ptr<zccValue> stored(form->CreateValueCopyByID(error, zctFormID("AMT"), 0, false));
    zpString text;
    if (stored)
        stored->GetText(error, text, 1);
    EXPECT_EQ(std::string(text.GetText() ? text.GetText() : ""), "");
}

} // namespace
