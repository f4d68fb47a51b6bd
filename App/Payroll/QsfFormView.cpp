/*
 * Builds the payroll form pane: the control assembles painter, image and view in that order, puts
 * the view in the control's edit mode and adds two command targets picked by name. The view
 * supplies the payroll editor and editor factory through its creation overrides. Each object
 * passes into the keeping of the next one built, so a failed step deletes only the outermost
 * object made so far.
 */
#include "App/Payroll/QsfFormView.h"

#include <cstring>
#include <new>

#include "App/Payroll/QsfFldEd.h"
#include "App/Payroll/QsfPaint.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Win/TF/TaxFrame/tfCalcWt.h"
#include "Src/Win/TF/TaxFrame/tfTxImg.h"

namespace {

constexpr char kThisFile[] = "QsfFormView";
constexpr uint16_t kScreenPainter = 1;

// The context carries this module's name and a line number, which tells one failed allocation from
// another, as all of them give code 3.
zpError OutOfMemory(uint32_t line)
{
    zpError error(3);
    error.AddContext(zpCStringContext(kThisFile, line, "out of memory"));
    return error;
}

} // namespace

zQsfFormView::~zQsfFormView() = default;

zweFormEditorFactory* zQsfFormView::CreateEditorFactory()
{
    return new (std::nothrow) zQsfStandardFormEditorFactory(this);
}

zweFormEditor* zQsfFormView::CreateFormEditor()
{
    return new (std::nothrow) zQsfFormEditor(GetEditorFactory(), GetImage());
}

// The same two variables serve as start and result of the search, so the caller sets them to the
// current position first.
zpError zQsfFormView::FindOpeningField(zpError& rError, uint16_t& field, uint16_t& index)
{
    // The form is opened where the user stood, not at its top.
    return FindNextField(rError, field, index, field, index, false);
}

void zQsfFormView::EndEditing()
{
    if (zweFormEditor* editor = GetFormEditor())
        (void)editor->CommitField(0);
}

zQsfFormControl::~zQsfFormControl() = default;

ztfClassicFormView* zQsfFormControl::CreateFormView(zpError& rError, ztfDocument* document, zccForm* form)
{
    rError = kNoError;
    try {
        auto* painter = new (std::nothrow) zQsfPainter(kScreenPainter, nullptr);
        if (painter == nullptr) {
            rError = OutOfMemory(__LINE__);
            return nullptr;
        }
        // The image owns the painter from here on.
        auto* image = new (std::nothrow) ztfTaxFormImage(rError, dynamic_cast<zccValueForm*>(form), painter);
        if (image == nullptr) {
            delete painter;
            rError = OutOfMemory(__LINE__);
            return nullptr;
        }
        if (rError.IsError()) {
            delete image;
            return nullptr;
        }
        auto* view = new (std::nothrow) zQsfFormView(rError, document, form, GetFormMenuId(), image);
        if (view == nullptr) {
            delete image;
            rError = OutOfMemory(1320);
            return nullptr;
        }
        // Only the view is deleted here: it holds the image by now, and deleting that as well
        // would free it twice.
        if (rError.IsError()) {
            delete view;
            return nullptr;
        }
        // The viewer makes the view's window inside this control.
        view->MakeActiveFormView();
        view->SetEditMode(rError, GetEditMode());
        ztfViewTargetSlot* slots = ztfGetViewTargetSlots();
        for (uint16_t i = 0; i < ktfViewTargetCount; ++i) {
            const bool wanted = std::strcmp(slots[i].name, "zfmCmdSelectField") == 0 ||
                                std::strcmp(slots[i].name, "zfmCmdNextErrorField") == 0;
            if (!wanted || !slots[i].make)
                continue;
            zafCommandTarget* target = slots[i].make(view, document, form);
            if (target == nullptr) {
                rError = OutOfMemory(std::strcmp(slots[i].name, "zfmCmdSelectField") == 0 ? 1342 : 1349);
                return view;
            }
            // A failed Add is recorded in this local error only, so rError and the returned view
            // do not show it.
            zpError added(kNoError);
            view->GetCommandTargets().Add(added, target);
        }
        return view;
    } catch (...) {
        // An error recorded before the exception is kept; otherwise the caller gets 4.
        if (rError.IsOK())
            rError = zpError(4);
        return nullptr;
    }
}

LRESULT zQsfFormControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == ktfFormDataChanged)
        return 1;
    return zqyFormControl::WindowProc(message, wParam, lParam);
}
