// ztxFormatParser: the format parser TXF files enter through.
//
// TXF, the published tax-data exchange format that personal-finance and
// accounting programs export, is plain text of one-letter-coded lines: a
// header ("V" version, "A" program, "D" export date) up to a line "^", then
// records, each ending with "^". Every record becomes a ztxTransaction
// (reference number, copy, line and named data items), which the TXF mapping
// engine turns into importable instances by the form set's TXF mappings; the
// instances are then ordered for the form set and counted against the form
// set's and the caller's limits.
//
// Lines are read whole, whatever their length, and every column cut is
// bounded by the line; at the end of the file a record whose "^" is missing
// is taken as complete.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/SS/Importables/imParser.h"
#include "Src/High/SS/Pip/pipTxfIx.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccFormSet;
class zimImportableInstance;
class zimParseStatusCallback;
class zosStream;

// The stream ended before the header's "^".
inline constexpr Error_t_t ktxErrHeaderEnd = 10400;
// The header has no version line with a number other than 0.
inline constexpr Error_t_t ktxErrNoVersion = 10401;
// A record has no reference number.
inline constexpr Error_t_t ktxErrNoReference = 10402;
// A record's counts of "P", "D" and "$" lines fit no layout.
inline constexpr Error_t_t ktxErrLayout = 10403;
// A record repeats a line that it may hold once; or the stream reported a cut value.
inline constexpr Error_t_t ktxErrRecord = 120;
// More instances or stock details than the form set takes.
inline constexpr Error_t_t ktxErrFormSetLimit = 10506;
// More instances or stock details than the caller allows.
inline constexpr Error_t_t ktxErrCallerLimit = 10341;

// A named data item of a record.
class TXFDataInfo : public zpBase {
public:
    enum : uint32_t {
        kAccount = 0,
        kAmount,
        kAmountPaid,
        kCategory,
        kCheckNumber,
        kClass,
        kCompany,
        kCostBasis,
        kDate,
        kDateAcquired,
        kDatePaid,
        kDateSold,
        kDepreciationAllowed,
        kDescription,
        kDetail,
        kMemo,
        kPayee,
        kSalesNet,
        kSecurity,
        kStateInitials,
        kKeyCount
    };
    // How a name of a mapping's source list reads its item.
    enum class Part { kWhole, kMajor, kSub };

    TXFDataInfo(uint32_t key, const char* text) : mKey(key) { mText.Assign(text); }
    // By key.
    int Compare(const zpBase& other) const override;
    uint32_t GetKey() const { return mKey; }
    const zpString& GetText() const { return mText; }
    zpError SetText(const char* text) { return mText.Assign(text); }

    // The key that name (one of the 23 names, exact case) stands for; false for any other name.
    static bool FindKey(const char* name, uint32_t& key, Part& part);
    // The name of a key; null past the keys.
    static const char* GetName(uint32_t key);

private:
    uint32_t mKey;
    zpString mText;
};

class ztxHeader : public zpBase {
public:
    uint16_t version = 0;
    zpString program;
    zpString exportDate;
};

class ztxTransaction : public zpBase {
public:
    ztxTransaction() = default;
    ~ztxTransaction() override = default;
    ztxTransaction(const ztxTransaction&) = delete;
    ztxTransaction& operator=(const ztxTransaction&) = delete;

    // The item's text; false when the transaction has none of key.
    bool GetData(uint32_t key, zpString& out) const;
    // The item's text or null.
    const zpString* FindData(uint32_t key) const;
    // Replaces the text of key, or adds the item (3 without memory).
    void SetData(zpError& rError, uint32_t key, const char* text);
    uint16_t GetDataCount() const { return uint16_t(mData.size()); }

    uint16_t GetReferenceNumber() const { return mReference; }
    void SetReferenceNumber(uint16_t reference) { mReference = reference; }
    // 0 reads as 1.
    uint16_t GetCopy() const { return mCopy; }
    void SetCopy(uint16_t copy) { mCopy = copy == 0 ? 1 : copy; }
    uint16_t GetLine() const { return mLine; }
    void SetLine(uint16_t line) { mLine = line == 0 ? 1 : line; }

private:
    uint16_t mReference = 0;
    uint16_t mCopy = 1;
    uint16_t mLine = 1;
    std::vector<std::unique_ptr<TXFDataInfo>> mData;  // by key
};

// The lines of the record being read.
class ztxRecordLines : public zpBase {
public:
    explicit ztxRecordLines(const ztxHeader& header);

    // Whether the header's program and version swap the two amounts of a capital-gain record.
    static bool SwapsAmounts(const ztxHeader& header);
    // The record as a transaction; null (no error) for a record without P, D and $ lines.
    std::unique_ptr<ztxTransaction> MakeTransaction(zpError& rError) const;
    // Cuts the detail text into its columns, or splits it in the free form.
    static void SplitDetail(zpError& rError, const std::string& detail, ztxTransaction& transaction);

    std::vector<std::string> descriptions;
    std::vector<std::string> dates;
    std::vector<std::string> amounts;
    std::string detail;
    uint16_t reference = 0;
    uint16_t copy = 1;
    uint16_t line = 1;
    bool swapped = false;
    // Lines of the kinds a record holds once, and whether any data line came.
    uint16_t typeLines = 0, referenceLines = 0, copyLines = 0, lineLines = 0, detailLines = 0;
    bool hasLines = false;
    bool dropped = false;
};

class ztxFormatParser : public zimFormatParser {
public:
    static constexpr uint32_t kFormatKind = 0;
    static constexpr const char* kFormatName = "TXF";

    // The mapping index is built over the factory's APPLICATION form set (its errors in rError).
    ztxFormatParser(zpError& rError, zimImportableFactory* factory);
    ztxFormatParser(zpError& rError, const char* formatName, zimImportableFactory* factory, uint16_t keepSigns);
    ~ztxFormatParser() override;
    ztxFormatParser(const ztxFormatParser&) = delete;
    ztxFormatParser& operator=(const ztxFormatParser&) = delete;

    // The whole import of one TXF stream into new instances appended to out
    // (the caller owns them, also on error). filter: the importable names
    // mapped (null: all); maximum: the caller's limit (0: none).
    void Parse(zpError& rError, zosStream& in, zccFormSet* formSet, const std::vector<zpString>* filter,
               std::vector<zimImportableInstance*>& out, uint16_t maximum, zimParseStatusCallback* callback);

    static void ReadHeader(zpError& rError, zosStream& in, ztxHeader& header);
    // Transactions appended to out (null: read and dropped).
    static void ReadTransactions(zpError& rError, zosStream& in, std::vector<std::unique_ptr<ztxTransaction>>* out,
                                 const ztxHeader& header);

    uint16_t GetKeepSigns() const { return mKeepSigns; }
    uint32_t GetStockDetails() const { return mStockDetails; }
    const ztxMappingIndex* GetMappingIndex() const { return mIndex.get(); }

private:
    void Build(zpError& rError, const char* formatName);

    std::unique_ptr<ztxMappingIndex> mIndex;
    uint16_t mKeepSigns = 0;
    uint32_t mStockDetails = 0;
};
