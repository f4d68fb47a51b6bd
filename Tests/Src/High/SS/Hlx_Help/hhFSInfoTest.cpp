// The form-set help information: anchor fields, the form's help and the referenced form set.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Src/High/SS/Hlx_Help/hbFAQs.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Hlx_Help/hhConSrv.h"
#include "Src/High/SS/Hlx_Help/hhFSCache.h"
#include "Src/High/SS/Hlx_Help/hhFSInfo.h"
#include "Src/High/SS/Hlx_Help/hhMenu.h"
#include "Src/High/SS/Hlx_Help/hhTopLst.h"
#include "Tests/Src/High/SS/Hlx_Help/hhHelpWorld.h"

namespace {

// Same fixed-width rule as for the server tests: eight characters, blank-padded, and the string
// must outlive the pointer taken from it.
std::string Id8(const char* text)
{
    std::string id(text);
    id.resize(8, ' ');
    return id;
}

// Set "RS" refers to "HT": its form R (flag bit 12) maps field R1 to F's B1, its
// form S maps the same way without the flag; RS has no help of its own.
std::string ReferringSet()
{
    // Form 0 is the first entry of the map's own form list, F. Field 3 is B1, the third of F's
    // fields A1, A2, B1, C1.
    const std::string alias = R"(<aliasMap id="1500"><form id="F"/><field form="0" field="3" flags="1"/></aliasMap>)";
    const std::string fields = R"(<fields id="1900"><field id="R1" kind="1"/></fields>)";
    // The string list carries the name of the referenced set, HT. The 4096 on R is 1 << 12, the
    // flag bit 12; S gets the same alias map but no flags, so the two forms differ in mapping
    // alone.
    return fvtest::Template(fvtest::HeaderHome(1, "RS", 5, R"(<strings id="1400"><s>HT</s></strings>)", R"(flags="2048")") +
                            fvtest::FormHome(2, "R", "RS", 1, 1, fields + alias, R"(copyType="1" flags="4096")") +
                            fvtest::FormHome(3, "S", "RS", 2, 1, fields + alias, R"(copyType="1")"));
}

// Both templates are loaded for every test; the set id given to Start decides whether HT is the
// primary set or the one RS refers to.
class HelpInformation : public hhtest::HelpWorld {
protected:
    void Start(const char* setId)
    {
        Load({{"ht.tpl", hhtest::HelpSet()}, {"rs.tpl", ReferringSet()}}, setId);
        zpError error(0);
        // Caches are written for the whole template list, not just the opened set, so HT's help
        // can be read when RS is the primary.
        zhhFormSetCache::UpdateAll(error, mCache, *mTemplates);
        ASSERT_EQ(error.GetCode(), 0);
        mRegistry = std::make_unique<zhhFormSetCache>(error, mCache);
        mInfo = std::make_unique<zhhFormSetInformation>(error, mSet.get(), mRegistry.get());
        ASSERT_EQ(error.GetCode(), 0);
    }
    void TearDown() override
    {
        // The information goes first because it holds servers of the registry, and both go before
        // the base class takes down the world they were built on.
        mInfo.reset();
        mRegistry.reset();
        hhtest::HelpWorld::TearDown();
    }
    struct Result {
        Error_t_t code;
        std::string text;
    };
    // Takes a form value rather than a form id, which is what lets the information reach anchors
    // and alias maps. The start line is dropped; tests that need it call the information directly.
    Result ByForm(uint16_t kind, const char* title, zccForm* form, const char* field)
    {
        zhbTextBlock block;
        zpError error(0);
        uint16_t line = 0;
        const std::string id = field != nullptr ? Id8(field) : std::string();
        mInfo->GetContentByForm(error, kind, zpString(title), form, field != nullptr ? id.data() : nullptr, block, line);
        return {error.GetCode(), Plain(block)};
    }

    std::unique_ptr<zhhFormSetCache> mRegistry;
    std::unique_ptr<zhhFormSetInformation> mInfo;
};

}  // namespace

TEST_F(HelpInformation, AContinuationFieldTakesTheHelpOfItsAnchor)
{
    Start("HT");
    zccForm* form = Top("F");
    ASSERT_NE(form, nullptr);
    // A2 is of kind 3 and has no field help of its own, so the text comes from A1, the field
    // before it.
    EXPECT_EQ(ByForm(khhKindField, "Field help", form, "A2").text, "Only A1.\n");
    EXPECT_EQ(ByForm(khhKindField, "Field help", form, "B1").text, "Only B1.\n");
    // C1 (kind 1) has no field help and no anchor to fall back to.
    EXPECT_EQ(ByForm(khhKindField, "Field help", form, "C1").code, 11312);
    // Form help for a field it does not list: the whole form's.
    EXPECT_EQ(ByForm(khhKindForm, "Form help", form, "C1").text, "Form F.\nAbout A1.\nAbout B1.\n");
    const std::string a2 = Id8("A2"), c1 = Id8("C1");
    // HasContent has to follow the same anchor rule as the content call: yes for A2, no for C1.
    EXPECT_EQ(mInfo->HasContent(khhKindField, zpString("Field help"), form, a2.data(), 1), 1);
    EXPECT_EQ(mInfo->HasContent(khhKindField, zpString("Field help"), form, c1.data(), 1), 0);
    // HT refers to no other set, so there is no second server.
    EXPECT_EQ(mInfo->GetSecondaryServer(), nullptr);
}

TEST_F(HelpInformation, AFormOnlyTheReferencedSetDocumentsIsFoundThroughItsAliasMap)
{
    Start("RS");
    ASSERT_NE(mInfo->GetSecondaryServer(), nullptr);
    zccForm* mapped = Top("R");
    zccForm* unmapped = Top("S");
    ASSERT_NE(mapped, nullptr);
    ASSERT_NE(unmapped, nullptr);
    // RS documents neither R nor R1. The request is translated to F and B1 and answered by HT's
    // server.
    EXPECT_EQ(ByForm(khhKindField, "Field help", mapped, "R1").text, "Only B1.\n");
    // Without a field, the form alone is mapped, from R to F.
    EXPECT_EQ(ByForm(khhKindForm, "Form help", mapped, nullptr).text, "Form F.\nAbout A1.\nAbout B1.\n");
    // Without flag bit 12 the form does not map: the primary's 11312 stands.
    const Result refused = ByForm(khhKindField, "Field help", unmapped, "R1");
    EXPECT_EQ(refused.code, 11312);
    EXPECT_EQ(refused.text, "");
    const std::string r1 = Id8("R1");
    EXPECT_EQ(mInfo->HasContent(khhKindField, zpString("Field help"), mapped, r1.data(), 1), 1);
    EXPECT_EQ(mInfo->HasContent(khhKindField, zpString("Field help"), unmapped, r1.data(), 1), 0);
    // By form id only the primary set is asked.
    zhbTextBlock block;
    zpError error(0);
    uint16_t line = 0;
    const std::string f = Id8("F");
    // F is documented in HT, so the second server could have answered; the 11312 shows it was not
    // asked.
    mInfo->GetContentByFormID(error, khhKindForm, zpString("Form help"), f.data(), nullptr, block, line);
    EXPECT_EQ(error.GetCode(), 11312);
}

TEST_F(HelpInformation, TopicsAndFAQsOfTheReferencedSetCarryItsContext)
{
    Start("RS");
    zpError error(0);
    zhbTextBlock block;
    uint16_t line = 0;
    mInfo->GetTopicContent(error, zpString("Beta"), block, line);
    EXPECT_EQ(error.GetCode(), 0);
    EXPECT_EQ(Plain(block), "Beta text.\n");
    EXPECT_EQ(block.GetFormSet(), nullptr);  // not bound: the text is the other set's
    // The caller owns the returned list. The name is found without regard to case, in HT, as RS
    // has no named lists.
    std::unique_ptr<zhbFAQList> list(mInfo->GetFAQByName(error, zpString("common questions")));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 1);
    zhhTopicList topics;
    mInfo->GetTopicList(error, topics);
    EXPECT_EQ(error.GetCode(), 0);
    EXPECT_EQ(topics.GetCount(), 2);
    zhhMenu menu;
    // Topics and FAQs fall back to the referenced set, but the menu does not: HT's five items stay
    // out.
    mInfo->GetMenu(error, menu);
    EXPECT_EQ(menu.GetItemCount(), 0);  // RS's own menu: none
}

TEST_F(HelpInformation, ReleasingTheInformationReleasesItsServers)
{
    Start("RS");
    // One server is for RS and one for HT. Dropping the information gives both back to the
    // registry, which itself stays open.
    EXPECT_EQ(mRegistry->GetServerCount(), 2u);
    mInfo.reset();
    EXPECT_EQ(mRegistry->GetServerCount(), 0u);
    zpError error(0);
    // The cast picks the overload for a form set value; the constructor also accepts a template
    // set, so a bare nullptr would be ambiguous. A null set is reported as error 530.
    zhhFormSetInformation none(error, static_cast<zccFormSet*>(nullptr), mRegistry.get());
    EXPECT_EQ(error.GetCode(), 530);
}

TEST_F(HelpInformation, MenuItemsAskTheirOwner)
{
    Start("HT");
    zpError error(0);
    zhhMenu menu;
    mInfo->GetMenu(error, menu);
    // The separator counts as an item, which puts Tax Help at index 3 and the FAQ item at index 4.
    ASSERT_EQ(menu.GetItemCount(), 5);
    zccForm* form = Top("F");
    const std::string b1 = Id8("B1");
    zhhMenuItemBase* taxHelp = menu.GetItem(3);
    EXPECT_EQ(taxHelp->IsAvailable(form, b1.data(), 0), 1);
    zhbTextBlock block;
    uint16_t line = 0;
    taxHelp->AppendContent(error, form, b1.data(), block, line);
    EXPECT_EQ(error.GetCode(), 0);
    EXPECT_EQ(line, 2);
    zhbTextBlock topic;
    // A generic item names a topic, here Alpha, so it needs no field.
    menu.GetItem(0)->AppendContent(error, form, nullptr, topic, line);
    EXPECT_EQ(Plain(topic), "Alpha text.\n");
    zhbTextBlock faqs;
    menu.GetItem(4)->AppendContent(error, form, nullptr, faqs, line);
    EXPECT_EQ(Plain(faqs), "Why?\n\nBecause.\n\n");
}
