// hbGoto: a help unit that lists the fields an address leads to, one line
// per field instance (every existing copy of a form, every row of a table
// column): a readable label, the field's current value and the address the
// help view jumps to. Lines are made by evaluation and never stored.
#pragma once

#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/SS/Hlx_Help/hbContnt.h"

class zhhAttGotoLine;

class zhbGotoLine : public zhbAddressContent {
public:
    zhbGotoLine() = default;
    // From a stored unit: its address (error 3 when the level list cannot be made).
    zhbGotoLine(zpError& rError, const zhhAttGotoLine& element);
    // The address only: a clone has no lines until evaluated.
    zhbGotoLine(const zhbGotoLine& other);

    uint16_t GetClassID() const override { return khbGotoLineID; }
    void Accept(zhbContentUnitVisitor& visitor) override;
    zhbContentUnit* Clone() const override;
    // A goto line always ends a line.
    void SetLineEnd(uint16_t) override {}
    uint16_t GetLineEnd() const override { return 1; }

    // Empties the lines and expands the address from formSet (nothing more without one).
    void EvaluateInFormSet(zpError& rError, zccFormSet* formSet);
    // Empties the lines and expands the address relative to form.
    void EvaluateInForm(zpError& rError, zccForm* form);

    uint16_t GetLineCount() const noexcept { return static_cast<uint16_t>(mLabels.size()); }
    // Null past the end.
    const zccFormFieldAddress* GetFieldAddress(uint16_t i) const noexcept;
    const zpString* GetLabel(uint16_t i) const noexcept;
    const zpString* GetValueText(uint16_t i) const noexcept;

private:
    struct Walk;
    void Clear();
    void Expand(zpError& rError, const std::string& text, zccFormSet* formSet);
    void ExpandLevel(zpError& rError, Walk& walk, size_t pos, zccForm* parent, const zctFormID& parentId,
                     const std::string& label, const std::string& address);
    void ExpandField(zpError& rError, Walk& walk, size_t pos, zccForm* instance, zctForm* formTemplate,
                     const std::string& label, const std::string& address);

    std::vector<zccFormFieldAddress> mAddresses;
    std::vector<zpString> mLabels;
    std::vector<zpString> mValues;
};
