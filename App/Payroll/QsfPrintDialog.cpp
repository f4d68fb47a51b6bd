#include "App/Payroll/QsfPrintDialog.h"

#include <memory>
#include <vector>

#include "App/FormsPrint/WRVUtility.h"
#include "App/Payroll/QsfApp.h"
#include "App/Payroll/QsfPrePrintAlignDialog.h"
#include "App/Payroll/QsfPrintTarget.h"
#include "App/Payroll/QsfTaxDoc.h"
#include "App/Payroll/QsfW2W3PrintDialog.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/SS/FormDisp/fdActIt.h"
#include "Src/High/SS/Image/ipMisc.h"
#include "Src/Win/Af/AppFrame/afApp.h"

namespace {

const int kAlignmentSteps[] = {1051, 1052, 1053, 1054, 1055, 1056, 1057, kQsfIdPrintTest, kQsfIdAlignText};
const int kPrinterControls[] = {12187, kflIdPrinterName, kflIdPrinterFormat, kflIdSetup, 1059, 12188, kflIdCopies,
                                1106, 1107};

const char kHelpPrePrinted[] = "ZMFormhelp.chm::/file_pay_form/zmfh_info_print_payroll_tax_form_preprinted.html";
const char kHelpPlain[] = "ZMFormhelp.chm::/file_pay_form/zmfh_info_print_w2w3_form.html";

// Whether a print page of the form goes on pre-printed stock.
bool HasPrePrintedPage(zccForm* form)
{
    zccValueForm* value = zccValueForm::DynamicCast(form);
    if (value == nullptr)
        return false;
    zpError err(kNoError);
    uint16_t count = 0;
    if (ipGetPrintedPageCount(err, count, value).IsError())
        return false;
    for (uint16_t page = 1; page <= count; ++page) {
        uint16_t kind = 0;
        zpError read(kNoError);
        if (ipGetPrintedPageValue(read, kind, value, page).IsOK() && kind == kQsfPrePrintedPage)
            return true;
    }
    return false;
}

}  // namespace

BEGIN_MESSAGE_MAP(zQsfPrintDialog, zflPrintDialog)
    ON_BN_CLICKED(kflIdHelp, OnHelpButton)
    ON_BN_CLICKED(kQsfIdAlignText, OnAlignText)
    ON_BN_CLICKED(kQsfIdPrintTest, OnPrintTest)
END_MESSAGE_MAP()

zQsfPrintDialog::zQsfPrintDialog(CWnd* parent, zflPrintSettings* settings)
    : zflPrintDialog(kQsfPrintDialog, settings, parent)
{
    zQsfEnsurePrintResources();
    mFontsCreated = CreateFonts() ? 1 : 0;
}

zQsfPrintDialog::~zQsfPrintDialog() = default;

bool zQsfPrintDialog::CreateFonts()
{
    const bool title = mTitleFont.CreateFont(16, 10, 0, 0, 700, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                             CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FF_SWISS, "MS Sans Serif") != 0;
    const bool note = mNoteFont.CreateFont(8, 0, 0, 0, 700, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                           CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FF_SWISS, "MS Sans Serif") != 0;
    return title && note;
}

void zQsfPrintDialog::ApplyFonts()
{
    for (int id : {1058, 1059, 1052})
        if (CWnd* control = GetDlgItem(id))
            control->SetFont(static_cast<HFONT>(mTitleFont.GetSafeHandle()), TRUE);
    for (int id : {1051, 1060})
        if (CWnd* control = GetDlgItem(id))
            control->SetFont(static_cast<HFONT>(mNoteFont.GetSafeHandle()), TRUE);
}

void zQsfPrintDialog::Show(int id, bool show)
{
    if (CWnd* control = GetDlgItem(id))
        control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

BOOL zQsfPrintDialog::OnInitDialog()
{
    zflPrintDialog::OnInitDialog();
    std::vector<zccForm*> forms;
    zafApplication* app = zafGetApplication();
    if (auto* document = app != nullptr ? dynamic_cast<ztfDocument*>(app->GetCurrentDocument()) : nullptr) {
        zpError err(kNoError);
        zfmActiveIterator active(err, document);
        // Forms the template leaves out of printing have no say in the stock; the first error ends the walk.
        for (zpBase* element = err.IsOK() ? active.FirstMatch() : nullptr; element != nullptr;
             element = active.NextMatch()) {
            auto* form = dynamic_cast<zccForm*>(element);
            if (form == nullptr)
                continue;
            const uint16_t included = form->IsIncludedForPrint(err);
            if (err.IsError())
                break;
            if (included != 0)
                forms.push_back(form);
        }
    }
    WRVUtility& service = WRVUtility::GetInstance();
    mPrePrinted = false;
    for (zccForm* form : forms) {
        if (HasPrePrintedPage(form)) {
            mPrePrinted = true;
            if (service.IsEnabled())
                service.SetPrePrint(true);
            break;
        }
    }
    if (mFontsCreated)
        ApplyFonts();
    for (int id : kAlignmentSteps)
        Show(id, mPrePrinted);
    Show(1060, !mPrePrinted);
    Show(1061, !mPrePrinted);
    SetWindowText(mPrePrinted ? "Printing on preprinted forms" : "Printing");
    mHelpTopic = mPrePrinted ? kHelpPrePrinted : kHelpPlain;
    if (service.IsEnabled()) {
        for (int id : kPrinterControls)
            Show(id, false);
        if (CWnd* note = GetDlgItem(1060))
            note->MoveWindow(10, 160, 100, 42, TRUE);
        if (CWnd* text = GetDlgItem(1061))
            text->MoveWindow(45, 160, 470, 80, TRUE);
        if (CWnd* line = GetDlgItem(1108)) {
            CRect rect;
            line->GetWindowRect(&rect);
            line->MoveWindow(0, 310, rect.Width(), rect.Height(), TRUE);
        }
        SetDlgItemText(1058, "Select item(s) to print:");
        SetDlgItemText(IDOK, "Print PDF");
    } else {
        for (int id : kPrinterControls)
            if (id != kflIdPrinterFormat)
                Show(id, true);
    }
    return FALSE;
}

void zQsfPrintDialog::PrintTest()
{
    zQsfTaxDoc* document = zQsfCurrentPayrollDocument();
    if (document == nullptr)
        return;
    if (auto* target = dynamic_cast<zQsfPrintTarget*>(document->GetCommandTargets().Find(kQsfPrintJobName)))
        target->PrintDirect();
}

void zQsfPrintDialog::OnHelpButton()
{
    if (zQsfApp* app = zQsfGetApp())
        app->ShowHelpTopic(mHelpTopic.c_str());
}

void zQsfPrintDialog::OnAlignText()
{
    auto dialog = std::make_unique<zQsfPrePrintAlignDialog>(kQsfAlignOther, this);
    dialog->DoModal();
}
