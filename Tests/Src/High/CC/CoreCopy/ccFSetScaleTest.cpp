// Employers of many employees: every value form owns a value string table, so
// the number of forms a process can hold is the number of tables the
// directory takes. Tens of thousands of W-2 copies are created, stored, loaded
// and torn down, and two large employers are open at once.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccVStrTb.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Fewer under the sanitizers, but still more forms than 8,176 tables would hold.
constexpr uint16_t kManyCopies = 9000;
#else
constexpr uint16_t kManyCopies = 20000;
#endif

constexpr uint16_t kSSN = 1;      // EMPSSN, an identification number (text)
constexpr uint16_t kWages = 12;   // WAGES, money
constexpr uint16_t kLastName = 8; // EELNAME, free text

class ManyCopies : public fvtest::FormSetFolders {
protected:
    void SetUp() override
    {
        FormSetFolders::SetUp();
        zpError err(0);
        zccValue::RegisterDefaultTable(err);
        ASSERT_TRUE(err.IsOK());
        zccRegisterPersistentClasses();
        mHooks = zccPersistentBase::GetOwnerHooks();
        zccForm::InstallAttachmentHooks();
        mFactory = zccEntity::SetFormSetFactory(&zccValueFormSet::CreateForReading);
        TemplateBuilder builder;
        std::string message;
        ASSERT_TRUE(builder.LoadXmlFile(std::string(FV_FIXTURES_DIR) + "/../../Samples/Templates/W2W3.xml", message))
            << message;
        Write("W2W3.tpl", builder);
        mEntities = fvtest::OpenEntityList(err, mFolder);
        ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
        mTemplate = mEntities->GetFormSetTemplateList()->FindFormSet("S2026USW2PAY");
        ASSERT_NE(mTemplate, nullptr);
        mW2 = mTemplate->FindForm(zctFormID("W2"));
        ASSERT_NE(mW2, nullptr);
    }
    void TearDown() override
    {
        for (auto& entity : mOpen)
            fvtest::DeleteFormSets(entity.get());
        mOpen.clear();
        mEntities.reset();
        zccEntity::SetFormSetFactory(mFactory);
        zccPersistentBase::SetOwnerHooks(mHooks);
        FormSetFolders::TearDown();
    }

    zccEntity* NewEntity()
    {
        zpError err(0);
        mOpen.push_back(std::make_unique<zccEntity>(err, mEntities.get(), nullptr));
        EXPECT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
        return mOpen.back().get();
    }

    // A distinct number for each employee, as the value shows it.
    static std::string SSNOf(uint32_t employee)
    {
        const std::string digits = "9" + std::to_string(10000000 + employee);
        return digits.substr(0, 3) + "-" + digits.substr(3, 2) + "-" + digits.substr(5);
    }

    // An employer form set with copies W-2 copies, each with a number, a name and its wages.
    zccValueFormSet* Employer(zccEntity* entity, uint16_t copies, uint32_t base)
    {
        zpError err(0);
        auto* set = new zccValueFormSet(err, entity, mTemplate);
        EXPECT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
        for (uint16_t copy = 1; copy <= copies && err.IsOK(); ++copy) {
            auto* form = zccValueForm::DynamicCast(set->CreateForm(err, zctFormID("W2"), copy, 0, mW2));
            if (form == nullptr)
                break;
            Set(err, form, kSSN, new zccValue(err, 8, SSNOf(base + copy).c_str(), 0));
            const std::string name = "Employee" + std::to_string(base + copy);
            Set(err, form, kLastName, new zccValue(err, 7, name.c_str(), 0));
            Set(err, form, kWages, new zccValue(err, 11, base + copy, 0));
        }
        EXPECT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
        return set;
    }
    static void Set(zpError& err, zccValueForm* form, uint16_t field, zccValue* value)
    {
        form->SetValue(err, field, 0, value, 0, nullptr, 0, 0xFFFF, 0xFF);
    }

    static std::string Text(zccValueForm* form, uint16_t field)
    {
        zpError err(0);
        zpString out;
        form->LockValues(err);
        if (zccFormValue* v = form->GetValue(err, field, 0, false))
            v->GetString(err, out);
        form->UnlockValues();
        return err.IsOK() ? out.GetText() : "error " + std::to_string(err.GetCode());
    }
    static uint32_t Data(zccValueForm* form, uint16_t field)
    {
        zpError err(0);
        form->LockValues(err);
        zccFormValue* v = form->GetValue(err, field, 0, false);
        const uint32_t data = v != nullptr ? v->GetData() : 0;
        form->UnlockValues();
        return data;
    }

    // Every copy carries the values Employer gave it.
    void ExpectEmployer(zccFormSetBase* base, uint16_t copies, uint32_t base0)
    {
        auto* set = zccValueFormSet::DynamicCast(base);
        ASSERT_NE(set, nullptr);
        ASSERT_EQ(set->GetFormCount(), copies);
        EXPECT_EQ(set->GetHighestCopyNumber(zctFormID("W2")), copies);
        for (uint16_t copy : {uint16_t(1), uint16_t(copies / 2), copies}) {
            SCOPED_TRACE(copy);
            auto* form = zccValueForm::DynamicCast(set->FindForm(zctFormID("W2").GetChars(), copy));
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(Text(form, kSSN), SSNOf(base0 + copy));
            EXPECT_EQ(Text(form, kLastName), "Employee" + std::to_string(base0 + copy));
            EXPECT_EQ(Data(form, kWages), base0 + copy);
        }
    }

    zosPath PathOf(const std::string& name)
    {
        zpError err(0);
        zosPath path(err, fvtest::FrameworkPath(mFolder + "/" + name).c_str());
        EXPECT_TRUE(err.IsOK());
        return path;
    }
    zccFormSetBase* Load(zccEntity* entity, const zosPath& path)
    {
        zpError err(0);
        entity->AttachFile(err, path);
        zccFormSetBase* first = entity->LoadFormSets(err, nullptr, nullptr, 0, 0, 0);
        entity->LoadPersistentObjects(err, nullptr);
        EXPECT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
        return first;
    }

    std::unique_ptr<zccEntityList> mEntities;
    std::vector<std::unique_ptr<zccEntity>> mOpen;
    zctFormSet* mTemplate = nullptr;
    zctForm* mW2 = nullptr;
    zccEntity::FormSetFactory mFactory = nullptr;
    zccPersistentOwnerHooks mHooks;
};

// The lists a form set searches stay ordered and whole while copies are
// removed from anywhere (the later ones close the gap), added at the end and
// added past the end (the missing ones are made first).
TEST_F(ManyCopies, ListsStayInOrderAsCopiesComeAndGo)
{
    zccEntity* entity = NewEntity();
    zccValueFormSet* set = Employer(entity, 40, 0);
    zpError err(0);
    ASSERT_NE(set->CreateForm(err, zctFormID("W3"), 0, 0, mTemplate->FindForm(zctFormID("W3"))), nullptr);
    // Employee numbers of W-2 copies 1, 2, ...
    std::vector<uint32_t> model;
    for (uint32_t e = 1; e <= 40; ++e)
        model.push_back(e);

    const auto check = [&](const std::string& step) {
        SCOPED_TRACE(step);
        const zpMoveableArrayList& list = set->GetFormList();
        for (uint16_t i = 1; i < list.GetCount(); ++i) {
            auto* a = static_cast<zccFormBase*>(list.GetAt(static_cast<uint16_t>(i - 1)));
            auto* b = static_cast<zccFormBase*>(list.GetAt(i));
            ASSERT_LT(zccFormBase::CompareByIdAndCopy(a, b, 0), 0) << "at " << i;
        }
        ASSERT_EQ(set->GetFormCount(), model.size() + 1);
        const std::vector<zccFormBase*> copies = set->GetFormsByFormID(zctFormID("W2"));
        ASSERT_EQ(copies.size(), model.size());
        EXPECT_EQ(set->GetHighestCopyNumber(zctFormID("W2")), model.size());
        EXPECT_EQ(set->FindFormByFormID(zctFormID("W2")), model.empty() ? nullptr : copies.front());
        for (uint16_t c = 1; c <= model.size(); ++c) {
            zccFormBase* form = set->FindForm(zctFormID("W2").GetChars(), c);
            ASSERT_EQ(form, copies[c - 1u]);
            EXPECT_EQ(form->GetCopyNumber(), c);
            EXPECT_EQ(set->FindFormByNumber(form->GetFormNumber()), form);
            EXPECT_EQ(Text(zccValueForm::DynamicCast(form), kLastName), "Employee" + std::to_string(model[c - 1u]));
        }
        EXPECT_EQ(set->FindForm(zctFormID("W2").GetChars(), static_cast<uint16_t>(model.size() + 1)), nullptr);
    };
    check("made");

    for (uint16_t copy : {20, 1, 38, 5, 5, 30, 34, 1}) {
        auto* form = static_cast<zccForm*>(set->FindForm(zctFormID("W2").GetChars(), copy));
        ASSERT_NE(form, nullptr) << copy;
        form->Delete(err);
        ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
        model.erase(model.begin() + (copy - 1));
        check("copy " + std::to_string(copy) + " deleted");
    }

    // A new copy goes to the end; one asked for past the end brings the missing one with it.
    auto* next = zccValueForm::DynamicCast(set->CreateForm(err, zctFormID("W2"), 0, 0, mW2));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetCopyNumber(), model.size() + 1);
    Set(err, next, kLastName, new zccValue(err, 7, "Employee41", 0));
    model.push_back(41);
    const auto past = static_cast<uint16_t>(model.size() + 2);
    auto* far = zccValueForm::DynamicCast(set->CreateForm(err, zctFormID("W2"), past, 0, mW2));
    ASSERT_NE(far, nullptr);
    Set(err, far, kLastName, new zccValue(err, 7, "Employee43", 0));
    auto* between =
        zccValueForm::DynamicCast(set->FindForm(zctFormID("W2").GetChars(), static_cast<uint16_t>(past - 1)));
    ASSERT_NE(between, nullptr);
    Set(err, between, kLastName, new zccValue(err, 7, "Employee42", 0));
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    model.push_back(42);
    model.push_back(43);
    check("added");
}

TEST_F(ManyCopies, CreatedStoredLoadedAndTornDown)
{
    const uint16_t tablesBefore = zccValueStringTable::GetBufferCount();
    zccEntity* made = NewEntity();
    zccValueFormSet* set = Employer(made, kManyCopies, 0);
    ASSERT_EQ(set->GetFormCount(), kManyCopies);
    EXPECT_EQ(zccValueStringTable::GetBufferCount(), tablesBefore + kManyCopies);

    zpError err(0);
    const zosPath path = PathOf("employer.dat");
    made->SaveToFile(err, path, nullptr, nullptr, 0);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);

    zccEntity* loaded = NewEntity();
    ExpectEmployer(Load(loaded, path), kManyCopies, 0);
    EXPECT_EQ(zccValueStringTable::GetBufferCount(), tablesBefore + 2 * kManyCopies);

    // Tearing both down gives every table back.
    for (auto& entity : mOpen)
        fvtest::DeleteFormSets(entity.get());
    EXPECT_EQ(zccValueStringTable::GetBufferCount(), tablesBefore);
}

TEST_F(ManyCopies, TwoLargeEmployersOpenAtOnce)
{
    constexpr uint16_t kEach = 5000;
    zpError err(0);
    const zosPath first = PathOf("first.dat");
    const zosPath second = PathOf("second.dat");
    {
        zccEntity* a = NewEntity();
        Employer(a, kEach, 0);
        a->SaveToFile(err, first, nullptr, nullptr, 0);
        zccEntity* b = NewEntity();
        Employer(b, kEach, 100000);
        b->SaveToFile(err, second, nullptr, nullptr, 0);
        ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    }
    // The two made are still open while both files are loaded beside them.
    zccEntity* one = NewEntity();
    zccEntity* two = NewEntity();
    zccFormSetBase* firstSet = Load(one, first);
    zccFormSetBase* secondSet = Load(two, second);
    ExpectEmployer(firstSet, kEach, 0);
    ExpectEmployer(secondSet, kEach, 100000);
}

} // namespace
