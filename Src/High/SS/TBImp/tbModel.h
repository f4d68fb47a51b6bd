// Trial-balance accounts, tax lines and links.
//
// An account is one line of an exported trial balance. A tax line is one
// amount field (and table row) of one form in the open form set. A link ties
// a group of accounts to a tax line and names it so that it survives closing
// the file: by the form's id and form tag, the field id and, in a table, the
// row's value tag. The chart of accounts owns accounts and links.
//
// Stored forms (inside the chart; a short text is a length byte and the bytes):
//   account  u8 type, short texts number, display, description, 4 balances, u32 link id
//   link     u32 id, u16 0, short texts field id, row label, form id, form tag,
//            u8 parent count, per parent: short texts form id, form tag
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zccForm;
class zccFormSet;
class zosStream;

inline constexpr Error_t_t ktbErrNoForm = 6;
inline constexpr Error_t_t ktbErrEndOfStream = 146;

// Short texts hold at most 255 characters; a longer one is cut there.
void ztbWriteShortText(zosStream& out, const std::string& text);
bool ztbReadShortText(zpError& rError, zosStream& in, std::string& text);

class ztbAccount : public zpBase {
public:
    enum : uint32_t { kIncome = 0, kBalanceSheet = 1, kNetIncome = 2 };
    ztbAccount() = default;
    ztbAccount(std::string number, uint32_t type, std::string display, std::string description, std::string b0,
               std::string b1, std::string b2, std::string b3, uint32_t linkID);
    ztbAccount(const ztbAccount&) = default;

    // Column 0-3; another column leaves text unchanged.
    void GetBalance(uint32_t column, std::string& text) const;
    uint32_t GetType() const noexcept { return mType; }
    const std::string& GetNumber() const noexcept { return mNumber; }
    const std::string& GetDescription() const noexcept { return mDescription; }
    const std::string& GetDisplayAccount() const noexcept { return mDisplay; }
    uint32_t GetLinkID() const noexcept { return mLinkID; }
    bool SetLinkID(uint32_t id) noexcept
    {
        mLinkID = id;
        return true;
    }
    bool IsLinked() const noexcept { return mLinkID != 0; }
    bool HasSameNumber(const ztbAccount& other) const { return mNumber == other.mNumber; }
    bool operator==(const ztbAccount& other) const;

    void Store(zpError& rError, zosStream& out) const;
    void Load(zpError& rError, zosStream& in);

private:
    std::string mNumber;
    uint32_t mType = 0;
    std::string mDisplay;
    std::string mDescription;
    std::string mBalances[4];
    uint32_t mLinkID = 0;
};

class ztbFormDetail : public zpBase {
public:
    ztbFormDetail() = default;
    ztbFormDetail(const zctFormID& formID, std::string tag) : mFormID(formID), mTag(std::move(tag)) {}
    ztbFormDetail(const ztbFormDetail&) = default;
    ztbFormDetail& operator=(const ztbFormDetail&) = default;

    // Equal ids, tags equal ignoring case.
    bool IsEqual(const ztbFormDetail& other) const;
    const zctFormID& GetFormID() const noexcept { return mFormID; }
    const std::string& GetTag() const noexcept { return mTag; }
    void SetTag(const std::string& tag) { mTag = tag; }

private:
    zctFormID mFormID;
    std::string mTag;
};

class ztbTaxLine : public zpBase {
public:
    ztbTaxLine() = default;
    ztbTaxLine(zccFormSet* formSet, zccForm* form, uint16_t field, uint16_t row) noexcept
        : mFormSet(formSet), mForm(form), mField(field), mRow(row)
    {
    }
    ztbTaxLine(const ztbTaxLine&) = default;
    ztbTaxLine& operator=(const ztbTaxLine&) = default;

    bool IsValid() const;
    bool IsSignReversed() const;
    void IsImportedValue(zpError& rError, bool& flag) const;
    // Only for a valid line whose value came from the trial balance.
    void ToggleReverseSign(zpError& rError);
    void HasItemization(zpError& rError, bool& flag) const;
    void AcceptsAmount(zpError& rError, bool& flag) const;
    void GetDescription(zpError& rError, std::string& title, std::string& text) const;

    zccFormSet* GetFormSet() const noexcept { return mFormSet; }
    zccForm* GetForm() const noexcept { return mForm; }
    uint16_t GetField() const noexcept { return mField; }
    uint16_t GetRow() const noexcept { return mRow; }
    void SetFormSet(zccFormSet* formSet) noexcept { mFormSet = formSet; }
    void SetForm(zccForm* form) noexcept { mForm = form; }
    void SetField(uint16_t field) noexcept { mField = field; }
    void SetRow(uint16_t row) noexcept { mRow = row; }

private:
    zccFormSet* mFormSet = nullptr;
    zccForm* mForm = nullptr;
    uint16_t mField = 0;
    uint16_t mRow = 0;
};

// String index of attribute 4420 of a field; false with rError for errors other than a missing string.
std::string ztbFieldString(zpError& rError, zccForm* form, uint16_t field, uint16_t index);

class ztbLinkTaxLine : public zpBase {
public:
    ztbLinkTaxLine() = default;
    ztbLinkTaxLine(zpError& rError, uint32_t linkID, const ztbFormDetail& detail, const zctFormID& fieldID,
                   const std::string& rowLabel, const std::vector<ztbFormDetail>& parents, zccFormSet* formSet);
    ztbLinkTaxLine(zpError& rError, uint32_t linkID, const ztbTaxLine& taxLine);
    // The account list is not copied.
    ztbLinkTaxLine(const ztbLinkTaxLine& other);
    ztbLinkTaxLine& operator=(const ztbLinkTaxLine&) = delete;

    zpError AddAccount(ztbAccount* account);
    void RemoveAccount(const ztbAccount* account);
    void RemoveAllAccounts() { mAccounts.clear(); }
    bool ContainsAccount(const ztbAccount* account) const;
    bool HasAccounts() const noexcept { return !mAccounts.empty(); }
    void SetModified(bool on) noexcept { mModified = on; }
    bool IsModified() const noexcept { return mModified; }
    void SetRowLabel(const std::string& label) { mRowLabel = label; }

    uint32_t GetLinkID() const noexcept { return mLinkID; }
    ztbFormDetail& GetFormDetail() noexcept { return mDetail; }
    const ztbFormDetail& GetFormDetail() const noexcept { return mDetail; }
    const zctFormID& GetFieldID() const noexcept { return mFieldID; }
    const std::string& GetRowLabel() const noexcept { return mRowLabel; }
    std::vector<ztbFormDetail>& GetParents() noexcept { return mParents; }
    const std::vector<ztbFormDetail>& GetParents() const noexcept { return mParents; }
    ztbTaxLine& GetTaxLine() noexcept { return mTaxLine; }
    const std::vector<ztbAccount*>& GetAccounts() const noexcept { return mAccounts; }

    bool BelongsToForm(const ztbFormDetail& detail, bool withParents) const;
    bool Matches(const ztbLinkTaxLine& other, uint16_t row, uint16_t otherRow) const;
    zccForm* FindForm(zpError& rError);
    void Bind(zpError& rError, zccFormSet* formSet);
    void BindToFormSet(zccFormSet* formSet);
    void RefreshRow(zpError& rError);
    void GetTexts(zpError& rError, std::string& title, std::string& text);
    void GetDescriptionFieldID(zpError& rError, zctFormID& fieldID) const;
    void GetSignReversalDefault(zpError& rError, bool& flag) const;

    void Store(zpError& rError, zosStream& out) const;
    void Load(zpError& rError, zosStream& in);

private:
    void FindFieldNumber(zpError& rError);
    void FindRowByLabel(zpError& rError);

    uint32_t mLinkID = 0;
    ztbFormDetail mDetail;
    zctFormID mFieldID;
    std::string mRowLabel;
    std::vector<ztbFormDetail> mParents;
    ztbTaxLine mTaxLine;
    std::vector<ztbAccount*> mAccounts;
    bool mModified = false;
    std::string mTitle;
    std::string mFieldText;
};
