#include "Src/Win/Af/AppFrame/nvErrAlt.h"

#include <new>

#include "Src/Win/Af/AppFrame/afApp.h"

// ---- znvErrorAlertDialog ----

znvErrorAlertDialog::znvErrorAlertDialog(znvErrorAlert* target)
    : zafDialog(kznvErrorAlertTemplate), mTarget(target)
{
}

znvErrorAlertDialog::~znvErrorAlertDialog() = default;

BOOL znvErrorAlertDialog::OnInitDialog()
{
    BOOL result = zafDialog::OnInitDialog();
    if (mTarget)
        SetDlgItemText(kznvErrorAlertTextId, mTarget->GetText().GetText());
    return result;
}

void znvErrorAlertDialog::OnOK()
{
    mHideFurther = GetItemCheck(kznvErrorAlertHideId) != 0 ? 1 : 0;
    zafDialog::OnOK();
}

// ---- znvErrorAlert ----

BEGIN_MESSAGE_MAP(znvErrorAlert, zafCommandTarget)
    ON_COMMAND(kznvToggleErrorAlert, OnToggleErrorAlert)
    ON_UPDATE_COMMAND_UI(kznvToggleErrorAlert, OnUpdateToggleErrorAlert)
END_MESSAGE_MAP()

znvErrorAlert::znvErrorAlert(znvErrorAlertContext* context, const char* name)
    : zafCommandTarget(name), mContext(context)
{
}

znvErrorAlert::~znvErrorAlert() { delete mDialog; }

bool znvErrorAlert::IsAlertOn() const
{
    return mContext && mContext->GetAlertFlag() != 0 && mContext->GetSuppressionFlag() == 0;
}

void znvErrorAlert::SwitchAlertOff()
{
    if (mContext)
        mContext->SetErrorAlert(0);
}

bool znvErrorAlert::IsOnCurrentForm() const
{
    zafApplication* app = zafGetApplication();
    zafDocument* document = app ? app->GetCurrentDocument() : nullptr;
    if (!document || !mContext)
        return false;
    const zccForm* active = mContext->GetActiveForm(document);
    return active && active == mForm;
}

zpError znvErrorAlert::OnCalcError(zpError& result, const char* text, const zccForm* form, uint16_t kind)
{
    result = 0;
    mForm = form;
    mKind = kind;
    mText.Assign(text ? text : "");
    if (!IsAlertOn() || IsQuietKind() || !IsOnCurrentForm() || mDialog)
        return result;
    mDialog = new (std::nothrow) znvErrorAlertDialog(this);
    if (!mDialog)
        return result;
    mDialog->DoModal();
    result = kznvErrorAlertShown;
    if (mDialog->GetHideFurther())
        SwitchAlertOff();
    delete mDialog;
    mDialog = nullptr;
    return result;
}

void znvErrorAlert::OnToggleErrorAlert()
{
    if (mContext)
        mContext->SetErrorAlert(IsAlertOn() ? 0 : 1);
}

void znvErrorAlert::OnUpdateToggleErrorAlert(CCmdUI* ui)
{
    if (ui)
        ui->SetCheck(IsAlertOn() ? 1 : 0);
}
