// The whole of the no-field and highlight-field editors and their windows.

#include "Src/High/SS/EditWnd/weNoFld.h"

#include <new>

#include "Src/High/SS/Image/ifWinImg.h"
#include "Src/Low/ET/WinPntr/iWinPntr.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Win/TF/TaxFrame/tfClsVw.h"
#include "Src/Win/TF/TaxFrame/tfPaintr.h"

// Runs two editors that are bound to a field without changing its value, each owning one child
// window that CreateWnd makes. Binding a field stores its address and its table or check-box
// group; the highlight editor then moves its window onto the field at once, so CreateWnd has to
// come first there. Painting goes from OnPaint through DrawField to RenderField, which temporarily
// points the form image's own painter at a memory bitmap and returns a picture to copy to the
// screen. A click can switch the view to editing.
static const char kThisFile[] = "weNoFld";

namespace {

// The line comes in as an argument because __LINE__ must expand where the failure is found, not in
// here. In this file code 3 goes with failed allocation, code 4 with a missing, duplicate or
// uncreatable window.
zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    zpError error(code);
    error.AddContext(zpCStringContext(kThisFile, line, text));
    return error;
}

// wnd refers to the editor's own member, so the object is stored there before its window is
// created. If Create fails, the object stays for the destructor to free and a second call ends in
// code 4. A pointer that is set therefore proves nothing about the window; the other methods test
// m_hWnd as well.
template <class Wnd, class Editor>
zpError CreateChild(zpError& rError, Wnd*& wnd, Editor* editor, CWnd* parent, UINT id)
{
    if (rError.IsError())
        return rError;
    if (wnd != nullptr)
        return rError = Coded(4, __LINE__, "the window exists");
    wnd = new (std::nothrow) Wnd(editor);
    if (wnd == nullptr)
        return rError = Coded(3, __LINE__, "no memory for the window");
    // Zero size and no WS_VISIBLE: nothing appears until the window is both moved and shown.
    if (!wnd->Create(nullptr, "", WS_CHILD, CRect(0, 0, 0, 0), parent, id))
        rError = Coded(4, __LINE__, "the window cannot be created");
    return rError;
}

// Null covers a missing image, a missing painter and a painter of another type alike; OnPaint then
// draws nothing.
zwPainter* PainterOf(zFormWindowImage* image)
{
    return image != nullptr ? dynamic_cast<zwPainter*>(image->GetPainter()) : nullptr;
}

} // namespace

// ---- zwePlacedFieldEditor ----

zpError zwePlacedFieldEditor::SetField(zpError& rError, zedTable* table, uint16_t field, uint16_t index)
{
    if (rError.IsError())
        return rError;
    Place(field, index);
    mTable = table;
    // Forgets the group of an earlier check-box binding, so GetCheckBoxGroup cannot answer with a
    // group the current field does not belong to.
    mGroup = nullptr;
    return rError;
}

zpError zwePlacedFieldEditor::SetCheckBoxField(zpError& rError, zfvCheckBoxGroup* group, uint16_t field,
                                               uint16_t index)
{
    if (rError.IsError())
        return rError;
    Place(field, index);
    mGroup = group;
    // The table follows from the group; a null group leaves both null.
    mTable = group != nullptr ? group->GetTable() : nullptr;
    return rError;
}

// ---- the no-field editor ----

BEGIN_MESSAGE_MAP(zweNoFieldFieldWnd, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

zweNoFieldFieldWnd::~zweNoFieldFieldWnd() = default;

void zweNoFieldFieldWnd::OnPaint()
{
    // Nothing to draw, but the update region must be validated.
    CPaintDC dc(this);
}

// The handle is tested apart from the object because Windows destroys child windows together with
// their parent. The C++ object can thus outlive its window and still has to be deleted.
zweNoFieldFieldEditor::~zweNoFieldFieldEditor()
{
    if (mWnd != nullptr && mWnd->m_hWnd != nullptr)
        mWnd->DestroyWindow();
    delete mWnd;
}

zpError zweNoFieldFieldEditor::CreateWnd(zpError& rError, CWnd* parent)
{
    return CreateChild(rError, mWnd, this, parent, kweNoFieldWndId);
}

zpError zweNoFieldFieldEditor::Layout(zpError& rError, bool isCurrent)
{
    // An editor that is not current returns before the window test, so it may be laid out without
    // having a window.
    if (rError.IsError() || !isCurrent)
        return rError;
    if (mWnd == nullptr || mWnd->m_hWnd == nullptr)
        return rError = Coded(4, __LINE__, "no window");
    mWnd->MoveWindow(0, 0, 0, 0, FALSE);
    return rError;
}

// ---- the highlight editor ----

BEGIN_MESSAGE_MAP(zweHighlightFieldFieldWnd, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

zweHighlightFieldFieldWnd::~zweHighlightFieldFieldWnd() = default;

void zweHighlightFieldFieldWnd::OnPaint()
{
    // Must be constructed before any early return: its constructor and destructor validate the
    // update region, and without that Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    try {
        uint16_t field = 0, index = 0;
        mEditor->GetFieldAddress(field, index);
        if (field == 0)
            return;
        zFormWindowImage* image = mEditor->GetFormEditor()->GetFormImage();
        zwPainter* painter = PainterOf(image);
        if (painter == nullptr)
            return;
        // The painter belongs to the form's image and dc dies with this function, so the former DC
        // is remembered and attached again after the drawing.
        CDC* previous = painter->GetDC();
        painter->AttachDC(&dc);
        DrawField(&dc, field, index, image, painter);
        painter->AttachDC(previous);
    } catch (CResourceException* e) {
        // MFC throws this exception by pointer, and the handler has to release it with Delete.
        e->Delete();
    }
}

void zweHighlightFieldFieldWnd::DrawField(CDC* dc, uint16_t field, uint16_t index, zFormWindowImage* image,
                                          zwPainter* painter)
{
    if (field == 0)
        return;
    RECT rect{};
    mEditor->GetFieldRect(rect);
    HBITMAP bitmap = RenderField(dc, field, index, image, painter, true);
    if (bitmap == nullptr)
        return;
    CDC memory;
    if (memory.CreateCompatibleDC(dc)) {
        HGDIOBJ old = ::SelectObject(memory.GetSafeHdc(), bitmap);
        // The target is 0, 0 because Follow and Layout place the window exactly on the field's
        // rectangle. That rectangle has the same width and height as the rendered bitmap.
        dc->BitBlt(0, 0, rect.right - rect.left, rect.bottom - rect.top, &memory, 0, 0, SRCCOPY);
        ::SelectObject(memory.GetSafeHdc(), old);
    }
    ::DeleteObject(bitmap);
}

// Draws the part of the form around the field into an oversized bitmap, then cuts the field out
// into a second one. The painter's DC, origin and highlight flag are changed on the way and put
// back before the normal return.
HBITMAP zweHighlightFieldFieldWnd::RenderField(CDC* dc, uint16_t field, uint16_t index, zFormWindowImage* image,
                                               zwPainter* painter, bool highlight)
{
    if (field == 0 || dc == nullptr || image == nullptr || painter == nullptr)
        return nullptr;
    zpError error(0);
    CDC* previous = painter->GetDC();
    painter->AttachDC(dc);
    int16_t originX = 0, originY = 0;
    painter->GetOrigin(originX, originY);
    int16_t x = 0, y = 0, w = 0, h = 0;
    image->GetFieldWindowRect(error, field, index, x, y, w, h);
    // Adding the painter's origin turns window coordinates into the form coordinates that
    // SetOrigin below works with.
    x = static_cast<int16_t>(x + originX);
    y = static_cast<int16_t>(y + originY);
    painter->AttachDC(previous);
    if (error.IsError() || w <= 0 || h <= 0)
        return nullptr;

    CDC first, second;
    if (!first.CreateCompatibleDC(dc) || !second.CreateCompatibleDC(dc))
        return nullptr;
    // The work bitmap has a margin of 11 pixels on each side. A field of 100 by 20 gets one of 122
    // by 42, with the field starting at 11, 11.
    HBITMAP a = ::CreateCompatibleBitmap(dc->GetSafeHdc(), w + 22, h + 22);
    HBITMAP b = ::CreateCompatibleBitmap(dc->GetSafeHdc(), w, h);
    if (a == nullptr || b == nullptr) {
        if (a != nullptr)
            ::DeleteObject(a);
        if (b != nullptr)
            ::DeleteObject(b);
        return nullptr;
    }
    HGDIOBJ oldA = ::SelectObject(first.GetSafeHdc(), a);
    HGDIOBJ oldB = ::SelectObject(second.GetSafeHdc(), b);

    auto* screenPainter = dynamic_cast<ztfPainter*>(painter);
    const bool wasHighlighted = screenPainter != nullptr && screenPainter->IsHighlightOn();
    if (highlight) {
        if (screenPainter != nullptr)
            screenPainter->SetHighlightOn(true);
        // Two pixels wider and higher than the field, matching the region painted below: for w =
        // 100 it runs from 11 up to, but not including, 113.
        RECT teal{11, 11, w + 13, h + 13};
        HBRUSH brush = ::CreateSolidBrush(kweHighlightColour);
        ::FillRect(first.GetSafeHdc(), &teal, brush);
        ::DeleteObject(brush);
    } else {
        first.PatBlt(11, 11, w, h, WHITENESS);
        first.SetBkColor(RGB(255, 255, 255));
    }
    previous = painter->GetDC();
    painter->AttachDC(&first);
    int16_t pairX = 0, pairY = 0;
    painter->GetOrigin(pairX, pairY);
    zpError ignored(0);
    // Shifts the form so that the field's corner lands at 11, 11. With x = 40 the origin becomes
    // 29, and 40 - 29 = 11.
    painter->SetOrigin(ignored, static_cast<int16_t>(x - 11), static_cast<int16_t>(y - 11));
    // A fresh error for each call keeps a failed step from reaching the next, so the origin is
    // still set back after a failed paint.
    ignored = zpError(0);
    image->PaintRegion(ignored, 11, 11, static_cast<int16_t>(11 + w + 2), static_cast<int16_t>(11 + h + 2),
                       highlight ? 1 : 0, 1);
    ignored = zpError(0);
    // The origin was read with the memory DC attached, so it is restored before the former DC
    // returns.
    painter->SetOrigin(ignored, pairX, pairY);
    painter->AttachDC(previous);
    if (highlight && screenPainter != nullptr)
        screenPainter->SetHighlightOn(wasHighlighted);

    second.BitBlt(0, 0, w, h, &first, 11, 11, SRCCOPY);
    ::SelectObject(first.GetSafeHdc(), oldA);
    ::SelectObject(second.GetSafeHdc(), oldB);
    ::DeleteObject(a);
    // The bitmap is already selected out of its DC, so the caller can select it into another one
    // and later delete it.
    return b;
}

void zweHighlightFieldFieldWnd::OnLButtonDown(UINT, CPoint)
{
    zweFormEditor* formEditor = mEditor->GetFormEditor();
    zweFormEditorFactory* factory = formEditor != nullptr ? formEditor->GetFactory() : nullptr;
    ztfClassicFormView* view = factory != nullptr ? factory->GetView() : nullptr;
    // A null form editor leaves view null too, so the test stops before formEditor is used. Clicks
    // in another mode, or while editing is not allowed, do nothing.
    if (view == nullptr || view->GetEditMode() != ktfHighlightMode || !formEditor->IsEditingAllowed())
        return;
    zpError ignored(0);
    view->SetEditMode(ignored, ktfEditMode);
    // Comes after the mode switch, so the click that ended highlighting is also passed on as a
    // press to whichever editor is current by then.
    formEditor->PressCurrentEditor();
}

zweHighlightFieldFieldEditor::~zweHighlightFieldFieldEditor()
{
    if (mWnd != nullptr && mWnd->m_hWnd != nullptr)
        mWnd->DestroyWindow();
    delete mWnd;
}

zpError zweHighlightFieldFieldEditor::CreateWnd(zpError& rError, CWnd* parent)
{
    return CreateChild(rError, mWnd, this, parent, kweHighlightWndId);
}

// Moves the window onto the bound field and repaints it. With no field or image the rectangle is
// empty and the window shrinks to nothing.
zpError zweHighlightFieldFieldEditor::Follow(zpError& rError)
{
    if (rError.IsError())
        return rError;
    if (mWnd == nullptr || mWnd->m_hWnd == nullptr)
        return rError = Coded(4, __LINE__, "no window");
    RECT rect{};
    GetFieldRect(rect);
    mWnd->MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    return rError;
}

zpError zweHighlightFieldFieldEditor::SetField(zpError& rError, zedTable* table, uint16_t field, uint16_t index)
{
    // The base call must come first, since Follow reads the field address it stores.
    if (zwePlacedFieldEditor::SetField(rError, table, field, index).IsError())
        return rError;
    return Follow(rError);
}

zpError zweHighlightFieldFieldEditor::SetCheckBoxField(zpError& rError, zfvCheckBoxGroup* group, uint16_t field,
                                                       uint16_t index)
{
    if (zwePlacedFieldEditor::SetCheckBoxField(rError, group, field, index).IsError())
        return rError;
    return Follow(rError);
}

zpError zweHighlightFieldFieldEditor::Layout(zpError& rError, bool isCurrent)
{
    if (rError.IsError() || !isCurrent)
        return rError;
    if (mWnd == nullptr || mWnd->m_hWnd == nullptr)
        return rError = Coded(4, __LINE__, "no window");
    RECT rect{};
    GetFieldRect(rect);
    // Unlike Follow, this moves without repainting.
    mWnd->MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, FALSE);
    return rError;
}

void zweHighlightFieldFieldEditor::GetFieldRect(RECT& rect)
{
    rect = RECT{0, 0, 0, 0};
    uint16_t field = 0, index = 0;
    GetFieldAddress(field, index);
    zFormWindowImage* image = GetFormEditor() != nullptr ? GetFormEditor()->GetFormImage() : nullptr;
    if (image == nullptr || field == 0)
        return;
    zpError error(0);
    int16_t left = 0, top = 0, width = 0, height = 0;
    image->GetFieldWindowRect(error, field, index, left, top, width, height);
    // Right and bottom are exclusive: left 10 and width 50 give right 60. On an error the zero
    // rectangle set above stays.
    if (error.IsOK())
        rect = RECT{left, top, left + width, top + height};
}

zpError zweHighlightFieldFieldEditor::Refresh(zpError& rError, uint16_t&)
{
    if (rError.IsError())
        return rError;
    if (mWnd == nullptr || mWnd->m_hWnd == nullptr)
        return rError = Coded(4, __LINE__, "no window");
    // No background erase is needed, as the picture covers the whole window; UpdateWindow then
    // paints at once instead of waiting for the message queue.
    mWnd->Invalidate(FALSE);
    mWnd->UpdateWindow();
    return rError;
}
