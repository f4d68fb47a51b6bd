// ztfClassicFormView: the form view in which the user works on a form.
//
// On top of the tax-form view it keeps a current field (field number and
// array index) and hands it to a form editor, which puts an in-place field
// editor over it. Keys and the mouse move the current field, the field is
// brought into view, the form's context menu is shown beside the fields,
// and the document always knows which form view is active. A view held by
// a dialog (its dialog-host flag) may stay without a current field, takes
// its first field when it gets the focus and hands Tab-out and Escape to
// the dialog.
//
// Operations taking a status fill it and return it; key and mouse handlers
// never report one.
#pragma once

#include <cstdint>

#include "Src/Win/TF/TaxFrame/tfDoc.h"
#include "Src/Win/TF/TaxFrame/tfTxView.h"

class zweFormEditor;
class zweFormEditorFactory;

// The private messages the classic views exchange.
inline constexpr UINT ktfFieldKey = 2127;
inline constexpr UINT ktfActivateEditor = 2128;
inline constexpr UINT ktfGoToField = 2131;
inline constexpr UINT ktfOtherViewActivated = 2132;
inline constexpr UINT ktfTabOut = 2133;
inline constexpr UINT ktfUpdateFrameTitles = 2134;
inline constexpr UINT ktfStartAtLastField = 2135;
inline constexpr UINT ktfEscape = 2136;

// Commands posted to the main window: the title field was left, a field has no image.
inline constexpr UINT ktfTitleFieldLeftCommand = 10500;
inline constexpr UINT ktfFieldWithoutImageCommand = 12215;

inline constexpr Error_t_t ktfErrNoFormEditor = 25212;
inline constexpr Error_t_t ktfErrNoSuchField = 4;
inline constexpr Error_t_t ktfErrNoCurrentFieldInForm = 500;
inline constexpr Error_t_t ktfErrNoFieldFound = 11050;
inline constexpr Error_t_t ktfErrFieldWithoutImage = 10260;

// The editing modes: 1 fields are only highlighted, 2 they are edited.
inline constexpr int32_t ktfHighlightMode = 1;
inline constexpr int32_t ktfEditMode = 2;

// Registers the menus, dialogs and texts of the form windows (once).
void ztfEnsureFormResources();

class ztfClassicFormView : public ztfTaxFormView, public ztfFormViewSite {
public:
    // rError reaches the creator; with it clear after the tax-form view's
    // construction the view joins the document's form views.
    ztfClassicFormView(zpError& rError, ztfDocument* document, zccForm* form, bool horzScrolling, bool vertScrolling,
                       uint32_t contextMenuId, uint16_t fitWidthPercent, bool fitMode, bool marginsEnabled,
                       RECT margins, bool doubleBuffered, bool keepCurrentOnRelease, uint32_t editorOption,
                       bool centre, const int32_t visibleZone[4], ztfTaxFormImage* image = nullptr);
    ~ztfClassicFormView() override;

    // ---- introduced here, in slot order ----
    virtual zpError GoToNextErrorField(zpError& rError, bool backwards);
    virtual zpError SetCurrentField(zpError& rError, uint16_t field, uint16_t index, bool scroll, uint32_t editorFlag);
    virtual zpError SetEditorOption(zpError& rError, uint32_t option);
    virtual zpError RefreshCurrentField(zpError& rError, uint16_t keep);
    virtual zpError FindFirstField(zpError& rError, uint16_t& field, uint16_t& index, bool fromEnd);
    virtual zpError FindNextFieldEx(zpError& rError, uint16_t& field, uint16_t& index, uint16_t fromField,
                                    uint16_t fromIndex, bool backwards, bool* found, bool* wrapped);
    virtual zpError FindNextField(zpError& rError, uint16_t& field, uint16_t& index, uint16_t fromField,
                                  uint16_t fromIndex, bool backwards);
    virtual zpError FindHorizontalField(zpError& rError, uint16_t& field, uint16_t& index, uint16_t fromField,
                                        uint16_t fromIndex, bool toTheLeft);
    virtual zpError FindVerticalField(zpError& rError, uint16_t& field, uint16_t& index, uint16_t fromField,
                                      uint16_t fromIndex, bool upwards);
    virtual zpError FindNextErrorField(zpError& rError, uint16_t& field, uint16_t& index, uint16_t fromField,
                                       uint16_t fromIndex, bool backwards);
    virtual uint32_t GetContextMenuId() { return mContextMenuId; }
    virtual zweFormEditorFactory* CreateEditorFactory();
    virtual zweFormEditor* CreateFormEditor();
    virtual bool OnFieldKey(UINT virtualKey);
    virtual void SelectFieldAt(int x, int y);
    virtual LRESULT ActivateEditor(WPARAM, LPARAM);
    // Where the view opens when the form's current field cannot be edited: the first field.
    virtual zpError FindOpeningField(zpError& rError, uint16_t& field, uint16_t& index);

    // ---- overridden ----
    zccForm* GetViewForm() const override;
    zpError MoveToField(zpError& rError, uint16_t field, uint16_t row) override;
    LRESULT OnActivateView(uint16_t activate) override;
    // The editing hooks go to the form editor (0 and success without one).
    int NotifyHook(LPARAM value) override;
    zpError RequestHook(WPARAM first, LPARAM second) override;
    CCmdTarget* GetCommandTarget() override;
    void OnFirstSize(UINT type, int cx, int cy) override;
    zpError SetFitWidth(zpError& rError, uint16_t percent, bool redraw) override;
    zpError SetFitPage(zpError& rError, bool redraw) override;
    bool OnScrollKey(UINT virtualKey) override;
    zpError Draw(zpError& rError, CDC* dc, const RECT& rect, bool refresh) override;

    // ---- plain ----
    zpError SetEditMode(zpError& rError, int32_t mode);
    int32_t GetEditMode() const noexcept { return mEditMode; }
    // Whether fields may be edited (the editing mode is 2).
    bool IsEditingAllowed() const noexcept { return mEditMode == ktfEditMode; }
    zweFormEditor* GetFormEditor() const noexcept { return mFormEditor; }
    zweFormEditorFactory* GetEditorFactory() const noexcept { return mFactory; }
    ztfDocument* GetDocument() const noexcept { return mDocument; }
    void GetCurrentField(uint16_t& field, uint16_t& index) const noexcept { field = mCurrentField, index = mCurrentIndex; }
    uint16_t GetTitleField() const noexcept { return mTitleField; }
    bool KeepsCurrentOnRelease() const noexcept { return mKeepCurrentOnRelease != 0; }
    uint32_t GetEditorOption() const noexcept { return mEditorOption; }
    // The document records the view as its active form view.
    void MakeActiveFormView();
    // The window that gets the Tab-out, Escape and focus messages.
    CWnd* GetHostWindow() const;
    // Yields until a second click or the double-click time; a second click
    // comes back to the view as a double-click.
    void WaitForSecondClick();
    void CheckTitleField();
    // The dialog that holds the view, when one does.
    void SetOwnerDialog(CWnd* dialog) noexcept { mOwnerDialog = dialog; }
    CWnd* GetOwnerDialog() const noexcept { return mOwnerDialog; }

    // ---- messages ----
    void OnSize(UINT type, int cx, int cy);
    void OnSetFocus(CWnd* lost);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    LRESULT OnFormChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnFieldKeyMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnActivateEditorMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnGoToField(WPARAM wParam, LPARAM lParam);
    LRESULT OnOtherViewActivated(WPARAM wParam, LPARAM lParam);
    LRESULT OnUpdateFrameTitle(WPARAM wParam, LPARAM lParam);
    LRESULT OnCommitEdit(WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()

private:
    bool Commit();
    bool MoveTo(uint16_t field, uint16_t index);
    bool IsActiveFormView() const;
    void TellEditorActive(uint16_t state);

    zweFormEditorFactory* mFactory = nullptr;
    zweFormEditor* mFormEditor = nullptr;
    uint16_t mCurrentField = 0;
    uint16_t mCurrentIndex = 0;
    uint16_t mTitleField = 0xFFFF;
    uint16_t mPressedField = 0;
    uint16_t mPressedIndex = 0;
    int32_t mKeepCurrentOnRelease;
    uint32_t mEditorOption;
    int32_t mCentre;
    int32_t mVisibleZone[4];
    int32_t mEditMode = ktfEditMode;
    uint32_t mContextMenuId;
    ztfDocument* mDocument;
    CWnd* mOwnerDialog = nullptr;
};
