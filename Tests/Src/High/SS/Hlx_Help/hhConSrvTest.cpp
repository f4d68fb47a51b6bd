// The content server over a form set with every kind of help.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Src/High/SS/Hlx_Help/hbFAQs.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Hlx_Help/hhConSrv.h"
#include "Src/High/SS/Hlx_Help/hhFSCache.h"
#include "Src/High/SS/Hlx_Help/hhFSInfo.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Tests/Src/High/SS/Hlx_Help/hhHelpWorld.h"

namespace {

// Pads with blanks, or cuts, to exactly eight characters: "B1" becomes "B1" and six blanks.
// Callers pass the data() pointer on as a fixed-width id, so they keep the string in a named local
// that outlives the call.
std::string Id8(const char* text)
{
    std::string id(text);
    id.resize(8, ' ');
    return id;
}

// SetUp writes HT's help cache, opens a registry over the same folder and takes the server from
// it, so the tests query help that went through the cache files. The registry must stay alive
// while mServer is in use.
class ContentServer : public hhtest::HelpWorld {
protected:
    void SetUp() override
    {
        hhtest::HelpWorld::SetUp();
        // Load must come first: it sets the template list that Set("HT") searches.
        Load({{"ht.tpl", hhtest::HelpSet()}}, "HT");
        zpError error(0);
        zhhFormSetCache::UpdateCache(error, mCache, Set("HT"));
        ASSERT_EQ(error.GetCode(), 0);
        mRegistry = std::make_unique<zhhFormSetCache>(error, mCache);
        // The raw pointer stays with the registry; no test deletes it.
        mServer = mRegistry->GetServer(error, Set("HT"));
        ASSERT_NE(mServer, nullptr);
    }
    // The plain text a request appends, with its error and start line.
    struct Result {
        Error_t_t code;
        std::string text;
        uint16_t line;
    };
    // The default 99 is a marker no expected start line equals, so a result of 0 or 2 shows that
    // the server wrote the line itself. Each call uses a fresh block and error, which keeps
    // requests independent.
    Result ByFormID(uint16_t kind, const char* title, const char* field, uint16_t line = 99)
    {
        zhbTextBlock block;
        zpError error(0);
        // An absent field leaves d empty, and the call below then passes a null pointer instead of
        // d's data.
        const std::string f = Id8("F"), d = field != nullptr ? Id8(field) : std::string();
        mServer->GetContentByFormID(error, kind, zpString(title), f.data(), field != nullptr ? d.data() : nullptr,
                                    block, line);
        return {error.GetCode(), Plain(block), line};
    }
    // The two bracketed words tell a missing list from a list without a text block when a
    // comparison fails. The block from GetTextBlock is owned here and freed on return.
    static std::string FAQText(zhbFAQList* list)
    {
        if (list == nullptr)
            return "(none)";
        std::unique_ptr<zhbTextBlock> text(list->GetTextBlock(khbFAQQuestions | khbFAQAnswers));
        return text ? Plain(*text) : "(no text)";
    }

    std::unique_ptr<zhhFormSetCache> mRegistry;
    zhhContentServer* mServer = nullptr;
};

}  // namespace

TEST_F(ContentServer, FormAndFieldHelpWithTheirStartLines)
{
    // The lower-case title still finds "Form help", so titles match without regard to case.
    Result form = ByFormID(khhKindForm, "form help", nullptr);
    EXPECT_EQ(form.code, 0);
    EXPECT_EQ(form.text, "Form F.\nAbout A1.\nAbout B1.\n");
    EXPECT_EQ(form.line, 0);
    EXPECT_EQ(ByFormID(khhKindForm, "Form help", "B1").line, 2);
    Result field = ByFormID(khhKindField, "Field help", "A1");
    EXPECT_EQ(field.code, 0);
    EXPECT_EQ(field.text, "Only A1.\n");
    // Field help needs a field; a field the form help does not list has none.
    EXPECT_EQ(ByFormID(khhKindField, "Field help", nullptr).code, 11312);
    // C1 is a real field of F, but the form help group lists just A1 and B1.
    EXPECT_EQ(ByFormID(khhKindForm, "Form help", "C1").code, 11312);
    EXPECT_EQ(ByFormID(khhKindForm, "Other title", nullptr).code, 11312);
}

TEST_F(ContentServer, TheInformationFallsBackToTheWholeFormHelp)
{
    zpError error(0);
    zhhFormSetInformation info(error, Set("HT"), mRegistry.get());
    ASSERT_EQ(error.GetCode(), 0);
    zhbTextBlock block;
    uint16_t line = 99;
    const std::string f = Id8("F"), c1 = Id8("C1");
    // The server alone answers 11312 for C1. Through the information object the same request
    // succeeds with the whole text, and the start line goes from 99 to 0, the top of the form
    // help.
    info.GetContentByFormID(error, khhKindForm, zpString("Form help"), f.data(), c1.data(), block, line);
    EXPECT_EQ(error.GetCode(), 0);
    EXPECT_EQ(Plain(block), "Form F.\nAbout A1.\nAbout B1.\n");
    EXPECT_EQ(line, 0);
}

TEST_F(ContentServer, AnEmptyTopicNameIsRefusedAndTouchesNothing)
{
    zhbTextBlock block;
    zpError error(0);
    // The text here and the 42 below are markers: both must survive the refused request unchanged.
    block.AddTextLines(error, zpString("kept\n"), 0, 0);
    uint16_t line = 42;
    mServer->GetTopicContent(error, zpString(), nullptr, block, line, 0);
    EXPECT_EQ(error.GetCode(), 6);
    EXPECT_EQ(line, 42);
    EXPECT_EQ(Plain(block), "kept\n");
}

TEST_F(ContentServer, TopicsAndNamedFAQListsByName)
{
    zhbTextBlock block;
    zpError error(0);
    uint16_t line = 0;
    mServer->GetTopicContent(error, zpString("alpha"), nullptr, block, line, 0);
    EXPECT_EQ(error.GetCode(), 0);
    EXPECT_EQ(Plain(block), "Alpha text.\n");
    EXPECT_STREQ(block.GetFormSetId().GetText(), "HT");

    // A FAQ list name: its questions and answers, the start line set to the block's last line index.
    zhbTextBlock faqs;
    faqs.AddTextLines(error, zpString("one\ntwo\nthree\n"), 0, 0);
    // Counted ahead of the request, because the request appends to this same block and so adds
    // line ends of its own. The returned start line then points to where the new text begins,
    // after the text already there.
    const uint16_t before = faqs.CountLineEnds();
    line = 77;
    mServer->GetTopicContent(error, zpString("COMMON QUESTIONS"), nullptr, faqs, line, 0);
    EXPECT_EQ(error.GetCode(), 0);
    EXPECT_EQ(line, before);
    EXPECT_EQ(Plain(faqs), "one\ntwo\nthree\nWhy?\n\nBecause.\n\n");

    // Gamma names neither a topic nor a FAQ list. This comes last because it leaves the shared
    // error object set.
    mServer->GetTopicContent(error, zpString("Gamma"), nullptr, block, line, 0);
    EXPECT_EQ(error.GetCode(), 11312);
}

TEST_F(ContentServer, HasContentForAFormLoadsNoAttribute)
{
    zctFormSet* set = Set("HT");
    zctForm* form = set->FindForm(zctFormID("F"));
    ASSERT_NE(form, nullptr);
    // Purging first gives a low baseline, so whatever a query loads shows up as a higher entry
    // count. The form query has to run before the field queries, since those do load entries and
    // would hide a load by the form query.
    set->Purge();
    const size_t loaded = set->GetCacheEntries().size();
    EXPECT_EQ(mServer->HasContent(khhKindForm, zpString("Form help"), form, nullptr), 1);
    EXPECT_EQ(set->GetCacheEntries().size(), loaded);
    const std::string a1 = Id8("A1"), c1 = Id8("C1");
    EXPECT_EQ(mServer->HasContent(khhKindField, zpString("Field help"), form, a1.data()), 1);
    EXPECT_GT(set->GetCacheEntries().size(), loaded);
    EXPECT_EQ(mServer->HasContent(khhKindField, zpString("Field help"), form, c1.data()), 0);
    EXPECT_EQ(mServer->HasContent(khhKindFormFAQ, zpString(), form, nullptr), 1);
    // Alpha exists as a topic, yet a topic is not reported as content of a form.
    EXPECT_EQ(mServer->HasContent(khhKindTopic, zpString("Alpha"), form, nullptr), 0);
}

TEST_F(ContentServer, FAQsOfSeveralFormsComeWithoutRepeats)
{
    zpError error(0);
    const std::string f = Id8("F"), b1 = Id8("B1");
    std::unique_ptr<zhbFAQList> list(
        mServer->GetFAQsForForms(error, nullptr, {f.data(), f.data()}, {nullptr, b1.data()}));
    ASSERT_EQ(error.GetCode(), 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 3);
    EXPECT_EQ(FAQText(list.get()), "Q one?\n\nA one.\n\nQ two?\n\nA two.\n\nQ three?\n\nA three.\n\n");
    // Empty input gives a null pointer, not an empty list.
    EXPECT_EQ(mServer->GetFAQsForForms(error, nullptr, {}, {}), nullptr);
}

TEST_F(ContentServer, FAQsOfAFormAndItsFields)
{
    zpError error(0);
    const std::string f = Id8("F"), b1 = Id8("B1"), a1 = Id8("A1"), g = Id8("G");
    std::unique_ptr<zhbFAQList> own(mServer->GetFormFAQs(error, f.data(), nullptr));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetTitle(), "F questions");
    uint16_t first = 99;
    // With 0 as last argument the form's two questions come first and the two of B1's group
    // follow, so the count is 4 and first, the index where the field's part begins, is 2. Unlike
    // GetFAQsForForms, this keeps Q two twice. With 1, further down, just the field's two remain.
    std::unique_ptr<zhbFormFieldFAQList> all(mServer->GetFieldFAQs(error, f.data(), b1.data(), &first, 0));
    ASSERT_EQ(error.GetCode(), 0);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->GetCount(), 4);
    EXPECT_EQ(first, 2);
    // The form's own list under the form's name and description.
    EXPECT_EQ(all->GetFAQ(0)->GetHeading(), "Form F - The test form");
    // The id is compared as eight characters with an explicit length, so no terminator is relied
    // on.
    EXPECT_EQ(std::string(all->GetFieldId(), 8), b1);
    std::unique_ptr<zhbFormFieldFAQList> field(mServer->GetFieldFAQs(error, f.data(), b1.data(), &first, 1));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetCount(), 2);
    // A form without FAQs is no error.
    EXPECT_EQ(mServer->GetFieldFAQs(error, g.data(), nullptr, &first, 0), nullptr);
    EXPECT_EQ(error.GetCode(), 0);
}

TEST_F(ContentServer, ABuiltServerAnswersAsTheOneReadBack)
{
    zpError error(0);
    zhhContentServer built(error, Set("HT"));
    // The server is filled in steps, subfile 0 and then Finish, before the lookups below.
    built.LoadSubfile(error, Set("HT"), 0);
    built.Finish(error);
    ASSERT_EQ(error.GetCode(), 0);
    const zhhContentServer* servers[] = {&built, mServer};
    for (const zhhContentServer* s : servers) {
        uint32_t kind = 0;
        // Subfile starts at 9 so that the expected 0 proves Find wrote it.
        uint16_t subfile = 9, list = 0, element = 0;
        EXPECT_EQ(s->GetNameMap().Find(zpString("beta"), kind, subfile, list, element), 1);
        EXPECT_EQ(kind, khhKindTopic);
        EXPECT_EQ(subfile, 0);
        // The three names are Alpha, Beta and Common questions: topics and named FAQ lists share
        // one map.
        EXPECT_EQ(s->GetNameMap().GetCount(), 3);
    }
}
