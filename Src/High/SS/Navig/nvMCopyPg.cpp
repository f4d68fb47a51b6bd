// The whole of the form locator's wizard pages: the multiple-copy page and the form-type page.

#include "Src/High/SS/Navig/nvMCopyPg.h"

#include <vector>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/FormDisp/fdLocate.h"
#include "Src/High/SS/Navig/nvFLoc.h"
#include "Src/High/SS/Navig/nvRes.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Win/Af/AppFrame/afAlert.h"
#include "Src/Win/Af/AppFrame/afString.h"
#include "Src/Win/Af/AppFrame/nvFLWiz.h"

namespace {

// Runs two kinds of wizard page that let the user pick a form copy, name a new one, or pick a form
// type. A page keeps no answer of its own: its handlers write the choice into the locator node,
// and UpdateButtons then reads the node's state to set Next and Finish. Activation fills the list,
// settles a default choice and only then updates the buttons. The pages share the wizard's
// remembered type, which the type page sets and the copy page uses for its wording. A locator with
// a source form switches the copy page to its linking texts.
enum : uint16_t {
    kTitle = 11762,
    kTitleFor = 11763,
    kPrompt = 11764,
    kPromptFor = 11765,
    kSelectToOpen = 11766,
    kSelectFor = 11767,
    kSelectToLink = 11768,
    kCreateNew = 11769,
    kCreateNewFor = 11770,
    kCreateToLink = 11771,
    kCountUsedRemaining = 11772,
    kCountOneUsed = 11773,
    kCountUsed = 11774,
    kShowAll = 11775,
    kCopyLimit = 11776,
    kCaption = 11777,
    kCaptionWithParent = 11778,
    kTypeTitle = 11779,
    kTypeTitleFor = 11780,
    kTypePrompt = 11781,
    kTypePromptFor = 11782,
    kTypeLimit = 11783,
    kTypeText = 11784,
    kTypeTextWith = 11785,
    kFinishSelect = 11788,
    kFinishCreate = 11790,
    kFinishLink = 11792,
};

// Null text becomes an empty string, because a std::string must not be built from a null pointer.
std::string Text(const zpString& text) { return text.GetText() ? text.GetText() : ""; }

std::string LongName(const zfdFormLocatorNode* node)
{
    zpString name;
    if (node)
        node->GetDisplayLongName(name);
    return Text(name);
}

std::string ShortNameAt(const zfdFormLocatorNode* node, uint16_t index)
{
    zpString name;
    if (node)
        node->GetCandidateShortName(index, name);
    return Text(name);
}

// The previous node's new-copy name; its long name when it is a single-copy node.
std::string PreviousName(const zfdFormLocatorNode* previous)
{
    if (!previous)
        return {};
    // A node of kind 3 is named by its long name here, so its new-copy name never reaches the
    // titles and prompts.
    return previous->GetKind() == 3 ? LongName(previous) : Text(previous->GetNewCopyName());
}

void Alert(const std::string& text)
{
    zafAlert alert(zafString(zpString(text.c_str())), MB_OK);
    alert.DoModal();
}

// Gives 0 without a form or template. The callers compare with exactly 1, so such a form is
// treated like one that allows several copies.
int16_t MaxCopiesOf(const zccForm* form)
{
    const zctForm* formTemplate = form ? form->GetFormTemplate() : nullptr;
    return formTemplate ? formTemplate->GetMaxCopies() : 0;
}

std::string TitleOf(zccForm* form)
{
    zpError e(kNoError);
    zpString title;
    // The error is local and dropped: a title that cannot be read shows as whatever text the call
    // left, at worst an empty one.
    if (MaxCopiesOf(form) != 1)
        form->GetTitle(e, title);
    else
        form->GetFullTitle(e, title, false, true);
    return Text(title);
}

} // namespace

// ---- znvMultipleCopyPage ----

BEGIN_MESSAGE_MAP(znvMultipleCopyPage, zafWizardPage)
    ON_BN_CLICKED(kSelectExistingId, OnSelectExistingClicked)
    ON_BN_CLICKED(kCreateNewId, OnCreateNewClicked)
    ON_LBN_SELCHANGE(kListId, OnSelChange)
    ON_LBN_DBLCLK(kListId, OnListDblClk)
    ON_EN_CHANGE(kNameId, OnNameChange)
    ON_BN_CLICKED(kShowAllId, OnShowAll)
    ON_BN_CLICKED(kLinkId, OnLink)
    ON_BN_CLICKED(kRemoveLinkId, OnRemoveLink)
END_MESSAGE_MAP()

znvMultipleCopyPage::znvMultipleCopyPage(znvFormLocator* locator, zfdFormLocatorNode* node,
                                         znvFormLocatorWizard* wizard, uint32_t templateId)
    : zafWizardPage(wizard, templateId), mLocator(locator), mNode(node)
{
    znvEnsureNavigationResources();
}

znvMultipleCopyPage::znvMultipleCopyPage(zafWizardSheet* wizard, uint32_t templateId)
    : zafWizardPage(wizard, templateId)
{
}

znvMultipleCopyPage::~znvMultipleCopyPage() = default;

// A control the page's template does not have reads as unchecked, so callers need no test of their
// own; Check and Enable pass over it in the same way.
bool znvMultipleCopyPage::Checked(int id)
{
    CWnd* item = Item(id);
    return item && item->SendMessage(BM_GETCHECK) == BST_CHECKED;
}

void znvMultipleCopyPage::Check(int id, bool on)
{
    if (CWnd* item = Item(id))
        item->SendMessage(BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED);
}

void znvMultipleCopyPage::Enable(int id, bool on)
{
    if (CWnd* item = Item(id))
        item->EnableWindow(on);
}

HWND znvMultipleCopyPage::ListWindow()
{
    CWnd* list = Item(kListId);
    return list ? list->m_hWnd : nullptr;
}

// Gives 0, the first type, when the page sits in a wizard of another class.
uint16_t znvMultipleCopyPage::RememberedType() const
{
    auto* wizard = dynamic_cast<znvFormLocatorWizard*>(mWizard);
    return wizard ? wizard->GetRememberedType() : 0;
}

void znvMultipleCopyPage::FocusName()
{
    CWnd* name = Item(kNameId);
    if (!name || !mNode)
        return;
    // Setting the text of a single-line edit control raises EN_CHANGE, so OnNameChange can run
    // from here and turn the choice to "create new". Callers that want another choice must set it
    // after this call.
    name->SetWindowText(Text(mNode->GetNewCopyName()).c_str());
    name->SendMessage(EM_SETSEL, 0, -1);
    name->SendMessage(EM_SCROLLCARET);
    if (auto* wizard = dynamic_cast<znvFormLocatorWizard*>(mWizard))
        wizard->SetFocusWindow(name->m_hWnd);
}

void znvMultipleCopyPage::BuildTitles(std::string& title, std::string& prompt)
{
    // With a previous node, the text names the candidate at the remembered type and the node it
    // belongs to; the first choice in the chain has only its own long name. The texts are not
    // escaped here, so the caller does that where an ampersand would be read as a shortcut mark.
    const zfdFormLocatorNode* previous = mNode ? mNode->GetPrevNonTypeNode() : nullptr;
    if (previous) {
        const std::string name = ShortNameAt(mNode, RememberedType());
        title = znvFormatString(kTitleFor, name, LongName(previous));
        prompt = znvFormatString(kPromptFor, name, LongName(previous));
    } else {
        title = znvFormatString(kTitle, LongName(mNode));
        prompt = znvFormatString(kPrompt, LongName(mNode));
    }
}

std::string znvMultipleCopyPage::BuildCopyCaption(zccForm* form)
{
    if (!form)
        return {};
    zccForm* ancestor = form->GetParentForm();
    // Associated forms limited to one copy are passed over, as they would not tell two captions
    // apart. For a form under such a form under P, the caption names P; when the walk ends at
    // null, the form's own title stands alone.
    while (ancestor && ancestor->GetFormType() == zccForm::kTypeAssociated && MaxCopiesOf(ancestor) == 1)
        ancestor = ancestor->GetParentForm();
    if (ancestor)
        return znvFormatString(kCaptionWithParent, TitleOf(form), TitleOf(ancestor));
    return znvFormatString(kCaption, TitleOf(form));
}

std::string znvMultipleCopyPage::BuildSelectExistingText()
{
    const zfdFormLocatorNode* previous = mNode ? mNode->GetPrevNonTypeNode() : nullptr;
    // The inserts are escaped one by one, not the finished text, so that an ampersand in the
    // pattern itself can still mark a shortcut key.
    if (previous)
        return znvFormatString(kSelectFor, znvEscape(ShortNameAt(mNode, RememberedType())),
                               znvEscape(PreviousName(previous)));
    const bool link = mLocator && mLocator->HasSourceForm();
    return znvFormatString(link ? kSelectToLink : kSelectToOpen, znvEscape(LongName(mNode)));
}

std::string znvMultipleCopyPage::BuildCreateNewText()
{
    zpString label;
    if (mNode)
        mNode->GetCopyPrompt(label);
    const std::string text = znvEscape(Text(label));
    const zfdFormLocatorNode* previous = mNode ? mNode->GetPrevNonTypeNode() : nullptr;
    if (previous) {
        // A previous node of kind 3 is left out of the wording, and then the source form is not
        // looked at either.
        if (previous->GetKind() != 3)
            return znvFormatString(kCreateNewFor, text, znvEscape(Text(previous->GetNewCopyName())));
        return znvFormatString(kCreateNew, text);
    }
    const bool link = mLocator && mLocator->HasSourceForm();
    return znvFormatString(link ? kCreateToLink : kCreateNew, text);
}

std::string znvMultipleCopyPage::BuildCountText()
{
    uint16_t used = 0, remaining = 0;
    if (!mNode || !mNode->CountAll(used, remaining))
        return {};
    // Read as signed, a remaining count with the top bit set means there is no figure to show:
    // 65535 becomes -1 and the text gives just the used count. With 1 used and 3 remaining the
    // insert is "3"; with 2 used and 3 remaining the inserts are "2" and "3".
    const auto left = static_cast<int16_t>(remaining);
    if (left < 0)
        return znvFormatString(kCountUsed, std::to_string(used));
    if (used == 1)
        return znvFormatString(kCountOneUsed, std::to_string(left));
    return znvFormatString(kCountUsedRemaining, std::to_string(used), std::to_string(left));
}

std::string znvMultipleCopyPage::BuildShowAllText() { return znvEscape(znvFormatString(kShowAll, LongName(mNode))); }

void znvMultipleCopyPage::FillCopyList()
{
    HWND list = ListWindow();
    if (!list || !mNode)
        return;
    zpError e(kNoError);
    std::vector<zccForm*> copies;
    // The list error is dropped, and the page shows the copies that were delivered.
    mNode->ListCopies(e, copies);
    ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
    int selected = -1;
    for (zccForm* copy : copies) {
        const std::string caption = BuildCopyCaption(copy);
        // Position -1 appends without sorting, even in a sorted list box, so the lines keep the
        // order of ListCopies. The item data of a line is the form pointer itself, which the
        // handlers read back; the list must be filled again when the set of copies changes.
        const auto at = static_cast<int>(
            ::SendMessageA(list, LB_INSERTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(caption.c_str())));
        // A negative result is a list box error; the copy gets no line, and its item data must not
        // be written to a false position.
        if (at < 0)
            continue;
        ::SendMessageA(list, LB_SETITEMDATA, WPARAM(at), reinterpret_cast<LPARAM>(copy));
        if (copy == mNode->GetSelectedCopy())
            selected = at;
    }
    // Emptying the list also lost its highlight, so the line of the node's selected copy is
    // highlighted again.
    if (selected >= 0)
        ::SendMessageA(list, LB_SETCURSEL, WPARAM(selected), 0);
    Enable(kSelectExistingId, ::SendMessageA(list, LB_GETCOUNT, 0, 0) > 0);
}

void znvMultipleCopyPage::UpdateButtons()
{
    if (!mNode)
        return;
    const bool link = mLocator && mLocator->HasSourceForm();
    // A source form decides the wording before the create-new choice does, so a linking page says
    // the same for both choices.
    const uint16_t finish = link ? kFinishLink : mNode->GetCreateNew() == 1 ? kFinishCreate : kFinishSelect;
    const uint32_t state = mNode->GetState();
    // State 0 allows Next, state 1 allows Finish, and any other state leaves both off. The node
    // must therefore hold the new choice before this method is called.
    EnableNext(state == 0 || state == 1);
    SetFinish(state == 1);
    ApplyButtons();
    // The finish text is changed for a wizard of one page; with more pages the button keeps its
    // standard wording.
    if (mWizard && mWizard->GetPageCount() == 1)
        mWizard->SetFinishText(znvFormatString(finish).c_str());
    // Just the linking templates have these buttons. A linked source can be unlinked but not
    // linked again, and linking needs a selected copy.
    if (Item(kLinkId) || Item(kRemoveLinkId)) {
        if (mLocator && mLocator->IsSourceLinked()) {
            Enable(kLinkId, false);
            Enable(kRemoveLinkId, true);
        } else {
            Enable(kLinkId, mNode->GetSelectedCopy() != nullptr);
            Enable(kRemoveLinkId, false);
        }
    }
}

BOOL znvMultipleCopyPage::OnSetActive()
{
    if (!mNode)
        return zafWizardPage::OnSetActive();
    auto* wizard = dynamic_cast<znvFormLocatorWizard*>(mWizard);
    std::string title, prompt;
    BuildTitles(title, prompt);
    SetTitle(title.c_str());
    SetDlgItemText(kPromptId, znvEscape(prompt).c_str());
    // An earlier activation may have disabled these controls, so they are enabled before the cases
    // below decide anew. FillCopyList follows because it disables the first one again when the
    // list is empty.
    Enable(kSelectExistingId, true);
    Enable(kCreateNewId, true);
    Enable(kNameId, true);
    FillCopyList();
    HWND list = ListWindow();
    const bool link = mLocator && mLocator->HasSourceForm();
    // When no new copy can be made, selecting is forced even if the list is empty.
    if (!mNode->CanMakeNew()) {
        Check(kSelectExistingId, true);
        Check(kCreateNewId, false);
        Enable(kCreateNewId, false);
        if (wizard)
            wizard->SetFocusWindow(list);
        Enable(kNameId, false);
    } else if (!list || ::SendMessageA(list, LB_GETCOUNT, 0, 0) == 0 ||
               (mNode->TemplateHasFlag(kfdFlagCopyNumbers) && !link)) {
        // Creating is the default when there is nothing to select, or when the template has the
        // copy-numbers flag and nothing is to be linked. With two listed copies and the flag set,
        // the page starts on "create new"; the same page with a source form starts on "select
        // existing".
        Check(kSelectExistingId, false);
        Check(kCreateNewId, true);
        if (Item(kNameId))
            FocusName();
        else if (wizard && Item(kCreateNewId))
            wizard->SetFocusWindow(Item(kCreateNewId)->m_hWnd);
    } else {
        // The name is filled before the buttons are checked, because filling it can run
        // OnNameChange, which checks "create new". In the other order this default would be lost.
        if (Item(kNameId))
            FocusName();
        Check(kSelectExistingId, true);
        Check(kCreateNewId, false);
        if (wizard)
            wizard->SetFocusWindow(list);
    }
    // The node follows the buttons as they now stand. A template with neither button leaves the
    // node's create-new choice as it was.
    if (Checked(kSelectExistingId)) {
        mNode->SetCreateNew(0);
        OnSelectExisting();
    } else if (Checked(kCreateNewId)) {
        mNode->SetCreateNew(1);
    }
    // These texts are built on every activation, since the user may have gone back and picked
    // another type, which changes the remembered type they use.
    const std::string existing = BuildSelectExistingText();
    const std::string createNew = BuildCreateNewText();
    SetDlgItemText(kSelectExistingLabelId, existing.c_str());
    SetDlgItemText(kSelectExistingId, existing.c_str());
    SetDlgItemText(kCreateNewLabelId, createNew.c_str());
    SetDlgItemText(kCreateNewId, createNew.c_str());
    if (Item(kCountId))
        SetDlgItemText(kCountId, BuildCountText().c_str());
    if (Item(kShowAllId)) {
        // Copy mode 0 is the one that shows all copies, so the box is checked for 0 and clear for
        // 1 and 2.
        Check(kShowAllId, mNode->GetCopyMode() == 0);
        SetDlgItemText(kShowAllId, BuildShowAllText().c_str());
    }
    UpdateButtons();
    return zafWizardPage::OnSetActive();
}

LRESULT znvMultipleCopyPage::OnWizardBack()
{
    // The typed name is dropped on the way back; the selected copy and the create-new choice are
    // not touched here.
    if (mNode)
        mNode->SetNewCopyName(zpString(""));
    return zafWizardPage::OnWizardBack();
}

void znvMultipleCopyPage::OnSelectExisting()
{
    if (!mNode)
        return;
    if (Checked(kSelectExistingId))
        mNode->SetCreateNew(0);
    HWND list = ListWindow();
    // With no copy selected yet, the first line the node accepts is taken. If it accepts none, the
    // selection stays null and the buttons follow from that.
    if (!mNode->GetSelectedCopy() && list) {
        const auto count = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            auto* form = reinterpret_cast<zccForm*>(::SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0));
            if (mNode->IsSelectable(form)) {
                mNode->SetSelectedCopy(form);
                break;
            }
        }
    }
    // The line is found by its form pointer. LB_SETCURSEL sends no LBN_SELCHANGE, so OnSelChange
    // does not run and cannot clear the selection just made.
    if (zccForm* selected = mNode->GetSelectedCopy(); selected && list) {
        const auto count = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i)
            if (reinterpret_cast<zccForm*>(::SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0)) == selected)
                ::SendMessageA(list, LB_SETCURSEL, WPARAM(i), 0);
    }
    if (list) {
        if (auto* wizard = dynamic_cast<znvFormLocatorWizard*>(mWizard))
            wizard->SetFocusWindow(list);
        // Posted, not sent, so the wizard gets it after the current handler has returned.
        if (mWizard && mWizard->m_hWnd)
            ::PostMessageA(mWizard->m_hWnd, WM_COMMAND, kListId, 0);
        ::SetFocus(list);
    }
    UpdateButtons();
}

void znvMultipleCopyPage::OnCreateNew()
{
    if (!mNode)
        return;
    if (Checked(kCreateNewId)) {
        if (CWnd* name = Item(kNameId)) {
            FocusName();
            if (mWizard && mWizard->m_hWnd)
                ::PostMessageA(mWizard->m_hWnd, WM_COMMAND, kNameId, 0);
            name->SetFocus();
        }
        // This is set for templates without a name field too, where FocusName has not run.
        mNode->SetCreateNew(1);
    }
    // Index -1 removes the highlight. The node's selected copy is not cleared here, and
    // OnSelectExisting highlights it again if it is still set.
    if (HWND list = ListWindow())
        ::SendMessageA(list, LB_SETCURSEL, WPARAM(-1), 0);
    UpdateButtons();
}

void znvMultipleCopyPage::OnSelChange()
{
    if (!mNode)
        return;
    // The old copy is cleared first, so a line that is refused below, or no line at all, leaves
    // the node without a copy and not with the previous one.
    mNode->SetSelectedCopy(nullptr);
    HWND list = ListWindow();
    const int selected = list ? static_cast<int>(::SendMessageA(list, LB_GETCURSEL, 0, 0)) : -1;
    if (selected >= 0) {
        auto* form = reinterpret_cast<zccForm*>(::SendMessageA(list, LB_GETITEMDATA, WPARAM(selected), 0));
        // A refused line stays highlighted after the message, but the node does not take it.
        if (!mNode->IsSelectable(form)) {
            Alert(znvFormatString(kCopyLimit, ShortNameAt(mNode, RememberedType()),
                                  LongName(mNode->GetPrevNonTypeNode())));
        } else {
            mNode->SetSelectedCopy(form);
            // Picking a line implies "select existing"; the buttons and the node are set together
            // so that they cannot disagree.
            Check(kSelectExistingId, true);
            Check(kCreateNewId, false);
            mNode->SetCreateNew(0);
        }
    }
    UpdateButtons();
}

void znvMultipleCopyPage::OnListDblClk()
{
    if (!mNode || !mWizard)
        return;
    // The first click of the pair has already gone through OnSelChange, so the state reflects the
    // clicked line. In any state other than 0 and 1 the double click does nothing.
    const uint32_t state = mNode->GetState();
    if (state == 0)
        mWizard->PressButton(PSBTN_NEXT);
    else if (state == 1)
        mWizard->PressButton(PSBTN_FINISH);
}

void znvMultipleCopyPage::OnNameChange()
{
    CWnd* name = Item(kNameId);
    if (!mNode || !name)
        return;
    // The buffer holds 79 characters and the closing zero; a name of 100 characters reaches the
    // node cut to its first 79.
    char text[80] = {};
    ::GetWindowTextA(name->m_hWnd, text, sizeof text);
    mNode->SetNewCopyName(zpString(text));
    // Editing the name chooses "create new" by itself, so the user need not click the button
    // first.
    Check(kCreateNewId, true);
    Check(kSelectExistingId, false);
    mNode->SetCreateNew(1);
    UpdateButtons();
}

void znvMultipleCopyPage::OnShowAll()
{
    if (!mNode)
        return;
    // Any mode other than 0 goes to 0, so a node in mode 2 moves to 0 and from then on switches
    // between 0 and 1.
    mNode->SetCopyMode(mNode->GetCopyMode() == 0 ? 1 : 0);
    FillCopyList();
    if (Item(kCountId))
        SetDlgItemText(kCountId, BuildCountText().c_str());
    UpdateButtons();
}

void znvMultipleCopyPage::OnLink()
{
    if (!mNode || !mLocator)
        return;
    // The error is not reported; UpdateButtons asks the locator whether the source is linked, so a
    // link that was not made leaves the link button on. The wizard stays open.
    zpError dropped(kNoError);
    mLocator->SetSourceLink(dropped, mNode->GetSelectedCopy());
    UpdateButtons();
}

void znvMultipleCopyPage::OnRemoveLink()
{
    if (!mNode || !mLocator)
        return;
    zpError dropped(kNoError);
    mLocator->SetSourceLink(dropped, nullptr);
    UpdateButtons();
    if (mWizard)
        mWizard->PressButton(PSBTN_CANCEL);
}

// ---- znvFormTypePage ----

BEGIN_MESSAGE_MAP(znvFormTypePage, zafWizardPage)
    ON_LBN_SELCHANGE(kListId, OnSelChange)
    ON_LBN_DBLCLK(kListId, OnListDblClk)
END_MESSAGE_MAP()

znvFormTypePage::znvFormTypePage(znvFormLocator* locator, zfdFormLocatorNode* node, znvFormLocatorWizard* wizard,
                                 uint32_t templateId)
    : zafWizardPage(wizard, templateId), mLocator(locator), mNode(node)
{
    znvEnsureNavigationResources();
}

znvFormTypePage::~znvFormTypePage() = default;

std::string znvFormTypePage::BuildTitle()
{
    const zfdFormLocatorNode* previous = mNode ? mNode->GetPrevNonTypeNode() : nullptr;
    return previous ? znvFormatString(kTypeTitleFor, PreviousName(previous)) : znvFormatString(kTypeTitle);
}

std::string znvFormTypePage::BuildPrompt()
{
    const zfdFormLocatorNode* previous = mNode ? mNode->GetPrevNonTypeNode() : nullptr;
    // The finished text is escaped as a whole, so an ampersand in the pattern also shows
    // literally.
    return znvEscape(previous ? znvFormatString(kTypePromptFor, PreviousName(previous))
                              : znvFormatString(kTypePrompt));
}

std::string znvFormTypePage::BuildTypeText(uint16_t index)
{
    zpString shortName;
    // An index past the templates, or an empty slot among them, gives an empty short name and not
    // a failure: with two templates, index 2 does so.
    if (mNode && index < mNode->GetDisplayTemplates().size())
        if (zctForm* formTemplate = mNode->GetDisplayTemplates()[index])
            formTemplate->GetShortName(shortName);
    const zfdFormLocatorNode* previous = mNode ? mNode->GetPrevNonTypeNode() : nullptr;
    // The second insert comes from the previous node's candidate at the same index; without a
    // previous node the requested short name is tried, and failing that the type stands alone.
    if (previous)
        return znvFormatString(kTypeTextWith, Text(shortName), ShortNameAt(previous, index));
    zpString requested;
    if (mNode && mNode->GetRequestedShortName(index, requested))
        return znvFormatString(kTypeTextWith, Text(shortName), Text(requested));
    return znvFormatString(kTypeText, Text(shortName));
}

void znvFormTypePage::FillTypeList()
{
    CWnd* listWindow = m_hWnd ? GetDlgItem(kListId) : nullptr;
    if (!listWindow || !mNode)
        return;
    HWND list = listWindow->m_hWnd;
    // The lines are made once; coming back to the page only chooses again.
    if (::SendMessageA(list, LB_GETCOUNT, 0, 0) == 0) {
        const auto count = static_cast<uint16_t>(mNode->GetDisplayTemplates().size());
        for (uint16_t i = 0; i < count; ++i) {
            const std::string text = BuildTypeText(i);
            const auto at =
                static_cast<int>(::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
            if (at >= 0)
                ::SendMessageA(list, LB_SETITEMDATA, WPARAM(at), LPARAM(i));
        }
    }
    const auto lines = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
    // A sorted list orders the lines by text: the type sits in the item data.
    for (int line = 0; line < lines && mNode->GetTypeIndex() >= 0; ++line)
        if (static_cast<int>(::SendMessageA(list, LB_GETITEMDATA, WPARAM(line), 0)) == mNode->GetTypeIndex()) {
            ::SendMessageA(list, LB_SETCURSEL, WPARAM(line), 0);
            // The node's own type was found, so neither the node nor the wizard's remembered type
            // is changed.
            return;
        }
    for (int line = 0; line < lines; ++line) {
        const auto type = static_cast<uint16_t>(::SendMessageA(list, LB_GETITEMDATA, WPARAM(line), 0));
        // Reached when the node has no type yet or no line carries it. The first line with room is
        // chosen for node and wizard alike: if type 0 has no room and type 1 has, type 1 is set
        // and remembered. If none has room, nothing is chosen.
        if (mNode->HasRoomBefore(type)) {
            mNode->SetFormType(type);
            ::SendMessageA(list, LB_SETCURSEL, WPARAM(line), 0);
            if (auto* wizard = dynamic_cast<znvFormLocatorWizard*>(mWizard))
                wizard->SetRememberedType(type);
            return;
        }
    }
}

void znvFormTypePage::UpdateButtons()
{
    if (!mNode)
        return;
    const uint32_t state = mNode->GetState();
    EnableNext(state == 0 || state == 1);
    SetFinish(state == 1);
    ApplyButtons();
    // This page never creates or links by itself, so its finish text is the one for selecting.
    if (mWizard && mWizard->GetPageCount() == 1)
        mWizard->SetFinishText(znvFormatString(kFinishSelect).c_str());
}

BOOL znvFormTypePage::OnSetActive()
{
    SetTitle(BuildTitle().c_str());
    if (m_hWnd && GetDlgItem(kPromptId))
        SetDlgItemText(kPromptId, BuildPrompt().c_str());
    // Must come before UpdateButtons, as it may choose a type and so change the node's state.
    FillTypeList();
    if (auto* wizard = dynamic_cast<znvFormLocatorWizard*>(mWizard))
        if (CWnd* list = m_hWnd ? GetDlgItem(kListId) : nullptr)
            wizard->SetFocusWindow(list->m_hWnd);
    UpdateButtons();
    return zafWizardPage::OnSetActive();
}

LRESULT znvFormTypePage::OnWizardBack()
{
    // The node gives up its type, while the lines stay in the list and the wizard keeps its
    // remembered type.
    if (mNode)
        mNode->ClearFormType();
    return zafWizardPage::OnWizardBack();
}

void znvFormTypePage::OnSelChange()
{
    if (!mNode)
        return;
    mNode->SetFormType(0);
    CWnd* list = m_hWnd ? GetDlgItem(kListId) : nullptr;
    const int line = list ? static_cast<int>(list->SendMessage(LB_GETCURSEL)) : -1;
    if (line >= 0) {
        // The type comes from the item data, since the line number depends on the sorting.
        const auto type = static_cast<uint16_t>(list->SendMessage(LB_GETITEMDATA, WPARAM(line)));
        if (mNode->HasRoomBefore(type)) {
            mNode->SetFormType(type);
            if (auto* wizard = dynamic_cast<znvFormLocatorWizard*>(mWizard))
                wizard->SetRememberedType(type);
        } else {
            Alert(znvFormatString(kTypeLimit));
        }
    }
    UpdateButtons();
}

void znvFormTypePage::OnListDblClk()
{
    if (!mNode || !mWizard)
        return;
    // As on the copy page, the node's state decides between Next and Finish, and other states
    // ignore the double click.
    const uint32_t state = mNode->GetState();
    if (state == 0)
        mWizard->PressButton(PSBTN_NEXT);
    else if (state == 1)
        mWizard->PressButton(PSBTN_FINISH);
}
