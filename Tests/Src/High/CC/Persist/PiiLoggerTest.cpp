// The PII log: settings, the ring and its entries, the text form, the stored
// form and what the general logger is told.
#include "Src/High/CC/Persist/PiiLogger.h"

#include <cctype>
#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Interface/ILogger.h"
#include "Interface/IPropertyMap.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "System/src/ApiBus.h"
#include "Tests/Interface/Support/RecordingLogger.h"
#include "Tests/Src/High/CC/CoreIO/ccStreamBytes.h"

namespace {

namespace Vmo = Velanor::Osk::Vmo;
using Vmo::Logging::ILogger;
using Vmo::GenericValue;

// The PII log speaks to the general logger in its own domain; lines are
// "level: message" with the level in lower case.
class FakeLogger : public fvtest::RecordingLogger {
public:
    void Record(const char* level, const GenericValue& m, const std::string& domain) override
    {
        EXPECT_EQ(domain, "QKN.ServiceBus");
        std::string lower(level);
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (throwEmptyOnInfo && lower == "info") {
            throwEmptyOnInfo = false;
            throw std::string();
        }
        lines.push_back(lower + ": " + m.ToString());
    }
    bool throwEmptyOnInfo = false;
};

class FakeSettings : public qkn::IPropertyMap {
public:
    bool GetBool(const std::string& key) override { return flags[key]; }
    int32_t GetInt(const std::string& key) override { return ints.count(key) != 0 ? ints[key] : 16384; }
    std::map<std::string, bool> flags;
    std::map<std::string, int32_t> ints;
};

struct Pii {
    explicit Pii(bool withSettings = true)
    {
        zccRegisterPersistentClasses();
        previousLogger = Vmo::ApiBus::RegisterOrReplace<ILogger>(&logger);
        if (withSettings)
            previousSettings = Vmo::ApiBus::RegisterOrReplace<qkn::IPropertyMap>(&settings, "QKNPiiLogger");
        entity.reset(new zccEntity(err, &list, nullptr));
        list.SetCurrentEntity(entity.get());
    }
    ~Pii()
    {
        entity.reset();
        Vmo::ApiBus::Unregister<ILogger>();
        if (previousLogger != nullptr)
            Vmo::ApiBus::Register<ILogger>(previousLogger);
        Vmo::ApiBus::Unregister<qkn::IPropertyMap>("QKNPiiLogger");
        if (previousSettings != nullptr)
            Vmo::ApiBus::Register<qkn::IPropertyMap>(previousSettings, "QKNPiiLogger");
    }
    void KeepInFile(int32_t capacity)
    {
        settings.flags["EnablePiiLoggingToTaxFile"] = true;
        settings.ints["TaxFilePiiLogMaxSize"] = capacity;
    }
    FakeLogger logger;
    FakeSettings settings;
    ILogger* previousLogger = nullptr;
    qkn::IPropertyMap* previousSettings = nullptr;
    zpError err{0};
    zccEntityList list{err, nullptr, nullptr};
    std::unique_ptr<zccEntity> entity;
    PiiLogger pii{&list};
};

// The "log entry: " lines of a log text, newest first.
std::vector<std::string> Entries(const std::string& text)
{
    std::vector<std::string> out;
    const std::string tag = "\tlog entry: ";
    for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1)) {
        const size_t from = at + tag.size();
        out.push_back(text.substr(from, text.find('\n', from) - from));
    }
    return out;
}

TEST(PiiLoggerTest, RegisteredAtEntityLevelWithBothFactories)
{
    const zccPersistentClassRecord* record = FindClassRecordByID(332);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->name, "PiiLoggerImpl");
    EXPECT_EQ(record->level, zccPersistentClassRecord::kEntity);
    EXPECT_NE(record->createEmpty, nullptr);
    EXPECT_NE(record->createAtEntity, nullptr);
    EXPECT_EQ(FindClassRecordByName("PiiLoggerImpl"), record);
}

TEST(PiiLoggerTest, OffByDefaultYetTheObjectIsMade)
{
    Pii p(false);
    p.pii.Log("a.cpp", 3, "hello");
    EXPECT_NE(p.entity->FindPersistentObject(332), nullptr);
    ASSERT_EQ(p.logger.lines.size(), 1u);
    EXPECT_EQ(p.logger.lines[0], "info: Logging: 5 bytes to PiiLogger.");
    EXPECT_EQ(p.pii.GetLog(),
              "pii_logger_entry_count=0 pii_logger_ring_buffer_used_bytes=0 pii_logger_ring_buffer_max_size=16384\n");
}

TEST(PiiLoggerTest, TheRingKeepsTheNewestBytes)
{
    Pii p;
    p.KeepInFile(10);
    p.pii.Log("first.cpp", 11, "ABCDEFGH");
    p.pii.Log("second.cpp", 22, "wxyz");
    const std::string text = p.pii.GetLog();
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "pii_logger_entry_count=2 pii_logger_ring_buffer_used_bytes=10 pii_logger_ring_buffer_max_size=10");
    EXPECT_EQ(Entries(text), (std::vector<std::string>{"wxyz", "CDEFGH"}));
    EXPECT_NE(text.find("\tfile: first.cpp: 11\n\toriginal entry size: 8\n\tlog entry size: 6\n"),
              std::string::npos);
    EXPECT_NE(text.find("\n    "), std::string::npos);
    p.pii.Log("third.cpp", 33, "0123456789abcdefghij");
    const std::string after = p.pii.GetLog();
    EXPECT_EQ(after.substr(0, after.find(' ')), "pii_logger_entry_count=1");
    EXPECT_EQ(Entries(after), (std::vector<std::string>{"abcdefghij"}));
}

TEST(PiiLoggerTest, ResetEmptiesTheLog)
{
    Pii p;
    p.KeepInFile(64);
    p.pii.Log("a.cpp", 1, "secret");
    p.pii.Reset();
    EXPECT_EQ(p.logger.lines.back(), "info: PiiLogger reset.");
    EXPECT_EQ(p.pii.GetLog().substr(0, 26), "pii_logger_entry_count=0 p");
}

// The general logger goes to support: it gets where and how much, never the
// message, whose names and addresses no masking of digits would hide (issue #233).
TEST(PiiLoggerTest, PersonalDataNeverReachesTheGeneralLogger)
{
    const std::string kMessages[] = {"SSN 123-45-6789", "EIN 12-3456789 for Ann Lee, 1 Elm St, born 1970-02-03", ""};
    for (bool inFile : {false, true}) {
        for (const std::string& message : kMessages) {
            Pii p;
            if (inFile)
                p.KeepInFile(64);
            p.settings.flags["EnablePiiLoggingToILogger"] = true;
            p.pii.Log("w2.cpp", 42, message);
            std::vector<std::string> errors;
            for (const std::string& line : p.logger.lines) {
                EXPECT_EQ(line.find("Ann Lee"), std::string::npos) << line;
                EXPECT_EQ(line.find("6789"), std::string::npos) << line;
                if (line.rfind("error: ", 0) == 0)
                    errors.push_back(line);
            }
            const std::string expected = "error: PiiLogger::Log():  file=w2.cpp line=42 message_size=" +
                                         std::to_string(message.size());
            EXPECT_EQ(errors, std::vector<std::string>{expected}) << message;
        }
    }
}

TEST(PiiLoggerTest, WithoutACurrentEntity)
{
    Pii p;
    p.list.SetCurrentEntity(nullptr);
    p.pii.Log("a.cpp", 1, "x");
    ASSERT_FALSE(p.logger.lines.empty());
    EXPECT_EQ(p.logger.lines.back().rfind("warn: Cannot log to PiiLogger: ", 0), 0u);
    EXPECT_THROW(p.pii.GetLog(), zpError);
}

// A failure that comes as an empty thrown text is still told as a failure,
// never as a message logged.
TEST(PiiLoggerTest, AnEmptyThrownTextIsStillAFailure)
{
    Pii p;
    p.KeepInFile(64);
    p.logger.throwEmptyOnInfo = true;
    EXPECT_NO_THROW(p.pii.Log("a.cpp", 1, "x"));
    ASSERT_FALSE(p.logger.lines.empty());
    EXPECT_EQ(p.logger.lines.back().rfind("warn: Cannot log to PiiLogger: ", 0), 0u) << p.logger.lines.back();
    for (const std::string& line : p.logger.lines)
        EXPECT_EQ(line.find("Logging: "), std::string::npos) << line;
}

Bytes StoreLog(Pii& p)
{
    zpError err(0);
    zosOMStream out(err, 64, zosStream::kBinary | zosStream::kOutput);
    auto* object = static_cast<zccPersistentBase*>(p.entity->FindPersistentObject(332));
    EXPECT_NE(object, nullptr);
    EXPECT_TRUE(object->Store(out).IsOK());
    return BytesOf(out);
}

TEST(PiiLoggerTest, StoredScrambledAndReadBack)
{
    Pii p;
    p.KeepInFile(10);
    p.pii.Log("first.cpp", 11, "ABCDEFGH");
    p.pii.Log("second.cpp", 22, "wxyz");
    const std::string before = p.pii.GetLog();
    const Bytes bytes = StoreLog(p);
    const std::string raw(bytes.begin(), bytes.end());
    EXPECT_EQ(raw.find("wxyz"), std::string::npos);
    EXPECT_EQ(raw.find("first.cpp"), std::string::npos);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 1);

    std::unique_ptr<zccEntity> other(new zccEntity(p.err, &p.list, nullptr));
    zpError err(0);
    zccPersistentBase* object =
        CreatePersistentObject(err, "PiiLoggerImpl", other.get(), nullptr, nullptr, 0, 0, 0, 0);
    ASSERT_NE(object, nullptr);
    InStream in(bytes);
    uint16_t keep = 0;
    EXPECT_TRUE(object->Load(in.stream, keep).IsOK());
    EXPECT_EQ(keep, 1);
    p.list.SetCurrentEntity(other.get());
    EXPECT_EQ(p.pii.GetLog(), before);
    p.list.SetCurrentEntity(p.entity.get());
}

TEST(PiiLoggerTest, OtherVersionsAndDamageOnReading)
{
    Pii p;
    p.KeepInFile(32);
    p.pii.Log("f.cpp", 1, "abc");
    Bytes bytes = StoreLog(p);
    auto* object = static_cast<zccPersistentBase*>(p.entity->FindPersistentObject(332));
    {
        Bytes v2 = bytes;
        v2[1] = 2;
        InStream in(v2);
        uint16_t keep = 1;
        EXPECT_TRUE(object->Load(in.stream, keep).IsOK());
        EXPECT_EQ(keep, 0);
    }
    for (size_t cut = 1; cut < bytes.size(); ++cut) {
        InStream in(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
        uint16_t keep = 1;
        EXPECT_TRUE(object->Load(in.stream, keep).IsError()) << cut;
    }
}

} // namespace
