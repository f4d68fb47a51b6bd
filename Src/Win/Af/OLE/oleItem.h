// zoleContainerItem: one embedded or linked object of a document.
//
// The item keeps the object's place in the document (200 x 200 at the
// origin when new), stores it after the platform item's own data, and marks
// its document modified and its views for redrawing when the object changes.
#pragma once

#include "Platform/Mfc/AfxArch.h"
#include "Platform/Mfc/AfxOle.h"

// The refresh flag the views get when an item's object changed.
inline constexpr uint8_t kzoleRefreshItem = 8;

class zoleContainerItem : public COleClientItem {
public:
    // Added to document (which owns it) when one is given.
    explicit zoleContainerItem(COleDocument* document = nullptr);
    ~zoleContainerItem() override;

    // The position as four 32-bit values after the item's data; a short read
    // raises the archive's end-of-file exception.
    virtual void Serialize(CArchive& archive);
    // The object changed: the document's views redraw it and the document is modified.
    virtual void OnChange(UINT notification, DWORD parameter);
    virtual void OnGetItemPosition(CRect& position) { position = mPosition; }
    // Accepts the new position.
    virtual BOOL OnChangeItemPosition(const CRect& position);
    virtual BOOL OnUpdateFrameTitle() { return FALSE; }

    const CRect& GetPosition() const { return mPosition; }

private:
    CRect mPosition{0, 0, 200, 200};
};
