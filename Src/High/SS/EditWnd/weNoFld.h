// zweNoFieldFieldEditor and zweHighlightFieldFieldEditor: the two editors
// that edit nothing.
//
// The no-field editor stands for "no field is current" while the view
// allows no editing; its window always has zero size. The highlight editor
// marks the current field while the view only highlights fields: a child
// window over the field shows the field's image on teal, and a click on it
// switches the view to editing. Both remember the field they were bound to,
// so the form editor can ask them like any other editor.
#pragma once

#include <cstdint>

#include "Src/High/SS/EditWnd/weFrmEd.h"

class zwPainter;

inline constexpr UINT kweNoFieldWndId = 1102;
inline constexpr UINT kweHighlightWndId = 1103;
// The highlight's background: RGB 0, 128, 128.
inline constexpr COLORREF kweHighlightColour = 0x808000;

class zweNoFieldFieldEditor;
class zweHighlightFieldFieldEditor;

class zweNoFieldFieldWnd : public CWnd {
public:
    // Made by the editor's child maker, which hands every window its editor; this one needs none.
    explicit zweNoFieldFieldWnd(zweNoFieldFieldEditor*) {}
    ~zweNoFieldFieldWnd() override;

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()
};

class zweHighlightFieldFieldWnd : public CWnd {
public:
    explicit zweHighlightFieldFieldWnd(zweHighlightFieldFieldEditor* editor) : mEditor(editor) {}
    ~zweHighlightFieldFieldWnd() override;

    virtual void DrawField(CDC* dc, uint16_t field, uint16_t index, zFormWindowImage* image, zwPainter* painter);
    // The field's image on teal (highlight set) or white, in a bitmap of the
    // field's size; null for field 0 or a failure. The caller deletes it.
    virtual HBITMAP RenderField(CDC* dc, uint16_t field, uint16_t index, zFormWindowImage* image, zwPainter* painter,
                                bool highlight);

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnLButtonDown(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    zweHighlightFieldFieldEditor* mEditor;
};

// What both keep of the field they are bound to.
class zwePlacedFieldEditor : public zweFieldEditor {
public:
    using zweFieldEditor::zweFieldEditor;

    zpError SetField(zpError& rError, zedTable* table, uint16_t field, uint16_t index) override;
    zpError SetCheckBoxField(zpError& rError, zfvCheckBoxGroup* group, uint16_t field, uint16_t index) override;
    zedTable* GetTable() override { return mTable; }
    zfvCheckBoxGroup* GetCheckBoxGroup() override { return mGroup; }

private:
    zedTable* mTable = nullptr;
    zfvCheckBoxGroup* mGroup = nullptr;
};

class zweNoFieldFieldEditor : public zwePlacedFieldEditor {
public:
    explicit zweNoFieldFieldEditor(zweFormEditor* formEditor) : zwePlacedFieldEditor(formEditor) {}
    ~zweNoFieldFieldEditor() override;

    CWnd* GetWnd() override { return mWnd; }
    void SetFocus(uint16_t) override {}
    zpError Layout(zpError& rError, bool isCurrent) override;
    void GetFieldRect(RECT& rect) override { rect = RECT{0, 0, 0, 0}; }
    uint16_t CanLeave(zpError&) override { return 1; }
    virtual zpError CreateWnd(zpError& rError, CWnd* parent);

private:
    zweNoFieldFieldWnd* mWnd = nullptr;
};

class zweHighlightFieldFieldEditor : public zwePlacedFieldEditor {
public:
    explicit zweHighlightFieldFieldEditor(zweFormEditor* formEditor) : zwePlacedFieldEditor(formEditor) {}
    ~zweHighlightFieldFieldEditor() override;

    zpError SetField(zpError& rError, zedTable* table, uint16_t field, uint16_t index) override;
    zpError SetCheckBoxField(zpError& rError, zfvCheckBoxGroup* group, uint16_t field, uint16_t index) override;
    CWnd* GetWnd() override { return mWnd; }
    void SetFocus(uint16_t) override {}
    zpError Layout(zpError& rError, bool isCurrent) override;
    // The field's window rectangle from the form's window image; empty on error.
    void GetFieldRect(RECT& rect) override;
    uint16_t CanLeave(zpError&) override { return 1; }
    zpError Refresh(zpError& rError, uint16_t& reloadNeeded) override;
    virtual zpError CreateWnd(zpError& rError, CWnd* parent);

private:
    zpError Follow(zpError& rError);
    zweHighlightFieldFieldWnd* mWnd = nullptr;
};
