// Transactions of the wrapper payload: each writes its own section of the
// payload stream. The tax-return transaction carries the return file (by
// path, by stream or compressed into memory), its OVT wrappers and two lists
// of attachments; the bank-product and order-placement transactions write a
// header record and a body record in the wrapper text form.
#pragma once

#include <cstdint>

#include "Src/High/SS/EFiling/zefWrapperRequest.h"
#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zosStream;
class zefBankRecord;

// The grouped return kinds that several rules single out.
bool zefIsGroupedReturnKind(uint32_t kind);

class zefTransactionInfo : public zpBase {
public:
    zefTransactionInfo(uint32_t kind, uint8_t flagByte) : mKind(kind), mFlagByte(flagByte) {}
    ~zefTransactionInfo() override;
    zefTransactionInfo(const zefTransactionInfo&) = delete;
    zefTransactionInfo& operator=(const zefTransactionInfo&) = delete;

    virtual zpError Write(zpError rError, zosStream& out) = 0;
    virtual uint16_t SetOmitData(uint16_t omit)
    {
        mOmitData = omit;
        return omit;
    }

    uint32_t GetKind() const noexcept { return mKind; }
    uint8_t GetFlagByte() const noexcept { return mFlagByte; }
    uint16_t GetOmitData() const noexcept { return mOmitData; }

protected:
    uint32_t mKind;
    // The tax return's header flag; the record version of the other kinds.
    uint8_t mFlagByte;
    uint16_t mOmitData = 0;
};

// One named text wrapped into a tax-return transaction: the label stays
// here, the record travels in the payload.
class zefOVTWrapper : public zpBase {
public:
    zefOVTWrapper() = default;
    ~zefOVTWrapper() override;

    void SetLabel(const zpString& label) { mLabel.Share(label); }
    void SetRecord(const zpString& record) { mRecord.Share(record); }
    const zpString& GetLabel() const noexcept { return mLabel; }
    const zpString& GetRecord() const noexcept { return mRecord; }
    uint32_t GetRecordLength() const noexcept { return mRecord.GetLength(); }
    // The record text and the record end, the stream's status after each.
    zpError Write(zpError rError, zosStream& out) const;

private:
    zpString mLabel;
    zpString mRecord;
};

class zefTaxReturnTransactionInfo : public zefTransactionInfo {
public:
    using ItemList = zefWrapperRequest::AttachmentList;
    static constexpr Error_t_t kErrNoMemory = 3;
    static constexpr Error_t_t kErrNoCompressedBuffer = 103;
    static constexpr uint8_t kFormatCompressed = 6;
    static constexpr uint8_t kFormatPlain = 5;

    zefTaxReturnTransactionInfo(uint32_t kind, uint8_t flagByte);
    ~zefTaxReturnTransactionInfo() override;

    // A wrapper for the two texts, then the content: the file at path
    // (compressed into memory when the rules ask), else the stream (not
    // owned) with its size. The info takes both lists with their items.
    zpError AddFile(zpError rError, const zpString& label, const zpString& record, const zpString& path,
                    zosStream* content, uint32_t contentSize, ItemList* firstList, ItemList* secondList,
                    uint32_t sizeOverride);
    // True when the file at path became the in-memory compressed content;
    // errors are thrown.
    bool CompressFile(const zpString& path, uint32_t& size);
    zpError BuildHeader(zpError rError);
    zpError WriteExtraLists(zpError rError, zosStream& out);
    zpError Write(zpError rError, zosStream& out) override;

    void SetHeaderNumber(uint16_t number) noexcept { mHeaderNumber = number; }
    uint16_t GetHeaderNumber() const noexcept { return mHeaderNumber; }
    void SetFormatByte(uint8_t format) noexcept { mFormatByte = format; }
    uint8_t GetFormatByte() const noexcept { return mFormatByte; }
    uint32_t GetContentSize() const noexcept { return mContentSize; }
    const zpString& GetHeader() const noexcept { return mHeader; }
    const zpString& GetFilePath() const noexcept { return mFilePath; }
    zosStream* GetContentStream() const noexcept { return mContent; }
    bool OwnsContentStream() const noexcept { return mOwnsContent != 0; }
    uint16_t GetWrapperCount() const noexcept { return mWrappers.GetCount(); }
    const zefOVTWrapper* GetWrapper(uint16_t index) const noexcept { return mWrappers.GetAt(index); }

private:
    uint16_t mHeaderNumber = 0;
    uint32_t mContentSize = 0;
    zpString mHeader;
    zpTArrayList<zefOVTWrapper> mWrappers{true};
    zpString mFilePath;
    zosStream* mContent = nullptr;
    uint8_t mFormatByte;
    uint16_t mOwnsContent = 0;
    ItemList* mFirstList = nullptr;
    ItemList* mSecondList = nullptr;
    uint32_t mSizeOverride = 0;
};

// Copies source into target in blocks of 65534 bytes, then the record end
// when terminate is set and all went well.
zpError zefCopyStream(zpError rError, zosStream& source, zosStream& target, uint16_t terminate);
// The regular file at path copied the same way; an empty path writes only
// the record end when asked. A symbolic link or a non-file is refused.
zpError zefWriteFileToStream(zpError rError, const zpString& path, zosStream& target, uint16_t terminate);
// The items in order: bytes in memory when there are any, else the file named
// by the item's path; an empty or missing file adds nothing. Errors are thrown.
void zefWriteAttachments(const zefTaxReturnTransactionInfo::ItemList& items, zosStream& target);
// True when the regular file at path begins with "%PDF"; never fails.
bool zefIsPdfFile(const zpString& path);

class zefBankProdTransInfo : public zefTransactionInfo {
public:
    static constexpr Error_t_t kErrUnexpected = 22;
    static constexpr uint32_t kHeaderCode = 200;

    zefBankProdTransInfo(uint32_t kind, uint8_t recordVersion);
    ~zefBankProdTransInfo() override;

    zpError Write(zpError rError, zosStream& out) override;
    // The omit-bank-record flag; the base flag plays no part here.
    uint16_t SetOmitData(uint16_t omit) override
    {
        mOmitBankRecord = omit;
        return omit;
    }
    // Takes the record.
    virtual zpError Set(zpError rError, const zpString& text1, const zpString& text2, const zpString& text3,
                        const zpString& text4, const zpString& text5, const zpString& text6, const zpString& text7,
                        const zpString& text8, const zpString& text9, zefBankRecord* record, uint16_t omitBankRecord);
    virtual void SetProgramCode(const char* code);
    virtual zpError BuildHeader(zpError rError);
    virtual zpError BuildBody(zpError rError);
    virtual int16_t GetProductCode() const;
    virtual int16_t GetTransactionCode() const { return GetProductCode(); }

    const zpString& GetHeader() const noexcept { return mHeader; }
    const zpString& GetBody() const noexcept { return mBody; }
    static uint16_t GetNameLimit() noexcept { return sNameLimit; }

private:
    uint32_t mKindCopy;
    zpString mText3, mText4, mText5, mText6, mText1, mText2, mText7, mText8, mText9;
    zpString mProgramCode;
    zefBankRecord* mRecord = nullptr;
    uint16_t mOmitBankRecord = 0;
    zpString mHeader;
    zpString mBody;

    static uint16_t sNameLimit;
};

class zefOrderPlacementTransInfo : public zefTransactionInfo {
public:
    static constexpr int kTextCount = 8;

    // texts are texts 1 to 8; the OPR stays its owner's.
    zefOrderPlacementTransInfo(uint32_t kind, uint8_t recordVersion, const zpString (&texts)[kTextCount],
                               const zefOrderPlacementRequest* order);
    ~zefOrderPlacementTransInfo() override;

    zpError Write(zpError rError, zosStream& out) override;
    virtual zpError BuildHeader(zpError rError);
    virtual zpError BuildRecords(zpError rError);

    void SetText9(const zpString& text) { mText9.Assign(text); }
    const zpString& GetHeader() const noexcept { return mHeader; }
    const zpString& GetBody() const noexcept { return mBody; }
    static uint16_t GetNameLimit() noexcept { return sNameLimit; }

private:
    uint32_t mKindCopy;
    const zefOrderPlacementRequest* mOrder;
    zpString mTexts[kTextCount];
    zpString mText9;
    zpString mHeader;
    zpString mBody;

    static uint16_t sNameLimit;
};

// A holder of one bank-product record and seven texts.
class zefBankProdWrapperRequest : public zpBase {
public:
    static constexpr int kTextCount = 7;
    zefBankProdWrapperRequest() = default;
    ~zefBankProdWrapperRequest() override;
    zefBankProdWrapperRequest(const zefBankProdWrapperRequest&) = delete;
    zefBankProdWrapperRequest& operator=(const zefBankProdWrapperRequest&) = delete;

    virtual zefBankRecord* GetRecord() const { return mRecord; }
    virtual zefBankRecord* GetBankRecord() const { return mRecord; }
    // Takes the record; an earlier one is deleted.
    virtual void SetRecord(zefBankRecord* record);
    const zpString& GetText(int index) const { return mTexts[index]; }
    // The first text keeps only its decimal digits.
    void SetText(int index, const zpString& text);

private:
    zefBankRecord* mRecord = nullptr;
    zpString mTexts[kTextCount];
};
