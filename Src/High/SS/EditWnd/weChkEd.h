// zweCheckBoxFieldEditor and zweCheckBoxFieldWnd: the in-place editor of a
// field the form shows as a check box, usually one box of a group.
//
// A small framed square over the box shows the field's image; the space bar,
// "X" or a click toggles it, the new state goes into the form at once, and
// the box and its group are repainted around the square. A calculated box
// cannot be toggled: it explains how to override it instead.
#pragma once

#include <cstdint>

#include "Src/High/SS/EditWnd/weFrmImg.h"
#include "Src/High/SS/FormView/fvEdAttr.h"

class zweCheckBoxFieldEditor;

inline constexpr UINT kweCheckBoxWndId = 1110;
// Posted to the main window, in this order, after every toggle.
inline constexpr UINT kweCheckBoxToggledCommands[3] = {10050, 10049, 10056};

class zweCheckBoxFieldWnd : public zweFramedImageFieldWnd {
public:
    explicit zweCheckBoxFieldWnd(zweCheckBoxFieldEditor* editor);
    ~zweCheckBoxFieldWnd() override;

    zweFramedImageFieldEditor* GetEditor() override;
    // The state shown: the text "X" when checked, else " ".
    virtual zpError SetChecked(zpError& rError, uint16_t state);
    virtual uint16_t GetChecked() { return mChecked; }

protected:
    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnSetFocus(CWnd* previous);
    void OnKillFocus(CWnd* next);
    DECLARE_MESSAGE_MAP()

private:
    zweCheckBoxFieldEditor* mEditor;
    uint16_t mChecked = 0;
};

class zweCheckBoxFieldEditor : public zweFramedImageFieldEditor {
public:
    explicit zweCheckBoxFieldEditor(zweFormEditor* formEditor);
    ~zweCheckBoxFieldEditor() override;

    zpError SetCheckBoxField(zpError& rError, zfvCheckBoxGroup* group, uint16_t field, uint16_t index) override;
    zedTable* GetTable() override;
    zfvCheckBoxGroup* GetCheckBoxGroup() override { return mGroup; }
    uint16_t GetWindowRect(RECT& rect) override;
    void Show(bool show) override;
    zpError Layout(zpError& rError, bool isCurrent) override;
    // The field's rectangle narrowed to a square of its height in its middle.
    void GetFieldRect(RECT& rect) override;
    uint16_t CanLeave(zpError& rError) override;
    zpError Refresh(zpError& rError, uint16_t& reloadNeeded) override;
    void Press() override;
    uint16_t IsCalculated() override;
    uint16_t IsOverridden() override;
    void SetOverride(bool on) override;
    uint16_t IsClientEntered() override;
    void ClearClientEntered() override;
    zweFramedImageFieldWnd* GetFramedWnd() override { return mWnd; }
    // The window and the (hidden) source button; 4 when either exists.
    virtual zpError CreateWnd(zpError& rError, CWnd* parent);

    zfvFieldCheckBox& GetBox() noexcept { return mBox; }
    zweCheckBoxFieldWnd* GetCheckBoxWnd() const noexcept { return mWnd; }
    zweFramedImageIconButton* GetSourceButton() const noexcept { return mSource; }

private:
    // Repaints the field, and the group's other boxes, on the form around the window.
    void RepaintForm();

    zfvFieldCheckBox mBox;
    zfvCheckBoxGroup* mGroup = nullptr;
    zweCheckBoxFieldWnd* mWnd = nullptr;
    zweFramedImageIconButton* mSource = nullptr;
};
