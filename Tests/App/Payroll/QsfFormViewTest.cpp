#include "App/Payroll/QsfFormView.h"

#include <gtest/gtest.h>

#include "App/Payroll/QsfTaxDoc.h"
#include "Src/Win/TF/TaxFrame/tfCalcWt.h"
#include "Src/Win/TF/TaxFrame/tfPaintr.h"
#include "Tests/Src/Win/TF/TaxFrame/tfFormWorld.h"

namespace {

class PayrollFormPane : public tftest::FormWorld {};

TEST_F(PayrollFormPane, TheControlShowsAFormInAPayrollView)
{
    auto* control = new zQsfFormControl(1001, 1002, 10003);
    ASSERT_TRUE(control->Create(CRect(0, 0, 800, 600), frame_, 101));
    zQsfTaxDoc document;
    zpError made(kNoError);
    auto* view = dynamic_cast<zQsfFormView*>(control->CreateFormView(made, &document, form_));
    ASSERT_TRUE(made.IsOK()) << made.GetCode();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->CreateView(control, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), 65535, nullptr));
    EXPECT_EQ(::GetParent(view->m_hWnd), control->m_hWnd);
    EXPECT_EQ(view->GetContextMenuId(), 1001u);
    // The screen painter draws it, and its fields edit in place.
    ASSERT_NE(view->GetImage(), nullptr);
    EXPECT_NE(dynamic_cast<ztfPainter*>(view->GetImage()->GetPainter()), nullptr);
    EXPECT_NE(view->GetFormEditor(), nullptr);
    view->EndEditing();
    // The form-data notice is answered.
    EXPECT_EQ(::SendMessageA(control->m_hWnd, ktfFormDataChanged, 0, 0), 1);
    view->DestroyWindow();
    control->DestroyWindow();
    delete control;
}

TEST_F(PayrollFormPane, AViewOfNoFormIsNoView)
{
    zQsfFormControl control(1001, 1002, 10003);
    zpError made(kNoError);
    EXPECT_EQ(control.CreateFormView(made, nullptr, nullptr), nullptr);
    EXPECT_TRUE(made.IsError());
}

} // namespace
