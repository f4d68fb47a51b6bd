// The XML conversion driver: requests, outputs, companions, readiness and statuses.
#include "Src/High/SS/XMLConv/zxmlconvConversion.h"

#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "Interface/IExportMapping.h"
#include "Interface/IMappingContent.h"
#include "Interface/ITaxData.h"
#include "Src/High/SS/EFConv/EFilingCommon.h"
#include "System/src/ApiBus.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Tests/Src/High/SS/XMLConv/Support/XmlConvWorld.h"
#include "Tests/Support/TempFolder.h"

namespace {

using fvtest::FormMLWorld;
using fvtest::XmlConvSet;

// A non-zero answer asks for a stop. This one gives it at the very first check, so no request is
// completed.
uint16_t Interrupt() { return 1; }

// Counts the checks; asks to stop once more than gAllowed were made.
unsigned gChecks = 0;
// With all bits set the counter can never exceed it, so nothing is stopped. Both globals outlive a
// test: whoever lowers this one sets it back.
unsigned gAllowed = ~0u;
// Counts before comparing: with gAllowed at 3, checks 1 to 3 answer 0 and the fourth answers 1, as
// do the ones after it. gChecks has to be zeroed before each run.
uint16_t InterruptAfterAllowed() { return ++gChecks > gAllowed ? 1 : 0; }

namespace Vmo = Velanor::Osk::Vmo;

// The three components the dual payload asks for, registered for one test.
class DualPayloadComponents : public Vmo::TaxData::ITaxData,
                              public Vmo::ExportMapping::IExportMapping,
                              public Vmo::ExportMapping::IMappingContent {
public:
    // One object answers for all three interfaces. The bus is given a plain this, so the object
    // has to live for as long as a conversion may ask for it.
    DualPayloadComponents()
    {
        Vmo::ApiBus::Register<Vmo::TaxData::ITaxData>(this);
        Vmo::ApiBus::Register<Vmo::ExportMapping::IExportMapping>(this);
        Vmo::ApiBus::Register<Vmo::ExportMapping::IMappingContent>(this);
    }
    // Takes the registrations back, because another test of this suite relies on finding no
    // tax-data component at all.
    ~DualPayloadComponents() override
    {
        Vmo::ApiBus::Unregister<Vmo::TaxData::ITaxData>();
        Vmo::ApiBus::Unregister<Vmo::ExportMapping::IExportMapping>();
        Vmo::ApiBus::Unregister<Vmo::ExportMapping::IMappingContent>();
    }
    // Ignores the request, so every form set gets the same text. The result refers to the member,
    // which a test fills before it converts.
    const std::string& GetFormML(const Vmo::TaxData::FormMLRequest&) override { return formML; }
    void MapFormML(std::string&) override {}
    void GetComplexDependencies(std::map<std::string, std::string>&) override {}
    Vmo::ApiPtr<Vmo::XML::IXSLTDocument> GetMappingStylesheet(const std::string&) override
    {
        return Vmo::ApiPtr<Vmo::XML::IXSLTDocument>(nullptr);
    }
    bool IsWholeFormSetMapped(const std::string&) override { return false; }

    std::string formML;
};

// The text expected from a form set: Doc('P', "Name P") is <Doc set="P"><Name>Name P</Name></Doc>.
// Nothing is escaped here, so names must be free of markup characters.
std::string Doc(char letter, const char* name)
{
    return std::string("<Doc set=\"") + letter + "\"><Name>" + name + "</Name></Doc>";
}

class XmlConvDriver : public fvtest::FormMLSuite {
protected:
    // The world with its six templates is started once for the suite. P, Q and R are ordinary; the
    // other three carry one addition each: V's bytes make its conversion fail with
    // kxmlconvErrVersionSkew, W's address 2199 leads to the FormML payload, and N's address 2198
    // asks for the companion.
    static void SetUpTestSuite()
    {
        StartWorld({XmlConvSet('P', 20, fvtest::NameDocument('P')), XmlConvSet('Q', 21, fvtest::NameDocument('Q')),
                    XmlConvSet('R', 22, fvtest::NameDocument('R')),
                    XmlConvSet('V', 23, "<bytes id=\"7500\">04 00 00 00</bytes>" + fvtest::NameDocument('V')),
                    XmlConvSet('W', 24, fvtest::NameDocument('W'), "", "<address id=\"2199\" form=\"F\" field=\"NAME\"/>"),
                    XmlConvSet('N', 25, fvtest::NameDocument('N'), "", "<address id=\"2198\" form=\"F\" field=\"NAME\"/>")});
    }
    // Each test gets a fresh entity holding all six form sets, each with one form F whose field 1
    // reads "Name " and the letter. What is converted depends only on the entries a test adds.
    void SetUp() override
    {
        entity = world->NewEntity();
        for (char letter : {'P', 'Q', 'R', 'V', 'W', 'N'}) {
            // Must be built in the same way as in Entry(), since this id is how a request finds
            // its form set.
            std::string id = std::string("S2026X") + letter;
            zccValueFormSet* set = world->AddFormSet(*entity, id.c_str());
            forms[letter] = FormMLWorld::AddForm(set, "F", 0);
            std::string name = std::string("Name ") + letter;
            FormMLWorld::Set(forms[letter], 1, 0, FormMLWorld::Text(7, name.c_str()));
        }
        std::string patternText = fvtest::TempPattern("XmlConvOut");
        char* pattern = patternText.data();
        // mkdtemp overwrites the pattern with the name it made, hence the writable buffer. The
        // string copies that name before patternText goes away.
        folder = ::mkdtemp(pattern);
    }
    void TearDown() override
    {
        // A test may have installed a handler that lived on its own stack and is gone by now. The
        // list has to let go of it before the base class takes the world's objects down.
        entity->GetEntityList()->SetValueHandler(nullptr);
        // With an error code remove_all does not throw for a file system error, so clean-up cannot
        // fail a test that passed.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        fvtest::FormMLSuite::TearDown();
    }

    // Adds a request for one form set. Without a file name mOutputPath stays null and the output
    // goes to mMemoryResult; with one it goes to that file in the test's folder. The order of the
    // calls is the order of the requests.
    zefConversionListEntry* Entry(char letter, const std::string& file = "")
    {
        auto e = std::make_unique<zefConversionListEntry>();
        e->mFormSetID.Assign((std::string("S2026X") + letter).c_str());
        if (!file.empty()) {
            zpError error(0);
            e->mOutputPath = std::make_unique<zosPath>(error, FormMLWorld::Framework(folder + "/" + file).c_str());
        }
        owned.push_back(std::move(e));
        // Taken from the list, because e is null after the move.
        entries.push_back(owned.back().get());
        return owned.back().get();
    }
    // Runs the driver over the entries without compression. The optional check is asked for
    // interrupts, and separate set to 1 asks for the companion in a file of its own.
    zpError Convert(zxmlconvInterruptCheck check = nullptr, uint16_t separate = 0)
    {
        return zxmlconvConvertEntity(entries, statuses, entity.get(), entity->GetEntityList(), 0, check, separate);
    }
    // Keeps two outcomes apart: "<no buffer>" when the entry was given none, and an empty string
    // when it has a buffer with nothing in it. The length is passed on, so zero bytes in
    // compressed output survive.
    static std::string Memory(const zefConversionListEntry* e)
    {
        if (!e->mMemoryResult)
            return "<no buffer>";
        return std::string(reinterpret_cast<const char*>(e->mMemoryResult->GetData()), e->mMemoryResult->GetLength());
    }
    std::string File(const std::string& name) { return fvtest::ReadTextFile(folder + "/" + name); }
    std::vector<std::string> Files()
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted before they are
        // compared with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The form F of each letter's set, for tests that change a value or attach an error to it.
    std::map<char, zccValueForm*> forms;
    // Keeps every entry alive until the test object goes. Clearing entries therefore starts a new
    // run without invalidating pointers got from Entry().
    std::vector<std::unique_ptr<zefConversionListEntry>> owned;
    // The requests as the driver takes them. Statuses come in the same order, but a skipped
    // primary gets none, so the two lists can differ in length.
    std::vector<zefConversionListEntry*> entries;
    std::vector<std::unique_ptr<zefStatus>> statuses;
    std::string folder;
};

TEST_F(XmlConvDriver, AnEmptyListGivesNoStatuses)
{
    // No requests is a success, not an error.
    EXPECT_TRUE(Convert().IsOK());
    EXPECT_TRUE(statuses.empty());
}

TEST_F(XmlConvDriver, MemoryOutputsReplaceTheEntrysBuffer)
{
    zefConversionListEntry* p = Entry('P');
    zpError error(0);
    // A buffer from before the run. The exact comparison below shows that the entry ends up with
    // the new document alone.
    p->mMemoryResult = std::make_unique<zosExpandableBuffer>(error, 16, 0);
    ASSERT_TRUE(Convert().IsOK());
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0]->mStatus, 0u);
    EXPECT_STREQ(statuses[0]->mFormSetID.GetText(), "S2026XP");
    EXPECT_NE(statuses[0]->mFormSetTemplate, nullptr);
    EXPECT_EQ(Memory(p), Doc('P', "Name P"));
}

TEST_F(XmlConvDriver, ASkippedPrimaryIsConvertedOnlyAsTheOthersCompanion)
{
    zefConversionListEntry* p = Entry('P');
    zefConversionListEntry* q = Entry('Q');
    zefConversionListEntry* r = Entry('R');
    // P asks for the companion; R is the primary that supplies it and, being marked to be skipped,
    // is no request in its own right. Three entries therefore give two statuses.
    p->mCompanionWanted = 1;
    r->mPrimary = 1;
    r->mSkipWhenPrimary = 1;
    ASSERT_TRUE(Convert().IsOK());
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(Memory(p), Doc('P', "Name P") + "<>OVTDELIMITER<>" + Doc('R', "Name R"));
    // Q did not ask for the companion, and its template names no field that would.
    EXPECT_EQ(Memory(q), Doc('Q', "Name Q"));
    // R's document exists only behind the delimiter in P's output.
    EXPECT_EQ(r->mMemoryResult, nullptr);
}

TEST_F(XmlConvDriver, APrimaryThatIsConvertedItselfIsNotItsOwnCompanion)
{
    zefConversionListEntry* p = Entry('P');
    zefConversionListEntry* r = Entry('R');
    p->mCompanionWanted = 1;
    // R asks for a companion too, and the only primary is R itself. As it is not marked to be
    // skipped, it is also converted for its own entry.
    r->mCompanionWanted = 1;
    r->mPrimary = 1;
    ASSERT_TRUE(Convert().IsOK());
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(Memory(p), Doc('P', "Name P") + "<>OVTDELIMITER<>" + Doc('R', "Name R"));
    // Once, not followed by a second copy of itself.
    EXPECT_EQ(Memory(r), Doc('R', "Name R"));
}

TEST_F(XmlConvDriver, ACompanionInItsOwnFileOrBehindTheDelimiter)
{
    struct Case {
        std::string file;
        std::vector<std::string> files;
        std::string own, sibling;
    };
    // Both runs ask for separate files. "report.xml" has an extension, so the companion goes to
    // "report_FD.xml". "report" has no dot from which to form a second name, so the companion
    // follows the delimiter in the same file.
    for (const Case& c : {Case{"report.xml", {"report.xml", "report_FD.xml"}, Doc('P', "Name P"), Doc('R', "Name R")},
                          Case{"report", {"report"}, Doc('P', "Name P") + "<>OVTDELIMITER<>" + Doc('R', "Name R"), ""}}) {
        SCOPED_TRACE(c.file);
        entries.clear();
        statuses.clear();
        zefConversionListEntry* p = Entry('P', c.file);
        zefConversionListEntry* r = Entry('R');
        p->mCompanionWanted = 1;
        r->mPrimary = 1;
        r->mSkipWhenPrimary = 1;
        ASSERT_TRUE(Convert(nullptr, 1).IsOK());
        EXPECT_EQ(Files(), c.files);
        EXPECT_EQ(File(c.file), c.own);
        if (!c.sibling.empty()) {
            EXPECT_EQ(File("report_FD.xml"), c.sibling);
        }
        // The folder serves both cases, and Files() must list only what the current one made.
        for (const std::string& name : c.files)
            std::filesystem::remove(folder + "/" + name);
    }
}

TEST_F(XmlConvDriver, AnInterruptIsStatus21With11650)
{
    Entry('P');
    Entry('Q');
    zpError result = Convert(&Interrupt);
    // The driver's result and the status of the request that was running carry different codes.
    // The request that was never started has status 20 and repeats the driver's code.
    EXPECT_EQ(result.GetCode(), kxmlconvErrInterrupted);
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(statuses[0]->mStatus, 21u);
    EXPECT_EQ(statuses[0]->mError.GetCode(), kxmlconvErrInterruptedStatus);
    EXPECT_EQ(statuses[1]->mStatus, 20u);
    EXPECT_EQ(statuses[1]->mError.GetCode(), kxmlconvErrInterrupted);
}

TEST_F(XmlConvDriver, AnInterruptAfterAConvertedRequestIsStillTheResult)
{
    // How many checks one request makes, then a run that stops in the second.
    Entry('P');
    // The first run is never stopped and only counts how many checks P makes.
    gChecks = 0;
    gAllowed = ~0u;
    ASSERT_TRUE(Convert(&InterruptAfterAllowed).IsOK());
    const unsigned one = gChecks;
    ASSERT_GT(one, 0u);
    entries.clear();
    statuses.clear();
    Entry('P');
    Entry('Q');
    gChecks = 0;
    // P's checks are all allowed, so the next one, made after P is done, is the first to answer 1.
    // This holds because P makes the same number of checks in both runs.
    gAllowed = one;
    zpError result = Convert(&InterruptAfterAllowed);
    // Put back before the expectations, since a failing ASSERT leaves the test at once.
    gAllowed = ~0u;
    EXPECT_EQ(result.GetCode(), kxmlconvErrInterrupted);
    ASSERT_EQ(statuses.size(), 2u);
    // Issue #233: the converted request, whose output is whole, keeps its 0.
    EXPECT_EQ(statuses[0]->mStatus, 0u);
    EXPECT_EQ(statuses[0]->mError.GetCode(), 0);
    EXPECT_EQ(statuses[1]->mStatus, 21u);
    EXPECT_EQ(statuses[1]->mError.GetCode(), kxmlconvErrInterruptedStatus);
}

TEST_F(XmlConvDriver, AFailureInTheMiddle)
{
    Entry('P', "one.xml");
    // The request that fails. Its place between two good ones gives all three outcomes in one run:
    // done, failed and never run.
    Entry('V', "two.xml");
    Entry('Q', "three.xml");
    Convert();
    ASSERT_EQ(statuses.size(), 3u);
    // Issue #233: converted and whole, so 0 although a later request failed; 20 is only for requests
    // never run (issue #102).
    EXPECT_EQ(statuses[0]->mStatus, 0u);
    EXPECT_EQ(statuses[0]->mError.GetCode(), 0);
    EXPECT_EQ(statuses[1]->mStatus, 21u);
    EXPECT_EQ(statuses[1]->mError.GetCode(), kxmlconvErrVersionSkew);
    // Never converted: the earlier failure, not a success.
    EXPECT_EQ(statuses[2]->mStatus, 20u);
    EXPECT_EQ(statuses[2]->mError.GetCode(), kxmlconvErrVersionSkew);
    // Neither the failed request nor the one after it leaves a file, not even an empty one.
    EXPECT_EQ(Files(), std::vector<std::string>{"one.xml"});
    EXPECT_EQ(File("one.xml"), Doc('P', "Name P"));
}

TEST_F(XmlConvDriver, OutputFilesArePrivateLinksAreReplacedAndFailuresKeepWhatWasThere)
{
    const std::string victim = folder + "/victim.txt";
    std::ofstream(victim) << "keep me";
    // Opening linked.xml for writing would follow the link and overwrite victim.txt. Its contents
    // must survive, so the output has to take the place of the link itself.
    ASSERT_EQ(::symlink(victim.c_str(), (folder + "/linked.xml").c_str()), 0);
    std::ofstream(folder + "/old.xml") << "old contents";
    Entry('P', "linked.xml");
    Entry('Q', "new.xml");
    Entry('V', "old.xml");
    Convert();
    ASSERT_EQ(statuses.size(), 3u);
    EXPECT_EQ(statuses[2]->mStatus, 21u);
    EXPECT_EQ(fvtest::ReadTextFile(victim), "keep me");
    struct stat st;
    // lstat looks at the name itself, where stat would follow a link and report a regular file
    // even if the link were still there.
    ASSERT_EQ(::lstat((folder + "/linked.xml").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // Read and write for the owner, nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(File("linked.xml"), Doc('P', "Name P"));
    ASSERT_EQ(::stat((folder + "/new.xml").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The failed request made nothing and removed nothing.
    EXPECT_EQ(File("old.xml"), "old contents");
    // The whole folder is listed, so a temporary file left behind would show up here.
    EXPECT_EQ(Files(), (std::vector<std::string>{"linked.xml", "new.xml", "old.xml", "victim.txt"}));
}

// An output that cannot be made ends the driver with its error: no statuses,
// and the entries made before it keep their buffers as they were.
TEST_F(XmlConvDriver, AnOutputThatCannotBeMadeEndsTheDriver)
{
    zefConversionListEntry* first = Entry('P');
    // The folder "missing" does not exist, so this output cannot be created.
    Entry('Q', "missing/q.xml");
    Entry('V');
    const zpError error = Convert();
    EXPECT_TRUE(error.IsError());
    EXPECT_TRUE(statuses.empty());
    // P stands before the failing entry and still gets no buffer: one output that cannot be made
    // means that no request is converted.
    EXPECT_EQ(Memory(first), "<no buffer>");
    EXPECT_EQ(Files(), std::vector<std::string>{});
}

TEST_F(XmlConvDriver, ReadinessRefusesAFormSetWithTooLargeAmounts)
{
    // No handler is left over from an earlier test, so the one set below is the only source of
    // errors.
    EXPECT_EQ(entity->GetEntityList()->GetValueHandler(), nullptr);
    zCalcErrorList errors(1, 0, 0);
    entity->GetEntityList()->SetValueHandler(errors.AsValueHandler());
    zpError added(0);
    // Attached to Q's form, field 2. P is in the same entity and the same run but has no error of
    // its own.
    errors.AddMessageError(added, forms['Q'], 2, 0, zCalcErrorList::kMessageTooLarge, 0);
    Entry('P');
    Entry('Q');
    ASSERT_TRUE(Convert().IsOK());
    ASSERT_EQ(statuses.size(), 2u);
    // Another form set's error does not count.
    EXPECT_EQ(statuses[0]->mStatus, 0u);
    EXPECT_EQ(statuses[1]->mStatus, 19u);
    EXPECT_EQ(statuses[1]->mError.GetCode(), kefErrNotReady);
    // The detailed text: the form, the field and the message.
    EXPECT_EQ(std::string(statuses[1]->mMessage.GetText()), std::string("Form F: Amt ") + kefTooLargeText + ".");
    // The refused entry does get a buffer, but an empty one, unlike the "<no buffer>" of a driver
    // that ended early.
    EXPECT_EQ(Memory(entries[1]), "");
}

TEST_F(XmlConvDriver, ADualFormSetGivesItsFormMLInPlaceOfItsXML)
{
    // Has to exist before the conversion, which finds the components through the bus. The end of
    // the test unregisters them.
    DualPayloadComponents components;
    components.formML = "<FormML><W/></FormML>";
    zefConversionListEntry* w = Entry('W');
    ASSERT_TRUE(Convert().IsOK());
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0]->mStatus, 0u);
    // Neither delimiter nor compression in the XML output.
    EXPECT_EQ(Memory(w), "<FormML><W/></FormML>");
}

TEST_F(XmlConvDriver, ADualPayloadThatCannotBeBuiltRefusesTheFormSet)
{
    // No tax-data component: reported from report level 2 only.
    zefDualPayload::SetReportLevel(2);
    zefConversionListEntry* w = Entry('W');
    ASSERT_TRUE(Convert().IsOK());
    // The level is static and would carry over into later tests.
    zefDualPayload::SetReportLevel(1);
    ASSERT_EQ(statuses.size(), 1u);
    // The same status as for a form set that is not ready; only the error code tells the two
    // refusals apart. Neither makes the driver's own result an error.
    EXPECT_EQ(statuses[0]->mStatus, 19u);
    EXPECT_EQ(statuses[0]->mError.GetCode(), kefErrConversionRefused);
    EXPECT_STREQ(statuses[0]->mMessage.GetText(), "Error: 191");
    // Nothing of the refused form set reaches the output.
    EXPECT_EQ(Memory(w), "");
}

TEST_F(XmlConvDriver, ATemplateCanAskForTheCompanion)
{
    // mCompanionWanted is left alone, so the wish can come only from N's template.
    zefConversionListEntry* n = Entry('N');
    zefConversionListEntry* r = Entry('R');
    r->mPrimary = 1;
    r->mSkipWhenPrimary = 1;
    ASSERT_TRUE(Convert().IsOK());
    EXPECT_EQ(Memory(n), Doc('N', "Name N") + "<>OVTDELIMITER<>" + Doc('R', "Name R"));
    // Switched off, the template's wish does not count.
    entries.clear();
    statuses.clear();
    zefConversionListEntry* off = Entry('N');
    // The entry's switch overrules the template: the same pair of requests now gives N's document
    // alone.
    off->mCompanionOff = 1;
    Entry('R')->mPrimary = 1;
    entries.back()->mSkipWhenPrimary = 1;
    ASSERT_TRUE(Convert().IsOK());
    EXPECT_EQ(Memory(off), Doc('N', "Name N"));
}

TEST_F(XmlConvDriver, AStreamIsLoadedIntoATemporaryEntity)
{
    zpError error(0);
    zosOMStream stored(error, 4096, uint32_t(zosStream::kBinary | zosStream::kOutput));
    entity->Store(error, stored, nullptr, 0, 0, nullptr, nullptr, 0);
    // Writes out what the stream still holds, so that the target buffer is complete when it is
    // copied below.
    stored.Flush();
    ASSERT_TRUE(error.IsOK()) << fvtest::ErrorText(error);
    std::vector<uint8_t> bytes(stored.GetTarget()->GetData(), stored.GetTarget()->GetData() + stored.GetTarget()->GetLength());
    zosIMStream in(bytes.data(), uint32_t(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zefConversionListEntry* q = Entry('Q');
    // The stream's entity is loaded into this same list, so an unchanged count at the end shows
    // that it was taken out again.
    uint16_t before = entity->GetEntityList()->GetEntityCount();
    zpError result = zxmlconvConvertStream(entries, statuses, &in, entity->GetEntityList(), 0, nullptr, 0);
    ASSERT_TRUE(result.IsOK()) << fvtest::ErrorText(result);
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0]->mStatus, 0u) << fvtest::ErrorText(statuses[0]->mError);
    EXPECT_EQ(Memory(q), Doc('Q', "Name Q"));
    EXPECT_EQ(entity->GetEntityList()->GetEntityCount(), before);
}

TEST_F(XmlConvDriver, CompressedOutputsAreGzipFilesAndDeflatedMemory)
{
    // Longer than a stream buffer: the memory output is still one zlib stream.
    const std::string longName(5000, 'q');
    FormMLWorld::Set(forms['Q'], 1, 0, FormMLWorld::Text(7, longName.c_str()));
    zefConversionListEntry* p = Entry('P', "p.xml.gz");
    zefConversionListEntry* q = Entry('Q');
    // Called directly because Convert() passes 0 for the fifth argument, which switches
    // compression on.
    ASSERT_TRUE(zxmlconvConvertEntity(entries, statuses, entity.get(), entity->GetEntityList(), 1, nullptr, 0).IsOK());
    ASSERT_EQ(statuses.size(), 2u);
    gzFile file = gzopen((folder + "/p.xml.gz").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    char buffer[512];
    int n = gzread(file, buffer, sizeof buffer);
    gzclose(file);
    // gzread returns -1 on an error. That becomes an empty string and a failed comparison, not a
    // huge length.
    EXPECT_EQ(std::string(buffer, size_t(n > 0 ? n : 0)), Doc('P', "Name P"));
    EXPECT_EQ(p->mMemoryResult, nullptr);
    std::string deflated = Memory(q);
    std::vector<char> plain(8192);
    uLongf length = uLongf(plain.size());
    // uncompress expects one complete zlib stream and gives Z_OK only when it reached the end of
    // it. length goes in as the room available, 8192, and comes back as the number of bytes
    // written.
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(plain.data()), &length,
                         reinterpret_cast<const Bytef*>(deflated.data()), uLong(deflated.size())),
              Z_OK);
    EXPECT_EQ(std::string(plain.data(), length), Doc('Q', longName.c_str()));
}

// "_FD" goes in before the last dot, so "a.b.c" gives "a.b_FD.c". An empty result means that no
// name can be formed: the dot in "out.d" belongs to a folder, and ".xml" has nothing before its
// dot.
TEST(XmlConvCompanionName, DotOfTheLastComponentOnly)
{
    EXPECT_EQ(zxmlconvCompanionFileName("C:\\out\\report.xml"), "C:\\out\\report_FD.xml");
    EXPECT_EQ(zxmlconvCompanionFileName("C:\\out.d\\report"), "");
    EXPECT_EQ(zxmlconvCompanionFileName("C:\\out\\.xml"), "");
    EXPECT_EQ(zxmlconvCompanionFileName("a.b.c"), "a.b_FD.c");
}

TEST(XmlConvStatus, ResultCodesMapToStatuses)
{
    // Pairs of result code and expected status. Several codes share a status: 0, 2 and 10 give 0,
    // while 3 and 9 give 21.
    const std::pair<uint32_t, uint32_t> cases[] = {{0, 0}, {1, 1}, {2, 0}, {3, 21}, {4, 3}, {5, 4},
                                                   {6, 8}, {7, 9},  {8, 19}, {9, 21}, {10, 0}};
    for (const auto& [code, status] : cases)
        EXPECT_EQ(zxmlconvStatusCode(code), status) << code;
}

}  // namespace
