/*
 * Checks how OFX aggregates are turned into importable instances. The fixture builds an index of
 * mapping lists by version range, an expression evaluator and an engine that is given pointers to
 * both. A test selects a version first, parses a document, and passes aggregates to MapAggregate
 * one at a time; finished instances are appended to mOut. That vector is also state for the
 * engine, since the number in a new instance's tag depends on the instances already in it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Src/High/SS/Importables/imInst.h"
#include "Src/High/SS/Importables/imUTag.h"
#include "Src/High/SS/Pip/pipEval.h"
#include "Src/High/SS/Pip/pipOFXUt.h"
#include "Src/High/SS/Pip/pipOfxEn.h"
#include "Src/High/SS/Pip/pipOfxIx.h"
#include "Tests/Src/High/SS/Pip/PipFixture.h"

namespace {

using piptest::S;

zpString Z(const char* text)
{
    zpString s;
    s.Assign(text);
    return s;
}

// Yields an empty string for a null node or a missing tag. The text is built from the tag's stated
// length, not from a terminating zero.
std::string TagText(const zimImportableOrValueBase* node)
{
    const zimUniqueInstanceTag* tag = node != nullptr ? node->GetTag() : nullptr;
    return tag != nullptr ? std::string(reinterpret_cast<const char*>(tag->GetBytes()), tag->GetLength()) : "";
}

// The instances in mOut are raw pointers owned by the fixture, which deletes them after each test.
// The parser is kept as a member so that the DOM nodes stay valid for as long as a test uses them.
class OfxEngineTest : public imtest::ImportablesTest {
protected:
    void SetUp() override
    {
        imtest::ImportablesTest::SetUp();
        zimImportableFactory& factory = Factory(piptest::OfxFixture("OfxMappings.xml"));
        zpError e(0);
        mIndex = std::make_unique<zpipOfxMappingIndex>(e, factory.GetFormSetTemplateList());
        ASSERT_TRUE(e.IsOK()) << fvtest::Printed(e);
        mEvaluator = std::make_unique<zpipExpressionEvaluator>(zpipExpressionEvaluator::kModeOFX, &factory, 0);
        mEngine = std::make_unique<zpipOfxMappingEngine>(mIndex.get(), &factory, mEvaluator.get());
    }
    void TearDown() override
    {
        // Instances go first and the base class comes last, because the factory they were made
        // with belongs to the base fixture. The engine is released before the evaluator and the
        // index, whose raw pointers it was given.
        for (zimImportableInstance* instance : mOut)
            delete instance;
        mOut.clear();
        mEngine.reset();
        mEvaluator.reset();
        mIndex.reset();
        mParser.reset();
        imtest::ImportablesTest::TearDown();
    }
    // Maps every child of the document element of xml.
    zpError MapAll(const std::string& xml, const char* version = "202")
    {
        // Without a matching version nothing is parsed, and the selection error is returned as it
        // is.
        zpError e = mIndex->SelectVersion(Z(version));
        if (e.IsError())
            return e;
        mParser = piptest::ParseText(xml);
        if (mParser == nullptr)
            return zpError(kpipErrXml);
        xercesc::DOMNode* root = mParser->GetDocumentElement();
        const uint16_t n = mParser->CountChildElements(root);
        std::vector<xercesc::DOMNode*> aggregates;
        for (uint16_t i = 0; i < n; ++i)
            aggregates.push_back(mParser->GetChildElement(root, i));
        mEngine->SetProgressTotals(0, n);
        // The loop does not stop at an error; the same zpError goes into each call and its final
        // state is returned.
        for (xercesc::DOMNode* aggregate : aggregates)
            mEngine->MapAggregate(e, *mParser, aggregate, nullptr, mOut, nullptr);
        return e;
    }
    static std::string Value(const zimImportableInstance* node, const char* name, const char* tag = nullptr)
    {
        zimUniqueInstanceTag key;
        if (tag != nullptr) {
            EXPECT_TRUE(key.CopyBytes(uint16_t(std::strlen(tag)), reinterpret_cast<const uint8_t*>(tag)).IsOK());
        }
        const auto* value = static_cast<const zimImportableValue*>(node->FindChild(name, tag ? &key : nullptr, true));
        return value != nullptr ? Holds(value->GetValue()) : "<none>";
    }
    // "tag=amount" for every D under node, in order.
    static std::string Details(const zimImportableInstance* node)
    {
        std::string out;
        for (uint16_t i = 0; i < node->GetChildCount(); ++i) {
            const auto* child = static_cast<const zimImportableInstance*>(node->GetChild(i));
            if (child->GetName() != "D")
                continue;
            out += (out.empty() ? "" : " ") + TagText(child) + "=" + Value(child, "AMT");
        }
        return out;
    }

    std::unique_ptr<zpipOfxMappingIndex> mIndex;
    std::unique_ptr<zpipExpressionEvaluator> mEvaluator;
    std::unique_ptr<zpipOfxMappingEngine> mEngine;
    std::unique_ptr<zpipXMLParser> mParser;
    std::vector<zimImportableInstance*> mOut;
};

TEST_F(OfxEngineTest, VersionRangesOfOfxListsOnly)
{
    ASSERT_EQ(mIndex->GetRanges().size(), 2u);
    EXPECT_EQ(S(mIndex->GetRanges()[0].low), "102");
    EXPECT_EQ(S(mIndex->GetRanges()[1].high), "220");
    // Here 202 in the code column is an error number, not an OFX version. Version 205 falls into
    // the gap between the two ranges and 221 lies above the upper limit of 220.
    struct Case {
        const char* version;
        Error_t_t code;
        const char* low;
    } cases[] = {{"102", 0, "102"}, {"203", 0, "102"}, {"205", 202, nullptr}, {"211", 0, "211"}, {"221", 202, nullptr}};
    for (const Case& c : cases) {
        const zpError e = mIndex->SelectVersion(Z(c.version));
        EXPECT_EQ(e.GetCode(), c.code) << c.version;
        // A failed selection must also drop the list chosen by the row before, so 205 leaves no
        // current list although 203 had just selected one.
        if (c.low == nullptr) {
            EXPECT_EQ(mIndex->GetCurrentList(), nullptr);
            EXPECT_EQ(S(mIndex->GetVersion()), "");
            // Searched again, not remembered as a failure.
            EXPECT_EQ(mIndex->SelectVersion(Z(c.version)).GetCode(), 202);
            continue;
        }
        ASSERT_NE(mIndex->GetCurrentList(), nullptr);
        zpString low;
        mIndex->GetCurrentList()->GetLowVersion(low);
        EXPECT_EQ(S(low), c.low);
    }
}

TEST_F(OfxEngineTest, W2RecordsBecomeNumberedInstances)
{
    zpError e(0);
    mParser = zpipOFXUtils::ParseResponse(e, piptest::OfxFixture("W2Response.xml"));
    ASSERT_NE(mParser, nullptr);
    ASSERT_TRUE(mIndex->SelectVersion(zpipOFXUtils::GetOFXVersion(e, *mParser)).IsOK());
    xercesc::DOMNode* rs = zpipOFXUtils::FindFirstElement(mParser->GetDocumentElement(), "TAXW2RS");
    std::vector<xercesc::DOMNode*> records;
    for (uint16_t i = 0; i < mParser->CountChildElements(rs); ++i)
        records.push_back(mParser->GetChildElement(rs, i));
    mEngine->SetProgressTotals(0, uint32_t(records.size()));
    for (xercesc::DOMNode* record : records)
        mEngine->MapAggregate(e, *mParser, record, nullptr, mOut, nullptr);
    ASSERT_TRUE(e.IsOK()) << fvtest::Printed(e);
    ASSERT_EQ(mOut.size(), 2u);
    // The tag is the name W2 followed by the number 1, not a 21.
    EXPECT_EQ(TagText(mOut[0]), "W21");
    EXPECT_EQ(TagText(mOut[1]), "W22");
    EXPECT_EQ(Value(mOut[0], "EMPNAME"), "Harbor Mills");
    EXPECT_EQ(Value(mOut[0], "WAGES"), "52000.00");
    EXPECT_EQ(Value(mOut[1], "EMPNAME"), "Copper & Slate");
    EXPECT_EQ(Value(mOut[1], "FEDWH"), "400.00");
    EXPECT_EQ(mEngine->GetAggregatesDone(), 2u);
}

TEST_F(OfxEngineTest, InterestAggregatesAreNumberedAndEmptyOnesDropped)
{
    // The second aggregate contains only an element without a mapping, so it yields no instance
    // and uses up no number. Second Bank therefore gets INTERESTINCOME2, while the W-2 record
    // starts its own count at 1.
    ASSERT_TRUE(MapAll("<OFX><INTERESTINCOME><PAYER>First Bank</PAYER><AMT>1.50</AMT></INTERESTINCOME>"
                       "<INTERESTINCOME><OTHER>x</OTHER></INTERESTINCOME>"
                       "<INTERESTINCOME><PAYER>Second Bank</PAYER></INTERESTINCOME><TAXW2_V100/></OFX>")
                    .IsOK());
    ASSERT_EQ(mOut.size(), 3u);
    EXPECT_EQ(TagText(mOut[0]), "INTERESTINCOME1");
    EXPECT_EQ(TagText(mOut[1]), "INTERESTINCOME2");
    EXPECT_EQ(Value(mOut[1], "PAYER"), "Second Bank");
    // An empty W-2 record still yields its instance.
    EXPECT_EQ(TagText(mOut[2]), "W21");
}

TEST_F(OfxEngineTest, RepeatedElementsLimitsAndTheFirstOccurrenceFlag)
{
    // The same eight details go to three mappings. The first keeps all eight, the second stops
    // after four, and the third puts them all into one instance, where 1 + 2 + ... + 8 = 36.
    std::string details;
    for (int i = 1; i <= 8; ++i)
        details += "<DETAIL><AMT>" + std::to_string(i) + ".00</AMT></DETAIL>";
    ASSERT_TRUE(MapAll("<OFX><ALL>" + details + "</ALL><LIMITED>" + details + "</LIMITED><FIRSTONLY>" + details +
                       "</FIRSTONLY></OFX>")
                    .IsOK());
    ASSERT_EQ(mOut.size(), 3u);
    EXPECT_EQ(Details(mOut[0]), "1=1.00 2=2.00 3=3.00 4=4.00 5=5.00 6=6.00 7=7.00 8=8.00");
    EXPECT_EQ(Details(mOut[1]), "1=1.00 2=2.00 3=3.00 4=4.00");
    // All eight went to occurrence 1, whose amount adds them up.
    EXPECT_EQ(Details(mOut[2]), "1=36.00");
}

TEST_F(OfxEngineTest, AcceptedNamesAndUnmappedAggregates)
{
    ASSERT_TRUE(mIndex->SelectVersion(Z("202")).IsOK());
    mParser = piptest::ParseText("<OFX><INTERESTINCOME><PAYER>P</PAYER></INTERESTINCOME><NOTMAPPED/></OFX>");
    xercesc::DOMNode* root = mParser->GetDocumentElement();
    xercesc::DOMNode* interest = mParser->GetChildElement(root, 0);
    xercesc::DOMNode* unmapped = mParser->GetChildElement(root, 1);
    mEngine->SetProgressTotals(0, 2);
    // An aggregate whose name is not in the accepted list is skipped and does not count as done.
    // With no list given, an aggregate without a mapping does count, yet it creates no instance
    // and raises no error.
    const std::vector<zpString> onlyW2 = {Z("TAXW2_V100")};
    zpError e(0);
    mEngine->MapAggregate(e, *mParser, interest, &onlyW2, mOut, nullptr);
    EXPECT_EQ(mOut.size(), 0u);
    EXPECT_EQ(mEngine->GetAggregatesDone(), 0u);
    mEngine->MapAggregate(e, *mParser, unmapped, nullptr, mOut, nullptr);
    EXPECT_EQ(mEngine->GetAggregatesDone(), 1u);
    EXPECT_TRUE(e.IsOK());
}

TEST_F(OfxEngineTest, NumberedTagsCountTheSameImportableOnly)
{
    ASSERT_TRUE(MapAll("<OFX><TAXW2_V100/><INTERESTINCOME><PAYER>P</PAYER></INTERESTINCOME><TAXW2_V100/></OFX>").IsOK());
    zpError e(0);
    // mOut holds W21, INTERESTINCOME1 and W22 at this point. Only the two W2 instances count, so
    // the next tag is W23. The caller owns the returned tag.
    std::unique_ptr<zimUniqueInstanceTag> tag(zpipOfxMappingEngine::MakeNumberedTag(e, Z("W2"), mOut));
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(TagText(mOut[2]), "W22");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(tag->GetBytes()), tag->GetLength()), "W23");
    // MakeTag uses the text as it is, without adding a number, and the length of 2 shows that no
    // terminating zero is stored.
    std::unique_ptr<zimUniqueInstanceTag> plain(zpipOfxMappingEngine::MakeTag(e, "12"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetLength(), 2);
}

}  // namespace
