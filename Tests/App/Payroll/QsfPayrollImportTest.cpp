// The host's payroll XML through VKRFormSet::ImportPayrollData into the sample
// form set: the W-2 copies, the summary worksheet's employer number and the
// W-3's employer boxes, a second import matched onto the same places, and
// what comes back to the host.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "App/Logger/Logger.h"
#include "App/Payroll/QsfApp.h"
#include "App/Payroll/QsfImpCb.h"
#include "App/Payroll/VKRForm.h"
#include "App/Payroll/VKRFormSet.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/FormCalc/fcHeld.h"
#include "Src/High/SS/Importables/imPayImp.h"
#include "Src/Win/TF/TaxFrame/tfErrLst.h"
#include "Src/Win/Af/AppFrame/afLog.h"
#include "Src/Win/Af/AppFrame/afProgress.h"
#include "Tests/App/FormsPrint/formsPrintFixture.h"
#include "Tests/App/Payroll/payrollFixture.h"
#include "Tools/PayrollXml/PayrollXml.h"

namespace {

std::string SamplePayroll()
{
    std::string path = FV_SAMPLE_TEMPLATE_XML;
    path.replace(path.rfind("Templates/W2W3.xml"), std::string::npos, "Payroll/W2-2026.xml");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

class PayrollImport : public fvtest::PayrollTest {
protected:
    void SetUp() override { Start(); }
    void Start(const std::string& from = {}, const std::string& to = {})
    {
        fvtest::PayrollTest::SetUp();
        std::filesystem::create_directories(folder + "/forms");
        ASSERT_TRUE(fptest::BuildSampleTemplate(folder + "/forms/W2W3.1PW", from, to));
        std::filesystem::create_directories(folder + "/data/cache");
        app->realKernel = true;
        ASSERT_TRUE(app->Init((Framework("forms") + "\\").c_str(), Framework("data").c_str()));
        uint32_t error = 0;
        entity = CreateVKREntity(&error);
        ASSERT_NE(entity, nullptr);
        set = entity->AddFormSet(&error, "S2026USW2PAY");
        ASSERT_NE(set, nullptr);
        previousSink = fvlog::SetLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override
    {
        fvlog::SetLogSink(previousSink);
        if (set != nullptr)
            set->Release();
        if (entity != nullptr)
            entity->Release();
        fvtest::PayrollTest::TearDown();
    }
    // The status word and the message text ("<null>" when none came back).
    std::pair<uint32_t, std::string> Import(const std::string& xml, const char* period = "2026", bool withText = true)
    {
        uint32_t error = 9;
        char* messages = reinterpret_cast<char*>(1);
        set->ImportPayrollData(&error, withText ? &messages : nullptr, xml.c_str(), period);
        std::string text = "<null>";
        if (withText && messages != nullptr) {
            text = messages;
            std::free(messages);
        }
        return {error, text};
    }
    zccFormSet* FormSet() const { return static_cast<VKRFormSet*>(set)->GetFormSet(); }
    zccForm* Form(const char* id, uint16_t copy)
    {
        char name[9] = "        ";
        for (size_t i = 0; i < 8 && id[i] != '\0'; ++i)
            name[i] = id[i];
        return dynamic_cast<zccForm*>(FormSet()->FindForm(name, copy));
    }
    // Copies 1, 2, ... of a form that has several, until the first missing one.
    int Copies(const char* id)
    {
        int n = 0;
        while (Form(id, uint16_t(n + 1)) != nullptr)
            ++n;
        return n;
    }
    static std::string Text(zccForm* form, const char* field, uint16_t row = 0)
    {
        if (form == nullptr)
            return "<no form>";
        zpError error(0);
        std::unique_ptr<zccValue> value(form->CreateValueCopyByID(error, zctFormID(field), row, false));
        zpString text;
        if (value)
            value->GetText(error, text, 1);
        return text.GetText();
    }
    std::string Log() const
    {
        std::string all;
        for (const std::string& line : logLines)
            all += line + "\n";
        return all;
    }

    IVKREntity* entity = nullptr;
    IVKRFormSet* set = nullptr;
    std::vector<std::string> logLines;
    fvlog::LogSink previousSink;
};

TEST_F(PayrollImport, TheSampleFileFillsThreeW2sTheirRowsTheWorksheetsEmployerAndTheW3)
{
    const auto [error, text] = Import(SamplePayroll());
    ASSERT_EQ(error, 0u) << text;
    EXPECT_EQ(text, "<null>");
    ASSERT_EQ(Copies("W2"), 3);
    zccForm* first = Form("W2", 1);
    EXPECT_EQ(Text(first, "EEFNAME"), "Harper");
    EXPECT_EQ(Text(first, "EENAME"), "Harper Quintero");
    EXPECT_EQ(Text(first, "EMPSSN"), "523-45-6781");
    EXPECT_EQ(Text(first, "EIN"), "98-7654321");
    EXPECT_EQ(Text(first, "ERNAME"), "Bramblewood Outfitters LLC");
    EXPECT_EQ(Text(first, "WAGES"), "58,420.25");
    EXPECT_EQ(Text(first, "MEDTAX"), "847.09");
    EXPECT_EQ(Text(first, "B12CODE", 1), "D");
    EXPECT_EQ(Text(first, "B12AMT", 1), "3,100.00");
    EXPECT_EQ(Text(first, "B12CODE", 2), "DD");
    EXPECT_EQ(Text(first, "B12AMT", 2), "7,250.50");
    EXPECT_EQ(Text(first, "B12CODE", 3), "");
    zccForm* second = Form("W2", 2);
    EXPECT_EQ(Text(second, "EELNAME"), "Whitford");
    EXPECT_EQ(Text(second, "STATE", 1), "OR");
    EXPECT_EQ(Text(second, "STWAGES", 1), "30,110.00");
    EXPECT_EQ(Text(second, "STATE", 2), "CA");
    EXPECT_EQ(Text(second, "STTAX", 2), "1,032.00");
    EXPECT_EQ(Text(Form("W2", 3), "WAGES"), "46,560.50");
    // The run's source and account go with it: the entity keeps no record of import sources.
    ASSERT_NE(FormSet()->GetEntity(), nullptr);
    EXPECT_EQ(FormSet()->GetEntity()->FindPersistentObject(1752), nullptr);

    // An employee is his W-2 alone: the worksheet's fixed employee rows take none of them.
    zccForm* summary = Form("SUMWKSER", 0);
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(Text(summary, "EMPID", 1), "");
    EXPECT_EQ(Text(summary, "EIN"), "98-7654321");

    zccForm* w3 = Form("W3", 0);
    ASSERT_NE(w3, nullptr);
    EXPECT_EQ(Text(w3, "EIN"), "98-7654321");
    EXPECT_EQ(Text(w3, "ERNAME"), "Bramblewood Outfitters LLC");
    EXPECT_EQ(Text(w3, "CONTACT"), "Morgan Vale");
    EXPECT_EQ(Text(w3, "PHONE"), "541-555-0142");

    // The W-3's totals come from its calculation over the imported W-2s; they equal the host's.
    uint32_t word = 0;
    set->Recalculate(&word);
    ASSERT_EQ(word, 0u);
    EXPECT_EQ(Text(w3, "WAGES"), "152,290.75");
    EXPECT_EQ(Text(w3, "FEDWH"), "17,890.10");
    EXPECT_EQ(Text(w3, "TOTFORMS"), "3");
}

TEST_F(PayrollImport, ASecondImportReplacesTheSameCopiesWithoutAQuestion)
{
    const std::string xml = SamplePayroll();
    ASSERT_EQ(Import(xml).first, 0u);
    // The user's own value in box 1 of the second W-2.
    IVKRForm* second = set->GetForm(nullptr, "W2", 2);
    ASSERT_NE(second, nullptr);
    uint32_t word = 0;
    second->SetFieldValue(&word, "WAGES", "1.00", 0);
    second->Release();
    ASSERT_EQ(Text(Form("W2", 2), "WAGES"), "1.00");

    const auto [error, text] = Import(xml);
    ASSERT_EQ(error, 0u) << text;
    EXPECT_EQ(text, "<null>");
    EXPECT_EQ(Copies("W2"), 3);
    EXPECT_EQ(Text(Form("W2", 1), "EENAME"), "Harper Quintero");
    EXPECT_EQ(Text(Form("W2", 2), "WAGES"), "47,310.00");
    EXPECT_EQ(Text(Form("W2", 1), "B12CODE", 3), "");
    EXPECT_NE(Form("W3", 0), nullptr);
    EXPECT_EQ(Form("W3", 1), nullptr);
    // No dialog was opened for the collision.
    EXPECT_TRUE(harness->MessageBoxes().empty());
    EXPECT_EQ(harness->ModalLoopsSeen(), 0);
}

// "1,234.56" of cents, as the form shows an amount.
std::string Shown(int64_t cents)
{
    std::string whole = std::to_string(cents / 100);
    for (int at = int(whole.size()) - 3; at > 0; at -= 3)
        whole.insert(size_t(at), ",");
    char part[4];
    std::snprintf(part, sizeof part, "%02d", int(cents % 100));
    return whole + "." + part;
}

// More employees than the worksheet has rows: every one of them is a W-2 of his own.
TEST_F(PayrollImport, AnEmployerOfAThousandImportsEveryW2)
{
    fvpayrollxml::Options options;
    options.employees = 1000;
    options.fitLimit = true;
    fvpayrollxml::Totals totals;
    const std::string xml = fvpayrollxml::Generate(options, &totals);
    const auto [error, text] = Import(xml);
    ASSERT_EQ(error, 0u) << text.substr(0, 500);
    EXPECT_EQ(text, "<null>");
    ASSERT_EQ(Copies("W2"), 1000);
    for (const uint32_t n : {0u, 149u, 500u, 999u}) {
        const fvpayrollxml::Employee e = fvpayrollxml::EmployeeAt(options, n);
        zccForm* w2 = Form("W2", uint16_t(n + 1));
        EXPECT_EQ(Text(w2, "EMPSSN"), e.ssn) << n;
        EXPECT_EQ(Text(w2, "EEFNAME"), e.firstName) << n;
        EXPECT_EQ(Text(w2, "EELNAME"), e.lastName) << n;
        EXPECT_EQ(Text(w2, "WAGES"), Shown(e.wages)) << n;
        EXPECT_EQ(Text(w2, "FEDWH"), Shown(e.federalWithholding)) << n;
    }
    uint32_t word = 0;
    set->Recalculate(&word);
    ASSERT_EQ(word, 0u);
    zccForm* w3 = Form("W3", 0);
    EXPECT_EQ(Text(w3, "WAGES"), Shown(totals.wages));
    EXPECT_EQ(Text(w3, "FEDWH"), Shown(totals.federalWithholding));
}

// The W-2s of 90 employees at three times the sample's wages total about 17 million: the W-3's
// box 1 cannot hold it, and its field carries the overflow for every road to see.
TEST_F(PayrollImport, AW3TotalPastTheAmountLimitCarriesTheOverflowOnItsField)
{
    fvpayrollxml::Options options;
    options.employees = 90;
    options.amountFactor = 3;
    options.employerTotals = false;
    fvpayrollxml::Totals totals;
    const std::string xml = fvpayrollxml::Generate(options, &totals);
    ASSERT_GT(totals.wages, fvpayrollxml::kAmountLimitCents);
    const auto [error, text] = Import(xml);
    ASSERT_EQ(error, 0u) << text;
    uint32_t word = 0;
    set->Recalculate(&word);
    zCalcErrorInfo held;
    ASSERT_TRUE(zCalcFindHeldValue(app->GetErrorList(), FormSet(), nullptr, held));
    EXPECT_EQ(held.form, Form("W3", 0));
    EXPECT_NE(zCalcHeldValueText(held).find("the W3 field WAGES holds a total past 9,999,999.99"), std::string::npos)
        << zCalcHeldValueText(held);
}

TEST_F(PayrollImport, RecordsNoMappingNamesChangeNothing)
{
    const auto [error, text] =
        Import("<PayrollData><Vendor><Name>Acme</Name></Vendor><Employee><Hobby>x</Hobby></Employee></PayrollData>");
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(text, "<null>");
    EXPECT_EQ(FormSet()->GetFormCount(), 0);
}

// An amount the value layer cannot read fails the import with its code: no W-2 goes in with a gap
// where the amount was, and what an earlier import put in stays as it was.
TEST_F(PayrollImport, OneBadAmountFailsTheImportAndChangesNothing)
{
    ASSERT_EQ(Import(SamplePayroll()).first, 0u);
    ASSERT_EQ(Copies("W2"), 3);
    const std::string before = Text(Form("W2", 2), "WAGES");
    const std::string xml = Replaced(SamplePayroll(), "<Wages>47310.00</Wages>", "<Wages>12,3x4.00</Wages>");
    const auto [error, text] = Import(xml);
    EXPECT_NE(error, 0u);
    EXPECT_EQ(text, "<null>");
    ASSERT_EQ(Copies("W2"), 3);
    EXPECT_EQ(Text(Form("W2", 2), "WAGES"), before);
    EXPECT_EQ(Text(Form("W2", 3), "WAGES"), "46,560.50");
    // The log names the code, no value of the data.
    EXPECT_EQ(Log().find("12,3x4.00"), std::string::npos) << Log();
}

TEST_F(PayrollImport, NullDataIs103AndANullTextPointerImportsTheSame)
{
    uint32_t error = 9;
    char* messages = reinterpret_cast<char*>(1);
    set->ImportPayrollData(&error, &messages, nullptr, "2026");
    EXPECT_EQ(error, 103u);
    EXPECT_EQ(messages, nullptr);
    EXPECT_EQ(FormSet()->GetFormCount(), 0);

    // An amount too large is a message; without a text pointer the import is the same.
    const std::string xml = Replaced(SamplePayroll(), "<Wages>47310.00</Wages>", "<Wages>99999999999.99</Wages>");
    EXPECT_EQ(Import(xml, "2026", false).first, 0u);
    EXPECT_EQ(Copies("W2"), 3);
}

TEST_F(PayrollImport, BadXmlAndPeriodsEndTheRunBeforeAnythingChanges)
{
    // An empty text is data like any other: the period is chosen and the parse refuses it.
    const struct {
        std::string xml;
        const char* period;
        uint32_t error;
    } cases[] = {
        {"<PayrollData><Employee>", "2026", 10508u},
        {"", "2026", 10508u},
        {"", "x2026", 15001u},
        {"", "1999", 15002u},
        {SamplePayroll(), "x2026", 15001u},
        {SamplePayroll(), "2101", 15003u},
        {SamplePayroll(), "1999", 15002u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Import(c.xml, c.period).first, c.error) << "[" << c.xml.substr(0, 24) << "] " << c.period;
    EXPECT_EQ(FormSet()->GetFormCount(), 0);
    // The log names the code, nothing of the data.
    EXPECT_NE(Log().find("10508"), std::string::npos) << Log();
}

TEST_F(PayrollImport, NoLogLineHoldsAnSsnOrANameOfTheFile)
{
    xjdLogging::GetInstance()->SetEnabled(true, "payrollimport");
    ASSERT_EQ(Import(SamplePayroll()).first, 0u);
    ASSERT_EQ(Import("<PayrollData><Employee>").first, 10508u);
    std::string path;
    xjdLogging::GetInstance()->GetLogPath(path);
    xjdLogging::GetInstance()->SetEnabled(false, "payrollimport");
    std::ifstream in(path);
    std::stringstream diagnostic;
    diagnostic << in.rdbuf();
    for (const char* secret : {"523-45-6781", "634-56-7892", "745-67-8903", "523456781", "Quintero", "Whitford",
                               "Eberhardt", "Bramblewood"}) {
        EXPECT_EQ(Log().find(secret), std::string::npos) << secret;
        EXPECT_EQ(diagnostic.str().find(secret), std::string::npos) << secret;
    }
}

class LimitedPayrollImport : public PayrollImport {
protected:
    void SetUp() override
    {
        Start("lname=\"Form W-2 Wage and Tax Statement\" idField=\"EENAME\"\n"
              "          description=\"Wages, tips and other compensation paid to one employee, and the taxes withheld\"\n"
              "          maxCopies=\"0\"",
              "lname=\"Form W-2 Wage and Tax Statement\" idField=\"EENAME\"\n"
              "          description=\"Wages, tips and other compensation paid to one employee, and the taxes withheld\"\n"
              "          maxCopies=\"2\"");
    }
};

TEST_F(LimitedPayrollImport, TheThirdEmployeeFindsNoCopyAndIsAMessage)
{
    const auto [error, text] = Import(SamplePayroll());
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(Copies("W2"), 2);
    EXPECT_EQ(text, "The maximum number of copies of \"Form W-2 Wage and Tax Statement\" already exists.\n");
}

// ---------------------------------------------------------------- the run's index of places (issue #234)

// An employer of generated shapes: SSNs drawn from a small pool (duplicates), some names equal
// to an SSN of the pool (a W-2's title is its name, matched against the SSN), employer
// records between the employees, copies the user made before, and second runs that take the
// places of the first. Each is imported into two form sets, once through the run's index and
// once walking every place for every instance as the plain road does: every answer (the place
// taken or made for each instance, in order) and every W-2 must be the same.
struct PlaceShape {
    const char* name;
    uint32_t seed;
    int employees;
    int ssnPool;
    int namedBySsnPercent;
    int userCopies;
    int employerEvery;  // an employer record after every this many employees (0: first only)
    int secondRun;      // employees of a second run (0: none)
};

class PayrollPlaceIndex : public PayrollImport, public ::testing::WithParamInterface<PlaceShape> {
protected:
    static std::string Ssn(int n)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%03d-%02d-%04d", 100 + n % 800, 10 + n % 89, n);
        return text;
    }
    static std::string PayrollOf(const PlaceShape& shape, int employees, std::mt19937& random)
    {
        const std::string employer = "<Employer><EIN>98-7654321</EIN><Name>Shape Employer</Name>"
                                     "<Address>1 Main Street</Address><City>Bend, OR 97701</City></Employer>";
        std::string xml = "<PayrollData>" + employer;
        for (int i = 0; i < employees; ++i) {
            const std::string ssn = Ssn(int(random() % uint32_t(shape.ssnPool)));
            const bool bySsn = int(random() % 100) < shape.namedBySsnPercent;
            const std::string name = bySsn ? Ssn(int(random() % uint32_t(shape.ssnPool))) : "Pat Employee" + std::to_string(i);
            xml += "<Employee><SSN>" + ssn + "</SSN><EmployerEIN>98-7654321</EmployerEIN><FirstName>Pat</FirstName>"
                   "<LastName>L" + std::to_string(i) + "</LastName><Name>" + name + "</Name><Wages>" +
                   std::to_string(1000 + i) + ".00</Wages><Box12><Code>D</Code><Amount>" + std::to_string(i) +
                   ".00</Amount></Box12></Employee>";
            if (shape.employerEvery > 0 && (i + 1) % shape.employerEvery == 0)
                xml += employer;
        }
        return xml + "</PayrollData>";
    }
    static void Run(zccFormSet* formSet, const std::string& xml, bool plain, std::vector<std::string>& trace,
                    std::string& messages)
    {
        zQsfApp* app = zQsfGetApp();
        ASSERT_NE(app, nullptr);
        zimPayrollImportRequest request;
        request.formSet = formSet;
        request.templates = app->GetEntityList()->GetFormSetTemplateList();
        request.calcQueue = app->GetCalcQueue();
        request.collision = new zmImportCollisionCallback;
        request.xml = xml.c_str();
        request.period = "2026";
        request.messages = &messages;
        request.walkEveryPlace = plain;
        request.placeTrace = &trace;
        zpError error(0);
        zimRunPayrollImport(error, request);
        ASSERT_TRUE(error.IsOK()) << error.GetCode();
    }
    // Every W-2 copy's boxes that the import or the user fills, one line each.
    std::vector<std::string> W2s(zccFormSet* formSet)
    {
        std::vector<std::string> lines;
        for (uint16_t copy = 1;; ++copy) {
            auto* form = dynamic_cast<zccForm*>(formSet->FindForm("W2      ", copy));
            if (form == nullptr)
                break;
            lines.push_back(Text(form, "EMPSSN") + "|" + Text(form, "EENAME") + "|" + Text(form, "EELNAME") + "|" +
                            Text(form, "WAGES") + "|" + Text(form, "B12AMT", 1) + "|" + Text(form, "B12AMT", 2));
        }
        return lines;
    }
};

TEST_P(PayrollPlaceIndex, EveryInstanceIsOfferedThePlacesThePlainWalkGives)
{
    const PlaceShape& shape = GetParam();
    uint32_t error = 0;
    IVKREntity* plainEntity = CreateVKREntity(&error);
    ASSERT_NE(plainEntity, nullptr);
    IVKRFormSet* plainSet = plainEntity->AddFormSet(&error, "S2026USW2PAY");
    ASSERT_NE(plainSet, nullptr);
    zccFormSet* indexed = FormSet();
    zccFormSet* plain = static_cast<VKRFormSet*>(plainSet)->GetFormSet();
    // The user's own copies, some named by an SSN of the pool.
    for (IVKRFormSet* each : {set, plainSet}) {
        std::mt19937 random(shape.seed + 7);
        for (int i = 0; i < shape.userCopies; ++i) {
            IVKRForm* form = each->AddForm(&error, "W2");
            ASSERT_NE(form, nullptr);
            form->SetFieldValue(&error, "EENAME", Ssn(int(random() % uint32_t(shape.ssnPool))).c_str(), 0);
            form->SetFieldValue(&error, "WAGES", "5.00", 0);
            form->Release();
        }
    }
    std::mt19937 random(shape.seed);
    std::vector<std::string> runs{PayrollOf(shape, shape.employees, random)};
    if (shape.secondRun > 0)
        runs.push_back(PayrollOf(shape, shape.secondRun, random));
    size_t answeredByIndex = 0;
    size_t taken = 0;
    for (size_t run = 0; run < runs.size(); ++run) {
        std::vector<std::string> indexTrace, plainTrace;
        std::string indexMessages, plainMessages;
        Run(indexed, runs[run], false, indexTrace, indexMessages);
        Run(plain, runs[run], true, plainTrace, plainMessages);
        for (std::string& line : indexTrace)
            if (line.size() > 2 && line.compare(line.size() - 2, 2, " *") == 0) {
                line.resize(line.size() - 2);
                ++answeredByIndex;
            }
        for (const std::string& line : plainTrace)
            taken += line.rfind("taken", 0) == 0 ? 1 : 0;
        ASSERT_EQ(indexTrace.size(), plainTrace.size()) << shape.name << " run " << run;
        for (size_t i = 0; i < plainTrace.size(); ++i)
            ASSERT_EQ(indexTrace[i], plainTrace[i]) << shape.name << " run " << run << " instance " << i;
        EXPECT_EQ(indexMessages, plainMessages) << shape.name;
        EXPECT_EQ(W2s(indexed), W2s(plain)) << shape.name << " run " << run;
    }
    // The index answered (the comparison is not the plain walk beside itself).
    EXPECT_GT(answeredByIndex, size_t(shape.employees) / 2) << shape.name;
    // Places the run made, the user's and the first run's are taken where the shape has them.
    if (shape.namedBySsnPercent > 0 || shape.secondRun > 0) {
        EXPECT_GT(taken, size_t(0)) << shape.name;
    }
    plainSet->Release();
    plainEntity->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PayrollPlaceIndex,
    ::testing::Values(PlaceShape{"distinct", 1, 40, 1000, 0, 0, 0, 0},
                      PlaceShape{"duplicateSsns", 2, 60, 12, 0, 0, 0, 0},
                      PlaceShape{"namesMatchPlacesMadeMidRun", 3, 60, 20, 40, 0, 0, 0},
                      PlaceShape{"userCopiesTaken", 4, 30, 10, 20, 6, 0, 0},
                      PlaceShape{"employersBetween", 5, 45, 15, 30, 2, 7, 0},
                      PlaceShape{"secondRunTakesTheFirstsPlaces", 6, 40, 25, 25, 3, 0, 40},
                      PlaceShape{"secondRunLonger", 7, 25, 8, 50, 0, 10, 50},
                      PlaceShape{"secondRunShorter", 8, 50, 30, 10, 4, 0, 20}),
    [](const ::testing::TestParamInfo<PlaceShape>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- decodings kept for a run (issue #234)

// The parse keeps the selected list's statements, expressions and tag paths decoded, and the
// import keeps each importable's mapping loaded with its statements and expressions and finds
// value references through each instance's name index: each generated employer is imported
// into two form sets, once so and once decoding every statement where it runs for every record
// and instance and walking every child for each reference. The error, the messages, the place
// of every instance and every value of every form (its flags and the forms' source tags
// too) must be the same, over a second run as well.
struct DecodeShape {
    const char* name;
    std::string (*first)();
    std::string (*second)();  // null: one run
};

std::string GeneratedPayroll(uint32_t employees, uint64_t seed, bool fit, double factor, bool totals)
{
    fvpayrollxml::Options options;
    options.employees = employees;
    options.seed = seed;
    options.fitLimit = fit;
    options.amountFactor = factor;
    options.employerTotals = totals;
    return fvpayrollxml::Generate(options);
}

// Employees whose records hold what the plain road meets less often: values missing or empty,
// markup where a value belongs, more box 12 and state rows than the W-2 has, a name of
// another alphabet, an employer record between them and records no mapping takes.
std::string OddPayroll()
{
    std::mt19937 random(91);
    std::string xml = "<PayrollData><Employer><EIN>98-7654321</EIN><Name>Odd Employer</Name></Employer>";
    for (int i = 0; i < 24; ++i) {
        const int kind = int(random() % 6);
        xml += "<Employee><SSN>" + std::to_string(400 + i % 7) + "-11-" + std::to_string(1000 + i) + "</SSN>";
        if (kind != 1)
            xml += "<FirstName>" + std::string(kind == 2 ? "" : "Pat") + "</FirstName>";
        xml += "<LastName>" + std::string(kind == 3 ? "M\xC3\xBCller" : "L" + std::to_string(i)) + "</LastName>";
        if (kind == 4)
            xml += "<Wages><Amount>12.00</Amount></Wages>";
        else
            xml += "<Wages>" + std::to_string(100 * i) + ".25</Wages>";
        for (int row = 0; row < (kind == 5 ? 7 : i % 3); ++row)
            xml += "<Box12><Code>" + std::string(row % 2 ? "DD" : "D") + "</Code><Amount>" + std::to_string(row + 1) +
                   ".00</Amount></Box12>";
        for (int row = 0; row < (kind == 5 ? 4 : 1); ++row)
            xml += "<StateRow><State>OR</State><StateWages>" + std::to_string(10 + row) + ".00</StateWages></StateRow>";
        xml += "</Employee>";
        if (i % 9 == 8)
            xml += "<Employer><EIN>98-7654321</EIN><Name>Odd Employer " + std::to_string(i) + "</Name></Employer>";
        if (i % 10 == 5)
            xml += "<Contractor><Name>Nobody</Name></Contractor>";
    }
    return xml + "</PayrollData>";
}

class PayrollKeptDecodings : public PayrollImport, public ::testing::WithParamInterface<DecodeShape> {
protected:
    struct Outcome {
        uint32_t error = 0;
        std::string messages;
        std::vector<std::string> places;
    };
    static Outcome Run(zccFormSet* formSet, const std::string& xml, bool plain)
    {
        Outcome out;
        zQsfApp* app = zQsfGetApp();
        zimPayrollImportRequest request;
        request.formSet = formSet;
        request.templates = app->GetEntityList()->GetFormSetTemplateList();
        request.calcQueue = app->GetCalcQueue();
        request.collision = new zmImportCollisionCallback;
        request.xml = xml.c_str();
        request.period = "2026";
        request.messages = &out.messages;
        request.placeTrace = &out.places;
        request.plainMapping = plain;
        zpError error(0);
        zimRunPayrollImport(error, request);
        out.error = error.GetCode();
        return out;
    }
    // Every value of every form in the form set's order, with its flags, and each form's tags.
    static std::vector<std::string> Values(zccFormSet* formSet)
    {
        std::vector<std::string> lines;
        const zpMoveableArrayList& forms = formSet->GetFormList();
        for (uint32_t f = 0; f < forms.GetCount(); ++f) {
            auto* form = dynamic_cast<zccForm*>(forms.GetAt(f));
            if (form == nullptr)
                continue;
            zpError error(0);
            zccFormAddress address(error, form);
            const std::string name = address.GetText().GetText();
            lines.push_back(name + " tags " + std::to_string(form->GetPersistentObjectList().GetCount()) + "/" +
                            std::to_string(form->GetRecordAttachmentList().GetCount()));
            form->LockValues(error);
            for (uint16_t i = 0; i < form->GetValueCount(); ++i) {
                zccFormValue* value = form->GetValueAt(error, i);
                if (value == nullptr)
                    continue;
                zpString text;
                static_cast<const zccValue*>(value)->GetText(error, text, 1);
                lines.push_back(name + " " + std::to_string(value->GetFieldNumber()) + "[" +
                                std::to_string(value->GetElementIndex()) + "]=" + text.GetText() + " " +
                                std::to_string(value->GetStateFlags()) + "/" + std::to_string(int(value->GetFlags())));
            }
            form->UnlockValues();
        }
        return lines;
    }
};

TEST_P(PayrollKeptDecodings, EveryRunWritesWhatDecodingEachStatementWhereItRunsWrites)
{
    const DecodeShape& shape = GetParam();
    uint32_t error = 0;
    IVKREntity* plainEntity = CreateVKREntity(&error);
    ASSERT_NE(plainEntity, nullptr);
    IVKRFormSet* plainSet = plainEntity->AddFormSet(&error, "S2026USW2PAY");
    ASSERT_NE(plainSet, nullptr);
    zccFormSet* kept = FormSet();
    zccFormSet* plain = static_cast<VKRFormSet*>(plainSet)->GetFormSet();
    std::vector<std::string> runs{shape.first()};
    if (shape.second != nullptr)
        runs.push_back(shape.second());
    for (size_t run = 0; run < runs.size(); ++run) {
        const Outcome a = Run(kept, runs[run], false);
        const Outcome b = Run(plain, runs[run], true);
        EXPECT_EQ(a.error, b.error) << shape.name << " run " << run;
        EXPECT_EQ(a.messages, b.messages) << shape.name << " run " << run;
        EXPECT_EQ(a.places, b.places) << shape.name << " run " << run;
        const std::vector<std::string> keptValues = Values(kept), plainValues = Values(plain);
        ASSERT_EQ(keptValues.size(), plainValues.size()) << shape.name << " run " << run;
        for (size_t i = 0; i < plainValues.size(); ++i)
            ASSERT_EQ(keptValues[i], plainValues[i]) << shape.name << " run " << run << " line " << i;
    }
    // The runs imported something (the comparison is not of two empty form sets).
    EXPECT_GT(Values(plain).size(), size_t(20)) << shape.name;
    plainSet->Release();
    plainEntity->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PayrollKeptDecodings,
    ::testing::Values(
        DecodeShape{"sample", [] { return SamplePayroll(); }, [] { return SamplePayroll(); }},
        DecodeShape{"generated", [] { return GeneratedPayroll(40, 3, true, 1.0, true); }, nullptr},
        DecodeShape{"amountsTooLarge", [] { return GeneratedPayroll(30, 5, false, 60.0, true); }, nullptr},
        DecodeShape{"noEmployerTotals", [] { return GeneratedPayroll(25, 8, true, 1.0, false); },
                    [] { return GeneratedPayroll(35, 8, true, 2.0, false); }},
        DecodeShape{"oddRecords", OddPayroll, OddPayroll},
        DecodeShape{"emptyThenSample", [] { return std::string("<PayrollData></PayrollData>"); },
                    [] { return SamplePayroll(); }}),
    [](const ::testing::TestParamInfo<DecodeShape>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the callbacks

TEST_F(PayrollImport, TheParseBoxOpensOnTheFirstReportWithItsTextsAndGoesWithTheCallback)
{
    auto callback = std::make_unique<zmParseStatusCallback>();
    EXPECT_EQ(callback->GetProgressBox(), nullptr);
    callback->ReportParseProgress(10);
    zafProgressBox* box = callback->GetProgressBox();
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->GetMessage().GetText(), "Processing payroll data...");
    EXPECT_STREQ(box->GetCaption().GetText(), "Payroll Tax Form");
    EXPECT_TRUE(box->ShowsBar());
    ASSERT_NE(box->GetWindow(), nullptr);
    HWND window = box->GetWindow()->m_hWnd;
    EXPECT_TRUE(::IsWindow(window));
    callback->ReportParseProgress(60);
    EXPECT_EQ(callback->GetProgressBox(), box);
    callback.reset();
    EXPECT_FALSE(::IsWindow(window));
}

TEST(PayrollCollisions, EveryQuestionIsAnsweredWithReplace)
{
    zmImportCollisionCallback callback;
    zpError e(0);
    zpString a;
    EXPECT_EQ(callback.ReplaceWithoutAsking(), 1);
    EXPECT_EQ(callback.AskFieldCollision(e, a, a, a, a, a), 1);
    EXPECT_EQ(callback.AskCopyCollision(e, a, a, {}), 1);
}

}  // namespace
