// zweFramedImageFieldEditor, zweFramedImageFieldWnd and
// zweFramedImageIconButton: the editors of fields whose value is not typed.
//
// A small child window lies over the field with a thin frame and draws the
// field's text the way the form image would, through the form's painter.
// Keys go to the form view; a double click runs the field's double-click
// action, a right click its context menu.
#pragma once

#include <cstdint>

#include "Src/High/SS/EditWnd/weFrmEd.h"
#include "Src/High/SS/EditWnd/weIconBt.h"

class zwPainter;
class zweFramedImageFieldEditor;
class zweFramedImageFieldWnd;

// Tip id of the field tips the framed windows show.
inline constexpr uint16_t kweFieldTipId = 8008;

class zweFramedImageFieldEditor : public zweFieldEditor {
public:
    using zweFieldEditor::zweFieldEditor;
    ~zweFramedImageFieldEditor() override;

    CWnd* GetWnd() override;
    // Only moves the window over the field.
    zpError Layout(zpError& rError, bool isCurrent) override;
    zpError Refresh(zpError& rError, uint16_t& reloadNeeded) override;

    // Whether the stored state or flags differ from what is shown, and
    // whether the window's text differs from the value text; 4 without a window.
    virtual zpError CheckDisplayChange(zpError& rError, bool& displayChanged, bool& textChanged);
    virtual zweFramedImageFieldWnd* GetFramedWnd() = 0;
    virtual COLORREF GetFrameColor();

    uint16_t GetStateWord() const noexcept { return mStateWord; }
    uint8_t GetValueFlags() const noexcept { return mValueFlags; }
    uint32_t GetJustification() const noexcept { return mJustification; }
    uint32_t GetFieldFlags() const noexcept { return mFieldFlags; }

protected:
    // Reads the field's state word, flags byte and justification.
    zpError ReadDisplayInfo(zpError& rError);

private:
    uint16_t mStateWord = 0;
    uint8_t mValueFlags = 0;
    uint32_t mJustification = 0;
    uint32_t mFieldFlags = 0;
};

class zweFramedImageFieldWnd : public CWnd {
public:
    explicit zweFramedImageFieldWnd(zweFramedImageFieldEditor* editor);
    ~zweFramedImageFieldWnd() override;

    // Over the field's rectangle, grown by the margins, except on a side
    // where the margin would cover printed text of the form.
    virtual zpError Reposition(zpError& rError);
    virtual zweFramedImageFieldEditor* GetEditor() = 0;

    // Shows the text (or, without one, the string) in a tip beside the window.
    void ShowFieldTip(uint16_t stringId, const char* text);

    int GetBorderWidth() const noexcept { return mBorderWidth; }
    const RECT& GetMargins() const noexcept { return mMargins; }
    // The painter of the form image the editor's form editor shows, or null.
    zwPainter* GetPainter();

protected:
    LRESULT OnNcCalcSize(WPARAM, LPARAM) { return 0; }
    LRESULT OnNcPaint(WPARAM, LPARAM) { return 0; }
    void OnPaint();
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnChar(UINT, UINT, UINT) {}
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    UINT OnGetDlgCode();
    void OnEditCopy();
    void OnSetFocus(CWnd* previous);
    void OnKillFocus(CWnd* next);
    DECLARE_MESSAGE_MAP()

private:
    // Pulls a side of framed back towards field so that it meets no printed text outside the field.
    void KeepOffPrintedTexts(const RECT& field, RECT& framed);

    zweFramedImageFieldEditor* mEditor;
    int mBorderWidth;
    RECT mMargins;
    // How wide the frame is on each side as placed (the margins but where printed text is near).
    RECT mFrame;
};

class zweFramedImageIconButton : public zweIconButton {
public:
    zweFramedImageIconButton(zpError& rError, uint16_t bitmapId, uint16_t tipStringId,
                             zweFramedImageFieldEditor* editor)
        : zweIconButton(rError, bitmapId, tipStringId), mEditor(editor)
    {
    }
    ~zweFramedImageIconButton() override;

    // A black outline, then the icon button's face inside it.
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    zweFramedImageFieldEditor* GetEditor() const noexcept { return mEditor; }

private:
    zweFramedImageFieldEditor* mEditor;
};
