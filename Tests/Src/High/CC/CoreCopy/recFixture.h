// Test support for the stored value-form record: the two versions of form set
// RMP (Tests/Fixtures/Remap), a value form under either, test persistent
// classes at each level, and the raw value access the remap tests need.
#pragma once

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccEntHdr.h"
#include "Src/High/CC/CoreIO/ccLoadCx.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Tests/Src/High/CC/CoreIO/ccStreamBytes.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"

namespace rectest {

// A persistent object with a tag word, at the level of its class record.
class TagObject : public zccPersistentBase {
public:
    // Builds an object with no form yet; the empty-object factories below use it, and its tag
    // stays 0 until Load reads one.
    TagObject(uint16_t classId, const zccPersistentClassRecord* record) : mClassId(classId), mRecord(record) {}
    TagObject(zpError& rError, zccFormBase* form, uint16_t classId, const zccPersistentClassRecord* record)
        : zccPersistentBase(rError, form), mClassId(classId), mRecord(record)
    {
    }
    TagObject(zpError& rError, zccFormBase* form, uint16_t a, uint16_t b, uint32_t kind, uint16_t classId,
              const zccPersistentClassRecord* record)
        : zccPersistentBase(rError, form, a, b, kind), mClassId(classId), mRecord(record)
    {
    }
    uint16_t GetClassID() const override { return mClassId; }
    const zccPersistentClassRecord* GetClassRecord() const override { return mRecord; }
    // Writes the tag and nothing else, so Load must read exactly one tag to leave the stream at
    // the next object.
    zpError Store(zosStream& out) override
    {
        out << tag;
        return out.GetStatus();
    }
    zpError Load(zosStream& in, uint16_t& keep) override
    {
        in >> tag;
        // The tag steers the outcome. With 0xDD, keep becomes 0 and the stream status is returned;
        // with 0xEE, keep is already 1 when error 6 is returned; a tag such as 5 gives keep 1 and
        // the stream status.
        keep = tag == kDropTag ? 0 : 1;
        if (tag == kFailTag)
            return zpError(6);
        return in.GetStatus();
    }
    // Only leaves a mark, so a test can tell whether this call reached the object.
    void PrepareValueModeLoad() override { prepared = true; }

    static constexpr uint16_t kDropTag = 0xDD;
    static constexpr uint16_t kFailTag = 0xEE;
    uint16_t tag = 0;
    bool prepared = false;

private:
    uint16_t mClassId;
    const zccPersistentClassRecord* mRecord;
};

// Declared ahead of the records because the two refer to each other: a record holds pointers to
// its factories, and the factories pass the record's address to the objects they make.
zccPersistentBase* MakeFormTag(zpError& rError, zccFormBase* form);
zccPersistentBase* MakeRowTag(zpError& rError, zccFormBase* form, uint16_t table, uint16_t row);
zccPersistentBase* MakeFieldTag(zpError& rError, zccFormBase* form, uint16_t field, uint16_t index);
zccPersistentBase* MakeEmptyFormTag();
zccPersistentBase* MakeEmptyRowTag();
zccPersistentBase* MakeEmptyFieldTag();

using R = zccPersistentClassRecord;
// The three records differ in which later slot is filled: the form factory is the seventh entry,
// the row factory the eighth and the field factory the ninth. Moving one by a place would still
// compile if the signatures match, as those of the row and field factories do. Being inline, a
// record has one address across all sources that include this header.
inline R gFormTag = {"recFormTag", 4101, R::kForm, MakeEmptyFormTag, nullptr, nullptr, MakeFormTag, nullptr,
                     nullptr, nullptr};
inline R gRowTag = {"recRowTag", 4102, R::kRecord, MakeEmptyRowTag, nullptr, nullptr, nullptr, MakeRowTag,
                    nullptr, nullptr};
inline R gFieldTag = {"recFieldTag", 4103, R::kField, MakeEmptyFieldTag, nullptr, nullptr, nullptr, nullptr,
                      MakeFieldTag, nullptr};

inline zccPersistentBase* MakeFormTag(zpError& rError, zccFormBase* form)
{
    // With nothrow, running out of memory yields null rather than an exception, and rError is then
    // left as it was.
    return new (std::nothrow) TagObject(rError, form, 4101, &gFormTag);
}
inline zccPersistentBase* MakeRowTag(zpError& rError, zccFormBase* form, uint16_t table, uint16_t row)
{
    // The kind tells the base class how to read the two numbers: here as table and row, in
    // MakeFieldTag as field and index.
    return new (std::nothrow) TagObject(rError, form, table, row, zccPersistentBase::kKindRecord, 4102, &gRowTag);
}
inline zccPersistentBase* MakeFieldTag(zpError& rError, zccFormBase* form, uint16_t field, uint16_t index)
{
    return new (std::nothrow) TagObject(rError, form, field, index, zccPersistentBase::kKindField, 4103, &gFieldTag);
}
inline zccPersistentBase* MakeEmptyFormTag() { return new (std::nothrow) TagObject(4101, &gFormTag); }
inline zccPersistentBase* MakeEmptyRowTag() { return new (std::nothrow) TagObject(4102, &gRowTag); }
inline zccPersistentBase* MakeEmptyFieldTag() { return new (std::nothrow) TagObject(4103, &gFieldTag); }

// The attachment-list hooks, with the three tag classes registered.
class FormListHooks : public fvtest::FormListHooks {
public:
    FormListHooks()
    {
        zccPersistentBase::RegisterClassRecord(gFormTag);
        zccPersistentBase::RegisterClassRecord(gRowTag);
        zccPersistentBase::RegisterClassRecord(gFieldTag);
    }
};

// One template version: its entity list, an entity and form set RMP.
struct Version {
    // The caller must check err afterwards. If opening the list fails, entity and tset stay null;
    // if only the form set is missing, the expectation records a failure but construction carries
    // on with a null tset.
    Version(zpError& err, const std::string& folder)
    {
        list = fvtest::OpenEntityList(err, folder);
        if (err.IsError())
            return;
        entity = std::make_unique<zccEntity>(err, list.get(), nullptr);
        tset = list->GetFormSetTemplateList()->FindFormSet("RMP");
        EXPECT_NE(tset, nullptr);
    }
    // Tears down in reverse order of construction: form sets first, while their entity still
    // exists, then the entity, and last the list whose pointer the entity was given.
    ~Version()
    {
        fvtest::DeleteFormSets(entity.get());
        entity.reset();
        list.reset();
    }
    Version(const Version&) = delete;
    Version& operator=(const Version&) = delete;

    // RF is a single-copy form: every form of a test gets a form set of its own.
    zccValueFormSet* NewFormSet(zpError& err)
    {
        // The form set joins the entity, which deletes it.
        return new zccValueFormSet(err, entity.get(), tset);
    }

    // Returns null when the form set could not be made. The cast is unchecked and relies on a
    // value form set creating value forms, so errors from CreateForm have to be read from err.
    zccValueForm* NewForm(zpError& err)
    {
        zccValueFormSet* set = NewFormSet(err);
        if (err.IsError())
            return nullptr;
        zccForm* form = set->CreateForm(err, zctFormID("RF"), 0, 0, tset->FindForm(zctFormID("RF")));
        return static_cast<zccValueForm*>(form);
    }

    std::unique_ptr<zccEntityList> list;
    std::unique_ptr<zccEntity> entity;
    // Borrowed from the template list inside list, so it must not be deleted here or used once
    // list is gone.
    zctFormSet* tset = nullptr;
};

// A missing file fails the test through the expectation but does not stop it; the caller then gets
// an empty string.
inline std::string ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(FV_FIXTURES_DIR) + "/Remap/" + name);
    EXPECT_TRUE(in.good()) << name;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Both versions of RMP, each in a folder of its own, and the hooks for the test's lifetime.
class RemapTest : public fvtest::FormSetFolders {
protected:
    void SetUp() override
    {
        fvtest::FormSetFolders::SetUp();
        zpError err(0);
        ASSERT_TRUE(zccEntityList::EnsureValueStringBuffer().IsOK());
        for (int v = 1; v <= 2; ++v) {
            const std::string folder = Sub("v" + std::to_string(v));
            const std::string file =
                Write("v" + std::to_string(v) + "/remap.tpl", ReadFixture("remap-v" + std::to_string(v) + ".xml"));
            // The newer template is a later file: its checksum differs.
            std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() +
                                                       std::chrono::hours(v));
            // Opens the folder only after the template has been written and its file time set, so
            // the list sees the final file. Version 1 is stored at index 0 and carries a time one
            // hour ahead, version 2 at index 1 with two hours.
            versions[v - 1] = std::make_unique<Version>(err, folder);
            ASSERT_TRUE(err.IsOK()) << "version " << v << " code " << err.GetCode();
        }
    }
    void TearDown() override
    {
        // Both versions are released before the base class teardown. After a SetUp that stopped
        // early a slot may still be null, and resetting it does nothing.
        versions[0].reset();
        versions[1].reset();
        fvtest::FormSetFolders::TearDown();
    }

    Version& V1() { return *versions[0]; }
    Version& V2() { return *versions[1]; }

    std::unique_ptr<Version> versions[2];
    // As a member it is constructed before SetUp runs, so the tag classes are registered before
    // either version is opened.
    FormListHooks hooks;
};

// Puts a value with its state word straight into the value table (no checks, no events).
inline zccFormValue* Put(zccValueForm* form, uint16_t field, uint16_t index, const zccValue& value, uint16_t state,
                         uint8_t format = 0)
{
    zpError err(0);
    form->LockValues(err);
    zccFormValue* entry = form->GetHashTable(err)->SetValue(err, field, index, &value, format, nullptr,
                                                            form->GetStringTableNumber());
    EXPECT_TRUE(err.IsOK()) << err.GetCode();
    // The state word is written after SetValue, so the entry ends with exactly the caller's state.
    // A null entry is passed back to the caller with no state written.
    if (entry != nullptr)
        entry->SetStateWord(state);
    form->UnlockValues();
    return entry;
}

inline zccValue Text(uint8_t type, const char* text)
{
    zpError err(0);
    zccValue value;
    // Set comes before SetType on purpose: the characters are stored as text first and only then
    // relabelled, so the result can hold text that does not fit its type, such as "12x" under a
    // numeric one.
    value.Set(err, zccValue::kText, text, 0, zccValue::kDefaultTable);
    value.SetType(type);  // the characters as they are, unparsed
    return value;
}

inline zccValue Number(uint8_t type, int32_t scaled)
{
    zpError err(0);
    // The cast keeps the bit pattern of a negative number: -1 is handed over as 0xFFFFFFFF.
    return zccValue(err, type, static_cast<uint32_t>(scaled), 0);
}

// The values are locked only during the lookup. The result is a pointer to the entry, not a copy,
// and can go straight to TextOf, which accepts null.
inline const zccFormValue* Find(zccValueForm* form, uint16_t field, uint16_t index = 0)
{
    zpError err(0);
    form->LockValues(err);
    const zccFormValue* entry = form->GetHashTable(err)->Find(field, index);
    form->UnlockValues();
    return entry;
}

// Absent and unreadable values get their own markers, so a comparison can tell them from a value
// whose text is empty.
inline std::string TextOf(const zccValue* value)
{
    if (value == nullptr)
        return "<none>";
    zpError err(0);
    zpString text;
    value->GetString(err, text);
    return err.IsOK() ? std::string(text.GetText()) : "<error>";
}

// The load context of one pass over a changed (or unchanged) template.
struct Pass {
    explicit Pass(uint16_t valueMode = 0, uint16_t modified = 1, uint32_t purpose = zccLoadContext::kPurposeLoad,
                  uint16_t classFilter = 0, zpArrayList* collect = nullptr, uint8_t version = 100)
        : header(0, 0), lc(&header, valueMode, &errors, purpose, classFilter, collect, nullptr)
    {
        // The context was given the header's address, not a copy, so the version can still be set
        // here after lc is constructed.
        header.SetVersion(version);
        lc.SetModifiedOnLoad(modified);
    }
    ~Pass()
    {
        // The list holds untyped pointers, so the reports are cast back to their type before
        // deletion. Counting down from the count to 1 keeps the unsigned index from wrapping, and
        // an empty list skips the loop. A collect list passed in by the caller is not emptied
        // here.
        for (uint16_t i = errors.GetCount(); i > 0; --i)
            delete static_cast<zccLoadError*>(errors.GetAt(static_cast<uint16_t>(i - 1)));
        errors.RemoveAll();
    }
    // The recorded reports with this detail code.
    std::vector<const zccLoadError*> WithDetail(uint16_t detail) const
    {
        // The pointers are borrowed in recorded order and become invalid when this Pass is
        // destroyed.
        std::vector<const zccLoadError*> out;
        for (uint16_t i = 0; i < errors.GetCount(); ++i) {
            auto* e = static_cast<const zccLoadError*>(errors.GetAt(i));
            if (e->GetDetailCode() == detail)
                out.push_back(e);
        }
        return out;
    }
    zccEntityHeader header;
    zpArrayList errors{false, 4, 4};
    // Must stay declared after header and errors: members are initialised in declaration order,
    // and the context receives pointers to both.
    zccLoadContext lc;
};

}  // namespace rectest
