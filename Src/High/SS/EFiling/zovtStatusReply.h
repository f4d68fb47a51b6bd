// zovtStatusReply (reply kind 0): the server's report on one filed return,
// written in the layout of every server version while the version-aware
// flag is set.
#pragma once

#include "Src/High/SS/EFiling/zovtReply.h"

#define FV_OVT_FIXED_FIELD(Name, member, width)                                                   \
    char* Get##Name(char* out) const { return CopyFixed(out, member, width); }                    \
    void Set##Name(const char* v) { zovt::CopyPadded(member, width, v, ' '); }

class zovtStatusReply : public zovtReply {
public:
    zovtStatusReply();
    explicit zovtStatusReply(const zovtReply* other);

    bool Write(zBaseIO* io, bool labels, uint16_t* status) override;
    bool Parse(zBaseIO* io, uint16_t* status) override;
    uint16_t GetReplyKind() const override { return 0; }

    FV_OVT_FIXED_FIELD(Formset, mFormset, 14)
    FV_OVT_FIXED_FIELD(DCNDLN, mDCN, 14)
    FV_OVT_FIXED_FIELD(StateName, mStateName, 60)
    FV_OVT_FIXED_FIELD(StateAbbrev, mStateAbbrev, 2)
    FV_OVT_FIXED_FIELD(DebtIndicator, mDebtIndicator, 1)
    FV_OVT_FIXED_FIELD(DirectDebitIndicator, mDirectDebitIndicator, 1)
    FV_OVT_FIXED_FIELD(PINIndicator, mPINIndicator, 1)
    FV_OVT_FIXED_FIELD(ExtraText, mExtraText, 33)
    FV_OVT_FIXED_FIELD(ReturnIDRSN, mReturnID, 20)
    FV_OVT_TEXT_FIELD(TaxAuthDate, mTaxAuthDate)
    FV_OVT_TEXT_FIELD(Postmark, mPostmark)
    FV_OVT_TEXT_FIELD(IRSAcknowledgementRecord, mIRSAck)
    FV_OVT_TEXT_FIELD(StateAcknowledgementRecord, mStateAck)
    FV_OVT_TEXT_FIELD(EstimatedDateOfRefund, mEstimatedRefundDate)
    FV_OVT_TEXT_FIELD(DelayedAcknowledgementNote, mDelayedAckNote)
    FV_OVT_TEXT_FIELD(EroClientID, mEroClientID)
    FV_OVT_TEXT_FIELD(StatusTime, mStatusTime)
    int32_t GetBankProductType() const { return mBankProductType; }
    void SetBankProductType(int32_t v) { mBankProductType = v; }
    int32_t GetIVRReportingStatus() const { return mIVRReportingStatus; }
    void SetIVRReportingStatus(int32_t v) { mIVRReportingStatus = v; }
    int32_t GetMethodOfPayment() const { return mMethodOfPayment; }
    void SetMethodOfPayment(int32_t v) { mMethodOfPayment = v; }
    int32_t GetBatchMsgIDIndicator() const { return mBatchMsgID; }
    void SetBatchMsgIDIndicator(int32_t v) { mBatchMsgID = v; }
    int32_t GetBalDueVendor() const { return mBalDueVendor; }
    void SetBalDueVendor(int32_t v) { mBalDueVendor = v; }
    int32_t GetConvenienceFee() const { return mConvenienceFee; }
    void SetConvenienceFee(int32_t v) { mConvenienceFee = v; }

private:
    static char* CopyFixed(char* out, const char* field, size_t width);
    void Defaults();

    char mFormset[15];
    zovt::Text mTaxAuthDate;
    char mDCN[15];
    char mStateName[61];
    char mStateAbbrev[3];
    char mDebtIndicator[2];
    char mDirectDebitIndicator[2];
    char mPINIndicator[2];
    char mExtraText[34];
    zovt::Text mPostmark;
    zovt::Text mIRSAck;
    zovt::Text mStateAck;
    int32_t mBankProductType = 0;
    int32_t mIVRReportingStatus = 0;
    int32_t mMethodOfPayment = 99;
    zovt::Text mEstimatedRefundDate;
    char mReturnID[21];
    zovt::Text mDelayedAckNote;
    int32_t mBatchMsgID = 0;
    zovt::Text mEroClientID;
    zovt::Text mStatusTime;
    int32_t mBalDueVendor = 0;
    int32_t mConvenienceFee = 0;
};
