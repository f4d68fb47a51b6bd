// Readers of exported trial balances: fixed-column ASCII text and dBase III
// tables, both turned into the accounts of a chart.
//
// dBase: a 32-byte header (u32 record count at 4, u16 header length at 8,
// u16 record length at 10, little-endian), 32-byte column descriptors up to
// byte 13, records from the header length on, byte 26 after the last one.
// Every column must lie inside the record and the header length between the
// descriptors' end and the file's end; anything else is 10451.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Src/Low/P/OSFS/osFStream.h"

class ztbAccount;
class ztbChartOfAccounts;

inline constexpr Error_t_t ktbErrBadAccountType = 10450;
inline constexpr Error_t_t ktbErrBadDbaseFile = 10451;

class ztbIStream : public zosIFStream {
public:
    ztbIStream(zpError& rError, const zosPath& path, uint32_t mode) : zosIFStream(rError, path, mode, 4) {}
    virtual void ReadChart(zpError& rError, ztbChartOfAccounts& chart) = 0;
};

class ztbICalventoStream : public ztbIStream {
public:
    struct ztbField {
        uint32_t kind;
        uint16_t offset;
        uint16_t length;
    };
    enum : uint32_t {
        kTypeCode = 1, kNumber, kDisplay, kDescription, kBalance0, kBalance1, kBalance2, kBalance3, kReference,
        kUnused
    };

    using ztbIStream::ztbIStream;
    void ReadChart(zpError& rError, ztbChartOfAccounts& chart) override;

protected:
    virtual void ReadHeader(zpError& rError) = 0;
    virtual void ReadFieldDescriptors(zpError& rError) = 0;
    // Fills the record buffer; returns whether a whole record arrived
    // (rError may then hold 146: the record was the last one).
    virtual bool ReadRecord(zpError& rError, std::vector<char>& buffer) = 0;
    virtual ztbAccount* ParseRecord(zpError& rError, const std::vector<char>& buffer, bool display);
    void AddNetIncomeAccount(zpError& rError, ztbChartOfAccounts& chart);

    uint32_t mRecordCount = 0;
    uint16_t mRecordLength = 0;
    uint16_t mHeaderLength = 0;
    std::vector<ztbField> mFields;
    bool mNetIncome = false;
    // The bytes of the record actually holding data (an ASCII line's length).
    size_t mFilled = 0;
};

class ztbIAsciiStream : public ztbICalventoStream {
public:
    // layout 0: the short layout (12-character account numbers), else the long one.
    ztbIAsciiStream(zpError& rError, const zosPath& path, uint32_t layout)
        : ztbICalventoStream(rError, path, zosStream::kText | zosStream::kInput), mLayout(layout)
    {
    }

protected:
    void ReadHeader(zpError& rError) override;
    void ReadFieldDescriptors(zpError& rError) override;
    bool ReadRecord(zpError& rError, std::vector<char>& buffer) override;

private:
    uint32_t mLayout;
};

class ztbIDbaseStream : public ztbICalventoStream {
public:
    ztbIDbaseStream(zpError& rError, const zosPath& path)
        : ztbICalventoStream(rError, path, zosStream::kBinary | zosStream::kInput)
    {
    }

protected:
    void ReadHeader(zpError& rError) override;
    void ReadFieldDescriptors(zpError& rError) override;
    bool ReadRecord(zpError& rError, std::vector<char>& buffer) override;
    ztbAccount* ParseRecord(zpError& rError, const std::vector<char>& buffer, bool display) override;

private:
    bool ReadBytes(zpError& rError, void* dest, uint32_t count);
};
