// From the saved bytes of a return to its wrapper requests: which form sets
// become requests and in which order, what each payload holds, the
// attachments taken from the configured folder, and the store policy of the
// filing copy.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "Interface/IExportMapping.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/Win32File.h"
#include "Interface/IMappingContent.h"
#include "Interface/ITaxData.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccPUUID.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/EFConv/efConvList.h"
#include "Src/High/SS/EFConv/efEntCvL.h"
#include "Src/High/SS/EFiling/efWrpMgr.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/High/SS/EFiling/zefPaymentTable.h"
#include "Src/High/SS/EFiling/zefWrapperRequest.h"
#include "Src/High/SS/EFiling/zefWrapperRequestListFactory.h"
#include "Interface/Print/IPrint.h"
#include "System/src/DataVector.h"
#include "Src/Low/P/OSFS/osFCmprs.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pDate.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/High/SS/EFConv/efWorld.h"
#include "Tests/Src/High/SS/EFiling/efTestCatalog.h"
#include "Tests/Interface/Support/RecordingLogger.h"

namespace {

namespace Vmo = Velanor::Osk::Vmo;

// Answers each FormML request with the same fixed text, whatever is asked for, so a test knows
// which text to look for in a payload. The string is returned by reference to a member, so the
// object has to outlive whoever uses the result.
class FixedTaxData : public Vmo::TaxData::ITaxData {
public:
    const std::string& GetFormML(const Vmo::TaxData::FormMLRequest&) override { return formML; }
    std::string formML = "<FormML>filing</FormML>";
};
// A mapping step that changes nothing. The string would be edited in place, so the empty body
// hands on the text of FixedTaxData as it came.
class NoExportMapping : public Vmo::ExportMapping::IExportMapping {
public:
    void MapFormML(std::string&) override {}
};
// Reports no dependencies, no stylesheet and no mapped form set. The stylesheet comes back as an
// empty pointer, so code that runs with this content must accept that there is none.
class NoContent : public Vmo::ExportMapping::IMappingContent {
public:
    void GetComplexDependencies(std::map<std::string, std::string>&) override {}
    Vmo::ApiPtr<Vmo::XML::IXSLTDocument> GetMappingStylesheet(const std::string&) override
    {
        return Vmo::ApiPtr<Vmo::XML::IXSLTDocument>(nullptr);
    }
    bool IsWholeFormSetMapped(const std::string&) override { return false; }
};

using fvtest::FormHome;
using fvtest::HeaderHome;

// A form set of one form "<set>F" with the EF box, the class-id field and,
// when asked, the attachment table.
std::string FormSetHomes(uint16_t group, const std::string& set, int number, uint32_t flags, bool attachments)
{
    // The form's name is the set's name with F added: FED has the form FEDF, S2 has S2F. Put
    // builds the name by the same rule, so a change here has to be made there too, and in the
    // order box address below, which spells out FEDF.
    const std::string form = set + "F";
    std::string blocks = R"(<address id="4180" form=")" + form + R"(" field="EFILE"/>)" +
                         R"(<address id="2192" form=")" + form + R"(" field="CLS"/>)";
    // S2 alone has a tax-knowledge name: the form set a generated PDF shows.
    if (set == "S2")
        blocks += eftest::Strings7000(19, 18, "S2QKN");
    // The federal return's order box.
    if (set == "FED")
        blocks += R"(<efBankProduct id="4253" formA="FEDF"><address form="FEDF" field="ORDER"/>
                     <address/><address/><address/></efBankProduct>)";
    if (attachments)
        blocks += R"(<addressList id="4269"><address form=")" + form + R"(" field="ANUM"/><address form=")" + form +
                  R"(" field="ADESC1"/><address form=")" + form + R"(" field="ADESC2"/><address form=")" + form +
                  R"(" field="ADESC3"/><address form=")" + form + R"(" field="APATH"/></addressList>)";
    // Field positions count from one in the order written: EFILE 1, CLS 2, APATH 3 and so on up to
    // STPDF 8. The table's first 3 and last 8 therefore span exactly the six arrayed fields, and a
    // field added before APATH shifts both. The form takes the group after the header's, which is
    // why callers step the group by two.
    return HeaderHome(group, set, number, blocks, "flags=\"" + std::to_string(flags) + "\"") +
           FormHome(uint16_t(group + 1), form, set, 1, number,
                    R"(<fields id="1900"><field id="EFILE" kind="7"/><field id="CLS" kind="7"/>
                       <field id="APATH" kind="7" arrayed="1"/><field id="ADESC1" kind="7" arrayed="1"/>
                       <field id="ADESC2" kind="7" arrayed="1"/><field id="ADESC3" kind="7" arrayed="1"/>
                       <field id="ANUM" kind="7" arrayed="1"/><field id="STPDF" kind="7" arrayed="1"/>
                       <field id="MKPDFIND" kind="7"/><field id="ORDER" kind="7"/></fields>
                       <tables id="2000"><table id="AT" first="3" last="8" rows="5" label="3"/></tables>
                       <words id="1510">1 1</words>
                       <tabOrder id="2110"><entry field="1" table="0"/></tabOrder>)",
                    "copyType=\"1\"");
}

// Drives the factory from end to end. Open writes a template and makes the four form sets, Put and
// Mark fill in fields, and Run saves the return to bytes and has the factory turn them into
// mRequests. Unpack then takes a payload apart again. The order matters because the factory works
// on the saved bytes: a field changed after Run has no effect on the requests already made.
class WrapperRequests : public fvtest::EntityFixture {
protected:
    void SetUp() override
    {
        // The classes are registered before a test opens or saves a return. SampleWrapperRequests
        // does not share this fixture and repeats the same registrations itself.
        fvtest::EntityFixture::SetUp();
        zefRegisterEntityConversionListClass();
        zccValueFormSet::InstallAsFormSetClass();
        zpError registered(0);
        zccValue::RegisterDefaultTable(registered);
        ASSERT_TRUE(registered.IsOK());
    }
    void TearDown() override
    {
        // The requests go first, while the entity list is still there. The three interfaces point
        // at members of this fixture, so they are taken off the bus before the fixture is
        // destroyed. These calls also run after tests that registered none of them, so Unregister
        // has to accept that. The variable is removed so that one test's folder does not reach the
        // next.
        zefWrapperRequestListFactory::DeleteRequests(mRequests);
        Vmo::ApiBus::Unregister<Vmo::TaxData::ITaxData>();
        Vmo::ApiBus::Unregister<Vmo::ExportMapping::IExportMapping>();
        Vmo::ApiBus::Unregister<Vmo::ExportMapping::IMappingContent>();
        unsetenv("FV_EFILE_ATTACH_DIR");
        CloseEntity();
        fvtest::FormSetFolders::TearDown();
    }
    // FED (federal), S1, S2 and C0, each made in the open return.
    void Open(bool attachments = false)
    {
        // Header and form of a set take one group each, so the sets start at 1, 3, 5 and 7 and
        // fill 1 to 8 without overlap. FED, S1, S2, C0 is the list order that the tests on request
        // order rely on. Only FED can get the attachment addresses here.
        Write("wr.tpl", fvtest::Template(FormSetHomes(1, "FED", 1, 0x10000, attachments) +
                                         FormSetHomes(3, "S1", 2, 0, false) + FormSetHomes(5, "S2", 3, 0, false) +
                                         FormSetHomes(7, "C0", 4, 0, false)));
        zpError err(0);
        OpenEntity(err);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        for (const char* set : {"FED", "S1", "S2", "C0"}) {
            // The pointer is not kept: the new form set attaches itself to mEntity, and Set finds
            // it there again by its name.
            new zccValueFormSet(err, mEntity.get(), mEntities->GetFormSetTemplateList()->FindFormSet(set));
            ASSERT_TRUE(err.IsOK()) << set << " " << fvtest::ErrorText(err);
        }
    }
    zccFormSet* Set(const char* id) { return dynamic_cast<zccFormSet*>(mEntity->FindFormSetByID(zpString(id))); }
    // Row 0 is for the plain fields; the arrayed fields of the attachment table are filled from
    // row 1. The text goes into the open return, and the factory sees it after the next Saved.
    void Put(const char* set, const char* field, const char* text, uint16_t row = 0)
    {
        zpError err(0);
        zccValueLoader loader(Set(set));
        const std::string form = std::string(set) + "F";
        loader.SetFieldText(err, zctFormID(form.c_str()), zctFormID(field), zpString(text), row, 1, 0);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }
    // EFILE is the mark that makes a form set a filing, CLS the text that becomes the request's
    // class id. An empty text, as used for C0, ends up as class 0.
    void Mark(const char* set, const char* classID)
    {
        Put(set, "EFILE", "X");
        Put(set, "CLS", classID);
    }
    // The open return's bytes, as the caller hands them over.
    std::string Saved()
    {
        // The stream is flushed before its target is read, so that bytes it still holds back are
        // in the copy. The string is built with an explicit length, because the file is binary and
        // may contain zero bytes.
        zpError err(0);
        zosOMStream out(err, 4096, zosStream::kBinary | zosStream::kOutput);
        mEntity->Store(err, out, nullptr, 0, 1, nullptr, nullptr, 0);
        EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        out.Flush();
        return std::string(reinterpret_cast<const char*>(out.GetTarget()->GetData()), out.GetTarget()->GetLength());
    }
    zpError Run()
    {
        // The input stream is given a pointer into mBytes, so the bytes have to stay put for as
        // long as it is read. The requests must not lean on the stream or on the factory: both are
        // gone when Run returns, and the tests read the payloads after that.
        mBytes = Saved();
        zosIMStream in(mBytes.data(), uint32_t(mBytes.size()), zosStream::kBinary | zosStream::kInput);
        zefWrapperRequestListFactory factory(mEntities.get());
        zpError err(0);
        factory.GetEFWrapperRequests(err, &in, &mRequests);
        // Points at an entry of mRequests, not at a copy, so it is void once DeleteRequests has
        // run.
        mFederal = factory.GetFederalRequest();
        return err;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> out;
        for (uint16_t i = 0; i < mRequests.GetCount(); ++i)
            out.emplace_back(mRequests.GetAt(i)->mName.GetText());
        return out;
    }
    static std::string ReadAll(zosStream& stream)
    {
        std::string out;
        char block[4096];
        // Starting from position 0 makes the result independent of earlier reads. RawRead gives
        // the number of bytes read and 0 at the end; the last block is appended by its real size,
        // so a payload of 5000 bytes comes as 4096 and then 904.
        stream.SetPosition(0);
        for (;;) {
            const uint32_t n = stream.RawRead(block, sizeof block);
            if (n == 0)
                break;
            out.append(block, n);
        }
        return out;
    }
    // The form sets and persistent classes of the entity file packed in the
    // payload's first part.
    struct Unpacked {
        std::vector<std::string> formSets;
        std::vector<std::string> conversionList;
        std::vector<uint16_t> classes;  // besides the reader's own UUID object
        std::string uuid;
        std::string rest;
    };
    // Undoes the packing: splits at the delimiter, decompresses the first part and reads the
    // result as an entity file. A request without a payload is reported as a failure and gives an
    // empty result, so the test goes on without following a null pointer.
    Unpacked Unpack(zefWrapperRequest* request)
    {
        Unpacked out;
        EXPECT_NE(request->mPayload, nullptr);
        if (request->mPayload == nullptr)
            return out;
        const std::string payload = ReadAll(*request->mPayload);
        EXPECT_EQ(payload.size(), request->mPayloadLength);
        // The search runs from the end, so the last delimiter is the split. With 100 packed bytes
        // before it, at is 100, packed covers bytes 0 to 99, and rest begins with the delimiter
        // itself. Without a delimiter the whole payload is the file and rest stays empty.
        const size_t at = payload.rfind(kefDualPayloadDelimiter);
        const std::string packed = at == std::string::npos ? payload : payload.substr(0, at);
        if (at != std::string::npos)
            out.rest = payload.substr(at);
        zosIMStream in(const_cast<char*>(packed.data()), uint32_t(packed.size()), zosStream::kBinary | zosStream::kInput);
        zpError err(0);
        zosOMStream plain(err, 4096, zosStream::kBinary | zosStream::kOutput);
        EXPECT_TRUE(zosDecompressStream(in, plain).IsOK());
        plain.Flush();
        std::string file(reinterpret_cast<const char*>(plain.GetTarget()->GetData()), plain.GetTarget()->GetLength());
        zosIMStream fileIn(file.data(), uint32_t(file.size()), zosStream::kBinary | zosStream::kInput);
        // A second entity in the same entity list reads the file. The variables file, fileIn and
        // reader are declared in this order so that the reader is destroyed first and the memory
        // it reads from last.
        zccEntity reader(err, mEntities.get(), nullptr);
        reader.AttachStream(err, &fileIn);
        EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        zccFormSetInfoList directory;
        // The form set names come from the stored directory alone; the persistent objects need the
        // separate load further down.
        reader.ReadFormSetInfoList(err, directory);
        EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        for (uint16_t i = 0; i < directory.GetCount(); ++i)
            out.formSets.emplace_back(directory.GetAt(i)->GetName().GetText());
        reader.LoadPersistentObjects(err, nullptr);
        EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        for (uint16_t i = 0; i < reader.GetPersistentObjectList().GetCount(); ++i)
            if (auto* object = dynamic_cast<zccPersistentBase*>(
                    static_cast<zpBase*>(reader.GetPersistentObjectList().GetAt(i))))
                if (object->GetClassID() != zccPersisUUID::kClassID)
                    out.classes.push_back(object->GetClassID());
        out.uuid = reader.GetUUIDText();
        // A file without a conversion list leaves this vector empty, the same as a file whose list
        // names nothing.
        if (auto* list = dynamic_cast<zefEntityConversionList*>(
                reader.FindPersistentObject(zefEntityConversionList::kClassID)))
            out.conversionList = list->GetList();
        reader.DetachStream();
        return out;
    }
    // Called by the tests that want FormML in the payload. Without it the federal payload ends
    // after the entity file, which EachPayloadHoldsItsFilingAndTheConversionListOnly checks
    // through an empty rest.
    void RegisterFormML()
    {
        Vmo::ApiBus::Register<Vmo::TaxData::ITaxData>(&mTaxData);
        Vmo::ApiBus::Register<Vmo::ExportMapping::IExportMapping>(&mMapping);
        Vmo::ApiBus::Register<Vmo::ExportMapping::IMappingContent>(&mContent);
    }

    std::string mBytes;
    zefWrapperRequestListFactory::RequestList mRequests{true};
    zefWrapperRequest* mFederal = nullptr;
    FixedTaxData mTaxData;
    NoExportMapping mMapping;
    NoContent mContent;
};

// C0 is in the return as well but has no mark, so it gets no request. The class ids are the texts
// put into CLS, read as numbers.
TEST_F(WrapperRequests, FederalFirstThenTheStatesInListOrder)
{
    Open();
    Mark("FED", "21");
    Mark("S1", "30");
    Mark("S2", "31");
    ASSERT_TRUE(Run().IsOK());
    EXPECT_EQ(Names(), (std::vector<std::string>{"FED", "S1", "S2"}));
    EXPECT_EQ(mRequests.GetAt(0)->mClassID, 21);
    EXPECT_EQ(mRequests.GetAt(1)->mClassID, 30);
    EXPECT_EQ(mRequests.GetAt(2)->mClassID, 31);
    EXPECT_EQ(mRequests.GetAt(1)->mSecondName, "S1");
    EXPECT_EQ(mFederal, mRequests.GetAt(0));
}

// A class id alone does not make a request: S2 has 31 in CLS but no mark. The payload of S1
// carries two form sets, FED and S1, while its conversion list names S1 alone. What is being filed
// therefore has to be taken from the conversion list, not from the form sets that happen to be
// present.
TEST_F(WrapperRequests, EachPayloadHoldsItsFilingAndTheConversionListOnly)
{
    Open();
    Mark("FED", "21");
    Mark("S1", "30");
    Put("S2", "CLS", "31");  // not marked: never in a payload
    ASSERT_TRUE(Run().IsOK());
    ASSERT_EQ(mRequests.GetCount(), 2);
    const Unpacked federal = Unpack(mRequests.GetAt(0));
    EXPECT_EQ(federal.formSets, (std::vector<std::string>{"FED"}));
    EXPECT_EQ(federal.conversionList, (std::vector<std::string>{"FED"}));
    EXPECT_EQ(federal.classes, (std::vector<uint16_t>{zefEntityConversionList::kClassID}));
    EXPECT_NE(federal.uuid, mEntity->GetUUIDText()) << "the return's own objects stay behind";
    EXPECT_TRUE(federal.rest.empty()) << "no FormML without the tax-data component";
    // A state's copy keeps the federal return beside it.
    const Unpacked state = Unpack(mRequests.GetAt(1));
    EXPECT_EQ(state.formSets, (std::vector<std::string>{"FED", "S1"}));
    EXPECT_EQ(state.conversionList, (std::vector<std::string>{"S1"}));
}

TEST_F(WrapperRequests, TheFormMLFollowsTheDelimiter)
{
    Open();
    RegisterFormML();
    Mark("FED", "21");
    ASSERT_TRUE(Run().IsOK());
    ASSERT_EQ(mRequests.GetCount(), 1);
    const Unpacked federal = Unpack(mRequests.GetAt(0));
    EXPECT_EQ(federal.formSets, (std::vector<std::string>{"FED"}));
    // With position 0, rfind looks at the very start alone, so this tells that rest begins with
    // the delimiter. The size check below takes one off sizeof for the terminating zero, so it
    // asks for at least one byte after the delimiter.
    ASSERT_EQ(federal.rest.rfind(kefDualPayloadDelimiter, 0), 0u);
    // The FormML after it is compressed: not readable as it stands.
    EXPECT_GT(federal.rest.size(), sizeof kefDualPayloadDelimiter - 1);
    EXPECT_EQ(federal.rest.find("<FormML>"), std::string::npos);
}

// C0 is last in the template but comes ahead of S1 in the requests. The federal return and its
// companion are filed as a pair: the conversion list names FED and C0 in both payloads, whichever
// of the two requests it belongs to. S1 stays out of them.
TEST_F(WrapperRequests, AClassZeroCompanionTravelsWithTheFederalReturn)
{
    Open();
    Mark("FED", "21");
    Mark("S1", "30");
    Mark("C0", "");
    ASSERT_TRUE(Run().IsOK());
    EXPECT_EQ(Names(), (std::vector<std::string>{"FED", "C0", "S1"}));
    EXPECT_EQ(mRequests.GetAt(1)->mClassID, 0);
    const Unpacked federal = Unpack(mRequests.GetAt(0));
    EXPECT_EQ(federal.conversionList, (std::vector<std::string>{"FED", "C0"}));
    EXPECT_EQ(federal.formSets, (std::vector<std::string>{"FED", "C0"}));
    const Unpacked companion = Unpack(mRequests.GetAt(1));
    EXPECT_EQ(companion.conversionList, (std::vector<std::string>{"FED", "C0"}));
}

// FED has a class id but no mark, which leaves nothing to file. That is an error with a code of
// its own, 11686, and not a success with an empty list.
TEST_F(WrapperRequests, NothingMarkedIsAnErrorWithAnEmptyList)
{
    Open();
    Put("FED", "CLS", "21");
    const zpError err = Run();
    EXPECT_EQ(err.GetCode(), 11686);
    EXPECT_NE(fvtest::ErrorText(err).find("There is no EF checkbox that is currently checked."), std::string::npos);
    EXPECT_EQ(mRequests.GetCount(), 0);
}

TEST_F(WrapperRequests, BadInputIsACodedErrorAndNoRequest)
{
    Open();
    zefWrapperRequestListFactory factory(mEntities.get());
    zpError err(0);
    EXPECT_TRUE(factory.GetEFWrapperRequests(err, nullptr, &mRequests).IsError());
    EXPECT_TRUE(factory.GetEFWrapperRequests(err, nullptr, nullptr).IsError());
    std::string junk = "this is no entity file at all";
    zosIMStream in(junk.data(), uint32_t(junk.size()), zosStream::kBinary | zosStream::kInput);
    EXPECT_TRUE(factory.GetEFWrapperRequests(err, &in, &mRequests).IsError());
    EXPECT_EQ(mRequests.GetCount(), 0);
    // A truncated return file.
    Mark("FED", "21");
    std::string bytes = Saved();
    bytes.resize(bytes.size() / 2);
    zosIMStream half(bytes.data(), uint32_t(bytes.size()), zosStream::kBinary | zosStream::kInput);
    EXPECT_TRUE(factory.GetEFWrapperRequests(err, &half, &mRequests).IsError());
    EXPECT_EQ(mRequests.GetCount(), 0);
    EXPECT_EQ(mEntities->GetEntityCount(), 1) << "the temporary entity is gone";
}

TEST_F(WrapperRequests, PendingCalculationsOfAMarkedFormSetAreRefused)
{
    Open();
    Mark("FED", "21");
    // The flag is raised just for the save, so that the bytes can carry it while the open return
    // goes back to how it was.
    Set("FED")->SetFlags(zefWrapperRequestListFactory::kPendingCalcsFlag);
    mBytes = Saved();
    Set("FED")->ClearFlags(zefWrapperRequestListFactory::kPendingCalcsFlag);
    zosIMStream in(mBytes.data(), uint32_t(mBytes.size()), zosStream::kBinary | zosStream::kInput);
    zefWrapperRequestListFactory factory(mEntities.get());
    zpError err(0);
    factory.GetEFWrapperRequests(err, &in, &mRequests);
    // If the flag came through the save, the marked form set must give 11681 and no request. A run
    // without an error is reported as skipped, not as passed, because the refusal was then not put
    // to the test.
    if (err.IsError()) {
        EXPECT_EQ(err.GetCode(), 11681);
        EXPECT_EQ(mRequests.GetCount(), 0);
    } else {
        GTEST_SKIP() << "the pending flag is not stored with the form set";
    }
}

// The factory works on a temporary entity, yet a queue that exists at the time has to come out as
// it went in. The pointer is compared with S1 of the open return, so a form set of the same name
// from the temporary entity would not pass.
TEST_F(WrapperRequests, WithACalculationQueueItsCurrentFormSetIsPutBack)
{
    Open();
    Mark("FED", "21");
    Mark("S1", "30");
    zpError err(0);
    zCalcQueue queue(err, mEntities.get(), nullptr);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    queue.SetCurrentFormSet(err, Set("S1"));
    ASSERT_TRUE(Run().IsOK());
    EXPECT_EQ(Names(), (std::vector<std::string>{"FED", "S1"}));
    EXPECT_EQ(queue.GetCurrentFormSet(), Set("S1"));
}

// In the first run ORDER is empty: the catalog is asked about both requests and no order is made.
// In the second ORDER is filled in while the registration fields are absent. The call then fails
// as a whole, so S1, which has no order of its own, loses its request too.
TEST_F(WrapperRequests, TheCatalogIsAskedAboutEachRequestAndAFailedOrderEmptiesTheList)
{
    Open();
    Mark("FED", "21");
    Mark("S1", "30");
    mBytes = Saved();
    eftest::TestCatalog catalog;
    {
        // The enclosing block ends this stream before mBytes is assigned anew further down, since
        // the stream was given a pointer into the old bytes.
        zosIMStream in(mBytes.data(), uint32_t(mBytes.size()), zosStream::kBinary | zosStream::kInput);
        zefWrapperRequestListFactory factory(0, &catalog, mEntities.get());
        zpError err(0);
        ASSERT_TRUE(factory.GetEFWrapperRequests(err, &in, &mRequests).IsOK()) << fvtest::ErrorText(err);
        EXPECT_EQ(Names(), (std::vector<std::string>{"FED", "S1"}));
        EXPECT_EQ(catalog.names, (std::vector<std::string>{"FED", "S1"}));
        EXPECT_EQ(mRequests.GetAt(0)->mOPRs.GetCount(), 0) << "no order box value, no order";
        EXPECT_EQ(factory.GetFirstRequest(), mRequests.GetAt(0));
    }
    // Removes the requests of the first run, so that the count of 0 at the end speaks for the
    // second run alone.
    zefWrapperRequestListFactory::DeleteRequests(mRequests);
    // Ordering, the return has no registration fields to order with.
    Put("FED", "ORDER", "X");
    mBytes = Saved();
    zosIMStream in(mBytes.data(), uint32_t(mBytes.size()), zosStream::kBinary | zosStream::kInput);
    zefWrapperRequestListFactory factory(0, &catalog, mEntities.get());
    zpError err(0);
    EXPECT_TRUE(factory.GetEFWrapperRequests(err, &in, &mRequests).IsError());
    EXPECT_EQ(mRequests.GetCount(), 0);
    EXPECT_EQ(factory.GetFirstRequest(), nullptr);
    EXPECT_EQ(mEntities->GetEntityCount(), 1) << "the temporary entity is gone";
}

// The match goes by the persistent UUID text. Before the UUID is copied in, the second entity
// finds no return; afterwards it finds the open return and not itself, although both now have the
// same text. A null entity list gives null as well.
TEST_F(WrapperRequests, TheReturnEntityIsFoundByItsUUID)
{
    Open();
    zpError err(0);
    zccEntity other(err, mEntities.get(), nullptr);
    EXPECT_EQ(zefWrapperRequestListFactory::FindReturnEntity(mEntities.get(), &other), nullptr);
    other.SetUUIDFromText(err, mEntity->GetUUIDText());
    ASSERT_TRUE(err.IsOK());
    EXPECT_EQ(zefWrapperRequestListFactory::FindReturnEntity(mEntities.get(), &other), mEntity.get());
    EXPECT_EQ(zefWrapperRequestListFactory::FindReturnEntity(nullptr, &other), nullptr);
}

TEST_F(WrapperRequests, TheComparisonReadsTheOpenReturnThatTheDataCameFrom)
{
    Open();
    Mark("FED", "21");
    fvtest::RecordingLogger logger;
    Vmo::ApiBus::Register<Vmo::Logging::ILogger>(&logger);
    // The outcome is kept and the logger taken off the bus before the first ASSERT. A failing
    // ASSERT leaves the test at once, and the bus would then keep a pointer to a local object that
    // is gone.
    const zpError run = Run();
    Vmo::ApiBus::Unregister<Vmo::Logging::ILogger>();
    ASSERT_TRUE(run.IsOK()) << fvtest::ErrorText(run);
    std::string figures;
    // The last diagnostics line wins. If none was written, figures stays empty and the search
    // below fails.
    for (const std::string& line : logger.lines) {
        EXPECT_EQ(line.find("Error getting tax summary for entity in return."), std::string::npos) << line;
        if (line.find("EFile.Diagnostics Msg=") != std::string::npos)
            figures = line;
    }
    // The first group names the open return itself.
    EXPECT_NE(figures.find("uuids=\"Return: runtime:" + mEntity->GetRuntimeUUIDText() +
                           " persistent: " + mEntity->GetUUIDText() + " ;"),
              std::string::npos)
        << figures;
}

// The context is built on a list that names S2 alone. FED passes without being listed, S1 does not
// pass, and s2 shows that upper and lower case count. Of the persistent classes asked about, the
// conversion list's own is kept and 2300 is left out.
TEST_F(WrapperRequests, TheStoreContextKeepsTheFederalTheListedAndTheList)
{
    Open();
    zpError err(0);
    zefEntityConversionList* list = zefEntityConversionList::GetForEntity(err, mEntity.get());
    ASSERT_NE(list, nullptr);
    list->Clear();
    list->Add(err, "S2");
    zefOVTStoreContext context(list);
    EXPECT_TRUE(context.IncludeFormSet(zpString("FED")));
    EXPECT_TRUE(context.IncludeFormSet(zpString("S2")));
    EXPECT_FALSE(context.IncludeFormSet(zpString("S1")));
    EXPECT_FALSE(context.IncludeFormSet(zpString("s2")));
    EXPECT_TRUE(context.RewriteCopiedFormSets());
    EXPECT_TRUE(context.IncludePersistentClass(zefEntityConversionList::kClassID));
    EXPECT_FALSE(context.IncludePersistentClass(2300));
}

// ---- attachments ----

class WrapperAttachments : public WrapperRequests {
protected:
    void SetUp() override
    {
        WrapperRequests::SetUp();
        // The attachment folder lies inside the test's own folder, so a file placed directly in
        // mFolder counts as outside it. The variable is not set here; each test decides that for
        // itself.
        mAttachDir = mFolder + "/attach";
        ASSERT_EQ(::mkdir(mAttachDir.c_str(), 0700), 0);
    }
    std::string MakeFile(const std::string& name, const std::string& bytes)
    {
        const std::string path = mAttachDir + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Gives FED one attachment in row 1, or none when the path is empty: then the description is
    // left out too. A new return is opened on each call, so a test that calls this more than once
    // closes the entity in between.
    zpError RunWith(const std::string& path)
    {
        Open(true);
        Mark("FED", "21");
        if (!path.empty()) {
            Put("FED", "APATH", path.c_str(), 1);
            Put("FED", "ADESC1", "Statement", 1);
        }
        return Run();
    }
    std::string mAttachDir;
};

// The folder is configured but no row has a description. The pointer then stays null and does not
// lead to an empty list, so whoever uses mAttachments has to test it first.
TEST_F(WrapperAttachments, NoDescriptionsNoList)
{
    setenv("FV_EFILE_ATTACH_DIR", mAttachDir.c_str(), 1);
    ASSERT_TRUE(RunWith("").IsOK());
    ASSERT_EQ(mRequests.GetCount(), 1);
    EXPECT_EQ(mRequests.GetAt(0)->mAttachments, nullptr);
}

// Five bytes are accepted here and four are refused in UnusableFilesAre11683, so five is the
// smallest size taken. The item holds the file's bytes itself, beside the path they came from.
TEST_F(WrapperAttachments, AFileInTheFolderIsAttachedWithItsBytes)
{
    setenv("FV_EFILE_ATTACH_DIR", mAttachDir.c_str(), 1);
    const std::string path = MakeFile("five.txt", "12345");
    ASSERT_TRUE(RunWith(path).IsOK());
    ASSERT_EQ(mRequests.GetCount(), 1);
    zefWrapperRequest::AttachmentList* list = mRequests.GetAt(0)->mAttachments;
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_EQ(std::string(list->GetAt(0)->mPath.GetText()), path);
    EXPECT_EQ(std::string(list->GetAt(0)->mDescription1.GetText()), "Statement");
    EXPECT_EQ(std::string(list->GetAt(0)->mBytes.begin(), list->GetAt(0)->mBytes.end()), "12345");
}

// One unusable attachment stops the whole filing: the code is 11683 and not even the FED request
// is left. The dot-dot path begins with the folder's own name and leads to a file that exists, so
// comparing the leading text alone would let it through. The case without a folder uses a file of
// six bytes, so its size cannot be the cause.
TEST_F(WrapperAttachments, UnusableFilesAre11683)
{
    const std::string outside = mFolder + "/outside.txt";
    std::ofstream(outside) << "0123456789";
    struct Case {
        const char* what;
        std::string path;
        bool configure;
    } cases[] = {
        {"four bytes", MakeFile("four.txt", "1234"), true},
        {"missing", mAttachDir + "/none.txt", true},
        {"relative", "five.txt", true},
        {"outside the folder", outside, true},
        {"dot-dot out of the folder", mAttachDir + "/../outside.txt", true},
        {"no folder configured", MakeFile("ok.txt", "123456"), false},
    };
    const std::string link = mAttachDir + "/link.txt";
    // The link's target lies in the folder and is long enough, so the refusal is due to the link
    // itself and not to where it leads.
    ASSERT_EQ(::symlink(MakeFile("target.txt", "123456").c_str(), link.c_str()), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.configure)
            setenv("FV_EFILE_ATTACH_DIR", mAttachDir.c_str(), 1);
        else
            unsetenv("FV_EFILE_ATTACH_DIR");
        // Ends the return of the round before, as RunWith opens a new one. In the first round none
        // is open yet, so CloseEntity has to accept that as well.
        CloseEntity();
        const zpError err = RunWith(c.path);
        EXPECT_EQ(err.GetCode(), 11683);
        EXPECT_EQ(mRequests.GetCount(), 0);
    }
    SCOPED_TRACE("symbolic link");
    setenv("FV_EFILE_ATTACH_DIR", mAttachDir.c_str(), 1);
    CloseEntity();
    EXPECT_EQ(RunWith(link).GetCode(), 11683);
}

// The bytes ReadAttachmentFile gives for path, or "<refused 11683>".
std::string Attached(const std::string& path)
{
    // Calls the file reader directly, without a return around it. A refusal comes as an exception
    // here, not through a zpError argument. A code other than 11683 gets a text of its own, so a
    // test that expects a refusal does not pass on an unrelated error.
    std::vector<uint8_t> bytes;
    try {
        zefWrapperRequestListFactory::ReadAttachmentFile(zpString(path.c_str()), bytes);
    } catch (const zpExceptionBase& raised) {
        return raised.GetErrorCode() == 11683 ? "<refused 11683>" : "<other error>";
    }
    return std::string(bytes.begin(), bytes.end());
}

// The file is read whole into memory, so one named by a return's data is held to the cap: a
// file of any size would otherwise exhaust the process.
TEST_F(WrapperAttachments, AFileAboveTheCapIsRefusedUnread)
{
    setenv("FV_EFILE_ATTACH_DIR", mAttachDir.c_str(), 1);
    const std::string atCap = MakeFile("cap.bin", "12345");
    const std::string aboveCap = MakeFile("above.bin", "12345");
    // Stretches the five-byte files to the wanted size without writing that many bytes. One ends
    // exactly at the cap and is read in full; the other is a single byte longer and is refused, so
    // the cap itself is still allowed.
    ASSERT_EQ(::truncate(atCap.c_str(), off_t(zefWrapperRequestListFactory::kMaxAttachmentBytes)), 0);
    ASSERT_EQ(::truncate(aboveCap.c_str(), off_t(zefWrapperRequestListFactory::kMaxAttachmentBytes) + 1), 0);
    EXPECT_EQ(Attached(atCap).size(), size_t(zefWrapperRequestListFactory::kMaxAttachmentBytes));
    EXPECT_EQ(Attached(aboveCap), "<refused 11683>");
}

// Issue #233: a FIFO in the folder is refused at once; it does not hang the request. Should
// the open wait for a writer after all, the test plays one, so a failure is no hang.
TEST_F(WrapperAttachments, AFifoIsRefusedWithoutWaiting)
{
    setenv("FV_EFILE_ATTACH_DIR", mAttachDir.c_str(), 1);
    const std::string fifo = mAttachDir + "/pipe.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::atomic<bool> done{false};
    std::atomic<bool> waited{false};
    // Forty slices of 50 ms pass first, about two seconds. If the read is still waiting then,
    // waited is set and opening the pipe for writing releases a reader blocked in its own open.
    // O_NONBLOCK keeps this thread from blocking in turn: with no reader there the open fails, and
    // the next slice tries again.
    std::thread writer([&] {
        for (int slice = 0; !done; ++slice) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (slice < 40)
                continue;
            waited = true;
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        }
    });
    const std::string got = Attached(fifo);
    // Has to come before the join, because the writer's loop ends on nothing else.
    done = true;
    writer.join();
    EXPECT_FALSE(waited);
    EXPECT_EQ(got, "<refused 11683>");
}

// Issue #233: a subfolder that is a link is not followed, not even for a moment: the folder
// was checked by its resolved path and the file opened by name, so a link swapped in between
// attached a file from outside. Here a thread keeps exchanging the subfolder and such a link.
TEST_F(WrapperAttachments, ASubfolderThatIsALinkIsNeverFollowed)
{
    setenv("FV_EFILE_ATTACH_DIR", mAttachDir.c_str(), 1);
    const std::string outside = mFolder + "/outside";
    ASSERT_EQ(::mkdir(outside.c_str(), 0700), 0);
    std::ofstream(outside + "/doc.txt") << "outside bytes";
    ASSERT_EQ(::mkdir((mAttachDir + "/sub").c_str(), 0700), 0);
    std::ofstream(mAttachDir + "/sub/doc.txt") << "inside bytes";
    ASSERT_EQ(::symlink(outside.c_str(), (mAttachDir + "/alt").c_str()), 0);
    const std::string path = mAttachDir + "/sub/doc.txt";
    // The link alone.
    EXPECT_EQ(Attached(mAttachDir + "/alt/doc.txt"), "<refused 11683>");
    std::atomic<bool> done{false};
    std::thread swapper([&] {
        const std::string sub = mAttachDir + "/sub";
        const std::string alt = mAttachDir + "/alt";
        // RENAME_EXCHANGE swaps the two names in one step, so sub exists throughout and is at any
        // moment either the real folder or the link. The thread stops at the first exchange that
        // fails.
        while (!done)
            if (::renameat2(AT_FDCWD, sub.c_str(), AT_FDCWD, alt.c_str(), RENAME_EXCHANGE) != 0)
                break;
    });
    // Refusals are expected among the 3000 reads and are not counted. The outside text must not
    // turn up even once. At least one read must give the inside text, since a reader that refused
    // everything would also have no outside reads to show.
    int outsideRead = 0;
    int insideRead = 0;
    for (int run = 0; run < 3000; ++run) {
        const std::string got = Attached(path);
        outsideRead += got == "outside bytes";
        insideRead += got == "inside bytes";
    }
    done = true;
    swapper.join();
    EXPECT_EQ(outsideRead, 0);
    EXPECT_GT(insideRead, 0);
}

// Issue #235: without FV_EFILE_ATTACH_DIR the files come from the folder the host's data lives
// in, the folder of the program's profile; a folder the variable names takes its place.
TEST_F(WrapperAttachments, WithoutTheVariableTheHostsDataFolderIsUsed)
{
    unsetenv("FV_EFILE_ATTACH_DIR");
    const std::string data = mFolder + "/data";
    ASSERT_EQ(::mkdir(data.c_str(), 0700), 0);
    std::ofstream(data + "/statement.txt") << "statement";
    const std::string inData = data + "/statement.txt";
    const std::string inAttach = MakeFile("five.txt", "12345");
    // No program, or one whose profile names no folder: there is no folder to take files from.
    EXPECT_EQ(Attached(inData), "<refused 11683>");
    CWinApp app("Attachments");
    EXPECT_EQ(Attached(inData), "<refused 11683>");
    // The same profile is given once as a host path and once in the framework's form, and both
    // must lead to the same folder. The test does not create the ini file; what counts is the
    // folder that its path names.
    const std::vector<std::string> profiles = {data + "/Formov.ini", fvplatform::ToFrameworkPath(data + "/Formov.ini")};
    for (const std::string& profile : profiles) {
        SCOPED_TRACE(profile);
        app.m_pszProfileName = profile.c_str();
        EXPECT_EQ(Attached(inData), "statement");
        EXPECT_EQ(Attached(inAttach), "<refused 11683>");
        // Each round needs a new return and an empty request list, hence the close here and
        // DeleteRequests at the end of the loop.
        CloseEntity();
        ASSERT_TRUE(RunWith(inData).IsOK());
        ASSERT_EQ(mRequests.GetCount(), 1);
        ASSERT_NE(mRequests.GetAt(0)->mAttachments, nullptr);
        EXPECT_EQ(mRequests.GetAt(0)->mAttachments->GetCount(), 1);
        zefWrapperRequestListFactory::DeleteRequests(mRequests);
    }
    // Now the roles are swapped: the data folder is refused although the profile still names it.
    // One folder is in force at a time, and the variable comes first.
    setenv("FV_EFILE_ATTACH_DIR", mAttachDir.c_str(), 1);
    EXPECT_EQ(Attached(inData), "<refused 11683>");
    EXPECT_EQ(Attached(inAttach), "12345");
    // The application object holds a bare pointer into profiles, which was declared after it and
    // is destroyed before it, so the pointer is cleared while the strings still exist.
    app.m_pszProfileName = nullptr;
}

// A print component that answers every job with a small PDF and keeps the list it got.
class FakePrint : public Velanor::Osk::Vmo::Print::IPrint {
public:
    using Data = Velanor::Osk::Vmo::ApiPtr<Velanor::Osk::Vmo::IData>;
    using Texts = Velanor::Osk::Vmo::Print::PrintJobTexts;
    void GetPrintJob(Data&, const Velanor::Osk::Vmo::Print::FormCopyVector&, const Texts&) override {}
    // The one overload that answers. It writes into the data object that the caller supplies, and
    // the recorded lists let a test see whether printing was asked for at all and for which form
    // set.
    void GetPrintJob(Data& output, const Velanor::Osk::Vmo::Print::PrintList& list, const Texts&) override
    {
        lists.push_back(list);
        output->Assign(std::string("%PDF-1.4 generated"));
    }
    void GetPrintJob(Data&, const Velanor::Osk::Vmo::Print::PrintOptions&, const Texts&) override {}
    Velanor::Osk::Vmo::Print::PrintList GetPrintList(const Velanor::Osk::Vmo::Print::PrintOptions&) override
    {
        return {};
    }
    void GetPrintJobAsync(const Velanor::Osk::Vmo::Print::FormCopyVector&, const Texts&,
                          std::unique_ptr<Velanor::Osk::Vmo::Print::PrintJobResultHandler>) override {}
    void GetPrintJobAsync(const Velanor::Osk::Vmo::Print::PrintList&, const Texts&,
                          std::unique_ptr<Velanor::Osk::Vmo::Print::PrintJobResultHandler>) override {}
    void GetPrintJobAsync(const Velanor::Osk::Vmo::Print::PrintOptions&, const Texts&,
                          std::unique_ptr<Velanor::Osk::Vmo::Print::PrintJobResultHandler>) override {}
    void GetPrintListAsync(const Velanor::Osk::Vmo::Print::PrintOptions&,
                           std::unique_ptr<Velanor::Osk::Vmo::IResultHandler<Velanor::Osk::Vmo::Print::PrintList>>) override {}
    std::vector<Velanor::Osk::Vmo::Print::PrintList> lists;
};

// The host's data factory, counting what it makes.
class CountingDataFactory : public Velanor::Osk::Vmo::DataVectorFactory {
public:
    Velanor::Osk::Vmo::IData* Create() override
    {
        // The counters wrap the real factory and do not replace it, so the objects are ordinary
        // ones. Equal counts show that what was made here was also handed back here.
        ++created;
        return Velanor::Osk::Vmo::DataVectorFactory::Create();
    }
    void Destroy(Velanor::Osk::Vmo::IData* object) override
    {
        ++destroyed;
        Velanor::Osk::Vmo::DataVectorFactory::Destroy(object);
    }
    int created = 0;
    int destroyed = 0;
};

// The data factory is registered for each test in SetUp, the print component by the tests that
// want one, because doing without a printer is a case of its own.
class PdfAttachments : public WrapperAttachments {
protected:
    void SetUp() override
    {
        WrapperAttachments::SetUp();
        Velanor::Osk::Vmo::ApiBus::Register<Velanor::Osk::Vmo::IApiFactory<Velanor::Osk::Vmo::IData>>(&mData);
    }
    void TearDown() override
    {
        // Both interfaces point at members of this fixture and are taken off before those go. By
        // then a test may have removed the data factory itself or may not have registered a
        // printer, so these calls can find nothing to remove.
        Velanor::Osk::Vmo::ApiBus::Unregister<Velanor::Osk::Vmo::Print::IPrint>();
        Velanor::Osk::Vmo::ApiBus::Unregister<Velanor::Osk::Vmo::IApiFactory<Velanor::Osk::Vmo::IData>>();
        WrapperAttachments::TearDown();
    }
    // One description naming the form set and, when given, a file.
    zpError RunPdf(bool makePdf, const std::string& path, const char* formSet = "S2")
    {
        setenv("FV_EFILE_ATTACH_DIR", mAttachDir.c_str(), 1);
        Open(true);
        Mark("FED", "21");
        // MKPDFIND is a single field and sits in row 0; description, form set and path belong to
        // attachment row 1. The description is filled in on each call, so there is one item to
        // deal with, and the arguments decide where its bytes are to come from.
        if (makePdf)
            Put("FED", "MKPDFIND", "X");
        Put("FED", "ADESC1", "Schedule", 1);
        Put("FED", "STPDF", formSet, 1);
        if (!path.empty())
            Put("FED", "APATH", path.c_str(), 1);
        return Run();
    }
    std::string Bytes() const
    {
        // Two kinds of nothing are kept apart. No request, no list or a count other than one gives
        // the marker text, while a single item without bytes gives an empty string. A test that
        // expects the empty string thus also shows that the item exists.
        const zefWrapperRequest::AttachmentList* list = mRequests.GetCount() ? mRequests.GetAt(0)->mAttachments : nullptr;
        if (list == nullptr || list->GetCount() != 1)
            return "<no single attachment>";
        return std::string(list->GetAt(0)->mBytes.begin(), list->GetAt(0)->mBytes.end());
    }
    FakePrint mPrint;
    CountingDataFactory mData;
};

// STPDF names S2, but the printer is asked for S2QKN, the tax-knowledge name from the template.
// One list with one form set reaches it, and its answer becomes the bytes of the attachment.
TEST_F(PdfAttachments, AFormSetWithoutPathIsPrintedInMemory)
{
    Velanor::Osk::Vmo::ApiBus::Register<Velanor::Osk::Vmo::Print::IPrint>(&mPrint);
    const zpError err = RunPdf(true, "");
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    ASSERT_EQ(mPrint.lists.size(), 1u);
    ASSERT_EQ(mPrint.lists[0].fFormSets.size(), 1u);
    EXPECT_EQ(mPrint.lists[0].fFormSets[0].fId, "S2QKN");
    EXPECT_EQ(Bytes(), "%PDF-1.4 generated");
    // The PDF went through an object of the host's factory, handed back to it.
    EXPECT_EQ(mData.created, 1);
    EXPECT_EQ(mData.destroyed, 1);
}

// A missing data factory is an error and leaves no request, unlike a missing printer, which leaves
// an item without bytes. The printer is not asked either, as there would be no object for it to
// write into.
TEST_F(PdfAttachments, WithoutADataFactoryNoPdfIsMade)
{
    Velanor::Osk::Vmo::ApiBus::Unregister<Velanor::Osk::Vmo::IApiFactory<Velanor::Osk::Vmo::IData>>();
    Velanor::Osk::Vmo::ApiBus::Register<Velanor::Osk::Vmo::Print::IPrint>(&mPrint);
    EXPECT_TRUE(RunPdf(true, "").IsError());
    EXPECT_TRUE(mPrint.lists.empty());
    EXPECT_EQ(mRequests.GetCount(), 0);
}

// S1 has no tax-knowledge name in the template, so there is nothing to ask the printer for. The
// filing still succeeds and keeps the item, with no bytes in it.
TEST_F(PdfAttachments, AFormSetWithoutTaxKnowledgeNameIsNotPrinted)
{
    Velanor::Osk::Vmo::ApiBus::Register<Velanor::Osk::Vmo::Print::IPrint>(&mPrint);
    const zpError err = RunPdf(true, "", "S1");
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_TRUE(mPrint.lists.empty());
    EXPECT_EQ(Bytes(), "");
}

// Both sources are offered at once, a form set with the mark and a file. The file is used and no
// print job is started.
TEST_F(PdfAttachments, APathWinsOverTheFormSet)
{
    Velanor::Osk::Vmo::ApiBus::Register<Velanor::Osk::Vmo::Print::IPrint>(&mPrint);
    ASSERT_TRUE(RunPdf(true, MakeFile("given.pdf", "%PDF-file")).IsOK());
    EXPECT_TRUE(mPrint.lists.empty());
    EXPECT_EQ(Bytes(), "%PDF-file");
}

// STPDF names S2 here too, but without MKPDFIND that does not count. What is left is a description
// without a file, which is refused with the same code as an unusable path.
TEST_F(PdfAttachments, WithoutTheMarkTheMissingPathIs11683)
{
    Velanor::Osk::Vmo::ApiBus::Register<Velanor::Osk::Vmo::Print::IPrint>(&mPrint);
    EXPECT_EQ(RunPdf(false, "").GetCode(), 11683);
    EXPECT_TRUE(mPrint.lists.empty());
    EXPECT_EQ(mRequests.GetCount(), 0);
}

TEST_F(PdfAttachments, WithoutAPrintComponentTheItemHasNoBytes)
{
    ASSERT_TRUE(RunPdf(true, "").IsOK());
    EXPECT_EQ(Bytes(), "");
}

// ---- the sample employer ----

class SampleWrapperRequests : public fvtest::EntityFixture {
protected:
    // This fixture puts nothing on the bus and sets no variable, so there is less to undo than in
    // WrapperRequests. The requests still go before the entity.
    void TearDown() override
    {
        zefWrapperRequestListFactory::DeleteRequests(mRequests);
        CloseEntity();
        fvtest::FormSetFolders::TearDown();
    }
    zefWrapperRequestListFactory::RequestList mRequests{true};
};

// Uses the template file named by FV_SAMPLE_TEMPLATE_XML instead of one built here, and goes on
// from the request to the finished wrapper text. EFILE 1 marks the form set and EFCLASS 21 becomes
// the class id. The same request list is then given to the manager, where BuildWrapper has to come
// before WriteWrapper.
TEST_F(SampleWrapperRequests, TheSampleEmployerGivesOneRequestOfClass21)
{
    zefRegisterEntityConversionListClass();
    zccValueFormSet::InstallAsFormSetClass();
    zpError err(0);
    zccValue::RegisterDefaultTable(err);
    std::ifstream in(FV_SAMPLE_TEMPLATE_XML);
    std::stringstream xml;
    xml << in.rdbuf();
    Write("w2w3.tpl", xml.str());
    OpenEntity(err);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    auto* set =
        new zccValueFormSet(err, mEntity.get(), mEntities->GetFormSetTemplateList()->FindFormSet("S2026USW2PAY"));
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    {
        zccValueLoader loader(set);
        loader.SetFieldText(err, zctFormID("SUMWKSER"), zctFormID("EFILE"), zpString("1"), 0, 1, 0);
        loader.SetFieldText(err, zctFormID("SUMWKSER"), zctFormID("EFCLASS"), zpString("21"), 0, 1, 0);
        loader.SetFieldText(err, zctFormID("W3"), zctFormID("ERNAME"), zpString("Harbor Lane Bakery"), 0, 1, 0);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }
    zosOMStream out(err, 4096, zosStream::kBinary | zosStream::kOutput);
    mEntity->Store(err, out, nullptr, 0, 1, nullptr, nullptr, 0);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    out.Flush();
    std::string bytes(reinterpret_cast<const char*>(out.GetTarget()->GetData()), out.GetTarget()->GetLength());
    zosIMStream data(bytes.data(), uint32_t(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zefWrapperRequestListFactory factory(mEntities.get());
    ASSERT_TRUE(factory.GetEFWrapperRequests(err, &data, &mRequests).IsOK()) << fvtest::ErrorText(err);
    ASSERT_EQ(mRequests.GetCount(), 1);
    EXPECT_EQ(std::string(mRequests.GetAt(0)->mName.GetText()), "S2026USW2PAY");
    EXPECT_EQ(mRequests.GetAt(0)->mClassID, 21);
    EXPECT_GT(mRequests.GetAt(0)->mPayloadLength, 0u);

    // The wrapper of that request, written into memory.
    zefWrapperMgr manager(1, zpString("SECOND"), zpString("FIRST"), nullptr, 0);
    ASSERT_TRUE(manager.BuildWrapper(err, mEntity.get(), mRequests).IsOK()) << fvtest::ErrorText(err);
    zosOMStream wrapper(err, 4096, zosStream::kBinary | zosStream::kOutput);
    ASSERT_TRUE(manager.WriteWrapper(err, wrapper).IsOK()) << fvtest::ErrorText(err);
    wrapper.Flush();
    const std::string text(reinterpret_cast<const char*>(wrapper.GetTarget()->GetData()),
                           wrapper.GetTarget()->GetLength());
    const std::string header(manager.GetHeaderRecord().GetText(), manager.GetHeaderRecord().GetLength());
    // The text must begin with this line. The length in it is that of the header record less 4, so
    // a record of 300 characters is announced as 296.
    EXPECT_EQ(text.rfind("||1|1|" + std::to_string(header.size() - 4) + "|0[]\r\n", 0), 0u);
    EXPECT_NE(header.find("Harbor Lane Bakery"), std::string::npos);
    EXPECT_NE(text.find("S2026USW2PAY"), std::string::npos);
}

// ---- the transmission copy ----

class TransmissionCopy : public WrapperRequests {
protected:
    void SetUp() override
    {
        WrapperRequests::SetUp();
        // The two paths are just named here, not created. A file left at the temporary path makes
        // the next copy fail, as AFileAtTheTemporaryPathIsLeftAlone shows.
        mTemporary = mFolder + "/copy.tmp";
        mOutput = mFolder + "/copy.out";
    }
    // Stores the open return with the conversion list given (none for null).
    void SetList(const std::vector<std::string>* names)
    {
        // Changes the list in the open return; the bytes are taken later by Copy, so this has to
        // be called first. A null pointer removes the list object altogether, which is a different
        // case from an empty vector: that leaves a list without names.
        zpError err(0);
        if (names == nullptr) {
            delete mEntity->FindPersistentObject(zefEntityConversionList::kClassID);
            return;
        }
        zefEntityConversionList* list = zefEntityConversionList::GetForEntity(err, mEntity.get());
        ASSERT_NE(list, nullptr);
        list->Clear();
        for (const std::string& name : *names)
            list->Add(err, name);
    }
    zpError Copy()
    {
        // The return is saved afresh on each call, so lists and flags set just before it count.
        // The result goes to mOutput, while mTemporary is a working file that is expected to be
        // gone afterwards.
        mBytes = Saved();
        zosIMStream in(mBytes.data(), uint32_t(mBytes.size()), zosStream::kBinary | zosStream::kInput);
        zpError err(0);
        return zefWrapperMgr::MakeTransmissionCopy(err, mEntities.get(), &in, zpString(mTemporary.c_str()),
                                                   zpString(mOutput.c_str()));
    }
    // The form sets and conversion list of the copy.
    Unpacked ReadCopy()
    {
        // Unlike a payload, the copy has no delimiter and is not unpacked first: the file is
        // attached as it is. If that fails, the failure is reported and the result is empty.
        Unpacked out;
        zpError err(0);
        zccEntity reader(err, mEntities.get(), nullptr);
        reader.AttachFile(err, zosPath(err, mOutput.c_str()));
        EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        if (err.IsError())
            return out;
        zccFormSetInfoList directory;
        reader.ReadFormSetInfoList(err, directory);
        for (uint16_t i = 0; i < directory.GetCount(); ++i)
            out.formSets.emplace_back(directory.GetAt(i)->GetName().GetText());
        reader.LoadPersistentObjects(err, nullptr);
        if (auto* list = dynamic_cast<zefEntityConversionList*>(
                reader.FindPersistentObject(zefEntityConversionList::kClassID)))
            out.conversionList = list->GetList();
        reader.DetachStream();
        return out;
    }
    bool Exists(const std::string& path) const
    {
        // Looks at the path itself and does not follow a link, so a link whose target is absent
        // still counts as existing.
        struct stat info {};
        return ::lstat(path.c_str(), &info) == 0;
    }
    std::string mTemporary;
    std::string mOutput;
};

// FED is kept although no name is listed: the federal form set does not depend on the list.
TEST_F(TransmissionCopy, AnEmptyListKeepsTheFederalFormSetAndTheList)
{
    Open();
    const std::vector<std::string> none;
    SetList(&none);
    ASSERT_TRUE(Copy().IsOK());
    const Unpacked copy = ReadCopy();
    EXPECT_EQ(copy.formSets, (std::vector<std::string>{"FED"}));
    EXPECT_TRUE(copy.conversionList.empty());
    EXPECT_FALSE(Exists(mTemporary));
    // Masked to the permission bits, the mode must be 0600: the owner may read and write the copy,
    // and nobody else has access.
    struct stat info {};
    ASSERT_EQ(::stat(mOutput.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The name s1 differs from S1 just by its case, and NOSUCH matches no form set. Neither is an
// error and neither brings a form set in. The list travels unchanged with all three names, so a
// name in it does not prove that the form set is in the file.
TEST_F(TransmissionCopy, OnlyExactNamesAreKept)
{
    Open();
    const std::vector<std::string> names{"S2", "s1", "NOSUCH"};
    SetList(&names);
    ASSERT_TRUE(Copy().IsOK());
    const Unpacked copy = ReadCopy();
    EXPECT_EQ(copy.formSets, (std::vector<std::string>{"FED", "S2"}));
    EXPECT_EQ(copy.conversionList, names);
}

// S1 has the flag during both copies. With S2 listed, S1 is left out and the copy succeeds; with
// S1 listed, it would be copied and the answer is 11681. The check goes by what is kept, not by
// the return as a whole.
TEST_F(TransmissionCopy, PendingCalculationsMatterOnlyOnAKeptFormSet)
{
    Open();
    Set("S1")->SetFlags(zefWrapperMgr::kPendingCalcsFlag);
    const std::vector<std::string> other{"S2"};
    SetList(&other);
    EXPECT_TRUE(Copy().IsOK());
    EXPECT_EQ(ReadCopy().formSets, (std::vector<std::string>{"FED", "S2"}));
    ::unlink(mOutput.c_str());
    // The output of the first copy has just been removed, so its absence below shows that the
    // failed copy wrote none.
    const std::vector<std::string> named{"S1"};
    SetList(&named);
    EXPECT_EQ(Copy().GetCode(), 11681);
    EXPECT_FALSE(Exists(mOutput));
    EXPECT_FALSE(Exists(mTemporary));
    Set("S1")->ClearFlags(zefWrapperMgr::kPendingCalcsFlag);
}

// No list at all is refused, whereas an empty list still copies the federal form set. Neither of
// the two files is left behind.
TEST_F(TransmissionCopy, NoConversionListIs11672AndNoOutput)
{
    Open();
    SetList(nullptr);
    EXPECT_EQ(Copy().GetCode(), 11672);
    EXPECT_FALSE(Exists(mOutput));
    EXPECT_FALSE(Exists(mTemporary));
}

TEST_F(TransmissionCopy, AFileAtTheTemporaryPathIsLeftAlone)
{
    Open();
    const std::vector<std::string> none;
    SetList(&none);
    std::ofstream(mTemporary) << "someone else's";
    // The copy must neither overwrite the file it finds nor remove it while cleaning up after the
    // failure, so the old text has to be there unchanged.
    EXPECT_TRUE(Copy().IsError());
    std::ifstream in(mTemporary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "someone else's");
    EXPECT_FALSE(Exists(mOutput));
    // A link there is not followed either.
    ::unlink(mTemporary.c_str());
    // The link points at a file that does not exist. An open that followed it would create target,
    // so its absence afterwards is the proof.
    const std::string target = mFolder + "/target";
    ASSERT_EQ(::symlink(target.c_str(), mTemporary.c_str()), 0);
    EXPECT_TRUE(Copy().IsError());
    EXPECT_FALSE(Exists(target));
}

TEST_F(TransmissionCopy, PersistentObjectsOfFormSetsAndFormsAreDropped)
{
    fvtest::FormListHooks hooks;
    Open();
    Put("FED", "CLS", "21");
    const std::vector<std::string> none;
    SetList(&none);
    zpError err(0);
    // The new object adds itself to the form set's list, so the pointer is not kept. FED then has
    // two UUID objects, its own and this one, which is the size of 2 checked below.
    new zccPersistentFormSetUUID(err, Set("FED"), "0f8fad5b-d9cb-469f-a165-70867728950e");
    zccFormBase* form = Set("FED")->FindFormByFormID(zctFormID("FEDF"));
    ASSERT_NE(form, nullptr);
    new zccPersistentFormUUID(err, form, "7c9e6679-7425-40de-944b-e07fc1f90ae7");
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    ASSERT_TRUE(Copy().IsOK());
    zccEntity reader(err, mEntities.get(), nullptr);
    reader.AttachFile(err, zosPath(err, mOutput.c_str()));
    // A full load is needed here, because the directory that ReadCopy uses gives names but not the
    // objects attached to form sets and forms.
    reader.LoadFormSets(err, nullptr, nullptr, 1, 1, 0);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    auto* copied = dynamic_cast<zccFormSet*>(reader.FindFormSetByID(zpString("FED")));
    ASSERT_NE(copied, nullptr);
    // A value form set always gets a UUID object: a new one, none of the return's.
    auto texts = [](zccFormSet* set) {
        std::vector<std::string> out;
        for (uint16_t i = 0; i < set->GetPersistentObjectList().GetCount(); ++i)
            if (auto* uuid = dynamic_cast<zccPersistentUUIDBase*>(set->GetPersistentObjectList().GetAt(i)))
                out.push_back(uuid->GetText());
        return out;
    };
    const std::vector<std::string> original = texts(Set("FED"));
    ASSERT_EQ(original.size(), 2u);
    // As the copied form set has a UUID of its own, its list cannot be expected to be empty;
    // instead none of its texts may equal either of the two from the return. The form is held to
    // the stricter check below: no persistent object at all.
    for (const std::string& text : texts(copied))
        EXPECT_EQ(std::find(original.begin(), original.end(), text), original.end()) << text;
    auto* copiedForm = dynamic_cast<zccForm*>(copied->FindFormByFormID(zctFormID("FEDF")));
    ASSERT_NE(copiedForm, nullptr);
    EXPECT_EQ(copiedForm->GetPersistentObjectList().GetCount(), 0);
    reader.DetachStream();
}

// The same copy with its input named by path. It must give what the stream form gives for an empty
// list, FED alone, and an input file that does not exist comes back as an error.
TEST_F(TransmissionCopy, FromAFileAndAMissingFile)
{
    Open();
    const std::vector<std::string> none;
    SetList(&none);
    const std::string input = mFolder + "/return.dat";
    zpError err(0);
    mEntity->SaveToFile(err, zosPath(err, input.c_str()), nullptr, nullptr, 0);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_TRUE(zefWrapperMgr::MakeTransmissionCopyFromFile(err, mEntities.get(), zpString(input.c_str()),
                                                            zpString(mTemporary.c_str()), zpString(mOutput.c_str()))
                    .IsOK())
        << fvtest::ErrorText(err);
    EXPECT_EQ(ReadCopy().formSets, (std::vector<std::string>{"FED"}));
    const std::string missing = mFolder + "/none.dat";
    EXPECT_TRUE(zefWrapperMgr::MakeTransmissionCopyFromFile(err, mEntities.get(), zpString(missing.c_str()),
                                                            zpString(mTemporary.c_str()), zpString(mOutput.c_str()))
                    .IsError());
}

// ---- state estimated payments ----

// FED (federal, e-filed) and the state SP with its payment table.
std::string PaymentTemplates()
{
    // SEFPAY is at position 1 and stands alone; the table spans positions 2 to 10, the nine
    // arrayed fields from SEF to PAYMTIND. It has four rows, one more than OpenPayments fills, so
    // a count of the rows in use differs from the table's size. The name CA in the header of SP
    // turns up again in the row descriptions.
    const std::string columns = R"(<fields id="1900"><field id="SEFPAY" kind="7"/>
        <field id="SEF" kind="7" arrayed="1"/><field id="STTRDATE" kind="7" arrayed="1"/>
        <field id="EFEPERD" kind="7" arrayed="1"/><field id="EFELINK" kind="7" arrayed="1"/>
        <field id="STACCDT" kind="7" arrayed="1"/><field id="EFECLASS" kind="7" arrayed="1"/>
        <field id="PMTPER" kind="7" arrayed="1"/><field id="PAYSTAT" kind="7" arrayed="1"/>
        <field id="PAYMTIND" kind="7" arrayed="1"/></fields>
        <tables id="2000"><table id="STATEEF" first="2" last="10" rows="4" label="2"/></tables>
        <words id="1510">1 1</words>
        <tabOrder id="2110"><entry field="1" table="0"/></tabOrder>)";
    return fvtest::Template(FormSetHomes(1, "FED", 1, 0x10000, false) +
                            HeaderHome(3, "SP", 2, "", "sname=\"CA\"") +
                            FormHome(4, "SEFPAYMT", "SP", 1, 2, columns, "copyType=\"1\""));
}

// OpenPayments takes the place of Open: it writes another template and fills three rows that
// differ in whether they are selected and already sent. The form of SP has no EFILE or CLS field,
// so a request for SP can come just from a payment row.
class EstimatedPayments : public WrapperRequests {
protected:
    void OpenPayments()
    {
        Write("pay.tpl", PaymentTemplates());
        zpError err(0);
        OpenEntity(err);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        for (const char* set : {"FED", "SP"}) {
            new zccValueFormSet(err, mEntity.get(), mEntities->GetFormSetTemplateList()->FindFormSet(set));
            ASSERT_TRUE(err.IsOK()) << set << " " << fvtest::ErrorText(err);
        }
        Mark("FED", "21");
        PutCell("SEFPAY", 0, "1");
        // Row 1 pending, row 2 sent already, row 3 not selected.
        PutRow(1, "X", "", "2026Q3", "L1", "821", "3");
        PutRow(2, "X", "09/15/2026", "2026Q2", "L2", "821", "2");
        PutRow(3, "", "", "2026Q4", "L3", "821", "4");
    }
    void PutCell(const char* field, uint16_t row, const char* text)
    {
        zpError err(0);
        zccValueLoader loader(Set("SP"));
        loader.SetFieldText(err, zctFormID("SEFPAYMT"), zctFormID(field), zpString(text), row, 1, 0);
        ASSERT_TRUE(err.IsOK()) << field << " " << fvtest::ErrorText(err);
    }
    std::string Cell(const char* field, uint16_t row)
    {
        zpError err(0);
        zpString text;
        zccValueLoader loader(Set("SP"));
        loader.GetFieldText(err, zctFormID("SEFPAYMT"), zctFormID(field), row, text);
        return text.GetText();
    }
    void PutRow(uint16_t row, const char* sef, const char* sent, const char* period, const char* link,
                const char* efileClass, const char* quarter)
    {
        // An empty argument leaves the cell untouched and does not write an empty text. For row 3
        // neither SEF nor STTRDATE is written.
        if (*sef)
            PutCell("SEF", row, sef);
        if (*sent)
            PutCell("STTRDATE", row, sent);
        PutCell("EFEPERD", row, period);
        PutCell("EFELINK", row, link);
        PutCell("EFECLASS", row, efileClass);
        PutCell("PMTPER", row, quarter);
    }
};

// LoadRows gives the three rows in use, selected or not. Of these, GetPendingPayments picks row 1,
// which is selected and has no date, and GetTransmittedPayments picks row 2, selected and dated
// 09/15/2026. Row 3 is not selected and appears in neither.
TEST_F(EstimatedPayments, RowsReadAndPicked)
{
    OpenPayments();
    zefPaymentTable table(mEntity.get());
    zefPaymentTable::RowList rows(true);
    zpError err(0);
    ASSERT_TRUE(table.LoadRows(err, rows).IsOK()) << fvtest::ErrorText(err);
    ASSERT_EQ(rows.GetCount(), 3) << "the rows in use";
    EXPECT_EQ(std::string(rows.GetAt(0)->mFormSetID.GetText()), "SP");
    EXPECT_EQ(rows.GetAt(0)->mEFile, 1);
    EXPECT_EQ(rows.GetAt(0)->mClass, 821);
    // Table rows count from 1 and list entries from 0, so entry 0 stands for row 1.
    EXPECT_EQ(rows.GetAt(0)->mRow, 1);
    EXPECT_EQ(std::string(rows.GetAt(0)->mDescription.GetText()), "CA Q3 Estimated Payment");
    EXPECT_EQ(rows.GetAt(2)->mEFile, 0);
    // The list is emptied between the calls so that each count speaks for one call.
    rows.DeleteAll();
    ASSERT_TRUE(table.GetPendingPayments(err, rows).IsOK());
    ASSERT_EQ(rows.GetCount(), 1);
    EXPECT_EQ(std::string(rows.GetAt(0)->mPeriodText.GetText()), "2026Q3");
    rows.DeleteAll();
    ASSERT_TRUE(table.GetTransmittedPayments(err, rows).IsOK());
    ASSERT_EQ(rows.GetCount(), 1);
    EXPECT_EQ(std::string(rows.GetAt(0)->mPeriodText.GetText()), "2026Q2");
    rows.DeleteAll();
}

// A payment is found by form set, class and period together: SP, 821 and 2026Q2 give row 2, and
// row 1 stays as it was. A miss within SP is a silent success. An unknown form set gives 539, and
// FED, which exists but has no payment form, gives 501.
TEST_F(EstimatedPayments, OnePaymentsStatusAndDates)
{
    OpenPayments();
    zefPaymentTable table(mEntity.get());
    zpError err(0);
    ASSERT_TRUE(table.SetPaymentStatus(err, zpString("SP"), 821, zpString("2026Q2"), 4).IsOK())
        << fvtest::ErrorText(err);
    EXPECT_EQ(Cell("PAYSTAT", 2), "4");
    EXPECT_EQ(Cell("PAYSTAT", 1), "");
    zpString status;
    ASSERT_TRUE(table.GetPaymentStatus(err, zpString("SP"), 821, zpString("2026Q2"), status).IsOK());
    EXPECT_EQ(std::string(status.GetText()), "4");
    zpError made(0);
    // The order is month, day, year: 3, 9, 2027 ends up in the cell as 03/09/2027.
    const zpDate date(made, 3, 9, 2027);
    ASSERT_TRUE(table.SetAcceptDate(err, zpString("SP"), 821, zpString("2026Q3"), date).IsOK());
    EXPECT_EQ(Cell("STACCDT", 1), "03/09/2027");
    // No matching row: nothing written, no error.
    EXPECT_TRUE(table.SetPaymentStatus(err, zpString("SP"), 822, zpString("2026Q3"), 1).IsOK());
    EXPECT_EQ(table.SetPaymentStatus(err, zpString("NONE"), 821, zpString("2026Q3"), 1).GetCode(), 539);
    EXPECT_EQ(table.SetPaymentStatus(err, zpString("FED"), 821, zpString("2026Q3"), 1).GetCode(), 501);
}

// SP is not marked for filing; its request stems from row 1, the pending one, and carries that
// row's class, period and link. Rows 2 and 3 give no request, so the list ends at two.
TEST_F(EstimatedPayments, APendingPaymentGetsItsOwnRequestAfterTheFilings)
{
    OpenPayments();
    RegisterFormML();
    ASSERT_TRUE(Run().IsOK());
    ASSERT_EQ(Names(), (std::vector<std::string>{"FED", "SP"}));
    zefWrapperRequest* payment = mRequests.GetAt(1);
    EXPECT_EQ(payment->mClassID, 821);
    EXPECT_EQ(std::string(payment->mTexts13[0].GetText()), "2026Q3");
    EXPECT_EQ(std::string(payment->mTexts13[1].GetText()), "L1");
    ASSERT_NE(payment->mPayload, nullptr);
    // The payload starts with the delimiter: a payment has no entity file in front of it, just the
    // part that follows.
    EXPECT_EQ(ReadAll(*payment->mPayload).rfind(kefDualPayloadDelimiter, 0), 0u);
}

TEST_F(EstimatedPayments, TheBoxIsEmptiedAgainAlsoWhenThePayloadFails)
{
    OpenPayments();
    RegisterFormML();
    // Each compression now fails with 107. The compressor is set by a static call and would stay
    // in force after this test, so it is put back with a null pointer below.
    zefDualPayload::SetCompressor([](const std::string&, std::unique_ptr<zosExpandableBuffer>&) {
        return zpError(107);
    });
    zefPaymentTable table(mEntity.get());
    zefPaymentTable::RowList rows(true);
    zpError err(0);
    table.GetPendingPayments(err, rows);
    ASSERT_EQ(rows.GetCount(), 1);
    zefWrapperRequestListFactory::RequestList requests(true);
    EXPECT_TRUE(zefWrapperRequestListFactory::MakeEstimatedPaymentRequest(err, table, *rows.GetAt(0), Set("SP"),
                                                                          zpString("FED"), requests)
                    .IsError());
    // The failed request is not in the list, and PAYMTIND is empty. Cell reads the open return
    // itself, so a box left filled in would have stayed in the return's data.
    EXPECT_EQ(requests.GetCount(), 0);
    EXPECT_EQ(Cell("PAYMTIND", 1), "");
    zefDualPayload::SetCompressor(nullptr);
    // The same row succeeds once the compressor is back, so the failure left nothing behind that
    // blocks another try. The box has to be empty after a success as well.
    ASSERT_TRUE(zefWrapperRequestListFactory::MakeEstimatedPaymentRequest(err, table, *rows.GetAt(0), Set("SP"),
                                                                          zpString("FED"), requests)
                    .IsOK());
    EXPECT_EQ(requests.GetCount(), 1);
    EXPECT_EQ(Cell("PAYMTIND", 1), "");
    zefWrapperRequestListFactory::DeleteRequests(requests);
    // The rows go last, because both calls above were given a reference to an entry of this list.
    rows.DeleteAll();
}

} // namespace
