// The TXF format parser.
#include "Src/High/SS/Pip/pipTxfPr.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>

#include "Src/High/SS/Importables/imFact.h"
#include "Src/High/SS/Importables/imInst.h"
#include "Src/High/SS/Pip/pipTxfEn.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"

// Turns a TXF stream into importable instances in stages that share one stream and so must run in
// order: the header, then the records, then the mapping. The lines of a record gather in a
// ztxRecordLines until "^"; the number of its description, date and amount lines then picks a
// layout, and the result is a ztxTransaction of texts sorted by key. The mapping engine makes
// instances of the transactions, which are then ordered and checked against the import limits.
// Errors travel in rError, and the reading steps do nothing once it is set.
static const char kThisFile[] = "Src/High/SS/Pip/pipTxfPr";

namespace {

// The position of a name is its key: FindKey returns the index and GetName reads it back, so the
// order here must match the key constants of TXFDataInfo.
const char* const kNames[TXFDataInfo::kKeyCount] = {
    "ACCOUNT",  "AMOUNT",       "AMOUNTPAID", "CATEGORY", "CHECKNUMBER",         "CLASS",       "COMPANY",
    "COSTBASIS", "DATE",        "DATEACQUIRED", "DATEPAID", "DATESOLD",          "DEPRECIATIONALLOWED", "DESCRIPTION",
    "DETAIL",   "MEMO",         "PAYEE",      "SALESNET", "SECURITY",            "STATEINITIALS"};

// The digits after the line code as an unsigned 16-bit number (leading blanks skipped).
uint16_t Number(const std::string& text)
{
    // Text without leading digits gives 0, which ReadHeader takes as no version and
    // MakeTransaction as no reference number. Reading stops at the first other character, so "
    // 27x" gives 27.
    size_t i = text.find_first_not_of(' ');
    uint16_t n = 0;
    for (; i != std::string::npos && i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        n = uint16_t(n * 10 + (text[i] - '0'));
    return n;
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// At most length characters from offset; empty past the end.
std::string Column(const std::string& text, size_t offset, size_t length)
{
    // The test is needed because substr throws when the offset lies beyond the end of the text.
    return offset < text.size() ? text.substr(offset, length) : std::string();
}

zpError Coded(Error_t_t code, uint32_t line, const char* text) { return zpCodedError(code, kThisFile, line, text); }

}  // namespace

// ------------------------------------------------------------ data items

int TXFDataInfo::Compare(const zpBase& other) const
{
    const uint32_t o = static_cast<const TXFDataInfo&>(other).mKey;
    return mKey < o ? -1 : (mKey > o ? 1 : 0);
}

bool TXFDataInfo::FindKey(const char* name, uint32_t& key, Part& part)
{
    // The part is set even when no name matches, while key keeps its old value then; callers must
    // look at the result before using key.
    part = Part::kWhole;
    if (name == nullptr)
        return false;
    for (uint32_t k = 0; k < kKeyCount; ++k)
        if (std::strcmp(name, kNames[k]) == 0) {
            key = k;
            return true;
        }
    // These names have no data item of their own. They all read the category item, and part tells
    // which piece of its text is meant.
    static const struct {
        const char* name;
        Part part;
    } kAccountNames[] = {{"ZMACCOUNT", Part::kWhole}, {"ZMMAJORACCOUNT", Part::kMajor}, {"ZMSUBACCOUNT", Part::kSub}};
    for (const auto& a : kAccountNames)
        if (std::strcmp(name, a.name) == 0) {
            key = kCategory;
            part = a.part;
            return true;
        }
    return false;
}

const char* TXFDataInfo::GetName(uint32_t key) { return key < kKeyCount ? kNames[key] : nullptr; }

// ------------------------------------------------------------ transactions

const zpString* ztxTransaction::FindData(uint32_t key) const
{
    // The binary search relies on mData being sorted by key without duplicates, which SetData
    // maintains. The returned pointer leads into the stored item, so it must not outlive the
    // transaction.
    auto at = std::lower_bound(mData.begin(), mData.end(), key,
                               [](const std::unique_ptr<TXFDataInfo>& d, uint32_t k) { return d->GetKey() < k; });
    return at != mData.end() && (*at)->GetKey() == key ? &(*at)->GetText() : nullptr;
}

bool ztxTransaction::GetData(uint32_t key, zpString& out) const
{
    const zpString* text = FindData(key);
    if (text == nullptr)
        return false;
    out.Assign(*text);
    return true;
}

void ztxTransaction::SetData(zpError& rError, uint32_t key, const char* text)
{
    if (rError.IsError())
        return;
    // The lower bound serves both cases: it is either the item that already has this key, whose
    // text is replaced, or the place where a new item keeps the order FindData needs.
    auto at = std::lower_bound(mData.begin(), mData.end(), key,
                               [](const std::unique_ptr<TXFDataInfo>& d, uint32_t k) { return d->GetKey() < k; });
    if (at != mData.end() && (*at)->GetKey() == key) {
        rError = (*at)->SetText(text);
        return;
    }
    try {
        mData.insert(at, std::make_unique<TXFDataInfo>(key, text));
    } catch (const std::bad_alloc&) {
        rError = Coded(3, __LINE__, "no memory for a TXF data item");
    }
}

// ------------------------------------------------------------ record lines

ztxRecordLines::ztxRecordLines(const ztxHeader& header) : swapped(SwapsAmounts(header)) {}

bool ztxRecordLines::SwapsAmounts(const ztxHeader& header)
{
    const char* program = header.program.GetText();
    if (program == nullptr)
        return false;
    // The program name may stand anywhere in the header text, but the file version must match as
    // well; the same program with another version keeps the normal order of amounts.
    if (std::strstr(program, "Tovenar 6.0M") != nullptr && (header.version == 27 || header.version == 30))
        return true;
    return std::strstr(program, "Tovenar 7.0") != nullptr && header.version == 33;
}

std::unique_ptr<ztxTransaction> ztxRecordLines::MakeTransaction(zpError& rError) const
{
    if (rError.IsError())
        return nullptr;
    // This test comes before the one for empty records, so a record without a reference number is
    // an error even when it holds no data lines.
    if (reference == 0) {
        rError = Coded(ktxErrNoReference, __LINE__, "A TXF record has no reference number.");
        return nullptr;
    }
    const size_t p = descriptions.size(), d = dates.size(), a = amounts.size();
    // A null result without an error means there is nothing to import, for example a record with
    // only a reference and a type line. The caller skips it.
    if (p == 0 && d == 0 && a == 0)
        return nullptr;
    std::unique_ptr<ztxTransaction> t(new (std::nothrow) ztxTransaction);
    if (t == nullptr) {
        rError = Coded(3, __LINE__, "no memory for a TXF transaction");
        return nullptr;
    }
    t->SetReferenceNumber(reference);
    t->SetCopy(copy);
    t->SetLine(line);
    // SetData does nothing once rError is set, so the calls below can follow each other and one
    // test at the end is enough.
    auto set = [&](uint32_t key, const std::string& text) { t->SetData(rError, key, text.c_str()); };
    if (p == 0 && d == 0 && a == 1) {
        set(TXFDataInfo::kAmount, amounts[0]);
    } else if (p == 1 && d == 0 && a <= 1) {
        set(TXFDataInfo::kDescription, descriptions[0]);
        // The amount is optional in this layout; a description alone still makes a transaction,
        // without an amount item.
        if (a == 1)
            set(TXFDataInfo::kAmount, amounts[0]);
    } else if (p == 1 && d == 1 && a == 1) {
        set(TXFDataInfo::kStateInitials, descriptions[0]);
        set(TXFDataInfo::kDatePaid, dates[0]);
        set(TXFDataInfo::kAmountPaid, amounts[0]);
    } else if (p == 1 && d == 2 && (a == 2 || a == 3)) {
        set(TXFDataInfo::kSecurity, descriptions[0]);
        set(TXFDataInfo::kDateAcquired, dates[0]);
        set(TXFDataInfo::kDateSold, dates[1]);
        // Two amounts are normally cost basis, then sales: "100" and "150" give a cost of 100 and
        // sales of 150, and a swapped file gives a cost of 150 and sales of 100. With three
        // amounts the order is never swapped.
        const bool swap = a == 2 && swapped;
        set(TXFDataInfo::kCostBasis, amounts[swap ? 1 : 0]);
        set(TXFDataInfo::kSalesNet, amounts[swap ? 0 : 1]);
        if (a == 3)
            set(TXFDataInfo::kDepreciationAllowed, amounts[2]);
    } else {
        rError = Coded(ktxErrLayout, __LINE__, "A TXF record's description, date and amount lines fit no layout.");
        return nullptr;
    }
    if (rError.IsOK() && !detail.empty()) {
        set(TXFDataInfo::kDetail, detail);
        // The detail line is stored whole and also split, so mappings can ask for the full text or
        // for a single piece of it.
        SplitDetail(rError, detail, *t);
    }
    return rError.IsOK() ? std::move(t) : nullptr;
}

void ztxRecordLines::SplitDetail(zpError& rError, const std::string& detail, ztxTransaction& transaction)
{
    // A blank at index 8 marks a date of 8 characters; otherwise the date is taken as 10
    // characters wide and each later column moves right by 2. The account then starts at 9 or 11,
    // and the category at 129 or 131.
    const size_t o = detail.size() > 8 && detail[8] == ' ' ? 0 : 2;
    const std::string columns[6] = {Column(detail, 0, o == 0 ? 8 : 10), Column(detail, o + 9, 30),
                                    Column(detail, o + 40, 6),          Column(detail, o + 47, 40),
                                    Column(detail, o + 88, 40),         Column(detail, o + 129, 15)};
    static const uint32_t kKeys[6] = {TXFDataInfo::kDate,  TXFDataInfo::kAccount, TXFDataInfo::kCheckNumber,
                                      TXFDataInfo::kPayee, TXFDataInfo::kMemo,    TXFDataInfo::kCategory};
    // The columns are tested untrimmed, so a field of blanks counts as present and is stored as
    // empty text. In effect the line must reach into the category column; a shorter one is read as
    // free form below.
    if (std::all_of(std::begin(columns), std::end(columns), [](const std::string& c) { return !c.empty(); })) {
        for (int i = 0; i < 6; ++i)
            transaction.SetData(rError, kKeys[i], Trimmed(columns[i]).c_str());
        return;
    }
    // In the free form the first pair of blanks parts the payee from the category. "01/02/99
    // Checking 123 Grocer  Food" splits into "01/02/99 Checking 123 Grocer" and "Food"; three cuts
    // at a blank then leave "Grocer" as payee.
    const size_t pair = detail.find("  ");
    std::string left = pair != std::string::npos ? detail.substr(0, pair) : std::string();
    std::string right = pair != std::string::npos ? detail.substr(pair + 2) : std::string();
    // The parts count before they are trimmed: trailing blanks still split.
    if (!left.empty() && !right.empty()) {
        left = Trimmed(left);
        right = Trimmed(right);
        // The free form leads with date, account and check number before the payee.
        for (int i = 0; i < 3; ++i) {
            const size_t blank = left.find(' ');
            if (blank == std::string::npos || blank < 1)
                break;
            left.erase(0, blank + 1);
        }
    } else {
        // Without a pair of blanks, or with nothing on one side of it, the whole line is the payee
        // and no leading words are cut. The category item is still stored, with empty text.
        left = Trimmed(detail);
        right.clear();
    }
    transaction.SetData(rError, TXFDataInfo::kPayee, left.c_str());
    transaction.SetData(rError, TXFDataInfo::kCategory, right.c_str());
}

// ------------------------------------------------------------ the parser

ztxFormatParser::ztxFormatParser(zpError& rError, zimImportableFactory* factory)
    : zimFormatParser(kFormatKind, factory)
{
    Build(rError, kFormatName);
}

ztxFormatParser::ztxFormatParser(zpError& rError, const char* formatName, zimImportableFactory* factory,
                                 uint16_t keepSigns)
    : zimFormatParser(kFormatKind, factory), mKeepSigns(keepSigns)
{
    Build(rError, formatName != nullptr ? formatName : kFormatName);
}

ztxFormatParser::~ztxFormatParser() = default;

void ztxFormatParser::Build(zpError& rError, const char* formatName)
{
    if (rError.IsError())
        return;
    if (mName.Assign(formatName).IsError()) {
        rError = Coded(3, __LINE__, "no memory for the TXF format name");
        return;
    }
    zctFormSetList* list = mFactory != nullptr ? mFactory->GetFormSetTemplateList() : nullptr;
    // The index reads the version ranges of all lists while it is built and may set rError itself.
    // The object exists even then, so success shows in rError and not in mIndex alone.
    mIndex.reset(new (std::nothrow) ztxMappingIndex(rError, list != nullptr ? list->GetApplicationFormSet() : nullptr));
    if (mIndex == nullptr && rError.IsOK())
        rError = Coded(3, __LINE__, "no memory for the TXF mapping index");
}

void ztxFormatParser::ReadHeader(zpError& rError, zosStream& in, ztxHeader& header)
{
    if (rError.IsError())
        return;
    bool valid = false, closed = false;
    std::string line;
    // The status is tested before each read, so a line whose read also ends the stream is still
    // handled.
    while (!closed && in.GetStatus().IsOK()) {
        in.ReadLine(line);
        if (line.empty())
            continue;
        if (line[0] == '^') {
            closed = true;
            break;
        }
        if (line.size() < 2)
            continue;
        const std::string text = line.substr(1);
        switch (line[0]) {
        case 'A': header.program.Assign(text); break;
        case 'D': header.exportDate.Assign(text); break;
        case 'V':
            // A version line without a usable number does not count, so a header with only such
            // lines ends in the error for a missing version.
            header.version = Number(text);
            valid = valid || header.version != 0;
            break;
        default: break;
        }
    }
    const Error_t_t status = in.GetStatus().GetCode();
    // The truncated header is tested first: a file that stops before "^" reports that, even when
    // its version is missing too. A "^" as the very last line is no error here.
    if (!closed && status == 146)
        rError = Coded(ktxErrHeaderEnd, __LINE__, "The TXF file ends inside its header.");
    else if (!valid)
        rError = Coded(ktxErrNoVersion, __LINE__, "The TXF header names no version.");
    else if (status == ktxErrRecord)
        rError = in.GetStatus();
}

void ztxFormatParser::ReadTransactions(zpError& rError, zosStream& in,
                                       std::vector<std::unique_ptr<ztxTransaction>>* out, const ztxHeader& header)
{
    if (rError.IsError())
        return;
    std::unique_ptr<ztxRecordLines> record(new (std::nothrow) ztxRecordLines(header));
    if (record == nullptr) {
        rError = Coded(3, __LINE__, "no memory for a TXF record");
        return;
    }
    // The first record counts as following a summary.
    bool previousSummary = true;
    // Closes the current record. A dropped record is never built, so its reference number and
    // layout go unchecked. With a null out the records are still built and checked, but not kept.
    auto finish = [&]() {
        if (!record->dropped) {
            std::unique_ptr<ztxTransaction> t = record->MakeTransaction(rError);
            if (t != nullptr && out != nullptr) {
                try {
                    out->push_back(std::move(t));
                } catch (const std::bad_alloc&) {
                    rError = Coded(3, __LINE__, "no memory for a TXF transaction");
                }
            }
        }
    };
    std::string line;
    while (rError.IsOK() && in.GetStatus().IsOK()) {
        in.ReadLine(line);
        if (line.empty())
            continue;
        std::string text = line.substr(1);
        uint16_t* once = nullptr;
        switch (line[0]) {
        case '^':
            finish();
            if (rError.IsError())
                return;
            record.reset(new (std::nothrow) ztxRecordLines(header));
            if (record == nullptr) {
                rError = Coded(3, __LINE__, "no memory for a TXF record");
                return;
            }
            // The fresh record has hasLines false, so a file that ends right after "^" does not
            // close an empty record, which would fail for want of a reference number.
            continue;
        case '$': record->amounts.push_back(std::move(text)); break;
        case 'D': record->dates.push_back(std::move(text)); break;
        case 'P': record->descriptions.push_back(std::move(text)); break;
        case 'N':
            record->reference = Number(text);
            once = &record->referenceLines;
            break;
        case 'C':
            record->copy = Number(text);
            once = &record->copyLines;
            break;
        case 'L':
            record->line = Number(text);
            once = &record->lineLines;
            break;
        case 'X':
            record->detail = std::move(text);
            once = &record->detailLines;
            break;
        case 'T': {
            // For the types "S", "D", "D", "S" the first summary is kept and the last one dropped.
            // A record without a type line leaves previousSummary as it was.
            const bool summary = !text.empty() && text[0] == 'S';
            // A summary after detail records repeats their sums.
            if (summary && !previousSummary)
                record->dropped = true;
            previousSummary = summary;
            once = &record->typeLines;
            break;
        }
        // Unknown line codes skip the bookkeeping below, so a record made only of them does not
        // count as started at the end of the file.
        default: continue;
        }
        record->hasLines = true;
        // Amount, date and description lines leave once null and may repeat, since their number
        // selects the layout. A second line of the other kinds sets the error, which also ends the
        // loop.
        if (once != nullptr && ++*once > 1)
            rError = Coded(ktxErrRecord, __LINE__, "A TXF record repeats a line it holds once.");
    }
    if (rError.IsError())
        return;
    // This comes before the last record is closed, so a record cut short by such a stream error is
    // not imported.
    if (in.GetStatus().GetCode() == ktxErrRecord) {
        rError = in.GetStatus();
        return;
    }
    // The last record of a file may lack its "^": it is imported, or refused like any record, never
    // dropped while the import succeeds (issue #233).
    if (record->hasLines)
        finish();
}

void ztxFormatParser::Parse(zpError& rError, zosStream& in, zccFormSet* formSet, const std::vector<zpString>* filter,
                            std::vector<zimImportableInstance*>& out, uint16_t maximum,
                            zimParseStatusCallback* callback)
{
    if (rError.IsError())
        return;
    mStockDetails = 0;
    if (mIndex == nullptr) {
        rError = Coded(3, __LINE__, "the TXF parser has no mapping index");
        return;
    }
    try {
        ztxHeader header;
        std::vector<std::unique_ptr<ztxTransaction>> transactions;
        // No test is needed between the two reads: after a header error ReadTransactions returns
        // at once and the transactions stay empty.
        ReadHeader(rError, in, header);
        ReadTransactions(rError, in, &transactions, header);
        if (rError.IsOK() && !transactions.empty()) {
            ztxMappingEngine engine(mIndex.get(), mFactory, mKeepSigns);
            engine.Map(rError, out, filter, header, transactions, callback);
        }
        if (rError.IsError())
            return;
        for (const zimImportableInstance* instance : out) {
            if (instance->GetName().Compare("STOCKINFO") != 0)
                continue;
            for (uint16_t i = 0; i < instance->GetChildCount(); ++i) {
                const zimImportableOrValueBase* child = instance->GetChild(i);
                // Children can be instances or values; the class test keeps a plain value that
                // happens to be named DETAILS out of the count.
                if (child->GetClassID() == zimImportableInstance::kClassID && child->GetName().Compare("DETAILS") == 0)
                    ++mStockDetails;
            }
        }
        OrderInstances(rError, formSet, out);
        if (rError.IsError())
            return;
        const uint32_t limit = GetImportLimit(rError, formSet);
        if (rError.IsError())
            return;
        const size_t count = out.size();
        // The instances and the stock details are each held against the limit, not their sum: with
        // a limit of 100, 60 instances and 80 details pass. The form set's limit is tested first,
        // and a maximum of 0 means the caller sets none. On either error the instances stay in
        // out.
        if (count > limit || mStockDetails > limit)
            rError = Coded(ktxErrFormSetLimit, __LINE__, "The TXF file holds more records than the form set takes.");
        else if (maximum != 0 && (count > maximum || mStockDetails > maximum))
            rError = Coded(ktxErrCallerLimit, __LINE__, "The TXF file holds more records than allowed.");
    } catch (const zpExceptionBase& e) {
        rError = e;
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so its handler must stand before the general
        // one to keep its own error code.
        rError = Coded(3, __LINE__, "no memory for the TXF import");
    } catch (const std::exception&) {
        rError = Coded(4, __LINE__, "a library exception ended the TXF import");
    }
}
