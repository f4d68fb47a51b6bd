// The form set's persistent-object block, its plain-text export, the
// priority test and the template-driven services (temporary and shared forms).
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccFSPrio.h"
#include "Src/High/CC/CoreCopy/ccPUUID.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccEntHdr.h"
#include "Src/High/CC/CoreIO/ccLoadCx.h"
#include "Src/High/CC/CoreIO/ccStoreCx.h"
#include "Src/High/FE/FormEng/feShared.h"
#include "Tests/Src/High/CC/CoreCopy/formFixture.h"

using fvtest::ErrorText;
using fvtest::FormHome;
using fvtest::HeaderHome;
using fvtest::MemoryForm;
using fvtest::MemoryFormSet;
using fvtest::Template;

namespace {

const char kUUID1[] = "11111111-2222-3333-4444-555555555555";
const char kUUID2[] = "66666666-7777-8888-9999-000000000000";

class FormSetObjectTest : public fvtest::FormFixture {
protected:
    // The block of a form set holding two form-set UUID objects.
    Bytes TwoObjectBlock()
    {
        zpError err(0);
        auto* first = new zccPersistentFormSetUUID(err, mSet.get());
        first->SetText(kUUID1);
        auto* second = new zccPersistentFormSetUUID(err, mSet.get());
        second->SetText(kUUID2);
        EXPECT_EQ(mSet->GetPersistentObjectList().GetCount(), 2);
        zosOMStream out(err, 256, zosStream::kBinary | zosStream::kOutput);
        mSet->WritePersistentObjects(err, out, nullptr);
        EXPECT_EQ(err.GetCode(), 0) << ErrorText(err);
        out.Flush();
        return BytesOf(out);
    }
    // Reads a block into a fresh form set of another entity; the result and the objects read.
    zpError ReadBack(const Bytes& bytes, std::vector<std::string>& texts, uint32_t purpose = 0,
                     uint16_t classFilter = 0)
    {
        zpError err(0);
        zccEntity entity(err, mEntities.get(), nullptr);
        zpString id;
        id.Assign("F");
        MemoryFormSet back(err, &entity, id);
        InStream in(bytes);
        zccProcessStream ps(err, in.stream, 0);
        zpArrayList errors(true, 4, 4);
        zpArrayList collect(false, 4, 4);
        zpString source;
        source.Assign("F");
        zccLoadContext lc(nullptr, 0, &errors, purpose, classFilter, purpose != 0 ? &collect : nullptr,
                          purpose != 0 ? &source : nullptr);
        zpError result(0);
        back.ReadPersistentObjects(result, ps, lc);
        zpMoveableArrayList& list = back.GetPersistentObjectList();
        for (uint16_t i = 0; i < list.GetCount(); ++i)
            texts.push_back(static_cast<zccPersistentUUIDBase*>(list.GetAt(i))->GetText());
        // The list holds the objects; each knows where the scan found it.
        for (uint32_t i = 0; i < collect.GetCount(); ++i) {
            auto* object = static_cast<zccPersistentUUIDBase*>(collect.GetAt(i));
            auto* point = dynamic_cast<zccFormSetAttachmentPoint*>(object->GetAttachmentPoint());
            EXPECT_NE(point, nullptr);
            if (point != nullptr) {
                EXPECT_EQ(point->GetObject(), object);
                EXPECT_EQ(point->GetText(), "F");
            }
            texts.push_back("collected " + object->GetText());
            delete object;
        }
        errors.DeleteAll();
        return result;
    }
    static size_t NameAt(const Bytes& bytes, size_t from = 0)
    {
        const std::string name = "zccPersistentFormSetUUID";
        auto it = std::search(bytes.begin() + long(from), bytes.end(), name.begin(), name.end());
        return it == bytes.end() ? 0 : size_t(it - bytes.begin());
    }
};

TEST_F(FormSetObjectTest, BlockRoundTrips)
{
    const Bytes bytes = TwoObjectBlock();
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes[0], zccFormSet::kObjectMapMarker);
    const size_t name = NameAt(bytes);
    ASSERT_GT(name, 2u);
    EXPECT_EQ(bytes[name - 2], zccFormSet::kObjectNameMarker);
    EXPECT_EQ(bytes[name - 1], 24);
    std::vector<std::string> texts;
    zpError result = ReadBack(bytes, texts);
    EXPECT_EQ(result.GetCode(), 0) << ErrorText(result);
    // The form-set UUID is unique: a later one replaces the one read before.
    EXPECT_EQ(texts, std::vector<std::string>{kUUID2});
}

class WithoutUUIDs : public zccStoreContext {
public:
    bool IncludePersistentClass(uint16_t classId) const override { return classId != 328; }
};

TEST_F(FormSetObjectTest, StoreContextLeavesOutExcludedClasses)
{
    zpError err(0);
    auto* object = new zccPersistentFormSetUUID(err, mSet.get());
    object->SetText(kUUID1);
    WithoutUUIDs context;
    zosOMStream out(err, 256, zosStream::kBinary | zosStream::kOutput);
    mSet->WritePersistentObjects(err, out, &context);
    ASSERT_EQ(err.GetCode(), 0) << ErrorText(err);
    out.Flush();
    const Bytes bytes = BytesOf(out);
    EXPECT_EQ(NameAt(bytes), 0u);
    std::vector<std::string> texts;
    EXPECT_EQ(ReadBack(bytes, texts).GetCode(), 0);
    EXPECT_TRUE(texts.empty());
}

TEST_F(FormSetObjectTest, DamagedBlocksEndTheRead)
{
    const Bytes good = TwoObjectBlock();
    const size_t name = NameAt(good);
    struct Case {
        size_t offset;
        uint8_t byte;
        Error_t_t code;
    } cases[] = {
        {name - 2, 205, 575},  // not a name record
        {name - 1, 100, 575},  // a name of 100 characters is refused
        {4, 3, 507},           // an odd number of entries
    };
    for (const Case& c : cases) {
        Bytes bytes = good;
        bytes[c.offset] = c.byte;
        std::vector<std::string> texts;
        EXPECT_EQ(ReadBack(bytes, texts).GetCode(), c.code) << c.offset;
        EXPECT_TRUE(texts.empty());
    }
}

TEST_F(FormSetObjectTest, UnknownClassIsSkipped)
{
    Bytes bytes = TwoObjectBlock();
    bytes[NameAt(bytes) + 23] = 'X';  // zccPersistentFormSetUUIX
    std::vector<std::string> texts;
    zpError result = ReadBack(bytes, texts);
    EXPECT_EQ(result.GetCode(), 0) << ErrorText(result);
    EXPECT_EQ(texts, std::vector<std::string>{kUUID2});
}

TEST_F(FormSetObjectTest, FormSetScanCollectsTheObjectsOfItsClass)
{
    const Bytes bytes = TwoObjectBlock();
    std::vector<std::string> texts;
    zpError result = ReadBack(bytes, texts, zccLoadContext::kPurposeFormSet, zccPersistentFormSetUUID::kClassID);
    EXPECT_EQ(result.GetCode(), 0) << ErrorText(result);
    EXPECT_EQ(texts, (std::vector<std::string>{std::string("collected ") + kUUID1,
                                               std::string("collected ") + kUUID2}));
    texts.clear();
    result = ReadBack(bytes, texts, zccLoadContext::kPurposeFormSet, 999);
    EXPECT_EQ(result.GetCode(), 0);
    EXPECT_TRUE(texts.empty());
}

class Handler : public zccValueHandler {
public:
    uint32_t GetErrorCount() override { return selected != nullptr ? 7 : 0; }
    void OnMarkedValue(zccForm*, uint16_t, uint16_t) override {}
    zpError OnValueViolation(zccForm*, uint16_t, uint16_t, zccFormValue*, Error_t_t) override { return 0; }
    zccFormSetBase* SelectFormSet(zccFormSetBase* formSet) override
    {
        ++selections;
        zccFormSetBase* previous = selected;
        selected = formSet;
        return previous;
    }
    zccFormSetBase* selected = nullptr;
    int selections = 0;
};

class ValueFormSetLike : public MemoryFormSet {
public:
    using MemoryFormSet::MemoryFormSet;
    uint16_t GetClassID() const override { return 317; }
};

TEST_F(FormSetObjectTest, TextExport)
{
    zpError err(0);
    MemoryForm* main = Top(err, "MAIN");
    main->Put(1, 0, zccValue::kMoney, "5", 1);
    MemoryForm* emp = Top(err, "EMP", 1);
    ASSERT_NE(Child(err, emp, "DEP", 1), nullptr) << ErrorText(err);
    zosOMStream out(err, 256, zosStream::kText | zosStream::kOutput);
    mSet->WriteText(err, out);
    ASSERT_EQ(err.GetCode(), 0) << ErrorText(err);
    const std::string text = fvtest::StreamText(out);
    const std::string head = "Hestrel\nFormat=WIN\nVersion=13\nEngineVersStr=6.00.1\nFormset=F\nCents=Yes\n"
                             "ShowCommas=Yes\nShowCollapsibleWorkSheets=Yes\nDataVersion=" +
                             std::to_string(mSet->GetChangeCount(0)) + "\nFormFileSum=0\nWrittenBy=0\nErrors=0\n";
    // Forms in list order (by id); the associated form goes with its parent and,
    // holding nothing, writes nothing itself.
    const std::string emp1 = "**\nEMP-" + std::to_string(emp->GetFormNumber()) + ":1\n*\n**\n";
    const std::string main1 = "**\nMAIN-" + std::to_string(main->GetFormNumber()) + "\n*\nAMT/1:11=5.00~\n**\n";
    const std::string tail = "**\n**\n[FORMSET OBJECT COUNT]\n0\n**\n";
    EXPECT_EQ(text, head + emp1 + main1 + tail);
}

TEST_F(FormSetObjectTest, TextExportStateAndErrorCount)
{
    zpError err(0);
    zccEntity entity(err, mEntities.get(), nullptr);
    zpString id;
    id.Assign("F");
    ValueFormSetLike set(err, &entity, id);
    set.SetState(0);
    Handler handler;
    mEntities->SetValueHandler(&handler);
    zosOMStream out(err, 256, zosStream::kText | zosStream::kOutput);
    set.WriteText(err, out);
    mEntities->SetValueHandler(nullptr);
    ASSERT_EQ(err.GetCode(), 0) << ErrorText(err);
    const std::string text = fvtest::StreamText(out);
    EXPECT_NE(text.find("\nShowCollapsibleWorkSheets=No\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nErrors=7\n"), std::string::npos) << text;
    EXPECT_EQ(handler.selections, 2);
    EXPECT_EQ(handler.selected, nullptr);
    // A plain form set does not ask the handler.
    mEntities->SetValueHandler(&handler);
    zosOMStream other(err, 256, zosStream::kText | zosStream::kOutput);
    mSet->WriteText(err, other);
    mEntities->SetValueHandler(nullptr);
    EXPECT_EQ(handler.selections, 2);
}

TEST_F(FormSetObjectTest, TemporaryForms)
{
    zpError err(0);
    std::vector<zctFormID> ids;
    mSet->CreateTemporaryForms(err, 1, &ids);
    ASSERT_EQ(err.GetCode(), 0) << ErrorText(err);
    EXPECT_EQ(ids, (std::vector<zctFormID>{zctFormID("MAIN"), zctFormID("EMP")}));
    // Only single-copy forms are made.
    EXPECT_NE(mSet->FindFormByFormID(zctFormID("MAIN")), nullptr);
    EXPECT_EQ(mSet->FindFormByFormID(zctFormID("EMP")), nullptr);
    mSet->CreateTemporaryForms(err, 1, nullptr);
    EXPECT_EQ(mSet->GetFormsByFormID(zctFormID("MAIN")).size(), 1u);
    mSet->CreateTemporaryForms(err, 2, nullptr);
    EXPECT_NE(mSet->FindFormByFormID(zctFormID("LEAD")), nullptr);
    Top(err, "EMP", 1);
    Top(err, "EMP", 2);
    mSet->DeleteTemporaryForms(err, 1);
    EXPECT_EQ(err.GetCode(), 0) << ErrorText(err);
    EXPECT_EQ(mSet->FindFormByFormID(zctFormID("MAIN")), nullptr);
    EXPECT_EQ(mSet->FindFormByFormID(zctFormID("EMP")), nullptr);
    EXPECT_NE(mSet->FindFormByFormID(zctFormID("LEAD")), nullptr);
}

// Form set "G": kind bit 1, string 18 "MyReturn"; SHR is kept in the shared-data file.
class SharedFormSetTest : public fvtest::WorldFixture<MemoryFormSet> {
protected:
    void SetUp() override
    {
        fvtest::FormSetFolders::SetUp();
        std::string strings = "<strings id=\"7000\">";
        for (int i = 0; i < 18; ++i)
            strings += "<s></s>";
        strings += "<s>MyReturn</s></strings>";
        Write("g.tpl", Template(HeaderHome(1, "G", 1, strings, "flags=\"131072\"") +
                                FormHome(2, "SHR", "G", 1, 1, "", "copyType=\"1\" flags=\"16\"") +
                                FormHome(3, "OWN", "G", 2, 1, "", "copyType=\"2\"")));
        mPrevious = zfeSetSharedFormsCheck([](const zctFormSetList*) { return false; });
        zpError err(0);
        OpenWorld(err, "G");
        ASSERT_EQ(err.GetCode(), 0) << ErrorText(err);
    }
    void TearDown() override
    {
        CloseWorld();
        zfeSetSharedFormsCheck(mPrevious);
        fvtest::FormSetFolders::TearDown();
    }
    zfeSharedFormsCheck mPrevious = nullptr;
};

TEST_F(SharedFormSetTest, PriorityComesFromString18)
{
    zpError err(0);
    EXPECT_STREQ(mSet->GetTemplateString18().GetText(), "MyReturn");
    EXPECT_TRUE(mSet->GetTemplateString13().IsEmpty());
    zccFormSetPriorityPO* priority = zccFormSetPriorityPO::GetOrCreate(err, mEntity.get());
    ASSERT_NE(priority, nullptr);
    zpString name;
    name.Assign("other");
    priority->SetName(err, name);
    EXPECT_FALSE(mSet->IsPriorityFormSet());
    EXPECT_EQ(mSet->GetStatus(), 2);
    name.Assign("MYRETURN");
    priority->SetName(err, name);
    EXPECT_TRUE(mSet->IsPriorityFormSet());
    EXPECT_EQ(mSet->GetStatus(), 3);
}

TEST_F(SharedFormSetTest, SharedForms)
{
    zpError err(0);
    EXPECT_TRUE(mSet->HasSharedFormTemplates());
    ASSERT_NE(mSet->CreateForm(err, zctFormID("SHR"), 0, 0, nullptr), nullptr) << ErrorText(err);
    ASSERT_NE(mSet->CreateForm(err, zctFormID("OWN"), 1, 0, nullptr), nullptr) << ErrorText(err);
    EXPECT_TRUE(mSet->HasFormWithChangeKind());
    mSet->DeleteSharedForms(err);
    EXPECT_EQ(err.GetCode(), 0) << ErrorText(err);
    EXPECT_FALSE(mSet->HasFormWithChangeKind());
    EXPECT_EQ(mSet->GetFormCount(), 1);
}

}  // namespace
