// hbTable: a help unit that quotes the used rows of a table of a form.
//
// Its field id names the table; its column specs name the fields of the
// columns with their width, amount format, alignment and style. Every
// evaluation rebuilds the rows from scratch: one row per used row of the
// table, in order, and the plain text of every cell followed by a tab, each
// row ended by a line feed.
#pragma once

#include <vector>

#include "Src/High/SS/Hlx_Help/hbContnt.h"
#include "Src/Low/AT/Help/hhAtTagS.h"

class zhhAttTableReference;

using zhhColSpecList = std::vector<zhhAttColSpec_t>;
using zhbTableRow = std::vector<zpString>;
using zhbTableRows = std::vector<zhbTableRow>;

class zhbTableReference : public zhbAddressContent {
public:
    static constexpr int16_t kFormatMarker = -1;

    zhbTableReference() = default;
    // From a stored unit: its address, external address id and column specs (error 3
    // when their list cannot be made).
    zhbTableReference(zpError& rError, const zhhAttTableReference& element);
    zhbTableReference(const zhbTableReference& other);

    uint16_t GetClassID() const override { return khbTableReferenceID; }
    void Accept(zhbContentUnitVisitor& visitor) override;
    // Null also for a reference without column specs (never given or loaded).
    zhbContentUnit* Clone() const override;
    zpError Store(zpError& rError, zosStream& out) const override;
    // 11315 for a record whose first marker is not negative.
    zpError Load(zpError& rError, zosStream& in) override;

    void Evaluate(zpError& rError, zccFormSet* formSet);

    const zpString& GetPlainText() const noexcept { return mPlainText; }
    uint16_t GetRowCount() const noexcept { return mRowCount; }
    // Null outside the rows.
    const zhbTableRow* GetRow(uint16_t index) const noexcept;
    // Both replace the plain text.
    void SetText(zpError& rError, zpString text);
    void SetSourceFromFlags(zpError& rError, uint16_t stateFlags);
    // Take a list over, dropping the old one (the rows also rebuild the plain text).
    void SetColumnSpecs(std::unique_ptr<zhhColSpecList> specs);
    void SetRows(std::unique_ptr<zhbTableRows> rows);
    const zhhColSpecList* GetColumnSpecs() const noexcept { return mColumnSpecs.get(); }
    // Append per column spec, in order, its width, alignment or style.
    void CollectColumnWidths(std::vector<uint16_t>& out) const;
    void CollectColumnAlignments(std::vector<uint16_t>& out) const;
    void CollectColumnStyles(std::vector<uint16_t>& out) const;
    uint16_t GetExternalAddressId() const noexcept { return mExternalAddressId; }
    void SetExternalAddressId(uint16_t id) noexcept { mExternalAddressId = id; }

private:
    void RebuildPlainText(zpError& rError);

    uint16_t mExternalAddressId = 0;
    std::unique_ptr<zhbTableRows> mRows;
    uint16_t mRowCount = 0;
    zpString mPlainText;
    std::unique_ptr<zhhColSpecList> mColumnSpecs;
};
