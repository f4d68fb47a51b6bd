// The whole of zfmRemoveForm and its dialogs: a form removed, with its descendants, after asking.

#include "Src/High/SS/Navig/nvRemove.h"

#include <vector>

#include "Src/High/CC/CoreCopy/ccFIter.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/Navig/nvRes.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Win/Af/AppFrame/afAlert.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afString.h"
#include "Src/Win/TF/TaxFrame/tfClsVw.h"
#include "Src/Win/TF/TaxFrame/tfDblClk.h"
#include "Src/Win/TF/TaxFrame/tfDoc.h"

namespace {

// Control ids shared with the dialog templates. The message maps and the GetDlgItem and
// SetDlgItemText calls find controls by these numbers, so the two must change together.
constexpr int kExtraTextId = 1001;
constexpr int kQuestionId = 1002;
constexpr int kTreeId = 1004;
constexpr int kExpandId = 1005;
constexpr int kCollapseId = 1006;
constexpr int kShowId = 1007;
constexpr int kHelpId = 1008;
// 1 << 2, passed to the iterator in AddWithDescendants as the template flag that leaves a form
// out.
constexpr uint32_t kTemplateFlagBit2 = 0x4;

// Doubles each "&", since menus and static texts take a single one as the mark of an access key:
// "A & B" becomes "A && B". A null text becomes an empty string, because std::string may not be
// built from a null pointer.
std::string Escaped(const zpString& text)
{
    zafString escaped(text);
    escaped.EscapeAmpersands();
    return escaped.GetText() ? escaped.GetText() : "";
}

// Loads a string after making sure the navigation resources are registered, so callers need no
// set-up of their own. A text that comes back null yields an empty string.
std::string Resource(uint16_t id)
{
    znvEnsureNavigationResources();
    zpError e(kNoError);
    zafString text(e, id);
    return text.GetText() ? text.GetText() : "";
}

// Null for a null view too, since dynamic_cast passes null through; callers can hand over
// GetActiveFormView's result untested.
zccForm* ViewForm(CWnd* view)
{
    auto* classic = dynamic_cast<ztfClassicFormView*>(view);
    return classic ? classic->GetViewForm() : nullptr;
}

// Counts the parents up to the top: 0 for a form without a parent, 2 for a grandchild. The form
// itself must not be null.
int AncestorCount(const zccForm* form)
{
    int n = 0;
    for (const zccForm* parent = form->GetParentForm(); parent; parent = parent->GetParentForm())
        ++n;
    return n;
}

// Every descendant, parents before their children.
void CollectDescendants(zccForm* form, std::vector<zccForm*>& out)
{
    // Each child is stored before the recursion into it. A form with children B and D, where B
    // holds C, gives B, C, D. Children that are not zccForm objects are skipped together with what
    // is below them.
    for (uint16_t i = 0; i < form->GetChildCount(); ++i)
        if (auto* child = dynamic_cast<zccForm*>(form->GetChildAt(i))) {
            out.push_back(child);
            CollectDescendants(child, out);
        }
}

// Does nothing without a document, without a view of the form, or when the view has no window.
void CloseViewOf(ztfDocument* document, zccForm* form)
{
    if (CWnd* view = document ? document->FindFormView(form) : nullptr)
        if (view->m_hWnd)
            view->DestroyWindow();
}

} // namespace

// ---- zfmRemoveForm ----

BEGIN_MESSAGE_MAP(zfmRemoveForm, zafCommandTarget)
    ON_COMMAND(knvCmdRemoveForm, OnRemoveForm)
    ON_UPDATE_COMMAND_UI(knvCmdRemoveForm, OnUpdateRemoveForm)
END_MESSAGE_MAP()

zfmRemoveForm::zfmRemoveForm(ztfDocument* document, const char* name) : zafCommandTarget(name), mDocument(document) {}

zfmRemoveForm::~zfmRemoveForm() = default;

// Builds the menu text by putting the escaped title in place of "%1". Without a form, or when the
// title cannot be had, the placeholder is replaced with nothing, so it never shows in the menu.
std::string zfmRemoveForm::MenuText(zccForm* form)
{
    std::string title;
    if (form) {
        zpError e(kNoError);
        zpString full;
        form->GetFullTitle(e, full, true, true);
        if (e.IsOK())
            title = Escaped(full);
    }
    std::string text = Resource(knvRemoveMenuText);
    const size_t at = text.find("%1");
    if (at != std::string::npos)
        text.replace(at, 2, title);
    // A resource text without "%1" is returned as it stands, without the title.
    return text;
}

// Sets the text even when the command is disabled, so a title from an earlier active form does not
// linger in the menu.
void zfmRemoveForm::OnUpdateRemoveForm(CCmdUI* ui)
{
    zccForm* form = mDocument ? ViewForm(mDocument->GetActiveFormView()) : nullptr;
    ui->SetText(MenuText(form).c_str());
    ui->Enable(form != nullptr);
}

// Looks the form up again the same way as the update handler, and does nothing if there is none.
// The empty extra text selects the dialog templates without a message.
void zfmRemoveForm::OnRemoveForm()
{
    if (zccForm* form = mDocument ? ViewForm(mDocument->GetActiveFormView()) : nullptr)
        RemoveForm(form, true, std::string());
}

// Message id 0 means no extra text, which gives the same dialogs as the menu command.
bool zfmRemoveForm::RemoveFormWithMessage(zccForm* form, uint16_t messageId, bool confirm)
{
    return RemoveForm(form, confirm, messageId != 0 ? Resource(messageId) : std::string());
}

// Decides first and deletes afterwards. With confirm false nothing is asked and the form goes at
// once. With confirm true the answer starts as no, and only IDYES from one of the two dialogs
// changes it; a form for which CanDeleteForm reports neither mayAsk nor one of the tested reasons
// therefore stays.
bool zfmRemoveForm::RemoveForm(zccForm* form, bool confirm, const std::string& extraText)
{
    if (!form)
        return false;
    // Must be set before a dialog opens: both dialogs get only this target and fetch the form
    // through GetFormBeingRemoved in OnInitDialog.
    mRemoving = form;
    bool remove = !confirm;
    if (confirm) {
        zpError e(kNoError);
        uint16_t mayAsk = 0, reasons = 0;
        form->CanDeleteForm(e, mayAsk, reasons);
        // Tested before mayAsk, so a lead form gets the warning and stays even if the other values
        // would allow a question.
        if ((reasons & zccForm::kReasonLeadForm) != 0) {
            zafErrorAlert alert(zafString(zpString(Resource(knvCannotRemoveText).c_str())), MB_OK | MB_ICONEXCLAMATION);
            alert.DoModalWithDetail(zpError(kNoError), zpString(Resource(knvCannotRemoveDetail).c_str()));
        } else if (mayAsk) {
            // The constructor taking a text also picks the template that has a control for it, so
            // an empty text must go through the other constructor.
            if (extraText.empty()) {
                zfmNoKidDialog dialog(this);
                remove = dialog.DoModal() == IDYES;
            } else {
                zfmNoKidDialog dialog(this, extraText);
                remove = dialog.DoModal() == IDYES;
            }
        } else if ((reasons & zccForm::kReasonDependentData) != 0) {
            // Reached only when mayAsk is 0: dependent data calls for the dialog that lists the
            // forms, not the short question.
            if (extraText.empty()) {
                zfmKidDialog dialog(this);
                remove = dialog.DoModal() == IDYES;
            } else {
                zfmKidDialog dialog(this, extraText);
                remove = dialog.DoModal() == IDYES;
            }
        }
    }
    // Set after the dialogs have closed, so the wait cursor covers the deletion and not the time
    // the user takes to answer.
    HCURSOR previous = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
    if (remove) {
        zpError ignored(kNoError);
        DeleteForm(ignored, form);
    }
    // Cleared once the deletion is over, as the pointer must not outlive the form.
    mRemoving = nullptr;
    // The active view is fetched afresh because the deletion may have destroyed the earlier one.
    // It gets the focus only if it has a window and shows a form.
    if (mDocument)
        if (CWnd* view = mDocument->GetActiveFormView(); view && view->m_hWnd && ViewForm(view))
            view->SetFocus();
    ::SetCursor(previous);
    return remove;
}

// Closes views, then deletes, then notifies. An incoming error or a null form leaves everything
// untouched.
zpError zfmRemoveForm::DeleteForm(zpError& rError, zccForm* form)
{
    if (rError.IsError() || !form)
        return rError;
    // Read before the deletion, since the form cannot be asked for its parent afterwards. It stays
    // null for types other than an itemization, and then no message is sent.
    zccForm* parent = form->GetFormType() == zccForm::kTypeItemization ? form->GetParentForm() : nullptr;
    std::vector<zccForm*> descendants;
    CollectDescendants(form, descendants);
    // Backwards through a parents-first list, so views of children close before those of their
    // parents: B, C, D is closed as D, C, B, and the form's own view comes last.
    for (auto it = descendants.rbegin(); it != descendants.rend(); ++it)
        CloseViewOf(mDocument, *it);
    CloseViewOf(mDocument, form);
    // Comes after the views are closed, because a view still open would refer to a form that is
    // gone.
    form->Delete(rError);
    if (parent)
        if (zafApplication* application = zafGetApplication())
            application->BroadcastMessage(ktfFormDataChanged, 0, reinterpret_cast<LPARAM>(parent), false);
    return rError;
}

// ---- zfmNoKidDialog ----

BEGIN_MESSAGE_MAP(zfmNoKidDialog, zafDialog)
    ON_BN_CLICKED(IDYES, OnYes)
    ON_BN_CLICKED(IDNO, OnNo)
END_MESSAGE_MAP()

zfmNoKidDialog::zfmNoKidDialog(zfmRemoveForm* target) : zafDialog(knvNoKidTemplate), mTarget(target)
{
    // The template must be registered before DoModal looks for it; the other dialog constructors
    // make this call for the same reason.
    znvEnsureNavigationResources();
}

zfmNoKidDialog::zfmNoKidDialog(zfmRemoveForm* target, const std::string& extraText)
    : zafDialog(knvNoKidTextTemplate), mTarget(target), mExtraText(extraText)
{
    znvEnsureNavigationResources();
}

BOOL zfmNoKidDialog::OnInitDialog()
{
    // Not the dialog base's: the window keeps the template's place and texts.
    CDialog::OnInitDialog();
    // Puts the form's title into the question. Without a form, or when the title fails, the
    // control keeps the template's text.
    if (zccForm* form = mTarget ? mTarget->GetFormBeingRemoved() : nullptr) {
        zpError e(kNoError);
        zpString title;
        form->GetTitleWithDescription(e, title, true);
        if (e.IsOK()) {
            std::string question = Resource(knvRemoveQuestion);
            const size_t at = question.find("%s");
            // Replaces the two characters of "%s" by hand, so a percent sign in the title is plain
            // text and not a format.
            if (at != std::string::npos)
                question.replace(at, 2, Escaped(title));
            SetDlgItemText(kQuestionId, question.c_str());
        }
    }
    if (!mExtraText.empty())
        SetDlgItemText(kExtraTextId, mExtraText.c_str());
    // No gets the focus, so that pressing Enter straight away does not remove the form.
    if (CWnd* no = GetDlgItem(IDNO))
        no->SetFocus();
    // FALSE tells the dialog manager that the focus is already set; TRUE would move it to the
    // first control.
    return FALSE;
}

// ---- zfmKidDialog ----

BEGIN_MESSAGE_MAP(zfmKidDialog, zafDialog)
    ON_BN_CLICKED(1003, OnRemoveListed)
    ON_BN_CLICKED(kExpandId, OnExpand)
    ON_BN_CLICKED(kCollapseId, OnCollapse)
    ON_BN_CLICKED(kShowId, OnShowSelected)
    ON_BN_CLICKED(kHelpId, OnHelp)
    ON_NOTIFY(TVN_SELCHANGEDA, kTreeId, OnSelChanged)
    ON_NOTIFY(TVN_ITEMEXPANDINGA, kTreeId, OnItemExpanding)
END_MESSAGE_MAP()

zfmKidDialog::zfmKidDialog(zfmRemoveForm* target) : zafDialog(knvKidTemplate), mTarget(target)
{
    znvEnsureNavigationResources();
}

zfmKidDialog::zfmKidDialog(zfmRemoveForm* target, const std::string& extraText)
    : zafDialog(knvKidTextTemplate), mTarget(target), mExtraText(extraText)
{
    znvEnsureNavigationResources();
}

zfmKidDialog::~zfmKidDialog() = default;

BOOL zfmKidDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The tree must be attached to its control before FillTree adds items. If that fails, the rest
    // of the set-up is skipped.
    if (!mTree.SubclassControl(kTreeId, this))
        return FALSE;
    FillTree();
    if (!mExtraText.empty())
        SetDlgItemText(kExtraTextId, mExtraText.c_str());
    if (CWnd* show = GetDlgItem(kShowId)) {
        show->EnableWindow(FALSE);
        show->ShowWindow(SW_HIDE);
    }
    return FALSE;
}

// Adds one form at the given depth and its sub-forms below it. The flag itself chooses the title
// with description for the form being removed; linked forms and sub-forms get their full title.
void zfmKidDialog::AddWithDescendants(zccForm* form, int depth, bool itself)
{
    zpError e(kNoError);
    zpString title;
    if (itself)
        form->GetTitleWithDescription(e, title, true);
    else
        form->GetFullTitle(e, title, false, false);
    HTREEITEM item = depth == 0 ? mTree.AddRoot(title.GetText() ? title.GetText() : "", 0xFFFF, 0xFFFF, FALSE,
                                                reinterpret_cast<LPARAM>(form))
                                : mTree.AddAtDepth(depth, title.GetText() ? title.GetText() : "", 0xFFFF, 0xFFFF,
                                                   FALSE, reinterpret_cast<LPARAM>(form));
    if (!item)
        return;
    // Descendants sit below the item at their depth relative to it, so a form
    // that is itself a child form still lists what hangs under it.
    const int base = AncestorCount(form);
    // Sub-forms in the iterator's order; a form whose template, or an
    // ancestor's, has flag bit 2 is left out.
    zpError walked(kNoError);
    zccFormIterator forms(walked, form, 1, 1, 0, 0, zctFormID(), zccFormIterator::kAllTypes, kTemplateFlagBit2, 1, 0,
                          zctFormID(), 0);
    if (walked.IsError())
        return;
    // The depth is relative to the starting form. If that form has 2 ancestors and sits at depth
    // 0, a child with 3 ancestors lands at 0 + 3 - 2 = 1 and a grandchild at 2.
    for (zpBase* element = forms.FirstMatch(); element != nullptr; element = forms.NextMatch()) {
        auto* child = dynamic_cast<zccForm*>(element);
        // The starting form already has its item, so it is passed over if the iterator returns it.
        if (child == nullptr || child == form)
            continue;
        zpString childTitle;
        zpError titled(kNoError);
        child->GetFullTitle(titled, childTitle, false, false);
        mTree.AddAtDepth(depth + AncestorCount(child) - base, childTitle.GetText() ? childTitle.GetText() : "",
                         0xFFFF, 0xFFFF, FALSE, reinterpret_cast<LPARAM>(child));
    }
}

// The form being removed becomes the first root. The target of each field link then becomes a
// further root with its own sub-forms; other kinds of link are not listed.
void zfmKidDialog::FillTree()
{
    zccForm* form = mTarget ? mTarget->GetFormBeingRemoved() : nullptr;
    if (!form)
        return;
    AddWithDescendants(form, 0, true);
    zpMoveableArrayList& links = form->GetLinkList();
    for (uint16_t i = 0; i < links.GetCount(); ++i) {
        auto* link = dynamic_cast<zccFormLinkBase*>(links.GetAt(i));
        auto* target = link ? dynamic_cast<zccForm*>(link->GetTarget()) : nullptr;
        if (target && link->IsFieldLink())
            AddWithDescendants(target, 0, false);
    }
    // Selecting an item makes the tree send TVN_SELCHANGED, whose handler sets the expand and
    // collapse buttons.
    if (HTREEITEM first = mTree.GetRootItem())
        mTree.SelectItem(first);
}

void zfmKidDialog::SetExpandButtons(bool expanded)
{
    CWnd* expand = GetDlgItem(kExpandId);
    CWnd* collapse = GetDlgItem(kCollapseId);
    if (expand)
        expand->EnableWindow(!expanded);
    if (collapse)
        collapse->EnableWindow(expanded);
}

// Acts on the selected item and sets both buttons itself, since the tree does not send an
// expanding notification for every expansion made by code. The order matters: Collapse is enabled,
// takes over the focus, and only then is Expand disabled. A disabled button that kept the focus
// would leave the keyboard without a target.
void zfmKidDialog::OnExpand()
{
    if (HTREEITEM item = mTree.GetSelectedItem())
        mTree.Expand(item, TVE_EXPAND);
    CWnd* expand = GetDlgItem(kExpandId);
    CWnd* collapse = GetDlgItem(kCollapseId);
    if (collapse)
        collapse->EnableWindow(TRUE);
    if (expand && collapse && CWnd::GetFocus() == expand)
        collapse->SetFocus();
    if (expand)
        expand->EnableWindow(FALSE);
}

// Mirror of OnExpand, with the same order: enable the other button, hand over the focus, then
// disable this one.
void zfmKidDialog::OnCollapse()
{
    if (HTREEITEM item = mTree.GetSelectedItem())
        mTree.Expand(item, TVE_COLLAPSE);
    CWnd* expand = GetDlgItem(kExpandId);
    CWnd* collapse = GetDlgItem(kCollapseId);
    if (expand)
        expand->EnableWindow(TRUE);
    if (expand && collapse && CWnd::GetFocus() == collapse)
        expand->SetFocus();
    if (collapse)
        collapse->EnableWindow(FALSE);
}

void zfmKidDialog::OnShowSelected()
{
    HTREEITEM item = mTree.GetSelectedItem();
    // The item data is the form pointer stored by AddWithDescendants.
    auto* form = item ? reinterpret_cast<zccForm*>(mTree.GetItemData(item)) : nullptr;
    if (form && mTarget && mTarget->GetDocument()) {
        zpError shown(kNoError);
        mTarget->GetDocument()->ShowForm(shown, form, 0, 0);
    }
}

// A selected item with children enables exactly one button, according to its present state. A
// leaf, or no selection, disables both.
void zfmKidDialog::OnSelChanged(NMHDR*, LRESULT* result)
{
    HTREEITEM item = mTree.GetSelectedItem();
    if (item && mTree.ItemHasChildren(item)) {
        SetExpandButtons((mTree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0);
    } else {
        if (CWnd* expand = GetDlgItem(kExpandId))
            expand->EnableWindow(FALSE);
        if (CWnd* collapse = GetDlgItem(kCollapseId))
            collapse->EnableWindow(FALSE);
    }
    if (result)
        *result = 0;
}

// Sent before the item changes, so the coming state is taken from the action and not from the
// item. Only the selected item counts, because the buttons act on it; opening another branch
// leaves them alone. The result 0 lets the tree go ahead.
void zfmKidDialog::OnItemExpanding(NMHDR* header, LRESULT* result)
{
    const auto* tree = reinterpret_cast<const NMTREEVIEWA*>(header);
    if (tree && tree->itemNew.hItem == mTree.GetSelectedItem())
        SetExpandButtons(tree->action == TVE_EXPAND);
    if (result)
        *result = 0;
}
