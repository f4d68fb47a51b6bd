// The whole of zwdFont and zwdFontList: fonts cached by description, and text measured.

#include "Src/Low/ET/WinPntr/iwdFont.h"

#include <cstring>

#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/Win32Resource.h"

namespace {
// Height through pitch and family: the bytes before the face name.
constexpr size_t kCompareBytes = 28;
// zwdSameLogFont compares this many raw bytes, which covers the fields before the name only while
// the layout holds.
static_assert(offsetof(LOGFONT, lfFaceName) == kCompareBytes, "the face name follows 28 bytes");

void CopyFace(LOGFONT& font, const char* face)
{
    // Zeroing first guarantees a terminator: a 40-character name is cut to 31 and the last byte
    // stays zero.
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    if (face)
        std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
}
}  // namespace

void zwdInitLogFont(LOGFONT& font)
{
    std::memset(&font, 0, sizeof font);
    font.lfHeight = 10;
    font.lfWeight = 399;
}

void zwdInitLogFont(LOGFONT& font, const char* face, LONG height, bool bold)
{
    zwdInitLogFont(font);
    // Must follow the basic initialisation, which clears the whole record and sets the defaults.
    font.lfHeight = height;
    if (bold)
        font.lfWeight = 699;
    CopyFace(font, face);
}

void zwdInitLogFont(LOGFONT& font, UINT faceResourceId, LONG height, bool bold)
{
    // Starts empty, so a string that cannot be loaded yields a description without a face name.
    char face[LF_FACESIZE] = {};
    LoadStringA(AfxGetResourceHandle(), faceResourceId, face, LF_FACESIZE);
    zwdInitLogFont(font, face, height, bold);
}

bool zwdSameLogFont(const LOGFONT& a, const LOGFONT& b)
{
    // Comparing the names as texts ignores whatever bytes follow the terminator, which a plain
    // memcmp of the record would not.
    return std::strncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0 && std::memcmp(&a, &b, kCompareBytes) == 0;
}

zwdFont::zwdFont(const LOGFONT& description) : mDescription(description) {}

zwdFont::~zwdFont()
{
    if (mFont)
        DeleteObject(mFont);
}

HFONT zwdFont::GetFont()
{
    // A failed creation leaves mFont null, so the next call tries again.
    if (!mFont)
        mFont = CreateFontIndirectA(&mDescription);
    return mFont;
}

zwdFontList::zwdFontList(uint16_t keepReleased) : mKeep(keepReleased)
{
    mInUse.reserve(10);
    mReleased.reserve(10);
}

zwdFontList::~zwdFontList()
{
    if (mMeasureDC) {
        // The font is deselected before the context is deleted. The cached fonts are members,
        // destroyed after this body, so none is deleted while still selected.
        if (mHasSelected) {
            SelectObject(mMeasureDC, mOriginalFont);
            Release(mSelected);
        }
        DeleteDC(mMeasureDC);
    }
}

bool zwdFontList::IsReleased(const zwdFont* font) const
{
    for (const auto& f : mReleased)
        if (f.get() == font)
            return true;
    return false;
}

// Looks in the fonts in use, then the released ones, then makes a new entry. The count is not
// touched: the result sits in the in-use list, with count 0 if new or revived, until Acquire adds
// a reference.
zwdFont* zwdFontList::Find(const LOGFONT& description)
{
    for (const auto& f : mInUse)
        if (f->Matches(description))
            return f.get();
    for (auto it = mReleased.begin(); it != mReleased.end(); ++it) {
        if ((*it)->Matches(description)) {
            // A revived entry keeps the font handle it already made, which is the gain of keeping
            // released fonts.
            mInUse.push_back(std::move(*it));
            mReleased.erase(it);
            return mInUse.back().get();
        }
    }
    auto font = std::unique_ptr<zwdFont>(new (std::nothrow) zwdFont(description));
    if (!font)
        return nullptr;
    mInUse.push_back(std::move(font));
    return mInUse.back().get();
}

HFONT zwdFontList::Acquire(const LOGFONT& description)
{
    zwdFont* font = Find(description);
    if (!font)
        return nullptr;
    // Counted even when GetFont then fails, so a caller that gets null still has to call Release.
    font->AddRef();
    return font->GetFont();
}

void zwdFontList::Release(const LOGFONT& description)
{
    for (auto it = mInUse.begin(); it != mInUse.end(); ++it) {
        if (!(*it)->Matches(description))
            continue;
        (*it)->ReleaseRef();
        // With mKeep at 10, the eleventh font released pushes out the oldest, whose handle is
        // deleted with it. The empty test protects begin() when mKeep is 0.
        if ((*it)->GetRefCount() == 0) {
            if (mReleased.size() >= mKeep && !mReleased.empty())
                mReleased.erase(mReleased.begin());
            mReleased.push_back(std::move(*it));
            mInUse.erase(it);
        }
        return;
    }
}

bool zwdFontList::SelectForMeasure(const LOGFONT& description)
{
    // The context is tried once; after a failure state 2 makes later measurements give up at once.
    if (mMeasureState == 0) {
        mMeasureDC = CreateCompatibleDC(nullptr);
        mMeasureState = mMeasureDC ? 1 : 2;
    }
    if (mMeasureState != 1)
        return false;
    // Repeated measuring in one font needs no new selection and takes no further reference.
    if (mHasSelected && zwdSameLogFont(mSelected, description))
        return true;
    HFONT font = Acquire(description);
    if (!font) {
        Release(description);
        return false;
    }
    // The new font is selected before the old one is released, because that release may lead to
    // deletion. The first selection returns the context's original font, which the destructor puts
    // back.
    HGDIOBJ previous = SelectObject(mMeasureDC, font);
    if (mHasSelected)
        Release(mSelected);
    else
        mOriginalFont = previous;
    mSelected = description;
    mHasSelected = true;
    return true;
}

int zwdFontList::MeasureText(const LOGFONT& description, const char* text, SIZE& size)
{
    if (!text || !SelectForMeasure(description))
        return 0;
    GetTextExtentPoint32A(mMeasureDC, text, int(std::strlen(text)), &size);
    return 1;
}

int zwdFontList::MeasureWrapped(const LOGFONT& description, const char* text, int& width, UINT format)
{
    if (!text || !SelectForMeasure(description))
        return 0;
    RECT r{0, 0, width, 0};
    // DT_TABSTOP is removed because it makes DrawText read bits 8 to 15 of the format as a tab
    // width, and DT_CALCRECT lies in those bits. The -1 means the text is zero-terminated.
    int height = DrawTextA(mMeasureDC, text, -1, &r, (format & ~UINT(DT_TABSTOP)) | DT_CALCRECT);
    width = r.right - r.left;
    return height;
}

BOOL zwdFontList::GetTextMetrics(const LOGFONT& description, TEXTMETRIC& metrics)
{
    HFONT font = Acquire(description);
    BOOL ok = FALSE;
    if (font) {
        // A temporary context leaves the font selected for measuring undisturbed.
        HDC screen = CreateCompatibleDC(nullptr);
        if (screen) {
            HGDIOBJ previous = SelectObject(screen, font);
            ok = ::GetTextMetricsA(screen, &metrics);
            SelectObject(screen, previous);
            DeleteDC(screen);
        }
    }
    // Balances Acquire on the failure path too, since the reference may have been counted without
    // a handle.
    Release(description);
    return ok;
}

zwdFontList& zwdGetFontList()
{
    // Built on the first call and shared by all callers; up to 10 released fonts are kept.
    static zwdFontList list(10);
    return list;
}

int zwdMeasureText(const LOGFONT& description, const char* text, SIZE& size)
{
    return zwdGetFontList().MeasureText(description, text, size);
}

int zwdMeasureWrapped(const LOGFONT& description, const char* text, int& width, UINT format)
{
    return zwdGetFontList().MeasureWrapped(description, text, width, format);
}

bool zwdGetLogFont(HFONT font, LOGFONT& description)
{
    // GetObjectA returns the bytes it stored, so a handle to another kind of object, giving a
    // different size, is turned down.
    return font && GetObjectA(font, sizeof(LOGFONT), &description) == int(sizeof(LOGFONT));
}
