// Form-set priority: the processing order of a directory and the one priority object an entity keeps.
#include "Src/High/CC/CoreCopy/ccFSPrio.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Interface/ILogger.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "System/src/ApiBus.h"
#include "Tests/Src/High/CC/CoreCopy/addrFixture.h"

using addrtest::AddrTest;
using addrtest::Text;

namespace {

namespace Vmo = Velanor::Osk::Vmo;

class InfoLog : public Vmo::Logging::ILogger {
public:
    void SetLevel(int, const std::string&) override {}
    void ResetLevel(const std::string&) override {}
    void Fatal(const Vmo::GenericValue&, const std::string&) override {}
    void Error(const Vmo::GenericValue&, const std::string&) override {}
    void Warn(const Vmo::GenericValue&, const std::string&) override {}
    void Info(const Vmo::GenericValue& m, const std::string& d) override { lines.push_back(d + "|" + m.ToString()); }
    void Debug(const Vmo::GenericValue&, const std::string&) override {}
    void Trace(const Vmo::GenericValue&, const std::string&) override {}
    bool IsFatalEnabled(const std::string&) const override { return true; }
    bool IsErrorEnabled(const std::string&) const override { return true; }
    bool IsWarnEnabled(const std::string&) const override { return true; }
    bool IsInfoEnabled(const std::string& d) const override { return d == "VKR.MOFS"; }
    bool IsDebugEnabled(const std::string&) const override { return false; }
    bool IsTraceEnabled(const std::string&) const override { return false; }
    std::vector<std::string> lines;
};

zccFormSetInfo* Record(int16_t id, int kindBit)
{
    auto* record = new zccFormSetInfo();
    record->SetId(id);
    record->SetName(zpString(("FS" + std::to_string(id)).c_str()));
    record->SetKindBit0(kindBit == 0);
    record->SetKindBit1(kindBit == 1);
    record->SetKindBit3(kindBit == 3);
    return record;
}

std::vector<int> Ids(const zccFormSetOrderedList& list)
{
    std::vector<int> ids;
    for (uint16_t i = 0; i < list.GetCount(); ++i)
        ids.push_back(list.GetAt(i)->GetId());
    return ids;
}

} // namespace

TEST(FormSetOrderTest, RankThenLaterSectionsFirst)
{
    zpError err(0);
    zccFormSetInfoList source;
    source.Add(err, Record(0, 3));
    source.Add(err, Record(1, 0));
    source.Add(err, Record(2, 1));
    source.Add(err, Record(3, -1));
    source.Add(err, Record(4, 1));
    source.Add(err, Record(-1, 1));  // only in memory
    ASSERT_EQ(err.GetCode(), 0);
    zccFormSetOrderedList list(source);
    EXPECT_EQ(source.GetCount(), 0);
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 4, 2, -1, 0, 3}));
    EXPECT_EQ(zccFormSetOrderedList::Rank(list.GetAt(0)), 4);
    EXPECT_EQ(zccFormSetOrderedList::Rank(list.GetAt(5)), -1);
    EXPECT_EQ(zccFormSetOrderedList::CompareRecords(nullptr, list.GetAt(0), 0), 0);
}

class FormSetPriorityTest : public AddrTest {
protected:
    void SetUp() override
    {
        AddrTest::SetUp();
        zccRegisterPersistentClasses();
        mPrevious = Vmo::ApiBus::RegisterOrReplace<Vmo::Logging::ILogger>(&mLog);
    }
    void TearDown() override
    {
        Vmo::ApiBus::Unregister<Vmo::Logging::ILogger>();
        if (mPrevious != nullptr)
            Vmo::ApiBus::Register<Vmo::Logging::ILogger>(mPrevious);
        AddrTest::TearDown();
    }
    uint16_t CountAttached() const
    {
        uint16_t n = 0;
        zpMoveableArrayList& objects = mEntity->GetPersistentObjectList();
        for (uint16_t i = 0; i < objects.GetCount(); ++i)
            n += objects.GetAt(i)->GetClassID() == zccFormSetPriorityPO::kClassID ? 1 : 0;
        return n;
    }
    std::string Stored(zccFormSetPriorityPO& object)
    {
        zpError err(0);
        zosOMStream out(err, 64, zosStream::kBinary | zosStream::kOutput);
        EXPECT_EQ(object.Store(out).GetCode(), 0);
        out.Flush();
        std::unique_ptr<zosIMStream> in(out.CreateInputStream());
        std::string bytes;
        for (char c = 0; (*in >> c).GetStatus().IsOK();)
            bytes.push_back(c);
        return bytes;
    }
    InfoLog mLog;
    Vmo::Logging::ILogger* mPrevious = nullptr;
};

TEST_F(FormSetPriorityTest, GetOrCreateKeepsOneObject)
{
    zpError err(0);
    EXPECT_EQ(zccFormSetPriorityPO::GetOrCreate(err, nullptr), nullptr);
    EXPECT_EQ(err.GetCode(), 3);
    err = zpError(0);
    zccFormSetPriorityPO* first = zccFormSetPriorityPO::GetOrCreate(err, mEntity.get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(zccFormSetPriorityPO::GetOrCreate(err, mEntity.get()), first);
    EXPECT_EQ(CountAttached(), 1);
    EXPECT_STREQ(first->GetClassRecord()->GetName(), "zccFormSetPriorityPO");
    EXPECT_EQ(FindClassRecordByName("zccFormSetPriorityPO")->GetClassID(), 1119);
}

TEST_F(FormSetPriorityTest, StoredFormAndTheCollapseOnLoad)
{
    zpError err(0);
    zccFormSetPriorityPO* kept = zccFormSetPriorityPO::GetOrCreate(err, mEntity.get());
    kept->SetName(err, zpString("W2Q"));
    EXPECT_EQ(Stored(*kept), std::string("\0\1\0\3W2Q", 7));

    // Three objects attached, as a stream holding three would leave them; the last read stays.
    new zccFormSetPriorityPO(err, mEntity.get());
    auto* last = new zccFormSetPriorityPO(err, mEntity.get());
    ASSERT_EQ(CountAttached(), 3);
    std::string bytes = std::string("\0\1\0\4NAME", 8);
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    uint16_t keep = 9;
    EXPECT_EQ(last->Load(in, keep).GetCode(), 0);
    EXPECT_EQ(keep, 1);
    EXPECT_EQ(CountAttached(), 1);
    EXPECT_EQ(zccFormSetPriorityPO::GetOrCreate(err, mEntity.get()), last);
    zpString name;
    last->GetName(err, name);
    EXPECT_STREQ(name.GetText(), "NAME");
    ASSERT_EQ(mLog.lines.size(), 1u);
    const std::string& line = mLog.lines[0];
    EXPECT_EQ(line.rfind("VKR.MOFS|zccFormSetPriorityPO::Load() for entity: ", 0), 0u) << line;
    EXPECT_NE(line.find(": number of zccFormSetPriorityPO's attached to the entity: 1"), std::string::npos) << line;
}

TEST_F(FormSetPriorityTest, LoadRefusesOtherFormatsAndCutText)
{
    zpError err(0);
    auto* object = new zccFormSetPriorityPO(err, mEntity.get());
    object->SetName(err, zpString("OLD"));
    std::string other = std::string("\0\2\0\1X", 5);
    zosIMStream in(other.data(), static_cast<uint32_t>(other.size()), zosStream::kBinary | zosStream::kInput);
    uint16_t keep = 1;
    EXPECT_EQ(object->Load(in, keep).GetCode(), 0);
    EXPECT_EQ(keep, 0);  // the loader drops it

    std::string cut = std::string("\0\1\0\x09" "AB", 6);
    zosIMStream short_(cut.data(), static_cast<uint32_t>(cut.size()), zosStream::kBinary | zosStream::kInput);
    EXPECT_NE(object->Load(short_, keep).GetCode(), 0);
    EXPECT_TRUE(mLog.lines.empty());
}
