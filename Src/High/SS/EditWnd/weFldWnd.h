// zweEditableFieldWnd: the edit window of the editable field editor.
//
// It lies over the field in the field's own font at the view's zoom, with a
// drop shadow on its right and bottom, and hands the editable window classes
// the edit control of its editor. Keys go to the form view first (Tab,
// arrows and pages move between fields); only what the view leaves is typing.
#pragma once

#include "Platform/Gdi/Win32Gdi.h"
#include "Src/High/SS/EditWnd/weEdWnd.h"

class zweEditableFieldEditor;

inline constexpr UINT kweEditableWndId = 1104;

class zweEditableFieldWnd : public zweEditableWnd {
public:
    explicit zweEditableFieldWnd(zweEditableFieldEditor* editor);
    // A window over a control of its own, with no editor behind it: the
    // keys go straight to the editable window (the control is not owned).
    explicit zweEditableFieldWnd(zedFieldEditControl* control);
    ~zweEditableFieldWnd() override;

    zedFieldEditControl* GetFieldEditControl() override;
    // The field's font at the view's zoom; 3 or 4 when it cannot be made.
    virtual zpError SetFontFromField(zpError& rError);
    // Over the field, tall enough for one line of text and centred on it.
    virtual zpError Reposition(zpError& rError);

    HFONT GetFontHandle() const noexcept { return mFont; }
    const TEXTMETRIC& GetTextMetrics() const noexcept { return mMetrics; }
    const RECT& GetMargins() const noexcept { return mMargins; }
    int GetShadowWidth() const noexcept { return mShadowWidth; }
    int GetShadowHeight() const noexcept { return mShadowHeight; }

    // Paints the shadow strips of a window (this one or a button beside it)
    // through a client device context of that window.
    void PaintShadow(CWnd* window, bool rightStrip, int bottomStart);
    // Answers WM_NCCALCSIZE in its valid-rectangles form: the margins are
    // taken from the proposed rectangle and no border is reserved.
    static LRESULT ShrinkClient(LPARAM lParam, const RECT& margins);

protected:
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    UINT OnGetDlgCode();
    LRESULT OnNcCalcSize(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcPaint(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    zweEditableFieldEditor* mEditor = nullptr;
    zedFieldEditControl* mControl = nullptr;
    int mShadowWidth;
    int mShadowHeight;
    RECT mMargins;
    HFONT mFont = nullptr;
    TEXTMETRIC mMetrics{};
};

