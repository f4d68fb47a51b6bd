// The whole of zhpMenu: the help of the active form set, its menu and the help window's calls.

#include "Src/High/SS/Hlx_Help/hpMenu.h"

#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/SS/Hlx_Help/hhFSInfo.h"
#include "Src/High/SS/Hlx_Help/hhMenu.h"
#include "Src/High/SS/Hlx_Help/hpRes.h"
#include "Src/High/SS/Hlx_Help/hpTopVw.h"
#include "Src/Win/Af/AppFrame/afDoc.h"
#include "Src/Win/Af/AppFrame/afFrames.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Win/Af/AppFrame/afString.h"
#include "Src/Win/TF/TaxFrame/tfAppSvc.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/P/OSFS/osDir.h"
#include "Src/Low/P/Primary/pErrMake.h"

namespace {

// Answers a document's help commands: it judges which kinds of help exist for the current form and
// field, then opens the help window on them. SetFormSet finds or makes the help of the active form
// set and fills a menu from it. The Has... checks look up an entry of that menu by its words and
// ask it about the current position, and the Show... calls pass kind and position on to zhpDialog.
// OnCmdMsg uses both, for updating entries as well as for chosen commands. The application form
// set's help is one object behind a lock, counted by the targets that hold it.
constexpr uint16_t kTaxHelpWords = 11263;
constexpr uint16_t kInstructionsWords = 11264;
constexpr uint16_t kSourceWords = 11265;
constexpr uint16_t kFAQWords = 11266;

// The load error stays in here, so a caller can't tell a failed load from the text it gets back.
std::string Text(uint16_t stringId)
{
    zpError error(0);
    zafString text(error, stringId);
    return text.GetText();
}

// A name shown literally in a menu.
std::string Literal(const zpString& name)
{
    std::string out;
    for (const char* c = name.GetText(); *c != '\0'; ++c) {
        out += *c;
        // Windows takes a single "&" in a menu text as the mark of a shortcut letter and shows
        // "&&" as one "&", so "R&D" has to go out as "R&&D".
        if (*c == '&')
            out += '&';
    }
    return out;
}

// The application form set's help, shared by every target that holds it.
std::mutex gApplicationLock;
// Made by the first target that acquires it and deleted when the last one lets go. The pointer and
// the count below change only under gApplicationLock.
zhhFormSetInformation* gApplication = nullptr;
uint16_t gApplicationUsers = 0;

// Every marker goes, not only the first: an "&" before anything but another "&".
std::string Stripped(const zpString& text)
{
    std::string out;
    // An "&" stays only at the end of the text or before another "&": "&Tax" gives "Tax", and
    // "R&&D" gives "R&D" because the second "&" stands before the "D" and goes.
    for (const char* c = text.GetText(); *c != '\0'; ++c)
        if (*c != '&' || c[1] == '\0' || c[1] == '&')
            out += *c;
    return out;
}

} // namespace

// Does nothing when rError already holds an error. The directory keeps its path unless the cache
// path was fetched without error.
zpError zhpSetEngineFolder(zpError& rError, zosDirectory& directory)
{
    if (rError.IsError())
        return rError;
    zosPath folder;
    if (gFormEngine == nullptr)
        rError = zpRaisedError(103, "Src/High/SS/Hlx_Help/hpMenu", __LINE__, false);
    else
        rError = gFormEngine->GetCachePath(folder);
    if (rError.IsOK())
        directory.SetPath(rError, folder);
    return rError;
}

// Any nonzero formMode is stored as 1. mCache is settled in the initializers because the
// application help made in the body is built with it.
zhpMenu::zhpMenu(zafDocument* document, int32_t formMode, zhhFormSetCache* cache)
    : mDocument(document), mFormMode(formMode != 0 ? 1 : 0),
      mCache(cache != nullptr ? cache : zfeFormEngine::GetHelpFormSetCache())
{
    zhpEnsureHelpResources();
    zhpDialog::InstallLinkCalls();
    // A failure here doesn't stop construction: mApplicationHelp stays 0, and UpdateCommand then
    // greys the entries that depend on it.
    zpError ignored(0);
    AcquireApplicationInformation(ignored);
}

zhpMenu::~zhpMenu()
{
    // The window goes first, while the menu items and the form-set help it may be showing still
    // exist.
    zhpDialog::CloseHelpWindow();
    if (mTopics != nullptr && mTopics->m_hWnd != nullptr)
        mTopics->DestroyWindow();
    // This only points into mInformations, so it is cleared before the list frees what it points
    // at.
    mInformation = nullptr;
    mMenu.reset();
    mInformations.clear();
    ReleaseApplicationInformation();
}

// The lock covers reading the pointer, not its later use. The object lives as long as some target
// holds a reference, so use the result only while one does.
zhhFormSetInformation* zhpMenu::GetApplicationInformation()
{
    std::lock_guard<std::mutex> guard(gApplicationLock);
    return gApplication;
}

zpError zhpMenu::AcquireApplicationInformation(zpError& rError)
{
    // A target counts once: with mApplicationHelp set, a second call ends here. That keeps
    // gApplicationUsers equal to the number of targets holding the help.
    if (rError.IsError() || mApplicationHelp != 0)
        return rError;
    std::lock_guard<std::mutex> guard(gApplicationLock);
    if (gApplication == nullptr) {
        zccEntityList* list = ztfApplicationServices::GetEntityList();
        zctFormSetList* templates = list != nullptr ? list->GetFormSetTemplateList() : nullptr;
        zctFormSet* application = templates != nullptr ? templates->GetApplicationFormSet() : nullptr;
        // Having no application form set is no error. rError stays OK, no reference is taken, and
        // a later call tries again.
        if (application == nullptr)
            return rError;
        // Held by a smart pointer until the error check, so a failed construction is freed and
        // gApplication stays null for the next attempt.
        auto made = std::make_unique<zhhFormSetInformation>(rError, application, mCache);
        if (rError.IsError())
            return rError;
        gApplication = made.release();
        // Application topics and "Scr" names find their text in it from now on, unless
        // something else already answers for them.
        if (zhpHelpContentName::GetSharedInformation() == nullptr)
            zhpHelpContentName::SetSharedInformation(gApplication);
    }
    ++gApplicationUsers;
    mApplicationHelp = 1;
    return rError;
}

void zhpMenu::ReleaseApplicationInformation()
{
    // A target that holds no reference gives none back, so calling this twice can't take away
    // another target's share.
    if (mApplicationHelp == 0)
        return;
    mApplicationHelp = 0;
    std::lock_guard<std::mutex> guard(gApplicationLock);
    if (gApplicationUsers > 0 && --gApplicationUsers == 0) {
        // The shared information is unhooked before the delete so that no name is left pointing at
        // freed help, but only if it is this object. One that somebody else installed stays.
        if (zhpHelpContentName::GetSharedInformation() == gApplication)
            zhpHelpContentName::SetSharedInformation(nullptr);
        delete gApplication;
        gApplication = nullptr;
    }
}

zccFormSet* zhpMenu::GetFormSet() const { return mInformation != nullptr ? mInformation->GetContext() : nullptr; }

// The count goes up even when no form set is active and null is returned, so a call needs its
// ReleaseInformation whatever it got.
zhhInformation* zhpMenu::AcquireInformation()
{
    ++mUsers;
    return mInformation;
}

// The argument is ignored: users are counted for the target as a whole, not for each form set's
// help, and the count stops at zero.
void zhpMenu::ReleaseInformation(zhhInformation*)
{
    if (mUsers > 0)
        --mUsers;
}

// Goes back to having no active form set. The help already made stays in mInformations, so
// returning to an earlier form set reuses it.
void zhpMenu::Reset()
{
    zhpDialog::CloseHelpWindow();
    mHasHelp = 0;
    mInformation = nullptr;
    mMenu.reset();
}

// Makes formSet the one that help is given for; null means none. The menu is new on each call, but
// a form set's help is made once and later found again by its context. rError is overwritten with
// this call's own outcome, whatever it held before.
zpError zhpMenu::SetFormSet(zpError& rError, zccFormSet* formSet)
{
    if (formSet == nullptr) {
        Reset();
        return rError = 0;
    }
    mMenu.reset(new (std::nothrow) zhhMenu);
    // Cleared before anything can fail, so each early return below leaves the target reporting no
    // help. The null check of the new menu waits until the form set's help has been found or made.
    mHasHelp = 0;
    zhpDialog::CloseHelpWindow();
    mInformation = nullptr;
    for (const auto& information : mInformations)
        if (information->GetContext() == formSet)
            mInformation = information.get();
    zpError status(0);
    if (mInformation == nullptr) {
        std::unique_ptr<zhhFormSetInformation> made(new (std::nothrow) zhhFormSetInformation(status, formSet, mCache));
        if (made == nullptr)
            return rError = 3;
        // The smart pointer frees the failed object and nothing enters the list, so the next call
        // for this form set starts over.
        if (status.IsError())
            return rError = status;
        // Growing the list can throw, which becomes the same code as the failed allocation above.
        // The list holds pointers, so growth doesn't move the help objects and mInformation stays
        // valid.
        try {
            mInformations.push_back(std::move(made));
        } catch (const std::bad_alloc&) {
            return rError = 3;
        }
        mInformation = mInformations.back().get();
    }
    if (mMenu == nullptr)
        return rError = 3;
    mInformation->GetMenu(status, *mMenu);
    // mInformation stays set even if the menu couldn't be read. GetFormSet then still answers
    // while mHasHelp is 0, which is why callers test mHasHelp as well.
    mHasHelp = status.IsOK() ? 1 : 0;
    return rError = status;
}

// The cast gives null both for null and for a base that is no zccFormSet, and either way
// SetFormSet resets the target. The error goes no further; HasHelp is what shows a failure.
void zhpMenu::OnFormSetChanged(zccFormSetBase* formSet)
{
    zpError ignored(0);
    SetFormSet(ignored, dynamic_cast<zccFormSet*>(formSet));
}

// Returns the first item in menu order whose label contains text, with the shortcut marks taken
// out of both. Case counts, and part of a label is enough: "Help" finds "Tax &Help". Without help
// or a menu, rError is left as it was.
zhhMenuItemBase* zhpMenu::FindItemByText(zpError& rError, const char* text) const
{
    if (mHasHelp == 0 || mMenu == nullptr)
        return nullptr;
    rError = 0;
    const std::string wanted = Stripped(zpString(text != nullptr ? text : ""));
    // An empty string is found inside any label, so without this test it would match the first
    // item.
    if (wanted.empty())
        return nullptr;
    for (uint16_t i = 0; i < mMenu->GetItemCount(); ++i) {
        zhhMenuItemBase* item = mMenu->GetItem(i);
        if (item != nullptr && Stripped(item->GetLabel()).find(wanted) != std::string::npos)
            return item;
    }
    return nullptr;
}

// The string may hold several wordings split by ";", tried in the order written. "Tax Help;Help"
// looks for "Tax Help" in all labels before "Help" gets its turn. A failed load isn't passed on in
// rError.
zhhMenuItemBase* zhpMenu::FindItem(zpError& rError, uint16_t stringId)
{
    if (mMenu == nullptr)
        return nullptr;
    zpError loaded(0);
    zafString words(loaded, stringId);
    const std::string all = words.GetText();
    size_t start = 0;
    // For "A;B", of size 3, the pieces start at 0 and 2, then start becomes 4 and the loop ends. A
    // trailing ";" gives one empty last piece, which FindItemByText turns down.
    while (start <= all.size()) {
        size_t end = all.find(';', start);
        if (end == std::string::npos)
            end = all.size();
        const std::string piece = all.substr(start, end - start);
        if (zhhMenuItemBase* item = FindItemByText(rError, piece.c_str()))
            return item;
        start = end + 1;
    }
    return nullptr;
}

// True means a form was found, not that a field was. fieldId comes back as eight characters and a
// terminator on either result, and stays all blanks when the field has no readable ID.
bool zhpMenu::GetCurrentPosition(zccForm*& form, char fieldId[9])
{
    form = nullptr;
    std::memset(fieldId, ' ', 8);
    fieldId[8] = '\0';
    zccFormSet* formSet = mHasHelp != 0 ? GetFormSet() : nullptr;
    if (formSet == nullptr)
        return false;
    zpError error(0);
    uint16_t field = 0;
    formSet->GetCurrentPosition(error, &form, &field, nullptr);
    if (error.IsError() || form == nullptr) {
        // The call may have filled in form before it failed; clearing it again makes false go
        // together with a null form.
        form = nullptr;
        return false;
    }
    zctFormID id;
    zpError idError(0);
    form->GetFieldIDByNumber(idError, field, id);
    if (idError.IsOK())
        std::memcpy(fieldId, id.GetChars(), 8);
    return true;
}

// Generic topics are available without a form. The item and FAQ kinds need form mode and a current
// form, and then the item itself decides from form and field. Null and other class IDs count as
// unavailable.
bool zhpMenu::IsItemAvailable(zhhMenuItemBase* item, bool fieldLevel)
{
    if (item == nullptr)
        return false;
    switch (item->GetClassID()) {
    case khhGenericMenuItemID:
        return true;
    case khhItemParticularMenuItemID:
    case khhItemSensitiveMenuItemID:
    case khhFormFAQMenuItemID: {
        if (mFormMode == 0)
            return false;
        zccForm* form = nullptr;
        char fieldId[9];
        if (!GetCurrentPosition(form, fieldId))
            return false;
        return item->IsAvailable(form, fieldId, fieldLevel ? 1 : 0) != 0;
    }
    default:
        return false;
    }
}

// FindItem gives null when there is no help, no menu or no matching label, and IsItemAvailable
// turns null into false, so the Has... calls need no checks of their own for that.
bool zhpMenu::HasTaxHelp(bool fieldLevel)
{
    zpError error(0);
    return IsItemAvailable(FindItem(error, kTaxHelpWords), fieldLevel);
}

bool zhpMenu::HasInstructions()
{
    zpError error(0);
    return IsItemAvailable(FindItem(error, kInstructionsWords), false);
}

bool zhpMenu::HasFAQ(bool fieldLevel)
{
    zpError error(0);
    return IsItemAvailable(FindItem(error, kFAQWords), fieldLevel);
}

bool zhpMenu::HasSourceReference()
{
    zccFormSet* formSet = mHasHelp != 0 ? GetFormSet() : nullptr;
    // A form set without a template, or with one that refers to another form set, has no source
    // reference, whatever its menu says.
    if (formSet == nullptr || formSet->GetFormSetTemplate() == nullptr ||
        formSet->GetFormSetTemplate()->HasReferencedFormSet())
        return false;
    zpError error(0);
    return IsItemAvailable(FindItem(error, kSourceWords), false);
}

// A generic item opens its own topic by name and needs no position. For the rest a given address
// wins over the current position; with neither an address nor help, nothing happens.
void zhpMenu::ShowHelp(int32_t kind, zhhMenuItemBase* item, const zhpFormAddress* address)
{
    zpError error(0);
    if (item != nullptr && item->GetClassID() == khhGenericMenuItemID) {
        zhpHelpContentName name;
        name.SetName(static_cast<zhhGenericMenuItem*>(item)->GetTopicName());
        zhpDialog::ShowHelpTopic(error, name, kind, this);
        return;
    }
    // Eight blanks are the same "no field" value that GetCurrentPosition leaves behind.
    zhpFormAddress where{nullptr, "        "};
    if (address != nullptr)
        where = *address;
    else if (mHasHelp != 0)
        GetCurrentPosition(where.form, where.fieldId);
    else
        return;
    zhpDialog::ShowFieldHelp(error, this, kind, item, where.form, where.fieldId);
}

// Field level passes no address, so ShowHelp looks up form and field itself. Form level passes an
// address whose field is blank, which is what sets the two apart.
void zhpMenu::ShowTaxHelp(bool fieldLevel)
{
    if (!HasTaxHelp(false) || mHasHelp == 0)
        return;
    if (fieldLevel) {
        ShowHelp(khpTaxHelpPage, nullptr, nullptr);
        return;
    }
    zhpFormAddress where{nullptr, "        "};
    // Takes the field ID out of the way, so that where.fieldId keeps its blanks and the help opens
    // for the form.
    char ignored[9];
    if (GetCurrentPosition(where.form, ignored))
        ShowHelp(khpTaxHelpPage, nullptr, &where);
}

// Works as ShowTaxHelp does, except that availability is checked at the level asked for, where
// ShowTaxHelp checks the form level for both.
void zhpMenu::ShowFAQ(bool fieldLevel)
{
    if (!HasFAQ(fieldLevel) || mHasHelp == 0)
        return;
    if (fieldLevel) {
        ShowHelp(khpFAQKind, nullptr, nullptr);
        return;
    }
    zhpFormAddress where{nullptr, "        "};
    char ignored[9];
    if (GetCurrentPosition(where.form, ignored))
        ShowHelp(khpFAQKind, nullptr, &where);
}

void zhpMenu::ShowCrossReference()
{
    if (mHasHelp != 0)
        ShowHelp(khpCrossReferencePage, nullptr, nullptr);
}

// Needs neither a form set nor a position, which makes it the last resort of the best-help and
// help commands.
void zhpMenu::ShowProgramHelp()
{
    zpError error(0);
    zhpDialog::ShowHelpTopicByText(error, this, khpStartPageName);
}

void zhpMenu::ShowHelpContent(const char* topicName, uint32_t kind)
{
    zpError error(0);
    zhpHelpContentName name(topicName != nullptr ? topicName : "");
    name.SetApplicationFormSet();
    zhpDialog::ShowHelpTopic(error, name, static_cast<int32_t>(kind), this);
}

// Without an active form set's help no window is made and rError stays as it was, so a caller
// can't take an OK rError as proof of a window.
void zhpMenu::CreateHelpWindow(zpError& rError, CWnd* owner)
{
    if (mInformation != nullptr)
        zhpDialog::Create(rError, this, owner);
}

// A view can exist before its window does, so both are checked. Null tells ShowTopicsWindow to
// build a new window.
CWnd* zhpMenu::GetTopicsFrame()
{
    return mTopics != nullptr && mTopics->m_hWnd != nullptr ? mTopics->GetParentFrame() : nullptr;
}

zpError zhpMenu::CreateTopicView(zpError& rError, zhpTopicView** holder)
{
    *holder = nullptr;
    if (mDocument == nullptr)
        return rError = 3;
    zpError status(0);
    // The constructor is handed holder and is the one to fill it in; this method itself only
    // writes null there, before the call and after a failure.
    auto* view = new (std::nothrow) zhpTopicView(status, holder, this, mDocument);
    if (view == nullptr) {
        *holder = nullptr;
        return rError = 3;
    }
    if (status.IsError()) {
        delete view;
        *holder = nullptr;
    }
    return rError = status;
}

// Brings an open topics window to the front or builds one in order: the view, its place in the
// document, the popup frame, then the frame's window. When the frame or its window can't be made,
// the steps before it are undone and rError is 3.
void zhpMenu::ShowTopicsWindow(zpError& rError, CWnd* owner)
{
    if (mDocument == nullptr || rError.IsError())
        return;
    if (CWnd* frame = GetTopicsFrame()) {
        frame->BringWindowToTop();
        return;
    }
    if (CreateTopicView(rError, &mTopics).IsError() || mTopics == nullptr)
        return;
    zhpTopicView* view = mTopics;
    mDocument->AddView(rError, view);
    auto* frame = dynamic_cast<zafPopupFrame*>(view->CreateFrame(kafPopupFrame));
    if (frame == nullptr) {
        // The document lists the view by now, so it is taken off that list before it is deleted.
        mDocument->RemoveView(view);
        delete view;
        rError = 3;
        return;
    }
    const DWORD style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    if (!frame->CreatePopup(CRect(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0), owner != nullptr ? owner : AfxGetMainWnd(),
                            nullptr, style, nullptr)) {
        delete frame;
        // Deleting the frame may have taken the view along. It is freed here only if mTopics still
        // points to one that has no window.
        if (mTopics != nullptr && mTopics->m_hWnd == nullptr) {
            mDocument->RemoveView(view);
            delete view;
        }
        rError = 3;
        return;
    }
    // Docking later replaces this frame: the view must know it hosts it.
    view->SetHostingFrame(frame);
    view->ShowWindow(SW_SHOW);
    frame->ShowWindow(SW_SHOW);
}

zpError zhpMenu::SearchTopics(zpError& rError, const char* text, CWnd* owner)
{
    if (rError.IsError())
        return rError;
    // Read before the call below, which would make it true. A window that was open already is only
    // brought forward, and its list isn't searched.
    const bool open = GetTopicsFrame() != nullptr;
    ShowTopicsWindow(rError, owner);
    if (!open && rError.IsOK() && mTopics != nullptr)
        mTopics->FindAndDisplay(rError, text);
    return rError;
}

// TRUE means the command was taken, even when the help it asks for isn't available and nothing
// opens. Of the help commands, only a generic entry whose text matches no item returns FALSE.
BOOL zhpMenu::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (nCode == CN_UPDATE_COMMAND_UI && pHandlerInfo == nullptr && pExtra != nullptr &&
        UpdateCommand(nID, static_cast<CCmdUI*>(pExtra)))
        return TRUE;
    // Code 0 is a chosen command. A non-null pHandlerInfo is MFC asking who would handle it,
    // without wanting it run, so such calls go to the base class and open nothing.
    if (nCode != 0 || pHandlerInfo != nullptr)
        return ztfHelpMenuTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    zpError error(0);
    if (nID >= khpCmdFirstGeneric && nID <= khpCmdLastGeneric) {
        if (mMenuHandle == nullptr)
            return TRUE;
        // The item is found by the text the menu shows, because the ID only gives its place among
        // the generic entries. A label longer than 80 characters arrives cut, and matching on part
        // of a label still finds it.
        char text[81] = {};
        ::GetMenuStringA(mMenuHandle, nID, text, sizeof text, MF_BYCOMMAND);
        zhhMenuItemBase* item = FindItemByText(error, text);
        if (item == nullptr)
            return FALSE;
        ShowHelp(khpProgramHelpPage, item, nullptr);
        return TRUE;
    }
    switch (nID) {
    case khpCmdTaxHelp:
        // Only form-level help is required, but without an address the window opens at the current
        // field. khpCmdAboutForm, through ShowTaxHelp(false), leaves the field out.
        if (HasTaxHelp(false) && mHasHelp != 0)
            ShowHelp(khpTaxHelpPage, nullptr, nullptr);
        return TRUE;
    case khpCmdInstructions:
        if (mHasHelp != 0 && HasInstructions())
            ShowHelp(khpInstructionsPage, nullptr, nullptr);
        return TRUE;
    case khpCmdCrossReference:
        ShowCrossReference();
        return TRUE;
    case khpCmdProgramHelp:
        ShowProgramHelp();
        return TRUE;
    case khpCmdAboutForm:
        ShowTaxHelp(false);
        return TRUE;
    case khpCmdAboutField:
        ShowTaxHelp(true);
        return TRUE;
    case khpCmdFAQ:
        if (HasFAQ(false) && mHasHelp != 0)
            ShowHelp(khpFAQKind, nullptr, nullptr);
        return TRUE;
    case khpCmdFAQForm:
        ShowFAQ(false);
        return TRUE;
    case khpCmdFAQField:
        ShowFAQ(true);
        return TRUE;
    // Tries the field's help before the form's: field tax help, field FAQ, form FAQ, form tax
    // help, and last the program help, which needs no form.
    case khpCmdBestHelp:
        if (HasTaxHelp(true))
            ShowTaxHelp(true);
        else if (HasFAQ(true))
            ShowFAQ(true);
        else if (HasFAQ(false))
            ShowFAQ(false);
        else if (HasTaxHelp(false))
            ShowTaxHelp(false);
        else
            ShowProgramHelp();
        return TRUE;
    case khpCmdHelp:
        // Without the application form set's help the command is taken but does nothing, in step
        // with its greyed entry. Otherwise tax help comes before instructions, and program help
        // opens only when neither is available.
        if (mApplicationHelp == 0)
            return TRUE;
        if (HasTaxHelp(false)) {
            if (mHasHelp != 0)
                ShowHelp(khpTaxHelpPage, nullptr, nullptr);
        } else if (!HasInstructions()) {
            ShowProgramHelp();
        } else if (mHasHelp != 0) {
            ShowHelp(khpInstructionsPage, nullptr, nullptr);
        }
        return TRUE;
    case khpCmdTopics:
        ShowTopicsWindow(error, nullptr);
        return TRUE;
    default:
        return ztfHelpMenuTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
}

bool zhpMenu::UpdateCommand(UINT id, CCmdUI* ui)
{
    zpError error(0);
    zccForm* form = nullptr;
    char fieldId[9];
    const bool atForm = GetCurrentPosition(form, fieldId);
    // GetCurrentPosition also succeeds with a form and a blank field, so the field entries need
    // this second test.
    const bool atField = atForm && std::strncmp(fieldId, "        ", 8) != 0;
    // Leaves both names empty without a form or its template, so an entry then shows only its
    // fixed words. With literal set, "&" is doubled for the menu.
    auto names = [&](bool literal, zpString& formName, zpString& fieldName) {
        zctForm* formTemplate = form != nullptr ? form->GetFormTemplate() : nullptr;
        if (formTemplate == nullptr)
            return;
        formTemplate->GetShortName(formName);
        formTemplate->GetFieldNameOfID(zctFormID(fieldId), fieldName);
        if (literal) {
            formName = zpString(Literal(formName).c_str());
            fieldName = zpString(Literal(fieldName).c_str());
        }
    };
    zpString formName, fieldName;
    switch (id) {
    case khpCmdTaxHelp:
    case khpCmdFAQ: {
        // The entry takes its wording from the form set's own menu. Without a match the old text
        // stays, and the same failed lookup greys the entry below.
        zhhMenuItemBase* item = FindItem(error, id == khpCmdTaxHelp ? kTaxHelpWords : kFAQWords);
        if (item != nullptr)
            ui->SetText(item->GetLabel().GetText());
        ui->Enable(id == khpCmdTaxHelp ? HasTaxHelp(false) : HasFAQ(false));
        return true;
    }
    case khpCmdInstructions:
        if (mHasHelp != 0)
            ui->SetText(Text(11257).c_str());
        ui->Enable(mHasHelp != 0 && HasInstructions());
        return true;
    case khpCmdCrossReference:
        ui->SetText(Text(11259).c_str());
        ui->Enable(HasSourceReference());
        return true;
    case khpCmdProgramHelp:
    case khpCmdHelp:
        ui->Enable(mApplicationHelp != 0);
        return true;
    case khpCmdAboutForm:
        if (mFormMode != 0) {
            names(true, formName, fieldName);
            const bool on = atForm && HasTaxHelp(false);
            // The form's name is added only while the entry is enabled; a greyed one shows the
            // fixed words alone.
            ui->SetText((Text(11260) + (on ? formName.GetText() : "")).c_str());
            ui->Enable(on);
        } else {
            ui->Enable(FALSE);
        }
        return true;
    case khpCmdAboutField:
        if (mFormMode != 0) {
            names(true, formName, fieldName);
            zccFormSet* formSet = GetFormSet();
            // For a form set that refers to another one, string 11278 takes the place of the
            // field's name.
            const bool refers = formSet != nullptr && formSet->GetFormSetTemplate() != nullptr &&
                                formSet->GetFormSetTemplate()->HasReferencedFormSet();
            ui->SetText((Text(11260) + (refers ? Text(11278) : std::string(fieldName.GetText()))).c_str());
            // Needs a field at the current position but asks for help at form level, the same
            // check ShowTaxHelp makes before it opens field help.
            ui->Enable(atField && HasTaxHelp(false));
        } else {
            ui->Enable(FALSE);
        }
        return true;
    case khpCmdFAQForm:
    case khpCmdFAQField:
        if (mFormMode != 0) {
            names(false, formName, fieldName);
            const bool field = id == khpCmdFAQField;
            ui->SetText((Text(field ? 11269 : 11268) + (field ? fieldName.GetText() : formName.GetText())).c_str());
            ui->Enable(field ? atField && HasFAQ(true) : atForm && HasFAQ(false));
        } else {
            ui->Enable(FALSE);
        }
        return true;
    case khpCmdTopics:
        ui->Enable(mMenu != nullptr && mMenu->GetItemCount() > 0);
        return true;
    // Only the first generic ID is answered here; updating it rebuilds the whole group at once.
    case khpCmdFirstGeneric:
        BuildGenericEntries(ui);
        return true;
    default:
        return false;
    }
}

void zhpMenu::BuildGenericEntries(CCmdUI* ui)
{
    if (mMenu == nullptr) {
        ui->Enable(FALSE);
        return;
    }
    // MFC also updates a command without a menu, just before routing it. Nothing can be inserted
    // then, and the entry counts as enabled if a menu was filled earlier.
    if (ui->m_pMenu == nullptr) {
        if (mMenuHandle != nullptr)
            ui->Enable(TRUE);
        return;
    }
    mMenuHandle = ui->m_pMenu->GetSafeHmenu();
    // Repeated for each ID until the call fails, since one ID can stand on several entries. This
    // removes the entries of the last build and the placeholder, which has the first generic ID.
    for (UINT id = khpCmdFirstGeneric; id <= khpCmdLastGeneric; ++id)
        while (::DeleteMenu(mMenuHandle, id, MF_BYCOMMAND)) {
        }
    // The entries start where the updated one stood. With index 4 and three generic topics they
    // land at 4, 5 and 6 with IDs 11212 to 11214, and m_nIndex ends at 6.
    UINT index = ui->m_nIndex;
    UINT id = khpCmdFirstGeneric;
    for (uint16_t i = 0; i < mMenu->GetItemCount(); ++i) {
        zhhMenuItemBase* item = mMenu->GetItem(i);
        if (item == nullptr || item->GetClassID() != khhGenericMenuItemID)
            continue;
        ::InsertMenuA(mMenuHandle, index++, MF_BYPOSITION | MF_STRING, id++, item->GetLabel().GetText());
    }
    if (id == khpCmdFirstGeneric) {
        ui->Enable(FALSE);
        return;
    }
    // The update goes on after the entries just made.
    ui->m_nIndex = index - 1;
    // MFC's update loop runs up to this count, so it has to follow the menu's new length for the
    // entries after these to be updated correctly.
    ui->m_nIndexMax = ui->m_pMenu->GetMenuItemCount();
    // Marks the enabled state as settled, so that MFC's automatic greying of commands without a
    // handler passes over it.
    ui->m_bEnableChanged = TRUE;
}
