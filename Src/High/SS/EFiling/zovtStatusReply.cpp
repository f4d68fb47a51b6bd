// The whole of zovtStatusReply: defaults, the fixed layout written and parsed.

#include "Src/High/SS/EFiling/zovtStatusReply.h"

#include <cstring>

#include "Src/High/SS/EFConv/efBaseIO.h"

zovtStatusReply::zovtStatusReply() { Defaults(); }

zovtStatusReply::zovtStatusReply(const zovtReply* other) : zovtReply(other) { Defaults(); }

void zovtStatusReply::Defaults()
{
    zovt::CopyPadded(mFormset, 14, "", ' ');
    zovt::CopyPadded(mDCN, 14, "", ' ');
    zovt::CopyPadded(mStateName, 60, "", ' ');
    zovt::CopyPadded(mStateAbbrev, 2, "", ' ');
    zovt::CopyPadded(mDebtIndicator, 1, "", ' ');
    zovt::CopyPadded(mDirectDebitIndicator, 1, "", ' ');
    zovt::CopyPadded(mPINIndicator, 1, "", ' ');
    zovt::CopyPadded(mExtraText, 33, "", ' ');
    zovt::CopyPadded(mReturnID, 20, "", ' ');
}

char* zovtStatusReply::CopyFixed(char* out, const char* field, size_t width)
{
    if (out) {
        std::memcpy(out, field, width);
        out[width] = 0;
    }
    return out;
}

bool zovtStatusReply::Write(zBaseIO* io, bool labels, uint16_t* status)
{
    if (!zovtReply::Write(io, labels, status))
        return false;
    zovt::Writer w(io, labels, status);
    int32_t v = WriteVersion();
    bool old = v >= 0;
    bool html = GetRequestType() == 15;
    if (!w.Fixed("\nDCN/DLN: ", mDCN, 14))
        return false;
    if (!(old && v == 4) && !w.Fixed("\nReturn ID/RSN: ", mReturnID, 20))
        return false;
    if (!w.Fixed("\nFormset: ", mFormset, 14))
        return false;
    bool eroOk = (old && v <= 708) ? w.PaddedText("\nEro Client ID: ", mEroClientID, 23)
                                   : w.LengthText("\nEro Client ID: ", mEroClientID);
    if (!eroOk || !w.LengthText("\nTax Auth Date: ", mTaxAuthDate))
        return false;
    if (!(old && v < 809) && !w.LengthText("\nStatus Time: ", mStatusTime))
        return false;
    bool before708 = old && v < 708 && !html;
    if (!w.Fixed("\nStateName: ", mStateName, before708 ? 30 : 60) || !w.Fixed("\nStateAbbrev: ", mStateAbbrev, 2) ||
        !w.Fixed("\nDebtIndicator: ", mDebtIndicator, 1) ||
        !w.Fixed("\nDirectDebitIndicator: ", mDirectDebitIndicator, 1) ||
        !w.Fixed("\nPINIndicator: ", mPINIndicator, 1) || !w.LengthText("\nPostmark: ", mPostmark) ||
        !w.LengthText("\nIRS Acknowledgement Record: ", mIRSAck) ||
        !w.LengthText("\nState Acknowledgement Record: ", mStateAck) ||
        !w.Number("\nBank Product Type: ", static_cast<uint16_t>(mBankProductType), 1) ||
        !w.Number("\nIVR Reporting Status: ", static_cast<uint16_t>(mIVRReportingStatus), 3) ||
        !w.Number("\nMethod Of Payment: ", static_cast<uint16_t>(mMethodOfPayment), 2) ||
        !w.LengthText("\nEstimated Date Of Rufund: ", mEstimatedRefundDate))
        return false;
    if (!before708 && (!w.LengthText("\nDelayed Acknowledgement Note: ", mDelayedAckNote) ||
                       !w.Number("\nBatch Msg ID indicator: ", mBatchMsgID, 9)))
        return false;
    if (!(old && v < 906 && !html) && (!w.Number("\nBalDue Vendor: ", static_cast<uint16_t>(mBalDueVendor), 1) ||
                                       !w.Number("\nConvinience Fee: ", mConvenienceFee, 10)))
        return false;
    return true;
}

bool zovtStatusReply::Parse(zBaseIO* io, uint16_t* status)
{
    using namespace zovt;
    if (!zovtReply::Parse(io, status))
        return false;
    return ReadFixed(io, mDCN, 14, status) && ReadSeparator(io, status) && ReadFixed(io, mReturnID, 20, status) &&
           ReadSeparator(io, status) && ReadFixed(io, mFormset, 14, status) && ReadSeparator(io, status) &&
           ReadText(io, mEroClientID, status) && ReadSeparator(io, status) && ReadText(io, mTaxAuthDate, status) &&
           ReadSeparator(io, status) && ReadText(io, mStatusTime, status) && ReadSeparator(io, status) &&
           ReadFixed(io, mStateName, 60, status) && ReadSeparator(io, status) &&
           ReadFixed(io, mStateAbbrev, 2, status) && ReadSeparator(io, status) &&
           ReadFixed(io, mDebtIndicator, 1, status) && ReadSeparator(io, status) &&
           ReadFixed(io, mDirectDebitIndicator, 1, status) && ReadSeparator(io, status) &&
           ReadFixed(io, mPINIndicator, 1, status) && ReadSeparator(io, status) && ReadText(io, mPostmark, status) &&
           ReadSeparator(io, status) && ReadText(io, mIRSAck, status) && ReadSeparator(io, status) &&
           ReadText(io, mStateAck, status) && ReadSeparator(io, status) &&
           ReadNumber(io, 1, mBankProductType, status) && ReadSeparator(io, status) &&
           ReadNumber(io, 3, mIVRReportingStatus, status) && ReadSeparator(io, status) &&
           ReadNumber(io, 2, mMethodOfPayment, status) && ReadSeparator(io, status) &&
           ReadText(io, mEstimatedRefundDate, status) && ReadSeparator(io, status) &&
           ReadText(io, mDelayedAckNote, status) && ReadSeparator(io, status) &&
           ReadNumber(io, 9, mBatchMsgID, status) && ReadSeparator(io, status) &&
           ReadNumber(io, 1, mBalDueVendor, status) && ReadSeparator(io, status) &&
           ReadNumber(io, 10, mConvenienceFee, status) && ReadSeparator(io, status);
}
