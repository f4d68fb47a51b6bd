// zweFormEditor, zweFieldEditor and zweStandardFormEditorFactory: in-place
// editing of the form a classic form view shows.
//
// The form editor holds no window of its own. It decides which of eight
// shared field editors a field needs, points that editor at the field the
// user moves to, commits what was typed in the field that is left, and
// routes commands, double-clicks, context menus and keys to the current
// editor. One editor of each kind serves every field of the form: it is
// re-pointed, shown and hidden, never re-created, while the form is open.
//
// The view drives the editor through the operations of the first block
// (SelectField, CommitField, Activate ...), which run the editing operations
// below them.
#pragma once

#include <cstdint>
#include <functional>

#include "Platform/Mfc/AfxWin.h"
#include "Src/High/SS/FormView/fvEdAttr.h"
#include "Src/High/SS/FormView/fvEdFact.h"
#include "Src/High/SS/FormView/fvForm.h"
#include "Src/High/SS/FormView/fvTable.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Win/Af/AppFrame/afCmdTgt.h"

class zFormWindowImage;
class zccForm;
class zctForm;
class zTextStyleIndex;

// The step is not possible for this field or state.
inline constexpr Error_t_t kweErrNoField = 4;
// A navigation query that finds no field.
inline constexpr Error_t_t kweErrNoFieldFound = 11050;
// The value flag a skipping walk looks for.
inline constexpr uint8_t kweSkipMatchFlag = 128;

// Menus a field editor opens.
inline constexpr uint32_t kweFieldContextMenu = 10002;
inline constexpr uint32_t kweTableContextMenu = 10003;

// Commands of the form editor and the texts of their menu items.
inline constexpr UINT kweOverrideCommand = 10015;
inline constexpr uint16_t kweOverrideText = 10513;
inline constexpr uint16_t kweCancelOverrideText = 10514;
// Posted to the status bar's window after each change of the current field.
inline constexpr UINT kweCurrentFieldChangedCommand = 10032;

// The field key message a field window sends the form view first.
inline constexpr UINT ZWM_FIELDKEY = WM_USER + 1103;

// The editor kinds, visited in this order wherever every editor is walked.
enum zweFormEditorKind : uint32_t {
    kweNoKind = 0,
    kweNoFieldKind = 1,
    kweHighlightKind = 2,
    kweEditableKind = 3,
    kwePickListKind = 4,
    kweNonEditableKind = 5,
    kweDynamicLinkKind = 6,
    kweSkarvelKind = 7,
    kweCheckBoxKind = 8,
};
// The kind after kind; 0 after the last.
inline uint32_t GetNextKind(uint32_t kind) { return kind < kweCheckBoxKind ? kind + 1 : 0; }

class zweFormEditor;

class zweFieldEditor : public zafCommandTarget {
public:
    explicit zweFieldEditor(zweFormEditor* formEditor);
    ~zweFieldEditor() override;

    // ---- slots, with the base behaviour ----
    virtual zpError SetCheckBoxField(zpError& rError, zfvCheckBoxGroup* group, uint16_t field, uint16_t index);
    // Points the editor at a field; the base refuses (4).
    virtual zpError SetField(zpError& rError, zedTable* table, uint16_t field, uint16_t index);
    virtual zedTable* GetTable() { return nullptr; }
    virtual zfvCheckBoxGroup* GetCheckBoxGroup() { return nullptr; }
    virtual CWnd* GetWnd() { return nullptr; }
    virtual CWnd* GetFocusWnd() { return GetWnd(); }
    // The window's screen rectangle while it is shown; 0 otherwise.
    virtual uint16_t GetWindowRect(RECT& rect);
    virtual void Show(bool show);
    virtual void OnActivate(uint16_t active, uint16_t arg);
    virtual uint16_t IsVisible();
    // With repaint set the window is repainted whole after it takes the focus.
    virtual void SetFocus(uint16_t repaint);
    virtual uint16_t IsModified() { return 0; }
    virtual void MoveBy(int dx, int dy);
    virtual zpError Layout(zpError& rError, bool isCurrent);
    // The field's rectangle in the form window.
    virtual void GetFieldRect(RECT& rect);
    // Commits pending input; 0 keeps the user in the field.
    virtual uint16_t CanLeave(zpError& rError);
    virtual zpError Refresh(zpError& rError, uint16_t& reloadNeeded);
    // The double-click action.
    virtual zpError Activate(zpError& rError);
    virtual zpError ShowContextMenu(zpError& rError, int x, int y);
    virtual void Press() {}
    virtual uint16_t IsCalculated() { return 0; }
    virtual uint16_t IsOverridden() { return 0; }
    virtual void SetOverride(bool) {}
    virtual uint16_t CanSetOverride(bool) { return 1; }
    virtual void SetShowEntryErrors(uint16_t flag) { mShowEntryErrors = flag; }
    // The view's two editing hooks, as the form editor hands them on: 0 and success here.
    virtual int NotifyHook(LPARAM) { return 0; }
    virtual zpError RequestHook(WPARAM, LPARAM) { return 0; }
    virtual uint16_t CanAcceptData(uint32_t) { return 0; }
    virtual zpError AcceptData(zpError& rError, uint32_t, const char*) { return rError; }
    virtual uint16_t IsClientEntered() { return 0; }
    virtual void ClearClientEntered() {}
    // 1 when the edited form's type word is 8.
    virtual uint16_t IsTableForm();
    virtual uint16_t HasAllocation(uint16_t& flag);
    virtual uint32_t IsAllocationEnabled();
    virtual uint16_t IsSplit() { return 0; }
    // The square for an icon button beside window, in its parent's client coordinates.
    virtual void GetButtonRect(RECT& rect, CWnd* window);
    virtual uint16_t IsInLinkedTable();
    // Draws the field's editing decoration on the view (nothing by default).
    virtual zpError Paint(zpError& rError, CDC*) { return rError; }

    // ---- shared ----
    void GetFieldAddress(uint16_t& field, uint16_t& index) const noexcept { field = mField, index = mIndex; }
    zpError GetValueText(zpError& rError, zpString& text);
    zpError GetFieldDisplayInfo(zpError& rError, uint16_t& stateFlags, uint8_t& valueFlags, uint16_t& justification,
                                uint32_t& fieldFlags);
    uint16_t GetFieldTextStyle();
    bool IsTextStyleCurrent();
    void ApplyFieldTextStyle(zTextStyleIndex& index);
    uint16_t GetShowEntryErrors() const noexcept { return mShowEntryErrors; }
    uint16_t GetTextStyle() const noexcept { return mTextStyle; }

    zweFormEditor* GetFormEditor() const noexcept { return mFormEditor; }
    bool HasField() const noexcept { return mField != 0; }
    // The form the editor's form editor works on.
    zccForm* GetForm() const;
    uint16_t GetLastActivation() const noexcept { return mLastActivation; }

    // The justification class of a template kind byte: 2 right, 1 left, 0 none.
    static uint16_t JustificationOf(uint8_t kindByte);

    // The editor's window first, then its own map.
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;

protected:
    void Place(uint16_t field, uint16_t index) noexcept { mField = field, mIndex = index; }

private:
    // The scroll bar the table handler shows beside the edited table field, or null.
    CScrollBar* TableScrollBar();

    zweFormEditor* mFormEditor;
    uint16_t mField = 0;
    uint16_t mIndex = 0;
    uint16_t mShowEntryErrors = 1;
    uint16_t mTextStyle = 0;
    // The tax document's allocation target, once one is registered.
    zafCommandTarget* mAllocationTarget = nullptr;
    uint16_t mLastActivation = 0;
};

// What every field window does with a double-click (its editor runs the
// double-click rules, the window's capture let go first) and a right click
// (its editor's context menu at the screen point); nothing without an editor.
void zweFieldWndDoubleClick(CWnd& wnd, zweFieldEditor* editor);
void zweFieldWndContextMenu(CWnd& wnd, zweFieldEditor* editor, CPoint point);

class zweFormEditor : public zafCommandTarget {
public:
    zweFormEditor(zweFormEditorFactory* factory, zFormWindowImage* image);
    ~zweFormEditor() override;

    // ---- what the view calls ----
    // Creates the editors in the view's window.
    virtual zpError Attach(zpError& rError, ztfClassicFormView* view);
    virtual void Activate(bool active, uint32_t option);
    // Stores what is being typed in the current field (reporting problems
    // when option is not 0); false keeps the field.
    virtual bool CommitField(uint32_t option);
    // Not 0 while the editor itself hides its current editor.
    virtual uint16_t GetActivationState() { return IsBusy(); }
    virtual zpError SetOption(zpError& rError, uint32_t option);
    // Makes the field current (field 0: none); false when it stays.
    virtual bool SelectField(zpError& rError, uint16_t field, uint16_t index, uint32_t mode, uint32_t option);
    virtual zweFieldEditor* GetCurrentFieldEditor() { return mCurrent; }
    // The view's two editing hooks go to the current field editor (0 and success without one).
    virtual int NotifyHook(LPARAM value);
    virtual zpError RequestHook(WPARAM first, LPARAM second);
    virtual void GetCurrentPosition(uint16_t& field, uint16_t& index);
    virtual zedTable* GetCurrentTable();
    virtual CWnd* GetFieldWindow() { return mCurrent != nullptr ? mCurrent->GetWnd() : nullptr; }
    virtual bool IsFieldWindowShown() { return IsCurrentEditorVisible() != 0; }
    virtual void ShowFieldWindow(bool show) { ShowCurrentEditor(show); }
    virtual bool GetFieldWindowRect(RECT& rect) { return GetCurrentEditorRect(rect) != 0; }
    // Re-places the editors after a scroll, zoom or size change.
    virtual zpError UpdateFieldWindow(zpError& rError) { return LayoutEditors(rError); }
    virtual void OnFieldClick() { PressCurrentEditor(); }
    virtual bool HandlePageKey(UINT key) { return ScrollTableByKey(key) != 0; }
    virtual bool OwnsArrowKeys() { return false; }
    virtual zpError FindAdjacentField(zpError& rError, uint16_t direction, uint16_t fromField, uint16_t fromIndex,
                                      uint16_t& field, uint16_t& index, bool& found);
    virtual zpError FindHomeEndField(zpError& rError, uint16_t& field, uint16_t& index, bool toEnd)
    {
        return FindImageEndField(rError, field, index, toEnd);
    }
    virtual bool IsSkippedField(uint16_t field, uint16_t index);

    // ---- slots of its own ----
    virtual zpError CreateEditors(zpError& rError, CWnd* formWnd);
    virtual zpError LayoutEditors(zpError& rError);
    virtual zpError OnDoubleClick(zpError& rError);
    virtual zpError ShowContextMenu(zpError& rError, int x, int y);
    virtual void PressCurrentEditor();
    virtual zpError RefreshCurrentField(zpError& rError);
    virtual uint16_t CanAcceptData(uint32_t kind);
    virtual zpError AcceptData(zpError& rError, uint32_t kind, const char* data);
    virtual uint32_t GetEditorKind(zpError& rError, zedTable*& table, zfvCheckBoxGroup*& group, uint16_t field,
                                   uint16_t index);
    virtual uint32_t GetEditControlKind(zpError& rError, zedTable* table, uint16_t field, uint16_t index);
    virtual uint32_t GetDynamicLinkKind(zpError&, zedTable*, uint16_t, uint16_t) { return kweDynamicLinkKind; }
    virtual uint32_t GetSkarvelKind(zpError&, zedTable*, uint16_t, uint16_t) { return kweSkarvelKind; }
    virtual uint32_t GetCheckBoxKind(zpError&, zedTable*, uint16_t, uint16_t) { return kweCheckBoxKind; }

    // ---- editing ----
    // 1 when the field is now current (or field 0 was accepted).
    uint16_t MoveToField(zpError& rError, uint16_t field, uint16_t index, uint16_t force, uint16_t setFocus);
    // 1 when the current editor may be left.
    uint16_t EndEdit(uint16_t report);
    void SetActive(bool active, uint16_t arg);
    void ShowCurrentEditor(bool show);
    void FocusCurrentEditor();
    zpError SetHideWhenInactive(zpError& rError, uint16_t flag);
    uint16_t IsBusy() const noexcept { return mBusy; }
    // Readies the table model for a table of the form.
    void PrepareTable(zpError& rError, uint16_t tableIndex);

    // ---- navigation ----
    zpError FindFirstField(zpError& rError, uint16_t& field, uint16_t& index, bool& found, bool backward,
                           uint32_t skip);
    zpError FindNextField(zpError& rError, uint16_t fromField, uint16_t fromIndex, uint16_t& field, uint16_t& index,
                          bool& found, bool& wrapped, bool backward, bool skip);
    zpError FindFieldInDirection(zpError& rError, uint16_t direction, uint16_t fromField, uint16_t fromIndex,
                                 uint16_t& field, uint16_t& index, bool& found);
    zpError FindImageEndField(zpError& rError, uint16_t& field, uint16_t& index, bool backward);
    uint16_t HasFieldAt(int x, int y);
    uint16_t ScrollTableByKey(UINT key);

    // ---- accessors ----
    zweFieldEditor* GetCurrentEditor() const noexcept { return mCurrent; }
    uint32_t GetCurrentKind() const noexcept { return mCurrentKind; }
    zweFormEditorFactory* GetFactory() const noexcept { return mFactory; }
    zFormWindowImage* GetFormImage() const noexcept { return mImage; }
    zFormWindowImage* GetImage() const noexcept { return mImage; }
    zfvForm& GetFormModel() noexcept { return mFormModel; }
    zfvTable& GetTableModel() noexcept { return mTableModel; }
    CWnd* GetFormWnd() const noexcept { return mFormWnd; }
    void GetCurrentField(uint16_t& field, uint16_t& index) { GetCurrentPosition(field, index); }
    uint16_t GetCurrentEditorRect(RECT& rect);
    uint16_t GetCurrentEditorVisibleRect(RECT& rect);
    uint16_t IsCurrentEditorModified();
    uint16_t IsCurrentEditorVisible();
    void MoveCurrentEditorBy(int dx, int dy);
    ztfClassicFormView* GetView() const noexcept { return mView; }
    uint32_t GetOption() const noexcept { return mOption; }
    bool IsActive() const noexcept { return mActive; }
    // Whether a click on the highlight may switch the view to editing.
    bool IsEditingAllowed() const noexcept { return mEditingAllowed; }
    void SetEditingAllowed(bool allowed) noexcept { mEditingAllowed = allowed; }

    // ---- commands ----
    void OnOverride();
    void OnUpdateOverride(CCmdUI* ui);
    void OnClearClientEntered();
    void OnUpdateClearClientEntered(CCmdUI* ui);

    // The current editor, the line-table handler, then the editor's own map.
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;

protected:
    DECLARE_MESSAGE_MAP()

private:
    // The view's editing mode: 0 none, 1 highlight, 2 editing.
    int32_t ViewMode() const;
    // The form becomes its form set's current form with (field, index) current.
    void MakeCurrent(uint16_t field, uint16_t index);
    void PostFieldChanged();
    void HideBusy();
    bool IsRowHidden(zpError& rError, uint16_t row);
    zctForm* Template() const;
    // A move from a place to the next one (hit: there is one).
    using PlaceMove = std::function<zpError(zpError& rError, uint16_t fromField, uint16_t fromIndex,
                                            uint16_t& field, uint16_t& index, bool& hit)>;
    // The move repeated from each place the cursor does not rest on, until one it rests on.
    zpError RestingPlace(zpError& rError, const PlaceMove& move, uint16_t fromField, uint16_t fromIndex,
                         uint16_t& field, uint16_t& index, bool& found);
    // The form model's next (previous) place in tab order after from that the cursor rests on.
    zpError SearchTabOrder(zpError& rError, uint16_t fromField, uint16_t fromIndex, bool backward, bool skip,
                           uint16_t& field, uint16_t& index, bool& found);
    // The caret's position at a field or cell of the form.
    zfvCaretPosition CaretAt(uint16_t field, uint16_t index);
    // A table's cell in a direction from a position.
    zpError CellInDirection(zpError& rError, uint16_t table, uint16_t direction, const zfvCaretPosition& from,
                            uint16_t& field, uint16_t& index, bool& found);
    // One move in a direction: inside the position's table first, then over the form.
    zpError MoveInDirection(zpError& rError, uint16_t direction, const zfvCaretPosition& from, uint16_t& field,
                            uint16_t& index, bool& found);
    // The first (last) field or cell in the image's order.
    zpError ImageEnd(zpError& rError, bool backward, uint16_t& field, uint16_t& index, bool& found);

    zweFormEditorFactory* mFactory;
    zFormWindowImage* mImage;
    CWnd* mFormWnd = nullptr;
    zfvForm mFormModel;
    zfvTable mTableModel;
    zfvCheckBoxGroup mGroupModel;
    zweFieldEditor* mCurrent = nullptr;
    uint32_t mCurrentKind = 0;
    uint16_t mHideWhenInactive = 0;
    uint16_t mBusy = 0;
    ztfClassicFormView* mView = nullptr;
    uint32_t mOption = 0;
    bool mActive = false;
    bool mCreated = false;
    bool mEditingAllowed = true;
};

// The factory of a classic form view: one editor of each kind, the
// line-table handler and the double-click rules, all owned.
class zweStandardFormEditorFactory : public zweFormEditorFactory {
public:
    explicit zweStandardFormEditorFactory(ztfClassicFormView* view) : zweFormEditorFactory(view) {}
    ~zweStandardFormEditorFactory() override;

    // Kinds outside 1..8 make nothing.
    zpError CreateEditor(zpError& rError, uint32_t kind, zweFormEditor* editor, CWnd* formWnd) override;
    zpError CreateDLTHandler(zpError& rError, zweFormEditor* editor, CWnd* formWnd) override;
    zpError CreateDblClkRules(zpError& rError, zccForm* form) override;
    zweFieldEditor* GetEditor(uint32_t kind) override;
    zweDLTHandler* GetDLTHandler() override { return mDLTHandler; }
    ztfFieldDblClkRules* GetDblClkRules() override { return mRules; }
    // 10003 for an editor in a table of a form of type word 8, else 10002.
    uint32_t GetContextMenuId(zweFieldEditor* editor) override;

    // ---- one creation slot per kind ----
    virtual zpError CreateNoFieldEditor(zpError& rError, zweFormEditor* editor, CWnd* formWnd);
    virtual zpError CreateHighlightEditor(zpError& rError, zweFormEditor* editor, CWnd* formWnd);
    virtual zpError CreateEditableEditor(zpError& rError, zweFormEditor* editor, CWnd* formWnd);
    virtual zpError CreatePickListEditor(zpError& rError, zweFormEditor* editor, CWnd* formWnd);
    virtual zpError CreateNonEditableEditor(zpError& rError, zweFormEditor* editor, CWnd* formWnd);
    virtual zpError CreateDynamicLinkEditor(zpError& rError, zweFormEditor* editor, CWnd* formWnd);
    virtual zpError CreateSkarvelEditor(zpError& rError, zweFormEditor* editor, CWnd* formWnd);
    virtual zpError CreateCheckBoxEditor(zpError& rError, zweFormEditor* editor, CWnd* formWnd);

protected:
    // Takes an editor the caller made (null: out of memory, 3) for kind.
    zpError Keep(zpError& rError, uint32_t kind, zweFieldEditor* editor);

private:
    zweFieldEditor* mEditors[8] = {};
    zweDLTHandler* mDLTHandler = nullptr;
    ztfFieldDblClkRules* mRules = nullptr;
};
