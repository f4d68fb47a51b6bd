// The help phrase glossary read from a form-set template's attributes.
#include <gtest/gtest.h>

#include "Src/Low/AT/HyperHlp/hhGloss.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"

namespace {

class GlossaryTemplate : public fvtest::ValueWorld {
protected:
    void Open(const std::string& setAttributes)
    {
        Write("g.tpl", fvtest::Template(fvtest::HeaderHome(1, "G", 1, setAttributes) +
                                        fvtest::FormHome(2, "F", "G", 1, 1, R"(<fields id="1900"><field id="A" kind="10"/></fields>)",
                                                         R"(copyType="1")")));
        fvtest::ValueWorld::Open("G");
    }
};

}  // namespace

TEST_F(GlossaryTemplate, AMissingAttributeIsTheAttributeLayersError)
{
    // A header without its text, then neither.
    Open(R"(<words id="8007">0 0 2000 1000 0 0 50 25</words>)");
    zhhGlossary glossary(2000, 1000, 50, 25);
    zpError error(0);
    glossary.LoadFromAttributes(error, mSet->GetFormSetTemplate());
    EXPECT_EQ(error.GetCode(), 202) << fvtest::ErrorText(error);
    EXPECT_EQ(glossary.GetPhraseCount(), 0);
}

TEST_F(GlossaryTemplate, NoGlossaryAtAll)
{
    Open("");
    zhhGlossary glossary(2000, 1000, 50, 25);
    zpError error(0);
    glossary.LoadFromAttributes(error, mSet->GetFormSetTemplate());
    EXPECT_EQ(error.GetCode(), 202);
}

TEST_F(GlossaryTemplate, AHeaderThatPromisesMoreThanItHolds)
{
    // Three offset slots announced, none stored; the text attribute is an empty word list.
    Open(R"(<words id="8007">0 0 0 0 3 1 0 0</words><words id="8008">0</words>)");
    zhhGlossary glossary(0, 0, 0, 0);
    zpError error(0);
    glossary.LoadFromAttributes(error, mSet->GetFormSetTemplate());
    EXPECT_EQ(error.GetCode(), 11315);
    EXPECT_EQ(glossary.GetPhraseCount(), 0);
}
