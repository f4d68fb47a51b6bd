// zweEditableAllocationButton and zweNonEditableAllocationButton: the small
// buttons that show whose amount a value is (taxpayer, spouse, joint or
// split between them) and lead to the document's allocation target.
//
// Without an allocation target in the document nothing is drawn and a click
// does nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "Src/High/SS/EditWnd/weEdFld.h"
#include "Src/High/SS/EditWnd/weFrmImg.h"

class zafCommandTarget;
class zafDocument;
class ztfAllocation;
class ztfDocument;

inline constexpr uint16_t kweAllocationMenu = 10005;
inline constexpr uint16_t kweTaxpayerBitmap = 10011;
inline constexpr uint16_t kweSpouseBitmap = 10012;
inline constexpr uint16_t kweJointBitmap = 10013;
inline constexpr uint16_t kweSplitPictureBitmap = 10014;
// The notice on which every editable allocation button repaints.
inline constexpr UINT kweAllocationChanged = 10043;

// The allocation target of the document (null: the application's current
// one) or null.
zafCommandTarget* zweFindAllocationTarget(zafDocument* document);

class zweEditableAllocationButton : public zweEditableIconButton {
public:
    zweEditableAllocationButton(zpError& rError, uint16_t bitmapId, zweEditableFieldEditor* editor,
                                uint16_t tipStringId, ztfDocument* document);
    ~zweEditableAllocationButton() override;

    // The picture of the value's allocation in place of the button's own.
    zpError DrawBitmap(zpError& rError, CDC* dc, int left, int top, int right, int bottom) override;
    // The picture the value shows: null for none.
    zafBitmap* ChoosePicture();
    zafCommandTarget* GetAllocationTarget() const noexcept { return mTarget; }

protected:
    void OnLButtonUp(UINT flags, CPoint point);
    LRESULT OnAllocationChanged(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    void OpenMenu();
    zweEditableFieldEditor* mEditor;
    std::unique_ptr<zafBitmap> mPictures[4];
    zafCommandTarget* mTarget = nullptr;
    bool mListed = false;
};

class zweNonEditableAllocationButton : public zweFramedImageIconButton {
public:
    zweNonEditableAllocationButton(zpError& rError, uint16_t bitmapId, zweFramedImageFieldEditor* editor,
                                   uint16_t tipStringId, ztfDocument* document);
    ~zweNonEditableAllocationButton() override;

    zafCommandTarget* GetAllocationTarget() const noexcept { return mTarget; }

protected:
    void OnLButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    zafCommandTarget* mTarget = nullptr;
};

// The shared release of an allocation button: resets the pressed look and
// the capture; true when the point is inside and the button has a parent.
bool zweReleaseAllocationButton(CButton* button, CPoint point);
