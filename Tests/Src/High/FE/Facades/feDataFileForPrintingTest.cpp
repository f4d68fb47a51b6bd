/*
 * Checks the data file made for printing mostly by round trip: an entity is written to bytes, the
 * bytes are decompressed and loaded into a new entity, and the tests look at what survived. Two
 * test records, alike except for their class id, show which entity-level records are kept, and
 * small temporary form sets show which forms are dropped. Beyond the bytes, the tests watch state
 * shared with the rest of the engine: the compressed-block session, the queue's calculating form
 * set, and the entity list with its current entity. Entities loaded back belong to the test and
 * are released with Drop.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "Src/High/FE/Facades/feBlockSession.h"
#include "Src/High/FE/Facades/feEFConversionFacade.h"
#include "Src/High/FE/Facades/fePDFPrinterFacade.h"
#include "Src/High/FE/Facades/feQDVPrintHelper.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/Low/P/OSFS/osCmpBlk.h"
#include "Tests/Src/High/FE/Facades/pdfFacadeFixture.h"

using namespace pdftest;

namespace {

// Stand-ins for entity-level records: the calculation's (1504) and another subsystem's.
class EntityWord : public zccPersistentBase {
public:
    // Leaves the id at 0, so whoever uses this constructor has to set mId before the class id or
    // record is asked for, as NewCalc and NewOther do.
    EntityWord() = default;
    EntityWord(zpError& rError, zccEntity* entity, uint16_t id, uint16_t value)
        : zccPersistentBase(rError, entity), mId(id), tag(value)
    {
    }
    uint16_t GetClassID() const override { return mId; }
    const zccPersistentClassRecord* GetClassRecord() const override;
    zpError Store(zosStream& out) override
    {
        // This one value makes the record refuse to be written: it returns an error before any
        // byte goes out, which lets a test break a store half way.
        if (tag == 0xFA11)
            return zpError(9);
        out << tag;
        return out.GetStatus();
    }
    zpError Load(zosStream& in, uint16_t& keep) override
    {
        in >> tag;
        // Set even when the read failed; the stream status returned below reports that.
        keep = 1;
        return in.GetStatus();
    }
    // Not part of the stored data: it comes from the factory that makes the object, so the same
    // class can serve two class ids.
    uint16_t mId = 0;
    uint16_t tag = 0;
};

constexpr uint16_t kCalcClass = 1504;
constexpr uint16_t kOtherClass = 4190;

zccPersistentBase* NewCalc()
{
    auto* o = new EntityWord();
    o->mId = kCalcClass;
    return o;
}
zccPersistentBase* NewOther()
{
    auto* o = new EntityWord();
    o->mId = kOtherClass;
    return o;
}
// The value 0 is a placeholder that Load overwrites.
zccPersistentBase* CalcAt(zpError& rError, zccEntity* entity)
{
    return new EntityWord(rError, entity, kCalcClass, 0);
}
zccPersistentBase* OtherAt(zpError& rError, zccEntity* entity)
{
    return new EntityWord(rError, entity, kOtherClass, 0);
}
zccPersistentClassRecord gCalcRecord = {"zCalcFormNotFinalPersist", kCalcClass, zccPersistentClassRecord::kEntity,
                                        NewCalc, CalcAt, nullptr, nullptr, nullptr, nullptr, nullptr};
zccPersistentClassRecord gOtherRecord = {"TestOtherRecord", kOtherClass, zccPersistentClassRecord::kEntity,
                                         NewOther, OtherAt, nullptr, nullptr, nullptr, nullptr, nullptr};
const zccPersistentClassRecord* EntityWord::GetClassRecord() const
{
    // Any id other than kCalcClass gets the other record, so a third id would need its own branch
    // here.
    return mId == kCalcClass ? &gCalcRecord : &gOtherRecord;
}

std::string TemporarySet()
{
    // Both forms belong to the same set and differ in type, 0 for TA and 2 for TC, so a difference
    // in the output comes from the type.
    return fvtest::Template(
        fvtest::HeaderHome(1, "S2026TMP", 7,
                           "<temporaryForms id=\"2125\"><form id=\"TA\" type=\"0\"/><form id=\"TC\" type=\"2\"/>"
                           "</temporaryForms>") +
        fvtest::FormHome(2, "TA", "S2026TMP", 1, 7, "", "copyType=\"1\"") +
        fvtest::FormHome(3, "TC", "S2026TMP", 2, 7, "", "copyType=\"1\""));
}

class DataFileForPrinting : public FacadeSuite {
protected:
    void SetUp() override
    {
        FacadeSuite::SetUp();
        // Both classes are registered before a test writes or loads them. The other record is
        // known to the loader too, so its absence after a round trip means it was not written.
        zccPersistentBase::RegisterClassRecord(gCalcRecord);
        zccPersistentBase::RegisterClassRecord(gOtherRecord);
    }
    std::vector<std::pair<std::string, std::string>> ExtraTemplates() const override
    {
        return {{"TMP.1PT", TemporarySet()}};
    }
    // The bytes loaded back into a new entity of the list (the caller's).
    zccEntity* LoadBack(const std::vector<uint8_t>& bytes)
    {
        // Declared first so that the session spans decompression and loading and ends after both.
        fefacade::BlockSession session("test");
        std::vector<uint8_t> plain;
        zosStream* stream = nullptr;
        try {
            zfeEFConversionFacade::Decompress(uint32_t(bytes.size()), bytes.data(), plain);
            stream = zfeEFConversionFacade::OpenEncryptedInput(plain);
        } catch (const zfeEFConversionFacade::Exception& e) {
            // A decompression failure is reported with its message and does not escape as an
            // exception.
            ADD_FAILURE() << e.GetMessage();
        }
        zccEntity* entity = NewEntity();
        // LoadDataFile reports by throwing; CatchCode turns that into a code, with 0 for success.
        const Thrown failed = CatchCode([&] {
            zpError err(0);
            zfePDFPrinterFacade::LoadDataFile(err, {}, entity, stream);
        });
        EXPECT_EQ(failed.code, 0) << failed.All();
        return entity;
    }
    // The bytes are returned even when err holds a failure, so a test has to check err first. A
    // missing buffer gives an empty vector.
    std::vector<uint8_t> Generate(zccEntity* entity, zpError& err)
    {
        zosOMStream out(err, 65536, zosStream::kBinary | zosStream::kOutput);
        zfePDFPrinterFacade::GenerateDataFileForPrinting(err, entity, out);
        std::unique_ptr<zosExpandableBuffer> buffer(out.DetachBuffer());
        return buffer ? std::vector<uint8_t>(buffer->GetData(), buffer->GetData() + buffer->GetLength())
                      : std::vector<uint8_t>();
    }
    static void Drop(zccEntity* entity)
    {
        // The stream is detached and deleted separately, and this has to come first because it
        // cannot be reached once the entity is gone.
        delete entity->DetachStream();
        delete entity;
    }
};

// An employer built in memory and never saved has no directory to read: what it
// holds is written, so its filing print request works (issue #233).
TEST_F(DataFileForPrinting, ANeverSavedEntityIsWrittenFromWhatItHoldsInMemory)
{
    zpError err(0);
    const std::vector<uint8_t> bytes = Generate(MakeEmployer(), err);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_FALSE(bytes.empty());
    // The writing opens a session of its own, and it must be closed again when the call returns.
    EXPECT_FALSE(zosCompressedBlock::IsSessionOpen());
    zccEntity* back = LoadBack(bytes);
    EXPECT_NE(back->FindFormSetByID(zpString(kSet)), nullptr);
    Drop(back);
    // The filing print request's road to it.
    zfeQDVPrintHelper helper(MakeEmployer(), false, false);
    // Declared outside so that the assignment inside the macro can be checked afterwards.
    std::vector<uint8_t> tax;
    EXPECT_NO_THROW(tax = helper.getDotTax());
    EXPECT_FALSE(tax.empty());
}

TEST_F(DataFileForPrinting, KeepsOnlyTheCalculationRecordAndDropsKindTwoTemporaryForms)
{
    zccEntity* entity = Saved(MakeEmployer());
    zpError err(0);
    // Nothing keeps the pointers: passing the entity to the constructor is what attaches the
    // records. The tags 7 and 9 differ so that a mix-up would show.
    new EntityWord(err, entity, kCalcClass, 7);
    new EntityWord(err, entity, kOtherClass, 9);
    zccValueFormSet* temporary = AddFormSet(entity, "S2026TMP");
    AddForm(temporary, "TA", 0);
    AddForm(temporary, "TC", 0);
    const std::vector<uint8_t> bytes = Generate(entity, err);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_FALSE(zosCompressedBlock::IsSessionOpen());

    zccEntity* back = LoadBack(bytes);
    auto* calc = dynamic_cast<EntityWord*>(back->FindPersistentObject(kCalcClass));
    ASSERT_NE(calc, nullptr);
    // The tag proves that the record's content came through and not just its class.
    EXPECT_EQ(calc->tag, 7);
    EXPECT_EQ(back->FindPersistentObject(kOtherClass), nullptr);
    auto* set = dynamic_cast<zccFormSet*>(back->FindFormSetByID(zpString("S2026TMP")));
    ASSERT_NE(set, nullptr);
    EXPECT_NE(set->FindFormByFormID(zctFormID("TA")), nullptr);
    EXPECT_EQ(set->FindFormByFormID(zctFormID("TC")), nullptr);
    auto* pay = dynamic_cast<zccFormSet*>(back->FindFormSetByID(zpString(kSet)));
    ASSERT_NE(pay, nullptr);
    // The ordinary payroll forms must be untouched by the filtering, down to the third copy.
    EXPECT_EQ(Printed(Copy(pay, "W2", 3), "EEFNAME"), "Carol");
    Drop(back);
}

TEST_F(DataFileForPrinting, AFailedStepStillEndsTheSessionAndPutsTheCalculatingFormSetBack)
{
    zccEntity* entity = Saved(MakeEmployer());
    zCalcQueue* queue = engine->GetCalcQueue();
    ASSERT_NE(queue, nullptr);
    // The form set put in the queue belongs to a different entity from the one written, so finding
    // it there afterwards shows a real restore and not a leftover of the run.
    std::unique_ptr<zccEntity> other(NewEntity());
    zccValueFormSet* before = AddFormSet(other.get(), "S2026TMP");
    zpError err(0);
    queue->SetCalculatingFormSet(err, before);
    ASSERT_EQ(err.GetCode(), 0);

    // The successful run comes first, as the refusing record added below stays attached to the
    // entity.
    Generate(entity, err);
    EXPECT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(queue->GetCalculatingFormSet(), before);

    // The store fails half way: the record refuses to be written.
    new EntityWord(err, entity, kCalcClass, 0xFA11);
    Generate(entity, err);
    EXPECT_NE(err.GetCode(), 0);
    // The early exit has to clean up just as the successful run did: session closed, queue put
    // back.
    EXPECT_FALSE(zosCompressedBlock::IsSessionOpen());
    EXPECT_EQ(queue->GetCalculatingFormSet(), before);

    // A session the caller holds stays open.
    ASSERT_EQ(zosCompressedBlock::BeginSession().GetCode(), 0);
    // The refusing record is still there, so this run meets a failing store as well, now inside
    // the caller's session.
    Generate(entity, err);
    EXPECT_TRUE(zosCompressedBlock::IsSessionOpen());
    // The test opened this session, so the test closes it; otherwise it would carry over into
    // later tests.
    zosCompressedBlock::EndSession();
}

TEST_F(DataFileForPrinting, WrappingTakesADataFileAsBytes)
{
    const std::vector<uint8_t> file = DataFile(MakeEmployer());
    // The 42 is a marker: empty input must return 1 and leave the output exactly as it was.
    std::vector<uint8_t> out = {42};
    std::string text;
    EXPECT_EQ(zfePDFPrinterFacade::WrapDataFileForPrinting({}, {}, out, text), 1);
    EXPECT_EQ(out, std::vector<uint8_t>{42});

    // Removes the marker, so that what is loaded back is the wrapped file alone.
    out.clear();
    ASSERT_EQ(zfePDFPrinterFacade::WrapDataFileForPrinting(file, {}, out, text), 0) << text;
    zccEntity* back = LoadBack(out);
    auto* pay = dynamic_cast<zccFormSet*>(back->FindFormSetByID(zpString(kSet)));
    ASSERT_NE(pay, nullptr);
    EXPECT_EQ(Printed(Copy(pay, "W2", 2), "EEFNAME"), "Bob");
    Drop(back);
    // Wrapping needs an entity for its work, but afterwards the employer is current again and is
    // the one entity left in the list.
    EXPECT_EQ(list->GetCurrentEntity(), employer.get());
    EXPECT_EQ(list->GetEntityCount(), 1);

    // Damaged bytes: a code and its text, nothing appended.
    std::vector<uint8_t> cut(file.begin(), file.begin() + long(file.size() / 2));
    // The file is already cut to half its length; flipping bits in the second byte damages its
    // head as well, so the failure does not depend on the missing end.
    cut[1] ^= 0x55;
    out.clear();
    EXPECT_NE(zfePDFPrinterFacade::WrapDataFileForPrinting(cut, {}, out, text), 0);
    EXPECT_FALSE(text.empty());
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(list->GetEntityCount(), 1);
}

TEST_F(DataFileForPrinting, TheHelpersTaxFileIsTheDataFileForPrinting)
{
    zccEntity* entity = Saved(MakeEmployer());
    zfeQDVPrintHelper helper(entity, false, false);
    // Takes the helper's route for a saved employer; the result must load with the same steps as a
    // file generated directly.
    const std::vector<uint8_t> tax = helper.getDotTax();
    ASSERT_FALSE(tax.empty());
    zccEntity* back = LoadBack(tax);
    auto* pay = dynamic_cast<zccFormSet*>(back->FindFormSetByID(zpString(kSet)));
    ASSERT_NE(pay, nullptr);
    EXPECT_EQ(Printed(Copy(pay, "W2", 1), "EEFNAME"), "Alice");
    Drop(back);
}

} // namespace

namespace {

// The sample set once more under another id.
std::string SecondSet()
{
    // The extra parentheses around the first iterator below keep the compiler from reading the
    // line as a function declaration.
    std::ifstream in(std::string(FV_FIXTURES_DIR) + "/../../Samples/Templates/W2W3.xml", std::ios::binary);
    std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The search resumes at the place just replaced, so it relies on the new id not beginning with
    // kSet.
    for (size_t at = xml.find(kSet); at != std::string::npos; at = xml.find(kSet, at))
        xml.replace(at, std::strlen(kSet), "S2026USW2ALT");
    return SecondCopyOfSample(xml);
}

class DataFileWithAGoneFormSet : public DataFileForPrinting {
protected:
    std::vector<std::pair<std::string, std::string>> ExtraTemplates() const override
    {
        // Takes the place of the base fixture's S2026TMP template, which these tests do not have.
        return {{"ALT.1PW", SecondSet()}};
    }
};

TEST_F(DataFileWithAGoneFormSet, AFormSetWhoseTemplateIsGoneIsLeftOut)
{
    zccEntity* entity = MakeEmployer();
    // Dora exists only in the set that is about to disappear, while the sample set keeps its own
    // employees.
    SetText(AddForm(AddFormSet(entity, "S2026USW2ALT"), "W2", 1), "EEFNAME", "Dora");
    // Written while both templates are loaded, so the file really contains the second set.
    const std::vector<uint8_t> file = DataFile(entity);
    // The employer is released before the engine that owns its list and templates is shut down.
    employer.reset();
    ASSERT_EQ(engine->Terminate().GetCode(), 0);
    engine.reset();
    // Deleted between the two engines: the old one has let go of the template and the new one will
    // not find it when it starts.
    std::remove((mFolder + "/ALT.1PW").c_str());
    engine = std::make_unique<zfeFormEngine>();
    engine->SetProgramOptions(QuietOptions());
    engine->SetErrorList(new zCalcErrorList(1, 0, 0));
    ASSERT_EQ(engine->Initialize(nullptr, 1, nullptr, nullptr, nullptr).GetCode(), 0);
    // The old list went with the old engine, so the fixture's pointer has to be renewed before
    // anything uses it.
    list = engine->GetEntityList();
    // Confirms the starting point; with the template still known, the test would prove nothing.
    ASSERT_EQ(list->GetFormSetTemplateList()->FindFormSet("S2026USW2ALT"), nullptr);

    std::vector<uint8_t> out;
    std::string text;
    // A set without a template is no error: the call returns 0 and the rest of the file is
    // wrapped.
    ASSERT_EQ(zfePDFPrinterFacade::WrapDataFileForPrinting(file, {}, out, text), 0) << text;
    zccEntity* back = LoadBack(out);
    EXPECT_EQ(back->FindFormSetByID(zpString("S2026USW2ALT")), nullptr);
    auto* pay = dynamic_cast<zccFormSet*>(back->FindFormSetByID(zpString(kSet)));
    ASSERT_NE(pay, nullptr);
    // Leaving out one set must not disturb the others, so the third W-2 copy still prints its
    // name.
    EXPECT_EQ(Printed(Copy(pay, "W2", 3), "EEFNAME"), "Carol");
    Drop(back);
}

} // namespace
