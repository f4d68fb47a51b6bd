// The bank-product application of a bank outside the tax-products group:
// the bank's own application file, sent deflated, with no fixed-format
// fields. Files are read only from the bank-application folder the caller
// configures (FV_EFILE_BANKAPP_DIR, absolute): a regular file, reached
// without a symbolic link as its last part, of at most 16 MiB.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Src/High/SS/EFConv/efBnkRec.h"

class zefNonTPGBankApplicationRecord : public zefBankRecord {
public:
    enum : Error_t_t {
        kErrNoFolder = 11690,       // no bank-application folder is configured
        kErrOutsideFolder = 11691,  // the path is not absolute or not inside the folder
        kErrNotRegular = 11692,     // a symbolic link, a folder or another non-file
        kErrTooLarge = 11693,       // above the size limit, or deflated beyond 65535 bytes
        kErrUnreadable = 11694,     // the file cannot be opened or read
        kErrNoData = 11695,         // no application was loaded
    };
    static constexpr const char* kFolderVariable = "FV_EFILE_BANKAPP_DIR";
    static constexpr uint64_t kMaxFileSize = 16u * 1024u * 1024u;

    zefNonTPGBankApplicationRecord(char type, char subtype) : zefBankRecord(type, subtype) {}
    ~zefNonTPGBankApplicationRecord() override;
    zefNonTPGBankApplicationRecord(const zefNonTPGBankApplicationRecord&) = default;
    zefNonTPGBankApplicationRecord& operator=(const zefNonTPGBankApplicationRecord&) = default;

    // The data, as many bytes as the declared length; the data is gone afterwards.
    zpError Write(zpError rError, zosStream& out, uint32_t kind) override;
    // Reads nothing.
    zpError Read(zpError rError, zosStream& in, uint32_t kind) override;

    void SetApplicationFilePath(const zpString& path) { mPath = path; }
    const zpString& GetApplicationFilePath() const noexcept { return mPath; }
    // Reads and deflates the file; an error names the rule it broke and
    // leaves the record as it was.
    zpError LoadApplicationFile();
    const std::vector<uint8_t>& GetData() const noexcept { return mData; }

private:
    zpString mPath;
    std::vector<uint8_t> mData;
    bool mLoaded = false;
};

class zefRefundAdvantageRecord : public zefNonTPGBankApplicationRecord {
public:
    zefRefundAdvantageRecord() : zefNonTPGBankApplicationRecord('X', ' ') {}
    ~zefRefundAdvantageRecord() override;
};

class zefRepublicBankRecord : public zefNonTPGBankApplicationRecord {
public:
    zefRepublicBankRecord() : zefNonTPGBankApplicationRecord('M', ' ') {}
    ~zefRepublicBankRecord() override;
};

class zefRiverCityBankRecord : public zefNonTPGBankApplicationRecord {
public:
    zefRiverCityBankRecord() : zefNonTPGBankApplicationRecord('N', ' ') {}
    ~zefRiverCityBankRecord() override;
};
