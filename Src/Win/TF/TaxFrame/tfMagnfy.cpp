// The whole of zfmCmdMagnifyForm: zoom and fit-page commands.

#include "Src/Win/TF/TaxFrame/tfMagnfy.h"

#include "Src/Win/TF/TaxFrame/tfTxView.h"

// Routes the fit-page and zoom commands to the tax-form view and marks the menu item that matches
// it. The magnification lives in the view alone, so the marks follow changes made by other means
// too.
BEGIN_MESSAGE_MAP(zfmCmdMagnifyForm, zafCommandTarget)
    ON_COMMAND(kfmFitPageCommand, OnFitPage)
    ON_UPDATE_COMMAND_UI(kfmFitPageCommand, OnUpdateFitPage)
    ON_COMMAND_RANGE(kfmFirstZoomCommand, kfmLastZoomCommand, OnZoom)
    ON_UPDATE_COMMAND_UI_RANGE(kfmFirstZoomCommand, kfmLastZoomCommand, OnUpdateZoom)
END_MESSAGE_MAP()

zfmCmdMagnifyForm::zfmCmdMagnifyForm(ztfTaxFormView* view, const char* name) : zafCommandTarget(name), mView(view) {}

zfmCmdMagnifyForm::~zfmCmdMagnifyForm() = default;

void zfmCmdMagnifyForm::SetZoom(uint16_t percent)
{
    zpError ignored(kNoError);
    mView->SetFitWidth(ignored, percent, true);
}

// A height percentage of 0 means a width-only zoom. The test is needed because fit page also
// reports a width of 100; without it the 100 percent item, 12203, would be marked as well.
bool zfmCmdMagnifyForm::IsZoom(uint16_t percent)
{
    return mView->GetFitWidthPercent() == percent && mView->GetFitHeightPercent() == 0;
}

void zfmCmdMagnifyForm::OnFitPage()
{
    zpError ignored(kNoError);
    mView->SetFitPage(ignored, true);
}

void zfmCmdMagnifyForm::OnUpdateFitPage(CCmdUI* item)
{
    item->Enable(TRUE);
    item->SetCheck(mView->GetFitWidthPercent() == 100 && mView->GetFitHeightPercent() == 100 ? 1 : 0);
}

void zfmCmdMagnifyForm::OnZoom(UINT command) { SetZoom(PercentOf(command)); }

void zfmCmdMagnifyForm::OnUpdateZoom(CCmdUI* item)
{
    item->Enable(TRUE);
    item->SetCheck(IsZoom(PercentOf(item->m_nID)) ? 1 : 0);
}
