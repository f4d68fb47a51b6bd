// PiiLogger and its persistent log: settings, scrambled entries, storing and loading.

#include "Src/High/CC/Persist/PiiLogger.h"

#include <ctime>
#include <deque>
#include <exception>
#include <new>
#include <string>

#include <boost/circular_buffer.hpp>

#include "Interface/ILogger.h"
#include "Interface/IPropertyMap.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccPersReg.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "System/src/ApiBus.h"
#include "System/src/Base64EncodedData.h"

static const char kThisFile[] = "Src/High/CC/Persist/PiiLogger";

namespace {

namespace Vmo = Velanor::Osk::Vmo;
using Vmo::Logging::ILogger;

constexpr uint16_t kLogClassID = 332;
constexpr uint16_t kStoredVersion = 1;
constexpr uint32_t kDefaultCapacity = 16384;
const char kDomain[] = "QKN.ServiceBus";
const char kSettingsName[] = "QKNPiiLogger";

zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    return zpCodedError(code, kThisFile, line, text);
}

qkn::IPropertyMap* Settings()
{
    return Vmo::ApiBus::TryResolve<qkn::IPropertyMap>(kSettingsName);
}

bool SettingOn(const char* key)
{
    qkn::IPropertyMap* settings = Settings();
    return settings != nullptr && settings->GetBool(key);
}

uint32_t CapacitySetting()
{
    qkn::IPropertyMap* settings = Settings();
    if (settings == nullptr)
        return kDefaultCapacity;
    const int32_t value = settings->GetInt("TaxFilePiiLogMaxSize");
    return value > 0 ? static_cast<uint32_t>(value) : 0;
}

ILogger* GeneralLogger()
{
    return Vmo::ApiBus::TryResolve<ILogger>(std::string());
}

void Info(const std::string& text)
{
    if (ILogger* logger = GeneralLogger())
        logger->Info(text, kDomain);
}

void Warn(const std::string& text)
{
    if (ILogger* logger = GeneralLogger())
        logger->Warn(text, kDomain);
}

void Error(const std::string& text)
{
    if (ILogger* logger = GeneralLogger())
        logger->Error(text, kDomain);
}

// Keeps the text unreadable in the file; no secret is involved.
uint8_t Amount(uint32_t position)
{
    return static_cast<uint8_t>(position * 29u + (position >> 8) + 0x5Bu);
}

uint8_t Scramble(uint8_t byte, uint32_t position)
{
    return static_cast<uint8_t>(static_cast<uint8_t>(~byte) - Amount(position));
}

uint8_t Unscramble(uint8_t stored, uint32_t position)
{
    return static_cast<uint8_t>(~static_cast<uint8_t>(stored + Amount(position)));
}

struct Entry {
    std::string file;
    uint32_t line = 0;
    uint32_t time = 0;
    uint32_t size = 0;
};

class PiiLoggerImpl : public zccPersistentBase {
public:
    PiiLoggerImpl() : mCapacity(CapacitySetting()), mRing(mCapacity) {}
    PiiLoggerImpl(zpError& rError, zccEntity* entity)
        : zccPersistentBase(rError, entity), mCapacity(CapacitySetting()), mRing(mCapacity)
    {
    }
    ~PiiLoggerImpl() override = default;

    uint16_t GetClassID() const override { return kLogClassID; }
    zpError Store(zosStream& out) override;
    zpError Load(zosStream& in, uint16_t& keep) override;
    const zccPersistentClassRecord* GetClassRecord() const override;

    void Log(const char* file, int32_t line, const std::string& message);
    void Clear()
    {
        mEntries.clear();
        mRing.clear();
    }
    std::string GetLogText() const;

private:
    uint32_t mCapacity;
    boost::circular_buffer<uint8_t> mRing;
    std::deque<Entry> mEntries;
};

zccPersistentClassRecord gRecord =
    zccClassRecord<PiiLoggerImpl, zccPersistentClassRecord::kEntity>("PiiLoggerImpl", kLogClassID);

const zccPersistentClassRecord* PiiLoggerImpl::GetClassRecord() const
{
    return &gRecord;
}

void PiiLoggerImpl::Log(const char* file, int32_t line, const std::string& message)
{
    const std::string fileText = file != nullptr ? file : "";
    if (SettingOn("EnablePiiLoggingToTaxFile")) {
        Entry entry;
        entry.file = fileText;
        entry.line = static_cast<uint32_t>(line);
        entry.time = static_cast<uint32_t>(std::time(nullptr));
        entry.size = static_cast<uint32_t>(message.size());
        mEntries.push_back(entry);
        // Keep the entries whose bytes can still be in the ring.
        uint64_t sum = 0;
        size_t keepFrom = 0;
        for (size_t i = mEntries.size(); i > 0; --i) {
            sum += mEntries[i - 1].size;
            if (sum >= mCapacity) {
                keepFrom = i - 1;
                break;
            }
        }
        mEntries.erase(mEntries.begin(), mEntries.begin() + static_cast<std::ptrdiff_t>(keepFrom));
        for (char c : message)
            mRing.push_back(static_cast<uint8_t>(c));
        Info("PiiLogger::Log():  file=" + fileText + " line=" + std::to_string(line) +
             " buffer_capacity=" + std::to_string(mCapacity) + " buffer_current_size=" +
             std::to_string(mRing.size()) + " write_bytes=" + std::to_string(message.size()));
    }
    // Personal data stays out of the general logger, which goes to support: only where and how much.
    // Masking digit runs would still let names, addresses and birth dates through (issue #233).
    if (SettingOn("EnablePiiLoggingToILogger")) {
        Error("PiiLogger::Log():  file=" + fileText + " line=" + std::to_string(line) +
              " message_size=" + std::to_string(message.size()));
    }
}

std::string PiiLoggerImpl::GetLogText() const
{
    const size_t used = mRing.size();
    std::string text = "pii_logger_entry_count=" + std::to_string(mEntries.size()) +
                       " pii_logger_ring_buffer_used_bytes=" + std::to_string(used) +
                       " pii_logger_ring_buffer_max_size=" + std::to_string(mCapacity) + "\n";
    size_t remaining = used;
    for (auto it = mEntries.rbegin(); it != mEntries.rend(); ++it) {
        const size_t shown = remaining < it->size ? remaining : it->size;
        remaining -= shown;
        const std::time_t when = static_cast<std::time_t>(it->time);
        std::tm local{};
        char stamp[64] = "\n";
        if (localtime_r(&when, &local) != nullptr)
            std::strftime(stamp, sizeof stamp, "%a %b %e %H:%M:%S %Y\n", &local);
        text += "\n    ";
        text += stamp;
        text += "\tfile: " + it->file + ": " + std::to_string(it->line) + "\n";
        text += "\toriginal entry size: " + std::to_string(it->size) + "\n";
        text += "\tlog entry size: " + std::to_string(shown) + "\n";
        text += "\tlog entry: ";
        for (size_t i = 0; i < shown; ++i)
            text += static_cast<char>(mRing[remaining + i]);
        text += "\n";
    }
    return text;
}

zpError PiiLoggerImpl::Store(zosStream& out)
{
    zpError error = zccPersistentBase::Store(out);
    if (error.IsError())
        return error;
    out << kStoredVersion << static_cast<uint32_t>(mEntries.size());
    for (const Entry& entry : mEntries) {
        const std::string encoded = Vmo::Base64Encode(Vmo::Base64Encode(entry.file));
        if (encoded.size() + 1 > 0xFFFF)
            return Coded(kccErrBadBlock, __LINE__, "a source file name is too long to store");
        out << entry.time;
        if (encoded.empty()) {
            out << static_cast<uint16_t>(0);
        } else {
            zosRawBlock block;
            block.length = static_cast<uint32_t>(encoded.size());
            block.data = const_cast<char*>(encoded.data());
            out << static_cast<uint16_t>(encoded.size() + 1) << block << static_cast<char>(0);
        }
        out << entry.line << entry.size;
        error = out.GetStatus();
        if (error.IsError())
            return error;
    }
    out << static_cast<uint32_t>(mRing.size());
    uint32_t position = 0;
    for (uint8_t byte : mRing)
        out << Scramble(byte, position++);
    return out.GetStatus();
}

zpError PiiLoggerImpl::Load(zosStream& in, uint16_t& keep)
{
    keep = 1;
    Clear();
    zpError error = zccPersistentBase::Load(in, keep);
    if (error.IsError())
        return error;
    uint16_t version = 0;
    in >> version;
    error = in.GetStatus();
    if (error.IsError())
        return error;
    if (version != kStoredVersion) {
        keep = 0;
        return 0;
    }
    uint32_t count = 0;
    in >> count;
    for (uint32_t i = 0; i < count; ++i) {
        Entry entry;
        uint16_t length = 0;
        in >> entry.time >> length;
        std::string encoded(length, '\0');
        if (length != 0) {
            zosRawBlock block;
            block.length = length;
            block.data = encoded.data();
            in >> block;
            if (in.GetStatus().IsOK() && block.length != length)
                return Coded(zosStream::kTruncatedValue, __LINE__, "a stored file name is cut short");
        }
        in >> entry.line >> entry.size;
        error = in.GetStatus();
        if (error.IsError())
            return error;
        encoded.resize(encoded.find('\0') == std::string::npos ? encoded.size() : encoded.find('\0'));
        try {
            entry.file = Vmo::Base64Decode(Vmo::Base64Decode(encoded));
        } catch (...) {
            return Coded(kccErrBadBlock, __LINE__, "a stored file name is no Base64 text");
        }
        mEntries.push_back(std::move(entry));
    }
    uint32_t used = 0;
    in >> used;
    error = in.GetStatus();
    for (uint32_t i = 0; error.IsOK() && i < used; ++i) {
        uint8_t byte = 0;
        in >> byte;
        error = in.GetStatus();
        if (error.IsOK())
            mRing.push_back(Unscramble(byte, i));
    }
    return error;
}

// The current entity's log object, made when it has none.
PiiLoggerImpl& Resolve(zccEntityList* list)
{
    zccEntity* entity = list != nullptr ? list->GetCurrentEntity() : nullptr;
    if (entity == nullptr)
        throw zpError(15);
    if (zpBase* found = entity->FindPersistentObject(kLogClassID))
        return *static_cast<PiiLoggerImpl*>(found);
    zpError error(0);
    auto* created = new (std::nothrow) PiiLoggerImpl(error, entity);
    if (created == nullptr)
        throw zpError(15);
    if (error.IsError()) {
        delete created;
        throw zpError(15);
    }
    return *created;
}

template <typename Work>
std::string Guarded(Work work)
{
    try {
        work();
        return std::string();
    } catch (const std::string& text) {
        return text.empty() ? std::string(" ") : text;
    } catch (const zpExceptionBase& e) {
        return e.Describe();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown exception encountered";
    }
}

} // namespace

void zccRegisterPiiLoggerClass()
{
    zccPersistentBase::RegisterClassRecord(gRecord);
}

PiiLogger::~PiiLogger() = default;

void PiiLogger::Log(const char* file, int32_t line, const std::string& message)
{
    const std::string failure = Guarded([&] { Resolve(mEntityList).Log(file, line, message); });
    if (!failure.empty())
        Warn("Cannot log to PiiLogger: " + failure);
    else
        Info("Logging: " + std::to_string(message.size()) + " bytes to PiiLogger.");
}

void PiiLogger::Reset()
{
    const std::string failure = Guarded([&] { Resolve(mEntityList).Clear(); });
    if (!failure.empty())
        Warn("Cannot reset PiiLogger: " + failure);
    else
        Info("PiiLogger reset.");
}

std::string PiiLogger::GetLog()
{
    return Resolve(mEntityList).GetLogText();
}
