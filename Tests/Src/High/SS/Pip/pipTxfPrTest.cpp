// The TXF parser and mapping engine over the TXF fixture template.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Src/High/SS/Importables/imFact.h"
#include "Src/High/SS/Importables/imInst.h"
#include "Src/High/SS/Importables/imUTag.h"
#include "Src/High/SS/Pip/pipTxfEn.h"
#include "Src/High/SS/Pip/pipTxfPr.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Tests/Src/High/SS/Pip/PipFixture.h"

namespace {

using piptest::S;

// Checks TXF reading stage by stage, then as a whole. ReadHeader and ReadTransactions run in that
// order over one stream, and the program and version from the header steer how records are read.
// Detail splitting, rounding and merge keys are tested as separate static functions. TxfParserTest
// then runs Parse, which also maps the records to importable instances, and looks those up by name
// and occurrence. kHeader ends with the caret line that closes a header, so records can be
// appended to it directly.
const char kHeader[] = "V042\nALedgerly Books 2026\nD01/15/2027\n^\n";

// A memory stream over a copy of text.
class TextStream {
public:
    explicit TextStream(const std::string& text) : mText(text), mStream(mText.data(), uint32_t(mText.size()), zosStream::kBinary | zosStream::kInput) {}
    zosStream& Get() { return mStream; }

private:
    // Must stay declared before mStream: members are initialised in declaration order, and the
    // stream is built from this buffer.
    std::string mText;
    zosIMStream mStream;
};

// Error and records are returned together because the records read before a failing one stay in
// the list.
struct Read {
    zpError error{0};
    std::vector<std::unique_ptr<ztxTransaction>> transactions;
};

// Fills the header by hand instead of reading one, so body starts at the first record.
Read Transactions(const std::string& body, const char* program = "Ledgerly Books 2026", uint16_t version = 42)
{
    Read read;
    ztxHeader header;
    header.version = version;
    header.program.Assign(program);
    TextStream in(body);
    ztxFormatParser::ReadTransactions(read.error, in.Get(), &read.transactions, header);
    return read;
}

std::string Item(const ztxTransaction& t, uint32_t key)
{
    zpString text;
    return t.GetData(key, text) ? S(text) : "<none>";
}

// The items of a transaction as "NAME=text" joined by ", ".
std::string Items(const ztxTransaction& t)
{
    std::string out;
    // Items come out in key order, not in the order of the file's lines: a P line followed by a $
    // line gives "AMOUNT=1.00, DESCRIPTION=Harbor Bank".
    for (uint32_t key = 0; key < TXFDataInfo::kKeyCount; ++key) {
        zpString text;
        if (t.GetData(key, text))
            out += (out.empty() ? "" : ", ") + std::string(TXFDataInfo::GetName(key)) + "=" + S(text);
    }
    return out;
}

// The numbers of P, D and $ lines select a layout, and the layout gives each line its meaning. One
// P, two D and two $ make a sale, with 1000.00 as cost basis and 1500.00 as net sales; a third $
// adds the depreciation. A record with none of the three gives neither a transaction nor an error.
// Two P lines or a lone D line fit no layout, while a repeated N, T or X line is a record error.
TEST(TxfRecords, TheLineCountsChooseTheItems)
{
    struct Case {
        const char* record;
        Error_t_t code;
        const char* items;  // null: no transaction
    } cases[] = {
        {"N287\nC1\nL1\n^\n", 0, nullptr},
        {"N287\n$125.00\n^\n", 0, "AMOUNT=125.00"},
        {"N287\nPHarbor Bank\n^\n", 0, "DESCRIPTION=Harbor Bank"},
        {"N287\nPHarbor Bank\n$1.00\n^\n", 0, "AMOUNT=1.00, DESCRIPTION=Harbor Bank"},
        {"N521\nPOH\nD04/15/2026\n$300.00\n^\n", 0, "AMOUNTPAID=300.00, DATEPAID=04/15/2026, STATEINITIALS=OH"},
        {"N673\nPAcme\nD01/04/2025\nD06/30/2026\n$1000.00\n$1500.00\n^\n", 0,
         "COSTBASIS=1000.00, DATEACQUIRED=01/04/2025, DATESOLD=06/30/2026, SALESNET=1500.00, SECURITY=Acme"},
        {"N673\nPAcme\nD01/04/2025\nD06/30/2026\n$1000.00\n$1500.00\n$25.00\n^\n", 0,
         "COSTBASIS=1000.00, DATEACQUIRED=01/04/2025, DATESOLD=06/30/2026, DEPRECIATIONALLOWED=25.00, SALESNET=1500.00, "
         "SECURITY=Acme"},
        {"N287\nPA\nPB\n^\n", ktxErrLayout, nullptr},
        {"N287\nD01/01/2026\n^\n", ktxErrLayout, nullptr},
        {"PHarbor Bank\n$1.00\n^\n", ktxErrNoReference, nullptr},
        {"N287\nN288\n$1.00\n^\n", ktxErrRecord, nullptr},
        {"N287\nTD\nTD\n$1.00\n^\n", ktxErrRecord, nullptr},
        {"N287\nX1\nX2\n$1.00\n^\n", ktxErrRecord, nullptr},
    };
    for (const Case& c : cases) {
        Read read = Transactions(c.record);
        EXPECT_EQ(read.error.GetCode(), c.code) << c.record;
        if (c.items == nullptr) {
            // Holds for an error as well as for a record that is skipped without one, so the code
            // has to be checked first.
            EXPECT_TRUE(read.transactions.empty()) << c.record;
            continue;
        }
        ASSERT_EQ(read.transactions.size(), 1u) << c.record;
        EXPECT_EQ(Items(*read.transactions[0]), c.items) << c.record;
    }
}

// The swap depends on program and version together: 7.0 swaps at 33 but not at 34, and 6.0M swaps
// at 27 where plain 6.0 does not. The name may go on after the part that is matched, as "Deluxe"
// shows. When swapped, the first amount, 1000.00, becomes the net sales instead of the cost basis.
TEST(TxfRecords, TwoProgramsSwapTheAmountsOfASale)
{
    const char record[] = "N673\nPAcme\nD01/04/2025\nD06/30/2026\n$1000.00\n$1500.00\n^\n";
    struct Case {
        const char* program;
        uint16_t version;
        bool swapped;
    } cases[] = {{"Tovenar 7.0 Deluxe", 33, true},  {"Tovenar 7.0", 34, false}, {"Tovenar 6.0M", 27, true},
                 {"Tovenar 6.0M", 30, true},        {"Tovenar 6.0", 27, false}, {"Ledgerly", 33, false}};
    for (const Case& c : cases) {
        Read read = Transactions(record, c.program, c.version);
        ASSERT_EQ(read.transactions.size(), 1u);
        EXPECT_EQ(Item(*read.transactions[0], TXFDataInfo::kSalesNet), c.swapped ? "1000.00" : "1500.00")
            << c.program << " " << c.version;
        EXPECT_EQ(Item(*read.transactions[0], TXFDataInfo::kCostBasis), c.swapped ? "1500.00" : "1000.00");
    }
    // Three amounts are never swapped.
    Read three = Transactions("N673\nPAcme\nD1\nD2\n$1\n$2\n$3\n^\n", "Tovenar 7.0", 33);
    ASSERT_EQ(three.transactions.size(), 1u);
    // The text is still the raw "1" from the file; two decimals appear only once a record has been
    // mapped.
    EXPECT_EQ(Item(*three.transactions[0], TXFDataInfo::kCostBasis), "1");
}

TEST(TxfRecords, CopyAndLineZeroReadAsOneAndCrLfLinesAreSkipped)
{
    TextStream in(piptest::TxfFixture("CrLf.txf"));
    zpError e(0);
    ztxHeader header;
    // Must run before ReadTransactions on the same stream, as it reads past the caret that ends
    // the header.
    ztxFormatParser::ReadHeader(e, in.Get(), header);
    std::vector<std::unique_ptr<ztxTransaction>> out;
    ztxFormatParser::ReadTransactions(e, in.Get(), &out, header);
    ASSERT_TRUE(e.IsOK()) << fvtest::Printed(e);
    EXPECT_EQ(header.version, 42);
    EXPECT_EQ(S(header.program), "Ledgerly Books 2026");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->GetReferenceNumber(), 287);
    // Copy and line count from 1 in a record, while CopyFromKey uses 0 for a key without a copy
    // part.
    EXPECT_EQ(out[0]->GetCopy(), 1);
    EXPECT_EQ(out[0]->GetLine(), 1);
    EXPECT_EQ(Item(*out[0], TXFDataInfo::kDescription), "CRLF Bank");
}

TEST(TxfRecords, ASummaryAfterADetailIsDroppedAndTheLastRecordNeedsNoCaret)
{
    const std::string text = piptest::TxfFixture("Mixed.txf");
    TextStream in(text);
    zpError e(0);
    ztxHeader header;
    ztxFormatParser::ReadHeader(e, in.Get(), header);
    std::vector<std::unique_ptr<ztxTransaction>> out;
    ztxFormatParser::ReadTransactions(e, in.Get(), &out, header);
    ASSERT_TRUE(e.IsOK()) << fvtest::Printed(e);
    ASSERT_EQ(out.size(), 5u);
    // Records stay in file order at this stage; sorting by key comes later, in Parse.
    const uint16_t references[] = {287, 487, 673, 487, 287};
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ(out[i]->GetReferenceNumber(), references[i]) << i;
    // The summary after another summary stays.
    EXPECT_EQ(Item(*out[3], TXFDataInfo::kAmount), "1.00");
    EXPECT_EQ(Item(*out[4], TXFDataInfo::kDescription), "Quarry Savings");
    EXPECT_EQ(out[4]->GetLine(), 2);
    // Issue #233: a file without its last "^" keeps its last record; a successful read never drops one.
    TextStream cutIn(text.substr(0, text.rfind('^')));
    ztxFormatParser::ReadHeader(e, cutIn.Get(), header);
    // Emptied so that the size below counts the second read alone.
    out.clear();
    ztxFormatParser::ReadTransactions(e, cutIn.Get(), &out, header);
    ASSERT_TRUE(e.IsOK()) << fvtest::Printed(e);
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(Item(*out[4], TXFDataInfo::kDescription), "Quarry Savings");
    EXPECT_EQ(Item(*out[4], TXFDataInfo::kAmount), "7.25");
    // An unclosed last record is read like any other: it is kept whole, or it fails the file as a closed one would.
    struct Case {
        const char* text;
        Error_t_t code;
        const char* last;  // items of the last transaction read
    } cases[] = {
        {"N287\n$1.00\n^\nN287\nPHarbor\n$2.00", 0, "AMOUNT=2.00, DESCRIPTION=Harbor"},
        {"N287\n$1.00\n^\nN673\nPAcme\nD01/04/2025\nD06/30/2026\n$1000.00\n", ktxErrLayout, "AMOUNT=1.00"},
        {"N287\n$1.00\n^\nTD\n", ktxErrNoReference, "AMOUNT=1.00"},
        {"N287\n$1.00\n^\n\n\n", 0, "AMOUNT=1.00"},
        // A dropped summary stays dropped.
        {"TD\nN287\n$1.00\n^\nTS\nN287\n$9.00\n", 0, "AMOUNT=1.00"},
    };
    // Records before a failing one remain in the output. In the second row the N673 record has two
    // dates but one amount and fails, yet the last transaction is still the first record with
    // 1.00. A caller must therefore look at the error, not at whether anything was read.
    for (const Case& c : cases) {
        Read read = Transactions(c.text);
        EXPECT_EQ(read.error.GetCode(), c.code) << c.text << fvtest::Printed(read.error);
        ASSERT_FALSE(read.transactions.empty()) << c.text;
        EXPECT_EQ(Items(*read.transactions.back()), c.last) << c.text;
    }
    // The first record of a file may be a summary.
    Read first = Transactions("TS\nN287\n$1.00\n^\nTD\nN287\n$2.00\n^\nTS\nN287\n$3.00\n^\n");
    // The first summary, 1.00, has no detail before it and stays. The detail, 2.00, stays too, and
    // the summary of 3.00 right after it is dropped, which leaves two.
    ASSERT_EQ(first.transactions.size(), 2u);
    EXPECT_EQ(Item(*first.transactions[1], TXFDataInfo::kAmount), "2.00");
}

// A version of 0 or a V without digits counts as no version. A missing caret is reported as such
// even if a version was read, and it is also what an empty file gives. The caret itself needs no
// line end after it.
TEST(TxfHeader, VersionAndEndOfStream)
{
    struct Case {
        const char* text;
        Error_t_t code;
    } cases[] = {
        {"V042\n^\n", 0},          {"A Program\nV0\n^\n", ktxErrNoVersion}, {"ALedgerly\n^\n", ktxErrNoVersion},
        {"V042\nALedgerly\n", ktxErrHeaderEnd}, {"", ktxErrHeaderEnd},  {"V\n^\n", ktxErrNoVersion},
        {"V042\n^", 0},
    };
    for (const Case& c : cases) {
        TextStream in(c.text);
        zpError e(0);
        ztxHeader header;
        ztxFormatParser::ReadHeader(e, in.Get(), header);
        EXPECT_EQ(e.GetCode(), c.code) << c.text;
    }
}

TEST(TxfDetail, FixedColumnsOrTheFreeForm)
{
    // Ninth character blank: the columns start at offset 0.
    std::string fixed = "01/15/26 " + std::string("Checking").append(22, ' ') + " " + "1001  " + " " +
                        std::string("Harbor Bank").append(29, ' ') + " " + std::string("January").append(33, ' ') + " " +
                        "Interest Income";
    // The line above has the date at offset 0, the account at 9 (30 wide), the check number at 40
    // (6), the payee at 47 (40), the memo at 88 (40) and the category from 129 on, with one blank
    // between columns. The padding must not reach the items.
    ztxTransaction t;
    zpError e(0);
    ztxRecordLines::SplitDetail(e, fixed, t);
    EXPECT_EQ(Items(t), "ACCOUNT=Checking, CATEGORY=Interest Income, CHECKNUMBER=1001, DATE=01/15/26, MEMO=January, "
                        "PAYEE=Harbor Bank");

    // In the free form two blanks separate the left part from the category. In the first row the
    // left part is "03/03/26 Checking 1001 Harbor Bank"; without its first three words it is
    // "Harbor Bank". Shorter left parts such as "A" are kept whole. The first row also shows that
    // a blank as ninth character is not enough for fixed columns.
    struct Case {
        const char* detail;
        const char* payee;
        const char* category;
    } cases[] = {
        {"03/03/26 Checking 1001 Harbor Bank  Interest Income", "Harbor Bank", "Interest Income"},
        {"Harbor Bank", "Harbor Bank", ""},
        {"  Harbor Bank  ", "Harbor Bank", ""},
        {"Harbor Bank  ", "Harbor Bank", ""},
        {"A  B", "A", "B"},
        {"", "", ""},
        // Trailing blanks still split: the left part loses its first three words.
        {"03/03/26 Checking 1001 Harbor Bank   ", "Harbor Bank", ""},
    };
    for (const Case& c : cases) {
        // A new transaction for each row, so that no item of an earlier row can answer for a
        // missing one.
        ztxTransaction free;
        ztxRecordLines::SplitDetail(e, c.detail, free);
        EXPECT_EQ(Item(free, TXFDataInfo::kPayee), c.payee) << c.detail;
        EXPECT_EQ(Item(free, TXFDataInfo::kCategory), c.category) << c.detail;
    }
    // One error object served every row, so this covers them all: even an empty detail line is not
    // an error.
    EXPECT_TRUE(e.IsOK());
}

TEST(TxfDetail, A300CharacterDetailLineKeepsEveryColumn)
{
    const std::string text = piptest::TxfFixture("LongDetail.txf");
    TextStream in(text);
    zpError e(0);
    ztxHeader header;
    ztxFormatParser::ReadHeader(e, in.Get(), header);
    std::vector<std::unique_ptr<ztxTransaction>> out;
    ztxFormatParser::ReadTransactions(e, in.Get(), &out, header);
    ASSERT_TRUE(e.IsOK()) << fvtest::Printed(e);
    ASSERT_EQ(out.size(), 1u);
    const std::string detail = Item(*out[0], TXFDataInfo::kDetail);
    EXPECT_EQ(detail.size(), 300u);
    // The last 18 characters are the length of this phrase; a line cut short anywhere would lose
    // them.
    EXPECT_EQ(detail.substr(detail.size() - 18), "END OF A LONG NOTE");
    EXPECT_EQ(Item(*out[0], TXFDataInfo::kDate), "01/15/2026");
    EXPECT_EQ(Item(*out[0], TXFDataInfo::kAccount), "Brokerage account");
    EXPECT_EQ(Item(*out[0], TXFDataInfo::kCheckNumber), "1001");
    EXPECT_EQ(Item(*out[0], TXFDataInfo::kPayee), "Harbor Bank");
    EXPECT_EQ(Item(*out[0], TXFDataInfo::kMemo), "January interest");
    // The category stops at its own text although the detail line runs on to the note.
    EXPECT_EQ(Item(*out[0], TXFDataInfo::kCategory), "Interest Income");
}

TEST(TxfMergeKeys, CodesAndTheCopyTheyCarry)
{
    // Rounding works on the text of the amount. Halves go away from zero, a grouping comma is
    // dropped, and a carry may add a digit, as from 99.9 to 100.
    EXPECT_EQ(ztxMappingEngine::RoundToWhole("12.50"), "13");
    EXPECT_EQ(ztxMappingEngine::RoundToWhole("-12.50"), "-13");
    EXPECT_EQ(ztxMappingEngine::RoundToWhole("12.49"), "12");
    EXPECT_EQ(ztxMappingEngine::RoundToWhole("1,999.5"), "2000");
    EXPECT_EQ(ztxMappingEngine::RoundToWhole("99.9"), "100");
    struct Case {
        const char* key;
        uint16_t copy;
    } cases[] = {{"C001:L001", 1}, {"DHarbor:C012:L001", 12}, {"KIncome:Cash:C003:L001", 3}, {"L001", 0}, {"XC5", 0}};
    for (const Case& c : cases) {
        const std::string key = c.key;
        // The copy is a whole key part of C and digits. "DHarbor:C012:L001" gives 12, and "Cash"
        // is passed over although it starts with C. In "XC5" the C does not start a part, so the
        // result is 0.
        EXPECT_EQ(ztxMappingEngine::CopyFromKey(reinterpret_cast<const uint8_t*>(key.data()), uint16_t(key.size())),
                  c.copy)
            << c.key;
    }
}

// Keeps the reports in order, so a test can compare the whole sequence and not just the last
// value.
struct Progress : zimParseStatusCallback {
    std::vector<uint16_t> reports;
    void ReportParseProgress(uint16_t percent) override { reports.push_back(percent); }
};

class TxfParserTest : public imtest::ImportablesTest {
protected:
    void SetUp() override
    {
        imtest::ImportablesTest::SetUp();
        zimImportableFactory& factory = Factory(piptest::TxfFixture("TxfFormSet.xml"));
        zpError e(0);
        // The parser takes a raw pointer to the factory, so the factory has to exist first and
        // must outlive it.
        mParser = std::make_unique<ztxFormatParser>(e, &factory);
        ASSERT_TRUE(e.IsOK()) << fvtest::Printed(e);
    }
    void TearDown() override
    {
        // Takes things down in reverse: the instances, then the parser, and last the base class
        // with its factory.
        Clear();
        mParser.reset();
        imtest::ImportablesTest::TearDown();
    }
    // Parse fills mOut with instances the caller has to delete, and it may do so even when it ends
    // in an error.
    void Clear()
    {
        for (zimImportableInstance* instance : mOut)
            delete instance;
        mOut.clear();
    }
    // Parses text with the fixture's parser or the one passed in. Earlier results are deleted
    // first, so mOut and the progress reports belong to the latest call. A maximum of 0 sets no
    // limit of the caller's; the form set's own limit still applies.
    zpError Parse(const std::string& text, uint16_t maximum = 0, ztxFormatParser* parser = nullptr)
    {
        Clear();
        mProgress.reports.clear();
        TextStream in(text);
        zpError e(0);
        (parser != nullptr ? parser : mParser.get())->Parse(e, in.Get(), nullptr, nullptr, mOut, maximum, &mProgress);
        return e;
    }
    // name[#occurrence].value of the instances parsed, as the value holds it.
    std::string Value(const char* name, size_t occurrence, const char* value)
    {
        // The count goes down only when the name matches, because && skips its right side
        // otherwise. Occurrence 1 of "INTEREST" is thus the second INTEREST instance, whatever
        // lies between them.
        for (zimImportableInstance* instance : mOut)
            if (instance->GetName().Compare(name) == 0 && occurrence-- == 0) {
                // The cast is unchecked: the name passed must be that of a value and not of a
                // nested instance. An unknown name gives null.
                auto* v = static_cast<zimImportableValue*>(instance->FindValueByName(value, 0));
                return v != nullptr ? Holds(v->GetValue()) : "<no value>";
            }
        return "<no instance>";
    }
    size_t Count(const char* name) const
    {
        size_t n = 0;
        for (zimImportableInstance* instance : mOut)
            n += instance->GetName().Compare(name) == 0 ? 1 : 0;
        return n;
    }

    std::unique_ptr<ztxFormatParser> mParser;
    // Owned by the fixture through raw pointers; Clear deletes them before each parse and at the
    // end.
    std::vector<zimImportableInstance*> mOut;
    Progress mProgress;
};

TEST_F(TxfParserTest, TheParserNamesItsFormatAndIndexesTheLists)
{
    EXPECT_EQ(S(mParser->GetFormatName()), "TXF");
    EXPECT_EQ(mParser->GetFormatKind(), 0u);
    EXPECT_EQ(mParser->GetKeepSigns(), 0);
    const ztxMappingIndex* index = mParser->GetMappingIndex();
    ASSERT_NE(index, nullptr);
    ASSERT_EQ(index->GetListCount(), 2);
    // The two lists share the versions out: 1 to 99 go to the first, and the second starts at 100.
    EXPECT_EQ(index->GetListInfo(0)->lowVersion, 1);
    EXPECT_EQ(index->GetListInfo(0)->highVersion, 99);
    EXPECT_EQ(index->GetListInfo(1)->lowVersion, 100);
    EXPECT_EQ(index->GetListInfo(1)->attributeIndex, 1);
}

TEST_F(TxfParserTest, TwoInterestRecordsGiveTwoInstancesWithProgress)
{
    ASSERT_TRUE(Parse(piptest::TxfFixture("Interest.txf")).IsOK());
    ASSERT_EQ(mOut.size(), 2u);
    // Sorted by key: the descriptions.
    EXPECT_EQ(Value("INTEREST", 0, "PAYER"), "Copper Credit Union");
    EXPECT_EQ(Value("INTEREST", 0, "AMT"), "40.50");
    EXPECT_EQ(Value("INTEREST", 1, "PAYER"), "Harbor Bank");
    EXPECT_EQ(Value("INTEREST", 1, "AMT"), "125.00");
    EXPECT_EQ(mOut[0]->GetCopyNumber(), 1);
    // One report at the start and one after each record: with two records, 1 of 2 is 50 and 2 of 2
    // is 100.
    EXPECT_EQ(mProgress.reports, (std::vector<uint16_t>{0, 50, 100}));
}

TEST_F(TxfParserTest, AMixedFileMapsEachKindAndCountsStockDetails)
{
    ASSERT_TRUE(Parse(piptest::TxfFixture("Mixed.txf")).IsOK());
    EXPECT_EQ(Count("INTEREST"), 2u);
    EXPECT_EQ(Count("DIVIDEND"), 1u);
    EXPECT_EQ(Count("STOCKINFO"), 1u);
    // Five records give four instances, because the two N487 records merge into one dividend. Its
    // 311.25 includes the 1.00 of the summary.
    EXPECT_EQ(mOut.size(), 4u);
    // The payee comes from the detail line's free form.
    EXPECT_EQ(Value("INTEREST", 0, "PAYER"), "Harbor Bank");
    EXPECT_EQ(Value("INTEREST", 1, "PAYER"), "Quarry Savings");
    // The kept summary adds to the dividend of its description; the dropped one adds nothing.
    EXPECT_EQ(Value("DIVIDEND", 0, "AMT"), "311.25");
    EXPECT_EQ(Value("INTEREST", 0, "AMT"), "12.00");
    EXPECT_EQ(mParser->GetStockDetails(), 1u);
    for (zimImportableInstance* instance : mOut)
        if (instance->GetName().Compare("STOCKINFO") == 0) {
            // The amounts of a sale sit in a child instance, one level below the STOCKINFO that
            // names it. The assertion guards the GetChild(0) that follows.
            ASSERT_EQ(instance->GetChildCount(), 1);
            auto* details = static_cast<zimImportableInstance*>(instance->GetChild(0));
            auto* cost = static_cast<zimImportableValue*>(details->FindValueByName("COST", 0));
            auto* sales = static_cast<zimImportableValue*>(details->FindValueByName("SALES", 0));
            ASSERT_NE(cost, nullptr);
            ASSERT_NE(sales, nullptr);
            EXPECT_EQ(Holds(cost->GetValue()), "1000.00");
            EXPECT_EQ(Holds(sales->GetValue()), "1500.00");
        }
}

TEST_F(TxfParserTest, AnUnclosedLastRecordIsImportedOrTheFileIsRefusedWhole)
{
    // Issue #233: the record after the last "^" is imported ...
    ASSERT_TRUE(Parse(std::string(kHeader) + "N287\nC1\nPHarbor\n$1.00\n^\nN287\nC2\nPQuarry\n$7.25").IsOK());
    ASSERT_EQ(mOut.size(), 2u);
    // Occurrence 1 is the record without a caret: its key carries copy 2 and a later description,
    // so it sorts behind Harbor.
    EXPECT_EQ(Value("INTEREST", 1, "PAYER"), "Quarry");
    EXPECT_EQ(Value("INTEREST", 1, "AMT"), "7.25");
    // ... or, when it fits no layout, the file is refused and nothing is imported.
    EXPECT_EQ(Parse(std::string(kHeader) + "N287\nC1\nPHarbor\n$1.00\n^\nN287\nPQuarry\nD01/02/2026\n").GetCode(),
              ktxErrLayout);
    // ReadTransactions would keep the good first record, but Parse hands out no instance at all
    // when a later record cannot be read.
    EXPECT_TRUE(mOut.empty());
}

TEST_F(TxfParserTest, UnmappedReferencesAddNothingAndRaiseNothing)
{
    // Both records are well formed and fit a layout; they only lack a mapping, which is not an
    // error.
    ASSERT_TRUE(Parse(std::string(kHeader) + "N999\n$1.00\n^\nN1\nPX\n^\n").IsOK());
    EXPECT_TRUE(mOut.empty());
    // A file without records maps nothing.
    ASSERT_TRUE(Parse(kHeader).IsOK());
    EXPECT_TRUE(mOut.empty());
}

TEST_F(TxfParserTest, AMergeKeyFillsOneInstanceAndACopyASecondOne)
{
    const std::string same = std::string(kHeader) + "N287\nC1\nPHarbor\n$1.00\n^\nN287\nC1\nPHarbor\n$2.50\n^\n";
    ASSERT_TRUE(Parse(same).IsOK());
    ASSERT_EQ(mOut.size(), 1u);
    // Both records have the same description, copy and line, hence the same key, and their amounts
    // add up: 1.00 + 2.50 = 3.50.
    EXPECT_EQ(Value("INTEREST", 0, "AMT"), "3.50");
    const std::string copies = std::string(kHeader) + "N287\nC1\nPHarbor\n$1.00\n^\nN287\nC12\nPHarbor\n$2.50\n^\n";
    ASSERT_TRUE(Parse(copies).IsOK());
    ASSERT_EQ(mOut.size(), 2u);
    EXPECT_EQ(mOut[0]->GetCopyNumber(), 1);
    EXPECT_EQ(mOut[1]->GetCopyNumber(), 12);
    EXPECT_EQ(Value("INTEREST", 1, "AMT"), "2.50");
    ASSERT_NE(mOut[1]->GetTag(), nullptr);
    // The key is D with the description, then copy and line padded to three digits: C12 becomes
    // C012, and the missing L line counts as 1. The tag is read by its length, so it need not end
    // in a zero byte.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mOut[1]->GetTag()->GetBytes()), mOut[1]->GetTag()->GetLength()),
              "DHarbor:C012:L001");
    // Without key parts the instance is matched within its record only.
    ASSERT_TRUE(Parse(std::string(kHeader) + "N290\n$1.00\n^\nN290\n$2.00\n^\n").IsOK());
    // The two N290 records are alike, yet they stay apart because there is no key by which to find
    // the first.
    ASSERT_EQ(mOut.size(), 2u);
    EXPECT_EQ(mOut[0]->GetTag(), nullptr);
}

TEST_F(TxfParserTest, MinusPrefixesNegateUnlessSignsAreKept)
{
    ASSERT_TRUE(Parse(std::string(kHeader) + "N288\nC1\n$125.00\n^\nN288\nC2\n$-40\n^\n").IsOK());
    ASSERT_EQ(mOut.size(), 2u);
    // The mapping's minus turns the sign of whatever the file holds: 125.00 becomes -125.00 and
    // -40 becomes 40.00.
    EXPECT_EQ(Value("SIGNED", 0, "AMT"), "-125.00");
    EXPECT_EQ(Value("SIGNED", 1, "AMT"), "40.00");
    zpError e(0);
    // Uses the same factory and so the same mappings as mParser. The last argument, 1, keeps the
    // signs, so the file's own sign comes through unchanged.
    ztxFormatParser keeping(e, "TXF", mFactory.get(), 1);
    ASSERT_TRUE(e.IsOK());
    ASSERT_TRUE(Parse(std::string(kHeader) + "N288\nC1\n$125.00\n^\nN288\nC2\n$-40\n^\n", 0, &keeping).IsOK());
    EXPECT_EQ(Value("SIGNED", 0, "AMT"), "125.00");
    EXPECT_EQ(Value("SIGNED", 1, "AMT"), "-40.00");
}

TEST_F(TxfParserTest, WholeNumbersRoundHalvesAwayFromZero)
{
    ASSERT_TRUE(Parse(std::string(kHeader) + "N289\nC1\n$12.50\n^\nN289\nC2\n$-12.50\n^\nN289\nC3\n$12.49\n^\n").IsOK());
    ASSERT_EQ(mOut.size(), 3u);
    EXPECT_EQ(Value("WHOLE", 0, "NUM"), "13");
    // Away from zero means -13 here; rounding halves upwards would give -12. The 12.49 below stays
    // under the half and drops to 12.
    EXPECT_EQ(Value("WHOLE", 1, "NUM"), "-13");
    EXPECT_EQ(Value("WHOLE", 2, "NUM"), "12");
}

TEST_F(TxfParserTest, StateRecordsAndLiterals)
{
    ASSERT_TRUE(Parse(std::string(kHeader) + "N700\nPOH\nD04/15/2026\n$300.00\n^\n").IsOK());
    ASSERT_EQ(mOut.size(), 1u);
    EXPECT_EQ(Value("STATE", 0, "STATE"), "OH");
    EXPECT_EQ(Value("STATE", 0, "PAID"), "04/15/2026");
    EXPECT_EQ(Value("STATE", 0, "AMT"), "300.00");
    // No line of the record holds this text; it is a literal in the mapping.
    EXPECT_EQ(Value("STATE", 0, "KIND"), "state payment");
}

TEST_F(TxfParserTest, TheVersionChoosesTheList)
{
    ASSERT_TRUE(Parse("V150\n^\nN287\nPHarbor\n$5.00\n^\n").IsOK());
    ASSERT_EQ(mOut.size(), 1u);
    // The same N287 that gives INTEREST under version 42 gives DIVIDEND here, since 150 falls to
    // the second list.
    EXPECT_EQ(Value("DIVIDEND", 0, "AMT"), "5.00");
    // No list covers version 300.
    ASSERT_TRUE(Parse("V300\n^\nN287\nPHarbor\n$5.00\n^\n").IsOK());
    EXPECT_TRUE(mOut.empty());
}

TEST_F(TxfParserTest, LimitsOfTheFormSetAndTheCaller)
{
    ASSERT_EQ(Parse(piptest::TxfFixture("Interest.txf"), 1).GetCode(), ktxErrCallerLimit);
    // The limit shows only when it is passed, and the instance that passes it is kept: a maximum
    // of 1 leaves two. Callers must go by the error, not by the size.
    EXPECT_EQ(mOut.size(), 2u);
    // Exactly as many instances as the maximum is still within the limit.
    EXPECT_TRUE(Parse(piptest::TxfFixture("Interest.txf"), 2).IsOK());
    std::string many = kHeader;
    // Runs one past the limit. Each record needs its own key, or records would merge and never
    // reach it: C goes from 1 to 60000, which fits a 16-bit copy number, and then L goes up, so i
    // = 60000 gives C1 with L2.
    for (uint32_t i = 0; i <= zimFormatParser::kDefaultImportLimit; ++i)
        many += "N287\nC" + std::to_string(i % 60000 + 1) + "\nL" + std::to_string(i / 60000 + 1) + "\n$1.00\n^\n";
    ASSERT_EQ(Parse(many).GetCode(), ktxErrFormSetLimit);
    EXPECT_EQ(mOut.size(), size_t(zimFormatParser::kDefaultImportLimit) + 1);
}

TEST_F(TxfParserTest, BadRecordsEndTheParseWithTheirCode)
{
    EXPECT_EQ(Parse(std::string(kHeader) + "N287\n$1\n^\nN287\nPA\nPB\n^\n").GetCode(), ktxErrLayout);
    // The version is checked before any record counts, so the well-formed record below the header
    // does not help.
    EXPECT_EQ(Parse("V0\n^\nN287\n$1\n^\n").GetCode(), ktxErrNoVersion);
    EXPECT_EQ(Parse("V042\n").GetCode(), ktxErrHeaderEnd);
    EXPECT_EQ(Parse(std::string(kHeader) + "$1\n^\n").GetCode(), ktxErrNoReference);
    EXPECT_TRUE(mOut.empty());
}

}  // namespace
