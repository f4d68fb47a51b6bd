// Readers of exported trial balances.
#include "Src/High/SS/TBImp/tbStream.h"

#include <cstring>
#include <memory>

#include "Src/High/SS/TBImp/tbDecml.h"
#include "Src/High/SS/TBImp/tbModel.h"
#include "Src/High/SS/TBImp/tbPers.h"
#include "Src/High/SS/TBImp/tbTags.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Turns an exported trial balance, either fixed-width text or a dBase table, into accounts in a
// chart. ReadChart drives both formats: the header step sets the lengths, the descriptor step
// fills the column list, the stream moves to the end of the header, and then records are read and
// parsed one by one. The formats supply these steps, while the base ParseRecord cuts columns for
// both from the shared column list and the count of bytes that arrived. The steps depend on that
// order, since the buffer size and the column checks come from the header. After an error the
// chart is left empty.
static const char kThisFile[] = "tbStream";

namespace {

// The chart's lists are counted in 16 bits when stored.
constexpr size_t kMaxAccounts = 0xFFFE;
// The columns of the narrow text layout end at 77 + 13 = 90, so a shorter line cannot hold a full
// record and is skipped as a heading or blank line would be.
constexpr size_t kMinLine = 90;

zpError BadFile(uint32_t line, const char* text) { return zpCodedError(ktbErrBadDbaseFile, kThisFile, line, text); }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; }

std::string TrimLeft(std::string text)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    return text.substr(i);
}

std::string Trim(std::string text)
{
    text = TrimLeft(std::move(text));
    while (!text.empty() && IsBlank(text.back()))
        text.pop_back();
    return text;
}

uint32_t ToUShort(const std::string& text)
{
    // Reads leading digits and stops at the first other character: "12a" gives 12, while a blank
    // text gives 0. A number above 65535, such as "70000", also gives 0, which for a link id means
    // "not linked". The limit is tested after each digit, so the 32-bit value cannot overflow.
    const std::string t = Trim(text);
    uint32_t value = 0;
    for (char c : t) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + static_cast<uint32_t>(c - '0');
        if (value > 0xFFFF)
            return 0;
    }
    return value;
}

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p)
{
    // Each byte is widened before its shift; a top byte of 128 or more would otherwise be shifted
    // into the sign bit of an int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

// ---------------------------------------------------------------- ztbICalventoStream

void ztbICalventoStream::ReadChart(zpError& rError, ztbChartOfAccounts& chart)
{
    chart.Clear();
    ReadHeader(rError);
    if (rError.IsOK())
        ReadFieldDescriptors(rError);
    // Records start where the header says, which in a dBase file may lie beyond the last column
    // descriptor. For text this is position 0.
    if (rError.IsOK())
        rError = SetPosition(mHeaderLength);
    if (rError.IsError()) {
        chart.Clear();
        return;
    }
    std::vector<char> buffer(mRecordLength, '\0');
    for (;;) {
        // The status of a read is kept apart from rError because a last record can arrive together
        // with the end of the stream. That record is parsed first and the status is looked at
        // afterwards.
        zpError status(0);
        const bool got = ReadRecord(status, buffer);
        if (got) {
            std::unique_ptr<ztbAccount> account(ParseRecord(rError, buffer, true));
            if (rError.IsError())
                break;
            // A null account without an error is a record to skip, such as a deleted dBase row.
            if (account) {
                // The limit of 65534 leaves one place for the net-income account added below, so
                // the total still fits the 16-bit count of 65535.
                if (chart.GetAccountCount() >= kMaxAccounts) {
                    rError = BadFile(__LINE__, "more accounts than a chart holds");
                    break;
                }
                chart.AddAccount(std::move(account));
            }
        }
        if (status.IsError()) {
            // Reaching the end of the stream is the normal way out; other codes are passed on and
            // empty the chart.
            if (status.GetCode() != ktbErrEndOfStream)
                rError = status;
            break;
        }
    }
    // The number of accounts actually kept replaces the count from the header, which does not
    // control the loop.
    mRecordCount = static_cast<uint32_t>(chart.GetAccountCount());
    // A net-income account is computed only if no record carried the type code '*' and there is at
    // least one account.
    if (rError.IsOK() && chart.GetAccountCount() != 0 && !mNetIncome)
        AddNetIncomeAccount(rError, chart);
    if (rError.IsError())
        chart.Clear();
}

ztbAccount* ztbICalventoStream::ParseRecord(zpError& rError, const std::vector<char>& buffer, bool display)
{
    if (rError.IsError())
        return nullptr;
    std::string number, shown, description, balances[4];
    uint32_t type = 0;
    uint32_t linkID = 0;
    bool hasDisplay = false;
    // The buffer is reused, so bytes past mFilled may belong to an earlier, longer line and must
    // not be read as columns.
    const size_t filled = std::min(mFilled, buffer.size());
    for (const ztbField& field : mFields) {
        // Columns are cut inside the data that arrived.
        std::string text;
        // With 90 bytes in the wide layout, the column at 82 gets 8 of its 13 characters and the
        // column at 95 stays empty.
        if (field.offset < filled)
            text.assign(buffer.data() + field.offset, std::min<size_t>(field.length, filled - field.offset));
        switch (field.kind) {
        case kTypeCode: {
            // A type column that lies beyond the data yields code 0 and is refused like an unknown
            // letter.
            const char code = text.empty() ? '\0' : text[0];
            if (code == 'Y')
                type = ztbAccount::kIncome;
            else if (code == 'N')
                type = ztbAccount::kBalanceSheet;
            else if (code == '*') {
                type = ztbAccount::kNetIncome;
                mNetIncome = true;
            } else {
                rError = zpCodedError(ktbErrBadAccountType, kThisFile, __LINE__, "an account type other than Y, N, *");
                return nullptr;
            }
            break;
        }
        case kNumber:
            number = Trim(text);
            break;
        case kDisplay:
            hasDisplay = true;
            shown = Trim(text);
            break;
        case kDescription:
            description = Trim(text);
            break;
        case kBalance0:
        case kBalance1:
        case kBalance2:
        case kBalance3:
            // The four balance kinds must have consecutive values for this index to work. Only
            // leading blanks are removed here, unlike the other texts.
            balances[field.kind - kBalance0] = TrimLeft(text);
            break;
        case kReference:
            linkID = ToUShort(text);
            break;
        default:
            break;
        }
    }
    // The text layouts have no display column, so the account number is shown instead. The dBase
    // reader passes false and keeps the display text as read, even if it is empty.
    if (display && (!hasDisplay || shown.empty()))
        shown = number;
    auto* account = new (std::nothrow) ztbAccount(number, type, shown, description, balances[0], balances[1],
                                                  balances[2], balances[3], linkID);
    if (account == nullptr)
        rError = zpCodedError(ktbErrNoMemory, kThisFile, __LINE__, "no memory for an account");
    return account;
}

void ztbICalventoStream::AddNetIncomeAccount(zpError& rError, ztbChartOfAccounts& chart)
{
    ztbDecimal sums[4];
    for (size_t i = 0; i < chart.GetAccountCount(); ++i) {
        const ztbAccount* a = chart.GetAccount(i);
        // Only income accounts count towards net income, each of the four balance columns being
        // summed by itself. Amounts of 1500 and -400 in one column contribute 1100 there.
        if (a->GetType() != ztbAccount::kIncome)
            continue;
        for (uint32_t c = 0; c < 4; ++c) {
            std::string text;
            a->GetBalance(c, text);
            sums[c].Add(ztbDecimal::FromText(text));
        }
    }
    auto account = std::unique_ptr<ztbAccount>(new (std::nothrow) ztbAccount(
        "XXXX", ztbAccount::kNetIncome, "XXXX", "Net Income", sums[0].Format(0), sums[1].Format(0),
        sums[2].Format(0), sums[3].Format(0), 0));
    if (!account) {
        rError = zpCodedError(ktbErrNoMemory, kThisFile, __LINE__, "no memory for the net-income account");
        return;
    }
    // Added after the loop, so the new account is not part of its own sums. It has link id 0 and
    // so starts unlinked.
    chart.AddAccount(std::move(account));
    mRecordCount = static_cast<uint32_t>(chart.GetAccountCount());
}

// ---------------------------------------------------------------- ztbIAsciiStream

void ztbIAsciiStream::ReadHeader(zpError& rError)
{
    if (rError.IsError())
        return;
    mRecordCount = 0;
    // Each length is one more than the end of the last column: 77 + 13 = 90 and 95 + 13 = 108.
    mRecordLength = mLayout == 0 ? 91 : 109;
    mHeaderLength = 0;
}

void ztbIAsciiStream::ReadFieldDescriptors(zpError& rError)
{
    if (rError.IsError())
        return;
    // Columns touch one another, so a changed width shifts all that follow. The wide layout has a
    // 30-character number in place of 12, and its later columns therefore start 18 further on.
    if (mLayout == 0)
        mFields = {{kTypeCode, 0, 1},    {kNumber, 1, 12},    {kDescription, 13, 25}, {kBalance0, 38, 13},
                   {kBalance1, 51, 13}, {kBalance2, 64, 13}, {kBalance3, 77, 13}};
    else
        mFields = {{kTypeCode, 0, 1},    {kNumber, 1, 30},    {kDescription, 31, 25}, {kBalance0, 56, 13},
                   {kBalance1, 69, 13}, {kBalance2, 82, 13}, {kBalance3, 95, 13}};
}

bool ztbIAsciiStream::ReadRecord(zpError& rError, std::vector<char>& buffer)
{
    for (;;) {
        const uint32_t stored = ReadLine(buffer.data(), static_cast<uint32_t>(buffer.size()));
        const zpError status = GetStatus();
        // A long enough line is returned even if the stream reported its end or an error with it;
        // the status goes along for ReadChart to judge.
        if (stored >= kMinLine) {
            mFilled = stored;
            rError = status;
            return true;
        }
        if (status.IsError()) {
            rError = status;
            return false;
        }
    }
}

// ---------------------------------------------------------------- ztbIDbaseStream

bool ztbIDbaseStream::ReadBytes(zpError& rError, void* dest, uint32_t count)
{
    zosRawBlock block;
    block.length = count;
    block.data = dest;
    *this >> block;
    // The stream leaves the number of bytes it delivered in block.length, so a shorter count means
    // the data ran out. Without a stream error the file is reported as bad.
    if (block.length == count)
        return true;
    // The stream's own error, its end (146) too, is the reader's.
    const zpError status = GetStatus();
    rError = status.IsError() ? status : BadFile(__LINE__, "the dBase file ends early");
    return false;
}

void ztbIDbaseStream::ReadHeader(zpError& rError)
{
    if (rError.IsError())
        return;
    uint8_t header[32];
    if (!ReadBytes(rError, header, sizeof header))
        return;
    mRecordCount = Le32(header + 4);
    mHeaderLength = Le16(header + 8);
    mRecordLength = Le16(header + 10);
    // With a length of 0, reading a record would succeed without advancing, and the loop in
    // ReadChart could run on without end.
    if (mRecordLength == 0)
        rError = BadFile(__LINE__, "a dBase record length of 0");
}

void ztbIDbaseStream::ReadFieldDescriptors(zpError& rError)
{
    if (rError.IsError())
        return;
    static const struct {
        const char* name;
        uint32_t kind;
    } kNames[] = {{"PLCODE", kTypeCode},  {"ACCTNO", kNumber},   {"DISP_ACCT", kDisplay}, {"ACCTDESC", kDescription},
                  {"ABAL", kBalance0},    {"FBAL", kBalance1},   {"SBAL", kBalance2},     {"OBAL", kBalance3},
                  {"TRC", kUnused},       {"TXFREFNUM", kReference}};
    mFields.clear();
    // Byte 0 of each record is the deletion mark, so the first column starts at 1. The 32 bytes
    // already counted are those read by ReadHeader.
    uint32_t offset = 1;
    uint32_t consumed = 32;
    for (;;) {
        uint8_t descriptor[32];
        // One byte is read first because the list ends with a single byte 13, which has no further
        // descriptor bytes behind it.
        if (!ReadBytes(rError, descriptor, 1))
            return;
        ++consumed;
        if (descriptor[0] == 13)
            break;
        if (!ReadBytes(rError, descriptor + 1, 31))
            return;
        consumed += 31;
        // One byte longer than the 11-byte name field and zero-filled, so the name is terminated
        // even when it uses all 11 bytes.
        char name[12] = {};
        std::memcpy(name, descriptor, 11);
        uint32_t kind = 0;
        // Names match by prefix, so a column called ABAL1 counts as ABAL.
        for (const auto& candidate : kNames)
            if (std::strncmp(name, candidate.name, std::strlen(candidate.name)) == 0) {
                kind = candidate.kind;
                break;
            }
        if (kind == 0) {
            rError = BadFile(__LINE__, "a dBase column of an unknown name");
            return;
        }
        uint32_t length = 0;
        // Character columns use two length bytes, so 44 and 1 mean 44 + 256 = 300. Numeric columns
        // use only the first, as the second holds the number of decimals.
        if (descriptor[11] == 'C')
            length = Le16(descriptor + 16);
        else if (descriptor[11] == 'N')
            length = descriptor[16];
        else {
            rError = BadFile(__LINE__, "a dBase column of a type other than C and N");
            return;
        }
        // Every column lies inside the record.
        if (offset + length > mRecordLength) {
            rError = BadFile(__LINE__, "a dBase column ends beyond the record");
            return;
        }
        // The check above keeps both numbers within the 16-bit record length, so neither cast
        // loses bits.
        mFields.push_back({kind, static_cast<uint16_t>(offset), static_cast<uint16_t>(length)});
        offset += length;
    }
    if (mFields.empty()) {
        rError = BadFile(__LINE__, "a dBase file without columns");
        return;
    }
    // Seven columns take 32 + 7 * 32 + 1 = 257 bytes; a smaller header length would have the
    // column descriptors read as records.
    if (mHeaderLength < consumed || mHeaderLength > GetFileSize())
        rError = BadFile(__LINE__, "a dBase header length outside the file");
}

bool ztbIDbaseStream::ReadRecord(zpError& rError, std::vector<char>& buffer)
{
    zosRawBlock block;
    block.length = static_cast<uint32_t>(buffer.size());
    block.data = buffer.data();
    *this >> block;
    // An incomplete record at the end is dropped, and without a stream error it counts as the
    // normal end.
    if (block.length != buffer.size()) {
        const zpError status = GetStatus();
        rError = status.IsError() ? status : zpCodedError(ktbErrEndOfStream, kThisFile, __LINE__, "end of records");
        return false;
    }
    mFilled = buffer.size();
    // Looks one byte ahead for the end mark 26 or the end of the stream. The record just read is
    // still returned as good, and the end code stops ReadChart before it takes the mark for the
    // start of another record.
    if (static_cast<uint8_t>(PeekByte()) == 26 || GetStatus().GetCode() == ktbErrEndOfStream)
        rError = zpCodedError(ktbErrEndOfStream, kThisFile, __LINE__, "end of records");
    return true;
}

ztbAccount* ztbIDbaseStream::ParseRecord(zpError& rError, const std::vector<char>& buffer, bool)
{
    // A '*' in the first byte marks a deleted row. Null without an error makes ReadChart pass over
    // it.
    if (rError.IsError() || buffer.empty() || buffer[0] == '*')
        return nullptr;
    return ztbICalventoStream::ParseRecord(rError, buffer, false);
}
