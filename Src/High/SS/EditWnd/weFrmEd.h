// zweFormEditor, zweFieldEditor and zweStandardFormEditorFactory: the form
// editor of a classic form view, as far as the view drives it.
//
// The view keeps a current field and hands it to its form editor, which
// puts a field editor over it, commits what was typed before the view moves
// on, answers the view's navigation queries and runs the field's click,
// double-click and context-menu actions. This editor walks the form
// template's fields in number order, never rests on a field of the second
// field group and has no in-place window of its own; the field editors of
// each kind derive from zweFieldEditor and take it over field by field.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Mfc/AfxWin.h"
#include "Src/High/SS/FormView/fvEdFact.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Win/Af/AppFrame/afCmdTgt.h"

class zFormWindowImage;
class zccForm;
class zctForm;

// The current field cannot be found or moved to (no field editor, no field).
inline constexpr Error_t_t kweErrNoField = 4;
// A navigation query that finds no field.
inline constexpr Error_t_t kweErrNoFieldFound = 11050;

// Menus a field editor opens.
inline constexpr uint32_t kweFieldContextMenu = 10002;
inline constexpr uint32_t kweTableContextMenu = 10003;

class zweFieldEditor : public zafCommandTarget {
public:
    explicit zweFieldEditor(zweFormEditor* formEditor);
    ~zweFieldEditor() override;

    // Points the editor at a field (0 for none); the base refuses (4).
    virtual zpError SetField(zpError& rError, zedTable* table, uint16_t field, uint16_t index);
    // The table model of the field's table; null outside tables.
    virtual zedTable* GetTable() { return nullptr; }
    virtual CWnd* GetWnd() { return nullptr; }
    // 0 when the editor's view is active, 1 when another view is.
    virtual void OnActivate(uint16_t active, uint16_t arg);
    // Draws the field's editing decoration.
    virtual zpError Paint(zpError& rError, CDC*) { return rError; }
    // 1 when the edited form's type word is 8.
    virtual uint16_t IsTableForm();

    zweFormEditor* GetFormEditor() const noexcept { return mFormEditor; }
    void GetFieldAddress(uint16_t& field, uint16_t& index) const noexcept { field = mField, index = mIndex; }
    bool HasField() const noexcept { return mField != 0; }
    // The form the editor's form editor works on.
    zccForm* GetForm() const;
    uint16_t GetLastActivation() const noexcept { return mLastActivation; }

protected:
    void Place(uint16_t field, uint16_t index) noexcept { mField = field, mIndex = index; }

private:
    zweFormEditor* mFormEditor;
    uint16_t mField = 0;
    uint16_t mIndex = 0;
    uint16_t mLastActivation = 0;
};

class zweFormEditor : public zafCommandTarget {
public:
    zweFormEditor(zweFormEditorFactory* factory, zFormWindowImage* image);
    ~zweFormEditor() override;

    // ---- binding and activation ----
    virtual zpError Attach(zpError& rError, ztfClassicFormView* view);
    // On deactivation the field being edited is stored.
    virtual void Activate(bool active, uint32_t option);
    // Stores what is being typed in the current field; false keeps the field.
    virtual bool CommitField(uint32_t option);
    // Not 0 while the editor itself moves the focus.
    virtual uint16_t GetActivationState() { return 0; }
    virtual zpError SetOption(zpError& rError, uint32_t option);

    // ---- the current field ----
    // Selects (and shows) the field editor of a field; false when the field
    // has none; field 0 selects none.
    virtual bool SelectField(zpError& rError, uint16_t field, uint16_t index, uint32_t mode, uint32_t option);
    virtual zweFieldEditor* GetCurrentFieldEditor();
    virtual void GetCurrentPosition(uint16_t& field, uint16_t& index);
    // After a data change: brings the current field's editor up to date.
    virtual zpError RefreshCurrentField(zpError& rError) { return rError; }
    // The table model of the current field; null outside tables.
    virtual zedTable* GetCurrentTable();

    // ---- the field window ----
    virtual CWnd* GetFieldWindow() { return nullptr; }
    virtual bool IsFieldWindowShown() { return false; }
    virtual void ShowFieldWindow(bool) {}
    // The field window's screen rectangle; false without one.
    virtual bool GetFieldWindowRect(RECT& rect);
    // Re-places the field window after a scroll, zoom or size change.
    virtual zpError UpdateFieldWindow(zpError& rError) { return rError; }

    // ---- actions of the current field ----
    virtual zpError OnDoubleClick(zpError& rError) { return rError; }
    virtual void OnFieldClick() {}
    virtual zpError ShowContextMenu(zpError& rError, int screenX, int screenY);
    // True when the current table editor took Page Up or Page Down.
    virtual bool HandlePageKey(UINT) { return false; }
    // True when the current field editor uses Home, End, Left and Right itself.
    virtual bool OwnsArrowKeys() { return false; }

    // ---- navigation (11050 when nothing is found; 4 for direction
    // queries without a current field editor) ----
    virtual zpError FindFirstField(zpError& rError, uint16_t& field, uint16_t& index, bool& found, bool backwards,
                                   uint32_t option);
    virtual zpError FindNextField(zpError& rError, uint16_t fromField, uint16_t fromIndex, uint16_t& field,
                                  uint16_t& index, bool& found, bool& wrapped, bool backwards, bool errorsOnly);
    // Direction 0 up, 1 down, 2 left, 3 right.
    virtual zpError FindAdjacentField(zpError& rError, uint16_t direction, uint16_t fromField, uint16_t fromIndex,
                                      uint16_t& field, uint16_t& index, bool& found);
    virtual zpError FindHomeEndField(zpError& rError, uint16_t& field, uint16_t& index, bool toEnd);
    virtual bool IsSkippedField(uint16_t field, uint16_t index);

    zFormWindowImage* GetImage() const noexcept { return mImage; }
    zweFormEditorFactory* GetFactory() const noexcept { return mFactory; }
    ztfClassicFormView* GetView() const noexcept { return mView; }
    uint32_t GetOption() const noexcept { return mOption; }
    bool IsActive() const noexcept { return mActive; }

private:
    zctForm* Template() const;
    struct Position {
        uint16_t field;
        uint16_t index;
    };
    // The fields the cursor may rest on, in tab order: table cells row by row.
    std::vector<Position> TabOrder() const;
    // The position after (or before) from; false for none.
    bool Step(uint16_t fromField, uint16_t fromIndex, bool backwards, bool wrap, Position& to, bool& wrapped) const;

    zweFormEditorFactory* mFactory;
    zFormWindowImage* mImage;
    ztfClassicFormView* mView = nullptr;
    std::unique_ptr<zweFieldEditor> mPlain;
    zweFieldEditor* mCurrent = nullptr;
    uint32_t mOption = 0;
    bool mActive = false;
};

// The factory of a classic form view. It owns the editors it makes; the
// editors of the field kinds join it as they are built.
class zweStandardFormEditorFactory : public zweFormEditorFactory {
public:
    explicit zweStandardFormEditorFactory(ztfClassicFormView* view) : zweFormEditorFactory(view) {}
    ~zweStandardFormEditorFactory() override;

    // Kinds outside 1..8, and every kind not built yet, make nothing.
    zpError CreateEditor(zpError& rError, uint32_t kind, zweFormEditor* editor, CWnd* formWnd) override;
    zpError CreateDLTHandler(zpError& rError, zweFormEditor*, CWnd*) override { return rError; }
    zpError CreateDblClkRules(zpError& rError, zccForm*) override { return rError; }
    zweFieldEditor* GetEditor(uint32_t kind) override;
    zweDLTHandler* GetDLTHandler() override { return nullptr; }
    ztfFieldDblClkRules* GetDblClkRules() override { return nullptr; }
    // 10003 for an editor in a table of a form of type word 8, else 10002.
    uint32_t GetContextMenuId(zweFieldEditor* editor) override;

private:
    zweFieldEditor* mEditors[8] = {};
};
