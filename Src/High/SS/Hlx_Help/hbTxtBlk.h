// hbTxtBlk: the help text block, the container every piece of help text
// travels in: an ordered list of content units with the form set and form
// the text speaks about.
//
// Adding a unit merges text runs of one style and splits runs at their line
// feeds, so that every run is at most one line. A block copies itself,
// appends other blocks, flattens to plain text (or into plain runs of another
// block), resolves its references against its form set, and stores itself as
// a line-oriented record: tag 751, version 3, the form's address, the unit
// count and each unit's class id and record.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/SS/Hlx_Help/hbContnt.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccForm;
class zccFormSet;
class zosStream;
class zhhAttContent;
class zhhAttContentUnit;
class zhhExtRefList;
class zhhExtAddrList;

class zhbTextBlock : public zpBase {
public:
    static constexpr uint16_t kRecordTag = 751;
    static constexpr uint16_t kRecordVersion = 3;

    zhbTextBlock();
    ~zhbTextBlock() override;
    zhbTextBlock(const zhbTextBlock&) = delete;
    zhbTextBlock& operator=(const zhbTextBlock&) = delete;

    // --- virtual operations, after those of zpBase ---
    virtual zpError Store(zpError& rError, zosStream& out) const;
    // Empties the block and binds it to formSet first; 11315 for a record
    // that is not a text block (the block then stays empty).
    virtual zpError Load(zpError& rError, zosStream& in, zccFormSet* formSet);

    // Units, form set, form and form-set id forgotten.
    void Clear();
    // Takes unit over (also on failure), merging and splitting text runs.
    void AddContentUnit(zpError& rError, zhbContentUnit* unit);
    // One run per line of text; lineEnd ends the last line.
    void AddTextLines(zpError& rError, const zpString& text, uint16_t lineEnd, uint32_t style);
    static zpError NormalizeLineBreaks(zpString& text);
    // Before all others, unmerged.
    void InsertContentUnitFirst(zpError& rError, zhbContentUnit* unit);
    // Copies of other's units; join 1 continues this block's last line.
    void AppendTextBlock(zpError& rError, const zhbTextBlock& other, uint16_t join);
    // This block's content as plain runs of target.
    zpError AppendAsTextTo(zhbTextBlock& target);
    // A new block of copies; null when any copy fails.
    zhbTextBlock* Clone() const;
    // Every line ends with a line feed.
    void GetPlainText(zpError& rError, zpString& text);
    void ResolveReferences(zpError& rError);
    // Units whose line end is set, less one; 0 when none.
    uint16_t CountLineEnds() const;

    zhbContentUnit* GetContentUnit(uint16_t index) const noexcept;
    uint16_t GetContentUnitCount() const noexcept { return static_cast<uint16_t>(mUnits.size()); }

    void SetFormSet(zccFormSet* formSet);
    zccFormSet* GetFormSet() const noexcept { return mFormSet; }
    void SetForm(zccForm* form) noexcept { mForm = form; }
    zccForm* GetForm() const noexcept { return mForm; }
    void SetFormSetId(const zpString& id) { mFormSetId = id; }
    zpString GetFormSetId() const { return mFormSetId; }

    // A new empty unit of a class id; error 3 and null for any other id.
    static zhbContentUnit* CreateContentUnit(zpError& rError, uint16_t classId);
    // The amount formatting of help values (modes 0 to 4).
    static zpError FormatAmount(zpString& text, uint32_t mode);

    // The units of a parsed help attribute text, converted one by one and
    // added in order; kind 1 keeps references live, any other kind makes
    // them empty runs. Variables take their values from refs (11302 without
    // a list, 11301 without an entry), external addresses from addrs.
    void AddAttributeContent(zpError& rError, const zhhAttContent& content, zhhExtRefList* refs, uint16_t kind);
    void AddAttributeElements(zpError& rError, const zhhAttContent& content, zhhExtRefList* refs,
                              zhhExtAddrList* addrs, uint16_t kind);
    // A new unit owned by the caller, or null.
    zhbContentUnit* ConvertAttributeElement(zpError& rError, const zhhAttContentUnit& element, zhhExtRefList* refs,
                                            zhhExtAddrList* addrs, uint16_t kind);

private:
    void Append(zpError& rError, std::unique_ptr<zhbContentUnit> unit);
    // The unit's text as plain text, resolving references first.
    void UnitText(zpError& rError, zhbContentUnit& unit, zpString& text, bool& hasText);

    zpString mFormSetId;
    zccFormSet* mFormSet = nullptr;
    zccForm* mForm = nullptr;
    std::vector<std::unique_ptr<zhbContentUnit>> mUnits;
};
