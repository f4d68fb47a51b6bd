// zwdFont and zwdFontList: the library's cache of fonts made from descriptions.
//
// Drawing code asks for the same few fonts again and again; the one list
// shares them by reference count, keeps the last released ones for reuse and
// measures text in a private memory context.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Gdi/Win32Gdi.h"
#include "Src/Low/P/Primary/pBase.h"

// Descriptions made by the library start from height 10 and weight 399.
void zwdInitLogFont(LOGFONT& font);
void zwdInitLogFont(LOGFONT& font, const char* face, LONG height, bool bold);
void zwdInitLogFont(LOGFONT& font, UINT faceResourceId, LONG height, bool bold);
// Face names compare as texts (case counts), the 28 bytes before them as bytes.
bool zwdSameLogFont(const LOGFONT& a, const LOGFONT& b);

class zwdFont : public zpBase {
public:
    explicit zwdFont(const LOGFONT& description);
    ~zwdFont() override;
    zwdFont(const zwdFont&) = delete;
    zwdFont& operator=(const zwdFont&) = delete;

    HFONT GetFont();  // made on first need
    HFONT PeekFont() const { return mFont; }
    void AddRef() { ++mRefs; }
    void ReleaseRef()
    {
        if (mRefs > 0)
            --mRefs;
    }
    uint32_t GetRefCount() const { return mRefs; }
    bool Matches(const LOGFONT& description) const { return zwdSameLogFont(mDescription, description); }
    const LOGFONT& GetDescription() const { return mDescription; }

private:
    LOGFONT mDescription;
    HFONT mFont = nullptr;
    uint32_t mRefs = 0;
};

class zwdFontList : public zpBase {
public:
    explicit zwdFontList(uint16_t keepReleased = 10);
    ~zwdFontList() override;
    zwdFontList(const zwdFontList&) = delete;
    zwdFontList& operator=(const zwdFontList&) = delete;

    zwdFont* Find(const LOGFONT& description);
    HFONT Acquire(const LOGFONT& description);
    void Release(const LOGFONT& description);
    // 1 with the size of a one-line text, 0 without a text or a font.
    int MeasureText(const LOGFONT& description, const char* text, SIZE& size);
    // The height of the text laid out in the width (DrawText calculation); width gets the width used.
    int MeasureWrapped(const LOGFONT& description, const char* text, int& width, UINT format);
    BOOL GetTextMetrics(const LOGFONT& description, TEXTMETRIC& metrics);

    size_t InUseCount() const { return mInUse.size(); }
    size_t ReleasedCount() const { return mReleased.size(); }
    bool IsReleased(const zwdFont* font) const;

private:
    bool SelectForMeasure(const LOGFONT& description);

    uint16_t mKeep;
    std::vector<std::unique_ptr<zwdFont>> mInUse;
    std::vector<std::unique_ptr<zwdFont>> mReleased;  // oldest first
    HDC mMeasureDC = nullptr;
    int mMeasureState = 0;  // 0 not tried, 1 made, 2 failed
    bool mHasSelected = false;
    LOGFONT mSelected{};
    HGDIOBJ mOriginalFont = nullptr;
};

// The library's one list, made when the library loads.
zwdFontList& zwdGetFontList();
int zwdMeasureText(const LOGFONT& description, const char* text, SIZE& size);
int zwdMeasureWrapped(const LOGFONT& description, const char* text, int& width, UINT format);
// The description of an existing font; false when it is none.
bool zwdGetLogFont(HFONT font, LOGFONT& description);
