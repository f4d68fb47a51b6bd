// The chart of accounts and the trial-balance data kept with a form set.
//
// Stored chart: u16 version 10, u16 0, u16 account count, u16 link count,
// u32 form-tag, value-tag and link-id counters, the accounts, the links.
// Stored data (class 1727, after the base): u16 version 3333, u16 setting 1,
// u16 setting 2, u8 setting 3, u8 income column, u16 + bytes file name,
// u16 + bytes path, u32 packed local time, u8 balance-sheet column, u16 state,
// u16 chart present, the chart.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/SS/TBImp/tbModel.h"
#include "Src/Low/P/OSFS/osDTime.h"
#include "Src/Low/P/OSFS/osPath.h"

class zccFormSetBase;

inline constexpr Error_t_t ktbErrBadStoredData = 10454;

// What was imported and how; only the two column settings steer the import.
struct ztbFileInfo {
    ztbFileInfo() { time.SetNow(); }
    std::string name;
    zosPath path;
    zosDateTime time;
    uint16_t setting1 = 0;
    uint16_t setting2 = 0;
    uint32_t setting3 = 0;
    // The balance column (0-3) written for accounts of type 0, and for types 1 and 2.
    uint32_t incomeColumn = 0;
    uint32_t balanceColumn = 0;
};

// Packs a time as the stored u32 (local calendar fields); times past the
// format's room (from mid 2029) keep the largest value.
uint32_t ztbPackTime(const zosDateTime& time);
zosDateTime ztbUnpackTime(uint32_t packed);

class ztbChartOfAccounts : public zpBase {
public:
    ztbChartOfAccounts() noexcept = default;
    ztbChartOfAccounts(const ztbChartOfAccounts& other);
    ztbChartOfAccounts& operator=(const ztbChartOfAccounts&) = delete;
    ~ztbChartOfAccounts() override;

    // Type 1 first, then 2, then 0; within a type by display account.
    static int CompareAccounts(const ztbAccount& a, const ztbAccount& b);
    void SortAccounts();

    bool FindLink(const ztbFormDetail& detail, const zctFormID& fieldID, const std::string& rowLabel,
                  size_t& index, ztbLinkTaxLine*& link) const;
    bool FindLinkByID(uint32_t id, size_t& index, ztbLinkTaxLine*& link) const;
    bool FindAccount(size_t& index, ztbAccount*& found, const ztbAccount& account) const;
    uint32_t NextFormTagNumber() { return ++mFormTags; }
    uint32_t NextValueTagNumber() { return ++mValueTags; }
    uint32_t NextLinkID() { return ++mLinkIDs; }
    uint32_t GetFormTagCounter() const noexcept { return mFormTags; }
    uint32_t GetValueTagCounter() const noexcept { return mValueTags; }
    uint32_t GetLinkIDCounter() const noexcept { return mLinkIDs; }
    void SetTagCounters(uint32_t formTags, uint32_t valueTags) noexcept
    {
        mFormTags = formTags;
        mValueTags = valueTags;
    }
    // Deletes accounts and links.
    void Clear();
    // Empties both lists and zeroes the counters; the accounts and links are
    // handed to the caller (appended), so nothing is lost.
    void Reset(std::vector<std::unique_ptr<ztbAccount>>& accounts,
               std::vector<std::unique_ptr<ztbLinkTaxLine>>& links);
    void BindLinks(zccFormSet* formSet);
    void RelinkAccounts(zpError& rError);

    void AddAccount(std::unique_ptr<ztbAccount> account) { mAccounts.push_back(std::move(account)); }
    void AddLink(std::unique_ptr<ztbLinkTaxLine> link) { mLinks.push_back(std::move(link)); }
    void DeleteLinkAt(size_t index) { mLinks.erase(mLinks.begin() + static_cast<std::ptrdiff_t>(index)); }
    size_t GetAccountCount() const noexcept { return mAccounts.size(); }
    size_t GetLinkCount() const noexcept { return mLinks.size(); }
    ztbAccount* GetAccount(size_t i) const { return mAccounts[i].get(); }
    ztbLinkTaxLine* GetLink(size_t i) const { return mLinks[i].get(); }

    void Store(zpError& rError, zosStream& out) const;
    void Load(zpError& rError, zosStream& in);

private:
    std::vector<std::unique_ptr<ztbAccount>> mAccounts;
    std::vector<std::unique_ptr<ztbLinkTaxLine>> mLinks;
    uint32_t mFormTags = 0;
    uint32_t mValueTags = 0;
    uint32_t mLinkIDs = 0;
};

class ztbPersistentData : public zccPersistentBase {
public:
    static constexpr uint16_t kClassID = 1727;
    enum : uint32_t { kStateNew = 1, kStateChanging = 2, kStateApplied = 3 };

    ztbPersistentData() = default;
    ztbPersistentData(zpError& rError, zccFormSetBase* formSet) : zccPersistentBase(rError, formSet) {}
    ~ztbPersistentData() override;

    uint16_t GetClassID() const override { return kClassID; }
    zpError Store(zosStream& out) override;
    zpError Load(zosStream& in, uint16_t& keep) override;
    const zccPersistentClassRecord* GetClassRecord() const override;

    const ztbFileInfo& GetFileInfo() const noexcept { return mInfo; }
    void SetFileInfo(const ztbFileInfo& info);
    uint32_t GetState() const noexcept { return mState; }
    void SetState(uint32_t state);
    ztbChartOfAccounts* GetChart() const noexcept { return mChart; }
    // The chart held before is not deleted: its owner is the caller.
    void SetChart(ztbChartOfAccounts* chart) noexcept { mChart = chart; }

private:
    ztbFileInfo mInfo;
    uint32_t mState = kStateNew;
    ztbChartOfAccounts* mChart = nullptr;
};

void ztbRegisterPersistentDataClass();
