/*
 * Checks how a payroll form control opens a form in a child view. The fixture feeds its base class
 * the XML of a small form whose tab order differs from its field order; Show then builds the
 * control, asks it for a view of a form and gives that view a window. A test calls Show at most
 * once, since it overwrites the pointers that TearDown later uses to destroy the windows. The last
 * test skips Show and gives its control no window.
 */
#include "App/Payroll/QsfFormView.h"

#include <gtest/gtest.h>

#include <memory>

#include "App/Payroll/QsfTaxDoc.h"
#include "Src/Win/TF/TaxFrame/tfCalcWt.h"
#include "Src/Win/TF/TaxFrame/tfPaintr.h"
#include "Tests/Src/Win/TF/TaxFrame/tfFormWorld.h"

namespace {

// A form whose second-group field stands in the tab order between A and B.
const char kLateInTabOrder[] = R"(<fields id="1900">
  <field id="A" kind="7"/><field id="B" kind="7"/><field id="C" kind="7"/></fields>
  <fields id="1901"><field id="LATE" kind="7"/></fields>
  <tabOrder id="2110"><entry field="1" table="0"/><entry field="4" table="0"/><entry field="2" table="0"/>
    <entry field="3" table="0"/></tabOrder>
  <image set="1" valueWidth="2" resolution="100 100" width="850">
  <subPage height="1100"><field ref="A"/><field ref="B"/><field ref="C"/></subPage>
  <fieldImage field="A" x="10" y="10" width="100" height="20" style="1"/>
  <fieldImage field="B" x="300" y="10" width="100" height="20" style="1"/>
  <fieldImage field="C" x="10" y="40" width="100" height="20" style="1"/>
  <navigation/>
</image>)";

class PayrollFormPane : public tftest::FormWorld {
protected:
    std::string ExtraHomes() const override
    {
        return fvtest::FormHome(9, "K", "V", 1, 1, kLateInTabOrder, "copyType=\"1\"");
    }
    // The view's window goes before its parent control, and the document is freed only after both,
    // because the view was created with a raw pointer to it. The null checks cover a Show that
    // stopped early or never ran.
    void TearDown() override
    {
        if (view_ != nullptr)
            view_->DestroyWindow();
        if (control_ != nullptr) {
            control_->DestroyWindow();
            delete control_;
        }
        document_.reset();
        tftest::FormWorld::TearDown();
    }
    // The form in a payroll view of a new control, sized once (so it has its editor); null on failure.
    zQsfFormView* Show(zccForm* form)
    {
        // Stored in the member before Create can fail, so TearDown still deletes it after an early
        // return.
        control_ = new zQsfFormControl(1001, 1002, 10003);
        if (!control_->Create(CRect(0, 0, 800, 600), frame_, 101))
            return nullptr;
        zpError made(kNoError);
        view_ = dynamic_cast<zQsfFormView*>(control_->CreateFormView(made, document_.get(), form));
        EXPECT_TRUE(made.IsOK()) << made.GetCode();
        if (view_ == nullptr)
            return nullptr;
        view_->GetImage()->SetZoom(100, nullptr);
        if (!view_->CreateView(control_, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), 65535, nullptr))
            return nullptr;
        return view_;
    }

    std::unique_ptr<zQsfTaxDoc> document_ = std::make_unique<zQsfTaxDoc>();
    zQsfFormControl* control_ = nullptr;
    zQsfFormView* view_ = nullptr;
};

TEST_F(PayrollFormPane, TheControlShowsAFormInAPayrollView)
{
    zQsfFormView* view = Show(form_);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(::GetParent(view->m_hWnd), control_->m_hWnd);
    EXPECT_EQ(view->GetContextMenuId(), 1001u);
    // The screen painter draws it, and its fields edit in place.
    ASSERT_NE(view->GetImage(), nullptr);
    EXPECT_NE(dynamic_cast<ztfPainter*>(view->GetImage()->GetPainter()), nullptr);
    EXPECT_NE(view->GetFormEditor(), nullptr);
    view->EndEditing();
    // The form-data notice is answered.
    EXPECT_EQ(::SendMessageA(control_->m_hWnd, ktfFormDataChanged, 0, 0), 1);
}

TEST_F(PayrollFormPane, AFormStandingOnAFieldThatCannotBeEditedOpensOnTheNextOne)
{
    zccValueForm* form = Top("K");
    ASSERT_NE(form, nullptr);
    // Field 4 is LATE, counted on from A, B and C in the first group, and no fieldImage places it.
    // The tab order is 1, 4, 2, 3, so the next field is 2, which is B; falling back to the form's
    // first field would give 1.
    form->SetCurrentField(4, 0);
    zQsfFormView* view = Show(form);
    ASSERT_NE(view, nullptr);
    // After the field in tab order, not the form's first field.
    EXPECT_EQ(CurrentField(view), 2);
}

TEST_F(PayrollFormPane, AViewOfNoFormIsNoView)
{
    zQsfFormControl control(1001, 1002, 10003);
    zpError made(kNoError);
    EXPECT_EQ(control.CreateFormView(made, nullptr, nullptr), nullptr);
    EXPECT_TRUE(made.IsError());
}

} // namespace
