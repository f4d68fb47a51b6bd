// The whole of zefFSTStatus: one form set's filing status, written and read.

#include "Src/High/SS/EFiling/efStaFS.h"

#include "Src/High/SS/EFiling/efOVTRej.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/OSFS/osStrmP.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Stores one filing-status record in a stream and loads it back. Write and Read handle the same
// fields in the same order, version first, so a change to one needs the same change in the other.
// Both stop at the first stream error and hand it back in rError.
static const char kThisFile[] = "efStaFS";

zefFSTStatus::zefFSTStatus(const zpString& name, const uint32_t& status) : mStatus(status), mName(name) {}

zefFSTStatus::~zefFSTStatus() = default;

zpError zefFSTStatus::Write(zpError& rError, zosStream& out) const
{
    // The status takes 16 bits in the stream, enough for the named values 0 to 4; Read widens it
    // again.
    out << static_cast<unsigned short>(kRecordVersion) << static_cast<unsigned short>(mStatus & 0xFFFF);
    rError = out.GetStatus();
    if (rError.IsOK())
        rError = efWriteCountedText(out, mName);
    if (rError.IsOK())
        rError = efWriteCountedText(out, mDCN);
    if (rError.IsOK()) {
        out << static_cast<unsigned int>(mAcceptedDate.GetJulianDay());
        rError = out.GetStatus();
    }
    if (rError.IsOK())
        rError = efWriteCountedText(out, mReservedText);
    if (rError.IsOK()) {
        out << static_cast<short>(mClassID) << static_cast<short>(mBalanceDueVendor)
            << static_cast<int>(mConvenienceFee);
        rError = out.GetStatus();
    }
    return rError;
}

zpError zefFSTStatus::Read(zpError& rError, zosStreamProcessor& in)
{
    auto status = [&in]() {
        zpError s;
        in.GetStatus(s);
        return s;
    };
    unsigned short version = 0;
    in >> version;
    rError = status();
    if (rError.IsError())
        return rError;
    // Only an exact match with version 4 is read; the fields carry no tags, so another layout
    // could not be told apart.
    if (version != kRecordVersion)
        return rError = zpCodedError(kErrWrongVersion, kThisFile, __LINE__, "a form-set filing status of an unknown version");
    unsigned short filing = 0;
    in >> filing;
    rError = status();
    if (rError.IsError())
        return rError;
    // Members are filled as the fields arrive, so a later failure leaves the record partly loaded.
    mStatus = filing;
    rError = efReadCountedText(in, mName);
    if (rError.IsOK())
        rError = efReadCountedText(in, mDCN);
    if (rError.IsOK()) {
        unsigned int julian = 0;
        in >> julian;
        rError = status();
        if (rError.IsOK())
            mAcceptedDate.SetJulianDay(julian);
    }
    if (rError.IsOK())
        rError = efReadCountedText(in, mReservedText);
    if (rError.IsOK()) {
        short classID = 0, vendor = 0;
        int fee = 0;
        in >> classID;
        // The cast back undoes the signed form used by Write: class 40000 travels as -25536 and
        // becomes 40000 again.
        if ((rError = status()).IsOK())
            mClassID = static_cast<uint16_t>(classID);
        if (rError.IsOK()) {
            in >> vendor;
            if ((rError = status()).IsOK())
                mBalanceDueVendor = vendor;
        }
        if (rError.IsOK()) {
            in >> fee;
            if ((rError = status()).IsOK())
                mConvenienceFee = fee;
        }
    }
    return rError;
}
