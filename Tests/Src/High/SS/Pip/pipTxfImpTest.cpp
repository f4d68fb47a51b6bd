// TXF files through the import-system facade's parser and the import road.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/FE/Facades/feImportSystemFacade.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/SS/Importables/imFact.h"
#include "Src/High/SS/Importables/imInst.h"
#include "Src/High/SS/Importables/imParser.h"
#include "Src/High/SS/Importables/imPayImp.h"
#include "Src/High/SS/Importables/imSource.h"
#include "Src/High/SS/Importables/imSrcAcct.h"
#include "Src/High/SS/Importables/imSrcInst.h"
#include "Src/High/SS/Pip/pipOfxPr.h"
#include "Src/High/SS/Pip/pipTxfPr.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/High/SS/Pip/PipFixture.h"

namespace {

// Drives TXF text through a zfeImportSystemFacade into a form set and reads the INT form back cell
// by cell. A test calls Open, then Initialize, then Import, then Cell; the order matters because
// an import needs both the template's form set and an initialised facade. The fixture shares one
// facade and the count of the last import between these steps. Outcomes come back as zpError
// codes, so failing input is checked by its code as well as by what is absent from the form. Other
// tests cover what the facade holds after success, failure and Reset.
class TxfImport : public fvtest::ValueWorld {
protected:
    // Hides the base class's Open, hence the qualified call inside. The template is written first
    // so that it is there when the base opens "TXFS".
    void Open()
    {
        Write("txf.tpl", piptest::TxfFixture("TxfFormSet.xml"));
        ValueWorld::Open("TXFS");
    }
    void TearDown() override
    {
        // The switch is static and outlives any facade. Clearing it here keeps a test that stopped
        // at an ASSERT from making creation fail in the next one.
        zfeImportSystemFacade::FailCreationForTesting(zfeImportSystemFacade::Holding::kNone);
        // The facade was given a raw pointer to mEntities, so it goes before the base class takes
        // its world down.
        mFacade.reset();
        ValueWorld::TearDown();
    }
    // Replaces any earlier facade with a new one, so nothing carries over between calls. A null
    // fiInfo means no institution list; the outcome is in the returned error.
    zpError Initialize(const char* fiInfo = nullptr)
    {
        mFacade = std::make_unique<zfeImportSystemFacade>();
        zpError e(0);
        mFacade->Initialize(e, mEntities.get(), nullptr, nullptr, nullptr, fiInfo);
        return e;
    }
    // Imports the file through the facade's TXF road, as data of the source "LEDGERLY".
    zpError Import(const std::string& file, std::string* messages = nullptr)
    {
        // The stream is built from a writable buffer, so the const text is copied. The copy is
        // declared before the stream and therefore outlives it.
        std::string text = file;
        zosIMStream in(text.data(), uint32_t(text.size()), zosStream::kBinary | zosStream::kInput);
        zpError e(0);
        // Assigned on failure too, so a test can check for 0 after an error instead of seeing the
        // previous count.
        mImported = mFacade->ImportTxf(e, mSet.get(), in, "LEDGERLY", messages);
        return e;
    }
    // The text of field in row (from 1) of the INT form.
    std::string Cell(const char* field, uint16_t row)
    {
        zpError e(0);
        zccFormAddress address(e, mSet.get(), "INT", 1, 1);
        zccForm* form = address.FindForm(e);
        // A missing form gets its own text, which lets tests tell "no form was made" from "the
        // cell is empty".
        if (form == nullptr || e.IsError())
            return "<no form>";
        const uint16_t number = form->GetFieldNumber(e, zctFormID(field));
        // The value pointer is used between LockValues and UnlockValues. The text is copied out
        // inside that span, with no early return to skip the unlock; afterwards the pointer is
        // only compared with null.
        form->LockValues(e);
        zccFormValue* value = form->GetValue(e, number, row, false);
        zpString text;
        if (value != nullptr)
            value->GetText(e, form, text, 1);
        form->UnlockValues();
        return value != nullptr ? text.GetText() : "";
    }

    std::unique_ptr<zfeImportSystemFacade> mFacade;
    size_t mImported = 0;
};

// Rows follow the order of the merge keys, which start with the description, so Copper comes
// before Harbor.
TEST_F(TxfImport, TwoInterestRecordsFillTwoRowsAndFillThemAgain)
{
    Open();
    ASSERT_TRUE(Initialize().IsOK());
    const std::string file = piptest::TxfFixture("Interest.txf");
    ASSERT_TRUE(Import(file).IsOK());
    EXPECT_EQ(mImported, 2u);
    EXPECT_EQ(Cell("PAYER", 1), "Copper Credit Union");
    EXPECT_EQ(Cell("AMT", 1), "40.50");
    EXPECT_EQ(Cell("PAYER", 2), "Harbor Bank");
    EXPECT_EQ(Cell("AMT", 2), "125.00");
    EXPECT_EQ(Cell("PAYER", 3), "");
    // The same file again lands on the same two rows.
    ASSERT_TRUE(Import(file).IsOK());
    EXPECT_EQ(Cell("PAYER", 1), "Copper Credit Union");
    EXPECT_EQ(Cell("AMT", 1), "40.50");
    EXPECT_EQ(Cell("AMT", 2), "125.00");
    // A filled third row would mean the second import had appended instead of finding the rows it
    // made before.
    EXPECT_EQ(Cell("PAYER", 3), "");
    // The entity remembers the source the rows came from.
    zpError e(0);
    zimSourceInstanceDatabase* used = zfeImportSystemFacade::GetSourceInstanceDatabase(e, mEntity.get());
    ASSERT_NE(used, nullptr);
    EXPECT_NE(used->FindByName("LEDGERLY"), nullptr);
}

TEST_F(TxfImport, AFileThatDoesNotParseIsACodedErrorAndLandsNothing)
{
    struct Case {
        const char* name;
        const char* text;
        Error_t_t code;
    };
    const Case cases[] = {
        {"empty", "", 10400},
        {"header never closed", "V042\nALedgerly\n", 10400},
        {"no version", "ALedgerly\nD01/15/2027\n^\n", 10401},
        {"version 0", "V0\n^\n", 10401},
        {"record without reference", "V042\n^\nTD\nPHarbor Bank\n$125.00\n^\n", 10402},
        {"two descriptions", "V042\n^\nTD\nN287\nPHarbor Bank\nPCopper\n$125.00\n^\n", 10403},
        {"two reference lines", "V042\n^\nTD\nN287\nN288\nPHarbor Bank\n$125.00\n^\n", 120},
        {"binary", "\x01\x02\xff\xfe\r\r\n\x00\x7f", 10400},
    };
    Open();
    ASSERT_TRUE(Initialize().IsOK());
    // All rows share one facade and one form set, so a failed import must leave both usable for
    // the next.
    for (const Case& c : cases) {
        zpError e = Import(std::string(c.text, std::char_traits<char>::length(c.text)));
        EXPECT_EQ(e.GetCode(), c.code) << c.name << ": " << fvtest::ErrorText(e);
        EXPECT_EQ(mImported, 0u) << c.name;
        // Not even the form the rows would be on.
        EXPECT_EQ(Cell("PAYER", 1), "<no form>") << c.name;
    }
    // A good file after the bad ones still imports.
    ASSERT_TRUE(Import(piptest::TxfFixture("Interest.txf")).IsOK());
    EXPECT_EQ(Cell("AMT", 2), "125.00");
}

TEST_F(TxfImport, NoImportBeforeInitializeOrWithoutAFormSet)
{
    Open();
    // Made by hand and left uninitialised, since the fixture's Initialize would do both steps.
    mFacade = std::make_unique<zfeImportSystemFacade>();
    const std::string file = piptest::TxfFixture("Interest.txf");
    EXPECT_EQ(Import(file).GetCode(), 103);
    ASSERT_TRUE(Initialize().IsOK());
    std::string text = file;
    zosIMStream in(text.data(), uint32_t(text.size()), zosStream::kBinary | zosStream::kInput);
    zpError e(0);
    EXPECT_EQ(mFacade->ImportTxf(e, nullptr, in, "LEDGERLY"), 0u);
    EXPECT_EQ(e.GetCode(), 103);
    zpError held(7);
    // An error already held is kept: the call returns 0 and the code stays 7 instead of becoming
    // 103.
    EXPECT_EQ(mFacade->ImportTxf(held, mSet.get(), in, "LEDGERLY"), 0u);
    EXPECT_EQ(held.GetCode(), 7);
    EXPECT_EQ(Cell("PAYER", 1), "<no form>");
}

TEST_F(TxfImport, TheFacadeHoldsTheParsersTheFactoryAndAnEmptySourceDatabase)
{
    Open();
    mFacade = std::make_unique<zfeImportSystemFacade>();
    zpError e(0);
    // Success is 1, while a failure returns its error code, such as 7 or 3 in these tests. Compare
    // with 1; a test for nonzero would take a failure for success.
    EXPECT_EQ(mFacade->Initialize(e, mEntities.get(), nullptr, nullptr, nullptr, nullptr), 1u);
    ASSERT_TRUE(e.IsOK()) << fvtest::ErrorText(e);
    EXPECT_EQ(mFacade->IsInitialized(), 1);
    ASSERT_NE(mFacade->GetSourceDatabase(), nullptr);
    EXPECT_EQ(mFacade->GetSourceDatabase()->GetCount(), 0);
    zimImportableFactory* factory = mFacade->GetImportableFactory();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->GetFormSetTemplateList(), mEntities->GetFormSetTemplateList());
    EXPECT_EQ(factory->UsesAccrualBasis(), 1);
    zimFormatParserDatabase* parsers = mFacade->GetFormatParserDatabase();
    ASSERT_NE(parsers, nullptr);
    EXPECT_EQ(parsers->GetCount(), 2);
    ASSERT_NE(dynamic_cast<ztxFormatParser*>(parsers->Find("TXF")), nullptr);
    EXPECT_EQ(parsers->Find("TXF")->GetFactory(), factory);
    zpipOfxParser* ofx = zpipOfxParser::FindIn(*parsers, "OFX");
    ASSERT_NE(ofx, nullptr);
    // Strict: the option is on.
    EXPECT_EQ(ofx->SetStrict(1), 1);
    // An unknown format name gives null, not a default parser.
    EXPECT_EQ(parsers->Find("XML"), nullptr);

    // An error already held leaves everything as it is.
    zpError held(7);
    EXPECT_EQ(mFacade->Initialize(held, mEntities.get(), nullptr, nullptr, nullptr, nullptr), 7u);
    EXPECT_EQ(mFacade->GetFormatParserDatabase(), parsers);
    // The getters return null after Reset, so pointers taken from them must be fetched again after
    // the next Initialize.
    mFacade->Reset();
    EXPECT_EQ(mFacade->IsInitialized(), 0);
    EXPECT_EQ(mFacade->GetSourceDatabase(), nullptr);
    EXPECT_EQ(mFacade->GetFormatParserDatabase(), nullptr);
    EXPECT_EQ(mFacade->GetImportableFactory(), nullptr);
}

TEST_F(TxfImport, AnInstitutionListFillsTheSourceDatabase)
{
    Open();
    const std::string list = piptest::OfxFixture("FIList.xml");
    ASSERT_TRUE(Initialize(list.c_str()).IsOK());
    ASSERT_EQ(mFacade->GetSourceDatabase()->GetCount(), 3);
    EXPECT_NE(mFacade->GetSourceDatabase()->FindFinancialInstitution("HB001"), nullptr);
    // Initialising again without the list keeps the sources.
    zpError e(0);
    EXPECT_EQ(mFacade->InitializeWithoutSourceInfo(e, mEntities.get(), nullptr, nullptr, nullptr), 1u);
    EXPECT_EQ(mFacade->GetSourceDatabase()->GetCount(), 3);
    // A fresh database is empty; a list that does not parse is a coded error.
    ASSERT_NE(mFacade->CreateSourceDatabase(e), nullptr);
    EXPECT_EQ(mFacade->GetSourceDatabase()->GetCount(), 0);
    // Works directly on the database it is given, without going through Initialize; both elements
    // are left open.
    zfeImportSystemFacade::LoadSourceInfo(e, *mFacade->GetSourceDatabase(), "<fi_info><fi>");
    EXPECT_TRUE(e.IsError());
    EXPECT_NE(e.GetCode(), 0);
    // A new error object is needed: e now holds an error, and Initialize would return at once and
    // leave everything as it is.
    zpError bad(0);
    EXPECT_NE(mFacade->Initialize(bad, mEntities.get(), nullptr, nullptr, nullptr, "not a list"), 1u);
    EXPECT_TRUE(bad.IsError());
    // The facade was initialised before this call. A failure during Initialize also clears what
    // earlier calls had built, unlike a held error, which changes nothing.
    EXPECT_EQ(mFacade->IsInitialized(), 0);
    EXPECT_EQ(mFacade->GetSourceDatabase(), nullptr);
}

TEST_F(TxfImport, AnObjectThatCannotBeMadeLeavesNothingBehind)
{
    Open();
    for (auto part : {zfeImportSystemFacade::Holding::kParserDatabase, zfeImportSystemFacade::Holding::kFactory,
                      zfeImportSystemFacade::Holding::kTxfParser, zfeImportSystemFacade::Holding::kOfxParser}) {
        // Set before Initialize runs. The facade is local to the round, so no round sees what
        // another one built.
        zfeImportSystemFacade::FailCreationForTesting(part);
        zfeImportSystemFacade facade;
        zpError e(0);
        EXPECT_EQ(facade.Initialize(e, mEntities.get(), nullptr, nullptr, nullptr, nullptr), 3u) << int(part);
        EXPECT_EQ(e.GetCode(), 3);
        EXPECT_NE(fvtest::ErrorText(e).find("zfeImportSystemFacade"), std::string::npos) << fvtest::ErrorText(e);
        EXPECT_EQ(facade.IsInitialized(), 0);
        EXPECT_EQ(facade.GetSourceDatabase(), nullptr);
        EXPECT_EQ(facade.GetFormatParserDatabase(), nullptr);
        EXPECT_EQ(facade.GetImportableFactory(), nullptr);
    }
    // The last round left the switch at kOfxParser; it is cleared before the fixture's own
    // Initialize.
    zfeImportSystemFacade::FailCreationForTesting(zfeImportSystemFacade::Holding::kNone);
    EXPECT_TRUE(Initialize().IsOK());
}

TEST_F(TxfImport, TheEntitysSourceInstanceDatabaseIsMadeOnce)
{
    Open();
    zpError held(5);
    // A held error gives null even for a valid entity.
    EXPECT_EQ(zfeImportSystemFacade::GetSourceInstanceDatabase(held, mEntity.get()), nullptr);
    zpError e(0);
    zimSourceInstanceDatabase* database = zfeImportSystemFacade::GetSourceInstanceDatabase(e, mEntity.get());
    ASSERT_TRUE(e.IsOK()) << fvtest::ErrorText(e);
    ASSERT_NE(database, nullptr);
    // The same pointer shows that the second call found the database instead of making another.
    EXPECT_EQ(zfeImportSystemFacade::GetSourceInstanceDatabase(e, mEntity.get()), database);
}

TEST(TxfFormEngine, TheEngineMakesOneFacadeOnFirstRequest)
{
    zfeFormEngine engine;
    zpError e(0);
    zfeImportSystemFacade* facade = engine.GetImportSystemFacade(e);
    ASSERT_TRUE(e.IsOK());
    ASSERT_NE(facade, nullptr);
    EXPECT_EQ(engine.GetImportSystemFacade(e), facade);
    // The engine makes the facade but does not initialise it; the caller must do so before
    // importing, or ImportTxf ends with 103.
    EXPECT_EQ(facade->IsInitialized(), 0);
}

}  // namespace
