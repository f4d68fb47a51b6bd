// The font manager: maps the painters' numbered fonts (ids 0 to 108) to the
// writer's PDF fonts: each id's face and size, loading a face the first time
// a page uses it (a standard font, a font with built-in metrics, or an
// external face from the font files or from the shared resource memory),
// switching the page's current font, and measuring text for layout.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"

class zpdfCLibSharedMemory;
struct zpdfCLibResource;

// One per page: the last selection, so that repeated text in one font writes
// one font switch. The first selection always acts.
struct zpdfCLibFontSelection {
    int16_t lastId = -1;
    int32_t lastFont = -40;
    int32_t lastPage = -39;
};

inline constexpr uint16_t kzpdfFontIdCount = 109;
inline constexpr uint16_t kzpdfFaceCount = 15;
inline constexpr uint16_t kzpdfFaceNotLoaded = 65535;
// The cached font block: header parts, widths, then the program.
inline constexpr uint32_t kzpdfFontBlockHeader = 832;
inline constexpr uint32_t kzpdfFontBlockMinimum = 1664;

class zpdfCLibFontManager {
public:
    explicit zpdfCLibFontManager(zpdfCLibSharedMemory* shared = nullptr);
    virtual ~zpdfCLibFontManager();

    void SelectFont(uint16_t id, zpdfCLibFontSelection& selection);
    void GetFont(uint16_t id, zpdfCLibFontSelection& selection, float& size, int& fontIndex);
    // Points; 0 for no text. Loads the face when needed, the current font unchanged.
    double GetTextWidth(uint16_t id, const char* text, uint32_t length);
    // Reads every external face from the font files into the slots (new[] buffers).
    zpError LoadFontsIntoCache(zpError& rError, zpdfCLibResource* slots, uint32_t count);

    // The face table.
    static uint16_t GetFace(uint16_t id);
    static uint16_t GetSize(uint16_t id);
    static uint16_t GetScale(uint16_t id);
    static const char* GetFaceName(uint16_t face);
    static int32_t GetSource(uint16_t face);
    uint16_t GetFaceSlot(uint16_t face) const { return face < kzpdfFaceCount ? mLoaded[face] : kzpdfFaceNotLoaded; }
    void SetFaceSlot(uint16_t face, uint16_t slot)
    {
        if (face < kzpdfFaceCount)
            mLoaded[face] = slot;
    }

private:
    int LoadFace(uint16_t face, float size);
    int LoadExternal(const char* faceName, int32_t source);

    uint16_t mLoaded[kzpdfFaceCount];
    int mExternalCount = 0;
    zpdfCLibSharedMemory* mShared;
};
