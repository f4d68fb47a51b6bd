// The standard editor factory: one editor of each kind per form editor.
#include <new>

#include "Src/High/SS/EditWnd/weChkEd.h"
#include "Src/High/SS/EditWnd/weDLTHnd.h"
#include "Src/High/SS/EditWnd/weEdFld.h"
#include "Src/High/SS/EditWnd/weFrmEd.h"
#include "Src/High/SS/EditWnd/weNoFld.h"
#include "Src/High/SS/EditWnd/weNonEd.h"
#include "Src/High/SS/EditWnd/wePLstEd.h"
#include "Src/High/SS/EditWnd/weSkarv.h"
#include "Src/High/SS/FormView/fvDLT.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Win/TF/TaxFrame/tfClsVw.h"
#include "Src/Win/TF/TaxFrame/tfDblClk.h"

// Makes and owns the field editors of a form editor, one slot per kind, together with its table
// handler and double-click rules. CreateEditor picks the Create method of the kind; that method
// allocates the editor, has Keep store it at index kind - 1, and only then makes its window. An
// editor whose window fails therefore stays in its slot until it is replaced or the factory is
// destroyed. Errors travel in rError, and a failed allocation sets 3. GetEditor returns plain
// pointers, which a later Create of the same kind leaves dangling.
static const char kThisFile[] = "weEdFact";

namespace {

// The editor of a kind whose own editor is not built yet: it keeps its
// place so that the field can still be current, and shows nothing.
class zwePlaceholderFieldEditor : public zwePlacedFieldEditor {
public:
    using zwePlacedFieldEditor::zwePlacedFieldEditor;
};

} // namespace

zweStandardFormEditorFactory::~zweStandardFormEditorFactory()
{
    for (zweFieldEditor*& editor : mEditors) {
        delete editor;
        editor = nullptr;
    }
    delete mDLTHandler;
    mDLTHandler = nullptr;
    delete mRules;
    mRules = nullptr;
}

// Takes ownership of a newly allocated editor and deletes the one it replaces. The kind is not
// checked here, so callers pass a valid one. On success rError is returned as it came, so an
// earlier error still stops the calling Create method before it makes the window.
zpError zweStandardFormEditorFactory::Keep(zpError& rError, uint32_t kind, zweFieldEditor* editor)
{
    if (editor == nullptr) {
        zpError error(3);
        error.AddContext(zpCStringContext(kThisFile, __LINE__, "no memory for a field editor"));
        return rError = error;
    }
    delete mEditors[kind - 1];
    mEditors[kind - 1] = editor;
    return rError;
}

zpError zweStandardFormEditorFactory::CreateEditor(zpError& rError, uint32_t kind, zweFormEditor* editor,
                                                   CWnd* formWnd)
{
    if (rError.IsError())
        return rError;
    // The first three kinds return at once and skip the placeholder step below; the other five
    // break out to it. An unknown kind leaves rError unchanged, so the caller sees no error
    // although nothing was made.
    switch (kind) {
    case kweNoFieldKind: return CreateNoFieldEditor(rError, editor, formWnd);
    case kweHighlightKind: return CreateHighlightEditor(rError, editor, formWnd);
    case kweEditableKind: return CreateEditableEditor(rError, editor, formWnd);
    case kwePickListKind: CreatePickListEditor(rError, editor, formWnd); break;
    case kweNonEditableKind: CreateNonEditableEditor(rError, editor, formWnd); break;
    case kweDynamicLinkKind: CreateDynamicLinkEditor(rError, editor, formWnd); break;
    case kweSkarvelKind: CreateSkarvelEditor(rError, editor, formWnd); break;
    case kweCheckBoxKind: CreateCheckBoxEditor(rError, editor, formWnd); break;
    default: return rError;
    }
    // A kind whose slot made nothing still gets an editor that keeps its place.
    if (rError.IsOK() && mEditors[kind - 1] == nullptr)
        Keep(rError, kind, new (std::nothrow) zwePlaceholderFieldEditor(editor));
    return rError;
}

zpError zweStandardFormEditorFactory::CreateNoFieldEditor(zpError& rError, zweFormEditor* editor, CWnd* formWnd)
{
    auto* made = new (std::nothrow) zweNoFieldFieldEditor(editor);
    // The pointer may be null here; Keep turns that into error 3, so made is used below only when
    // it was allocated and stored.
    if (Keep(rError, kweNoFieldKind, made).IsError())
        return rError;
    return made->CreateWnd(rError, formWnd);
}

zpError zweStandardFormEditorFactory::CreateHighlightEditor(zpError& rError, zweFormEditor* editor, CWnd* formWnd)
{
    auto* made = new (std::nothrow) zweHighlightFieldFieldEditor(editor);
    if (Keep(rError, kweHighlightKind, made).IsError())
        return rError;
    return made->CreateWnd(rError, formWnd);
}

zpError zweStandardFormEditorFactory::CreateEditableEditor(zpError& rError, zweFormEditor* editor, CWnd* formWnd)
{
    auto* made = new (std::nothrow) zweEditableFieldEditor(editor);
    if (Keep(rError, kweEditableKind, made).IsError())
        return rError;
    // Without a view the editor's window is still requested, with a null document.
    ztfClassicFormView* view = GetView();
    return made->CreateWnd(rError, formWnd, view != nullptr ? view->GetDocument() : nullptr);
}

zpError zweStandardFormEditorFactory::CreatePickListEditor(zpError& rError, zweFormEditor* editor, CWnd* formWnd)
{
    auto* made = new (std::nothrow) zwePickListFieldEditor(editor);
    if (Keep(rError, kwePickListKind, made).IsError())
        return rError;
    return made->CreateWnd(rError, formWnd);
}

zpError zweStandardFormEditorFactory::CreateNonEditableEditor(zpError& rError, zweFormEditor* editor, CWnd* formWnd)
{
    auto* made = new (std::nothrow) zweNonEditableFieldEditor(editor, 0);
    if (Keep(rError, kweNonEditableKind, made).IsError())
        return rError;
    ztfClassicFormView* view = GetView();
    return made->CreateWnd(rError, formWnd, view != nullptr ? view->GetDocument() : nullptr);
}

zpError zweStandardFormEditorFactory::CreateCheckBoxEditor(zpError& rError, zweFormEditor* editor, CWnd* formWnd)
{
    auto* made = new (std::nothrow) zweCheckBoxFieldEditor(editor);
    if (Keep(rError, kweCheckBoxKind, made).IsError())
        return rError;
    return made->CreateWnd(rError, formWnd);
}

zpError zweStandardFormEditorFactory::CreateDynamicLinkEditor(zpError& rError, zweFormEditor* editor, CWnd* formWnd)
{
    auto* made = new (std::nothrow) zweDynamicLinkFieldEditor(editor);
    if (Keep(rError, kweDynamicLinkKind, made).IsError())
        return rError;
    return made->CreateWnd(rError, formWnd);
}

zpError zweStandardFormEditorFactory::CreateSkarvelEditor(zpError& rError, zweFormEditor* editor, CWnd* formWnd)
{
    auto* made = new (std::nothrow) zweSkarvelFieldEditor(editor);
    if (Keep(rError, kweSkarvelKind, made).IsError())
        return rError;
    return made->CreateWnd(rError, formWnd);
}

zpError zweStandardFormEditorFactory::CreateDLTHandler(zpError& rError, zweFormEditor* editor, CWnd* formWnd)
{
    if (rError.IsError())
        return rError;
    // Allocated before the old handler is deleted, so that a failed allocation leaves mDLTHandler
    // pointing at the old one, still usable.
    auto* handler = new (std::nothrow) zweStandardDLTHandler(editor);
    if (handler == nullptr)
        return rError = zpError(3);
    delete mDLTHandler;
    // Kept even when its scroll window cannot be made.
    mDLTHandler = handler;
    return handler->CreateWnd(rError, formWnd);
}

zpError zweStandardFormEditorFactory::CreateDblClkRules(zpError& rError, zccForm*)
{
    if (rError.IsError())
        return rError;
    // The rules get the view that GetView returns at this moment. As with the handler, the old
    // rules survive a failed allocation.
    auto* rules = new (std::nothrow) ztfFieldDblClkRules(GetView());
    if (rules == nullptr)
        return rError = zpError(3);
    delete mRules;
    mRules = rules;
    return rError;
}

zweFieldEditor* zweStandardFormEditorFactory::GetEditor(uint32_t kind)
{
    // Kind 1 reads index 0 and kind 8 index 7; 0 and 9 give null. The range test must come first,
    // because kind is unsigned and 0 - 1 would wrap to a huge index. A valid kind with an empty
    // slot also gives null.
    return kind >= 1 && kind <= 8 ? mEditors[kind - 1] : nullptr;
}

uint32_t zweStandardFormEditorFactory::GetContextMenuId(zweFieldEditor* editor)
{
    // The tests run left to right, so a null editor is not dereferenced and gets the field menu.
    // Having a table is not enough for the table menu: IsTableForm must hold too.
    if (editor != nullptr && editor->GetTable() != nullptr && editor->IsTableForm())
        return kweTableContextMenu;
    return kweFieldContextMenu;
}
