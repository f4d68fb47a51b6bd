// The help menu items: text, item-particular, generic and FAQ items, loaded and saved.

#include "Src/High/SS/Hlx_Help/hhMenu.h"

#include "Src/Low/AT/Help/hhAtMenu.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/Hlx_Help/hbFAQs.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Hlx_Help/hhFSInfo.h"
#include "Src/High/SS/Hlx_Help/hhNameMp.h"
#include "Src/High/SS/Hlx_Help/hhUtil.h"
#include "Src/Low/AT/Help/hhAtTagS.h"
#include "Src/Low/CT/BaseAttr/ctAtBase.h"
#include "Src/Low/P/OSFS/osStream.h"

namespace {

// Builds a help menu from a form set's attribute or from a stream, and lets each item append its
// help to a text block. Items hold a label and mostly a text that names the content; the content
// itself comes from the owner, so SetOwner must run before items are asked for it. Some items need
// an owner that is a zhhFormSetInformation, others work with any zhhInformation. startLine tells
// the caller where the appended help begins in the block.
const char kThisFile[] = "Src/High/SS/Hlx_Help/hhMenu";

// Gives null both for a missing owner and for one of another class, so callers handle the two
// cases alike.
zhhFormSetInformation* FormSetInfo(zhhInformation* owner) { return dynamic_cast<zhhFormSetInformation*>(owner); }

void NoOwner(zpError& rError) { rError = zhhError(1, kThisFile, __LINE__); }

// The list's text (questions and answers) appended; startLine where it (or FAQ selected) begins.
void AppendList(zpError& rError, zhbFAQList& list, uint16_t selected, zhbTextBlock& block, uint16_t& startLine)
{
    uint16_t selectedLine = 0;
    std::unique_ptr<zhbTextBlock> text(list.GetTextBlock(khbFAQBoth, selected, selectedLine));
    if (!text) {
        rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
        return;
    }
    startLine = block.CountLineEnds();
    block.AppendTextBlock(rError, *text, 0);
    startLine = static_cast<uint16_t>(startLine + selectedLine);
}

}  // namespace

// --- items ---

uint16_t zhhMenuItemBase::IsAvailable(zccForm*, const char*, uint16_t) { return 1; }

// The label comes first in the stream, and derived items read their own data after it; Save has to
// keep the same order.
void zhhMenuItemBase::Load(zpError& rError, zosStream& in)
{
    if (rError.IsOK())
        rError = zhhReadString(in, mLabel);
}

void zhhMenuItemBase::Save(zpError& rError, zosStream& out) const
{
    if (rError.IsOK())
        rError = zhhWriteString(out, mLabel);
}

void zhhTextMenuItem::Load(zpError& rError, zosStream& in)
{
    zhhMenuItemBase::Load(rError, in);
    if (rError.IsOK())
        rError = zhhReadString(in, mText);
}

void zhhTextMenuItem::Save(zpError& rError, zosStream& out) const
{
    zhhMenuItemBase::Save(rError, out);
    if (rError.IsOK())
        rError = zhhWriteString(out, mText);
}

// Without a form set owner the item is reported as unavailable, whereas asking it for content is
// an error.
uint16_t zhhItemParticularMenuItem::IsAvailable(zccForm* form, const char* fieldId, uint16_t level)
{
    zhhFormSetInformation* info = FormSetInfo(mOwner);
    return info != nullptr ? info->HasContent(Kind(), mText, form, fieldId, level) : 0;
}

void zhhItemParticularMenuItem::AppendContentByFormID(zpError& rError, const char* formId, const char* fieldId,
                                                      zhbTextBlock& block, uint16_t& startLine)
{
    if (rError.IsError())
        return;
    if (zhhFormSetInformation* info = FormSetInfo(mOwner))
        info->GetContentByFormID(rError, Kind(), mText, formId, fieldId, block, startLine);
    else
        NoOwner(rError);
}

// Differs from AppendContentByFormID in handing the owner the form itself instead of its id.
void zhhItemParticularMenuItem::AppendContent(zpError& rError, zccForm* form, const char* fieldId,
                                              zhbTextBlock& block, uint16_t& startLine)
{
    if (rError.IsError())
        return;
    if (zhhFormSetInformation* info = FormSetInfo(mOwner))
        info->GetContentByForm(rError, Kind(), mText, form, fieldId, block, startLine);
    else
        NoOwner(rError);
}

// A topic depends on neither form nor field, so any owner will do and both append methods end up
// here.
void zhhGenericMenuItem::AppendTopic(zpError& rError, zhbTextBlock& block, uint16_t& startLine)
{
    if (rError.IsError())
        return;
    if (mOwner != nullptr)
        mOwner->GetTopicContent(rError, mText, block, startLine);
    else
        NoOwner(rError);
}

void zhhGenericMenuItem::AppendContentByFormID(zpError& rError, const char*, const char*, zhbTextBlock& block,
                                               uint16_t& startLine)
{
    AppendTopic(rError, block, startLine);
}

void zhhGenericMenuItem::AppendContent(zpError& rError, zccForm*, const char*, zhbTextBlock& block,
                                       uint16_t& startLine)
{
    // Null is fine for both ids, since AppendContentByFormID ignores them.
    AppendContentByFormID(rError, nullptr, nullptr, block, startLine);
}

// The caller owns the list returned. A missing owner gives null without setting an error.
zhbFAQList* zhhFAQMenuItem::GetFAQList(zpError& rError)
{
    if (rError.IsError() || mOwner == nullptr)
        return nullptr;
    return mOwner->GetFAQByName(rError, mText);
}

void zhhFAQMenuItem::AppendContentByFormID(zpError& rError, const char*, const char*, zhbTextBlock& block,
                                           uint16_t& startLine)
{
    if (rError.IsError())
        return;
    // Tested here because GetFAQList would return null for a missing owner and leave rError
    // unchanged.
    if (mOwner == nullptr) {
        NoOwner(rError);
        return;
    }
    std::unique_ptr<zhbFAQList> list(GetFAQList(rError));
    // With no list and no error, nothing is appended and startLine keeps its value.
    if (rError.IsOK() && list)
        AppendList(rError, *list, 0, block, startLine);
}

void zhhFAQMenuItem::AppendContent(zpError& rError, zccForm*, const char*, zhbTextBlock& block, uint16_t& startLine)
{
    AppendContentByFormID(rError, nullptr, nullptr, block, startLine);
}

uint16_t zhhFormFAQMenuItem::IsAvailable(zccForm* form, const char* fieldId, uint16_t level)
{
    zhhFormSetInformation* info = FormSetInfo(mOwner);
    return info != nullptr ? info->HasContent(khhKindFormFAQ, mText, form, fieldId, level) : 0;
}

// The caller owns the list. first is reset before the checks, so it is defined even when null is
// returned.
zhbFAQList* zhhFormFAQMenuItem::GetFAQList(zpError& rError, zccForm* form, const char* fieldId, uint16_t& first)
{
    first = 0;
    zhhFormSetInformation* info = FormSetInfo(mOwner);
    if (rError.IsError() || info == nullptr || form == nullptr)
        return nullptr;
    return info->GetFieldFAQs(rError, form->GetFormID().GetChars(), fieldId, &first, 0);
}

// A missing form or form set owner yields no list here, so the block stays as it is and no error
// is raised. Otherwise startLine points at the FAQ numbered first, not at the top of the list.
void zhhFormFAQMenuItem::AppendContent(zpError& rError, zccForm* form, const char* fieldId, zhbTextBlock& block,
                                       uint16_t& startLine)
{
    uint16_t first = 0;
    std::unique_ptr<zhbFAQList> list(GetFAQList(rError, form, fieldId, first));
    if (rError.IsOK() && list)
        AppendList(rError, *list, first, block, startLine);
}

uint16_t zhhFieldFAQMenuItem::IsAvailable(zccForm* form, const char* fieldId, uint16_t)
{
    zhhFormSetInformation* info = FormSetInfo(mOwner);
    // The caller's level is ignored and 1 is passed in its place.
    return info != nullptr ? info->HasContent(khhKindFormFAQ, mText, form, fieldId, 1) : 0;
}

// Asks the owner directly, so it need not be a form set. first stays 0, and the caller owns the
// list.
zhbFAQList* zhhFieldFAQMenuItem::GetFAQList(zpError& rError, zccForm* form, const char* fieldId, uint16_t& first)
{
    first = 0;
    if (rError.IsError() || mOwner == nullptr || form == nullptr)
        return nullptr;
    return mOwner->GetFormFAQs(rError, form->GetFormID().GetChars(), fieldId);
}

// --- the menu ---

zhhMenu::~zhhMenu() = default;

// Turns the kind number of a menu attribute element into an item, which the caller owns. Null
// means either an unknown kind or no memory, and Build reports both as error 3.
zhhMenuItemBase* zhhMenu::MakeOfKind(uint16_t kind, const zpString& label, const zpString& text)
{
    switch (kind) {
    case 1: return new (std::nothrow) zhhSeperatorMenuItem();
    case 2: return new (std::nothrow) zhhGenericMenuItem(label, text);
    case 3: return new (std::nothrow) zhhItemSensitiveMenuItem(label, text);
    case 4: return new (std::nothrow) zhhItemParticularMenuItem(label, text);
    case 5: return new (std::nothrow) zhhFAQMenuItem(label, text);
    case 6: return new (std::nothrow) zhhFormFAQMenuItem(label, text);
    case 7: return new (std::nothrow) zhhFieldFAQMenuItem(label, text);
    default: return nullptr;
    }
}

// The counterpart of MakeOfKind for stored menus, keyed by the class id that Save writes. Items
// start blank and are filled by their own Load. A new item class that is to be stored needs a case
// here, and one in MakeOfKind if attributes can name it.
zhhMenuItemBase* zhhMenu::MakeOfClass(uint16_t classId)
{
    switch (classId) {
    case khhItemParticularMenuItemID: return new (std::nothrow) zhhItemParticularMenuItem();
    case khhItemSensitiveMenuItemID: return new (std::nothrow) zhhItemSensitiveMenuItem();
    case khhGenericMenuItemID: return new (std::nothrow) zhhGenericMenuItem();
    case khhSeperatorMenuItemID: return new (std::nothrow) zhhSeperatorMenuItem();
    case khhFAQMenuItemID: return new (std::nothrow) zhhFAQMenuItem();
    case khhFieldFAQMenuItemID: return new (std::nothrow) zhhFieldFAQMenuItem();
    case khhFormFAQMenuItemID: return new (std::nothrow) zhhFormFAQMenuItem();
    default: return nullptr;
    }
}

void zhhMenu::Clear()
{
    // The menu's owner is kept, so items added later still receive it.
    mItems.clear();
}

void zhhMenu::SetOwner(zhhInformation* owner)
{
    mOwner = owner;
    // Items hold their own copy of the pointer, so a change of owner has to be passed on to each
    // of them.
    for (auto& item : mItems)
        item->SetOwner(owner);
}

void zhhMenu::AddItem(zpError& rError, zhhMenuItemBase* item)
{
    // Ownership is taken before the first check, so the item is freed on each failing path and the
    // caller must not delete it.
    std::unique_ptr<zhhMenuItemBase> owned(item);
    if (rError.IsError())
        return;
    if (!owned) {
        rError = zhhError(6, kThisFile, 176);
        return;
    }
    owned->SetOwner(mOwner);
    try {
        mItems.push_back(std::move(owned));
    } catch (const std::bad_alloc&) {
        rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
    }
}

// Adds to the items already present; call Clear first for a fresh menu. After an error the items
// made so far remain.
void zhhMenu::Build(zpError& rError, zctFormSet* formSet)
{
    if (rError.IsError())
        return;
    zhhAttMenu attribute(formSet);
    rError = attribute.Load();
    if (rError.IsError())
        return;
    for (uint16_t i = 0; i < attribute.GetCount() && rError.IsOK(); ++i) {
        zhhAttMenuItem element;
        attribute.GetItem(rError, i, element);
        zpString label, text;
        if (rError.IsOK())
            rError = element.GetLabel(label);
        if (rError.IsOK())
            rError = element.GetText(text);
        // Leaves the loop rather than the method, so that Unload below still runs.
        if (rError.IsError())
            break;
        zhhMenuItemBase* item = MakeOfKind(element.GetKind(), label, text);
        if (item == nullptr) {
            rError = 3;
            break;
        }
        AddItem(rError, item);
    }
    attribute.Unload();
}

void zhhMenu::Load(zpError& rError, zosStream& in)
{
    if (rError.IsError())
        return;
    // Loaded items get this null owner through AddItem, so SetOwner has to be called after
    // loading.
    mOwner = nullptr;
    mItems.clear();
    unsigned short count = 0;
    in >> count;
    rError = in.GetStatus();
    for (unsigned short i = 0; i < count && rError.IsOK(); ++i) {
        unsigned short classId = 0;
        in >> classId;
        rError = in.GetStatus();
        if (rError.IsError())
            break;
        std::unique_ptr<zhhMenuItemBase> item(MakeOfClass(classId));
        // An unknown class id also ends up here. Reading cannot go on past it, as the length of
        // the item's data is not stored.
        if (!item) {
            rError = zhhError(khhErrNoMemory, kThisFile, 292);
            break;
        }
        item->Load(rError, in);
        if (rError.IsError())
            break;
        // release hands the item over to AddItem, which frees it if it cannot be stored.
        AddItem(rError, item.release());
    }
}

void zhhMenu::Save(zpError& rError, zosStream& out) const
{
    if (rError.IsError())
        return;
    out << static_cast<unsigned short>(mItems.size());
    rError = out.GetStatus();
    for (const auto& item : mItems) {
        if (rError.IsError())
            break;
        // The class id precedes the item's data because Load must create the right object before
        // that object can read itself.
        out << static_cast<unsigned short>(item->GetClassID());
        rError = out.GetStatus();
        item->Save(rError, out);
    }
}
