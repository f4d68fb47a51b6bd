// zweNonEditableFieldEditor and zweNonEditableFieldWnd: the editor of a field
// whose value the user does not type (a calculated or protected value).
//
// The value is shown framed, as the form image draws it; its state can still
// change through the field's edit control (above all an override switched
// on or off), and that change is stored when the field is left. Of the
// three buttons beside the field only the allocation button is ever shown,
// and only beside a split value.
#pragma once

#include <cstdint>
#include <memory>

#include "Src/High/SS/EditWnd/weFrmImg.h"
#include "Src/High/SS/FormView/fvEdAttr.h"

class ztfDocument;
class zweNonEditableAllocationButton;
class zweNonEditableFieldEditor;

inline constexpr UINT kweNonEditableWndId = 1105;
// Typing into an itemized value opens its itemization.
inline constexpr UINT kweItemizeTypedCommand = 12213;
inline constexpr uint16_t kweCalculatedTipText = 10612;
inline constexpr UINT kweSplitStatementCommand = 10042;
inline constexpr uint16_t kweSplitBitmap = 10014;
inline constexpr uint16_t kweSplitTip = 10657;

class zweNonEditableFieldWnd : public zweFramedImageFieldWnd {
public:
    explicit zweNonEditableFieldWnd(zweNonEditableFieldEditor* editor);
    ~zweNonEditableFieldWnd() override;

    zweFramedImageFieldEditor* GetEditor() override;
    zweNonEditableFieldEditor* GetNonEditableEditor() const noexcept { return mEditor; }

protected:
    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnUpdateDisabled(CCmdUI* ui);
    void OnUpdateEditCopy(CCmdUI* ui);
    void OnSplitStatement();
    void OnUpdateSplitStatement(CCmdUI* ui);
    void OnUpdateItemize(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()

private:
    zweNonEditableFieldEditor* mEditor;
};

class zweNonEditableFieldEditor : public zweFramedImageFieldEditor {
public:
    zweNonEditableFieldEditor(zweFormEditor* formEditor, uint16_t editorNumber);
    ~zweNonEditableFieldEditor() override;

    zpError SetField(zpError& rError, zedTable* table, uint16_t field, uint16_t index) override;
    zedTable* GetTable() override;
    uint16_t GetWindowRect(RECT& rect) override;
    void Show(bool show) override;
    zpError Layout(zpError& rError, bool isCurrent) override;
    void GetFieldRect(RECT& rect) override;
    uint16_t CanLeave(zpError& rError) override;
    zpError Refresh(zpError& rError, uint16_t& reloadNeeded) override;
    uint16_t IsCalculated() override;
    uint16_t IsOverridden() override;
    void SetOverride(bool on) override;
    uint16_t IsSplit() override;
    zweFramedImageFieldWnd* GetFramedWnd() override { return mWnd; }

    // The window and its three buttons (document: the allocation button's,
    // null for the application's current one); 4 when any exists already.
    virtual zpError CreateWnd(zpError& rError, CWnd* parent, ztfDocument* document);
    virtual zweNonEditableFieldWnd* NewWndObject();

    zfvFieldEditControl* GetEditControl() const noexcept { return mEditControl.get(); }
    zweNonEditableFieldWnd* GetNonEditableWnd() const noexcept { return mWnd; }
    zweFramedImageIconButton* GetItemizeButton() const noexcept { return mItemize; }
    zweFramedImageIconButton* GetSourceButton() const noexcept { return mSource; }
    zweNonEditableAllocationButton* GetAllocationButton() const noexcept { return mAllocation; }
    uint16_t GetEditorNumber() const noexcept { return mEditorNumber; }

private:
    zweFramedImageIconButton* VisibleButton();

    std::unique_ptr<zfvFieldEditControl> mEditControl;
    zedTable* mTable = nullptr;
    zweNonEditableFieldWnd* mWnd = nullptr;
    zweFramedImageIconButton* mItemize = nullptr;
    zweFramedImageIconButton* mSource = nullptr;
    zweNonEditableAllocationButton* mAllocation = nullptr;
    uint16_t mEditorNumber;
};
