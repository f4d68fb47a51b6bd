// zwePickListFieldEditor, zwePickListFieldWnd and zweComboBox: the in-place
// editor of a field whose value is one of the choices of its pick list.
//
// An owner-drawn drop-down list lies over the field. The closed box shows the
// stored choice; the dropped list shows each choice's description, widened
// to the longest one and as tall as the screen allows. Typing selects by
// prefix, and a choice is written into the form as soon as it is taken, so
// there is never typed text pending. A calculated field asks before a choice
// overrides it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/SS/EditWnd/weFrmEd.h"
#include "Src/High/SS/FormView/fvEdAttr.h"
#include "Src/Low/P/Primary/pString.h"
#include "Src/Win/Af/AppFrame/afCombo.h"

class zwePickListFieldEditor;

inline constexpr UINT kwePickListWndId = 1106;
inline constexpr UINT kwePickListBoxId = 1107;
// "This field is currently calculated. Override it?"
inline constexpr uint16_t kwePickListOverrideText = 10586;
// How long a pause starts a new type-ahead prefix.
inline constexpr uint32_t kweTypeAheadTimeout = 1000;

class zweComboBox : public zafComboBox {
public:
    explicit zweComboBox(zwePickListFieldEditor* editor);
    ~zweComboBox() override;

    void DrawItem(LPDRAWITEMSTRUCT item) override;
    // The item heights are set by Reposition.
    void MeasureItem(LPMEASUREITEMSTRUCT) override {}

    // The field's font at the view's zoom; 3 or 4 when it cannot be made.
    virtual zpError SetFontFromField(zpError& rError);
    // The container over the field, one line of text high, and the box in it.
    virtual zpError Reposition(zpError& rError);
    // Fills the list with the descriptions of the field's choices and selects
    // the choice that equals text (none when no choice does).
    virtual zpError FillList(zpError& rError, const zpString& text);
    // Writes the selected choice into the form; false when the user would
    // not override a calculated value (the list then keeps its state).
    virtual bool CommitSelection(zpError& rError, bool confirm);
    // Empties the value (Delete); with closeList a dropped list takes the
    // empty choice and closes.
    void ClearValue(bool closeList);
    // Pastes and commits text through the edit control; true when the text
    // was not rejected. Stored without an error, it clears the control's
    // modified mark.
    bool StoreText(zpError& rError, const zpString& text);
    // Every platform but the oldest closes the dropped list itself on Enter.
    bool EnterClosesHere() const noexcept { return mEnterClosesHere != 0; }

    HFONT GetFontHandle() const noexcept { return mFont; }
    const TEXTMETRIC& GetTextMetrics() const noexcept { return mMetrics; }
    int32_t GetInitialSelection() const noexcept { return mInitialSelection; }
    // The choice text of each entry, in list order.
    const std::vector<std::string>& GetChoices() const noexcept { return mValues; }
    const std::string& GetTypeAhead() const noexcept { return mTypeAhead; }

protected:
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnSetFocus(CWnd* old);
    void OnKillFocus(CWnd* next);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnRButtonUp(UINT, CPoint) {}
    UINT OnGetDlgCode();
    DECLARE_MESSAGE_MAP()

private:
    // The yes/no question before a calculated value is overridden.
    bool ConfirmOverride();
    CWnd* View() const;

    zwePickListFieldEditor* mEditor;
    HFONT mFont = nullptr;
    TEXTMETRIC mMetrics{};
    std::vector<std::string> mValues;
    CWnd* mNotifyWnd = nullptr;
    std::string mTypeAhead;
    uint32_t mLastKeyTick = 0;
    uint32_t mTypeAheadTimeout = kweTypeAheadTimeout;
    int32_t mInitialSelection = -1;
    uint32_t mEnterClosesHere = 1;
};

class zwePickListFieldWnd : public CWnd {
public:
    explicit zwePickListFieldWnd(zwePickListFieldEditor* editor);
    ~zwePickListFieldWnd() override;

    zweComboBox* GetComboBox() const noexcept { return mCombo.get(); }
    // The container's rectangle before its list dropped; empty when none is kept.
    const RECT& GetSavedRect() const noexcept { return mSavedRect; }

protected:
    int OnCreate(LPCREATESTRUCT create);
    void OnSetFocus(CWnd* old);
    void OnDropDown();
    void OnCloseUp();
    void OnSelEndOk();
    void OnEditClear();
    void OnUpdateEditClear(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()

private:
    zwePickListFieldEditor* mEditor;
    std::unique_ptr<zweComboBox> mCombo;
    int32_t mSavedSelection = -1;
    int32_t mRestoreSelection = 0;
    RECT mSavedRect{0, 0, 0, 0};
};

class zwePickListFieldEditor : public zweFieldEditor {
public:
    explicit zwePickListFieldEditor(zweFormEditor* formEditor);
    ~zwePickListFieldEditor() override;

    zpError SetField(zpError& rError, zedTable* table, uint16_t field, uint16_t index) override;
    zedTable* GetTable() override;
    CWnd* GetWnd() override { return mWnd; }
    CWnd* GetFocusWnd() override;
    void Show(bool show) override;
    // Choices are written as they are taken: nothing is ever pending.
    uint16_t IsModified() override { return 0; }
    zpError Layout(zpError& rError, bool isCurrent) override;
    void GetFieldRect(RECT& rect) override;
    uint16_t CanLeave(zpError& rError) override;
    zpError Refresh(zpError& rError, uint16_t& reloadNeeded) override;
    uint16_t IsCalculated() override;
    uint16_t IsOverridden() override;
    void SetOverride(bool on) override;
    // The container and its list box; 4 when the container exists.
    virtual zpError CreateWnd(zpError& rError, CWnd* parent);

    zfvFieldEditControl* GetEditControl() const noexcept { return mEditControl.get(); }
    zwePickListFieldWnd* GetPickListWnd() const noexcept { return mWnd; }
    zweComboBox* GetComboBox() const noexcept { return mWnd != nullptr ? mWnd->GetComboBox() : nullptr; }
    bool IsLayoutPending() const noexcept { return mLayoutPending != 0; }

private:
    // Binds the field's edit control; its value text goes to text.
    zpError Load(zpError& rError, zedTable* table, uint16_t field, uint16_t index, zpString& text);
    bool HasBox() const;

    std::unique_ptr<zfvFieldEditControl> mEditControl;
    zedTable* mTable = nullptr;
    zwePickListFieldWnd* mWnd = nullptr;
    uint16_t mLayoutPending = 1;
};
