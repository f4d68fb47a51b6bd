// The help code tree and its decoder: bytes, phrases, the bit stream, damaged trees and texts,
// and the attribute read from a template written with the template builder.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/Low/AT/Help/hhCmprss.h"
#include "Tests/Src/Low/AT/Help/hhTreeBlock.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"

namespace {

using Block = std::vector<uint8_t>;

using hhtest::Tree;

// The order matters: the first phrase becomes symbol 256, the next 257. The caller owns the
// glossary and hands it over to the code.
std::unique_ptr<zhhGlossary> Phrases(const std::vector<std::string>& phrases)
{
    auto glossary = std::make_unique<zhhGlossary>(20, 20, 4, 4);
    zpError error(0);
    for (const std::string& p : phrases)
        glossary->Add(error, p.data(), static_cast<uint16_t>(p.size()));
    EXPECT_EQ(error.GetCode(), 0);
    return glossary;
}

// The text has the full expanded length even after an error; whatever was not written is still
// zero bytes.
struct Decoded {
    std::string text;
    Error_t_t code;
};

Decoded Decode(const zhhAttCompression& code, const Block& stored, uint32_t expanded)
{
    // Decode writes into a buffer the caller provides, so it is sized to the expanded length
    // beforehand.
    std::string out(expanded, '\0');
    zpError error(0);
    code.Decode(error, reinterpret_cast<uint8_t*>(out.data()), expanded, stored.data(),
                static_cast<uint32_t>(stored.size()));
    return {out, error.GetCode()};
}

}  // namespace

TEST(HelpCompression, BytesFromOneInnerNode)
{
    // The first child of a node is taken on bit 1 and the second on bit 0. 0xA0 starts with 1, 0,
    // 1 and so gives A, B, A.
    const Block tree = Tree(7, {{65, 66}}, 0);
    zpError error(0);
    zhhAttCompression code(error, tree.data(), static_cast<uint32_t>(tree.size()), nullptr);
    ASSERT_EQ(error.GetCode(), 0);
    EXPECT_EQ(code.GetDictionaryID(), 7u);
    const Decoded d = Decode(code, {0xA0}, 3);
    EXPECT_EQ(d.code, 0);
    EXPECT_EQ(d.text, "ABA");
    // The bits run on across bytes; the expanded length alone ends the text.
    EXPECT_EQ(Decode(code, {0xFF, 0x00}, 12).text, "AAAAAAAABBBB");
}

TEST(HelpCompression, PhrasesAreWrittenWholeAndCounted)
{
    // Symbol 256 is the phrase, 257 the root.
    const Block tree = Tree(0x10002, {{256, 65}}, 1);
    zpError error(0);
    zhhAttCompression code(error, tree.data(), static_cast<uint32_t>(tree.size()), Phrases({"the "}));
    ASSERT_EQ(error.GetCode(), 0);
    EXPECT_EQ(code.GetDictionaryID(), 0x10002u);
    // Bits 1, 0, 1 give the phrase, A and the phrase again: 4 + 1 + 4 = 9 characters. The expanded
    // length counts characters, not symbols.
    EXPECT_EQ(Decode(code, {0xA0}, 9).text, "the Athe ");
    // A phrase that runs past the expanded length writes what fits and is refused.
    const Decoded cut = Decode(code, {0x80}, 2);
    EXPECT_EQ(cut.text, "th");
    EXPECT_EQ(cut.code, 11315);
}

TEST(HelpCompression, ATreeWithoutInnerNodesRepeatsItsRoot)
{
    const Block tree = Tree(0, {}, 0);
    zpError error(0);
    zhhAttCompression code(error, tree.data(), static_cast<uint32_t>(tree.size()), nullptr);
    ASSERT_EQ(error.GetCode(), 0);
    // With no phrases and no inner nodes the highest symbol, 255, is the root. Reaching it takes
    // no bits, so an empty stored text still fills all three bytes.
    EXPECT_EQ(Decode(code, {}, 3).text, "\xFF\xFF\xFF");
}

TEST(HelpCompression, DamageIsRefused)
{
    const Block good = Tree(1, {{65, 257}, {66, 67}}, 0);
    for (size_t cut = 0; cut < good.size(); ++cut) {
        zpError error(0);
        const Block part(good.begin(), good.begin() + static_cast<long>(cut));
        zhhAttCompression code(error, part.data(), static_cast<uint32_t>(part.size()), nullptr);
        EXPECT_EQ(error.GetCode(), 11315) << "cut at " << cut;
    }
    // treeCode is expected from building the code, and code from decoding stored to expanded bytes
    // with it.
    struct Case {
        const char* name;
        Block tree;
        int phrases;  // -1: no glossary, -2: one empty phrase
        Block stored;
        uint32_t expanded;
        Error_t_t treeCode;
        Error_t_t code;
    };
    // A child above the root is refused when the tree is built, while a missing phrase shows only
    // when the text uses it: with two phrases declared and one in the glossary, symbol 257 has
    // nothing behind it. The node that names itself never reaches a character. The empty phrase as
    // root uses no bits and adds no characters, so decoding could go on forever if it were not
    // refused.
    const Case cases[] = {
        {"child beyond the root", Tree(0, {{65, 300}}, 0), 0, {0}, 1, 11315, 0},
        {"bits run out", good, 0, {0xFF}, 9, 0, 11315},
        {"nothing stored", good, 0, {}, 1, 0, 11315},
        {"phrase the glossary lacks", Tree(0, {{257, 65}}, 2), 1, {0x80}, 1, 0, 11315},
        {"phrase without a glossary", Tree(0, {{256, 65}}, 1), -1, {0x80}, 1, 0, 11315},
        {"a node that names itself", Tree(0, {{256, 256}}, 0), 0, {0x00}, 1, 0, 11315},
        {"too many symbols", Tree(0, {}, 40000), 0, {}, 1, 11315, 0},
        {"an empty phrase as the only symbol", Tree(0, {}, 1), -2, {}, 4, 0, 11315},
    };
    for (const Case& c : cases) {
        zpError error(0);
        std::unique_ptr<zhhGlossary> glossary;
        // Zero phrases still make a glossary, an empty one, which is not the same as passing none.
        if (c.phrases >= 0)
            glossary = Phrases(std::vector<std::string>(static_cast<size_t>(c.phrases), "p"));
        else if (c.phrases == -2)
            glossary = Phrases({""});
        zhhAttCompression code(error, c.tree.data(), static_cast<uint32_t>(c.tree.size()), std::move(glossary));
        EXPECT_EQ(error.GetCode(), c.treeCode) << c.name;
        // There is nothing to decode with after a refused tree, so the last column is not checked
        // for those cases.
        if (error.IsError())
            continue;
        EXPECT_EQ(Decode(code, c.stored, c.expanded).code, c.code) << c.name;
    }
}

namespace {

// Writes a small template, one form with one field, and opens it. The attributes under test are
// put on the form set, where the code looks for its tree and glossary.
class CompressionTemplate : public fvtest::ValueWorld {
protected:
    void Open(const std::string& setAttributes)
    {
        Write("c.tpl", fvtest::Template(fvtest::HeaderHome(1, "C", 1, setAttributes) +
                                        fvtest::FormHome(2, "F", "C", 1, 1,
                                                         R"(<fields id="1900"><field id="A" kind="10"/></fields>)",
                                                         R"(copyType="1")")));
        // The base class has to be named: this Open hides the inherited one, and a plain call
        // would come back here with "C" as the attributes.
        fvtest::ValueWorld::Open("C");
    }
};

// Dictionary 5, one inner node over "A" and "B", no phrases; an empty glossary.
const char kTree[] = R"(<words id="8002">5 0 1 65 66 0</words>)";
// Kept apart from the tree so that a test can leave out either one.
const char kGlossary[] = R"(<words id="8007">0 0 0 0 0 0 0 0</words><words id="8008">0</words>)";

}  // namespace

TEST_F(CompressionTemplate, ReadsTheTreeAndTheGlossaryOfTheTemplate)
{
    Open(std::string(kTree) + kGlossary);
    zpError error(0);
    zhhAttCompression code(error, mSet->GetFormSetTemplate());
    ASSERT_EQ(error.GetCode(), 0) << fvtest::ErrorText(error);
    EXPECT_EQ(code.GetDictionaryID(), 5u);
    EXPECT_EQ(code.GetNodeCount(), 1);
    ASSERT_NE(code.GetGlossary(), nullptr);
    EXPECT_EQ(code.GetGlossary()->GetPhraseCount(), 0);
    // 0x60 is 0110 0000, so the first four bits give B, A, A, B.
    EXPECT_EQ(Decode(code, {0x60}, 4).text, "BAAB");
}

TEST_F(CompressionTemplate, MissingAttributesAreTheAttributeLayersError)
{
    struct Case {
        const char* name;
        std::string attributes;
    };
    const Case cases[] = {{"no tree", kGlossary}, {"no glossary", kTree}, {"nothing", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes the same template file anew, so the world of the case before is closed
        // first.
        CloseWorld();
        Open(c.attributes);
        zpError error(0);
        zhhAttCompression code(error, mSet->GetFormSetTemplate());
        // Leaving out either attribute gives 202, not the 11315 of a damaged tree, so missing and
        // damaged can be told apart.
        EXPECT_EQ(error.GetCode(), 202) << c.name;
    }
}
