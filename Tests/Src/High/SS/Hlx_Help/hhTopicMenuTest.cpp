// Topic lists and help menus: built from a template, in name order, merged, stored and read back.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Src/High/SS/Hlx_Help/hbFAQs.h"
#include "Src/High/SS/Hlx_Help/hhMenu.h"
#include "Src/High/SS/Hlx_Help/hhTopLst.h"
#include "Tests/Src/High/SS/Hlx_Help/hbTestSupport.h"
#include "Tests/Src/High/SS/Hlx_Help/hhHelpWorld.h"

namespace {

class TopicsAndMenus : public hhtest::HelpWorld {
protected:
    void SetUp() override
    {
        hhtest::HelpWorld::SetUp();
        Load({{"ht.tpl", hhtest::HelpSet()}}, "HT");
    }
};

std::string Names(const zhhTopicList& list)
{
    // Writes a list as "topic(help) sub(help);" for each topic, so a topic A with help H1 and a
    // sub-topic T with help H2 reads "A(H1) T(H2);". An empty help name shows as "()".
    std::string out;
    for (uint16_t i = 0; i < list.GetCount(); ++i) {
        const zhhMainTopic* t = list.GetAt(i);
        out += std::string(t->GetName().GetText()) + "(" + t->GetHelpName().GetText() + ")";
        for (uint16_t s = 0; s < t->GetSubTopicCount(); ++s)
            out += std::string(" ") + t->GetSubTopic(s)->GetName().GetText() + "(" +
                   t->GetSubTopic(s)->GetHelpName().GetText() + ")";
        out += ";";
    }
    return out;
}

// An owner that answers nothing. The tests use it mainly for its address, to see which items and
// topics were handed to which owner.
class Owner : public zhhInformation {
public:
    void GetMenu(zpError&, zhhMenu&) override {}
    void GetTopicList(zpError&, zhhTopicList&) override {}
    void GetTopicContent(zpError&, const zpString&, zhbTextBlock&, uint16_t&) override {}
    zhbFAQList* GetFAQByName(zpError&, const zpString&) override { return nullptr; }
    zhbFAQList* GetFormFAQs(zpError&, const char*, const char*) override { return nullptr; }
};

}  // namespace

TEST_F(TopicsAndMenus, ATopicMetAgainKeepsItsFirstHelpName)
{
    zpError error(0);
    zhhTopicList list;
    list.AddFromSubfile(error, Set("HT"), 0);
    ASSERT_EQ(error.GetCode(), 0);
    // "A"/H1 then "a" with T/H2: one topic; "C" with S/H1 then "C"/H0: C keeps its empty help name.
    EXPECT_EQ(Names(list), "A(H1) T(H2);C() S(H1);");
    // A subfile without a topic tree adds nothing.
    list.AddFromSubfile(error, Set("HT"), 7);
    EXPECT_EQ(error.GetCode(), 0);
}

TEST(HelpTopicList, NameOrderSearchesAndMerging)
{
    zpError error(0);
    zhhTopicList list;
    // Added out of order on purpose. Letter case does not count in the order, and the name
    // starting with the byte C4 sorts before "Alpha".
    for (const char* name : {"beta", "Alpha", "\xC4rger", "alphabet"})
        list.FindOrAddTopic(error, zpString(name), zpString(name));
    EXPECT_EQ(Names(list), "\xC4rger(\xC4rger);Alpha(Alpha);alphabet(alphabet);beta(beta);");
    EXPECT_EQ(list.FindNearest(zpString("ALPHA")), 1);
    // The list is C4-rger 0, Alpha 1, alphabet 2, beta 3. "alz" would stand after "alphabet", so
    // the answer is 3. "zzz" would stand past the end and is held at the last index, also 3. An
    // empty list answers 0, although it has no topic at that index.
    EXPECT_EQ(list.FindNearest(zpString("alz")), 3);
    EXPECT_EQ(list.FindNearest(zpString("zzz")), 3);
    // Only the first three characters are compared, without regard to case. Both "Alpha" and
    // "alphabet" fit, and the first one is returned.
    EXPECT_EQ(list.FindFirstWithPrefix(zpString("alp"), 3), 1);
    EXPECT_EQ(zhhTopicList().FindNearest(zpString("x")), 0);

    Owner other;
    zhhTopicList more;
    // The merge meets "beta" under another spelling. The topic keeps its name and help name from
    // the receiving list, so "BETA" and "ignored" must not appear, while the sub-topic is added.
    zhhMainTopic* beta = more.FindOrAddTopic(error, zpString("BETA"), zpString("ignored"));
    beta->AddSubTopic(error, zpString("one"), zpString("H1"));
    more.FindOrAddTopic(error, zpString("gamma"), zpString("G"));
    more.SetOwner(&other);
    list.Merge(error, more);
    ASSERT_EQ(error.GetCode(), 0);
    EXPECT_EQ(Names(list), "\xC4rger(\xC4rger);Alpha(Alpha);alphabet(alphabet);beta(beta) one(H1);gamma(G);");
    // Merging gives the topic that gained a sub-topic the owner of the merged list, although the
    // topic itself was there before. Topics the merge did not touch, such as the one at index 0,
    // keep no owner.
    EXPECT_EQ(list.GetAt(3)->GetOwner(), &other);
    EXPECT_EQ(list.GetAt(3)->GetSubTopic(0)->GetOwner(), &other);
    EXPECT_EQ(list.GetAt(0)->GetOwner(), nullptr);
}

TEST(HelpTopicList, SavedAndLoadedKeepsEverything)
{
    zpError error(0);
    zhhTopicList list;
    list.FindOrAddTopic(error, zpString("Wages"), zpString("W"))->AddSubTopic(error, zpString("Tips"), zpString("T"));
    list.FindOrAddTopic(error, zpString("Box 12"), zpString("B"));
    const std::string bytes = hbtest::Written(hbtest::kBinary, [&](zpError& e, zosStream& out) { list.Save(e, out); });
    zhhTopicList back;
    ASSERT_EQ(hbtest::ReadBack(bytes, hbtest::kBinary, [&](zpError& e, zosStream& in) { back.Load(e, in); }), 0);
    EXPECT_EQ(Names(back), Names(list));
    // One byte less than was written must fail the load, so the last field is really read and a
    // short stream is not taken for a complete list.
    zhhTopicList cut;
    EXPECT_NE(hbtest::ReadBack(bytes.substr(0, bytes.size() - 1), hbtest::kBinary,
                               [&](zpError& e, zosStream& in) { cut.Load(e, in); }),
              0);
}

TEST_F(TopicsAndMenus, TheMenuOfTheTemplateSavedAndLoaded)
{
    zpError error(0);
    zhhMenu menu;
    menu.Build(error, Set("HT"));
    ASSERT_EQ(error.GetCode(), 0);
    ASSERT_EQ(menu.GetItemCount(), 5);
    EXPECT_EQ(menu.GetItem(0)->GetClassID(), khhGenericMenuItemID);
    EXPECT_EQ(menu.GetItem(1)->GetClassID(), khhSeperatorMenuItemID);
    EXPECT_TRUE(menu.GetItem(1)->GetLabel().IsEmpty());
    EXPECT_EQ(menu.GetItem(2)->GetClassID(), khhGenericMenuItemID);
    EXPECT_EQ(menu.GetItem(3)->GetClassID(), khhItemSensitiveMenuItemID);
    EXPECT_EQ(menu.GetItem(4)->GetClassID(), khhFAQMenuItemID);
    // The label keeps its mnemonic sign for display. The second text is the topic name that the
    // item asks for, so the two may differ completely.
    EXPECT_EQ(menu.GetItem(2)->GetLabel(), "&Second");
    EXPECT_EQ(menu.GetItem(2)->GetText(), "Beta");

    const std::string bytes = hbtest::Written(hbtest::kBinary, [&](zpError& e, zosStream& out) { menu.Save(e, out); });
    zhhMenu back;
    ASSERT_EQ(hbtest::ReadBack(bytes, hbtest::kBinary, [&](zpError& e, zosStream& in) { back.Load(e, in); }), 0);
    ASSERT_EQ(back.GetItemCount(), menu.GetItemCount());
    for (uint16_t i = 0; i < menu.GetItemCount(); ++i) {
        EXPECT_EQ(back.GetItem(i)->GetClassID(), menu.GetItem(i)->GetClassID());
        EXPECT_EQ(back.GetItem(i)->GetLabel(), menu.GetItem(i)->GetLabel());
        EXPECT_EQ(back.GetItem(i)->GetText(), menu.GetItem(i)->GetText());
    }
    // An unknown class id ends the reading.
    std::string bad = bytes;
    // The count takes the first two bytes and the class id the next two, high byte first. Changing
    // the high byte of an id whose low byte is 1 gives 0x0401, which is 1025.
    bad[2] = 0x04;  // the first item's class id becomes 1025
    zhhMenu refused;
    EXPECT_EQ(hbtest::ReadBack(bad, hbtest::kBinary, [&](zpError& e, zosStream& in) { refused.Load(e, in); }), 3);
    EXPECT_EQ(refused.GetItemCount(), 0);
}

TEST(HelpMenu, ItemsWithoutAnOwner)
{
    zpError error(0);
    zhhMenu menu;
    // A null item is refused with code 6. The error is cleared afterwards, since the next calls
    // share it.
    menu.AddItem(error, nullptr);
    EXPECT_EQ(error.GetCode(), 6);
    error = 0;
    // The items are created here and handed to the menu; the test keeps no pointers and deletes
    // none of them.
    menu.AddItem(error, new zhhGenericMenuItem(zpString("&Wages"), zpString("Wages")));
    menu.AddItem(error, new zhhItemParticularMenuItem(zpString("Field"), zpString("Field help")));
    menu.AddItem(error, new zhhFormFAQMenuItem(zpString("FAQ"), zpString("Form help")));
    EXPECT_EQ(menu.GetItem(0)->IsAvailable(nullptr, nullptr, 0), 1);
    EXPECT_EQ(menu.GetItem(1)->IsAvailable(nullptr, nullptr, 0), 0);
    zhbTextBlock block;
    uint16_t line = 0;
    // Without an owner a generic item has nobody to ask and reports code 1. The form FAQ item
    // below stays silent in the same position, so code that collects content must not take a
    // missing error for found content.
    menu.GetItem(0)->AppendContent(error, nullptr, nullptr, block, line);
    EXPECT_EQ(error.GetCode(), 1);
    error = 0;
    menu.GetItem(2)->AppendContent(error, nullptr, nullptr, block, line);
    EXPECT_EQ(error.GetCode(), 0);
    Owner owner;
    // Setting the owner on the menu passes it on to the items already in it.
    menu.SetOwner(&owner);
    EXPECT_EQ(menu.GetItem(1)->GetOwner(), &owner);
    // A separator may carry a label, and no second text.
    zhhSeperatorMenuItem labelled(zpString("Tax"));
    EXPECT_EQ(labelled.GetLabel(), "Tax");
    EXPECT_TRUE(labelled.GetText().IsEmpty());
}

TEST(HelpMenu, GenericAndFAQItemsAskTheirOwnerByTheirSecondText)
{
    struct Asking : Owner {
        void GetTopicContent(zpError&, const zpString& name, zhbTextBlock&, uint16_t& start) override
        {
            topic = name.GetText();
            // An odd start line, to prove that the item hands the owner's value back to its
            // caller: line must be 4 below.
            start = 4;
        }
        zhbFAQList* GetFAQByName(zpError&, const zpString& name) override
        {
            faq = name.GetText();
            return new zhbFAQList;
        }
        std::string topic, faq;
    } owner;
    zpError error(0);
    zhhGenericMenuItem generic(zpString("&Wages"), zpString("Wages"));
    zhhFAQMenuItem faqs(zpString("FAQ"), zpString("Common"));
    zhbTextBlock block;
    uint16_t line = 0;
    generic.AppendTopic(error, block, line);
    EXPECT_EQ(error.GetCode(), 1) << "no owner";
    error = 0;
    EXPECT_EQ(faqs.GetFAQList(error), nullptr);
    generic.SetOwner(&owner);
    faqs.SetOwner(&owner);
    generic.AppendTopic(error, block, line);
    EXPECT_EQ(owner.topic, "Wages");
    EXPECT_EQ(line, 4);
    // The list comes back as a new object that belongs to the caller, so it is put in a
    // unique_ptr.
    std::unique_ptr<zhbFAQList> list(faqs.GetFAQList(error));
    EXPECT_NE(list, nullptr);
    EXPECT_EQ(owner.faq, "Common");
    EXPECT_EQ(error.GetCode(), 0);
}
