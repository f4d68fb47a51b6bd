/*
 * Checks how an active form set record turns its identifier into bytes and back, and how it
 * travels with an entity. The plain tests go through Stored and LoadFrom, which run the record
 * over memory streams, and read the result with IdOf. The ActiveFormSetWorld test works on a real
 * entity instead: it records the open form set, saves the entity to a file and reads the
 * identifier from a second entity attached to that file.
 */
#include "Src/Win/TF/TaxFrame/tfactfs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Stored(ztfActiveFormSet& record)
{
    zpError e(0);
    zosOMStream out(e, 256, zosStream::kBinary | zosStream::kOutput);
    EXPECT_EQ(record.Store(out).GetCode(), 0);
    out.Flush();
    // The bytes are copied because the stream that hands out this buffer is destroyed on return.
    const zosExpandableBuffer* buffer = out.GetTarget();
    return Bytes(buffer->GetData(), buffer->GetData() + buffer->GetLength());
}

zpError LoadFrom(ztfActiveFormSet& record, Bytes bytes)
{
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    uint16_t keep = 0;
    return record.Load(in, keep);
}

std::string IdOf(const ztfActiveFormSet& record)
{
    zpString id;
    record.GetId(id);
    return std::string(id.GetText(), id.GetLength());
}

class ActiveFormSetWorld : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        ztfRegisterActiveFormSetClass();
        Write("pay.tpl", fvtest::Template(fvtest::HeaderHome(1, "EMP", 1) + fvtest::FormHome(2, "W3", "EMP", 1, 1)));
    }
};

TEST(ActiveFormSetRecord, EmptyIdentifierIsVersionOneAndLengthZero)
{
    ztfActiveFormSet record;
    // Two bytes of version come first, then four bytes of length with the high byte first: 00 01
    // is version 1, and 00 00 00 00 a length of zero with no text after it.
    EXPECT_EQ(Stored(record), (Bytes{0x00, 0x01, 0x00, 0x00, 0x00, 0x00}));

    ztfActiveFormSet back;
    ASSERT_EQ(LoadFrom(back, Stored(record)).GetCode(), 0);
    EXPECT_EQ(IdOf(back), "");
}

TEST(ActiveFormSetRecord, LongIdentifierComesBackEqual)
{
    std::string id(600, 'x');
    // The repeating alphabet exposes misplaced blocks: 256 is not a multiple of 26, so text
    // shifted by 256 bytes would start with W instead of A.
    for (size_t i = 0; i < id.size(); ++i)
        id[i] = static_cast<char>('A' + i % 26);
    // The explicit count of 6 keeps the zero bytes, at which a plain C string would end. The last
    // four bytes give the length: 0x0258 is 2 * 256 + 88 = 600.
    const std::string head("\x00\x01\x00\x00\x02\x58", 6);
    const std::string whole = head + id;
    const Bytes bytes(whole.begin(), whole.end());

    ztfActiveFormSet record;
    ASSERT_EQ(LoadFrom(record, bytes).GetCode(), 0);
    EXPECT_EQ(IdOf(record), id);
    EXPECT_EQ(Stored(record).size(), bytes.size());
}

// The one hand-made fixture: a record cut inside its identifier.
TEST(ActiveFormSetRecord, DamagedRecordGives146AndKeepsTheOldIdentifier)
{
    ztfActiveFormSet record;
    ASSERT_EQ(LoadFrom(record, Bytes{0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 'O', 'L', 'D'}).GetCode(), 0);
    const Bytes cases[] = {
        {0x00, 0x01, 0x00, 0x00, 0x00, 0x05, 'N', 'E'},  // cut inside the identifier
        {0x00, 0x01, 0x00, 0x00},                       // cut inside the length
        {0x00},                                         // cut inside the version
    };
    // The same record takes all the damaged inputs in turn, so a failed load that altered the
    // identifier would also show in the cases after it.
    for (const Bytes& bytes : cases) {
        EXPECT_EQ(LoadFrom(record, bytes).GetCode(), ktfErrEndOfStream) << bytes.size();
        EXPECT_EQ(IdOf(record), "OLD");
    }
}

TEST_F(ActiveFormSetWorld, RecordedWithTheEntityAndReadBackAfterASave)
{
    Open("EMP");
    ztfActiveFormSet* record = ztfActiveFormSet::FindOrCreate(mEntity.get());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(ztfActiveFormSet::FindOrCreate(mEntity.get()), record);
    EXPECT_EQ(record->GetVersion(), 1u);
    // Taken after FindOrCreate, so the comparison below covers the effect of Record alone.
    const bool wasModified = mEntity->IsModified();
    ztfActiveFormSet::Record(mEntity.get(), mSet.get());
    EXPECT_EQ(IdOf(*record), "EMP");
    EXPECT_EQ(mEntity->IsModified(), wasModified);

    zpError err(0);
    const zosPath path(err, fvtest::FrameworkPath(mFolder + "/employer.dat").c_str());
    mEntity->SaveToFile(err, path);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);

    zccEntity reopened(err, mEntities.get(), nullptr);
    reopened.AttachFile(err, path);
    reopened.LoadPersistentObjects(err, nullptr);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    zpString id;
    ztfActiveFormSet::GetRecordedId(&reopened, id);
    EXPECT_TRUE(id == "EMP");

    // A null form set clears the identifier, and the pointer found at the start sees it because
    // Record updates that same object.
    ztfActiveFormSet::Record(mEntity.get(), nullptr);
    EXPECT_EQ(IdOf(*record), "");
}

}  // namespace
