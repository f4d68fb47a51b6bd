// The payload transactions: the tax return with its files and attachments, and bank products.

#include "Src/High/SS/EFiling/efTrnInf.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Platform/Win32/Win32File.h"
#include "Src/High/SS/EFConv/efBnkRec.h"
#include "Src/High/SS/EFiling/efWrpFmt.h"
#include "Src/Low/P/OSFS/osCmpBlk.h"
#include "Src/Low/P/OSFS/osFCmprs.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"

static const char kThisFile[] = "Src/High/SS/EFiling/efTRTran";
static const char kBankProdFile[] = "zefBankProdTransInfo";

namespace {

constexpr Error_t_t kEndOfStream = 146;
constexpr uint32_t kCopyBlock = 65534;
constexpr uint32_t kCompressStep = 65536;
// A named file that is a symbolic link, a folder or another non-file.
constexpr Error_t_t kErrNotRegularFile = 11700;
// The framework's own file errors: a named file missing or that cannot be opened, and a failed read.
constexpr Error_t_t kErrFileMissing = 113;
constexpr Error_t_t kErrUnreadableFile = 113;
constexpr Error_t_t kErrFileRead = 119;

std::string HostPath(const zpString& path)
{
    std::string text(path.GetText(), path.GetLength());
    if (!text.empty() && text[0] != '/')
        text = fvplatform::ToHostPath(text.c_str());
    return text;
}

// An input stream over a regular file opened without following a link.
class RegularFileStream : public zosStream {
public:
    RegularFileStream(zpError& rError, const zpString& path) : zosStream(rError, kBinary | kInput)
    {
        if (rError.IsError())
            return;
        const std::string host = HostPath(path);
        mFd = host.empty() ? -1 : ::open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (mFd < 0) {
            const int failure = host.empty() ? ENOENT : errno;
            mMissing = failure == ENOENT || failure == ENOTDIR;
            rError = failure == ELOOP   ? zpCodedError(kErrNotRegularFile, kThisFile, __LINE__, "the named file is a symbolic link")
                     : mMissing         ? zpCodedError(kErrFileMissing, kThisFile, __LINE__, "the named file does not exist")
                                        : zpCodedError(kErrUnreadableFile, kThisFile, __LINE__, "the named file cannot be opened");
            return;
        }
        struct stat info {};
        if (::fstat(mFd, &info) != 0) {
            rError = zpCodedError(kErrUnreadableFile, kThisFile, __LINE__, "the named file cannot be examined");
        } else if (!S_ISREG(info.st_mode)) {
            rError = zpCodedError(kErrNotRegularFile, kThisFile, __LINE__, "the named file is not a regular file");
        } else {
            mSize = static_cast<uint64_t>(info.st_size);
            // Reads block from here on.
            const int flags = ::fcntl(mFd, F_GETFL);
            if (flags >= 0)
                ::fcntl(mFd, F_SETFL, flags & ~O_NONBLOCK);
            // The buffered operators read from the buffer: fill it.
            Flush();
            return;
        }
        ::close(mFd);
        mFd = -1;
    }
    ~RegularFileStream() override
    {
        if (mFd >= 0)
            ::close(mFd);
    }

    bool IsMissing() const noexcept { return mMissing; }
    uint64_t GetFileSize() const noexcept { return mSize; }

    zpError SetPosition(uint32_t) override { return zpCodedError(4, kThisFile, __LINE__, "the file is read in order"); }
    uint32_t GetPosition() override { return mRead; }
    uint32_t RawRead(void* dest, uint32_t count) override
    {
        if (mFd < 0 || mStatus.GetCode() != 0 || count == 0)
            return 0;
        ssize_t n;
        do
            n = ::read(mFd, dest, count);
        while (n < 0 && errno == EINTR);
        if (n < 0) {
            mStatus = zpCodedError(kErrFileRead, kThisFile, __LINE__, "the named file cannot be read");
            return 0;
        }
        if (n == 0)
            SetStatus(kEndOfStream, __LINE__, false);
        mRead += static_cast<uint32_t>(n);
        return static_cast<uint32_t>(n);
    }
    zpError RawWrite(const void*, uint32_t) override { return zpCodedError(30, kThisFile, __LINE__, "an input file is never written"); }

private:
    int mFd = -1;
    bool mMissing = false;
    uint64_t mSize = 0;
    uint32_t mRead = 0;
};

zpError WriteBytes(zosStream& out, const char* data, uint32_t length)
{
    zosRawBlock block;
    block.length = length;
    block.data = const_cast<char*>(data);
    out << block;
    return out.GetStatus();
}

zpError WriteText(zosStream& out, const zpString& text) { return WriteBytes(out, text.GetText(), text.GetLength()); }

zpError WriteRecordEnd(zosStream& out)
{
    return WriteBytes(out, zefWrapperDataFormatter::kRecordEnd, 4);
}

void Raise(const zpError& error)
{
    if (error.IsError())
        error.Throw();
}

uint16_t NameLimitFor(uint32_t kind) { return zefIsGroupedReturnKind(kind) ? 33 : 128; }

}  // namespace

bool zefIsGroupedReturnKind(uint32_t kind) { return kind == 7 || kind == 10 || kind == 11 || kind == 12; }

zefTransactionInfo::~zefTransactionInfo() = default;
zefOVTWrapper::~zefOVTWrapper() = default;

zpError zefOVTWrapper::Write(zpError rError, zosStream& out) const
{
    if ((rError = WriteText(out, mRecord)).IsError())
        return rError;
    return rError = WriteRecordEnd(out);
}

// ---- copying ----

zpError zefCopyStream(zpError rError, zosStream& source, zosStream& target, uint16_t terminate)
{
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kCopyBlock]);
    if (!buffer)
        return rError = zpCodedError(zefTaxReturnTransactionInfo::kErrNoMemory, kThisFile, __LINE__, "no memory for the copy");
    rError = zpError(0);
    for (;;) {
        zosRawBlock block;
        block.length = kCopyBlock;
        block.data = buffer.get();
        source >> block;
        const zpError read = source.GetStatus();
        if (read.IsError() && read.GetCode() != kEndOfStream) {
            rError = read;
            break;
        }
        if (block.length == 0)
            break;
        const zpError wrote = WriteBytes(target, buffer.get(), block.length);
        if (wrote.IsError()) {
            rError = wrote;
            break;
        }
        if (read.GetCode() == kEndOfStream)
            break;
    }
    buffer.reset();
    target.Flush();
    if (rError.IsOK() && target.GetStatus().IsError() && target.GetStatus().GetCode() != kEndOfStream)
        rError = target.GetStatus();
    if (rError.GetCode() == kEndOfStream)
        rError = zpError(0);
    if (terminate != 0 && rError.IsOK())
        rError = WriteRecordEnd(target);
    return rError;
}

zpError zefWriteFileToStream(zpError rError, const zpString& path, zosStream& target, uint16_t terminate)
{
    if (path.IsEmpty()) {
        rError = zpError(0);
        if (terminate != 0)
            rError = WriteRecordEnd(target);
        return rError;
    }
    zpError opened(0);
    RegularFileStream file(opened, path);
    if (opened.IsError())
        return rError = opened;
    return rError = zefCopyStream(rError, file, target, terminate);
}

void zefWriteAttachments(const zefTaxReturnTransactionInfo::ItemList& items, zosStream& target)
{
    for (uint16_t i = 0; i < items.GetCount(); ++i) {
        const zefAttachmentItem* item = items.GetAt(i);
        if (item == nullptr)
            continue;
        if (!item->mBytes.empty()) {
            zosIMStream memory(const_cast<uint8_t*>(item->mBytes.data()), static_cast<uint32_t>(item->mBytes.size()),
                               zosStream::kBinary | zosStream::kInput);
            Raise(zefCopyStream(zpError(0), memory, target, 0));
            continue;
        }
        zpError opened(0);
        RegularFileStream file(opened, item->mPath);
        if (opened.IsError()) {
            if (file.IsMissing())
                continue;
            opened.Throw();
        }
        if (file.GetFileSize() == 0)
            continue;
        Raise(zefCopyStream(zpError(0), file, target, 0));
    }
}

bool zefIsPdfFile(const zpString& path)
{
    if (path.IsEmpty())
        return false;
    try {
        zpError opened(0);
        RegularFileStream file(opened, path);
        if (opened.IsError())
            return false;
        char head[4] = {};
        zosRawBlock block;
        block.length = sizeof head;
        block.data = head;
        file >> block;
        return block.length == 4 && head[0] == '%' && head[1] == 'P' && head[2] == 'D' && head[3] == 'F';
    } catch (...) {
        return false;
    }
}

// ---- the tax-return transaction ----

zefTaxReturnTransactionInfo::zefTaxReturnTransactionInfo(uint32_t kind, uint8_t flagByte)
    : zefTransactionInfo(kind, flagByte), mFormatByte(zefIsGroupedReturnKind(kind) ? kFormatPlain : kFormatCompressed)
{
}

zefTaxReturnTransactionInfo::~zefTaxReturnTransactionInfo()
{
    mWrappers.DeleteAll();
    if (mOwnsContent != 0)
        delete mContent;
    for (ItemList* list : {mFirstList, mSecondList}) {
        if (list != nullptr) {
            list->DeleteAll();
            delete list;
        }
    }
}

zpError zefTaxReturnTransactionInfo::AddFile(zpError rError, const zpString& label, const zpString& record,
                                             const zpString& path, zosStream* content, uint32_t contentSize,
                                             ItemList* firstList, ItemList* secondList, uint32_t sizeOverride)
{
    rError = zpError(0);
    // Lists handed over before are replaced, not leaked.
    for (ItemList** held : {&mFirstList, &mSecondList}) {
        ItemList* incoming = held == &mFirstList ? firstList : secondList;
        if (*held != nullptr && *held != incoming) {
            (*held)->DeleteAll();
            delete *held;
        }
        *held = incoming;
    }
    mSizeOverride = sizeOverride;
    zefOVTWrapper* wrapper = nullptr;
    bool listed = false;
    try {
        wrapper = new (std::nothrow) zefOVTWrapper();
        if (wrapper == nullptr)
            zpCodedError(kErrNoMemory, kThisFile, __LINE__, "no memory for a wrapper").Throw();
        if (!path.IsEmpty()) {
            uint32_t compressed = 0;
            if (!CompressFile(path, compressed)) {
                mFilePath.Assign(path);
                zpError opened(0);
                RegularFileStream file(opened, path);
                Raise(opened);
                mContentSize = static_cast<uint32_t>(file.GetFileSize());
            }
        } else if (content != nullptr) {
            mContent = content;
            mOwnsContent = 0;
            mContentSize = contentSize;
        }
        wrapper->SetLabel(label);
        wrapper->SetRecord(record);
        Raise(mWrappers.Add(wrapper));
        listed = true;
    } catch (const zpExceptionBase& raised) {
        rError = raised;
    }
    if (!listed)
        delete wrapper;
    return rError;
}

bool zefTaxReturnTransactionInfo::CompressFile(const zpString& path, uint32_t& size)
{
    if (!zefIsGroupedReturnKind(mKind) || mFormatByte != kFormatCompressed || mContent != nullptr)
        return false;
    zpError result(0);
    RegularFileStream file(result, path);
    Raise(result);
    zosOMStream packed(result, kCompressStep, zosStream::kBinary | zosStream::kOutput);
    Raise(result);
    const bool opened = !zosCompressedBlock::IsSessionOpen();
    if (opened)
        Raise(zosCompressedBlock::BeginSession());
    result = zosCompressStreamToBuffer(file, packed);
    if (opened)
        zosCompressedBlock::EndSession();
    Raise(result);
    packed.Flush();
    Raise(packed.GetStatus());
    std::unique_ptr<zosIMStream> bytes(packed.CreateInputStream());
    if (!bytes)
        zpCodedError(kErrNoCompressedBuffer, kThisFile, __LINE__, "the compression gave no bytes").Throw();
    mContentSize = packed.GetTarget() != nullptr ? packed.GetTarget()->GetLength() : 0;
    size = mContentSize;
    if (mOwnsContent != 0)
        delete mContent;
    mContent = bytes.release();
    mOwnsContent = 1;
    return true;
}

zpError zefTaxReturnTransactionInfo::BuildHeader(zpError rError)
{
    rError = zpError(0);
    try {
        mHeader.Clear();
        zefWrapperDataFormatter formatter(&mHeader);
        Raise(formatter.AddField(static_cast<uint32_t>(mHeaderNumber)));
        Raise(formatter.AddField(static_cast<uint32_t>(mFlagByte)));
        Raise(formatter.AddField(static_cast<uint32_t>(mFormatByte)));
        Raise(formatter.AddField(static_cast<uint32_t>(mWrappers.GetCount())));
        if (mWrappers.GetCount() == 0) {
            Raise(formatter.AddField(0u));
        } else {
            std::string lengths;
            for (uint16_t i = 0; i < mWrappers.GetCount(); ++i) {
                if (i > 0)
                    lengths += ',';
                lengths += std::to_string(mWrappers.GetAt(i)->GetRecordLength());
            }
            Raise(formatter.AddField(lengths.c_str()));
        }
        const uint32_t size = mOmitData != 0 ? 0 : mSizeOverride != 0 ? mSizeOverride : mContentSize;
        Raise(formatter.AddField(size));
        Raise(formatter.EndRecord());
    } catch (const zpExceptionBase& raised) {
        rError = raised;
    }
    return rError;
}

zpError zefTaxReturnTransactionInfo::WriteExtraLists(zpError rError, zosStream& out)
{
    rError = zpError(0);
    if (mFirstList == nullptr && mSecondList == nullptr)
        return rError;
    try {
        if (mFirstList != nullptr)
            zefWriteAttachments(*mFirstList, out);
        if (mSecondList != nullptr)
            zefWriteAttachments(*mSecondList, out);
        Raise(WriteRecordEnd(out));
    } catch (const zpExceptionBase& raised) {
        rError = raised;
    }
    return rError;
}

zpError zefTaxReturnTransactionInfo::Write(zpError rError, zosStream& out)
{
    if ((rError = BuildHeader(rError)).IsError())
        return rError;
    if ((rError = WriteText(out, mHeader)).IsError())
        return rError;
    for (uint16_t i = 0; i < mWrappers.GetCount(); ++i)
        if ((rError = mWrappers.GetAt(i)->Write(rError, out)).IsError())
            return rError;
    if (mOmitData != 0)
        return rError = WriteRecordEnd(out);
    const bool lists = mFirstList != nullptr || mSecondList != nullptr;
    const uint16_t terminate = lists ? 0 : 1;
    if (mContent != nullptr)
        rError = zefCopyStream(rError, *mContent, out, terminate);
    else
        rError = zefWriteFileToStream(rError, mFilePath, out, terminate);
    if (rError.IsOK() && lists)
        rError = WriteExtraLists(rError, out);
    return rError;
}

// ---- the bank-product transaction ----

uint16_t zefBankProdTransInfo::sNameLimit = 33;

zefBankProdTransInfo::zefBankProdTransInfo(uint32_t kind, uint8_t recordVersion)
    : zefTransactionInfo(kind, recordVersion), mKindCopy(kind), mProgramCode("SB")
{
    sNameLimit = NameLimitFor(kind);
}

zefBankProdTransInfo::~zefBankProdTransInfo() { delete mRecord; }

zpError zefBankProdTransInfo::Set(zpError rError, const zpString& text1, const zpString& text2, const zpString& text3,
                                  const zpString& text4, const zpString& text5, const zpString& text6,
                                  const zpString& text7, const zpString& text8, const zpString& text9,
                                  zefBankRecord* record, uint16_t omitBankRecord)
{
    mText1.Share(text1);
    mText2.Share(text2);
    mText3.Share(text3);
    mText4.Share(text4);
    mText5.Share(text5);
    mText6.Share(text6);
    mText7.Share(text7);
    mText8.Share(text8);
    mText9.Share(text9);
    if (record != mRecord)
        delete mRecord;
    mRecord = record;
    mOmitBankRecord = omitBankRecord;
    return rError = zpError(0);
}

void zefBankProdTransInfo::SetProgramCode(const char* code) { (void)mProgramCode.Assign(code != nullptr ? code : ""); }

zpError zefBankProdTransInfo::BuildBody(zpError rError)
{
    rError = zpError(0);
    try {
        mBody.Clear();
        zefWrapperDataFormatter formatter(&mBody);
        const struct {
            const zpString* text;
            int16_t limit;
        } fields[] = {
            {&mText3, 20}, {&mText4, 20}, {&mText5, 20}, {&mText6, 20}, {&mText7, static_cast<int16_t>(sNameLimit)},
            {&mText8, 0},  {&mProgramCode, 2}, {&mText1, -1}, {&mText9, 2}, {&mText2, 2},
        };
        for (const auto& field : fields)
            Raise(formatter.AddField(*field.text, field.limit));
    } catch (const zpExceptionBase& raised) {
        rError = raised;
    } catch (...) {
        if (rError.IsOK())
            rError = zpCodedError(kErrUnexpected, kBankProdFile, __LINE__, "the bank-product body could not be built");
    }
    return rError;
}

zpError zefBankProdTransInfo::BuildHeader(zpError rError)
{
    rError = zpError(0);
    try {
        mHeader.Clear();
        zefWrapperDataFormatter formatter(&mHeader);
        const uint32_t recordLength =
            mOmitBankRecord != 0 ? 0 : mRecord != nullptr ? mRecord->GetDeclaredLength() : zefBankRecord::kStandardLength;
        const uint32_t fields[] = {kHeaderCode,
                                   mFlagByte,
                                   static_cast<uint32_t>(static_cast<int32_t>(GetProductCode())),
                                   1,
                                   mBody.GetLength(),
                                   recordLength};
        for (uint32_t value : fields)
            Raise(formatter.AddField(value));
    } catch (const zpExceptionBase& raised) {
        rError = raised;
    }
    return rError;
}

int16_t zefBankProdTransInfo::GetProductCode() const
{
    if (mRecord == nullptr)
        return -1;
    const char sub = mRecord->GetRecordSubType();
    switch (mRecord->GetRecordType()) {
    case 'M': return 81;
    case 'N': return 82;
    case 'O': return 45;
    case 'P': return sub == 'R' ? 52 : 24;
    case 'R': return sub == 'C' ? 21 : sub == 'L' ? 22 : sub == 'T' ? 23 : -1;
    case 'S': return 25;
    case 'W': return 46;
    case 'X': return 80;
    case 'Y': return 63;
    case 'Z': return 20;
    default: return -1;
    }
}

zpError zefBankProdTransInfo::Write(zpError rError, zosStream& out)
{
    if ((rError = BuildBody(rError)).IsError())
        return rError;
    if ((rError = BuildHeader(rError)).IsError())
        return rError;
    // The section's stream status is the caller's to inspect.
    (void)WriteText(out, mHeader);
    (void)WriteRecordEnd(out);
    (void)WriteText(out, mBody);
    (void)WriteRecordEnd(out);
    if (mRecord != nullptr && mOmitBankRecord == 0)
        (void)mRecord->Write(rError, out, mKindCopy);
    (void)WriteRecordEnd(out);
    return rError;
}

// ---- the order-placement transaction ----

uint16_t zefOrderPlacementTransInfo::sNameLimit = 33;

zefOrderPlacementTransInfo::zefOrderPlacementTransInfo(uint32_t kind, uint8_t recordVersion,
                                                       const zpString (&texts)[kTextCount],
                                                       const zefOrderPlacementRequest* order)
    : zefTransactionInfo(kind, recordVersion), mKindCopy(kind), mOrder(order)
{
    for (int i = 0; i < kTextCount; ++i)
        mTexts[i].Share(texts[i]);
    sNameLimit = NameLimitFor(kind);
}

zefOrderPlacementTransInfo::~zefOrderPlacementTransInfo() = default;

zpError zefOrderPlacementTransInfo::BuildRecords(zpError rError)
{
    rError = zpError(0);
    try {
        mBody.Clear();
        zefWrapperDataFormatter formatter(&mBody);
        auto text = [&formatter](const zpString& value, int16_t limit) { Raise(formatter.AddField(value, limit)); };
        auto digits = [&formatter](const zpString& value, int16_t limit) {
            Raise(formatter.AddField(zefDigitsOf(value), limit));
        };
        auto empty = [&formatter](int count) {
            for (int i = 0; i < count; ++i)
                Raise(formatter.AddEmptyField());
        };
        text(mTexts[1], 20);
        text(mTexts[2], 20);
        text(mTexts[3], 20);
        text(mTexts[4], 20);
        text(mTexts[5], static_cast<int16_t>(sNameLimit));
        text(mTexts[6], 0);
        Raise(formatter.AddField("MC", 2));
        text(mTexts[0], 9);
        text(mTexts[7], 2);
        text(mText9, 9);
        const zefOrderPlacementRequest* order = mOrder;
        if (order == nullptr) {
            empty(12);
        } else {
            Raise(formatter.AddField(static_cast<uint32_t>(order->mFirstNumber)));
            Raise(formatter.AddField(order->mPrice));
            text(order->mProductCode, 25);
            Raise(formatter.AddField(order->mQuantity));
            if (order->mText5.IsEmpty()) {
                text(order->mProductDescription, 10);
            } else {
                zpString joined;
                Raise(joined.Assign(order->mProductDescription));
                Raise(joined.Append(","));
                Raise(joined.Append(order->mText5));
                text(joined, 21);
            }
            Raise(formatter.AddField(static_cast<uint32_t>(order->GetOVTClassID())));
            text(order->mOrderCode, 2);
            text(order->mText7, 16);
            for (int32_t amount : {order->mExtraAmount1, order->mExtraAmount2, order->mExtraAmount3}) {
                if (amount < 0)
                    empty(1);
                else
                    Raise(formatter.AddField(amount));
            }
            if (order->mExtraAmount3 >= 0)
                text(order->mText11, -1);
            else
                empty(1);
        }
        const zefOPRShippingInfo* shipping = order != nullptr ? order->mShipping : nullptr;
        if (shipping == nullptr) {
            empty(12);
        } else {
            const zpString* s = shipping->mTexts;
            const int16_t limits[] = {16, 1, 16, 30, 30, 30, 30, 2, 14, 30};
            for (int i = 0; i < 10; ++i)
                text(s[i], limits[i]);
            // The e-mail address goes before the telephone number.
            text(s[11], 100);
            digits(s[10], 14);
        }
        const zefOPRRegistrationInfo* registration = order != nullptr ? order->mRegistration : nullptr;
        if (registration == nullptr) {
            empty(10);
        } else {
            const zpString* r = registration->mTexts;
            const int16_t limits[] = {20, 1, 20, 40, 20, 2, 10, 100};
            for (int i = 0; i < 8; ++i)
                text(r[i], limits[i]);
            digits(r[8], 14);
            digits(r[9], 14);
        }
        Raise(formatter.EndRecord());
    } catch (const zpExceptionBase& raised) {
        rError = raised;
    }
    if (rError.IsError())
        return rError;
    return rError = BuildHeader(rError);
}

zpError zefOrderPlacementTransInfo::BuildHeader(zpError rError)
{
    rError = zpError(0);
    try {
        mHeader.Clear();
        zefWrapperDataFormatter formatter(&mHeader);
        Raise(formatter.AddField("210"));
        Raise(formatter.AddField(zefIsGroupedReturnKind(mKindCopy) ? "7" : "6"));
        Raise(formatter.AddField("70"));
        Raise(formatter.AddField("1"));
        const uint32_t length = mBody.GetLength();
        Raise(formatter.AddField(length >= 4 ? length - 4 : 0u));
        Raise(formatter.AddField("0"));
        Raise(formatter.EndRecord());
    } catch (const zpExceptionBase& raised) {
        rError = raised;
    }
    return rError;
}

zpError zefOrderPlacementTransInfo::Write(zpError rError, zosStream& out)
{
    if ((rError = BuildRecords(rError)).IsError())
        return rError;
    (void)WriteText(out, mHeader);
    if ((rError = WriteText(out, mBody)).IsError())
        return rError;
    return rError = WriteRecordEnd(out);
}

// ---- the bank-product wrapper request ----

zefBankProdWrapperRequest::~zefBankProdWrapperRequest() { delete mRecord; }

void zefBankProdWrapperRequest::SetRecord(zefBankRecord* record)
{
    if (record != mRecord)
        delete mRecord;
    mRecord = record;
}

void zefBankProdWrapperRequest::SetText(int index, const zpString& text)
{
    if (index < 0 || index >= kTextCount)
        return;
    if (index == 0)
        mTexts[0].Assign(zefDigitsOf(text));
    else
        mTexts[index].Assign(text);
}
