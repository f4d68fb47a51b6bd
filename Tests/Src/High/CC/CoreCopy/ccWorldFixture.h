// Test support shared by the form data model tests: an entity list over a
// scratch template folder, one entity and one form set, torn down in order.
//
// Each test fixture writes its own template XML into the folder, then opens
// the world over it. The form sets go before the entity (their destructors
// ask the entity things), the entity before its list.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccIdxPair.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Tests/Src/Low/CT/Support/FormSetFixture.h"

namespace fvtest {

inline std::string ErrorText(const zpError& err)
{
    std::ostringstream out;
    err.Print(out, "\n");
    return out.str();
}

// A form that keeps no values: every value operation does nothing. Self is
// the class of the form (its child forms are of the same class).
template <class Self>
class StubForm : public zccForm {
public:
    using zccForm::zccForm;
    void LockValues(zpError&) override { ++mValueLockCount; }
    void UnlockValues() override { --mValueLockCount; }
    zccFormTableBase* CreateTable(zpError&) override { return nullptr; }
    zccFormHashTable* GetHashTable(zpError&) override { return nullptr; }
    zccValueStringTable* GetStringTable(zpError&) override { return nullptr; }
    uint16_t GetStringTableNumber() const override { return 65535; }
    void SetStringTableNumber(uint16_t) override {}
    bool NextValueInfo(zpError&, zccFileIOValue&, uint16_t&) override { return false; }
    zccForm* CreateChildForm(zpError& err, const zctFormID& id, uint16_t copy, uint16_t field, uint16_t element,
                             zctForm* tmpl, uint16_t next) override
    {
        auto* child = new Self(err, GetFormSet());
        child->Create(err, this, tmpl, id, copy, field, element, next);
        if (err.IsError()) {
            delete child;
            return nullptr;
        }
        return child;
    }
    zccForm* CreateChildFormFromRecord(zpError&, const Record&) override { return nullptr; }
    zccForm* FindItemization(uint16_t, uint16_t, zpError&) override { return nullptr; }
    void CollectTableLinkedForms(zpError&, zpMoveableArrayList&) override {}
    bool IsSameForm(const zccForm* other) const override { return other == this; }
    bool HasNoMarkedValues(zpError&) override { return true; }
    bool HasEnteredData(zpError&) override { return false; }
    bool HasData(zpError&, bool) override { return false; }
    bool HasPORValue(zpError&) override { return false; }
    void ClearAllValues(zpError&) override {}
    zccFormValue* GetValue(zpError&, uint16_t, uint16_t, bool) override { return nullptr; }
    void SetValue(zpError&, uint16_t, uint16_t, zccValue*, uint16_t, zccEventTargetBase*, uint8_t, uint16_t,
                  uint8_t) override
    {
    }
    void SetValueFlags(zpError&, uint16_t, uint16_t, uint16_t, uint8_t, uint16_t, uint8_t,
                       zccEventTargetBase*) override
    {
    }
    void RenumberItemizations(zpError&, uint16_t, const ElementIndexPairList&) override {}
    void RenumberFieldObjects(zpError&, uint16_t, const ElementIndexPairList&) override {}
    void RenumberChildForms(zpError&, uint16_t, const ElementIndexPairList&) override {}
    zpBase* FindFieldObject(uint16_t, uint16_t, uint16_t) override { return nullptr; }
    uint16_t FindFieldObjects(zpError&, uint16_t, uint16_t, uint16_t, zpMoveableArrayList&) override { return 0; }
    bool HasFieldObjects(uint16_t, uint16_t) override { return false; }
    zpBase* FindRecordObject(uint16_t, uint16_t, uint16_t) override { return nullptr; }
    uint16_t FindRecordObjects(zpError&, uint16_t, uint16_t, uint16_t, zpMoveableArrayList&) override { return 0; }
    bool HasRecordObjects(uint16_t, uint16_t) override { return false; }
    bool AreAttachmentsStorable() override { return true; }
    void SetLink(zpError&, uint16_t, uint16_t, zccForm*) override {}
    zccForm* GetLinkedForm(zpError&, uint16_t, uint16_t) override { return nullptr; }
    uint16_t GetLinkCopyNumber(zpError&, uint16_t, uint16_t) override { return 0; }
    zccFormValue* GetValueAt(zpError&, uint16_t) override { return nullptr; }
    uint16_t GetValueCount() override { return 0; }
    bool HasUnmarkedData(zpError&) override { return false; }
    void OnChildFormDeleted(zccForm*) override {}
};

// A form set of StubForm-like forms of class FormT, without a start position.
template <class FormT>
class StubFormSet : public zccFormSet {
public:
    using zccFormSet::zccFormSet;
    ~StubFormSet() override { SetClosing(); }
    zccFormBase* NewForm(zpError& err) override { return new FormT(err, this); }
    zccForm* CreateForm(zpError& err, const zctFormID& id, uint16_t copy, uint16_t next, zctForm* tmpl) override
    {
        auto* form = new FormT(err, this);
        form->Create(err, nullptr, tmpl, id, copy, 0, 0, next);
        if (err.IsError()) {
            delete form;
            return nullptr;
        }
        return form;
    }
    zccForm* CreateFormFromRecord(zpError&, const zccFormBase::Record&) override { return nullptr; }
    void GetStartPosition(zpError&, zccForm*& form, uint16_t& field, uint16_t& row, zccForm*, uint16_t,
                          uint16_t) override
    {
        form = nullptr;
        field = row = 0;
    }
    void OnFormDeleted(zccForm*) override {}
};

// The entity list over the templates of one folder (pattern "TPL", the folder as its cache).
inline std::unique_ptr<zccEntityList> OpenEntityList(zpError& err, const std::string& folder)
{
    std::vector<zosPath> directories;
    directories.emplace_back(err, FrameworkPath(folder).c_str());
    zosPath cache(err, FrameworkPath(folder).c_str());
    zpString pattern;
    pattern.Assign("TPL");
    return std::make_unique<zccEntityList>(err, pattern, directories, 0, cache, nullptr, 0);
}

// Removes and deletes the entity's form sets, last first, while the entity is still whole.
inline void DeleteFormSets(zccEntity* entity)
{
    while (entity != nullptr && entity->GetFormSetCount() != 0) {
        zccFormSetBase* formSet = entity->GetFormSetAt(static_cast<uint16_t>(entity->GetFormSetCount() - 1));
        entity->RemoveFormSet(formSet);
        delete formSet;
    }
}

// The copy numbers of the forms of one form ID, in the form set's order.
inline std::vector<uint16_t> CopiesOf(const zccFormSet* set, const char* id)
{
    std::vector<uint16_t> out;
    for (zccFormBase* f : set->GetFormsByFormID(zctFormID(id)))
        out.push_back(f->GetCopyNumber());
    return out;
}

// The form attachment lists for the persistent-object code, for a test's lifetime.
class FormListHooks {
public:
    FormListHooks()
    {
        zccRegisterPersistentClasses();
        mOld = zccPersistentBase::GetOwnerHooks();
        zccPersistentOwnerHooks hooks = mOld;
        if (hooks.formList == nullptr) {
            hooks.formList = [](zccFormBase* f, uint32_t kind) -> zpMoveableArrayList* {
                auto* form = static_cast<zccForm*>(f);
                if (kind == 0)
                    return &form->GetFormAttachmentList();
                if (kind == 1)
                    return &form->GetRecordAttachmentList();
                return kind == 2 ? &form->GetFieldAttachmentList() : nullptr;
            };
        }
        zccPersistentBase::SetOwnerHooks(hooks);
    }
    ~FormListHooks() { zccPersistentBase::SetOwnerHooks(mOld); }
    FormListHooks(const FormListHooks&) = delete;
    FormListHooks& operator=(const FormListHooks&) = delete;

private:
    zccPersistentOwnerHooks mOld;
};

// A scratch template folder with its entity list and one entity.
class EntityFixture : public FormSetFolders {
protected:
    void OpenEntity(zpError& err)
    {
        mEntities = OpenEntityList(err, mFolder);
        mEntity = std::make_unique<zccEntity>(err, mEntities.get(), nullptr);
    }
    void CloseEntity()
    {
        DeleteFormSets(mEntity.get());
        mEntity.reset();
        mEntities.reset();
    }
    void TearDown() override
    {
        CloseEntity();
        FormSetFolders::TearDown();
    }

    std::unique_ptr<zccEntityList> mEntities;
    std::unique_ptr<zccEntity> mEntity;
};

// The entity with one form set of class SetT, opened by its ID.
template <class SetT>
class WorldFixture : public EntityFixture {
protected:
    // extra: what SetT's constructor takes after the ID (a value form set's UUID text).
    template <class... Extra>
    void OpenWorld(zpError& err, const char* setId, Extra&&... extra)
    {
        OpenEntity(err);
        zpString id;
        id.Assign(setId);
        mSet = std::make_unique<SetT>(err, mEntity.get(), id, std::forward<Extra>(extra)...);
    }
    void CloseWorld()
    {
        mSet.reset();
        CloseEntity();
    }
    void TearDown() override
    {
        CloseWorld();
        FormSetFolders::TearDown();
    }

    zctForm* Tmpl(const char* id) { return mSet->GetFormSetTemplate()->FindForm(zctFormID(id)); }
    std::vector<uint16_t> Copies(const char* id) { return CopiesOf(mSet.get(), id); }

    std::unique_ptr<SetT> mSet;
};

// The world of one value form set, with the value tests' common reads.
class ValueWorld : public WorldFixture<zccValueFormSet> {
protected:
    // Registers the default value table (the fixture then writes its templates).
    void SetUp() override
    {
        FormSetFolders::SetUp();
        zpError registered(0);
        zccValue::RegisterDefaultTable(registered);
        ASSERT_TRUE(registered.IsOK());
    }
    // Opens value form set setId over the templates written.
    void Open(const char* setId)
    {
        zpError err(0);
        OpenWorld(err, setId, std::string());
        ASSERT_EQ(err.GetCode(), 0) << ErrorText(err);
    }

    zccValueForm* Top(const char* id, uint16_t copy = 0)
    {
        zpError err(0);
        zccForm* form = mSet->CreateForm(err, zctFormID(id), copy, 0, Tmpl(id));
        EXPECT_EQ(err.GetCode(), 0) << ErrorText(err);
        return zccValueForm::DynamicCast(form);
    }
    zccValueForm* Child(zccForm* parent, const char* id, uint16_t copy = 0, uint16_t field = 0,
                        uint16_t element = 0)
    {
        zpError err(0);
        zccForm* form = parent->CreateChildForm(err, zctFormID(id), copy, field, element, Tmpl(id), 0);
        EXPECT_EQ(err.GetCode(), 0) << ErrorText(err);
        return zccValueForm::DynamicCast(form);
    }
    // A heap number value for SetValue (which takes it over).
    static zccValue* Number(uint32_t data, uint8_t flags = 0)
    {
        zpError err(0);
        return new zccValue(err, 10, data, flags);
    }
    static uint32_t Data(zccValueForm* form, uint16_t field, uint16_t index = 0)
    {
        zpError err(0);
        form->LockValues(err);
        zccFormValue* v = form->GetValue(err, field, index, false);
        const uint32_t data = v != nullptr ? v->GetData() : 0;
        form->UnlockValues();
        return data;
    }
    static bool Present(zccValueForm* form, uint16_t field, uint16_t index = 0)
    {
        zpError err(0);
        form->LockValues(err);
        const bool present = form->GetValue(err, field, index, false) != nullptr;
        form->UnlockValues();
        return present;
    }
};

// A fresh folder under the test temporary directory, removed with what it holds.
struct ScratchFolder {
    explicit ScratchFolder(const std::string& prefix)
    {
        std::string pattern = ::testing::TempDir() + prefix + "XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        const char* made = ::mkdtemp(buffer.data());
        EXPECT_NE(made, nullptr);
        dir = made != nullptr ? std::string(made) + "/" : std::string();
    }
    ~ScratchFolder()
    {
        for (const std::string& name : Names())
            std::remove((dir + name).c_str());
        ::rmdir(dir.c_str());
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        if (DIR* d = ::opendir(dir.c_str())) {
            while (dirent* e = ::readdir(d)) {
                const std::string name = e->d_name;
                if (name != "." && name != "..")
                    names.push_back(name);
            }
            ::closedir(d);
        }
        return names;
    }
    std::string dir;
};

}  // namespace fvtest
