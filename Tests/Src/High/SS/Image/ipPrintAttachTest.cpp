// Print attachments: the return's attachment table, its entries, and the
// forms of the attached form sets they take.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Win32/MessageBox.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/SS/Image/ipPrintAttach.h"
#include "Src/Low/P/Primary/pMsgLog.h"
#include "Tests/Src/High/SS/Image/printFixture.h"

namespace {

// RET holds the table (form ATT, field ROW of table TBL); SETA has top-level
// forms F1, F2, F3, a child C1 under F2 and a child ITEMD under F1; SETB one form G1.
class Attachments : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        mPreviousSink = fvplatform::SetMessageBoxSink(
            [this](const fvplatform::MessageBoxRequest& box) {
                mMessages.push_back(box.text);
                return 1;
            });
        mPreviousQuiet = zpSetMessagesQuiet(false);
        // One box per message: no debug prompt after it.
        mPreviousPrompt = zpSetDebugPrompt(false);
        mCache = std::make_unique<fvtest::ScratchFolder>("attach");
        zpError err(0);
        mEngine.SetCachePath(zosPath(err, fvtest::FrameworkPath(mCache->dir).c_str()));
    }
    void TearDown() override
    {
        zpSetDebugPrompt(mPreviousPrompt);
        zpSetMessagesQuiet(mPreviousQuiet);
        fvplatform::SetMessageBoxSink(mPreviousSink);
        fvtest::ValueWorld::TearDown();
    }
    // location: the form and field strings 19 and 20 of the return.
    void Build(const char* tableForm = "ATT", const char* tableField = "ROW", uint16_t tableCopy = 0)
    {
        std::string strings = R"(<strings id="4110">)";
        for (int i = 0; i < 19; ++i)
            strings += "<s/>";
        strings += std::string("<s>") + tableForm + "</s><s>" + tableField + "</s></strings>";
        const std::string table = R"(<fields id="1900"><field id="ROW" kind="7" arrayed="1"/></fields>
            <tables id="2000"><table id="TBL" first="1" last="1" rows="20" label="1"/></tables>)";
        Write("ret.tpl", fvtest::Template(fvtest::HeaderHome(1, "RET", 1, strings) +
                                          fvtest::FormHome(2, "ATT", "RET", 1, 1, table,
                                                           tableCopy == 0 ? "copyType=\"1\"" : "copyType=\"2\"")));
        std::string a = fvtest::HeaderHome(1, "SETA", 2);
        a += Form(2, "F1", "SETA", 10) + Form(3, "ITEMD", "SETA", 15, "F1") + Form(4, "F2", "SETA", 20) +
             Form(5, "C1", "SETA", 25, "F2") + Form(6, "F3", "SETA", 30);
        Write("seta.tpl", fvtest::Template(a));
        Write("setb.tpl", fvtest::Template(fvtest::HeaderHome(1, "SETB", 3) + Form(2, "G1", "SETB", 10)));
        Open("RET");
        mTable = Top("ATT", tableCopy);
    }
    static std::string Form(uint16_t group, const char* id, const char* set, int order, const char* parent = "")
    {
        std::string attrs = std::string("copyType=\"") + (*parent ? "4" : "1") + "\" number9=\"" +
                            std::to_string(order) + "\" print=\"CWFP02LC44444.\"";
        if (*parent)
            attrs += std::string(" string11=\"") + parent + "\"";
        return fvtest::FormHome(group, id, set, group, 1, R"(<fields id="1900"><field id="X" kind="7"/></fields>)",
                                attrs);
    }
    zccValueFormSet* AddSet(const char* id)
    {
        zpError err(0);
        zpString name;
        name.Assign(id);
        auto* set = new zccValueFormSet(err, mEntity.get(), name, std::string());
        EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        return set;
    }
    // SETA with one instance of each form; ITEMD is present twice.
    void FillSetA()
    {
        zccValueFormSet* a = AddSet("SETA");
        zpError err(0);
        auto make = [&](const char* id, zccForm* parent = nullptr, uint16_t copy = 0) {
            zctForm* t = a->GetFormSetTemplate()->FindForm(zctFormID(id));
            zccForm* f = parent != nullptr ? parent->CreateChildForm(err, zctFormID(id), copy, 0, 0, t, 0)
                                           : a->CreateForm(err, zctFormID(id), copy, 0, t);
            EXPECT_TRUE(err.IsOK()) << id << fvtest::ErrorText(err);
            return f;
        };
        zccForm* f1 = make("F1");
        make("ITEMD", f1, 1);
        make("ITEMD", f1, 2);
        zccForm* f2 = make("F2");
        make("C1", f2, 1);
        make("F3");
    }
    void FillSetB()
    {
        zccValueFormSet* b = AddSet("SETB");
        zpError err(0);
        b->CreateForm(err, zctFormID("G1"), 0, 0, b->GetFormSetTemplate()->FindForm(zctFormID("G1")));
        EXPECT_TRUE(err.IsOK());
    }
    void Rows(const std::vector<const char*>& rows)
    {
        uint16_t row = 1;
        for (const char* text : rows)
            ASSERT_EQ(imgtest::SetValue(mTable, 1, row++, imgtest::TextValue(text)), 0) << text;
    }
    // "SET:FORM" words (children as "SET:PARENT/CHILD").
    std::string Attached(zpError& err)
    {
        zpMoveableArrayList out;
        out.Add(mTable);  // emptied first
        zipPrintAttachmentHelper::GetAttachmentForms(err, mEntity.get(), mSet.get(), out);
        std::string words;
        for (uint16_t i = 0; i < out.GetCount(); ++i) {
            auto* f = dynamic_cast<zccForm*>(out.GetAt(i));
            char id[9];
            f->GetFormID().GetText(id);
            std::string word = id;
            if (zccForm* parent = f->GetParentForm()) {
                char pid[9];
                parent->GetFormID().GetText(pid);
                word = std::string(pid) + "/" + id + std::to_string(f->GetCopyNumber());
            }
            words += std::string(words.empty() ? "" : " ") + f->GetFormSet()->GetFormSetTemplate()->GetIDText() +
                     ":" + word;
        }
        return words;
    }
    std::string Attached()
    {
        zpError err(0);
        std::string words = Attached(err);
        EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        return words;
    }

    zfeFormEngine mEngine;
    std::unique_ptr<fvtest::ScratchFolder> mCache;
    zccValueForm* mTable = nullptr;
    std::vector<std::string> mMessages;
    fvplatform::MessageBoxSink mPreviousSink;
    bool mPreviousQuiet = false;
    bool mPreviousPrompt = false;
};

const char kAllOfA[] = "SETA:F1 SETA:F1/ITEMD1 SETA:F1/ITEMD2 SETA:F2 SETA:F2/C11 SETA:F3";

TEST_F(Attachments, TheWholeFormSetGathersInPrintOrderAndNoFileIsTouched)
{
    Build();
    FillSetA();
    Rows({"SETA.ALL"});
    EXPECT_EQ(Attached(), kAllOfA);
    EXPECT_TRUE(mCache->Names().empty());
    EXPECT_TRUE(mMessages.empty());
}

TEST_F(Attachments, EntriesSelectFormsChildrenAndItemizations)
{
    struct Case {
        std::vector<const char*> rows;
        const char* attached;
    } cases[] = {
        // Leaving F1 out leaves out its itemizations too.
        {{"SETA.ALL", "SETA.F1"}, "SETA:F2 SETA:F2/C11 SETA:F3"},
        {{"SETA.ALL", "SETA.F2:C1", "SETA.F3"}, "SETA:F1 SETA:F1/ITEMD1 SETA:F1/ITEMD2 SETA:F2"},
        {{"SETA.F1", "SETA.F2:C1"}, "SETA:F1 SETA:F1/ITEMD1 SETA:F1/ITEMD2 SETA:F2/C11"},
        {{"SETA.F2"}, "SETA:F2"},
        {{"SETA.F1:ITEMD"}, "SETA:F1/ITEMD1 SETA:F1/ITEMD2"},
        {{"seta.f3"}, "SETA:F3"},  // rows are upper-cased
        {{"SETA.F1", "SETA-F1"}, ""},  // one invalid row: nothing at all
        {{"SETA.F1", "SETA.F2:"}, ""},
        {{"SETA.F1", ".F2"}, ""},
        {{"SETA.F1", "SETA.F_2"}, ""},
        {{"SETA.F1", "SETA."}, ""},
        {{"SETA.ALL", "SETA.ALL"}, ""},  // a first and a later "ALL"
        // SETA gathered twice, each time in its print order.
        {{"SETA.F3", "SETB.G1", "SETA.F2"}, "SETA:F2 SETA:F3 SETB:G1 SETA:F2 SETA:F3"},
        {{"SETX.F1", "SETB.G1"}, "SETB:G1"},  // a form set the entity does not hold
        {{}, ""},
    };
    Build();
    FillSetA();
    FillSetB();
    for (const Case& c : cases) {
        std::string trace;
        for (const char* r : c.rows)
            trace += std::string(r) + " ";
        SCOPED_TRACE(trace);
        zpError err(0);
        mTable->ClearAllValues(err);
        Rows(c.rows);
        EXPECT_EQ(Attached(), c.attached);
        EXPECT_TRUE(mMessages.empty());
    }
}

TEST_F(Attachments, ALaterAllIsShownAndTakesEveryFormButThoseAfterIt)
{
    Build();
    FillSetA();
    Rows({"SETA.F2", "SETA.ALL", "SETA.F3"});
    EXPECT_EQ(Attached(), "SETA:F1 SETA:F1/ITEMD1 SETA:F1/ITEMD2 SETA:F2 SETA:F2/C11");
    ASSERT_EQ(mMessages.size(), 1u);
    EXPECT_EQ(mMessages[0],
              "zipPrintAttachmentHelper: formset bug, 'ALL' is not first attachment array entry for formset!");
}

TEST_F(Attachments, WithoutTableFormTableOrLocationNothingIsAttached)
{
    for (auto location : {std::pair<const char*, const char*>{"NOFORM", "ROW"}, {"ATT", "NOFIELD"}, {"", "ROW"}}) {
        CloseWorld();
        Build(location.first, location.second);
        FillSetA();
        Rows({"SETA.ALL"});
        EXPECT_EQ(Attached(), "") << location.first << " " << location.second;
    }
}

TEST_F(Attachments, OnlyCopyZeroOfTheTableFormHoldsTheTable)
{
    Build("ATT", "ROW", 1);
    FillSetA();
    Rows({"SETA.ALL"});
    EXPECT_EQ(Attached(), "");
}

TEST_F(Attachments, AReturnWithoutTemplateIs3)
{
    Build();
    zpMoveableArrayList out;
    zpError err(0);
    zipPrintAttachmentHelper::GetAttachmentForms(err, mEntity.get(), nullptr, out);
    EXPECT_EQ(err.GetCode(), 3);
}

TEST_F(Attachments, AFailingStepOfThePrintListSaysWhichStep)
{
    Build();
    FillSetA();
    zccFormSet* set = dynamic_cast<zccFormSet*>(mEntity->FindFormSetByID(zpString("SETA")));
    ASSERT_NE(set, nullptr);
    zccFormSet* none = nullptr;
    zipPrintAttachmentHelper helper(mEntity.get(), &none);
    zpMoveableArrayList out;

    // No entry for the form set: no include list.
    zpError err(0);
    helper.BuildPrintList(err, "SETA", &set, 0, out);
    EXPECT_EQ(err.GetCode(), 3);

    // No form set to assign the print list to.
    Rows({"SETA.ALL"});
    zccFormSet* current = mSet.get();
    zipPrintAttachmentHelper reader(mEntity.get(), &current);
    std::vector<std::string> names;
    reader.GetAttachments(err = 0, names);
    ASSERT_EQ(names, (std::vector<std::string>{"SETA"}));
    reader.BuildPrintList(err, "SETA", &none, 0, out);
    EXPECT_EQ(err.GetCode(), 6);
    EXPECT_NE(fvtest::ErrorText(err).find("Error returned from zipCWFPrw::Assign in BuildPrintList!"),
              std::string::npos)
        << fvtest::ErrorText(err);
    EXPECT_EQ(out.GetCount(), 0);
}

TEST_F(Attachments, WithoutEngineTheCacheFolderStepFails)
{
    Build();
    FillSetA();
    Rows({"SETA.ALL"});
    zfeFormEngine* engine = gFormEngine;
    gFormEngine = nullptr;
    zpError err(0);
    Attached(err);
    gFormEngine = engine;
    EXPECT_TRUE(err.IsError());
    EXPECT_NE(fvtest::ErrorText(err).find("Error returned from GetCachePath in BuildPrintList!"), std::string::npos);
}

TEST(AttachmentEntries, ValidityAndSplit)
{
    struct Case {
        const char* text;
        bool valid;
        Error_t_t split;
        const char* parts;  // set|form|child
    } cases[] = {
        {"SETA.F1", true, 0, "SETA|F1|"},
        {"SETA.F2:C1", true, 0, "SETA|F2|C1"},
        {"SETA.ALL", true, 0, "SETA|ALL|"},
        {"S.F", true, 0, "S|F|"},
        {"SETA-F1", false, 4, ""},
        {".F1", false, 4, ""},
        {"SETA.", false, 4, ""},
        {"SETA.F1:", false, 0, "SETA|F1|"},
        {"SETA.:C1", false, 0, "SETA|:C1|"},  // the form part runs past a ":" in first place
        {"SETA.F1.X", false, 0, "SETA|F1.X|"},
        {"SET A.F1", false, 0, "SET A|F1|"},
    };
    for (const Case& c : cases) {
        zpError err(0);
        EXPECT_EQ(zipPrintAttachmentHelper::IsValidAttachmentEntry(err, c.text), c.valid) << c.text;
        std::string set, form, child;
        zipPrintAttachmentHelper::ParseAttachmentEntry(err, c.text, set, form, child);
        EXPECT_EQ(err.GetCode(), c.split) << c.text;
        if (c.split == 0) {
            EXPECT_EQ(set + "|" + form + "|" + child, c.parts) << c.text;
        }
    }
}

TEST(AttachmentEntries, MatchingAFormItsChildAndItsItemizations)
{
    zipPrintAttachmentHelper::List list = {{0, "SETA.F1"}, {0, "SETA.F2:C1"}};
    zpError err(0);
    struct Case {
        const char* first;
        const char* second;
        bool matches;
    } cases[] = {
        {"F1      ", "        ", true},
        {"F1", "", true},
        {"F2", "", false},
        {"F2", "C1", true},
        {"F1", "C1", false},
        {"F1", "ITEMD", true},   // an itemization under a named form
        {"C1", "ITEMD", true},   // ... or under a named child form
        {"F3", "ITEMD", false},
        {"F2", "ITEMD", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zipPrintAttachmentHelper::MatchesEntry(err, list, c.first, c.second), c.matches)
            << c.first << "/" << c.second;
    EXPECT_EQ(list[0].flag, 1);
    EXPECT_EQ(list[1].flag, 1);
    zipPrintAttachmentHelper::List itemOnly = {{0, "SETA.F1"}};
    EXPECT_TRUE(zipPrintAttachmentHelper::MatchesEntry(err, itemOnly, "F1", "ITEMD"));
    EXPECT_EQ(itemOnly[0].flag, 0);  // the itemization rule leaves the flag alone
}

}  // namespace
