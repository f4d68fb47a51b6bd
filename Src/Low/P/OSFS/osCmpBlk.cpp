// zosCompressedBlock: one caller-owned buffer written to a stream as a record.
#include "Src/Low/P/OSFS/osCmpBlk.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Src/Low/P/OSFS/osCx.h"
#include "Src/Low/P/OSFS/osError.h"

static const char kThisFile[] = "Src/Low/P/OSFS/osCmpBlk";

namespace {

// A compressed record expanded before, kept with its plain bytes. A loaded
// form set repeats many small records byte for byte (every form of one
// template writes the same field map), and expanding is the dearest step of
// a read. The expansion is a function of the compressed bytes and the room
// given alone, so a kept one never goes stale: the cache is dropped only when
// the session ends or begins. Only a good expansion whose check value
// matched is kept; any other record is expanded again, and fails as it did.
// Most records (a form's own values) come once: a record is kept only when
// one of its length, check value and room was expanded a short while before,
// so those met once are not copied into the cache at all.
struct KeptExpansion {
    uint32_t room = 0;
    uint16_t check = 0;
    uint64_t lastUse = 0; // 0: empty
    std::vector<uint8_t> compressed;
    std::vector<uint8_t> plain;
};

struct Session {
    std::unique_ptr<uint8_t[]> buffer;
    std::unique_ptr<uint8_t[]> work;
    uint32_t lastCompressedSize = 0;
    uint8_t level = 4;
    // A few, least recently used dropped first; records above the limit are not kept.
    static constexpr size_t kKeptCount = 8;
    static constexpr uint32_t kKeptLimit = 4096;
    KeptExpansion kept[kKeptCount];
    uint64_t uses = 0;
    // What marks the records expanded last and not kept, in turn: a record met
    // again is kept then. Two records may share a mark: one is then kept sooner.
    struct Seen {
        uint32_t length = 0;
        uint32_t room = 0;
        uint16_t check = 0;
        bool used = false;
    };
    static constexpr size_t kSeenCount = 16;
    Seen seen[kSeenCount];
    size_t nextSeen = 0;

    void ForgetKept()
    {
        for (KeptExpansion& k : kept)
            k = KeptExpansion();
        uses = 0;
        for (Seen& m : seen)
            m = Seen();
        nextSeen = 0;
    }
    // True when a record of this mark was met a short while before; else the mark is noted.
    bool SeenBefore(uint32_t length, uint16_t check, uint32_t room)
    {
        for (const Seen& m : seen)
            if (m.used && m.length == length && m.check == check && m.room == room)
                return true;
        seen[nextSeen] = Seen{length, room, check, true};
        nextSeen = (nextSeen + 1) % kSeenCount;
        return false;
    }
    const KeptExpansion* FindKept(const uint8_t* compressed, uint32_t length, uint16_t check, uint32_t room)
    {
        for (KeptExpansion& k : kept)
            if (k.lastUse != 0 && k.room == room && k.check == check && k.compressed.size() == length &&
                std::memcmp(k.compressed.data(), compressed, length) == 0) {
                k.lastUse = ++uses;
                return &k;
            }
        return nullptr;
    }
    void Keep(const uint8_t* compressed, uint32_t length, uint16_t check, uint32_t room, const uint8_t* plain,
              uint32_t size)
    {
        KeptExpansion* victim = &kept[0];
        for (KeptExpansion& k : kept)
            if (k.lastUse < victim->lastUse)
                victim = &k;
        try {
            victim->compressed.assign(compressed, compressed + length);
            victim->plain.assign(plain, plain + size);
        } catch (...) {
            *victim = KeptExpansion(); // no memory: simply not kept
            return;
        }
        victim->room = room;
        victim->check = check;
        victim->lastUse = ++uses;
    }
};

Session& TheSession()
{
    static Session session;
    return session;
}

zpError Raise(Error_t_t code, uint32_t line, const std::string& text = std::string())
{
    if (text.empty())
        return zosMakeError(code, kThisFile, line);
    return zosMakeError(code, kThisFile, line, true, text.c_str());
}

} // namespace

zosCompressedBlock::zosCompressedBlock(uint32_t size, void* data)
    : mSize(size), mData(static_cast<uint8_t*>(data)), mStatus(0)
{
    if (size > kMaxBlockSize || (size != 0 && data == nullptr)) {
        char pointer[32] = "not null";
#ifndef NDEBUG
        std::snprintf(pointer, sizeof pointer, "%p", data); // addresses in debug builds only
#endif
        if (data == nullptr)
            std::snprintf(pointer, sizeof pointer, "null");
        mStatus = Raise(120, __LINE__,
                        "BlockSize (" + std::to_string(size) + ") was too big or pointer to DataBlock (" + pointer +
                            ") was null.");
    }
}

zpError zosCompressedBlock::BeginSession()
{
    Session& s = TheSession();
    if (s.buffer || s.work)
        return Raise(153, __LINE__);
    s.buffer.reset(new (std::nothrow) uint8_t[kSessionBufferSize]);
    if (!s.buffer)
        return Raise(3, __LINE__);
    s.work.reset(new (std::nothrow) uint8_t[kCxDefaultWork]);
    if (!s.work) {
        s.buffer.reset();
        return Raise(3, __LINE__);
    }
    s.lastCompressedSize = 0;
    s.ForgetKept();
    return 0;
}

bool zosCompressedBlock::IsSessionOpen()
{
    const Session& s = TheSession();
    return s.buffer && s.work;
}

void zosCompressedBlock::EndSession()
{
    Session& s = TheSession();
    s.buffer.reset();
    s.work.reset();
    s.lastCompressedSize = 0;
    s.ForgetKept();
}

void zosCompressedBlock::SetCompressionLevel(uint8_t level)
{
    if (level <= 5)
        TheSession().level = level;
}

uint8_t zosCompressedBlock::GetCompressionLevel() { return TheSession().level; }

uint32_t zosCompressedBlock::GetLastCompressedSize() { return TheSession().lastCompressedSize; }

zpError zosCompressedBlock::Write(zosStream& stream)
{
    if (mStatus.IsError())
        return mStatus;
    Session& s = TheSession();
    bool compressed = false;
    if (IsSessionOpen() && s.level != 0) {
        const uint16_t r = CxCompress(s.level, s.buffer.get(), kMaxBlockSize, mData, static_cast<uint16_t>(mSize),
                                      s.work.get(), kCxDefaultWork);
        // A rejected compression is not kept: the block goes out stored.
        if (!CxIsError(r)) {
            s.lastCompressedSize = r;
            compressed = r < mSize;
        }
    }
    if (compressed) {
        const uint32_t n = s.lastCompressedSize;
        zosRawBlock bytes{n, s.buffer.get()};
        stream << kCompressedMarker << n << static_cast<unsigned short>(CxCrc16(mData, static_cast<uint16_t>(mSize)))
               << bytes;
    } else {
        zosRawBlock bytes{mSize, mData};
        stream << kStoredMarker << mSize;
        if (mSize != 0)
            stream << bytes;
    }
    mStatus = stream.GetStatus();
    return mStatus;
}

zpError zosCompressedBlock::Read(zosStreamProcessor& processor)
{
    return TakeRecord(processor, true);
}

zpError zosCompressedBlock::Skip(zosStreamProcessor& processor)
{
    return TakeRecord(processor, false);
}

zpError zosCompressedBlock::TakeRecord(zosStreamProcessor& processor, bool expand)
{
    if (mStatus.IsError())
        return mStatus;
    zpError streamStatus(0);
    unsigned char marker = 0;
    processor >> marker;
    processor.GetStatus(streamStatus);
    if (streamStatus.IsError())
        return mStatus = streamStatus;
    if (marker == kCompressedMarker) {
        Session& s = TheSession();
        if (!IsSessionOpen())
            return mStatus = Raise(152, __LINE__);
        s.lastCompressedSize = 0;
        unsigned int length = 0;
        unsigned short check = 0;
        processor >> length >> check;
        processor.GetStatus(streamStatus);
        if (streamStatus.IsError())
            return mStatus = streamStatus;
        s.lastCompressedSize = length;
        if (length > kMaxBlockSize)
            return mStatus = Raise(120, __LINE__,
                                   "CompressBlockSize (" + std::to_string(length) +
                                       ") was bigger than compress buffer size (" + std::to_string(kMaxBlockSize) +
                                       ").");
        // A record the stream's buffer holds whole is expanded where it lies,
        // not copied into the session's buffer first.
        const uint8_t* packed = processor.TakeInPlace(length);
        if (packed == nullptr) {
            zosRawBlock bytes{length, s.buffer.get()};
            processor >> bytes;
            processor.GetStatus(streamStatus);
            if (streamStatus.IsError())
                return mStatus = streamStatus;
            if (bytes.length != length)
                return mStatus = Raise(146, __LINE__, "compressed record cut short");
            packed = s.buffer.get();
        } else {
            processor.GetStatus(streamStatus);
            if (streamStatus.IsError())
                return mStatus = streamStatus;
            // Addresses as numbers: the two areas are unrelated objects.
            const uintptr_t from = reinterpret_cast<uintptr_t>(packed), to = reinterpret_cast<uintptr_t>(mData);
            if (expand && from < to + mSize && to < from + length) {
                // The caller's area lies over the record: expand a copy.
                std::memcpy(s.buffer.get(), packed, length);
                packed = s.buffer.get();
            }
        }
        if (!expand)
            return mStatus = streamStatus;
        const bool keepable = length <= Session::kKeptLimit && mSize <= Session::kKeptLimit;
        if (keepable)
            if (const KeptExpansion* kept = s.FindKept(packed, length, check, mSize)) {
                if (!kept->plain.empty())
                    std::memcpy(mData, kept->plain.data(), kept->plain.size());
                mSize = static_cast<uint32_t>(kept->plain.size());
                return mStatus = streamStatus;
            }
        const uint32_t room = mSize;
        // The codec gets the record's own length, never more than is there.
        const uint16_t r = CxExpand(mData, static_cast<uint16_t>(mSize), packed, static_cast<uint16_t>(length),
                                    s.work.get(), kCxDefaultWork);
        if (CxIsError(r))
            return mStatus = Raise(155, __LINE__);
        mSize = r;
        if (CxCrc16(mData, r) != check)
            return mStatus = Raise(157, __LINE__);
        if (keepable && s.SeenBefore(length, check, room))
            s.Keep(packed, length, check, room, mData, r);
        return mStatus = streamStatus; // nothing read since the last look at the stream
    } else if (marker == kStoredMarker) {
        unsigned int length = 0;
        processor >> length;
        processor.GetStatus(streamStatus);
        if (streamStatus.IsError())
            return mStatus = streamStatus;
        if (length != mSize)
            return mStatus = Raise(120, __LINE__,
                                   "File was corrupted. Value of BlockSize read from the file " +
                                       std::to_string(length) + ") does not match the expected value (" +
                                       std::to_string(mSize) + ").");
        if (length != 0) {
            zosRawBlock bytes{length, mData};
            processor >> bytes;
        }
    } else {
        return mStatus = Raise(156, __LINE__);
    }
    processor.GetStatus(streamStatus);
    mStatus = streamStatus;
    return mStatus;
}
