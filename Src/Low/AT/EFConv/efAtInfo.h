// The e-file form-set and statement attributes of a form-set template: the
// form-set list (3501) that e-file form addresses index, the e-file
// information (3500) with the statement limits and the identifying field, and
// its version (3502).
#pragma once

#include <cstdint>

#include "Src/Low/CT/BaseAttr/ctAtElem.h"
#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Src/Low/CT/BaseAttr/ctAtFLBs.h"
#include "Src/Low/CT/CoreAttr/ctAtVer.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pString.h"

// A form-set name, then a fixed list of 8-character form ids.
class zefAttFormSet : public zctAttVarElemBase {
public:
    uint32_t GetSize() const override;
    void SetData(const uint8_t* data, uint32_t avail) override;
    // Names without regard to case.
    int Compare(const zpBase& other) const override;

    void GetName(zpError& rError, zpString& name) const;
    uint16_t GetFormCount() const { return mForms.GetCount(); }
    // 5 beyond the count, 120 past the block.
    zpError GetFormID(uint16_t index, zctFormID& out) const;
    bool FindForm(const zctFormID& form, uint16_t& index) const;

private:
    zctAttString mName;
    zctAttFixListPartBase mForms{0, 0};
    uint32_t mSize = 0;  // 0 unbound
};

class zefAttFormSetList : public zctAttVarListBase {
public:
    static constexpr uint16_t kType = 3501;
    explicit zefAttFormSetList(zctFormSet* formSet) : zctAttVarListBase(formSet, kType, 0, 0, 0) {}
    void GetAt(zpError& rError, uint16_t index, zefAttFormSet& out) const { rError = zctAttVarListBase::GetAt(index, out); }
    // The exact name.
    bool FindFormSetIndex(const zpString& name, uint16_t& index) const;
};

class zefStatementInfo : public zpBase {
public:
    zefStatementInfo() = default;
    zefStatementInfo(uint16_t lineWidth, uint16_t maxStatements, uint16_t linesPerPage, uint16_t maxTotalLines,
                     uint16_t maxStatementLines, uint16_t firstNumber, uint16_t referenceStyle)
        : mLineWidth(lineWidth), mMaxStatements(maxStatements), mLinesPerPage(linesPerPage),
          mMaxTotalLines(maxTotalLines), mMaxStatementLines(maxStatementLines), mFirstNumber(firstNumber),
          mReferenceStyle(referenceStyle)
    {
    }

#define FV_STATEMENT_FIELD(Name, member)                        \
    uint16_t Get##Name() const { return member; }               \
    void Set##Name(uint16_t v) { member = v; }
    FV_STATEMENT_FIELD(LineWidth, mLineWidth)
    FV_STATEMENT_FIELD(MaxStatements, mMaxStatements)
    FV_STATEMENT_FIELD(LinesPerPage, mLinesPerPage)
    FV_STATEMENT_FIELD(MaxTotalLines, mMaxTotalLines)
    FV_STATEMENT_FIELD(MaxStatementLines, mMaxStatementLines)
    FV_STATEMENT_FIELD(FirstNumber, mFirstNumber)
    FV_STATEMENT_FIELD(ReferenceStyle, mReferenceStyle)
    FV_STATEMENT_FIELD(LongHeader, mLongHeader)
#undef FV_STATEMENT_FIELD
    const zctFormID& GetIDForm() const { return mIDForm; }
    const zctFormID& GetIDField() const { return mIDField; }
    void SetIDForm(const zctFormID& id) { mIDForm = id; }
    void SetIDField(const zctFormID& id) { mIDField = id; }

private:
    uint16_t mLineWidth = 65535;
    uint16_t mMaxStatements = 65535;
    uint16_t mLinesPerPage = 65535;
    uint16_t mMaxTotalLines = 65535;
    uint16_t mMaxStatementLines = 65535;
    uint16_t mFirstNumber = 1;
    uint16_t mReferenceStyle = 0;
    uint16_t mLongHeader = 0;
    zctFormID mIDForm{""};
    zctFormID mIDField{""};
};

class zefAttVersion : public zctAttVersion {
public:
    static constexpr uint16_t kType = 3502;
    explicit zefAttVersion(zctFormSet* formSet) : zctAttVersion(formSet, kType) {}
};

class zefAttInfo : protected zctAttBase {
public:
    static constexpr uint16_t kType = 3500;
    explicit zefAttInfo(zctFormSet* formSet) : zctAttBase(formSet, kType) {}
    ~zefAttInfo() override;

    // Versions 8 and 9 (else 215); 203 without data, 120 for a block shorter than its version's layout.
    zpError Load() override;
    zpError Unload() override { return zctAttBase::Unload(); }
    void GetStatementInfo(zefStatementInfo& out) const { out = mInfo; }
    using zctAttBase::IsLoaded;

private:
    zefStatementInfo mInfo;
};
