// zweDynamicLinkFieldEditor and zweSkarvelFieldEditor, with their windows:
// the framed editors of a field whose value comes from a linked form, and
// of a Skarvel button drawn on the form.
//
// A Skarvel button with data (its caption, help reference and explanation)
// explains its line or opens the Skarvel screen's help; without data it is
// a glyph button whose press runs the field's double-click action.
#pragma once

#include <cstdint>
#include <memory>

#include "Src/High/SS/EditWnd/weFrmImg.h"
#include "Src/High/SS/FormView/fvEdAttr.h"
#include "Src/Low/P/Primary/pString.h"

class zweDynamicLinkFieldEditor;
class zweSkarvelFieldEditor;

inline constexpr UINT kweDynamicLinkWndId = 1108;
inline constexpr UINT kweSkarvelWndId = 1109;
// The field has Skarvel data (template attribute 2196).
inline constexpr uint32_t kweSkarvelDataFlag = 0x01000000;
// No painter to place the Skarvel button with.
inline constexpr Error_t_t kweErrNoPainter = 10250;
// The one help topic a Skarvel reference opens.
inline constexpr const char* kweSkarvelHelpTopic = "SCR4301";
// Looks of the Skarvel button.
inline constexpr uint32_t kweButtonRaised = 16;
inline constexpr uint32_t kweButtonPressed = 1;

class zweDynamicLinkFieldWnd : public zweFramedImageFieldWnd {
public:
    explicit zweDynamicLinkFieldWnd(zweDynamicLinkFieldEditor* editor);
    ~zweDynamicLinkFieldWnd() override;
    zweFramedImageFieldEditor* GetEditor() override;

private:
    zweDynamicLinkFieldEditor* mEditor;
};

class zweDynamicLinkFieldEditor : public zweFramedImageFieldEditor {
public:
    using zweFramedImageFieldEditor::zweFramedImageFieldEditor;
    ~zweDynamicLinkFieldEditor() override;

    zpError SetField(zpError& rError, zedTable* table, uint16_t field, uint16_t index) override;
    zedTable* GetTable() override { return mLink ? mTable : nullptr; }
    void GetFieldRect(RECT& rect) override;
    uint16_t CanLeave(zpError&) override { return 1; }
    zweFramedImageFieldWnd* GetFramedWnd() override { return mWnd; }
    // 4 when the window exists.
    virtual zpError CreateWnd(zpError& rError, CWnd* parent);

    zfvDynamicLinkField* GetLink() const noexcept { return mLink.get(); }

private:
    std::unique_ptr<zfvDynamicLinkField> mLink;
    zedTable* mTable = nullptr;
    zweDynamicLinkFieldWnd* mWnd = nullptr;
};

// The four texts of a field's Skarvel data, in their stored order.
struct zweSkarvelTexts {
    zpString caption;
    zpString second;
    zpString helpReference;
    zpString explanation;
};

class zweSkarvelFieldWnd : public zweFramedImageFieldWnd {
public:
    explicit zweSkarvelFieldWnd(zweSkarvelFieldEditor* editor);
    ~zweSkarvelFieldWnd() override;

    // Over the field, grown on every side by the painter's line width of kind 3.
    zpError Reposition(zpError& rError) override;
    zweFramedImageFieldEditor* GetEditor() override;
    void SetPressed(bool pressed, bool redraw);
    // The explanation in a message box, or the Skarvel screen's help topic.
    virtual void ShowSkarvel();

    uint32_t GetButtonState() const noexcept { return mButtonState; }
    // The explanation as the message box shows it: paragraph marks become line breaks.
    static std::string ExplanationText(const char* explanation);

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT, CPoint) {}
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnKeyUp(UINT key, UINT repeat, UINT flags);
    void OnUpdateDisabled(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()

private:
    bool Inside(CPoint point);
    zweSkarvelFieldEditor* mEditor;
    uint32_t mButtonState = kweButtonRaised;
};

class zweSkarvelFieldEditor : public zweFramedImageFieldEditor {
public:
    using zweFramedImageFieldEditor::zweFramedImageFieldEditor;
    ~zweSkarvelFieldEditor() override;

    zpError SetField(zpError& rError, zedTable* table, uint16_t field, uint16_t index) override;
    zedTable* GetTable() override { return mModel ? mTable : nullptr; }
    void Show(bool show) override;
    void GetFieldRect(RECT& rect) override;
    uint16_t CanLeave(zpError&) override { return 1; }
    void Press() override;
    zweFramedImageFieldWnd* GetFramedWnd() override { return mWnd; }
    // 4 when the window exists.
    virtual zpError CreateWnd(zpError& rError, CWnd* parent);

    bool HasSkarvelData() const noexcept { return (GetFieldFlags() & kweSkarvelDataFlag) != 0; }
    const zweSkarvelTexts& GetSkarvelTexts() const noexcept { return mData; }
    // Reads the field's texts afresh from the form template; a text that
    // cannot be read ends the reading and keeps what it had.
    void LoadSkarvelTexts(zweSkarvelTexts& texts);
    // The glyph of the button drawn without data.
    uint8_t GetGlyph();
    zweSkarvelFieldWnd* GetSkarvelWnd() const noexcept { return mWnd; }

private:
    std::unique_ptr<zfvSkarvel> mModel;
    zedTable* mTable = nullptr;
    zweSkarvelTexts mData;
    zweSkarvelFieldWnd* mWnd = nullptr;
};
