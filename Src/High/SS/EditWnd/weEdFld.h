// zweEditableFieldEditor, zweEditableFieldWnd and zweEditableIconButton: the
// in-place editor of a field whose value the user types.
//
// A single-line edit window lies exactly over the field, in the field's own
// font at the view's zoom, with a drop shadow on its right and bottom. Keys
// go to the form view first (Tab, arrows, pages move between fields); what
// the view leaves reaches the editable window. Leaving the field hands the
// text to the field's edit control, which checks and stores it.
#pragma once

#include <cstdint>
#include <memory>
#include <new>

#include "Platform/Gdi/Win32Gdi.h"
#include "Src/High/SS/Edit/edEdCtl.h"
#include "Src/High/SS/EditWnd/weEdWnd.h"
#include "Src/High/SS/EditWnd/weFldWnd.h"
#include "Src/High/SS/EditWnd/weFrmEd.h"
#include "Src/High/SS/EditWnd/weIconBt.h"
#include "Src/Low/P/Primary/pErrCtx.h"

class zIFieldWidth;
class ztfDocument;
class zweEditableFieldEditor;

// Makes the edit-control model an editor binds for (field, index): in the
// table model when one is given, else in the form editor's form model. 3
// without memory (with the caller's file and line), else the model's own error.
template <class Control>
zpError zweMakeEditControl(zpError& rError, zweFormEditor& formEditor, zedTable* table, uint16_t field,
                           uint16_t index, zpString& text, std::unique_ptr<Control>& out, const char* file,
                           uint32_t line)
{
    if (rError.IsError())
        return rError;
    zpError error(0);
    std::unique_ptr<Control> control;
    if (table != nullptr)
        control.reset(new (std::nothrow) Control(error, text, table, field, index, 0, 0));
    else
        control.reset(new (std::nothrow) Control(error, text, &formEditor.GetFormModel(), field, index, 0, 0));
    if (!control) {
        rError = zpError(3);
        rError.AddContext(zpCStringContext(file, line, "no memory for the edit control"));
        return rError;
    }
    if (error.IsError())
        return rError = error;
    out = std::move(control);
    return rError;
}

// The buttons beside the window: bitmaps, tips and the commands they send.
inline constexpr uint16_t kweItemizeBitmap = 10001;
inline constexpr uint16_t kweSourceBitmap = 10002;
inline constexpr uint16_t kweAllocationBitmap = 10010;
inline constexpr uint16_t kweItemizeTip = 10610;
inline constexpr uint16_t kweSourceTip = 10611;
inline constexpr uint16_t kweAllocationTip = 10613;
inline constexpr UINT kweItemizeCommand = 10013;
inline constexpr UINT kweSourceCommand = 10011;
inline constexpr UINT kweAllocationCommand = 10039;
// The override question after a recalculation.
inline constexpr uint16_t kweCalcCompleteCaption = 10517;
inline constexpr uint16_t kweCalcChangedText = 10518;
inline constexpr uint16_t kweCalcToText = 10519;
inline constexpr uint16_t kweCalcOverrideText = 10520;
// Posted to the main window when an override of a converted value is cancelled.
inline constexpr UINT kweConvertedOverrideOffCommand = 10008;

class zweEditableIconButton : public zweIconButton {
public:
    zweEditableIconButton(zpError& rError, uint16_t bitmapId, uint16_t tipStringId, zweEditableFieldEditor* editor);
    ~zweEditableIconButton() override;

    void DrawItem(LPDRAWITEMSTRUCT item) override;

protected:
    LRESULT OnNcCalcSize(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcPaint(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Whether the button stands left of the edit window.
    bool IsLeftOfEdit();
    zweEditableFieldEditor* mEditor;
};

class zweEditableFieldEditor : public zweFieldEditor {
public:
    explicit zweEditableFieldEditor(zweFormEditor* formEditor);
    ~zweEditableFieldEditor() override;

    zpError SetField(zpError& rError, zedTable* table, uint16_t field, uint16_t index) override;
    zedTable* GetTable() override;
    CWnd* GetWnd() override { return mWnd; }
    uint16_t GetWindowRect(RECT& rect) override;
    void Show(bool show) override;
    uint16_t IsModified() override;
    zpError Layout(zpError& rError, bool isCurrent) override;
    void GetFieldRect(RECT& rect) override;
    uint16_t CanLeave(zpError& rError) override;
    zpError Refresh(zpError& rError, uint16_t& reloadNeeded) override;
    uint16_t IsCalculated() override;
    uint16_t IsOverridden() override;
    void SetOverride(bool on) override;
    uint16_t CanAcceptData(uint32_t kind) override;
    zpError AcceptData(zpError& rError, uint32_t kind, const char* text) override;
    uint16_t IsClientEntered() override;
    void ClearClientEntered() override;
    uint16_t HasAllocation(uint16_t& flag) override;
    uint16_t IsSplit() override;
    // The window and its three buttons; 4 when they exist already.
    virtual zpError CreateWnd(zpError& rError, CWnd* parent, ztfDocument* document);
    virtual zweEditableFieldWnd* NewWndObject();

    zedFieldEditControl* GetEditControl() const noexcept { return mEditControl.get(); }
    zweEditableFieldWnd* GetEditWnd() const noexcept { return mWnd; }
    zweEditableIconButton* GetItemizeButton() const noexcept { return mItemize; }
    zweEditableIconButton* GetSourceButton() const noexcept { return mSource; }
    zweEditableIconButton* GetAllocationButton() const noexcept { return mAllocation; }
    // The first visible button (itemize, source, allocation), or null.
    zweEditableIconButton* GetVisibleButton();
    bool IsLayoutPending() const noexcept { return mLayoutPending != 0; }
    uint16_t GetMeasuredWidth() const noexcept { return mMeasuredWidth; }

private:
    // Builds the field's edit control; its value text goes to text.
    zpError Load(zpError& rError, zedTable* table, uint16_t field, uint16_t index, zpString& text);
    void SetMargins();
    void PlaceButton(zweEditableIconButton* button, bool repaint);

    std::unique_ptr<zedFieldEditControl> mEditControl;
    zedTable* mTable = nullptr;
    zweEditableFieldWnd* mWnd = nullptr;
    zIFieldWidth* mFieldWidth = nullptr;
    uint16_t mMeasuredWidth = 0;
    zweEditableIconButton* mItemize = nullptr;
    zweEditableIconButton* mSource = nullptr;
    zweEditableIconButton* mAllocation = nullptr;
    uint16_t mLayoutPending = 1;
};
