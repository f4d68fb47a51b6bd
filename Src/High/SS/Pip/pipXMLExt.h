// zpipXMLDataExtractor: the typed value of the element a tag path names below
// the current record, and the repetition state of the mapping engines.
//
// A path of names is followed child by child from the record. One step of
// the path repeats (the second-to-last name, or a lone name): it takes the
// occurrence number the engine sets, and the outcome of its search (found or
// not) tells the engine whether to go on repeating. The children of the
// repeating step are cached while the engine runs through them. A step that
// is not found leaves the walk where it was.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <xercesc/dom/DOMNode.hpp>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pDate.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccValue;
class zpipXMLParser;

class zpipXMLDataExtractor : public zpBase {
public:
    enum : int32_t { kNoRepeat = 0, kFound = 1, kNotFound = 2 };

    zpipXMLDataExtractor() { mCache.reserve(100); }
    ~zpipXMLDataExtractor() override = default;

    // The value of the element path names (emptied on return), or null.
    // dataType: 1 boolean, 2 and 32 date, 4 amount, 8 integer, else text; sign flips an amount's sign.
    zccValue* GetValue(zpError& rError, std::vector<zpString>& path, uint32_t dataType, uint16_t sign);
    // The same, leaving path as it is (a caller that keeps its names' buffers for the next path).
    zccValue* GetValue(zpError& rError, const std::vector<zpString>& path, uint32_t dataType, uint16_t sign);

    void SetXMLParser(zpipXMLParser* parser)
    {
        mParser = parser;
        mWalksUsed = 0;
    }
    zpipXMLParser* GetXMLParser() const { return mParser; }
    void SetOccurrence(uint16_t occurrence) { mOccurrence = occurrence; }
    uint16_t GetOccurrence() const { return mOccurrence; }
    int32_t GetLookupState() const { return mState; }
    void ResetLookupState() { mState = kNoRepeat; }
    // occurrence x 100 / cached nodes; -1 with nothing cached.
    int32_t GetProgressPercent() const;
    // OFX: dates as YYYYMMDD, and only a lone DISTCODE repeats.
    void SetOFXMode() { mLayout = kYYYYMMDD; }
    void SetOneNamePathRule() { mOneNamePath = 1; }
    InputFormat_t GetDateLayout() const { return mLayout; }
    // Whether the last element found held elements where its value should be
    // (GetValue then gave null without an error). Taking it clears it.
    bool TakeUnreadable();

private:
    // Occurrence k of the element children named name of parent, in a walk
    // that ends at the first element of that name with another parent.
    xercesc::DOMNode* Find(xercesc::DOMNode* parent, const zpString& name, uint16_t k, bool fillCache);
    xercesc::DOMNode* FindRepeating(xercesc::DOMNode* parent, const zpString& name, uint16_t k);
    zccValue* Convert(zpError& rError, const zpString& text, uint32_t dataType, uint16_t sign);
    zccValue* ReadDate(zpError& rError, const zpString& text);

    zpipXMLParser* mParser = nullptr;
    uint16_t mOccurrence = 0;
    int32_t mState = kNoRepeat;
    std::vector<xercesc::DOMNode*> mCache;
    xercesc::DOMNode* mCacheNode = nullptr;
    zpString mCacheName;
    bool mUnreadable = false;
    std::vector<xercesc::DOMNode*> mWalk;
    // Find's walk of one parent, made once: every element under it in document order
    // (the parent first), with its name and whether it is a child of the parent.
    struct Walked {
        std::u16string_view name;
        xercesc::DOMNode* node = nullptr;
        bool child = false;
    };
    struct WalkedParent {
        xercesc::DOMNode* parent = nullptr;
        std::vector<Walked> elements;
    };
    // The walks of the current record's parents; dropped when the record or document changes.
    const std::vector<Walked>& WalkOf(xercesc::DOMNode* parent);
    std::vector<WalkedParent> mWalks;
    size_t mWalksUsed = 0;
    const void* mWalksRecord = nullptr;
    const void* mWalksDocument = nullptr;
    uint8_t mExhausted = 0;
    uint8_t mOneNamePath = 0;
    InputFormat_t mLayout = kPunctMDY;
};
