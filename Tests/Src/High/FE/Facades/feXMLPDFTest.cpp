// The XML-to-PDF generator over the payroll print set of the import
// fixtures: start-up, the import of three employees, single values, the
// version choice, printing and storing, and shut-down.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccFormHT.h"
#include "Src/High/FE/Facades/fePDFPrinterFacade.h"
#include "Src/High/FE/Facades/feXMLPDF.h"
#include "Src/High/SS/Importables/imFact.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/Primary/pMovALst.h"
#include "Tests/Src/High/FE/Facades/XmlToPdfFixture.h"
#include "Tests/Src/High/FE/Facades/pdfFacadeFixture.h"

namespace {

using pdftest::CatchCode;
using xmlpdftest::kSet;

// Starts the engine as it would, then answers with a code of its own.
class AnsweringGenerator : public zfeXMLPDFGenerator {
public:
    explicit AnsweringGenerator(Error_t_t answer) : mAnswer(answer) {}

protected:
    // Runs the real start first, so the engine is already up when the planned code is returned.
    // Initialize therefore has to deal with a started engine, which the last test relies on.
    zpError StartEngine(zfeFormEngine& engine, const zpTArrayList<zosPath>* folders, uint16_t flag,
                        const zosPath* cache, zpdfCLibCache* pdfCache) override
    {
        zpError started = zfeXMLPDFGenerator::StartEngine(engine, folders, flag, cache, pdfCache);
        // A real failure wins over the planned answer; otherwise a broken start would pass for the
        // code under test.
        return started.IsError() ? started : zpError(mAnswer);
    }

private:
    Error_t_t mAnswer;
};

class XmlToPdf : public xmlpdftest::Folder {
protected:
    // The generator goes before the base class cleans up, since it was started on paths under
    // mFolder.
    void TearDown() override
    {
        generator.reset();
        Folder::TearDown();
    }
    // Takes ownership of the generator passed in, or makes a plain one for null. A failed ASSERT
    // ends this helper and not the test that called it.
    void Start(zfeXMLPDFGenerator* made = nullptr)
    {
        generator.reset(made != nullptr ? made : new zfeXMLPDFGenerator());
        zpError answer(0);
        const pdftest::Thrown thrown = CatchCode([&] {
            generator->Initialize(answer, "", "", {fvtest::FrameworkPath(mFolder)}, 1,
                                  fvtest::FrameworkPath(mFolder + "/cache"));
        });
        ASSERT_EQ(thrown.code, 0) << thrown.All();
        // Initialize reports a tolerated start code through its argument instead of throwing, so
        // it is kept for the tests to compare.
        tolerated = answer.GetCode();
        ASSERT_TRUE(generator->HasImport());
    }
    // Three employees imported into a new temporary entity.
    zccFormSet* Imported()
    {
        generator->CreateEntity();
        const std::string xml = xmlpdftest::Fixture("Payroll.xml");
        // Version "10" is named because the importer exists in more than one version; with an
        // empty version the same XML is refused with code 6.
        const pdftest::Thrown thrown = CatchCode([&] { generator->Import("Payroll", "10", xml.c_str(), 1); });
        EXPECT_EQ(thrown.code, 0) << thrown.All();
        // This call creates the set when it is absent, so a non-null result does not prove that
        // the import worked. The tests count the copies for that.
        return generator->FindOrCreateFormSet(kSet);
    }
    std::string Value(zccFormSet* formSet, const char* address, const char* field, uint16_t index = 0)
    {
        // GetFieldValue returns a new[] array that the caller frees. The four null pointers leave
        // out the optional outputs.
        std::unique_ptr<char[]> text(
            generator->GetFieldValue(formSet, address, field, index, nullptr, nullptr, nullptr, nullptr));
        return text.get();
    }

    std::unique_ptr<zfeXMLPDFGenerator> generator;
    Error_t_t tolerated = 0;
};

TEST_F(XmlToPdf, ThreeEmployeesBecomeThreeCopiesWithTheirValues)
{
    Start();
    EXPECT_TRUE(tolerated == 0 || tolerated == 1004 || tolerated == 1008) << tolerated;
    ASSERT_NE(generator->GetFirstAdditionalFolder(), nullptr);
    zpString folder;
    generator->GetFirstAdditionalFolder()->GetFullPath(folder);
    EXPECT_EQ(std::string(folder.GetText()), "C:" + fvtest::FrameworkPath(mFolder));
    EXPECT_TRUE(generator->GetCacheFolder().IsAbsolute(false));
    zccFormSet* formSet = Imported();
    ASSERT_NE(formSet, nullptr);
    ASSERT_EQ(Copies(formSet).size(), 3u);
    EXPECT_EQ(Value(formSet, "W2[1]", "EENAME"), "Ann Lee");
    EXPECT_EQ(Value(formSet, "W2[1]", "WAGES"), "52,000.50");
    // Values keep the framework's Windows-1252 texts: "Ł" has no place there.
    EXPECT_EQ(Value(formSet, "W2[3]", "EENAME"), "\x8Aimon ?uk");
    // Rows count from 0, so index 2 is the third row. GetLastUsedRow gives that same index, not
    // the number of rows.
    EXPECT_EQ(Value(formSet, "W2[1]", "B12CODE", 2), "DD");
    EXPECT_EQ(generator->GetLastUsedRow(formSet, "W2[1]", "B12CODE"), 2);
    EXPECT_EQ(generator->GetLastUsedRow(formSet, "W2[2]", "B12AMT"), 0);

    // Outputs asked for: flags, state, type and flag byte of the value.
    uint8_t valueFlags = 9, type = 0, flagByte = 9;
    uint16_t state = 0;
    std::unique_ptr<char[]> text(generator->GetFieldValue(formSet, "W2[1]", "WAGES", 0, &valueFlags, &state, &type, &flagByte));
    EXPECT_EQ(type, 11);
    EXPECT_NE(state & 1, 0);
    // An empty field: no text, the field template's type.
    std::unique_ptr<char[]> none(generator->GetFieldValue(formSet, "W2[2]", "B12CODE", 1, &valueFlags, &state, &type, nullptr));
    // An empty field still gives an allocated empty string, not null. The state of 0 is what sets
    // it apart from a stored value.
    EXPECT_STREQ(none.get(), "");
    EXPECT_EQ(state, 0);
    EXPECT_EQ(type, 7);
    // A stored value of type 0 is a value: its own type and flag byte, not the template's.
    zpError e(0);
    zccFormAddress address(e, formSet, "W2[2]", 0, 0);
    auto* second = zccValueForm::DynamicCast(address.FindForm(e));
    ASSERT_NE(second, nullptr);
    const uint16_t field = second->GetFieldNumber(e, zctFormID("B12CODE"));
    // The value table is reached between LockValues and UnlockValues, and the entry pointer is
    // used within that span.
    second->LockValues(e);
    zccValue untyped;
    // Goes straight to the hash table to store a value with no type set. Row 1 is the row found
    // empty above, so the next read differs because of this entry.
    zccFormValue* entry = second->GetHashTable(e)->SetValue(e, field, 1, &untyped, 0, nullptr,
                                                            second->GetStringTableNumber());
    ASSERT_NE(entry, nullptr);
    entry->SetStateWord(1);
    second->UnlockValues();
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    // Set to 9 beforehand, like the flag byte, so that a 0 afterwards proves the call wrote it.
    // The template's type for this field is 7, as seen above.
    type = 9;
    uint8_t flagByte2 = 9;
    std::unique_ptr<char[]> stored(
        generator->GetFieldValue(formSet, "W2[2]", "B12CODE", 1, &valueFlags, &state, &type, &flagByte2));
    EXPECT_EQ(state & 1, 1);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(flagByte2, 0);
}

TEST_F(XmlToPdf, SetFieldValueWritesThroughTheSourceTag)
{
    Start();
    zccFormSet* formSet = Imported();
    // The amount goes in without grouping and reads back with it: "31500.25" becomes "31,500.25".
    // Copy 1 is read too, to show that the write stayed in copy 2.
    generator->SetFieldValue(formSet, "W2[2]", "WAGES", "31500.25", 0, "Corrections");
    EXPECT_EQ(Value(formSet, "W2[2]", "WAGES"), "31,500.25");
    EXPECT_EQ(Value(formSet, "W2[1]", "WAGES"), "52,000.50");
    // Unknown fields and forms are coded errors.
    EXPECT_EQ(CatchCode([&] { generator->SetFieldValue(formSet, "W2[2]", "NOSUCH", "1", 0, "x"); }).code, 213);
    EXPECT_EQ(CatchCode([&] { Value(formSet, "W2[2]", "NOSUCH"); }).code, 213);
    // The import made copies 1 to 3, so W2[9] names a form that does not exist. That gives code 6,
    // while an unknown field on an existing form gives 213.
    EXPECT_EQ(CatchCode([&] { Value(formSet, "W2[9]", "WAGES"); }).code, 6);
}

TEST_F(XmlToPdf, TheVersionChoiceAndTheTargetableInstances)
{
    Start();
    // One entity serves the whole test, so the count of three copies at the end also shows that
    // the refused imports left no copies behind.
    generator->CreateEntity();
    const std::string payroll = xmlpdftest::Fixture("Payroll.xml");
    struct Case {
        const char* importer;
        std::string xml;
        Error_t_t code;
        const char* text;
    } cases[] = {
        {"Payroll", payroll, 6, "More than one importer version found"},
        {"", payroll, 6, "More than one importer version found"},
        {"Nobody", payroll, 6, "No importer version found"},
        {"Summary", "<Summary><Employer><Total>5</Total></Employer></Summary>", 4,
         "Importable instance is not targetable and has no targetable children"},
    };
    for (const Case& c : cases) {
        const pdftest::Thrown thrown = CatchCode([&] { generator->Import(c.importer, "", c.xml.c_str(), 1); });
        EXPECT_EQ(thrown.code, c.code) << c.importer;
        EXPECT_TRUE(thrown.Has(c.text)) << c.importer << "\n" << thrown.All();
        EXPECT_TRUE(thrown.Has("feXMLPDF")) << thrown.All();
    }
    // A root that is not mapped imports each mapped child: one stub per employee.
    const std::string batch = xmlpdftest::PayrollAs("Batch");
    const pdftest::Thrown thrown = CatchCode([&] { generator->Import("Batch", "", batch.c_str(), 1); });
    ASSERT_EQ(thrown.code, 0) << thrown.All();
    zccFormSet* formSet = generator->FindOrCreateFormSet(kSet);
    ASSERT_EQ(Copies(formSet).size(), 3u);
    EXPECT_EQ(Value(formSet, "W2[2]", "EENAME"), "Bob Ray");
    // The stub holds the name but no wages, so the field reads as empty and not as an error.
    EXPECT_EQ(Value(formSet, "W2[2]", "WAGES"), "");
}

TEST_F(XmlToPdf, PrintGivesAPdfOrTheSortedValueLines)
{
    Start();
    zccFormSet* formSet = Imported();
    generator->RunCalculations();
    zpMoveableArrayList list;
    for (zccForm* form : Copies(formSet))
        list.Add(form);
    zpError e(0);
    zosOMStream pdf(e, 65536, zosStream::kBinary | zosStream::kOutput);
    generator->Print(&list, pdf, nullptr, false);
    const zosExpandableBuffer* bytes = pdf.GetTarget();
    // The length is passed because PDF data can hold zero bytes, at which a plain C string would
    // end.
    const std::string document(reinterpret_cast<const char*>(bytes->GetData()), bytes->GetLength());
    // With position 0, rfind can match at the start alone, so this tests the prefix without
    // searching the whole document.
    ASSERT_EQ(document.rfind("%PDF", 0), 0u);
    // Missing tools fail the test instead of skipping it, so the checks below cannot drop out
    // unnoticed.
    if (!fvtest::HaveTool("qpdf") || !fvtest::HaveTool("pdftotext"))
        FAIL() << "qpdf and pdftotext (poppler-utils) are needed";
    std::string out;
    EXPECT_EQ(fvtest::QpdfCheck(document, out), 0) << out;
    const std::string text = pdftest::PdfText(document);
    // pdftotext writes UTF-8, so the name is looked for in UTF-8 although the stored value is
    // Windows-1252. The surname is left out because its first letter became "?".
    for (const char* name : {"Ann Lee", "Bob Ray", "Šimon"})
        EXPECT_NE(text.find(name), std::string::npos) << name << "\n" << text;
    EXPECT_NE(text.find("52,000.50"), std::string::npos) << text;

    zosOMStream lines(e, 4096, zosStream::kBinary | zosStream::kOutput);
    generator->Print(&list, lines, nullptr, true);
    const zosExpandableBuffer* written = lines.GetTarget();
    const std::string all(reinterpret_cast<const char*>(written->GetData()), written->GetLength());
    EXPECT_EQ(all.find("%PDF"), std::string::npos);
    std::vector<std::string> split;
    // Splits at line feeds and also takes a last line without one. A closing line feed adds no
    // empty entry: "a\nb\n" gives "a" and "b", because at then reaches 4, the size. An empty entry
    // at the end would break the sort check.
    for (size_t at = 0, end; at < all.size(); at = end + 1) {
        end = all.find('\n', at);
        if (end == std::string::npos)
            end = all.size();
        split.push_back(all.substr(at, end - at));
    }
    ASSERT_GE(split.size(), 3u) << all;
    EXPECT_TRUE(std::is_sorted(split.begin(), split.end())) << all;
    EXPECT_NE(all.find("EENAME=Ann Lee"), std::string::npos) << all;
    EXPECT_NE(all.find("WAGES=52,000.50"), std::string::npos) << all;
}

TEST_F(XmlToPdf, TheStoredEntityLoadsBackWithTheThreeCopies)
{
    Start();
    Imported();
    zpError e(0);
    auto* stored = new zosOMStream(e, 65536, zosStream::kBinary | zosStream::kOutput);
    std::unique_ptr<zosOMStream> owner(stored);
    generator->StoreEntity(*stored);
    std::unique_ptr<zosIMStream> input(stored->CreateInputStream());
    ASSERT_NE(input, nullptr);
    // The loaded entity joins the entity list of the running engine, so the generator must stay up
    // during the load.
    zccEntityList* list = generator->GetFormEngine()->GetEntityList();
    std::unique_ptr<zccEntity> loaded(new zccEntity(e, list, nullptr));
    // The loaded entity takes the stream over.
    const pdftest::Thrown thrown =
        CatchCode([&] { zfePDFPrinterFacade::LoadDataFile(e, {}, loaded.get(), input.release()); });
    ASSERT_EQ(thrown.code, 0) << thrown.All();
    auto* formSet = dynamic_cast<zccFormSet*>(loaded->FindFormSetByID(zpString(kSet)));
    ASSERT_NE(formSet, nullptr);
    EXPECT_EQ(Copies(formSet).size(), 3u);
    // Detaching hands the stream back, and the test deletes it because the unique_ptr gave it up
    // for the load.
    delete loaded->DetachStream();
    loaded.reset();
}

TEST_F(XmlToPdf, TerminateLeavesNothingAndASecondStartWorks)
{
    Start();
    Imported();
    zpError answer(0);
    // A second Initialize on a running generator is refused with 1014, and the first start stays
    // usable: the entity can still be deleted and Terminate run.
    EXPECT_EQ(CatchCode([&] { generator->Initialize(answer, "", "", {}, 1, ""); }).code, 1014);
    generator->DeleteEntity();
    EXPECT_EQ(generator->GetEntity(), nullptr);
    generator->Terminate();
    EXPECT_EQ(generator->GetFormEngine(), nullptr);
    EXPECT_FALSE(generator->HasImport());
    EXPECT_EQ(generator->GetImportErrorLog(), nullptr);
    EXPECT_EQ(generator->GetFirstAdditionalFolder(), nullptr);
    EXPECT_EQ(gFormEngine, nullptr);
    const pdftest::Thrown again = CatchCode([&] {
        generator->Initialize(answer, "", "", {fvtest::FrameworkPath(mFolder)}, 1, "");
    });
    ASSERT_EQ(again.code, 0) << again.All();
    EXPECT_TRUE(generator->HasImport());
    // A temporary entity left behind goes with Terminate.
    generator->CreateEntity();
    generator->Terminate();
    EXPECT_EQ(generator->GetEntity(), nullptr);
}

TEST_F(XmlToPdf, TheOptionsFileAnswersCountAsSuccess)
{
    for (Error_t_t answer : {Error_t_t(1004), Error_t_t(1008)}) {
        Start(new AnsweringGenerator(answer));
        EXPECT_EQ(tolerated, answer);
        // Start constructs the next generator before the old one is destroyed, so the old engine
        // is shut down here first.
        generator->Terminate();
    }
    // Any other answer is raised, and nothing is left running.
    generator.reset(new AnsweringGenerator(1010));
    zpError answer(0);
    const pdftest::Thrown thrown = CatchCode([&] {
        generator->Initialize(answer, "", "", {fvtest::FrameworkPath(mFolder)}, 1, "");
    });
    EXPECT_EQ(thrown.code, 1010);
    // The base StartEngine had succeeded before 1010 was returned, so a null engine shows that
    // Initialize took the started engine down again.
    EXPECT_EQ(generator->GetFormEngine(), nullptr);
    EXPECT_FALSE(generator->HasImport());
}

}  // namespace
