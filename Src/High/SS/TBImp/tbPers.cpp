// The chart of accounts and the trial-balance data kept with a form set.
#include "Src/High/SS/TBImp/tbPers.h"

#include <algorithm>
#include <ctime>
#include <new>

#include "Src/High/CC/CoreCopy/ccPersReg.h"
#include "Src/High/SS/Import/giSrcTag.h"
#include "Src/High/SS/TBImp/tbTags.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pString.h"

// Keeps a chart of accounts in memory and moves it, with the import settings, to and from the
// stream of a form set. The persistent data writes its own fields and then the chart it owns, and
// the chart writes accounts before links, so each Load has to read in exactly the order its Store
// wrote. The chart owns both lists through unique pointers, while a link refers to its accounts by
// raw pointer and an account names its link by id alone. RelinkAccounts turns those ids back into
// pointers, so it must run after both lists are filled.
static const char kThisFile[] = "tbPers";

namespace {

constexpr uint16_t kChartVersion = 10;
constexpr uint16_t kDataVersion = 3333;

zccPersistentClassRecord gDataRecord =
    zccClassRecord<ztbPersistentData, zccPersistentClassRecord::kFormSet>("ztbPersistentData");

template <class T>
bool Read(zpError& rError, zosStream& in, T& value)
{
    value = 0;
    in >> value;
    if (in.GetStatus().IsError()) {
        rError = in.GetStatus();
        return false;
    }
    return true;
}

void WriteLongText(zosStream& out, const std::string& text)
{
    // The length field is 16 bits wide, so a longer text is cut to 65535 bytes. An empty text is
    // stored as the length alone, and ReadLongText likewise reads no bytes for a length of 0.
    const uint16_t length = static_cast<uint16_t>(std::min<size_t>(text.size(), 0xFFFF));
    out << length;
    if (length != 0 && out.GetStatus().IsOK()) {
        zosRawBlock block;
        block.length = length;
        block.data = const_cast<char*>(text.data());
        out << block;
    }
}

bool ReadLongText(zpError& rError, zosStream& in, std::string& text)
{
    // Cleared first, so a failed read leaves an empty text and not the caller's old one.
    text.clear();
    uint16_t length = 0;
    if (!zgiReadU16(rError, in, length))
        return false;
    std::vector<uint8_t> bytes;
    if (length != 0 && !zgiReadBytes(rError, in, length, bytes))
        return false;
    text.assign(bytes.begin(), bytes.end());
    return true;
}

}  // namespace

void ztbRegisterPersistentDataClass() { zccPersistentBase::RegisterClassRecord(gDataRecord); }

uint32_t ztbPackTime(const zosDateTime& time)
{
    const time_t t = time.GetTime();
    struct tm tm {};
    // 0 is returned for a time that cannot be converted or lies before 1900.
    if (localtime_r(&t, &tm) == nullptr || tm.tm_year < 0)
        return 0;
    // The fields are digits of a mixed-radix number: 60 seconds, 60 minutes, 24 hours, 32 day
    // slots, 12 months, then years since 1900. 15 March 2024 has the day part 15 + 32 * (2 + 12 *
    // 124) = 47695, which is multiplied by 86400 before the time of day is added. The sum is built
    // in 64 bits so that a late year can be seen to exceed 32 bits and does not wrap.
    // ztbUnpackTime must use the same radices.
    const uint64_t packed =
        tm.tm_sec +
        60ull * (tm.tm_min +
                 60ull * (tm.tm_hour + 24ull * (tm.tm_mday + 32ull * (tm.tm_mon + 12ull * uint64_t(tm.tm_year)))));
    return packed > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(packed);
}

zosDateTime ztbUnpackTime(uint32_t v)
{
    struct tm tm {};
    tm.tm_sec = static_cast<int>(v % 60);
    tm.tm_min = static_cast<int>(v / 60 % 60);
    tm.tm_hour = static_cast<int>(v / 3600 % 24);
    // Everything above the time of day. For 47695, the remainder by 32 is day 15, and 47695 / 32 =
    // 1490 gives month 1490 % 12 = 2 (March) and year 1490 / 12 = 124 (2024).
    const uint32_t days = v / 86400;
    tm.tm_mday = static_cast<int>(days % 32);
    tm.tm_mon = static_cast<int>(days / 32 % 12);
    tm.tm_year = static_cast<int>(days / 32 / 12);
    // The stored number does not say whether daylight saving applied, so mktime is left to decide
    // it for that local date.
    tm.tm_isdst = -1;
    const time_t t = mktime(&tm);
    return zosDateTime(t == static_cast<time_t>(-1) ? 0 : static_cast<int32_t>(t));
}

// ---------------------------------------------------------------- ztbChartOfAccounts

ztbChartOfAccounts::ztbChartOfAccounts(const ztbChartOfAccounts& other)
    : zpBase(other), mFormTags(other.mFormTags), mValueTags(other.mValueTags),
      mLinkIDs(other.mLinkIDs)
{
    // The copy gets its own accounts and links. Copied accounts keep their link ids, but copied
    // links start with no accounts, so RelinkAccounts must be called on the copy before its links
    // are asked for them.
    for (const auto& a : other.mAccounts)
        mAccounts.push_back(std::make_unique<ztbAccount>(*a));
    for (const auto& l : other.mLinks)
        mLinks.push_back(std::make_unique<ztbLinkTaxLine>(*l));
}

ztbChartOfAccounts::~ztbChartOfAccounts() = default;

int ztbChartOfAccounts::CompareAccounts(const ztbAccount& a, const ztbAccount& b)
{
    // Type 1 first, then 2, then 0.
    auto rank = [](uint32_t type) { return type == 1 ? 0 : type == 2 ? 1 : 2; };
    if (a.GetType() != b.GetType())
        return rank(a.GetType()) < rank(b.GetType()) ? -1 : 1;
    // Display accounts compare as bytes, not as numbers: "100" comes before "20", and case
    // matters.
    const int order = a.GetDisplayAccount().compare(b.GetDisplayAccount());
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

void ztbChartOfAccounts::SortAccounts()
{
    // Accounts that compare equal keep their order. Only the owning pointers move, so the raw
    // account pointers held by links stay valid.
    std::stable_sort(mAccounts.begin(), mAccounts.end(),
                     [](const auto& a, const auto& b) { return CompareAccounts(*a, *b) < 0; });
}

bool ztbChartOfAccounts::FindLink(const ztbFormDetail& detail, const zctFormID& fieldID,
                                  const std::string& rowLabel, size_t& index, ztbLinkTaxLine*& link) const
{
    // A link is identified by field id, row label ignoring case, and form detail together; the
    // first match wins. Without a match, index ends as the link count and must not be used, and
    // link is null.
    for (index = 0; index < mLinks.size(); ++index) {
        ztbLinkTaxLine* l = mLinks[index].get();
        if (l->GetFieldID() == fieldID && ztbEqualNoCase(l->GetRowLabel(), rowLabel) &&
            l->GetFormDetail().IsEqual(detail)) {
            link = l;
            return true;
        }
    }
    link = nullptr;
    return false;
}

bool ztbChartOfAccounts::FindLinkByID(uint32_t id, size_t& index, ztbLinkTaxLine*& link) const
{
    for (index = 0; index < mLinks.size(); ++index)
        if (mLinks[index]->GetLinkID() == id) {
            link = mLinks[index].get();
            return true;
        }
    link = nullptr;
    return false;
}

bool ztbChartOfAccounts::FindAccount(size_t& index, ztbAccount*& found, const ztbAccount& account) const
{
    for (index = 0; index < mAccounts.size(); ++index) {
        ztbAccount* a = mAccounts[index].get();
        // Two net-income accounts match whatever their numbers are; other accounts match by number
        // alone, even if their types differ.
        if (a->HasSameNumber(account) || (account.GetType() == ztbAccount::kNetIncome &&
                                          a->GetType() == ztbAccount::kNetIncome)) {
            found = a;
            return true;
        }
    }
    found = nullptr;
    return false;
}

void ztbChartOfAccounts::Clear()
{
    mLinks.clear();
    mAccounts.clear();
    // Counting restarts at 0 and the Next functions increment before returning, so the first new
    // link id is 1 and 0 keeps meaning "not linked".
    mFormTags = mValueTags = mLinkIDs = 0;
}

void ztbChartOfAccounts::Reset(std::vector<std::unique_ptr<ztbAccount>>& accounts,
                               std::vector<std::unique_ptr<ztbLinkTaxLine>>& links)
{
    // Room is reserved in both lists before the first pointer moves, so running out of memory here
    // leaves the chart as it was. The links handed over still point at the accounts handed over,
    // so the caller must keep those accounts alive while it uses the links.
    accounts.reserve(accounts.size() + mAccounts.size());
    links.reserve(links.size() + mLinks.size());
    for (auto& a : mAccounts)
        accounts.push_back(std::move(a));
    for (auto& l : mLinks)
        links.push_back(std::move(l));
    mAccounts.clear();
    mLinks.clear();
    mFormTags = mValueTags = mLinkIDs = 0;
}

void ztbChartOfAccounts::BindLinks(zccFormSet* formSet)
{
    for (auto& l : mLinks)
        l->BindToFormSet(formSet);
}

void ztbChartOfAccounts::RelinkAccounts(zpError& rError)
{
    for (auto& a : mAccounts) {
        if (rError.IsError())
            return;
        if (a->GetLinkID() == 0)
            continue;
        size_t index = 0;
        ztbLinkTaxLine* link = nullptr;
        // An id with no link in this chart is passed over without an error, and the account keeps
        // that id.
        if (FindLinkByID(a->GetLinkID(), index, link))
            rError = link->AddAccount(a.get());
    }
}

void ztbChartOfAccounts::Store(zpError& rError, zosStream& out) const
{
    if (rError.IsError())
        return;
    // The counts are 16 bits wide: the readers never make more accounts.
    const uint16_t accounts = static_cast<uint16_t>(std::min<size_t>(mAccounts.size(), 0xFFFF));
    // Links are stored without a list of their accounts; the link id inside each stored account is
    // enough to rebuild it.
    const uint16_t links = static_cast<uint16_t>(std::min<size_t>(mLinks.size(), 0xFFFF));
    out << kChartVersion << static_cast<uint16_t>(0) << accounts << links;
    out << mFormTags << mValueTags << mLinkIDs;
    rError = out.GetStatus();
    for (uint16_t i = 0; i < accounts && rError.IsOK(); ++i)
        mAccounts[i]->Store(rError, out);
    for (uint16_t i = 0; i < links && rError.IsOK(); ++i)
        mLinks[i]->Store(rError, out);
}

void ztbChartOfAccounts::Load(zpError& rError, zosStream& in)
{
    // The old contents go even if rError is already set, so a chart never mixes old and newly read
    // objects.
    Clear();
    if (rError.IsError())
        return;
    uint16_t version = 0;
    // A chart of another version is left empty without setting an error, unlike the surrounding
    // data, whose version mismatch is reported.
    if (!Read(rError, in, version) || version != kChartVersion)
        return;
    uint16_t reserved = 0, accounts = 0, links = 0;
    uint32_t formTags = 0, valueTags = 0, linkIDs = 0;
    if (!Read(rError, in, reserved) || !Read(rError, in, accounts) || !Read(rError, in, links) ||
        !Read(rError, in, formTags) || !Read(rError, in, valueTags) || !Read(rError, in, linkIDs))
        return;
    mFormTags = formTags;
    mValueTags = valueTags;
    mLinkIDs = linkIDs;
    // Grown as objects arrive: the stored counts bound nothing allocated.
    for (uint16_t i = 0; i < accounts && rError.IsOK(); ++i) {
        auto account = std::make_unique<ztbAccount>();
        account->Load(rError, in);
        // An object that failed to load is dropped, but those read before it stay in the chart, so
        // the caller has to look at rError before using the result.
        if (rError.IsOK())
            mAccounts.push_back(std::move(account));
    }
    for (uint16_t i = 0; i < links && rError.IsOK(); ++i) {
        auto link = std::make_unique<ztbLinkTaxLine>();
        link->Load(rError, in);
        if (rError.IsOK())
            mLinks.push_back(std::move(link));
    }
    // Links follow the accounts in the stream, so the ids can be resolved only now. After a failed
    // read this call does nothing.
    RelinkAccounts(rError);
}

// ---------------------------------------------------------------- ztbPersistentData

ztbPersistentData::~ztbPersistentData() { delete mChart; }

const zccPersistentClassRecord* ztbPersistentData::GetClassRecord() const { return &gDataRecord; }

void ztbPersistentData::SetFileInfo(const ztbFileInfo& info)
{
    mInfo = info;
    SetFormSetModified();
}

void ztbPersistentData::SetState(uint32_t state)
{
    mState = state;
    SetFormSetModified();
}

zpError ztbPersistentData::Store(zosStream& out)
{
    out << kDataVersion << mInfo.setting1 << mInfo.setting2 << static_cast<uint8_t>(mInfo.setting3)
        << static_cast<uint8_t>(mInfo.incomeColumn);
    WriteLongText(out, mInfo.name);
    zpString path;
    std::string pathText;
    // If the full path cannot be had, an empty path is stored and the save goes on.
    if (mInfo.path.GetFullPath(path).IsOK())
        pathText = path.GetText();
    WriteLongText(out, pathText);
    // The last value tells Load whether a chart follows.
    out << ztbPackTime(mInfo.time) << static_cast<uint8_t>(mInfo.balanceColumn) << static_cast<uint16_t>(mState)
        << static_cast<uint16_t>(mChart != nullptr ? 1 : 0);
    zpError error = out.GetStatus();
    if (mChart != nullptr)
        mChart->Store(error, out);
    return error;
}

zpError ztbPersistentData::Load(zosStream& in, uint16_t& keep)
{
    zpError error = zccPersistentBase::Load(in, keep);
    if (error.IsError())
        return error;
    uint16_t version = 0;
    if (!Read(error, in, version))
        return error;
    if (version != kDataVersion)
        return zpCodedError(ktbErrBadStoredData, kThisFile, __LINE__, "stored trial-balance data of another version");
    uint8_t setting3 = 0, income = 0, balance = 0;
    uint16_t state = 0, present = 0;
    uint32_t packed = 0;
    std::string name, path;
    // The chain stops at the first failed read, and its order is the stored order. Most values go
    // through locals of the stored width and reach the members only after the whole chain has
    // succeeded.
    if (!Read(error, in, mInfo.setting1) || !Read(error, in, mInfo.setting2) || !Read(error, in, setting3) ||
        !Read(error, in, income) || !ReadLongText(error, in, name) || !ReadLongText(error, in, path) ||
        !Read(error, in, packed) || !Read(error, in, balance) || !Read(error, in, state) ||
        !Read(error, in, present))
        return error;
    mInfo.setting3 = setting3;
    mInfo.incomeColumn = income;
    mInfo.balanceColumn = balance;
    mInfo.name = name;
    // Reset first because Set is skipped for an empty stored path, which would otherwise leave the
    // previous path in place.
    mInfo.path = zosPath();
    if (!path.empty())
        mInfo.path.Set(path.c_str());
    mInfo.time = ztbUnpackTime(packed);
    mState = state;
    if (present != 0) {
        // The new chart is allocated before the old one is deleted, so lack of memory keeps the
        // old one. Pointers taken from GetChart earlier are dangling after the swap. If the data
        // holds no chart, the current one stays.
        auto* chart = new (std::nothrow) ztbChartOfAccounts();
        if (chart == nullptr)
            return zpCodedError(ktbErrNoMemory, kThisFile, __LINE__, "no memory for a chart of accounts");
        delete mChart;
        mChart = chart;
        mChart->Load(error, in);
    }
    return error;
}
