// zqyFormControl's form view, and the whole of zqyFormView and zqyFormEditorFactory.

#include "Src/Win/TF/BrevmarkLib/qyFormControl.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/Navig/nvEdItm.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Win/TF/BrevmarkLib/tkApp.h"
#include "Src/Win/TF/TaxFrame/tfDoc.h"

// Builds form views for the control: a new view gets the control's form menu and edit mode,
// becomes the active form view and receives the command targets of the slot table. The view's
// editor factory later goes the other way, from view to parent window, to find the control and its
// field and table menus. That lookup works only while the view's window is a direct child of the
// control.
static const char kThisFile[] = "qyFormControl";

namespace {

constexpr int32_t kVisibleZone[4] = {0, 15, 0, 15};
// The source lines reported when a command target of the list cannot be made.
constexpr uint32_t kTargetLines[ktfViewTargetCount] = {221, 228, 235, 242, 249, 256, 264};

zpError OutOfMemory(uint32_t line)
{
    zpError error(3);
    error.AddContext(zpCStringContext(kThisFile, line, "out of memory"));
    return error;
}

} // namespace

zqyFormControl::zqyFormControl(uint32_t formMenuId, uint32_t fieldMenuId, uint32_t tableMenuId)
    : mFormMenuId(formMenuId), mFieldMenuId(fieldMenuId), mTableMenuId(tableMenuId)
{
}

zqyFormControl::~zqyFormControl() = default;

ztfClassicFormView* zqyFormControl::CreateFormView(zpError& rError, ztfDocument* document, zccForm* form)
{
    rError = kNoError;
    // The constructor reports through rError, so a view can exist and still have failed. Both the
    // null pointer and the error lead to the delete below.
    auto* view = new (std::nothrow) zqyFormView(rError, document, form, mFormMenuId, nullptr);
    if (!view)
        rError = OutOfMemory(199);
    if (rError.IsError()) {
        delete view;
        return nullptr;
    }
    view->MakeActiveFormView();
    view->SetEditMode(rError, GetEditMode());
    ztfViewTargetSlot* slots = ztfGetViewTargetSlots();
    for (uint16_t i = 0; i < ktfViewTargetCount; ++i) {
        // A slot without a make function is passed over and is not an error.
        if (!slots[i].make)
            continue;
        zafCommandTarget* target = slots[i].make(view, document, form);
        if (!target) {
            // The slot index also picks the reported line: a failure in slot 2 reports 235. The
            // view is returned with the targets added so far, so a caller must test rError and not
            // just the pointer.
            rError = OutOfMemory(kTargetLines[i]);
            return view;
        }
        zpError ignored(kNoError);
        view->GetCommandTargets().Add(ignored, target);
    }
    return view;
}

zqyFormView::zqyFormView(zpError& rError, ztfDocument* document, zccForm* form, uint32_t formMenuId,
                         ztfTaxFormImage* image)
    : ztfClassicFormView(rError, document, form, false, true, formMenuId, 100, true, true, RECT{9, 5, 9, 5}, false,
                         true, 1, false, kVisibleZone, image)
{
}

zqyFormView::~zqyFormView() = default;

zweFormEditorFactory* zqyFormView::CreateEditorFactory() { return new (std::nothrow) zqyFormEditorFactory(this); }

zqyFormEditorFactory::~zqyFormEditorFactory() = default;

uint32_t zqyFormEditorFactory::GetContextMenuId(zweFieldEditor* editor)
{
    ztfClassicFormView* view = GetView();
    // The window handle is tested first because GetParent needs a created window. A null parent
    // passes through the dynamic_cast as null, which leads to the standard menus.
    CWnd* parent = view && view->m_hWnd ? view->GetParent() : nullptr;
    auto* control = dynamic_cast<zqyFormControl*>(parent);
    const uint32_t fallback = control ? control->GetFieldMenuId() : kweFieldContextMenu;
    if (!editor || !editor->HasField())
        return fallback;
    zccForm* form = editor->GetForm();
    if (form && form->GetFormType() == 8)
        return control ? control->GetTableMenuId() : kweTableContextMenu;
    return fallback;
}
