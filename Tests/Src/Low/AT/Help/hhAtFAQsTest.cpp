// FAQs, form and field help and the subfile maps read from their blocks.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/Low/AT/Help/hhAtFAQs.h"
#include "Src/Low/AT/Help/hhAtFAQM.h"
#include "Src/Low/AT/Help/hhAtName.h"
#include "Src/Low/AT/Help/hhAtTopc.h"
#include "Src/Low/AT/Help/hhFmSpec.h"
#include "Tests/Src/Low/AT/Help/hhBlocks.h"

using namespace hhtest;

namespace {

// Form F: its own list of 3 FAQs; group A (2 FAQs) for X, Y; group B (4 FAQs) for Z.
Block FormFAQs()
{
    // Layout: the number of forms, then for each form its id, its own list and the number of field
    // groups. A group is a field count, that many ids of 8 bytes, and one list shared by those
    // fields.
    Block b;
    W(b, 1);
    Id(b, "F");
    Add(b, FAQList("form", 3));
    W(b, 2);
    W(b, 2);
    Id(b, "X");
    Id(b, "Y");
    Add(b, FAQList("A", 2));
    W(b, 1);
    Id(b, "Z");
    Add(b, FAQList("B", 4));
    return b;
}

// What one CollectFAQLists call gave back. The titles are copied out, so the result does not
// depend on the block or the lists after Collect returns.
struct Collected {
    Error_t_t code;
    std::vector<std::string> titles;
    uint16_t start;
};

// A null field is passed on as a null pointer, which is a different request from a blank or
// unknown field id.
Collected Collect(const Block& block, const char* field, uint16_t given)
{
    zhhAttFormFAQs faqs(nullptr, 0);
    faqs.Bind(block.data(), static_cast<uint32_t>(block.size()));
    zpError error(0);
    zhhFAQLists lists;
    std::vector<zhhIDList> ids;
    // 99 is no expected result, so a call that leaves the start index unset cannot pass for one
    // that sets it to 0.
    uint16_t start = 99;
    const std::string f = field ? field : "";
    faqs.CollectFAQLists(error, "F", field ? &f : nullptr, given, lists, ids, start);
    Collected c{error.GetCode(), {}, start};
    for (const auto& l : lists)
        c.titles.push_back(l->GetTitle());
    return c;
}

}  // namespace

TEST(HelpFAQs, OrderAndStartIndex)
{
    const Block block = FormFAQs();
    struct Case {
        const char* field;
        uint16_t given;
        Error_t_t code;
        std::vector<std::string> titles;
        uint16_t start;
    };
    // With given 0 all lists come back in block order and start is the number of FAQs before the
    // field's own list: 3 for X, 3 + 2 = 5 for Z. An unknown field such as Q still gets all lists,
    // with start 0. With given 1 only the field's own list is returned, and a field without one is
    // error 11312. No field at all gives just the form's list.
    const Case cases[] = {
        {"Z", 0, 0, {"form", "A", "B"}, 5},
        {"X", 0, 0, {"form", "A", "B"}, 3},
        {"Q", 0, 0, {"form", "A", "B"}, 0},
        {"Z", 1, 0, {"B"}, 0},
        {"W", 1, 11312, {}, 0},
        {nullptr, 0, 0, {"form"}, 0},
        {"        ", 0, 0, {"form", "A", "B"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field ? c.field : "none");
        const Collected got = Collect(block, c.field, c.given);
        EXPECT_EQ(got.code, c.code);
        EXPECT_EQ(got.titles, c.titles);
        EXPECT_EQ(got.start, c.start);
    }
}

TEST(HelpFAQs, SingleListsAndTexts)
{
    const Block block = FormFAQs();
    zhhAttFormFAQs faqs(nullptr, 0);
    faqs.Bind(block.data(), static_cast<uint32_t>(block.size()));
    zpError error(0);
    // The field argument is a pointer to a string, so each id needs a named object.
    const std::string y = "Y", blank = "        ", w = "W";
    EXPECT_EQ(faqs.GetFAQList(error, "F", nullptr)->GetTitle(), "form");
    EXPECT_EQ(faqs.GetFAQList(error, "F", &y)->GetTitle(), "A");
    // Eight blanks ask for no field of their own: every list comes back, so no single one.
    EXPECT_EQ(faqs.GetFAQList(error, "F", &blank), nullptr);
    // An unknown form gives null without setting the error; callers have to test the pointer as
    // well as the code.
    EXPECT_EQ(faqs.GetFAQList(error, "G", nullptr), nullptr);
    EXPECT_EQ(error.GetCode(), 0);
    EXPECT_TRUE(faqs.HasFAQs("F", nullptr));
    // The form's own list does not count here: asked about a field, HasFAQs answers only for that
    // field's groups.
    EXPECT_FALSE(faqs.HasFAQs("F", &w));
    EXPECT_FALSE(faqs.HasFAQs("F", &blank)) << "no field group lists a blank id";
    auto list = faqs.GetFAQList(error, "F", &y);
    zhhAttFAQ faq;
    // Indexes start at 0 and list A has two FAQs, so 1 is the last one, with the question "A Q1",
    // and 2 further down is refused with error 5.
    list->GetFAQ(error, 1, faq);
    ASSERT_NE(faq.GetQuestion(), nullptr);
    zhhAttContent* question = faq.GetQuestion()->GetContent(error, nullptr);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(std::string(question->GetExpandedText().begin(), question->GetExpandedText().end()), "A Q1");
    list->GetFAQ(error, 2, faq);
    EXPECT_EQ(error.GetCode(), 5);
    zhhIDList forms;
    EXPECT_EQ(faqs.ListForms(forms).GetCode(), 0);
    // Form ids come back as stored, padded with blanks to eight characters.
    EXPECT_EQ(forms, (zhhIDList{"F       "}));
}

TEST(HelpFAQs, ReferencedTextBelowTheListsHasNone)
{
    // A first byte of 0 instead of 1 means that two 16-bit numbers follow in place of the text
    // itself, hence the size 1 + 2 + 2 = 5. The missing text is reported by a null pointer alone,
    // with the error still 0.
    Block b{0};
    W(b, 7999);
    W(b, 0);
    zhhAttQuestion question;
    question.SetData(b.data(), static_cast<uint32_t>(b.size()));
    EXPECT_EQ(question.GetSize(), 5u);
    zpError error(0);
    EXPECT_EQ(question.GetContent(error, nullptr), nullptr);
    EXPECT_EQ(error.GetCode(), 0);
}

TEST(HelpFAQs, EveryCutBlockIsAnError)
{
    const Block block = FormFAQs();
    // From one byte up to one short of the whole; an empty block is not tried here.
    for (size_t cut = 1; cut < block.size(); ++cut) {
        SCOPED_TRACE(cut);
        const Block part(block.begin(), block.begin() + cut);
        // Z is in the last group and given 0 asks for all lists, so the search needs the block to
        // its end. Lists read before the damage must not be handed out, which is why the titles
        // have to be empty.
        const Collected got = Collect(part, "Z", 0);
        EXPECT_NE(got.code, 0);
        EXPECT_TRUE(got.titles.empty());
    }
}

namespace {

// 8003: title "T", group 1 lists F with text 8100/0 and field A at line 4;
// group 2 lists F with text 8101/3 and field B at line 9.
Block FormHelp()
{
    Block b;
    // The title's length takes 16 bits here, unlike the single length byte that Str writes for FAQ
    // lists.
    W(b, 1);
    b.push_back('T');
    W(b, 2);
    for (int g = 0; g < 2; ++g) {
        W(b, 1);
        Id(b, "F");
        W(b, static_cast<uint16_t>(8100 + g));
        W(b, static_cast<uint16_t>(g * 3));
        W(b, 1);
        Id(b, g == 0 ? "A" : "B");
        W(b, static_cast<uint16_t>(g == 0 ? 4 : 9));
    }
    return b;
}

// 8004: three groups of F; group 2 has field set 0 with C.
Block FieldHelp()
{
    Block b;
    W(b, 0);
    W(b, 3);
    for (int g = 0; g < 3; ++g) {
        // Group 1 has a form count of 0, so no id follows and its field sets come next at once.
        // The groups after it are found only if this count is respected.
        W(b, g == 1 ? 0 : 1);
        if (g != 1)
            Id(b, "F");
        W(b, 1);
        W(b, 1);
        Id(b, g == 2 ? "C" : "D");
    }
    return b;
}

}  // namespace

TEST(HelpFormAndFieldHelp, WhereTheTextIs)
{
    const Block form = FormHelp();
    zhhAttFormSpecific formHelp(nullptr, 0);
    ASSERT_EQ(formHelp.Bind(form.data(), static_cast<uint32_t>(form.size())).GetCode(), 0);
    zpError error(0);
    std::string title;
    formHelp.GetTitle(error, title);
    EXPECT_EQ(title, "T");
    uint16_t list = 0, element = 0, line = 0;
    // Without a field the first group listing F wins. The line is 0 and not 4, because 4 belongs
    // to field A.
    EXPECT_TRUE(formHelp.FindContent("F", nullptr, list, element, line));
    EXPECT_EQ(list, 8100);
    EXPECT_EQ(line, 0);
    // Lower case on purpose: the block holds "B", so ids are compared without regard to case.
    const std::string b = "b";
    EXPECT_TRUE(formHelp.FindContent("F", &b, list, element, line));
    EXPECT_EQ(list, 8101);
    EXPECT_EQ(element, 3);
    EXPECT_EQ(line, 9);
    zhhIDList forms;
    formHelp.ListForms(forms);
    // F is listed in two groups and is reported twice; duplicates are not merged.
    EXPECT_EQ(forms.size(), 2u);

    const Block field = FieldHelp();
    zhhAttFieldSpecific fieldHelp(nullptr, 0);
    ASSERT_EQ(fieldHelp.Bind(field.data(), static_cast<uint32_t>(field.size())).GetCode(), 0);
    const std::string c = "C";
    // The block stores no list number. 8102 and 0 follow from the position alone: 8100 plus group
    // 2, and field set 0.
    EXPECT_TRUE(fieldHelp.FindContent("F", &c, list, element, line));
    EXPECT_EQ(list, 8102);
    EXPECT_EQ(element, 0);
    // Field help needs a field: without one there is no help, and GetContent below returns null
    // without an error.
    EXPECT_FALSE(fieldHelp.HasHelp("F", nullptr));
    uint16_t startLine = 7;
    EXPECT_EQ(fieldHelp.GetContent(error, nullptr, "F", nullptr, startLine), nullptr);
    EXPECT_EQ(error.GetCode(), 0);

    // Both classes read every cut of both blocks, so each also meets a block laid out for the
    // other. Bind's result is ignored and nothing is compared: the calls only have to return, even
    // after a failed Bind.
    for (const Block* whole : {&form, &field}) {
        for (size_t cut = 0; cut < whole->size(); ++cut) {
            SCOPED_TRACE(cut);
            const Block part(whole->begin(), whole->begin() + cut);
            zhhAttFormSpecific f(nullptr, 0);
            zhhAttFieldSpecific s(nullptr, 0);
            f.Bind(part.data(), static_cast<uint32_t>(part.size()));
            s.Bind(part.data(), static_cast<uint32_t>(part.size()));
            f.FindContent("F", &b, list, element, line);
            s.FindContent("F", &c, list, element, line);
            f.ListForms(forms);
            s.ListFieldsOfForm("F", forms);
        }
    }
}

TEST(HelpSubfileMaps, NamesTopicsAndFAQLists)
{
    Block names;
    W(names, 2);
    // Entries are four 16-bit values, the first an offset into the names behind the last entry.
    // "Wages" and its zero byte take 6 bytes, so the second name starts at 6.
    for (uint16_t at : {0, 6}) {
        W(names, at);
        W(names, 8100);
        W(names, at == 0 ? 0 : 1);
        W(names, 0);
    }
    Add(names, Bytes(std::string("Wages") + '\0' + "Box 12 codes" + '\0'));
    zhhAttSubfileNameMap nameMap(nullptr, 0);
    ASSERT_EQ(nameMap.Bind(names.data(), static_cast<uint32_t>(names.size())).GetCode(), 0);
    zpError error(0);
    std::string name;
    uint16_t list = 0, element = 0, fourth = 0;
    nameMap.GetEntry(error, 1, name, list, element, fourth);
    EXPECT_EQ(name, "Box 12 codes");
    EXPECT_EQ(element, 1);
    const zhhAttSubfileNameMap::zhhAttNameMapEntry stored = nameMap.GetEntryAt(1);
    EXPECT_EQ(stored.listId, 8100);
    EXPECT_EQ(stored.element, 1);
    EXPECT_EQ(nameMap.GetEntryAt(2).listId, 0) << "nothing read past the count";
    nameMap.GetEntry(error, 2, name, list, element, fourth);
    EXPECT_EQ(error.GetCode(), 5);
    // Past the count nothing is read: not an empty map's two bytes, not a map without data.
    Block none;
    W(none, 0);
    zhhAttSubfileNameMap emptyMap(nullptr, 0), unbound(nullptr, 0);
    ASSERT_EQ(emptyMap.Bind(none.data(), static_cast<uint32_t>(none.size())).GetCode(), 0);
    for (zhhAttSubfileNameMap* map : {&emptyMap, &unbound}) {
        error = zpError(0);
        // A refused call must leave the caller's name alone, which a preset value makes visible.
        name = "kept";
        map->GetEntry(error, 0, name, list, element, fourth);
        EXPECT_EQ(error.GetCode(), 5);
        EXPECT_EQ(name, "kept");
    }
    // A name without its terminator is damaged.
    error = zpError(0);
    // Only the last zero byte is dropped. The entries are still whole, so the damage shows when
    // the name of entry 1 is read.
    const Block cutNames(names.begin(), names.end() - 1);
    nameMap.Bind(cutNames.data(), static_cast<uint32_t>(cutNames.size()));
    nameMap.GetEntry(error, 1, name, list, element, fourth);
    EXPECT_EQ(error.GetCode(), 11315);

    // One entry of three offsets into the strings: the topic at 0, an empty subtopic at 6, which
    // is just its zero byte, and the help name at 7.
    Block topics;
    W(topics, 1);
    W(topics, 0);
    W(topics, 6);
    W(topics, 7);
    Add(topics, Bytes(std::string("Wages") + '\0' + '\0' + "Wages" + '\0'));
    zhhAttSubfileTopicMap topicMap(nullptr, 0);
    topicMap.Bind(topics.data(), static_cast<uint32_t>(topics.size()));
    error = zpError(0);
    std::string topic, sub, help;
    topicMap.GetEntry(error, 0, topic, sub, help);
    EXPECT_EQ(error.GetCode(), 0);
    EXPECT_EQ(topic, "Wages");
    EXPECT_EQ(sub, "");
    EXPECT_EQ(help, "Wages");
    EXPECT_EQ(topicMap.GetEntryAt(0).subTopicOffset, 6);
    EXPECT_EQ(topicMap.GetEntryAt(0).helpNameOffset, 7);

    // The names come first, all together, and the lists follow in the same order.
    Block faqMap;
    W(faqMap, 2);
    Str(faqMap, "Filing");
    Str(faqMap, "FILING");
    Add(faqMap, FAQList("first", 1));
    Add(faqMap, FAQList("second", 2));
    zhhAttSubfileFAQMap map(nullptr, 0);
    ASSERT_EQ(map.Bind(faqMap.data(), static_cast<uint32_t>(faqMap.size())).GetCode(), 0);
    // The second name matches letter for letter, yet the first list is returned: case is ignored
    // and the earliest match wins.
    EXPECT_EQ(map.GetFAQList(error, "FILING")->GetTitle(), "first");
    EXPECT_EQ(map.GetFAQList(error, "nothing"), nullptr);
    for (size_t cut = 1; cut < faqMap.size(); ++cut) {
        const Block part(faqMap.begin(), faqMap.begin() + cut);
        zhhAttSubfileFAQMap damaged(nullptr, 0);
        zpError e(0);
        // A cut may be noticed by Bind or only by the lookup. If the lookup returns null, it has
        // to say 11315 and not pass the damage off as an unknown name; a list that does come back
        // is accepted.
        if (damaged.Bind(part.data(), static_cast<uint32_t>(part.size())).IsOK()) {
            auto got = damaged.GetFAQList(e, "filing");
            EXPECT_TRUE(got == nullptr ? e.GetCode() == 11315 : true) << cut;
        }
    }
}

TEST(HelpFAQs, WhatTheTextsReferTo)
{
    // One FAQ: a question with variable 4, an answer with a value held under address id 7.
    Block question{7, 4, 0, 0, 0, 0};
    Block answer{6, 1, 0};
    Id(answer, "W2");
    W(answer, 0);
    answer.push_back(0);
    Id(answer, "WAGES");
    W(answer, 0);
    W(answer, 7);
    // Written by hand because the FAQList helper puts only plain text into its questions and
    // answers.
    Block list;
    Str(list, "");
    Str(list, "refs");
    W(list, 1);
    list.push_back(1);
    list.push_back(1);
    Add(list, Content(question));
    list.push_back(1);
    list.push_back(1);
    Add(list, Content(answer));
    zhhAttFAQList faqs;
    faqs.SetData(list.data(), static_cast<uint32_t>(list.size()));
    ASSERT_TRUE(faqs.Fits());
    // The reference bytes inside the texts must not change the size, which comes from the stored
    // lengths.
    EXPECT_EQ(faqs.GetSize(), list.size());
    zpError error(0);
    std::vector<uint16_t> ids;
    faqs.CollectExternalAddresses(error, ids);
    EXPECT_EQ(ids, (std::vector<uint16_t>{7}));
    std::vector<zhhExternalKey> keys;
    faqs.CollectExternalReferences(error, keys);
    EXPECT_EQ(keys, (std::vector<zhhExternalKey>{{4, 0, 0}}));
    EXPECT_EQ(error.GetCode(), 0);
    // A FAQ without a question counts one byte for it.
    Block bare{0, 0};
    zhhAttFAQ faq;
    faq.SetData(bare.data(), static_cast<uint32_t>(bare.size()));
    EXPECT_EQ(faq.GetSize(), 2u);
    EXPECT_EQ(faq.GetQuestion(), nullptr);
}
