/*
 * Checks how zpipPayrollParser turns payroll XML into trees of importable instances, and what it
 * logs, reports and refuses on the way. The fixture's Parse makes the parser on first use and
 * keeps it, so later parses in a test run on the same object with the same settings, while
 * instances and reports are cleared before each run. One derived fixture compares two ways of
 * decoding the mapping statements over generated files. Another runs a small template of its own.
 * TearDown also puts back the clock that one test replaces.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Src/High/SS/Importables/imUTag.h"
#include "Src/High/SS/Pip/pipPayPr.h"
#include "Src/High/SS/Pip/pipTimer.h"
#include "Tests/Src/High/SS/Pip/PipFixture.h"

namespace {

using piptest::S;

// Collects the percentages in the order they arrive, for tests that compare the whole list or
// check that it rises.
class Progress : public zimParseStatusCallback {
public:
    void ReportParseProgress(uint16_t percent) override { reports.push_back(percent); }
    std::vector<uint16_t> reports;
};

zpString Z(const char* text)
{
    zpString s;
    s.Assign(text);
    return s;
}

// Builds the text from the tag's bytes and length, so nothing depends on a closing zero. A null
// node and a node without a tag both give an empty text; the first W2 gives W21.
std::string TagText(const zimImportableOrValueBase* node)
{
    const zimUniqueInstanceTag* tag = node != nullptr ? node->GetTag() : nullptr;
    return tag != nullptr ? std::string(reinterpret_cast<const char*>(tag->GetBytes()), tag->GetLength()) : "";
}

class PayrollParserTest : public piptest::PayrollTest {
protected:
    void TearDown() override
    {
        // Instances go before the parser, since their texts need it alive.
        Clear();
        mParser.reset();
        // The clock is set through a static call and would outlive this test, so it is put back
        // here, where it also happens after a failed assertion.
        zosUTimer::SetClock(nullptr);
        piptest::PayrollTest::TearDown();
    }
    // Deletes what the last parse handed over. Parse and TearDown both call it, so the list must
    // be empty afterwards.
    void Clear()
    {
        for (zimImportableInstance* instance : mInstances)
            delete instance;
        mInstances.clear();
    }
    // Parses xml with the payroll template; the parser stays alive for the instances' texts.
    zpError Parse(const std::string& xml, const char* version = "1.0", const char* root = "")
    {
        // Built on first use. A test that has filled mParser itself keeps its own, and a test that
        // never parses has no live parser from the fixture.
        if (mParser == nullptr) {
            zpError made(0);
            mParser = std::make_unique<zpipPayrollParser>(made, &Payroll());
            EXPECT_TRUE(made.IsOK()) << fvtest::Printed(made);
        }
        Clear();
        mProgress.reports.clear();
        zpError e(0);
        mParser->Parse(e, xml.c_str(), Z(root), Z(version), "NOT USED", mInstances, &mProgress);
        return e;
    }
    // Looks for a value directly under node, with its tag if one is given, and returns a marker
    // when there is none. The node must not be null, so tests check the result of Child before
    // passing it on.
    static std::string Value(const zimImportableInstance* node, const char* name, const char* tag = nullptr)
    {
        zimUniqueInstanceTag key;
        if (tag != nullptr) {
            EXPECT_TRUE(key.CopyBytes(uint16_t(std::strlen(tag)), reinterpret_cast<const uint8_t*>(tag)).IsOK());
        }
        // The last argument asks for a value and makes the cast right; Child passes false and
        // casts to an instance.
        const auto* value = static_cast<const zimImportableValue*>(node->FindChild(name, tag ? &key : nullptr, true));
        return value != nullptr ? Holds(value->GetValue()) : "<none>";
    }
    // Finds one copy of a repeating child by its tag, which is the copy's number as text: B12 with
    // tag 2 is the second box 12 row.
    static const zimImportableInstance* Child(const zimImportableInstance* node, const char* name, const char* tag)
    {
        zimUniqueInstanceTag key;
        EXPECT_TRUE(key.CopyBytes(uint16_t(std::strlen(tag)), reinterpret_cast<const uint8_t*>(tag)).IsOK());
        return static_cast<const zimImportableInstance*>(node->FindChild(name, &key, false));
    }
    // Counts direct children of that name whatever their tags, so it shows how many copies a
    // repeating child has.
    static uint16_t Count(const zimImportableInstance* node, const char* name)
    {
        uint16_t n = 0;
        for (uint16_t i = 0; i < node->GetChildCount(); ++i)
            n += node->GetChild(i)->GetName() == name ? 1 : 0;
        return n;
    }

    std::unique_ptr<zpipPayrollParser> mParser;
    std::vector<zimImportableInstance*> mInstances;
    Progress mProgress;
};

TEST_F(PayrollParserTest, TheFixtureBecomesThreeW2sWithTheirBox12Codes)
{
    const zpError e = Parse(piptest::Fixture("Payroll.xml"));
    ASSERT_TRUE(e.IsOK()) << fvtest::Printed(e);
    ASSERT_EQ(mInstances.size(), 3u);
    const char* tags[] = {"W21", "W22", "W23"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(S(mInstances[i]->GetName()), "W2");
        EXPECT_EQ(TagText(mInstances[i]), tags[i]);
    }
    const zimImportableInstance* ann = mInstances[0];
    EXPECT_EQ(Value(ann, "EMPNAME"), "Ann Lee");
    EXPECT_EQ(Value(ann, "WAGES"), "52000.50");
    // Both rows are kept as copies 1 and 2, in file order, and each keeps its code together with
    // its own amount.
    EXPECT_EQ(Count(ann, "B12"), 2);
    ASSERT_NE(Child(ann, "B12", "1"), nullptr);
    EXPECT_EQ(Value(Child(ann, "B12", "1"), "CODE"), "D");
    EXPECT_EQ(Value(Child(ann, "B12", "1"), "AMT"), "1500.00");
    ASSERT_NE(Child(ann, "B12", "2"), nullptr);
    EXPECT_EQ(Value(Child(ann, "B12", "2"), "CODE"), "DD");
    EXPECT_EQ(Value(Child(ann, "B12", "2"), "AMT"), "4200.25");
    EXPECT_EQ(Count(mInstances[1], "B12"), 0);
    EXPECT_EQ(Value(mInstances[1], "WAGES"), "31000.00");
    EXPECT_EQ(Count(mInstances[2], "B12"), 1);
    // Converted to the code page: U+0160 is 0x8A there, U+0141 is not in it.
    EXPECT_EQ(Value(mInstances[2], "EMPNAME"), "\x8A" "imon ?uk");
    EXPECT_EQ(Log(), "");
    // Three records, two mappings each, 33 ticks per record; then the last report.
    EXPECT_EQ(mProgress.reports, (std::vector<uint16_t>{1, 2, 34, 35, 67, 68, 100}));
}

TEST_F(PayrollParserTest, RecordsThatStoreNothingMakeNoInstance)
{
    zpError e = Parse("<Payroll><Other><Name>x</Name></Other></Payroll>");
    ASSERT_TRUE(e.IsOK()) << fvtest::Printed(e);
    EXPECT_TRUE(mInstances.empty());
    // The record is tried against both mappings and reports for each, although neither takes it.
    EXPECT_EQ(mProgress.reports, (std::vector<uint16_t>{1, 2, 100}));

    // The empty W2 is dropped and does not count for the next number.
    e = Parse("<Payroll><Employee><Unknown>1</Unknown></Employee><Employee><Name>Cy</Name></Employee></Payroll>");
    ASSERT_TRUE(e.IsOK()) << fvtest::Printed(e);
    ASSERT_EQ(mInstances.size(), 1u);
    EXPECT_EQ(TagText(mInstances[0]), "W21");
    EXPECT_EQ(Value(mInstances[0], "EMPNAME"), "Cy");

    e = Parse("<Payroll/>");
    ASSERT_TRUE(e.IsOK());
    EXPECT_TRUE(mInstances.empty());
    // Without records only the final report is left.
    EXPECT_EQ(mProgress.reports, (std::vector<uint16_t>{100}));
}

TEST_F(PayrollParserTest, ACopyPastTheMappingsLimitStoresNothing)
{
    const zpError e = Parse(
        "<Payroll><Employee><Name>A</Name>"
        "<Box12><Code>D</Code><Amount>1</Amount></Box12><Box12><Code>E</Code><Amount>2</Amount></Box12>"
        "<Box12><Code>F</Code><Amount>3</Amount></Box12></Employee><Employer><Total>9</Total></Employer></Payroll>");
    ASSERT_TRUE(e.IsOK()) << fvtest::Printed(e);
    ASSERT_EQ(mInstances.size(), 2u);
    // Two box 12 rows is the mapping's limit. The third is dropped without a log line or an error,
    // and the Employer record after it is still read.
    EXPECT_EQ(Count(mInstances[0], "B12"), 2);
    EXPECT_EQ(Child(mInstances[0], "B12", "3"), nullptr);
    EXPECT_EQ(S(mInstances[1]->GetName()), "W3");
    // Each form counts for itself: the first W3 is W31 although a W2 came before it.
    EXPECT_EQ(TagText(mInstances[1]), "W31");
    EXPECT_EQ(Value(mInstances[1], "TOTAL"), "9.00");
    EXPECT_EQ(Log(), "");
}

// Issue #234: the parse keeps the list's statements, expressions, tag paths and assignment
// targets decoded for all its records. Generated payrolls of many shapes (box 12 rows past the
// mapping's limit, values missing, empty or holding markup, amounts too large, checkboxes,
// employer records between, records no mapping takes) are parsed once so and once decoding
// every statement for every record: every instance tree (names, tags, values, in order), the
// error and the log must be the same.
class PayrollParserKeptDecodings : public PayrollParserTest {
protected:
    // Writes one line for each node, indented two spaces per level: name, tag and, for a value,
    // its text. A first W2 starts with W2#W21. Children come in stored order, so a changed order
    // shows up as a difference too.
    static void Describe(const zimImportableOrValueBase* node, int depth, std::string& out)
    {
        out += std::string(size_t(depth) * 2, ' ') + S(node->GetName()) + "#" + TagText(node);
        if (node->IsValue()) {
            out += "=" + Holds(static_cast<const zimImportableValue*>(node)->GetValue()) + "\n";
            return;
        }
        out += "\n";
        const auto* instance = static_cast<const zimImportableInstance*>(node);
        for (uint16_t i = 0; i < instance->GetChildCount(); ++i)
            Describe(instance->GetChild(i), depth + 1, out);
    }
    // Runs one parse and puts its error code, its instance trees and its log lines into a single
    // text, so that two runs can be compared as strings. With plain set, every statement is
    // decoded anew for each record.
    std::string ParseAndDescribe(const std::string& xml, bool plain)
    {
        // The setting below needs a parser, and the fixture makes one only on the first parse, so
        // an empty payroll is parsed to get it.
        if (mParser == nullptr)
            Parse("<Payroll/>");
        mParser->SetDecodeEveryRecord(plain);
        // The log keeps growing over the parses of a test. Its length is noted here so that only
        // the lines this parse adds enter the comparison.
        const size_t logged = Log().size();
        const zpError e = Parse(xml);
        std::string out = "error " + std::to_string(e.GetCode()) + "\n";
        for (const zimImportableInstance* instance : mInstances)
            Describe(instance, 0, out);
        return out + "log " + Log().substr(logged);
    }
    // Builds a payroll of the given number of records from a seeded generator. The text is made
    // once per seed and parsed twice, so both runs see the same bytes.
    static std::string Generated(uint32_t seed, int records)
    {
        std::mt19937 random(seed);
        std::string xml = "<Payroll>";
        for (int i = 0; i < records; ++i) {
            // Nine kinds: 0 is an employer, 1 a contractor, 2 an employee without a name, 3 one
            // with an empty name, 4 has markup in the wages, 5 an amount too large, and 6 to 8 are
            // plain employees.
            const uint32_t kind = random() % 9;
            if (kind == 0) {
                xml += "<Employer><Total>" + std::to_string(random() % 100000) + ".5</Total></Employer>";
                continue;
            }
            if (kind == 1) {
                xml += "<Contractor><Name>N" + std::to_string(i) + "</Name></Contractor>";
                continue;
            }
            xml += "<Employee>";
            if (kind != 2)
                xml += "<Name>" + std::string(kind == 3 ? "" : "E" + std::to_string(i)) + "</Name>";
            // The plain branch adds 10 to the cents, which gives 10 to 99 and so always two
            // digits.
            if (kind == 4)
                xml += "<Wages>12<X>1</X></Wages>";
            else if (kind == 5)
                xml += "<Wages>99999999999.99</Wages>";
            else
                xml += "<Wages>" + std::to_string(random() % 90000) + "." + std::to_string(random() % 90 + 10) + "</Wages>";
            if (random() % 2 == 0)
                xml += std::string("<Retirement>") + (random() % 2 ? "Y" : "N") + "</Retirement>";
            // From 0 to 4 rows, so some employees go past the limit of two. About one row in four
            // has a code but no amount.
            const uint32_t rows = random() % 5;
            for (uint32_t row = 0; row < rows; ++row)
                xml += "<Box12><Code>" + std::string(row % 2 ? "DD" : "D") + "</Code>" +
                       (random() % 4 == 0 ? std::string() : "<Amount>" + std::to_string(row + 1) + ".00</Amount>") +
                       "</Box12>";
            xml += "</Employee>";
        }
        return xml + "</Payroll>";
    }
};

TEST_F(PayrollParserKeptDecodings, EveryShapeParsesAsDecodingEachStatementForEachRecord)
{
    size_t instances = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        // Between 1 and 17 records: seed 1 gives 2, seed 16 gives 17 and seed 17 gives 1.
        const std::string xml = Generated(seed, int(1 + seed % 17));
        // Both runs use the same parser, so the switch between them is tested too: nothing kept
        // from one run may change the next.
        const std::string plain = ParseAndDescribe(xml, true);
        const std::string kept = ParseAndDescribe(xml, false);
        ASSERT_EQ(kept, plain) << "seed " << seed << "\n" << xml;
        // These are the instances of the second run, which replaced those of the first.
        instances += mInstances.size();
    }
    // The shapes made instances to compare.
    EXPECT_GT(instances, size_t(100));
}

TEST_F(PayrollParserTest, AnAmountTooLargeIsLoggedAndTheParseGoesOn)
{
    const zpError e = Parse("<Payroll><Employee><Name>A</Name><Wages>99999999999.99</Wages></Employee>"
                            "<Employee><Name>B</Name><Wages>5</Wages></Employee></Payroll>");
    ASSERT_TRUE(e.IsOK()) << fvtest::Printed(e);
    ASSERT_EQ(mInstances.size(), 2u);
    // Only the value is left out: the first W2 still exists, and the second record is read as
    // usual.
    EXPECT_EQ(Value(mInstances[0], "WAGES"), "<none>");
    EXPECT_EQ(Value(mInstances[1], "WAGES"), "5.00");
    EXPECT_NE(Log().find("\"Wages\" cannot be imported because the dollar amount"), std::string::npos) << Log();
}

// A number the value layer refuses is the parse's error, named by its tag and text: the import
// fails with its code before anything of the file is imported, never with a gap in the data.
TEST_F(PayrollParserTest, ANumberTheValueLayerRefusesEndsTheParseWithItsError)
{
    // The refused amount sits in the middle record, with good ones on both sides, so the error has
    // to win over records that could be read.
    for (const char* wages : {"12,3x4.00", "lots"}) {
        const zpError e = Parse(std::string("<Payroll><Employee><Name>A</Name></Employee>"
                                            "<Employee><Name>B</Name><Wages>") +
                                wages + "</Wages></Employee><Employee><Name>C</Name></Employee></Payroll>");
        ASSERT_TRUE(e.IsError()) << wages;
        // The text is well-formed XML, so the error must not be the one for unreadable XML.
        EXPECT_NE(e.GetCode(), kpipErrXml) << wages;
        EXPECT_NE(e.GetCode(), 9) << wages;
        const std::string printed = fvtest::Printed(e);
        EXPECT_NE(printed.find("\"Wages\""), std::string::npos) << printed;
        EXPECT_NE(printed.find(wages), std::string::npos) << printed;
        // No message stands for it, as if the value had been left out.
        EXPECT_EQ(Log(), "") << wages;
    }
    // An amount too large stays a message (the test above); an amount that reads goes in.
    ASSERT_TRUE(Parse("<Payroll><Employee><Name>B</Name><Wages>5</Wages></Employee></Payroll>").IsOK());
    EXPECT_EQ(Value(mInstances[0], "WAGES"), "5.00");
}

// Markup where a value belongs would read as its first child, dropping what it holds without a
// word: the value is named in the log instead, and the parse goes on.
TEST_F(PayrollParserTest, AValueHoldingMarkupIsNamedAndTheParseGoesOn)
{
    const zpError e = Parse("<Payroll><Employee><Name>A</Name><Wages>12<X>5</X></Wages></Employee>"
                            "<Employee><Name><N>B</N></Name><Wages>5</Wages></Employee></Payroll>");
    ASSERT_TRUE(e.IsOK()) << fvtest::Printed(e);
    ASSERT_EQ(mInstances.size(), 2u);
    EXPECT_EQ(Value(mInstances[0], "WAGES"), "<none>");
    EXPECT_EQ(Value(mInstances[1], "WAGES"), "5.00");
    // The whole log is compared, which fixes the order of the two lines and shows that nothing
    // else was logged. The wages in the second record are still stored although its name was not.
    EXPECT_EQ(Log(), "The import value \"Wages\" cannot be imported because its element holds other elements where "
                     "a value belongs.\n"
                     "The import value \"Name\" cannot be imported because its element holds other elements where "
                     "a value belongs.\n");
}

// More records than a record position counts: the file is refused, never cut short in silence.
TEST_F(PayrollParserTest, MoreRecordsThanAnImportTakesAreACodedError)
{
    std::string xml = "<Payroll>";
    // 65536 records are one more than the 65535 a 16-bit position can count.
    for (int i = 0; i < 65536; ++i)
        xml += "<X/>";
    xml += "</Payroll>";
    const zpError e = Parse(xml);
    EXPECT_EQ(e.GetCode(), kpipErrTooManyRecords);
    EXPECT_NE(fvtest::Printed(e).find("more than 65,535 records"), std::string::npos) << fvtest::Printed(e);
    // Not even the records within the limit give instances.
    EXPECT_TRUE(mInstances.empty());
}

TEST_F(PayrollParserTest, RootTagsVersionsAndBadTextsAreCodedErrors)
{
    // The root is compared with case: PAYROLL is not Payroll, and the error names both. The call
    // after it, with matching case, succeeds.
    zpError e = Parse("<PAYROLL><Employee><Name>A</Name></Employee></PAYROLL>", "1.0", "Payroll");
    EXPECT_EQ(e.GetCode(), kpipErrRootTag);
    EXPECT_NE(fvtest::Printed(e).find("Expected root tag <Payroll> but got <PAYROLL> in XML File"), std::string::npos);
    EXPECT_TRUE(mInstances.empty());
    e = Parse("<Payroll><Employee><Name>A</Name></Employee></Payroll>", "1.0", "Payroll");
    EXPECT_TRUE(e.IsOK());
    EXPECT_EQ(mInstances.size(), 1u);
    // The version is chosen before any XML is read.
    e = Parse("not xml", "9.9");
    EXPECT_EQ(e.GetCode(), kpipErrNoMapping);
    // Plain text, no text at all, a wrong closing tag and an entity that was never declared all
    // end in the same XML error and leave no instances.
    for (const char* bad : {"not xml", "", "<Payroll><Employee></Payroll>", "<Payroll>&undefined;</Payroll>"}) {
        e = Parse(bad);
        EXPECT_EQ(e.GetCode(), kpipErrXml) << bad;
        EXPECT_TRUE(mInstances.empty());
    }
    // Version 2.0 of the Payroll root maps only the name.
    e = Parse(piptest::Fixture("Payroll.xml"), "2.0", "Payroll");
    ASSERT_TRUE(e.IsOK()) << fvtest::Printed(e);
    ASSERT_EQ(mInstances.size(), 3u);
    // The file holds wages, so their absence shows that the version chose another mapping for the
    // same root.
    EXPECT_EQ(Value(mInstances[0], "WAGES"), "<none>");
    EXPECT_EQ(Value(mInstances[0], "EMPNAME"), "Ann Lee");
}

TEST_F(PayrollParserTest, SupportedVersionsAndTheFormatName)
{
    zpError e(0);
    zpipPayrollParser parser(e, &Payroll());
    ASSERT_TRUE(e.IsOK());
    EXPECT_EQ(S(parser.GetFormatName()), "OFX");
    EXPECT_EQ(parser.GetFormatKind(), 1u);
    std::vector<zpString> versions;
    // Without a root the versions of all roots are listed.
    parser.GetSupportedVersions(e, versions);
    ASSERT_EQ(versions.size(), 3u);
    // The list still holds three entries from the call above. A count of 1 shows that the call
    // replaces them and does not add to them.
    parser.GetSupportedVersions(e, Z("Summary"), versions);
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(S(versions[0]), "20");
}

TEST_F(PayrollParserTest, LiveParsersHoldTheImportStringTables)
{
    zimImportableFactory& factory = Payroll();
    zimStringTableUtil& tables = zimStringTableUtil::GetInstance();
    // Measured as a difference, since something else may already hold the tables.
    const int32_t before = tables.GetDepth();
    zpError e(0);
    auto first = std::make_unique<zpipPayrollParser>(e, &factory);
    EXPECT_EQ(tables.GetDepth(), before + 1);
    auto second = std::make_unique<zpipPayrollParser>(e, &factory);
    // The second parser shares what the first one took, so the depth stays one above the start
    // until the last parser is gone.
    EXPECT_EQ(tables.GetDepth(), before + 1);
    // This count is absolute. It holds because the fixture makes its own parser only in Parse,
    // which this test never calls.
    EXPECT_EQ(zpipPayrollParser::GetLiveCount(), 2);
    first.reset();
    EXPECT_EQ(tables.GetDepth(), before + 1);
    second.reset();
    EXPECT_EQ(tables.GetDepth(), before);
    EXPECT_EQ(zpipPayrollParser::GetLiveCount(), 0);
}

uint32_t sNow = 0;
// Time moves by being read: every call returns a value 4000 higher than the last, so long records
// are simulated without waiting.
uint32_t SteppingClock() { return sNow += 4000; }

TEST_F(PayrollParserTest, LongRecordsReportEveryThreeSecondsWithinTheirTicks)
{
    // Must be in place before the parse begins. TearDown removes it again.
    zosUTimer::SetClock(&SteppingClock);
    const zpError e = Parse(piptest::Fixture("Payroll.xml"));
    ASSERT_TRUE(e.IsOK()) << fvtest::Printed(e);
    // More reports than one per mapping, none above the record's share, rising.
    EXPECT_GT(mProgress.reports.size(), 7u);
    for (size_t i = 1; i < mProgress.reports.size(); ++i)
        EXPECT_LE(mProgress.reports[i - 1], mProgress.reports[i]);
    // Counts the reports below 34, the value at which the second record starts. They belong to the
    // first record, whose share is 33 ticks, and may not outnumber them.
    size_t first = 0;
    for (uint16_t r : mProgress.reports)
        first += r < 34 ? 1 : 0;
    EXPECT_LE(first, 33u);
}

// A DOCTYPE naming a file in a watched folder and an address of our own server.
TEST_F(PayrollParserTest, OutsideEntitiesAreRefusedWithoutTouchingAnything)
{
    // The process id in the name keeps test runs that happen at the same time out of each other's
    // folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("pipwatch" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    { std::ofstream(folder / "secret.txt") << "secret"; }
    // Non-blocking, so that the read at the end returns at once when there are no events.
    const int watch = ::inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    // Added after secret.txt was written; otherwise the test's own opening of that file would be
    // reported as an event.
    ASSERT_GE(::inotify_add_watch(watch, folder.c_str(), IN_ACCESS | IN_OPEN), 0);
    // Also non-blocking: the accept at the end must return at once when nobody has connected.
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(server, 0);
    // The port stays zero, which lets the system pick a free one; getsockname reads back which one
    // it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(server, 4), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(server, reinterpret_cast<sockaddr*>(&address), &length), 0);

    std::string xml = piptest::Fixture("PayrollOutsideEntity.xml");
    // The stored file has two placeholder words, and the counts 7 and 4 are their lengths. Both
    // must be in the file, since replace throws when find has found nothing.
    xml.replace(xml.find("WATCHED"), 7, folder.string());
    xml.replace(xml.find("PORT"), 4, std::to_string(ntohs(address.sin_port)));
    const zpError e = Parse(xml);
    EXPECT_EQ(e.GetCode(), kpipErrXml);
    // The refusal has to come from the declared entities, not from some other fault in the text.
    EXPECT_NE(fvtest::Printed(e).find("declares entities"), std::string::npos) << fvtest::Printed(e);
    EXPECT_TRUE(mInstances.empty());

    // A DOCTYPE that only names an outside DTD: nothing is fetched either.
    for (const std::string& dtd : {"file://" + (folder / "secret.txt").string(),
                                   "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/p.dtd"}) {
        const zpError named = Parse("<?xml version=\"1.0\"?><!DOCTYPE Payroll SYSTEM \"" + dtd +
                                    "\"><Payroll><Employee><Name>A</Name></Employee></Payroll>");
        // Either outcome will do here. What counts is that neither the file nor the server was
        // touched, which is checked below.
        EXPECT_TRUE(named.IsOK() || named.GetCode() == kpipErrXml) << fvtest::Printed(named);
    }

    char events[4096];
    // Covers all three parses at once: -1 with EAGAIN means that no open or read was recorded in
    // the folder. errno is checked straight away, before another system call can change it.
    EXPECT_EQ(::read(watch, events, sizeof events), -1);
    EXPECT_EQ(errno, EAGAIN);
    // No connection is waiting, so nothing was requested from the server.
    EXPECT_EQ(::accept(server, nullptr, nullptr), -1);
    ::close(server);
    ::close(watch);
    // Comes after the event check, because going through the folder to delete it opens it and
    // could be reported too.
    std::filesystem::remove_all(folder);
}

}  // namespace

namespace {

// A record R: A repeats over X, an if with only an else, then a constant.
const char kStatementsXml[] = R"(<template>
  <home group="1"><formSet id="18500" set="S2026W2" number="1"/><strings id="7000"><s></s></strings></home>
  <home group="2"><form id="18000" form="W2" set="S2026W2" number="1" setNumber="1"/></home>
  <home group="3"><formSet id="18500" set="APPLICATION" number="1"/><strings id="7000"><s></s></strings>
    <importables id="4450" index="0">
      <importable name="T" repeating="1">
        <value name="A" type="text"/><value name="B" type="text"/><value name="C" type="text"/>
        <importable name="K" repeating="1"><value name="V" type="text"/></importable>
      </importable>
    </importables>
    <xmlImportMappings index="0" root="" lowVersion="1" highVersion="1">
      <mapping tag="R" importable="T">
        <statements>
          <assign><target name="A"/><ofxTagRef tag="X" number="16"/></assign>
          <if><condition><literal type="checkbox">1</literal></condition>
            <else><assign><target name="B"/><literal type="text">no</literal></assign></else></if>
          <assign><target name="C"/><literal type="text">const</literal></assign>
          <assign first="1"><target name="V"><part name="K" repeating="1"/></target>
            <ofxTagRef tag="Y" number="16"><part name="L"/></ofxTagRef></assign>
        </statements>
      </mapping>
    </xmlImportMappings>
  </home>
</template>)";

// Adds only a name for the test suite. Its test fills mParser itself, over the template above, and
// so never gets the payroll parser the base would make.
class StatementTest : public PayrollParserTest {};

TEST_F(StatementTest, RepetitionBranchesAndConstants)
{
    zpError e(0);
    mParser = std::make_unique<zpipPayrollParser>(e, &Factory(kStatementsXml));
    ASSERT_TRUE(e.IsOK()) << fvtest::Printed(e);
    // Calls the parser directly with a single version string, 1, which fits the mapping's low and
    // high version. The instances still go into mInstances, so the fixture deletes them, and the
    // null leaves out progress reports.
    mParser->Parse(e, "<Doc><R><X>1</X><X>2</X><X>3</X><L><Y>a</Y></L><L><Y>b</Y></L></R></Doc>", Z("1"),
                   "", mInstances, nullptr);
    ASSERT_TRUE(e.IsOK()) << fvtest::Printed(e);
    ASSERT_EQ(mInstances.size(), 1u);
    const zimImportableInstance* t = mInstances[0];
    EXPECT_EQ(TagText(t), "T1");
    // The passes add to the same value: 1, then 2, then 3 become 123.
    EXPECT_EQ(Value(t, "A"), "123") << "three passes, the fourth finds no X";
    EXPECT_EQ(Value(t, "B"), "<none>") << "a true condition runs no else";
    EXPECT_EQ(Value(t, "C"), "const") << "a constant runs once after a repetition ended";
    // The first-occurrence flag puts every pass into copy 1.
    EXPECT_EQ(Count(t, "K"), 1);
    // The first pass reads a from the first L, the second b from the second L. Both land in copy
    // 1, where the texts join to ab.
    EXPECT_EQ(Value(Child(t, "K", "1"), "V"), "ab");
}

}  // namespace
