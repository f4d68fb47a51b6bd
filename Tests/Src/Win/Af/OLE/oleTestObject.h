// An embedded object played in process: it answers verbs the way an
// in-place server does through its item's site, merges a menu of its own
// with the container's, keeps a few bytes of data and logs what it is asked.
#pragma once

#include <string>
#include <vector>

#include "Platform/Mfc/AfxOle.h"

namespace oletest {

// {6A1F3C20-5B7E-4D2A-9C11-0E5D7A3B9F42}
inline const CLSID kSheetClass = {0x6A1F3C20, 0x5B7E, 0x4D2A, {0x9C, 0x11, 0x0E, 0x5D, 0x7A, 0x3B, 0x9F, 0x42}};

// Test objects write here through a plain pointer, the last time from their destructor, so a log
// has to outlive the object that reports to it. A null log is allowed, and then nothing is
// recorded.
struct ObjectLog {
    std::vector<LONG> verbs;
    int closes = 0;
    int saves = 0;
    bool hidden = false;
    HMENU shared = nullptr;          // while the object's menu shows
    std::vector<std::string> merged; // the shared menu's titles after merging
};

class TestObject : public IEmbeddedObject {
public:
    // The text in data becomes the object's initial bytes, one byte per character with no
    // terminator added.
    explicit TestObject(ObjectLog* log, DWORD misc = 0, std::string data = {}) : mLog(log), mMisc(misc)
    {
        content.assign(data.begin(), data.end());
    }
    ~TestObject() override { DestroyShared(); }

    CLSID GetClassID() override { return kSheetClass; }
    HRESULT GetMiscStatus(DWORD, DWORD* status) override
    {
        *status = mMisc;
        return S_OK;
    }
    HRESULT DoVerb(LONG verb, COleClientItem* site, HWND, LPCRECT) override
    {
        if (mLog)
            mLog->verbs.push_back(verb);
        // Kept because the deactivation calls and Close get no site of their own. It is null until
        // the first verb arrives, which is why they test it.
        mSite = site;
        switch (verb) {
        case OLEIVERB_HIDE:
            InPlaceDeactivate();
            if (mLog)
                mLog->hidden = true;
            return S_OK;
        case OLEIVERB_OPEN:
            site->SiteOnShowWindow(TRUE);
            return S_OK;
        case OLEIVERB_PRIMARY:
        case OLEIVERB_SHOW:
        case OLEIVERB_UIACTIVATE:
        case OLEIVERB_INPLACEACTIVATE:
            // A refusal leaves the hidden flag as it was, but the verb is already logged and the
            // site already remembered.
            if (!site->SiteCanInPlaceActivate())
                return E_FAIL;
            if (mLog)
                mLog->hidden = false;
            site->SiteOnInPlaceActivate();
            // A plain in-place activation stops before the menus. The state test keeps a second UI
            // activation from running ShowMenus again, which would overwrite mShared and lose the
            // first menu.
            if (verb != OLEIVERB_INPLACEACTIVATE && site->GetItemState() != COleClientItem::activeUIState) {
                site->SiteOnUIActivate();
                ShowMenus();
                site->SiteShowContainerBars(FALSE);
            }
            return S_OK;
        default:
            // This is a success code, so a caller that tests only with SUCCEEDED does not see that
            // the verb was unknown.
            return OLEOBJ_S_INVALIDVERB;
        }
    }
    HRESULT UIDeactivate() override
    {
        // Makes the call harmless when no UI is up, as when Close arrives for an object that was
        // never activated.
        if (!mSite || mSite->GetItemState() != COleClientItem::activeUIState)
            return S_OK;
        // The frame has to stop showing the shared menu, and the container's popups have to be
        // taken out of it, before DestroyShared runs: DestroyMenu also destroys each popup still
        // attached.
        mSite->SiteSetMenu(nullptr, nullptr, nullptr);
        if (mShared)
            mSite->SiteRemoveMenus(mShared);
        DestroyShared();
        mSite->SiteShowContainerBars(TRUE);
        mSite->SiteOnUIDeactivate(FALSE);
        return S_OK;
    }
    HRESULT InPlaceDeactivate() override
    {
        // The UI state ends before the in-place state, the reverse of the order in DoVerb.
        UIDeactivate();
        if (mSite && mSite->IsInPlaceActive())
            mSite->SiteOnInPlaceDeactivate();
        return S_OK;
    }
    HRESULT SetObjectRects(LPCRECT) override { return refuseRects ? E_FAIL : S_OK; }
    HRESULT Close(DWORD) override
    {
        if (mLog)
            ++mLog->closes;
        InPlaceDeactivate();
        if (mSite && mSite->IsOpen())
            mSite->SiteOnShowWindow(FALSE);
        return S_OK;
    }
    // Both results are success codes, so callers have to compare with S_OK to learn whether there
    // are changes.
    HRESULT IsDirty() override { return dirty ? S_OK : S_FALSE; }
    HRESULT Save(std::vector<BYTE>& data) override
    {
        if (mLog)
            ++mLog->saves;
        data = content;
        dirty = false;
        return S_OK;
    }
    HRESULT Load(const std::vector<BYTE>& data) override
    {
        content = data;
        return S_OK;
    }

    std::vector<BYTE> content;
    bool dirty = false;
    bool refuseRects = false;

private:
    // The container fills groups 0, 2 and 4; the object adds "&Edit" as
    // group 1 and "&Object" as group 3.
    void ShowMenus()
    {
        mShared = ::CreateMenu();
        OLEMENUGROUPWIDTHS widths{};
        mSite->SiteInsertMenus(mShared, &widths);
        HMENU edit = ::CreatePopupMenu();
        ::AppendMenuA(edit, MF_STRING, 700, "Cu&t");
        ::InsertMenuA(mShared, static_cast<UINT>(widths.width[0]), MF_BYPOSITION | MF_POPUP,
                      reinterpret_cast<UINT_PTR>(edit), "&Edit");
        // Counted before the next position is computed. With container groups of one entry each,
        // "&Edit" goes in at 1 and "&Object" at 1 + 1 + 1 = 3; with this width still 0, "&Object"
        // would land at 2, ahead of the container's second group.
        widths.width[1] = 1;
        HMENU object = ::CreatePopupMenu();
        ::AppendMenuA(object, MF_STRING, 701, "&Recalculate");
        ::InsertMenuA(mShared, static_cast<UINT>(widths.width[0] + widths.width[1] + widths.width[2]),
                      MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(object), "&Object");
        widths.width[3] = 1;
        // The descriptor is built from the group widths, so both of the object's own have to be
        // filled in by now.
        mDescriptor = OleCreateMenuDescriptor(mShared, &widths);
        if (mLog) {
            mLog->shared = mShared;
            mLog->merged.clear();
            char text[64];
            for (int i = 0; i < ::GetMenuItemCount(mShared); ++i) {
                ::GetMenuStringA(mShared, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
                mLog->merged.push_back(text);
            }
        }
        mSite->SiteSetMenu(mShared, mDescriptor, nullptr);
    }
    void DestroyShared()
    {
        if (mShared)
            ::DestroyMenu(mShared);
        mShared = nullptr;
        OleDestroyMenuDescriptor(mDescriptor);
        mDescriptor = nullptr;
        if (mLog)
            mLog->shared = nullptr;
    }

    // Not owned, may be null.
    ObjectLog* mLog;
    DWORD mMisc;
    COleClientItem* mSite = nullptr;
    HMENU mShared = nullptr;
    HOLEMENU mDescriptor = nullptr;
};

} // namespace oletest
