#include <gtest/gtest.h>

#include <filesystem>

#include "Src/High/SS/Importables/imSrcAcct.h"
#include "Src/High/SS/Pip/pipFIInf.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Tests/Src/High/SS/Pip/PipFixture.h"

namespace {

using piptest::S;

std::unique_ptr<zpipFIInfoParser> ParseList(const std::string& text)
{
    zpError e(0);
    std::unique_ptr<zpipFIInfoParser> parser;
    try {
        parser = std::make_unique<zpipFIInfoParser>(e, text.c_str());
    } catch (...) {
        ADD_FAILURE() << fvtest::Printed(e);
    }
    return parser;
}

const zpipFI* Find(const zimSourceDatabase& database, const char* id)
{
    return dynamic_cast<const zpipFI*>(database.FindByName(id));
}

TEST(FIInfoParserTest, ReadsTheListedInstitutions)
{
    auto parser = ParseList(piptest::OfxFixture("FIList.xml"));
    ASSERT_NE(parser, nullptr);
    zimSourceDatabase database;
    zpError e(0);
    parser->ReadFinancialInstitutions(e, database);
    ASSERT_TRUE(e.IsOK()) << fvtest::Printed(e);
    ASSERT_EQ(database.GetCount(), 3u);
    const zpipFI* harbor = Find(database, "HB001");
    ASSERT_NE(harbor, nullptr);
    EXPECT_EQ(S(harbor->GetDisplayName()), "Harbor Bank");
    EXPECT_EQ(S(harbor->GetFormatName()), "OFX");
    EXPECT_EQ(harbor->GetKind(), zimSource::kBank);
    EXPECT_EQ(harbor->GetSecondValue(), 1);
    EXPECT_EQ(harbor->GetOFXVersion(), 202);
    EXPECT_EQ(harbor->GetTaxYear(), 2017);
    EXPECT_EQ(harbor->GetHelpAddressText(), "Harbor help");
    std::string helpAddress, helpText, explanation;
    harbor->GetHelpTexts(helpAddress, helpText, explanation);
    EXPECT_EQ(helpAddress, "https://127.0.0.1/help");
    EXPECT_EQ(helpText, "Harbor help");
    EXPECT_EQ(explanation, "Sign on with your online banking id.");
    EXPECT_EQ(harbor->GetTestAddress(), "https://127.0.0.1/ofx-test");
    EXPECT_EQ(harbor->GetLogoWidth(), 96);
    uint16_t height = 0, width = 0;
    harbor->GetLogoSize(height, width);
    EXPECT_EQ(height, 32);
    EXPECT_EQ(width, 96);
    EXPECT_EQ(harbor->GetLogoFileName(), "harbor.png");
    EXPECT_EQ(harbor->GetAcquisitionText(), "Enter your user id and password.");
    EXPECT_EQ(harbor->GetAcquisitionTitle(), "Harbor Bank sign-on");
    EXPECT_EQ(harbor->GetPasswordText(), "Password");
    ASSERT_NE(harbor->GetPasswordMapping(), nullptr);
    EXPECT_EQ(harbor->GetPasswordMapping()->GetHide(), 1);
    ASSERT_EQ(harbor->GetAuthenticationMappingCount(), 1u);
    EXPECT_EQ(S(harbor->GetAuthenticationMapping(0)->GetStripChars()), "-");
    ASSERT_EQ(harbor->GetIdentificationFieldCount(), 2u);
    EXPECT_EQ(harbor->GetIdentificationField(0)->IsKey(), 1);
    EXPECT_EQ(harbor->GetIdentificationField(1)->IsKey(), 0);
    EXPECT_TRUE(harbor->SupportsTaxW2(e));
    EXPECT_TRUE(harbor->SupportsTax1099(e));
    EXPECT_FALSE(harbor->SupportsTax1098(e));
    EXPECT_EQ(harbor->FindSupportedFlag("TAXW2_V200"), 1);
    // Its provider shares the list's sign-on cookie.
    EXPECT_TRUE(harbor->IsInDatabase());
    EXPECT_EQ(S(harbor->GetSessionCookie()), "first-cookie");

    const zpipFI* copper = Find(database, "CS002");
    ASSERT_NE(copper, nullptr);
    EXPECT_EQ(copper->GetSecondValue(), 0);  // "True" is not "true"
    EXPECT_TRUE(copper->IsInDatabase());     // the list has an initial cookie
    const zpipFI* payroll = Find(database, "TP003");
    ASSERT_NE(payroll, nullptr);
    EXPECT_FALSE(payroll->IsInDatabase());
    EXPECT_EQ(payroll->GetPasswordMapping(), nullptr);
    EXPECT_EQ(payroll->GetIdentificationFieldCount(), 0u);
}

TEST(FIInfoParserTest, PasswordFieldsAreNeverKeys)
{
    auto parser = ParseList(piptest::OfxFixture("FIList.xml"));
    ASSERT_NE(parser, nullptr);
    zimSourceDatabase database;
    zpError e(0);
    parser->ReadFinancialInstitutions(e, database);
    const zpipFI* copper = Find(database, "CS002");
    ASSERT_NE(copper, nullptr);
    ASSERT_EQ(copper->GetIdentificationFieldCount(), 3u);
    // Two password targets, then an account number, then a later password target.
    EXPECT_EQ(copper->GetIdentificationField(0)->IsKey(), 0);
    EXPECT_EQ(copper->GetIdentificationField(1)->IsKey(), 1);
    EXPECT_EQ(copper->GetIdentificationField(2)->IsKey(), 0);
    ASSERT_NE(copper->GetPasswordMapping(), nullptr);
    EXPECT_EQ(copper->GetPasswordMapping()->GetTargetCount(), 2u);
    EXPECT_EQ(copper->GetDetails().passwordText, "Access code");
    ASSERT_EQ(copper->GetAuthenticationMappingCount(), 2u);
    EXPECT_EQ(S(copper->GetAuthenticationMapping(1)->GetAuthenticationText()), "PIN");
}

TEST(FIInfoParserTest, AStoredAccountHoldsNoPassword)
{
    auto parser = ParseList(piptest::OfxFixture("FIList.xml"));
    zimSourceDatabase database;
    zpError e(0);
    parser->ReadFinancialInstitutions(e, database);
    const zpipFI* copper = Find(database, "CS002");
    ASSERT_NE(copper, nullptr);
    std::vector<zpString> texts(3);
    texts[0].Assign("secret-code");
    texts[1].Assign("ACC-4417");
    texts[2].Assign("pin-9931");
    zimSourceAccount account(e, *copper, texts);
    zosOMStream out(e, 64, zosStream::kBinary | zosStream::kOutput);
    account.Store(e, out);
    out.Flush();
    ASSERT_TRUE(e.IsOK()) << fvtest::Printed(e);
    const zosExpandableBuffer* buffer = out.GetTarget();
    const std::string stored(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetLength());
    EXPECT_NE(stored.find("ACC-4417"), std::string::npos);
    EXPECT_EQ(stored.find("secret-code"), std::string::npos);
    EXPECT_EQ(stored.find("pin-9931"), std::string::npos);
}

TEST(FIInfoParserTest, CloneBelongsToNoDatabase)
{
    auto parser = ParseList(piptest::OfxFixture("FIList.xml"));
    zimSourceDatabase database;
    zpError e(0);
    parser->ReadFinancialInstitutions(e, database);
    const zpipFI* harbor = Find(database, "HB001");
    ASSERT_NE(harbor, nullptr);
    std::unique_ptr<zimSource> copy(harbor->Clone(e));
    auto* fi = dynamic_cast<zpipFI*>(copy.get());
    ASSERT_NE(fi, nullptr);
    EXPECT_FALSE(fi->IsInDatabase());
    EXPECT_EQ(fi->GetIdentificationFieldCount(), 2u);
    ASSERT_NE(fi->GetPasswordMapping(), nullptr);
    EXPECT_NE(fi->GetPasswordMapping(), harbor->GetPasswordMapping());
    EXPECT_EQ(fi->GetDetails().logoFileName, "harbor.png");
    EXPECT_EQ(S(fi->GetFinancialInstitutionID()), "HB001");
    zimSource::FieldList fields;
    zpString name, logo, title, text;
    fi->GetDisplayInfo(e, name, logo, title, text, fields);
    EXPECT_EQ(S(name), "Harbor Bank");
    EXPECT_EQ(fields.size(), 2u);
    EXPECT_EQ(fi->GetDetails().passwordField, harbor->GetDetails().passwordField);
    EXPECT_EQ(fi->GetProviderID(), harbor->GetProviderID());
    // Put into a database, the copy answers the original's sign-on cookie.
    const_cast<zpipFI*>(harbor)->SetInitialSessionCookie("first");
    std::unique_ptr<zimSource> again(harbor->Clone(e));
    again->SetDatabase(&database);
    EXPECT_EQ(S(again->GetSessionCookie()), "first");
    again->SetDatabase(nullptr);
}

TEST(FIInfoParserTest, EmptyListsTypesAndBadInput)
{
    zimSourceDatabase database;
    {
        auto parser = ParseList(piptest::OfxFixture("FIList.xml"));
        zpError e(0);
        parser->ReadFinancialInstitutions(e, database);
        ASSERT_EQ(database.GetCount(), 3u);
    }
    {
        auto parser = ParseList("<fi_info/>");
        zpError e(0);
        parser->ReadFinancialInstitutions(e, database);
        EXPECT_TRUE(e.IsOK());
        EXPECT_EQ(database.GetCount(), 0u);
    }
    {
        auto parser = ParseList("<fi_info><fi><id>A</id><name>A</name><financial_type>lender</financial_type></fi>"
                                "<fi><id>B</id><financial_type>Bank</financial_type></fi><fi><id>C</id></fi></fi_info>");
        zpError e(0);
        parser->ReadFinancialInstitutions(e, database);
        EXPECT_EQ(e.GetCode(), kpipErrFIType);
        EXPECT_NE(fvtest::Printed(e).find("FIINFO <financial_type> value=Bank is not a recognized type"),
                  std::string::npos);
        // The one read before stays.
        ASSERT_EQ(database.GetCount(), 1u);
        EXPECT_EQ(database.GetAt(0)->GetKind(), zimSource::kLender);
    }
    zpError e(0);
    EXPECT_ANY_THROW(zpipFIInfoParser(e, "<fi_info><fi></fi_info>"));
    EXPECT_EQ(e.GetCode(), kpipErrXml);
    zpError missing(0);
    zosPath path(missing, "/nonexistent/fi_info.xml");
    zpipFIInfoParser none(missing, path);
    EXPECT_EQ(missing.GetCode(), kpipErrNoFile);
}

}  // namespace

#include "Src/High/SS/Pip/pipOFXUt.h"

namespace {

TEST(FIInfoParserTest, AccountTextsFillTheRequest)
{
    auto parser = ParseList(piptest::OfxFixture("FIList.xml"));
    zimSourceDatabase database;
    zpError e(0);
    parser->ReadFinancialInstitutions(e, database);
    const zpipFI* harbor = Find(database, "HB001");
    ASSERT_NE(harbor, nullptr);
    std::vector<zpString> texts(2);
    texts[0].Assign("ada-lovelace");
    texts[1].Assign("pw 1");
    zpipOFXDownloadRequest request;
    zpipOFXUtils::FillFromAccount(e, *harbor, texts, request);
    ASSERT_TRUE(e.IsOK()) << fvtest::Printed(e);
    EXPECT_EQ(request.userId, "adalovelace");  // "-" stripped
    EXPECT_EQ(request.password, "pw 1");

    // Copper: the password mapping first, then ACCTNUM, then a later PASSWORD.
    const zpipFI* copper = Find(database, "CS002");
    ASSERT_NE(copper, nullptr);
    std::vector<zpString> three(3);
    three[0].Assign("code");
    three[1].Assign("ACC-1");
    three[2].Assign("pin");
    zpipOFXDownloadRequest other;
    zpipOFXUtils::FillFromAccount(e, *copper, three, other);
    EXPECT_EQ(other.accountNumber, "ACC-1");
    EXPECT_EQ(other.password, "pin");

    zpError mismatch(0);
    zpipOFXUtils::FillFromAccount(mismatch, *harbor, three, request);
    EXPECT_EQ(mismatch.GetCode(), kpipErrFIMappingCount);
    EXPECT_NE(fvtest::Printed(mismatch).find("AuthMapping mismatch for FI:HB001, expected 2 but got 3"),
              std::string::npos);

    auto odd = ParseList("<fi_info><fi><id>Z</id><data_acquisition_info><authentication_info>"
                         "<authentication_mapping><authentication_text>T</authentication_text>"
                         "<mapping_target>USERCRED9</mapping_target></authentication_mapping>"
                         "</authentication_info></data_acquisition_info></fi></fi_info>");
    odd->ReadFinancialInstitutions(e, database);
    std::vector<zpString> one(1);
    one[0].Assign("secret-entry");
    zpError unknown(0);
    zpipOFXUtils::FillFromAccount(unknown, *Find(database, "Z"), one, request);
    EXPECT_EQ(unknown.GetCode(), kpipErrFIUnknownTarget);
    EXPECT_EQ(fvtest::Printed(unknown).find("secret-entry"), std::string::npos);
}

TEST(FIInfoParserTest, ADownloadFromAccountTextsSignsOnWithTheMappedFields)
{
    auto parser = ParseList(piptest::OfxFixture("FIList.xml"));
    zimSourceDatabase database;
    zpError e(0);
    parser->ReadFinancialInstitutions(e, database);
    const zpipFI* harbor = Find(database, "HB001");
    ASSERT_NE(harbor, nullptr);
    std::vector<zpString> texts(2);
    texts[0].Assign("ada-lovelace");
    texts[1].Assign("pw 1");
    zpipOFXRequestWriter writer;
    zpipOFXDownloadRequest request;
    request.authKind = 4;  // this form signs on without user credentials
    request.credential1 = "stale";
    request.taxYear = "2017";
    zpipOFXUtils::WriteTaxFormDownload(e, writer, *harbor, texts, request);
    ASSERT_TRUE(e.IsOK()) << fvtest::Printed(e);
    const std::string& text = writer.Text();
    EXPECT_NE(text.find("<USERID>adalovelace</USERID>\n<USERPASS>pw 1</USERPASS>\n"), std::string::npos);
    EXPECT_EQ(text.find("USERCRED"), std::string::npos);
    EXPECT_NE(text.find("<TAXYEAR>2017</TAXYEAR>\n</TAXW2RQ>"), std::string::npos);

    // Texts that do not match the mappings write nothing.
    std::vector<zpString> three(3);
    zpipOFXRequestWriter none;
    zpError mismatch(0);
    zpipOFXUtils::WriteTaxFormDownload(mismatch, none, *harbor, three, request);
    EXPECT_EQ(mismatch.GetCode(), kpipErrFIMappingCount);
    EXPECT_TRUE(none.Text().empty());
}

}  // namespace
