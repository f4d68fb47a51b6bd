// Node post-processing: the rounder from "RoundTo", blank-if-zero,
// zero-if-blank, copies of repeating values and the per-copy post-processing.
#include "Src/QKN/CalcEngine/src/PostProcessing.h"

#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"
#include "Src/QKN/CalcEngine/src/StringValue.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace {

using namespace qkn;

// Parses the markup and hands its root element to LoadFromXML. The document is destroyed on
// return, so the tests use the result when its markup no longer exists. A parse error is recorded
// as a failure but does not stop the helper.
NodePostProcessing Loaded(const std::string& markup)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(markup.c_str())) << markup;
    NodePostProcessing post;
    post.LoadFromXML(document.document_element());
    return post;
}

// Keeps nine decimal places, so that inputs such as 1.23456 reach the rounder unshortened.
ValuePtr Number(const char* text)
{
    return std::make_shared<NumericValue>(text, 9);
}

TEST(PostProcessingTest, BlankAndZeroRulesFollowTheRounding)
{
    struct Case {
        const char* markup;
        ValuePtr input;
        bool blank;
        const char* text;
    };
    // Rounding comes before the zero test: 0.004 becomes 0.00 and is blanked, while 0.005 becomes
    // 0.01 and stays. With both flags set, a zero and a blank number both end blank. ZeroIfBlank
    // fills a blank number at the rounder's places, "0.00" under Cents, but leaves a blank string
    // blank.
    const Case cases[] = {
        {"<PostProcessing><RoundTo><Cents/></RoundTo><BlankIfZero/></PostProcessing>", Number("0.004"), true, ""},
        {"<PostProcessing><RoundTo><Cents/></RoundTo><BlankIfZero/></PostProcessing>", Number("0.005"), false, "0.01"},
        {"<PostProcessing><BlankIfZero/><ZeroIfBlank/></PostProcessing>", Number("0"), true, ""},
        {"<PostProcessing><BlankIfZero/><ZeroIfBlank/></PostProcessing>", std::make_shared<NumericValue>(), true, ""},
        {"<PostProcessing><RoundTo><Cents/></RoundTo><ZeroIfBlank/></PostProcessing>",
         std::make_shared<NumericValue>(), false, "0.00"},
        {"<PostProcessing><RoundTo><Cents/></RoundTo><ZeroIfBlank/></PostProcessing>", Number("0"), false, "0.00"},
        {"<PostProcessing><ZeroIfBlank/></PostProcessing>", std::make_shared<StringValue>(), true, ""},
        {"<PostProcessing><RoundTo><Dollars/></RoundTo></PostProcessing>", Number("2.5"), false, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        const NodePostProcessing post = Loaded(c.markup);
        const ValuePtr result = post.Apply(c.input);
        EXPECT_EQ(result->IsBlank(), c.blank);
        // The text is compared for non-blank results only, so the empty text in the blank rows is
        // a filler.
        if (!c.blank) {
            EXPECT_EQ(result->ToString(), c.text);
        }
        // Blanking a number must still give a numeric value, not a value of another kind.
        EXPECT_EQ(result->GetType(), c.input->GetType());
    }
}

TEST(PostProcessingTest, ANodeWithoutRoundToDoesNotRound)
{
    const NodePostProcessing post = Loaded("<PostProcessing/>");
    EXPECT_EQ(post.GetRounder(), RounderFactory::GetInstance().GetNoOpRounder());
    const ValuePtr value = Number("1.23456");
    // This compares pointers: with no rounder and no flags, the input object itself comes back.
    EXPECT_EQ(post.Apply(value), value);
    NodePostProcessing none;
    // An empty node stands for an element that is absent, and it gives the same defaults as an
    // empty element.
    none.LoadFromXML(pugi::xml_node());
    EXPECT_EQ(none.GetRounder(), RounderFactory::GetInstance().GetNoOpRounder());
    EXPECT_FALSE(none.IsBlankIfZero());
    // Leaving RoundTo out means no rounding, but a RoundTo without a rounder inside is refused.
    EXPECT_THROW(Loaded("<PostProcessing><RoundTo/></PostProcessing>"), InvalidCalcNodeXMLException);
}

TEST(PostProcessingTest, CopiesAreProcessedOneByOneUnderAScalarRounder)
{
    // The root is called "P" here and the settings still load, so the name of the root element
    // does not matter.
    const NodePostProcessing post = Loaded("<P><RoundTo><Cents/></RoundTo><BlankIfZero/></P>");
    const MultiCopyValue value({{"u1", Number("0.001")}, {"u2", Number("2.345")}});
    const ValuePtr result = post.Apply(std::make_shared<MultiCopyValue>(value));
    ASSERT_TRUE(result->IsMultiCopy());
    // A copy that is blanked keeps its key. The value 0.001 rounds to 0.00 and turns blank under
    // "u1", while 2.345 becomes 2.35 under "u2".
    EXPECT_EQ(result->AsMultiCopy().GetKeys(), value.GetKeys());
    EXPECT_TRUE(result->AsMultiCopy().GetValue("u1")->IsBlank());
    EXPECT_EQ(result->AsMultiCopy().GetValue("u2")->ToString(), "2.35");
    // Post-processing builds new values; the input still shows its nine places.
    EXPECT_EQ(value.GetValue("u2")->ToString(), "2.345000000");
}

TEST(PostProcessingTest, AMultiCopyRounderRoundsTheWholeValue)
{
    // Here the rounder takes the repeating value as a whole, so BlankIfZero is not applied to each
    // copy and the zero under "u1" stays a zero.
    const NodePostProcessing post = Loaded("<P><RoundTo><MultiCopy><Cents/></MultiCopy></RoundTo><BlankIfZero/></P>");
    const ValuePtr result = post.Apply(std::make_shared<MultiCopyValue>(MultiCopyValue({{"u1", Number("0")}})));
    EXPECT_FALSE(result->AsMultiCopy().GetValue("u1")->IsBlank());

    // The post-processing for a single copy takes the rounder found inside MultiCopy, which is the
    // shared Cents rounder, and leaves the blank-if-zero rule behind.
    const std::shared_ptr<PostProcessing> copy = post.GetCopyPostProcessing();
    EXPECT_EQ(copy->GetRounder(), RounderFactory::GetInstance().GetCentsRounder());
    EXPECT_FALSE(copy->Apply(Number("0"))->IsBlank());
    const std::shared_ptr<PostProcessing> structCopy = post.GetStructCopyPostProcessing();
    EXPECT_EQ(structCopy->GetRounder(), RounderFactory::GetInstance().GetCentsRounder());
}

TEST(PostProcessingTest, CopyPostProcessingsFallBackAndNeverBlank)
{
    // A Cents rounder has no inner rounder to pass on. Single copies therefore fall back to the
    // no-op rounder and struct copies to the factory's shared struct rounder.
    const NodePostProcessing post = Loaded("<P><RoundTo><Cents/></RoundTo><BlankIfZero/><ZeroIfBlank/></P>");
    const std::shared_ptr<PostProcessing> copy = post.GetCopyPostProcessing();
    EXPECT_EQ(copy->GetRounder(), RounderFactory::GetInstance().GetNoOpRounder());
    EXPECT_FALSE(copy->Apply(Number("0"))->IsBlank());
    // ZeroIfBlank is dropped as well: a blank copy stays blank although the node asks for zero.
    EXPECT_TRUE(copy->Apply(std::make_shared<NumericValue>())->IsBlank());
    EXPECT_EQ(post.GetStructCopyPostProcessing()->GetRounder(), RounderFactory::GetInstance().GetStructRounder());
}

} // namespace
