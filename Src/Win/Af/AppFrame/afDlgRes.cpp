// The whole of zafDialogResource: a dialog template parsed into control records.

#include "Src/Win/Af/AppFrame/afDlgRes.h"

#include <new>

#include "Platform/Gdi/Win32Gdi.h"

namespace {

// Tells Parse whether a point size and a face name follow the title; without this bit neither is
// in the template.
constexpr DWORD kSetFont = 0x40; // DS_SETFONT

// Maps a class ordinal to the window class name that record->className receives. Null for an
// ordinal outside 128 to 133 makes Parse refuse the template.
const char* PredefinedClass(uint16_t ordinal)
{
    switch (ordinal) {
    case 128: return "BUTTON";
    case 129: return "EDIT";
    case 130: return "STATIC";
    case 131: return "LISTBOX";
    case 132: return "SCROLLBAR";
    case 133: return "COMBOBOX";
    default: return nullptr;
    }
}

// The next WORD without moving; false (and 10250) when it does not fit.
bool PeekWord(zpError& rError, const BYTE* p, const BYTE* end, uint16_t& value)
{
    // A read that fits returns a moved pointer, so an unmoved pointer together with an error means
    // the word did not fit.
    const BYTE* after = zafResourceReadWord(rError, p, end, value);
    return after != p || !rError.IsError();
}

// Rounds up to a multiple of 4 counted from begin, not from the address: offset 45 becomes 48, and
// 48 stays 48. When the padding would pass the end, end itself is returned, so the next read meets
// its bounds check instead of a pointer outside the resource.
const BYTE* AlignDword(const BYTE* begin, const BYTE* p, const BYTE* end)
{
    size_t offset = static_cast<size_t>(p - begin);
    size_t aligned = (offset + 3) & ~static_cast<size_t>(3);
    return aligned > static_cast<size_t>(end - begin) ? end : begin + aligned;
}

} // namespace

zafControlData::zafControlData(zpError& rError, const zafControlData& other)
    : CObject(), x(other.x), y(other.y), width(other.width), height(other.height), id(other.id), style(other.style),
      extendedStyle(other.extendedStyle), classOrdinal(other.classOrdinal)
{
    if (rError.IsError())
        return;
    // A failed allocation becomes error 3 here. className may already be copied when title fails,
    // so rError decides whether the copy is usable.
    try {
        className = other.className;
        title = other.title;
    } catch (const std::bad_alloc&) {
        rError = 3;
    }
}

zafDialogResource::zafDialogResource() : mControls(false) {}

zafDialogResource::zafDialogResource(zpError status, uint16_t templateId, bool toPixels, HINSTANCE module)
    : mControls(false)
{
    if (!status.IsError())
        Load(templateId, toPixels, module);
}

zafDialogResource::~zafDialogResource() { Clear(); }

// The list holds plain pointers, so the records are deleted before it is emptied. FindControl's
// results and the entries seen through GetControlList are dangling after this.
void zafDialogResource::Clear()
{
    for (uint16_t i = 0; i < mControls.GetCount(); ++i)
        delete mControls.GetAt(i);
    mControls.RemoveAll();
}

// Shared by the four string getters. An error already in rError leaves the target untouched, so
// several calls can be chained and tested once.
zpError zafDialogResource::Copy(zpError& rError, const CString& from, CString& to)
{
    if (rError.IsError())
        return rError;
    try {
        to = from;
    } catch (const std::bad_alloc&) {
        rError = 3;
    }
    return rError;
}

zpError zafDialogResource::Load(uint16_t templateId, bool toPixels, HINSTANCE module)
{
    // Data that Lock already delivers is parsed again as it is; templateId and module are used
    // only when there is none yet.
    const BYTE* data = Lock();
    if (!data) {
        zpError loaded = zafResource::Load(templateId, RT_DIALOG, module);
        if (loaded.IsError())
            return loaded;
        data = Lock();
        if (!data)
            return 10250;
    }
    // The end pointer built from the resource size is the limit for the reads in Parse.
    zpError parsed = Parse(data, data + GetSize());
    // Parse may stop after some records have been appended; dropping them keeps a half-read
    // template from being used.
    if (parsed.IsError()) {
        Clear();
        return parsed;
    }
    if (toPixels) {
        zpError converted = 0;
        // Null selects the template's own font, which MakeFont builds from the point size and face
        // name just parsed.
        ToPixels(converted, nullptr);
        return converted;
    }
    return 0;
}

zpError zafDialogResource::Parse(const BYTE* begin, const BYTE* end)
{
    // Parsing again replaces the earlier records instead of adding to them.
    Clear();
    zpError e = 0;
    const BYTE* p = begin;
    // The second peek looks two bytes on, held at end for a very short resource. Neither peek
    // moves p, so the classic layout is still read from its first byte.
    uint16_t first = 0, second = 0;
    // The extended layout starts with version 1 and the signature 0xFFFF.
    if (PeekWord(e, p, end, first) && PeekWord(e, p + 2 <= end ? p + 2 : end, end, second) && first == 1 &&
        second == 0xFFFF)
        return 10250;
    // A peek beyond a short resource may have set an error; the header reads start clean and
    // report their own.
    e = 0;
    uint16_t word = 0;
    // The order of these reads is the layout itself: two DWORDs and five WORDs, 18 bytes, after
    // which the variable part starts with the menu.
    p = zafResourceReadDWord(e, p, end, mStyle);
    p = zafResourceReadDWord(e, p, end, mExtendedStyle);
    p = zafResourceReadWord(e, p, end, mControlCount);
    uint16_t x = 0, y = 0, cx = 0, cy = 0;
    p = zafResourceReadWord(e, p, end, x);
    p = zafResourceReadWord(e, p, end, y);
    p = zafResourceReadWord(e, p, end, cx);
    p = zafResourceReadWord(e, p, end, cy);
    mX = x, mY = y, mWidth = cx, mHeight = cy;
    // The menu: a string, or 0xFFFF and an ordinal.
    if (PeekWord(e, p, end, word) && (word >> 8) == 0xFF) {
        // Values from 0xFF00 to 0xFFFF count as the marker here, while the window class below
        // needs exactly 0xFFFF. This read steps over the marker and the next takes the ordinal.
        p = zafResourceReadWord(e, p, end, word);
        p = zafResourceReadWord(e, p, end, mMenuId);
        mMenuName.Empty();
    } else {
        mMenuId = 0;
        p = zafResourceReadString(e, p, end, mMenuName);
    }
    // The window class: a string, or an ordinal (kept as no name).
    if (PeekWord(e, p, end, word) && word == 0xFFFF) {
        // The first read passes the marker, the second passes the ordinal, whose value is dropped.
        p = zafResourceReadWord(e, p, end, word);
        p = zafResourceReadWord(e, p, end, word);
        mClassName.Empty();
    } else {
        p = zafResourceReadString(e, p, end, mClassName);
    }
    if (PeekWord(e, p, end, word) && word == 0xFFFF)
        return 10250; // a title given as an ordinal
    p = zafResourceReadString(e, p, end, mTitle);
    mPointSize = 0;
    mFontName.Empty();
    if (mStyle & kSetFont) {
        p = zafResourceReadWord(e, p, end, mPointSize);
        p = zafResourceReadString(e, p, end, mFontName);
    }
    // One test covers the header reads, so the loop below does not run on a count that was never
    // read.
    if (e.IsError())
        return 10250;

    for (uint16_t i = 0; i < mControlCount; ++i) {
        // Each record starts on a DWORD boundary of the template, whatever length the strings
        // before it had.
        p = AlignDword(begin, p, end);
        zafControlData* record = new (std::nothrow) zafControlData;
        if (!record)
            return 3;
        p = zafResourceReadDWord(e, p, end, record->style);
        p = zafResourceReadDWord(e, p, end, record->extendedStyle);
        p = zafResourceReadWord(e, p, end, record->x);
        p = zafResourceReadWord(e, p, end, record->y);
        p = zafResourceReadWord(e, p, end, record->width);
        p = zafResourceReadWord(e, p, end, record->height);
        p = zafResourceReadWord(e, p, end, record->id);
        // Assigning the strings can throw; catching it here lets the common exit below delete the
        // record, which the list does not hold yet.
        try {
            if (PeekWord(e, p, end, word) && (word >> 8) == 0xFF) {
                p = zafResourceReadWord(e, p, end, word);
                uint16_t ordinal = 0;
                p = zafResourceReadWord(e, p, end, ordinal);
                const char* name = PredefinedClass(ordinal);
                // An ordinal that could not be read stays 0 and has no name either; the test keeps
                // the earlier error in that case.
                if (!name && !e.IsError())
                    e = 10250; // no class of ours has that ordinal
                if (name) {
                    // The ordinal is kept beside the name because zafDialogView chooses the
                    // creating method by it.
                    record->classOrdinal = ordinal;
                    record->className = name;
                }
            } else {
                record->classOrdinal = 0;
                p = zafResourceReadString(e, p, end, record->className);
            }
            if (PeekWord(e, p, end, word) && word == 0xFFFF && !e.IsError())
                e = 10250; // a title given as an ordinal
            p = zafResourceReadString(e, p, end, record->title);
            uint16_t creationData = 0;
            p = zafResourceReadWord(e, p, end, creationData);
            if (creationData != 0 && !e.IsError())
                e = 10250; // creation data is not read
        } catch (const std::bad_alloc&) {
            e = 3;
        }
        // The record belongs to this method until Append succeeds, so each failure deletes it. Out
        // of memory keeps its code 3; other read errors are reported as 10250.
        if (e.IsError()) {
            delete record;
            return e.GetCode() == 3 ? zpError(3) : zpError(10250);
        }
        zpError added = mControls.Append(record);
        if (added.IsError()) {
            delete record;
            return added;
        }
    }
    return 0;
}

zpError zafDialogResource::MakeFont(zpError& rError, CFont& font) const
{
    if (rError.IsError())
        return rError;
    HDC screen = ::GetDC(nullptr);
    // Integer division cuts the fraction: 8 points at 96 pixels per inch give 768 / 72 = 10. A
    // positive height asks GDI for the cell height, not the character height.
    int height = mPointSize * ::GetDeviceCaps(screen, LOGPIXELSY) / 72;
    ::ReleaseDC(nullptr, screen);
    HFONT made = ::CreateFontA(height, 0, 0, 0, 399, FALSE, FALSE, FALSE, 0, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, mFontName.GetString());
    // Once attached, the handle belongs to font; if attaching fails it is still ours and has to be
    // deleted.
    if (!made || !font.Attach(made)) {
        if (made)
            ::DeleteObject(made);
        return rError = 149;
    }
    return rError;
}

// Scales the dialog and its records in place, so a second call would scale pixels again. An error
// from MakeFont returns before any value has changed.
zpError zafDialogResource::ToPixels(zpError& rError, CFont* font)
{
    if (rError.IsError())
        return rError;
    // Declared outside the branch so that the font lives until the measurement is done and the old
    // font is selected again.
    CFont own;
    if (!font) {
        if (MakeFont(rError, own).IsError())
            return rError;
        font = &own;
    }
    HDC screen = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(screen, font->m_hObject);
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE extent{0, 0};
    BOOL measured = ::GetTextExtentPoint32A(screen, kLetters, 52, &extent);
    if (old)
        ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    // A failed measurement leaves the units as they were.
    if (!measured)
        return rError;
    // The base units are the average letter width and the text height. With 312 by 13 pixels bx is
    // 6 and by is 13, so a width of 50 units gives 50 * 6 / 4 = 75 and a height of 14 gives 14 *
    // 13 / 8 = 22, rounded down.
    uint32_t bx = static_cast<uint32_t>(extent.cx) / 52, by = static_cast<uint32_t>(extent.cy);
    auto h = [bx](uint32_t v) { return (v * bx) >> 2; };
    auto v = [by](uint32_t value) { return (value * by) >> 3; };
    mX = static_cast<int32_t>(h(static_cast<uint32_t>(mX)));
    mWidth = static_cast<int32_t>(h(static_cast<uint32_t>(mWidth)));
    mY = static_cast<int32_t>(v(static_cast<uint32_t>(mY)));
    mHeight = static_cast<int32_t>(v(static_cast<uint32_t>(mHeight)));
    for (uint16_t i = 0; i < mControls.GetCount(); ++i) {
        zafControlData* c = mControls.GetAt(i);
        c->x = static_cast<uint16_t>(h(c->x));
        c->width = static_cast<uint16_t>(h(c->width));
        c->y = static_cast<uint16_t>(v(c->y));
        c->height = static_cast<uint16_t>(v(c->height));
    }
    return rError;
}

// The record stays owned by this resource; the pointer is good until RemoveControl, another Load
// or the destructor.
zafControlData* zafDialogResource::FindControl(uint16_t id) const
{
    for (uint16_t i = 0; i < mControls.GetCount(); ++i)
        if (zafControlData* c = mControls.GetAt(i); c && c->id == id)
            return c;
    return nullptr;
}

zpError zafDialogResource::RemoveControl(zpError& rError, uint16_t id)
{
    if (rError.IsError())
        return rError;
    zafControlData* c = FindControl(id);
    if (!c)
        return rError = 149;
    // Unlinked before it is deleted, so the list holds no dead pointer. mControlCount keeps the
    // number from the template header and is not lowered.
    mControls.Remove(c);
    delete c;
    return rError;
}

zafControlDataIterator::~zafControlDataIterator() = default;

zafControlInfo::zafControlInfo(CWnd& control, CSize parentExtent) : window(control.m_hWnd)
{
    RECT r{0, 0, 0, 0};
    control.GetWindowRect(&r);
    // GetWindowRect gives screen coordinates; with a parent they are turned into its client
    // coordinates, without one they stay as they are.
    if (HWND parent = ::GetParent(control.m_hWnd)) {
        POINT tl{r.left, r.top}, br{r.right, r.bottom};
        ::ScreenToClient(parent, &tl);
        ::ScreenToClient(parent, &br);
        r = RECT{tl.x, tl.y, br.x, br.y};
    }
    left = r.left;
    top = r.top;
    // Gaps run from the control's far edges to the parent's: in an extent of 200 by 100 a control
    // ending at 150, 80 has gaps of 50 and 20. They are negative for a control that reaches beyond
    // the extent.
    rightGap = parentExtent.cx - r.right;
    bottomGap = parentExtent.cy - r.bottom;
}
