// The form set bound to its template: binding by id and template, the kind
// bits, its events through its own dispatcher, and the copy-number queries.
#include "Src/High/CC/CoreCopy/ccFSet.h"

#include <memory>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccEvent.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/CC/CoreIO/ccLoadCx.h"
#include "Tests/Src/High/CC/CoreIO/ccStreamBytes.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Tests/Src/High/CC/CoreIO/ccTestForms.h"
#include "Tests/Src/Low/CT/Support/FormSetFixture.h"

using fvtest::FormHome;
using fvtest::FrameworkPath;
using fvtest::HeaderHome;
using fvtest::Template;

namespace {

class BoundFormSet : public zccFormSet {
public:
    using zccFormSet::zccFormSet;
    ~BoundFormSet() override { SetClosing(); }
    zccFormBase* NewForm(zpError&) override { return new TestForm(this); }
    zccForm* CreateForm(zpError&, const zctFormID&, uint16_t, uint16_t, zctForm*) override { return nullptr; }
    void OnFormDeleted(zccForm*) override {}
    zccForm* CreateFormFromRecord(zpError&, const zccFormBase::Record&) override { return nullptr; }
    void GetStartPosition(zpError&, zccForm*& form, uint16_t& field, uint16_t& row, zccForm*, uint16_t,
                          uint16_t) override
    {
        form = nullptr;
        field = row = 0;
    }
    TestForm* Add(const char* formID, uint16_t copy, uint16_t kind = 0)
    {
        auto* form = new TestForm(this, 1, kind);
        form->SetFormID(zctFormID(formID));
        form->SetCopyNumber(copy);
        form->SetFormNumber(NewFormNumber());
        zpError err(0);
        AddForm(err, form);
        return form;
    }
};

class Recorder : public zccEventTargetBase {
public:
    zpError HandleEvent(zccEvent& event) override
    {
        types.push_back(event.GetType());
        return zpError(0);
    }
    std::vector<uint16_t> types;
};

class FormSetTest : public fvtest::FormSetFolders {
protected:
    // Form-set templates "A" with the given flag word, "B" without flags.
    std::unique_ptr<zccEntityList> MakeList(zpError& err, uint32_t flagsOfA)
    {
        Write("a.tpl", Template(HeaderHome(1, "A", 1, "", "flags=\"" + std::to_string(flagsOfA) + "\"") +
                                FormHome(2, "W2", "A", 1, 1)));
        Write("b.tpl", Template(HeaderHome(1, "B", 2) + FormHome(2, "W3", "B", 1, 2)));
        std::vector<zosPath> directories;
        directories.emplace_back(err, FrameworkPath(mFolder).c_str());
        zosPath cache(err, FrameworkPath(mFolder).c_str());
        zpString pattern;
        pattern.Assign("TPL");
        return std::make_unique<zccEntityList>(err, pattern, directories, 0, cache, nullptr, 0);
    }
    static zpString Id(const char* text)
    {
        zpString s;
        s.Assign(text);
        return s;
    }
};

} // namespace

TEST_F(FormSetTest, UnknownIdIs520WithItsText)
{
    zpError err(0);
    auto list = MakeList(err, 0);
    ASSERT_EQ(err.GetCode(), 0);
    zccEntity entity(err, list.get(), nullptr);
    BoundFormSet fs(err, &entity, Id("NOSUCH"));
    EXPECT_EQ(err.GetCode(), 520);
    EXPECT_EQ(fs.GetFormSetTemplate(), nullptr);
    std::ostringstream text;
    err.Print(text, "\n");
    EXPECT_NE(text.str().find("Invalid Formset ID! Formset ID <NOSUCH> does not exist in the formset template list."),
              std::string::npos)
        << text.str();
}

TEST_F(FormSetTest, NullTemplateIs6)
{
    zpError err(0);
    auto list = MakeList(err, 0);
    zccEntity entity(err, list.get(), nullptr);
    BoundFormSet fs(err, &entity, static_cast<zctFormSet*>(nullptr));
    EXPECT_EQ(err.GetCode(), 6);
}

TEST_F(FormSetTest, KindBitsComeFromTheTemplate)
{
    struct Case {
        uint32_t templateFlags;
        uint16_t flags;
        uint16_t status;
        bool info0, info1, info3;
    } cases[] = {
        {0x10000, 1, 1, true, false, false},
        {0x30000, 1, 1, true, true, false},  // bit 16 wins; the directory record keeps both
        {0x20000, 2, 3, false, true, false},  // no priority name, no string 18: both empty, so priority
        {0x40000, 8, 4, false, false, true},
        {0, 0, 0, false, false, false},
    };
    for (const Case& c : cases) {
        zpError err(0);
        auto list = MakeList(err, c.templateFlags);
        ASSERT_EQ(err.GetCode(), 0);
        zccEntity entity(err, list.get(), nullptr);
        BoundFormSet fs(err, &entity, Id("A"));
        ASSERT_EQ(err.GetCode(), 0) << c.templateFlags;
        EXPECT_EQ(fs.GetFlags() & zccFormSet::kKindFlags, c.flags) << c.templateFlags;
        EXPECT_EQ(fs.GetStatus(), c.status) << c.templateFlags;
        std::unique_ptr<zccFormSetInfo> info(fs.CreateFormSetInfo());
        EXPECT_EQ(info->GetId(), -1);
        EXPECT_STREQ(info->GetName().GetText(), "A");
        EXPECT_EQ(info->HasKindBit0(), c.info0);
        EXPECT_EQ(info->HasKindBit1(), c.info1);
        EXPECT_EQ(info->HasKindBit3(), c.info3);
        EXPECT_EQ(info->GetFormSet(), &fs);
    }
}

TEST_F(FormSetTest, BindingAnnouncesTheFormSetAtTheEntity)
{
    zpError err(0);
    auto list = MakeList(err, 0);
    zccEntity entity(err, list.get(), nullptr);
    Recorder heard;
    entity.AddEventReceiver(err, kccEventNewFormSet, &heard);
    ASSERT_EQ(err.GetCode(), 0);
    zctFormSet* b = list->GetFormSetTemplateList()->FindFormSet("B");
    ASSERT_NE(b, nullptr);
    BoundFormSet fs(err, &entity, b);
    ASSERT_EQ(err.GetCode(), 0);
    EXPECT_STREQ(fs.GetFormSetID().GetText(), "B");
    EXPECT_EQ(fs.GetFormSetTemplate(), b);
    EXPECT_EQ(heard.types, std::vector<uint16_t>{kccEventNewFormSet});
    entity.RemoveEventReceiver(err, kccEventNewFormSet, &heard);
}

TEST_F(FormSetTest, OwnEventsGoThroughItsDispatcher)
{
    zpError err(0);
    auto list = MakeList(err, 0);
    zccEntity entity(err, list.get(), nullptr);
    BoundFormSet fs(err, &entity, Id("A"));
    Recorder heard;
    for (uint16_t type : {kccEventFormSetLoad, kccEventFormSetUpdateBegin, kccEventFormSetUpdateEnd})
        fs.AddEventReceiver(err, &heard, type);
    ASSERT_EQ(err.GetCode(), 0);
    fs.RaiseLoadEvent(err);
    fs.RaiseUpdateBeginEvent(err);
    fs.RaiseUpdateEndEvent(err);
    EXPECT_EQ(err.GetCode(), 0);
    EXPECT_EQ(heard.types, (std::vector<uint16_t>{kccEventFormSetLoad, kccEventFormSetUpdateBegin,
                                                  kccEventFormSetUpdateEnd}));
    for (uint16_t type : {kccEventFormSetLoad, kccEventFormSetUpdateBegin, kccEventFormSetUpdateEnd})
        fs.RemoveEventReceiver(err, &heard, type);
    EXPECT_EQ(err.GetCode(), 0);
}

// A form-set registration for its own deletion is one registration at the
// entity too, for the entity's deletion, and its removal leaves none there.
TEST_F(FormSetTest, DeletionReceiverCountsOnceAtTheEntity)
{
    zpError err(0);
    auto list = MakeList(err, 0);
    zccEntity entity(err, list.get(), nullptr);
    BoundFormSet fs(err, &entity, Id("A"));
    Recorder heard;
    fs.AddEventReceiver(err, &heard, kccEventDeleteFormSet);
    ASSERT_EQ(err.GetCode(), 0);
    const zccEventReceiverGroup* own = fs.GetDispatcher().GetGroup(kccEventDeleteFormSet);
    const zccEventReceiverGroup* atEntity = entity.GetDispatcher().GetGroup(kccEventDeleteEntity);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(atEntity, nullptr);
    EXPECT_EQ(own->GetUseCount(&heard), 1);
    EXPECT_EQ(atEntity->GetUseCount(&heard), 1);
    fs.RemoveEventReceiver(err, &heard, kccEventDeleteFormSet);
    EXPECT_EQ(err.GetCode(), 0);
    EXPECT_EQ(own->GetUseCount(&heard), 0);
    EXPECT_EQ(atEntity->GetUseCount(&heard), 0);
    fs.AddEventReceiver(err, &heard, kccEventDeleteEntity);
    EXPECT_EQ(err.GetCode(), 549);
}

TEST_F(FormSetTest, HighestCopyNumber)
{
    zpError err(0);
    auto list = MakeList(err, 0);
    zccEntity entity(err, list.get(), nullptr);
    BoundFormSet fs(err, &entity, Id("A"));
    for (int i = 0; i < 3; ++i)
        fs.Add("ZERO", 0);
    fs.Add("W2", 2);
    fs.Add("W2", 5);
    EXPECT_EQ(fs.GetHighestCopyNumber(zctFormID("ZERO")), 3);
    EXPECT_EQ(fs.GetHighestCopyNumber(zctFormID("W2")), 5);
    EXPECT_EQ(fs.GetHighestCopyNumber(zctFormID("NONE")), 0);
    EXPECT_EQ(fs.GetFormsByFormID(zctFormID("W2")).size(), 2u);
    EXPECT_EQ(fs.FindFormByFormID(zctFormID("W2"))->GetCopyNumber(), 2);
    EXPECT_FALSE(fs.HasFormWithChangeKind());
    fs.Add("SH", 0, 1);
    EXPECT_TRUE(fs.HasFormWithChangeKind());
}

TEST_F(FormSetTest, ReadBindsTheTemplateAndWriteAnnouncesTheStore)
{
    zpError err(0);
    auto list = MakeList(err, 0x20000);
    zccEntity entity(err, list.get(), nullptr);
    Bytes bytes;
    {
        BoundFormSet fs(err, &entity, Id("A"));
        Recorder heard;
        fs.AddEventReceiver(err, &heard, kccEventFormSetStore);
        fs.Add("W2", 1);
        zosOMStream out(err, 256, zosStream::kBinary | zosStream::kOutput);
        fs.Write(err, out, 1, 0, nullptr);
        ASSERT_EQ(err.GetCode(), 0);
        EXPECT_EQ(heard.types, std::vector<uint16_t>{kccEventFormSetStore});
        fs.RemoveEventReceiver(err, &heard, kccEventFormSetStore);
        bytes = BytesOf(out);
    }
    struct Case {
        const char* id;
        Error_t_t code;
    } cases[] = {{"A", 0}, {"Z", 539}};
    for (const Case& c : cases) {
        Bytes data = bytes;
        data[3] = static_cast<uint8_t>(c.id[0]);  // the one-letter id behind marker and length
        BoundFormSet back(err, &entity);
        InStream in(data);
        zccProcessStream ps(err, in.stream, 0);
        zccLoadContext lc(nullptr, 0, nullptr, 0, 0, nullptr, nullptr);
        zpError result(0);
        back.Read(result, ps, 0, lc);
        EXPECT_EQ(result.GetCode(), c.code) << c.id;
        if (c.code == 0) {
            EXPECT_NE(back.GetFormSetTemplate(), nullptr);
            EXPECT_EQ(back.GetFlags() & zccFormSet::kKindFlags, 2);
            EXPECT_EQ(back.GetFormCount(), 1);
        }
    }
}
