// ztbImport: one trial-balance import on one form set.
//
// Reads an exported trial balance into the chart of accounts kept with the
// form set, lets the caller link accounts to tax lines, and writes the linked
// balances through the general import, so every amount it wrote carries the
// trial-balance source tag ("TBI" and a zero byte). The chart, the links, the
// file description and the import state (1 new, 2 reading or changing,
// 3 applied) live in the form set's ztbPersistentData and survive the driver.
// An import dialog drives it; inside the library only the field editors ask
// IsImportedValue.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/SS/Import/giGenImp.h"
#include "Src/High/SS/TBImp/tbModel.h"
#include "Src/High/SS/TBImp/tbPers.h"
#include "Src/High/SS/TBImp/tbTags.h"

class zccForm;
class zccFormSet;
class zosPath;

inline constexpr Error_t_t ktbErrFormNotFound = 10450;

// One account-link change since the last apply: the account and the id of the link it
// belonged to before (0 when the change added it to the current link).
class ztbPendingAccountLink : public zpBase {
public:
    ztbPendingAccountLink(ztbAccount* account, uint32_t previousLinkID)
        : mAccount(account), mPreviousLinkID(previousLinkID)
    {
    }
    ztbAccount* GetAccount() const noexcept { return mAccount; }
    uint32_t GetPreviousLinkID() const noexcept { return mPreviousLinkID; }

private:
    ztbAccount* mAccount;  // not owned
    uint32_t mPreviousLinkID;
};

class ztbImport : public zpBase {
public:
    enum : uint32_t { kFileDbase = 1 };
    enum : uint32_t { kAllAccounts = 0, kLinkedAccounts = 1, kUnlinkedAccounts = 2, kCurrentLinkAccounts = 3 };

    ztbImport(zpError& rError, zccFormSet* formSet);
    ~ztbImport() override;
    ztbImport(const ztbImport&) = delete;
    ztbImport& operator=(const ztbImport&) = delete;

    // Whether the field's value was written by a trial-balance import; never throws, false on error.
    static bool IsImportedValue(zpError& rError, zccForm* form, const zctFormID& fieldID, uint16_t row);
    static zgiSourceTag* CreateSourceTag(zpError& rError);

    void SetFileInfo(zpError& rError, const ztbFileInfo& info, uint32_t state);
    uint32_t GetFileInfo(ztbFileInfo& info) const;
    ztbChartOfAccounts* GetChartOfAccounts() const;
    ztbPersistentData* GetPersistentData() const noexcept { return mData; }

    void ReadChartOfAccounts(zpError& rError, const zosPath& path, uint32_t kind, bool keepLinks);
    void UpdateFromFile(zpError& rError, const zosPath& path, uint32_t kind);
    void GetAccounts(zpError& rError, uint32_t selection, std::vector<ztbAccount*>& accounts) const;
    void GetAccountDisplay(const ztbAccount& account, std::string& display, std::string& description,
                           std::string& amount) const;
    bool GetAccountLinkText(const ztbAccount& account, std::string& title, std::string& text, zpError& rError);

    void ChooseTaxLine(zpError& rError, const ztbTaxLine& taxLine);
    ztbLinkTaxLine* GetCurrentLink() const noexcept { return mCurrent; }
    void SetItemize(bool flag);
    bool GetItemize() const noexcept { return mItemize; }
    bool AccountsFreeForCurrentLink(const std::vector<ztbAccount*>& accounts) const;
    void AddAccountToCurrentLink(zpError& rError, ztbAccount* account);
    void UnlinkAccount(zpError& rError, ztbAccount* account);
    void LinkAccount(zpError& rError, ztbAccount* account, const ztbFormDetail& detail, const zctFormID& fieldID,
                     const std::string& rowLabel, const std::vector<ztbFormDetail>& parents);
    void CancelPendingLinks(zpError& rError);
    void ApplyModifiedLinks(zpError& rError);
    void ApplyLink(zpError& rError, ztbLinkTaxLine* link, bool byAccount);
    void ReapplyTaxLine(zpError& rError, const ztbTaxLine& taxLine);
    void ClearTaxLine(zpError& rError, const ztbTaxLine& taxLine);
    void ForgetForm(zpError& rError, zccForm* form);
    void ForgetTableRow(zpError& rError, zccForm* form, uint16_t table, uint16_t row);
    void EndImport(zpError& rError, bool remove);
    void RemoveEmptyForms(zpError& rError);
    virtual void RemoveForm(zpError& rError, zccForm* form);
    void ImportText(zpError& rError, const std::string& text, zccForm* form, const zctFormID& fieldID,
                    uint16_t row);

    bool FindLink(const ztbTaxLine& taxLine, size_t& index, ztbLinkTaxLine*& link);
    void RebindLinks(zpError& rError, bool& changed);
    void PruneLinks();
    void DetachLink(zpError& rError, ztbLinkTaxLine* link, bool rewrite);
    void ClearAllImportedValues(zpError& rError);
    size_t GetPendingCount() const noexcept { return mPending.size(); }

private:

    void CarryOverLinks(zpError& rError, ztbChartOfAccounts& oldChart);
    void WriteAmount(zpError& rError, const std::string& amount, zccForm* form, const zctFormID& fieldID,
                     uint16_t row, const std::string& description, const zctFormID& descriptionFieldID,
                     bool byAccount);
    void SetImportContext(zpError& rError, zccForm* form);
    void ClearImportedValue(zpError& rError, zccForm* form, const zctFormID& fieldID, uint16_t row);
    bool IsTrialBalanceForm(zpError& rError, zccForm* form);
    // Forgets the current link and the pending changes (their chart goes away).
    void DropEditing();
    ztbFormDetail DetailOf(zpError& rError, zccForm* form);
    uint32_t ColumnOf(const ztbAccount& account) const;

    zgiGeneralImport mImport;
    zgiSourceTag* mSourceTag = nullptr;
    zccFormSet* mFormSet;
    ztbTagManager mTags;
    ztbPersistentData* mData = nullptr;
    ztbLinkTaxLine* mCurrent = nullptr;
    bool mItemize = false;
    std::vector<ztbPendingAccountLink> mPending;
};

// --- form functions (each does nothing and yields 0 while rError holds an error) ---
uint16_t ztbGetTableRowCount(zpError& rError, zccForm* form, const zctFormID& fieldID);
bool ztbIsTableField(zpError& rError, zccForm* form, const zctFormID& fieldID);
uint16_t ztbGetLastUsedRow(zpError& rError, zccForm* form, const zctFormID& fieldID);
bool ztbIsEmptyValue(zpError& rError, zccForm* form, const zctFormID& fieldID, uint16_t row);
bool ztbValueEquals(zpError& rError, zccForm* form, const zctFormID& fieldID, uint16_t row, const std::string& text);
// Rows 1 to the row count: the first empty row not in use; else, from the last
// row down, the first row in use.
bool ztbFindFreeRow(zpError& rError, zccForm* form, const zctFormID& fieldID, uint16_t& row);
bool ztbIsRepeatingForm(zccForm* form);
bool ztbIsRemovableForm(zpError& rError, zccForm* form);
