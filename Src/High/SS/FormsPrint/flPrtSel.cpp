// The whole of zflPrintSelection and its dialog: the forms to print picked in order.

#include "Src/High/SS/FormsPrint/flPrtSel.h"

#include <memory>
#include <new>
#include <string>

#include "Src/High/CC/CoreCopy/ccFIter.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/FormDisp/fdActIt.h"
#include "Src/High/SS/FormsPrint/flFactory.h"
#include "Src/High/SS/FormsPrint/flPrtJob.h"
#include "Src/Win/TF/TaxFrame/tfCalcWt.h"
#include "Src/Win/TF/TaxFrame/tfDoc.h"

namespace {

// Lets the user mark forms for printing in a multiple-selection list, with the result kept in the
// forms' state flags. Run waits for the calculations, gets a dialog from CreateDialog and runs it
// modally. OnInitDialog walks the forms, stores each listed form's pointer as its row's item data
// and selects the rows already marked; OnOK reads the pointers back and sets or clears the mark.
// Nothing is written to the forms before OnOK, and the pointers are borrowed, so the forms must
// outlive the dialog.
constexpr uint16_t kSubForm = 8;

// The index must be that of an existing row: for a bad one LB_GETITEMDATA answers LB_ERR (-1),
// which a null test does not catch.
zccForm* FormAt(CWnd* list, int index)
{
    return reinterpret_cast<zccForm*>(list->SendMessage(LB_GETITEMDATA, WPARAM(index), 0));
}

}  // namespace

zflPrintSelectionDialog::zflPrintSelectionDialog(uint16_t dialogId, zafDocument* document, uint16_t includeSubForms,
                                                 zccFormSet* formSet, CWnd* parent)
    : zafDialog(dialogId, parent), mDocument(document), mIncludeSubForms(includeSubForms), mFormSet(formSet)
{
}

zflPrintSelectionDialog::~zflPrintSelectionDialog() = default;

uint16_t zflPrintSelectionDialog::OrderOf(const zccForm* form) { return form->GetCopyNumber(); }

BOOL zflPrintSelectionDialog::OnInitDialog()
{
    zafDialog::OnInitDialog();
    CWnd* list = GetDlgItem(kflIdSelectionList);
    auto* taxDocument = dynamic_cast<ztfDocument*>(mDocument);
    if (!list || (!mFormSet && !taxDocument))
        return TRUE;
    zpError suffixError(kNoError);
    zafString suffix(suffixError, kflStrSelectionSuffix);
    zpError err(kNoError);
    // The return's forms in display order; without a form set, the document's active one.
    zfmActiveIterator forms(err, taxDocument, mFormSet);
    if (err.IsError())
        return TRUE;
    for (zpBase* element = forms.FirstMatch(); element; element = forms.NextMatch()) {
        auto* form = dynamic_cast<zccForm*>(element);
        if (!form)
            continue;
        zpError test(kNoError);
        if (!form->HasPORValue(test) || test.IsError())
            continue;
        const bool subForm = form->GetFormType() == kSubForm;
        if (subForm && !mIncludeSubForms)
            continue;
        zpString title;
        zpError titleError(kNoError);
        form->GetTitleWithDescription(titleError, title, false);
        std::string text = title.GetText();
        zpError dataError(kNoError);
        if (suffixError.IsOK() && form->HasEnteredData(dataError))
            text += suffix.GetText();
        int position = static_cast<int>(list->SendMessage(LB_GETCOUNT, 0, 0));
        if (subForm) {
            // After the siblings that come before it by order.
            while (position > 0) {
                // With rows parent, copy 1, copy 3 and a new copy 2, position starts at 3, moves
                // to 2 past copy 3 and stops at copy 1, so the new row goes in at 2. A sub-form of
                // equal order goes ahead of the one already listed.
                zccForm* above = FormAt(list, position - 1);
                if (!above || above->GetFormType() != kSubForm || above->GetParentForm() != form->GetParentForm() ||
                    OrderOf(above) < OrderOf(form))
                    break;
                --position;
            }
        }
        // LB_INSERTSTRING keeps the given position even in a sorted list box, where LB_ADDSTRING
        // would not.
        const int index = static_cast<int>(
            list->SendMessage(LB_INSERTSTRING, WPARAM(position), reinterpret_cast<LPARAM>(text.c_str())));
        // LB_ERR and LB_ERRSPACE are both negative. A form left out this way keeps its mark, as
        // OnOK visits listed rows only.
        if (index < 0)
            continue;
        list->SendMessage(LB_SETITEMDATA, WPARAM(index), reinterpret_cast<LPARAM>(form));
        if (form->GetStateFlags() & kflPrintMark)
            list->SendMessage(LB_SETSEL, TRUE, LPARAM(index));
    }
    return TRUE;
}

void zflPrintSelectionDialog::OnOK()
{
    if (CWnd* list = GetDlgItem(kflIdSelectionList)) {
        const int count = static_cast<int>(list->SendMessage(LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            zccForm* form = FormAt(list, i);
            if (!form)
                continue;
            // LB_GETSEL gives a positive value for a selected row, 0 for an unselected one and -1
            // on error, so an error counts as not selected.
            if (list->SendMessage(LB_GETSEL, WPARAM(i), 0) > 0)
                form->OrStateFlags(kflPrintMark);
            else
                form->ClearStateFlags(kflPrintMark);
        }
    }
    EndDialog(IDOK);
}

// ---- zflPrintSelection ----

zflPrintSelection::~zflPrintSelection() = default;

zafDialog* zflPrintSelection::CreateDialog(zafDocument* document, uint16_t dialogId, uint16_t includeSubForms,
                                           zccFormSet* formSet)
{
    // The caller owns the dialog; null means no memory, and Run then shows nothing.
    return new (std::nothrow) zflPrintSelectionDialog(dialogId, document, includeSubForms, formSet);
}

void zflPrintSelection::Run(uint16_t includeSubForms)
{
    ztfCalculationsDone done;
    if (!done.IsMet()) {
        zpError err(kNoError);
        ztfWaitForPreCondition(done, err, ktfWaitThreshold, 10546, ktfWaitMinimumDisplay);
    }
    zflEnsurePrintResources();
    std::unique_ptr<zafDialog> dialog(CreateDialog(mDocument, mDialogId, includeSubForms, mFormSet));
    if (dialog)
        dialog->DoModal();
}
