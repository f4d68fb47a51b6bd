// zhhAttContent: one help text as a content list stores it, read in place.
//
// The element holds the stored length L and the expanded length U (four
// bytes each), for L of 255 or more seven unit counts, then L bytes of text,
// compressed with the form set's code or, without one, as they are. Binding
// checks the element against the bytes of its block; expanding checks the
// decoded length against what the element promises.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/AT/Help/hhAtTagS.h"

#include "Src/Low/CT/BaseAttr/ctAtElem.h"
#include "Src/Low/P/Primary/pError.h"

class zhhAttCompression;
class zhhAttContentUnit;

class zhhAttContent : public zctAttVarElemBase {
public:
    static constexpr uint32_t kShortHeader = 8;
    static constexpr uint32_t kLongHeader = 22;
    static constexpr uint32_t kLongFrom = 255;
    // The largest expanded text accepted.
    static constexpr uint32_t kMaxExpanded = 16u << 20;

    zhhAttContent();
    ~zhhAttContent() override;

    // L + 8, or L + 22 when L is 255 or more; 8 when unbound.
    uint32_t GetSize() const override;
    void SetData(const uint8_t* data, uint32_t avail) override;

    bool IsBound() const noexcept { return mElement != nullptr; }
    // Whether the element's header and text lie inside its block.
    bool FitsBlock() const noexcept { return mFits; }
    uint32_t GetStoredLength() const noexcept { return mStoredLength; }
    uint32_t GetExpandedLength() const noexcept { return mExpandedLength; }
    // Offset of the stored text from the element's start.
    uint32_t GetTextOffset() const noexcept { return mStoredLength >= kLongFrom ? kLongHeader : kShortHeader; }
    // The seven unit counts of a long element (runs, goto lines, links, values,
    // data sources, variables, tables); zeros for a short one.
    void GetUnitCounts(uint16_t counts[7]) const;

    // Decodes the stored text (copies it without a code: U bytes, at most L); 11315 for
    // an element that does not fit its block or whose text does not decode
    // to its expanded length, 3 when memory runs out.
    void Expand(zpError& rError, const zhhAttCompression* compression);
    bool IsExpanded() const noexcept { return mExpanded; }
    const std::vector<uint8_t>& GetExpandedText() const noexcept { return mText; }

    // Splits the expanded text into content units in text order: runs open
    // paragraphs, byte 2 sets a style, byte 8 closes the innermost mark (or
    // stands for an empty line). 11315 for a record cut short by the end.
    void Parse(zpError& rError);
    bool HasUnits() const noexcept { return !mUnits.empty(); }
    uint16_t GetUnitCount() const noexcept { return static_cast<uint16_t>(mUnits.size()); }
    // Null outside the units.
    zhhAttContentUnit* GetUnit(uint16_t index) const noexcept;
    // The keys and external address ids every unit needs, in text order; the
    // lists are emptied first.
    void CollectExternalRefs(zpError& rError, std::vector<zhhExternalKey>& keys) const;
    void CollectExternalAddresses(zpError& rError, std::vector<uint16_t>& ids) const;

private:
    const uint8_t* mElement = nullptr;
    uint32_t mAvailable = 0;
    uint32_t mStoredLength = 0;
    uint32_t mExpandedLength = 0;
    bool mFits = false;
    bool mExpanded = false;
    std::vector<uint8_t> mText;
    std::vector<std::unique_ptr<zhhAttContentUnit>> mUnits;
};
