// Test support for the trial-balance readers: fixed-column ASCII lines and
// small dBase III tables written from readable descriptions, and files in a
// scratch folder.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Win32/Win32File.h"
#include "Src/Low/P/OSFS/osPath.h"

namespace tbtest {

using Bytes = std::vector<uint8_t>;

// One ASCII record: type code, account number in numberWidth (12 short, 30 long),
// description in 25, four balances right-aligned in 13 each.
inline std::string AsciiLine(char type, const std::string& number, const std::string& description,
                             const std::vector<std::string>& balances, size_t numberWidth = 12)
{
    std::string line(1, type);
    line += number + std::string(numberWidth - number.size(), ' ');
    line += description + std::string(25 - description.size(), ' ');
    for (size_t i = 0; i < 4; ++i) {
        const std::string b = i < balances.size() ? balances[i] : std::string();
        line += std::string(13 - b.size(), ' ') + b;
    }
    return line;
}

struct DbfColumn {
    std::string name;
    char type;       // 'C' or 'N'
    uint16_t length;
};

struct DbfRecord {
    bool deleted;
    std::vector<std::string> values;  // one per column, padded or cut to its length
};

// What a test may bend in a table it writes.
struct DbfShape {
    int recordLength = -1;   // -1: 1 + the column lengths
    int headerLength = -1;   // -1: right after the terminator
    uint32_t recordCount = 0xFFFFFFFF;  // as written in the header; all-ones: the records given
    bool endMarker = true;
};

inline void Put16(Bytes& b, size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

inline Bytes DbaseFile(const std::vector<DbfColumn>& columns, const std::vector<DbfRecord>& records,
                       const DbfShape& shape = DbfShape())
{
    uint16_t dataLength = 1;
    for (const DbfColumn& c : columns)
        dataLength = static_cast<uint16_t>(dataLength + c.length);
    const uint16_t recordLength =
        shape.recordLength >= 0 ? static_cast<uint16_t>(shape.recordLength) : dataLength;
    const uint16_t headerLength = shape.headerLength >= 0 ? static_cast<uint16_t>(shape.headerLength)
                                                          : static_cast<uint16_t>(32 + 32 * columns.size() + 1);
    Bytes out(32, 0);
    out[0] = 3;  // dBase III without memo
    const uint32_t count = shape.recordCount != 0xFFFFFFFF ? shape.recordCount : uint32_t(records.size());
    for (int i = 0; i < 4; ++i)
        out[4 + i] = static_cast<uint8_t>(count >> (8 * i));
    Put16(out, 8, headerLength);
    Put16(out, 10, recordLength);
    for (const DbfColumn& c : columns) {
        Bytes d(32, 0);
        for (size_t i = 0; i < c.name.size() && i < 11; ++i)
            d[i] = static_cast<uint8_t>(c.name[i]);
        d[11] = static_cast<uint8_t>(c.type);
        if (c.type == 'N')
            d[16] = static_cast<uint8_t>(c.length);
        else
            Put16(d, 16, c.length);
        out.insert(out.end(), d.begin(), d.end());
    }
    // Records follow the terminator whatever the header says.
    out.push_back(13);
    for (const DbfRecord& r : records) {
        Bytes rec(recordLength, ' ');
        if (!rec.empty())
            rec[0] = r.deleted ? '*' : ' ';
        size_t at = 1;
        for (size_t i = 0; i < columns.size() && i < r.values.size(); ++i) {
            // Numbers stand right-aligned, texts left-aligned.
            std::string v = r.values[i].substr(0, columns[i].length);
            if (columns[i].type == 'N')
                v.insert(v.begin(), columns[i].length - v.size(), ' ');
            for (size_t k = 0; k < columns[i].length && at + k < rec.size(); ++k)
                rec[at + k] = k < v.size() ? static_cast<uint8_t>(v[k]) : ' ';
            at += columns[i].length;
        }
        out.insert(out.end(), rec.begin(), rec.end());
    }
    if (shape.endMarker)
        out.push_back(26);
    return out;
}

// Every column the reader knows, "ACCTNO" spelled "ACCTNO2" (a name only has to begin with it).
inline std::vector<DbfColumn> AllColumns()
{
    return {{"PLCODE", 'C', 1},   {"ACCTNO2", 'C', 10}, {"DISP_ACCT", 'C', 8}, {"ACCTDESC", 'C', 20},
            {"ABAL", 'N', 12},    {"FBAL", 'N', 12},    {"SBAL", 'N', 12},     {"OBAL", 'N', 12},
            {"TRC", 'C', 2},      {"TXFREFNUM", 'N', 4}};
}

inline void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline zosPath PathOf(const std::string& path)
{
    zpError err(0);
    zosPath p(err, fvplatform::ToFrameworkPath(path).c_str());
    EXPECT_TRUE(err.IsOK());
    return p;
}

inline std::string FixturePath(const char* name)
{
    return std::string(FV_FIXTURES_DIR) + "/TrialBalance/" + name;
}

}  // namespace tbtest
