// Link forms: itemizations made once, link records, and the field and row a link lands on.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "Src/High/SS/FormDisp/fdLink.h"
#include "Src/High/SS/FormDisp/fdLocate.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/High/SS/FormDisp/fdFixture.h"

namespace {

// A link record: the target form id and field id, 8 blank-padded characters each, as hex.
std::string Record(const std::string& form, const std::string& field)
{
    std::string text = form + std::string(8 - form.size(), ' ') + field + std::string(8 - field.size(), ' ');
    std::string hex;
    for (unsigned char c : text) {
        char b[8];
        std::snprintf(b, sizeof b, "%02x", c);
        hex += b;
    }
    return hex;
}

class LinkFormTest : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        const std::string source =
            R"(<fields id="1900"><field id="AMT" kind="11" flags="0x80"/><field id="LNK" kind="7"/>
               <field id="LNK2" kind="7"/><field id="BAD" kind="7"/><field id="NONE" kind="7"/>
               <field id="SUBL" kind="7"/></fields>)"
            "<fieldRecords id=\"2150\"><entry field=\"2\">" + Record("T", "TF") + "</entry><entry field=\"3\">" +
            Record("T", "TT") + "</entry><entry field=\"4\">" + Record("NOPE", "X") + "</entry><entry field=\"5\">" +
            Record("", "") + "</entry><entry field=\"6\">" + Record("SUBT", "SF") + "</entry></fieldRecords>";
        const std::string target = R"(<fields id="1900"><field id="TF" kind="7"/><field id="TT" kind="7" flags="0x40"/>
            </fields><tables id="2000"><table id="TB" first="2" last="2" rows="4" label="1"/></tables>)";
        Write("v.tpl", fvtest::Template(
                           fvtest::HeaderHome(1, "V", 1) +
                           fvtest::FormHome(2, "ITEM", "V", 1, 1,
                                            R"(<fields id="1900"><field id="D" kind="7"/><field id="A" kind="11"/></fields>)",
                                            "copyType=\"8\"") +
                           fvtest::FormHome(3, "T", "V", 2, 1, target, "copyType=\"1\"") +
                           fvtest::FormHome(4, "W", "V", 3, 1, source, "copyType=\"1\"") +
                           fvtest::FormHome(5, "SUBT", "V", 4, 1, R"(<fields id="1900"><field id="SF" kind="7"/></fields>)",
                                            "copyType=\"4\" string11=\"W\"") +
                           // A link record cut short: the list claims one entry of two bytes' body.
                           fvtest::FormHome(6, "Z", "V", 5, 1,
                                            R"(<fields id="1900"><field id="CUT" kind="7"/></fields>)"
                                            R"(<fieldRecords id="2150"><entry field="1">4142</entry></fieldRecords>)",
                                            "copyType=\"1\"") +
                           // Link records, none of them for a field.
                           fvtest::FormHome(7, "E", "V", 6, 1,
                                            R"(<fields id="1900"><field id="EF" kind="7"/></fields>)"
                                            R"(<fieldRecords id="2150"/>)",
                                            "copyType=\"1\"")));
        Open("V");
        mSource = Top("W");
    }
    zccValueForm* mSource = nullptr;
};

TEST_F(LinkFormTest, AnItemizationIsMadeOnceAndFoundAfter)
{
    zfdFormLocator locator;
    zfdLinkForm link(&locator, mSource, 1, nullptr, 0);
    zpError err(0);
    uint16_t field = 9, row = 9;
    zccForm* child = link.GetLinkedForm(err, field, row, zfdLinkForm::kItemization);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorOf(err);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetFormID(), zctFormID("ITEM"));
    EXPECT_EQ(link.GetLinkKind(), zfdLinkForm::kItemization);
    zfdLinkForm again(&locator, mSource, 1, nullptr, 0);
    EXPECT_EQ(again.GetLinkedForm(err, field, row, zfdLinkForm::kItemization), child);
    EXPECT_EQ(again.GetLinkKind(), zfdLinkForm::kItemization);
    EXPECT_EQ(mSource->GetChildCount(), 1);
    uint16_t exists = 0;
    EXPECT_EQ(zfdLinkForm::GetTargetTemplate(err, exists, mSource, 1, 0), child->GetFormTemplate());
    EXPECT_EQ(exists, 1);
}

TEST_F(LinkFormTest, OnlyALinkToAFormHangingUnderTheFieldsOwnFormIsASubFormLink)
{
    EXPECT_TRUE(zfdFormLocator::IsFieldLinkSubForm(mSource, 6));
    EXPECT_FALSE(zfdFormLocator::IsFieldLinkSubForm(mSource, 2)) << "T hangs under no form";
    EXPECT_FALSE(zfdFormLocator::IsFieldLinkSubForm(mSource, 4)) << "the target is missing";
    EXPECT_FALSE(zfdFormLocator::IsFieldLinkSubForm(mSource, 5)) << "an empty record";
}

TEST_F(LinkFormTest, LinkRecordsAndTheRowsTheyLandOn)
{
    struct Case {
        const char* name;
        uint16_t field;
        Error_t_t code;
        bool target;
        uint16_t outRow;
    } cases[] = {
        {"target field in no table", 2, 0, true, 0},
        {"target field in a table from row 0", 3, 0, true, 1},
        {"a form the set lacks", 4, kfdErrNoLinkTarget, false, 0},
        {"an empty record", 5, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zfdFormLocator locator;
        zfdLinkForm link(&locator, mSource, c.field, nullptr, 0);
        zpError err(0);
        uint16_t field = 0, row = 7;
        zccForm* target = link.GetLinkedForm(err, field, row, zfdLinkForm::kTemplateLink);
        EXPECT_EQ(err.GetCode(), c.code);
        EXPECT_EQ(target != nullptr, c.target);
        if (c.target) {
            EXPECT_EQ(target->GetFormID(), zctFormID("T"));
            EXPECT_EQ(field, c.field == 2 ? 1 : 2);
            EXPECT_EQ(row, c.outRow);
        }
    }
}

// Only "no link data" means no link: a damaged link record, or a form template without the
// link attribute, is an error on every way in; a field the link records leave out links nowhere.
TEST_F(LinkFormTest, ADamagedOrMissingLinkAttributeIsReportedWhereMissingLinkDataIsNot)
{
    zccValueForm* cut = Top("Z");
    zccValueForm* bare = Top("T");
    zccValueForm* plain = Top("E");
    ASSERT_NE(cut, nullptr);
    ASSERT_NE(bare, nullptr);
    ASSERT_NE(plain, nullptr);
    struct Case {
        const char* name;
        zccForm* form;
        bool damaged;
        Error_t_t code;  // 0: whatever the damage gives
    } cases[] = {
        {"a record cut short", cut, true, 0},
        {"a form template without the link attribute", bare, true, 202},
        {"a form without a link record for the field", plain, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint16_t targetField = 9;
        zpError err(0);
        EXPECT_EQ(zfdLinkForm::GetFieldLinkTemplate(err, c.form, 1, targetField), nullptr);
        EXPECT_EQ(err.IsError(), c.damaged) << fvtest::ErrorOf(err);
        EXPECT_NE(err.GetCode(), kfdErrNoLinkTarget);
        if (c.code != 0) {
            EXPECT_EQ(err.GetCode(), c.code);
        }

        zpError followed(0);
        EXPECT_FALSE(zfdLinkForm::CanFollow(followed, zfdLinkForm::kTemplateLink | zfdLinkForm::kItemization, c.form,
                                            1, 0));
        // Without damage the field merely links to no form.
        EXPECT_EQ(followed.GetCode(), c.damaged ? err.GetCode() : kfdErrNoLinkTarget);

        zpError aimed(0);
        uint16_t exists = 7;
        EXPECT_EQ(zfdLinkForm::GetTargetTemplate(aimed, exists, c.form, 1, 0), nullptr);
        EXPECT_EQ(aimed.GetCode(), c.damaged ? err.GetCode() : 0);
        EXPECT_EQ(exists, 0);

        zfdFormLocator locator;
        zfdLinkForm link(&locator, c.form, 1, nullptr, 0);
        zpError linked(0);
        uint16_t field = 0, row = 0;
        EXPECT_EQ(link.GetLinkedForm(linked, field, row, zfdLinkForm::kTemplateLink), nullptr);
        EXPECT_EQ(linked.GetCode(), c.damaged ? err.GetCode() : 0);
    }
}

}  // namespace
