// zoleContainerItem: one embedded or linked object of a document.
//
// The item keeps the object's place in the document (200 x 200 at the
// origin when new), stores it after the platform item's own data, and marks
// its document modified and its views for redrawing when the object changes.
// While active in place it is the only active object of its view, merges the
// container's menu with the object's, hands the main window the shared menu
// and the control bars (2039), and hides an inside-out object again when its
// user interface goes.
#pragma once

#include "Platform/Mfc/AfxArch.h"
#include "Platform/Mfc/AfxOle.h"
#include "Src/Win/Af/AppFrame/afString.h"

// The refresh flag the views get when an item's object changed.
inline constexpr uint8_t kzoleRefreshItem = 8;

class zoleContainerItem : public COleClientItem {
    DECLARE_SERIAL(zoleContainerItem)
public:
    // Added to document (which owns it) when one is given.
    explicit zoleContainerItem(COleDocument* document = nullptr);
    ~zoleContainerItem() override;

    // The position as four 32-bit values after the item's data; a short read
    // raises the archive's end-of-file exception.
    void Serialize(CArchive& archive) override;
    // The object changed: the document's views redraw it and the document is modified.
    void OnChange(OLE_NOTIFICATION notification, DWORD parameter) override;
    void OnGetItemPosition(CRect& position) override { position = mPosition; }
    void OnDeactivateUI(BOOL undoable) override;
    // Closes (saving when dirty) another item active in place in the same view first.
    void OnActivate() override;
    // Takes the new position when the platform accepts it.
    BOOL OnChangeItemPosition(const CRect& position) override;
    void OnInsertMenus(CMenu* shared, LPOLEMENUGROUPWIDTHS widths) override;
    void OnSetMenu(CMenu* shared, HOLEMENU descriptor, HWND activeObject) override;
    void OnRemoveMenus(CMenu* shared) override;
    BOOL OnUpdateFrameTitle() override { return FALSE; }
    // The main window shows or hides its toolbar (2039, kind 1).
    BOOL OnShowControlBars(CFrameWnd* frame, BOOL show) override;

    // The name the item's class is registered under; empty when unknown.
    void GetClassName(zafString& name) const;
    // The container's menu for merging: the view's, else the document's; null for none.
    CMenu* GetContainerMenu() const;

    CView* GetView() const { return m_pView; }
    const CRect& GetPosition() const { return mPosition; }

private:
    CRect mPosition{0, 0, 200, 200};
};

// Merges the container's menu into the shared menu: the container's groups
// 0, 2 and 4, each ended by a separator, between the object's groups.
void zoleMergeMenus(CMenu& shared, CMenu& container, LPOLEMENUGROUPWIDTHS widths);
// Removes from the shared menu every popup that is one of the container's.
void zoleUnmergeMenus(CMenu& shared, CMenu& container);
