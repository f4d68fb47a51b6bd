// zweStandardDLTHandler: scrolls a form's table in place and runs its table commands.
//
// A table shows a fixed number of lines while its data may hold more rows.
// The handler follows the table of the current field, keeps the current row
// inside the shown lines, places a framed scroll-bar window beside the table,
// scrolls by keys and scroll bar (committing the current input first when
// its row would scroll out of view), and sorts, deletes and inserts rows from
// the table context menu. One handler serves one form editor.
#pragma once

#include <cstdint>

#include "Platform/Mfc/AfxWin.h"
#include "Src/High/SS/FormView/fvDLT.h"

class CCmdUI;
class zweFormEditor;
class zweStandardDLTWnd;

// The table commands of the table context menu.
inline constexpr UINT kweCmdSortTable = 10026;
inline constexpr UINT kweCmdDeleteLine = 10027;
inline constexpr UINT kweCmdInsertLine = 10028;
// Sent to the form window after a scroll moved the current cell: wParam field, lParam row.
inline constexpr UINT kweMsgMoveToCell = 2131;
// Alerts of the table commands.
inline constexpr uint16_t kweStrTableError = 10602;
inline constexpr uint16_t kweStrCannotDelete = 10603;
inline constexpr uint16_t kweStrCannotInsert = 10604;
inline constexpr uint16_t kweStrAttachedForms = 10605;
inline constexpr uint16_t kweStrConfirmRemoval = 12311;
// Deleting or inserting this many rows above the last used one shows the wait cursor.
inline constexpr uint16_t kweWaitCursorRows = 25;

class zweStandardDLTHandler : public zweDLTHandler {
public:
    explicit zweStandardDLTHandler(zweFormEditor* formEditor);
    ~zweStandardDLTHandler() override;

    // Called whenever a field becomes current (no table: null).
    zpError SetCurrentField(zpError& rError, zedTable* table, uint16_t field, uint16_t index);
    // 1 when the table's row limit is 0 or above the lines the form shows for it.
    uint16_t NeedsScrollBar(zfvTable* table);

    virtual zpError Paint(zpError& rError, CDC* dc);
    virtual zpError Reposition(zpError& rError);
    virtual CScrollBar* GetScrollBar();
    virtual void SetSuspended(bool suspend);
    // Shows (or hides) the decorations of the active table; 4 without one.
    virtual zpError Update(zpError& rError, bool show, bool moved);
    // 3 when the window cannot be made.
    virtual zpError CreateWnd(zpError& rError, CWnd* formWnd);
    virtual void OnScroll(UINT code, UINT position, CScrollBar* scrollBar);
    virtual zpError UpdateScrollBar(zpError& rError);
    virtual zpError RepaintTable(zpError& rError);
    virtual zpError PaintFrame(zpError& rError, CDC* dc);
    virtual zpError EraseTableArea(zpError& rError);
    virtual uint16_t CanDeleteRow(uint16_t) { return 1; }
    virtual uint16_t CanInsertRow(uint16_t) { return 1; }

    zpError OnTableChange(zpError& rError, uint16_t entering, uint16_t changed) override;

    uint32_t GetFrameWidth() const noexcept { return mFrameWidth; }
    uint32_t GetFrameHeight() const noexcept { return mFrameHeight; }
    zweStandardDLTWnd* GetWnd() const noexcept { return mWnd; }
    zweFormEditor* GetFormEditor() const noexcept { return mFormEditor; }
    bool IsSuspended() const noexcept { return mSuspended != 0; }
    void GetCurrentCell(uint16_t& field, uint16_t& row) const noexcept { field = mField, row = mRow; }
    // The table's linked form names this form (string 14) and this table (string 15).
    bool IsLinked() const noexcept { return mLinked != 0; }
    // The lines shown (L), the last used row (U) and the limit row R = max(L, U + 1), at most the row limit.
    zpError GetRowMetrics(zpError& rError, uint16_t& lines, uint16_t& lastUsed, uint16_t& limitRow);
    // The top row shown, 1-based.
    uint16_t GetTopRow();

    // Process-wide: the arrows of the first scroll bar are enabled once.
    static void ResetArrowsOnce() noexcept;

protected:
    // What the handler asks of its form editor; derived handlers and tests may answer themselves.
    // The current editor commits and lets go (its CanLeave); false keeps it.
    virtual bool LetCurrentEditorGo();
    // Commits without a message (EndEdit (0)).
    virtual void CommitSilently();
    virtual bool HasCurrentEditor();
    virtual void ShowCurrentEditor(bool show);
    virtual void FocusCurrentEditor();
    virtual void MoveCurrentEditorBy(int dy);
    // The screen rectangle of the visible current editor; false when hidden or none.
    virtual bool GetCurrentEditorVisibleRect(CRect& rect);
    // Moves the editing to the handler's field and row (force, focus).
    virtual void MoveEditorToCurrentCell();
    virtual bool HasCurrentDocument();
    // The answer of an alert of the message and title string ids.
    virtual int Alert(uint16_t message, uint32_t style, uint16_t title);
    virtual void Beep();
    virtual void BeginWait();
    virtual void EndWait();

    CWnd* GetFormWnd() const noexcept { return mFormWnd; }

    uint32_t mFrameWidth = 2;
    uint32_t mFrameHeight = 2;

private:
    bool Active() { return GetActiveTable() != nullptr; }
    bool GetTableRect(zpError& rError, CRect& rect);
    bool GetFrameRect(zpError& rError, CRect& rect);
    // Places the scroll window beside the table.
    void PlaceWindow(zpError& rError);
    void ShowWindowOnTop();
    // The current row scrolled into view.
    void ScrollCurrentRowIntoView(zpError& rError);
    // Deletes (or inserts) with the wait cursor when far above the last used row.
    void RunWithWait(uint16_t row, void (*step)(zpError&, zfvTable&, uint16_t), zpError& rError);
    void AfterLineCommand();
    uint16_t ComputeLinked();

    void OnSort();
    void OnUpdateSort(CCmdUI* cmd);
    void OnDeleteLine();
    void OnUpdateDeleteLine(CCmdUI* cmd);
    void OnInsertLine();
    void OnUpdateInsertLine(CCmdUI* cmd);
    DECLARE_MESSAGE_MAP()

    zweFormEditor* mFormEditor;
    zweStandardDLTWnd* mWnd = nullptr;
    CWnd* mFormWnd = nullptr;
    uint16_t mSuspended = 0;
    uint16_t mField = 0;
    uint16_t mRow = 0;
    uint16_t mLinked = 0;
};
