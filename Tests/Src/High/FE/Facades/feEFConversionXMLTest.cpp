// The e-file conversion facade's XML road: payroll XML into a tax data file
// through its kept generator, and the import mapping chosen for an XML input.
#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccFSet.h"

#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/FE/Facades/feEFConversionFacade.h"
#include "Src/High/FE/Facades/feXMLPDF.h"
#include "Src/Low/P/OSFS/osFCmprs.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Tests/Src/High/FE/Facades/XmlToPdfFixture.h"
#include "Tests/Src/High/FE/Facades/efConversionFixture.h"

namespace {

using Facade = zfeEFConversionFacade;
using eftest::Results;

// Runs the XML road against a started facade. Run() turns payroll XML into a tax data file, Load()
// reads such a file back into an entity, and Wages() looks up one amount in it, so the tests
// compare what a reader of the file would find.
class EFileXml : public xmlpdftest::Folder {
protected:
    void SetUp() override
    {
        // The base class comes first because it provides mFolder, which the form set written below
        // and the start both need.
        Folder::SetUp();
        zccRegisterPersistentClasses();
        // This second form set has to be in the folder before Initialize(), which loads the
        // templates found there.
        WriteFormSet("OTHER.1PW", "S2026OTHER");
        char* text = nullptr;
        ASSERT_EQ(Facade::Initialize({{"FormsPath", mFolder}}, text), 0) << (text ? text : "");
        delete[] text;
        mXml = xmlpdftest::Fixture("Payroll.xml");
    }
    void TearDown() override
    {
        // The order is the reverse of SetUp(): the facade stops while its forms folder still
        // exists. Terminate() may be called again after a test that has already ended it.
        Facade::Terminate();
        Folder::TearDown();
    }
    // Returns the facade's code. Error results stay in r until the next call, and the file goes to
    // out. An empty prior is passed as length 0 with a null pointer, which means no earlier
    // return.
    uint16_t Run(const std::string& xml, std::vector<uint8_t>& out, const Facade::Options& options = {},
                 const std::vector<uint8_t>& prior = {})
    {
        r.Free();  // the lists' blocks are the caller's
        return Facade::XMLToDotTaxFile(xmlpdftest::kSet, "10", xml.c_str(), options, r.lengths, r.data, r.names,
                                       r.codes, r.messages, out, uint32_t(prior.size()),
                                       prior.empty() ? nullptr : prior.data());
    }
    // The tax data file loaded into an entity of its own.
    std::unique_ptr<zccEntity> Load(const std::vector<uint8_t>& file)
    {
        std::vector<uint8_t> plain;
        Facade::Decompress(uint32_t(file.size()), file.data(), plain);
        mPlain = std::make_unique<std::vector<uint8_t>>(plain);
        zpError e(0);
        auto entity = std::make_unique<zccEntity>(e, gFormEngine->GetEntityList(), nullptr);
        Facade::LoadEntity(e, {}, entity.get(), Facade::OpenEncryptedInput(*mPlain));
        EXPECT_TRUE(e.IsOK());
        return entity;
    }
    static std::string Wages(zccEntity* entity, uint16_t copy)
    {
        auto* formSet = dynamic_cast<zccFormSet*>(entity->FindFormSetByID(zpString(xmlpdftest::kSet)));
        if (!formSet || Copies(formSet).size() < copy)
            return "<none>";
        // Copies are numbered from 1, so the first employee is W2[1]. The size check above keeps
        // an address past the last copy from being asked for.
        const std::string address = "W2[" + std::to_string(copy) + "]";
        // The text comes back as an array that the caller owns, so it is held by a pointer that
        // releases it with delete[].
        std::unique_ptr<char[]> text(Facade::GetXMLGenerator()->GetFieldValue(formSet, address.c_str(), "WAGES", 0,
                                                                             nullptr, nullptr, nullptr, nullptr));
        return text.get();
    }
    std::string WriteMapping(const std::string& name, const std::string& body)
    {
        const std::string path = mFolder + "/" + name;
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete when its path is returned.
        std::ofstream(path, std::ios::binary) << body;
        return path;
    }
    static std::string Input(const std::string& version)
    {
        return "<Payroll><EFPXMLVersion>" + version + "</EFPXMLVersion></Payroll>";
    }

    Results r;
    std::string mXml;
    std::unique_ptr<std::vector<uint8_t>> mPlain;
};

TEST_F(EFileXml, PayrollXmlBecomesATaxDataFileWithTheEmployees)
{
    std::vector<uint8_t> out;
    ASSERT_EQ(Run(mXml, out), 0) << (r.Count() ? r.Message(0) : "");
    // A good run puts nothing into the result lists; its only output is the file.
    EXPECT_EQ(r.Count(), 0u);
    ASSERT_FALSE(out.empty());
    // The generator is made by the first run and kept by the facade afterwards, still loaded.
    ASSERT_NE(Facade::GetXMLGenerator(), nullptr);
    EXPECT_TRUE(Facade::GetXMLGenerator()->IsLoaded());
    auto entity = Load(out);
    // The XML has 52000.50. The field gives it back formatted, with a comma for the thousands.
    EXPECT_EQ(Wages(entity.get(), 1), "52,000.50");
    EXPECT_EQ(Wages(entity.get(), 3), "18,250.75");
    // The stream that Load() gave to the entity is detached and deleted here, while the entity
    // still exists.
    delete entity->DetachStream();
}

TEST_F(EFileXml, BeforeInitializeAndAfterTerminate)
{
    Facade::Terminate();
    // The kept generator goes with the facade, so a pointer to it must not be held across
    // Terminate().
    EXPECT_EQ(Facade::GetXMLGenerator(), nullptr);
    std::vector<uint8_t> out{1, 2};
    EXPECT_EQ(Run(mXml, out), 30);
    ASSERT_EQ(r.Count(), 1u);
    EXPECT_EQ(r.Message(0), "Error: You must call zfeEFConversionFacade::Initialize() before using "
                            "zfeEFConversionFacade::XMLToDotTaxFile().\n");
    // A refused run does not touch the output: the two bytes put there beforehand are still in it.
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 2}));
    // A second start and a run work with a new generator.
    char* text = nullptr;
    ASSERT_EQ(Facade::Initialize({{"FormsPath", mFolder}}, text), 0);
    out.clear();
    EXPECT_EQ(Run(mXml, out), 0);
    EXPECT_FALSE(out.empty());
    ASSERT_EQ(Facade::Terminate(), 0);
    EXPECT_EQ(Facade::GetXMLGenerator(), nullptr);
    ASSERT_EQ(Facade::Initialize({{"FormsPath", mFolder}}, text), 0);
}

TEST_F(EFileXml, ImportErrorsGive22WithTheJoinedLogAndLeaveTheOutput)
{
    // Two amounts too large: each is a message, joined in their order.
    std::string bad = mXml;
    // The lengths 7 and 8 are those of the replaced amounts. If an amount were no longer in the
    // XML, find() would give npos and replace() would throw, so the test cannot go on with
    // unchanged input.
    bad.replace(bad.find("1500.00"), 7, "99999999999.99");
    bad.replace(bad.find("31000.00"), 8, "99999999999.99");
    std::vector<uint8_t> out{7};
    // Both bad amounts are collected before the run gives up: there is one result with code 22,
    // and its message holds the text for each.
    EXPECT_EQ(Run(bad, out), 22);
    ASSERT_EQ(r.Count(), 1u);
    EXPECT_EQ(r.codes[0], 22);
    EXPECT_EQ(r.lengths[0], 0u);
    EXPECT_EQ(r.names[0], nullptr);
    const std::string message = r.Message(0);
    EXPECT_NE(message.find("\"Amount\""), std::string::npos) << message;
    EXPECT_LT(message.find("\"Amount\""), message.find("\"Wages\"")) << message;
    EXPECT_EQ(out, std::vector<uint8_t>{7});
    // An amount that is no number fails the import with the value layer's error, naming it.
    std::string unread = mXml;
    unread.replace(unread.find("31000.00"), 8, "lots");
    // Text that is no number ends with 510 and not 22, and the message must name both the value
    // and the field.
    EXPECT_EQ(Run(unread, out), 510);
    ASSERT_EQ(r.Count(), 1u);
    EXPECT_EQ(r.codes[0], 510);
    EXPECT_NE(r.Message(0).find("lots"), std::string::npos) << r.Message(0);
    EXPECT_NE(r.Message(0).find("\"Wages\""), std::string::npos) << r.Message(0);
    EXPECT_EQ(out, std::vector<uint8_t>{7});
    // The next good run reports nothing of the last one's log.
    out.clear();
    // The generator and its log are used again, so the log has to be cleared at the start of a
    // run, or the messages above would turn up here.
    EXPECT_EQ(Run(mXml, out), 0) << (r.Count() ? r.Message(0) : "");
    EXPECT_EQ(r.Count(), 0u);
}

TEST_F(EFileXml, EachRunStartsFromAFreshEntity)
{
    std::string other = mXml;
    other.replace(other.find("52000.50"), 8, "61000.00");
    std::vector<uint8_t> first, second;
    ASSERT_EQ(Run(mXml, first), 0);
    ASSERT_EQ(Run(other, second), 0);
    auto a = Load(first);
    auto b = Load(second);
    EXPECT_EQ(Wages(a.get(), 1), "52,000.50");
    EXPECT_EQ(Wages(b.get(), 1), "61,000.00");
    // Only the changed value differs: no copies carried over from the first run.
    EXPECT_EQ(Wages(b.get(), 2), Wages(a.get(), 2));
    // The file has three employees. If the second run had added to the entity of the first, a
    // fourth copy would be found here.
    EXPECT_EQ(Wages(b.get(), 4), "<none>");
    delete a->DetachStream();
    delete b->DetachStream();
}

TEST_F(EFileXml, APriorFileKeepsItsOtherFormSets)
{
    // The prior return: this return as converted before, with another form set.
    std::vector<uint8_t> before;
    ASSERT_EQ(Run(mXml, before), 0);
    zpError e(0);
    auto entity = Load(before);
    // The pointer is not kept: the constructor is given the entity and adds the form set to it,
    // and the entity owns it from then on.
    new zccValueFormSet(e, entity.get(),
                        gFormEngine->GetEntityList()->GetFormSetTemplateList()->FindFormSet("S2026OTHER"));
    ASSERT_TRUE(e.IsOK()) << Text(e);
    const std::vector<uint8_t> prior = eftest::DataFileOf(*entity);
    delete entity->DetachStream();
    entity.reset();
    std::vector<uint8_t> out;
    ASSERT_EQ(Run(mXml, out, {}, prior), 0) << (r.Count() ? r.Message(0) : "");
    auto loaded = Load(out);
    // This form set is not in the XML, so it can only have come from the prior file, while the
    // wages below come from the XML.
    EXPECT_NE(loaded->FindFormSetByID(zpString("S2026OTHER")), nullptr);
    EXPECT_EQ(Wages(loaded.get(), 1), "52,000.50");
    delete loaded->DetachStream();
    // A prior file that is not one fails with a code and leaves the output.
    std::vector<uint8_t> kept{5};
    // Four bytes that are no data file make the run fail as a whole. It does not go on as if no
    // prior return had been given.
    EXPECT_NE(Run(mXml, kept, {}, {1, 2, 3, 4}), 0);
    EXPECT_EQ(r.Count(), 1u);
    EXPECT_EQ(kept, std::vector<uint8_t>{5});
}

TEST_F(EFileXml, TheDumpIsPrivateAndAMissingFolderIsNoFailure)
{
    std::vector<uint8_t> out;
    const std::string missing = mFolder + "/no/such/dump.dat";
    // The dump is a by-product: if it cannot be written the run still gives 0, and the missing
    // folder is not created for it.
    EXPECT_EQ(Run(mXml, out, {{"DumpImportedXMLAsTaxFile", missing}}), 0);
    struct stat info {};
    EXPECT_NE(::stat(missing.c_str(), &info), 0);
    const std::string dump = Sub("private") + "/dump.dat";
    ASSERT_EQ(::chmod((mFolder + "/private").c_str(), 0700), 0);
    out.clear();
    EXPECT_EQ(Run(mXml, out, {{"DumpImportedXMLAsTaxFile", dump}}), 0);
    ASSERT_EQ(::stat(dump.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The dump holds the same bytes as the output, packed as they are, with access for the owner
    // only.
    EXPECT_EQ(ReadFile(dump), std::string(out.begin(), out.end()));
}

TEST_F(EFileXml, ResetReplacesTheGeneratorWithAFreshOne)
{
    // No run has come before, so there is no generator to replace and the pointer stays null;
    // Reset() does not make one on its own.
    Facade::Reset();
    EXPECT_EQ(Facade::GetXMLGenerator(), nullptr);
    std::vector<uint8_t> out;
    ASSERT_EQ(Run(mXml, out), 0);
    const zfeXMLPDFGenerator* before = Facade::GetXMLGenerator();
    ASSERT_NE(before, nullptr);
    Facade::Reset();
    // The value globals are set up again for the next run on the same engine.
    EXPECT_NE(zccValue::GetDefaultTableNumber(), zccValue::kDefaultTable);
    ASSERT_NE(Facade::GetXMLGenerator(), nullptr);
    // The new generator is known by its state, not loaded and without an entity. Comparing
    // addresses would prove nothing, since a new object may get the place of the old one.
    EXPECT_FALSE(Facade::GetXMLGenerator()->IsLoaded());
    EXPECT_EQ(Facade::GetXMLGenerator()->GetEntity(), nullptr);
    out.clear();
    ASSERT_EQ(Run(mXml, out), 0) << (r.Count() ? r.Message(0) : "");
    EXPECT_TRUE(Facade::GetXMLGenerator()->IsLoaded());
}

TEST_F(EFileXml, TheMappingIsChosenByVersion)
{
    // The choice goes in steps: the version must lie within 3 to 5, then an efpxml entry of the
    // same version is looked for, also inside a group, and last a formset entry with the
    // template's version, which is 1 here. Version 4 gives M4. Version 3 has no entry and 5 has
    // one without a use, so both end at F1.
    const std::string ranged = WriteMapping("ranged.xml", R"(<maps><expected_efpxml min="3" max="5"/>
        <import_mappings><group><efpxml version="4"><use version="M4"/></efpxml></group>
        <efpxml version="5"/><formset version="1"><use version="F1"/></formset></import_mappings></maps>)");
    // The template's version is 1, so an entry for version 0 must not match, and the answer is
    // empty and not F0.
    const std::string zero = WriteMapping("zero.xml", R"(<maps><import_mappings>
        <formset version="0"><use version="F0"/></formset></import_mappings></maps>)");
    const std::string none = WriteMapping("none.xml", "<maps><expected_efpxml min=\"1\" max=\"9\"/></maps>");
    // A code of 0 means that nothing was thrown and that result is the chosen version. Otherwise
    // result is the exception's message, which for a version outside the range is just that
    // version, such as "6". Input without any version gives an empty answer and no range error.
    struct Case {
        std::string file, input;
        int code;
        std::string result;
    } cases[] = {
        {ranged, Input("3"), 0, "F1"},  // no efpxml match: the form set's version decides
        {ranged, Input("4"), 0, "M4"},
        {ranged, Input("5"), 0, "F1"},  // a match without a child: empty, then the form sets
        {ranged, Input("6"), 510, "6"},
        {ranged, Input("2"), 510, "2"},
        {ranged, Input("4a"), 0, "F1"},  // counts as 4 for the range, not equal to "4"
        {ranged, "<Payroll><EFPXMLVersion>4<b/>a<i>b</i></EFPXMLVersion></Payroll>", 0, "F1"},
        {ranged, "<Payroll/>", 0, ""},
        {zero, Input("1"), 0, ""},
        {none, Input("4"), 0, ""},
        {mFolder + "/missing.xml", Input("4"), 113, mFolder + "/missing.xml"},
        {ranged, "<Payroll>", 7000, "XML parse error"},
    };
    for (const Case& c : cases) {
        int code = 0;
        std::string result;
        try {
            result = Facade::GetImportMappingVersion(xmlpdftest::kSet, c.file, c.input.c_str());
        } catch (const Facade::Exception& e) {
            code = e.GetCode();
            result = e.GetMessage();
        }
        EXPECT_EQ(code, c.code) << c.file << " " << c.input;
        EXPECT_EQ(result, c.result) << c.file << " " << c.input;
    }
    // The text of nested elements is joined in document order: 1, 2 and 3 give "123". In the same
    // way the mixed input in the table above reads as 4ab, which is 4 for the range but does not
    // equal "4".
    EXPECT_EQ(std::string(Facade::GetEFPXMLVersion("<P><EFPXMLVersion>1<x>2</x>3</EFPXMLVersion></P>").GetText()),
              "123");
    // Without a mapping file or without an input there is nothing to choose from, and the answer
    // is empty without an exception.
    EXPECT_EQ(Facade::GetImportMappingVersion(xmlpdftest::kSet, "", Input("4").c_str()), "");
    EXPECT_EQ(Facade::GetImportMappingVersion(xmlpdftest::kSet, ranged, nullptr), "");
    {
        // The list is left with no current entity.
        zccEntityList* entities = gFormEngine->GetEntityList();
        zpError err(0);
        auto kept = std::make_unique<zccEntity>(err, entities, nullptr);
        entities->SetCurrentEntity(kept.get());
        // Asking for the version also clears the list's current entity, even one set by the
        // caller. Code that needs its own entity as the current one has to set it again
        // afterwards.
        EXPECT_EQ(Facade::GetFormSetTemplateVersion(xmlpdftest::kSet), 1);
        EXPECT_EQ(entities->GetCurrentEntity(), nullptr);
    }
    // An id without a template cannot make the form set to compare with: an error, not version 0.
    try {
        // Version 3 matches no efpxml entry, so the form set's version is needed and the unknown
        // id matters. Version 4 further down is settled before that step and gives M4 for the same
        // id.
        Facade::GetImportMappingVersion("NOSUCHSET", ranged, Input("3").c_str());
        ADD_FAILURE() << "an unknown form set gave a mapping";
    } catch (const zpExceptionBase& e) {
        EXPECT_EQ(zpError(e).GetCode(), kccErrUnknownFormSet);
    }
    EXPECT_EQ(Facade::GetImportMappingVersion("NOSUCHSET", ranged, Input("4").c_str()), "M4")
        << "an EFPXML match needs no form set";
}

TEST_F(EFileXml, AMappingFileNeverReadsAnExternalEntity)
{
    const std::string secret = WriteMapping("secret.txt", "SECRETVERSION");
    const std::string file = WriteMapping("dtd.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE maps [<!ENTITY s SYSTEM \"file://" +
                                                         secret + "\">]>\n<maps><import_mappings><efpxml version=\"4\">"
                                                                  "<use version=\"&s;\"/></efpxml></import_mappings></maps>");
    // Two outcomes are accepted, a version or an exception's message; what counts is that neither
    // holds text from the file the entity points to.
    std::string result;
    try {
        result = Facade::GetImportMappingVersion(xmlpdftest::kSet, file, Input("4").c_str());
    } catch (const Facade::Exception& e) {
        result = e.GetMessage();
    }
    EXPECT_EQ(result.find("SECRET"), std::string::npos) << result;
}

}  // namespace
