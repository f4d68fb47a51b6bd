// zefFSTStatus: the filing status of one form set (one return) as far as the
// e-file server has reported it, kept per form-set name and class id with
// the entity.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pDate.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

// Holds what is known of one form set's filing, such as status, DCN, accepted date, payment vendor
// and fee, and declares the stream methods that save and load it. The data members are public, and
// the status manager reads and changes them directly.
class zosStream;
class zosStreamProcessor;

class zefFSTStatus : public zpBase {
public:
    // Filing status values.
    enum : uint32_t { kNotSet = 0, kNoAcknowledgement = 1, kAccepted = 2, kRejected = 3, kTransmitted = 4 };
    // Write stamps this number and Read refuses any other, so it must change together with the
    // field layout.
    static constexpr uint16_t kRecordVersion = 4;
    static constexpr Error_t_t kErrWrongVersion = 523;

    zefFSTStatus() = default;
    zefFSTStatus(const zpString& name, const uint32_t& status);
    ~zefFSTStatus() override;

    uint32_t GetStatus() const { return mStatus; }
    void SetStatus(uint32_t v) { mStatus = v; }
    zpString GetName() const { return mName; }
    void SetName(zpString v) { mName = v; }
    const zpString& GetDCN() const { return mDCN; }
    void SetDCN(zpString v) { mDCN = v; }
    zpDate GetAcceptedDate() const { return mAcceptedDate; }
    void SetAcceptedDate(const zpDate& v) { mAcceptedDate = v; }
    const zpString& GetReservedText() const { return mReservedText; }
    void SetReservedText(zpString v) { mReservedText = v; }
    void SetClassID(uint16_t v) { mClassID = v; }
    void SetBalanceDueVendor(int16_t v) { mBalanceDueVendor = v; }
    void SetConvenienceFee(int32_t v) { mConvenienceFee = v; }

    zpError Write(zpError& rError, zosStream& out) const;
    zpError Read(zpError& rError, zosStreamProcessor& in);

    // Kept in 32 bits here, but Write stores the low 16 only.
    uint32_t mStatus = kNotSet;
    zpString mName;
    zpString mDCN;
    zpDate mAcceptedDate;
    zpString mReservedText;
    // Tells apart the records of one form set name, such as return, extension and amended filings.
    uint16_t mClassID = 0;
    int16_t mBalanceDueVendor = 0;
    int32_t mConvenienceFee = 0;
};
