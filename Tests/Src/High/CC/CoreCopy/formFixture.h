// Test support for the form instance: a form that keeps its values in a map,
// its form set, and a form-set template with fields, tables, itemization
// forms and a multi-copy form with an ID field.
#pragma once

#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFIOVal.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Tests/Src/High/CC/CoreIO/ccStreamBytes.h"
#include "Tests/Src/Low/CT/Support/FormSetFixture.h"

namespace fvtest {

// What a memory stream holds, as text.
inline std::string StreamText(zosOMStream& out)
{
    out.Flush();
    const Bytes bytes = BytesOf(out);
    return std::string(bytes.begin(), bytes.end());
}

inline std::string ErrorText(const zpError& err)
{
    std::ostringstream out;
    err.Print(out, "\n");
    return out.str();
}

// A form whose values live in a map keyed by (field, element).
class MemoryForm : public zccForm {
public:
    using zccForm::zccForm;

    // Stores a value directly with the given state word and value flags.
    void Put(uint16_t field, uint16_t element, uint8_t type, const char* text, uint16_t state, uint8_t flags = 0)
    {
        zpError err(0);
        auto value = std::make_unique<zccFormValue>();
        value->SetType(type);
        if (text != nullptr && *text != 0) {
            zccValue parsed(err, type, text, 0);
            static_cast<zccValue&>(*value) = parsed;
        }
        value->SetFlagByte(flags);
        value->SetPlace(field, element, 0);
        value->SetStateWord(state);
        mValues[{field, element}] = std::move(value);
    }
    std::string TextOf(uint16_t field, uint16_t element)
    {
        auto it = mValues.find({field, element});
        if (it == mValues.end())
            return "<none>";
        zpError err(0);
        zpString text;
        static_cast<const zccValue&>(*it->second).GetText(err, text, 1);
        return text.GetText();
    }
    uint16_t StateOf(uint16_t field, uint16_t element)
    {
        auto it = mValues.find({field, element});
        return it == mValues.end() ? 0xFFFF : it->second->GetStateFlags();
    }

    void LockValues(zpError&) override { ++mValueLockCount; }
    void UnlockValues() override { --mValueLockCount; }
    zccFormTableBase* CreateTable(zpError&) override { return nullptr; }
    zccFormHashTable* GetHashTable(zpError&) override { return nullptr; }
    zccValueStringTable* GetStringTable(zpError&) override { return nullptr; }
    uint16_t GetStringTableNumber() const override { return 65535; }
    void SetStringTableNumber(uint16_t) override {}
    // The stored values in (field, element) order, as a value form hands them out.
    bool NextValueInfo(zpError& err, zccFileIOValue& out, uint16_t& position) override
    {
        if (position >= mValues.size())
            return false;
        auto it = mValues.begin();
        std::advance(it, position++);
        const zccFormValue& entry = *it->second;
        zctFormID fieldID;
        GetFieldIDByNumber(err, entry.GetFieldNumber(), fieldID);
        zpString label;
        if (entry.GetElementIndex() != 0)
            GetElementLabel(err, entry.GetFieldNumber(), entry.GetElementIndex(), label);
        out.SetAll(fieldID, entry.GetFieldNumber(), label, entry.GetElementIndex(), entry.GetFormatCode(),
                   entry.GetStateFlags());
        if ((entry.GetStateFlags() & 1) != 0)
            out.SetValue(entry);
        else
            out.ClearValue();
        return err.IsOK();
    }
    zccForm* CreateChildForm(zpError& err, const zctFormID& id, uint16_t copy, uint16_t field, uint16_t element,
                             zctForm* tmpl, uint16_t next) override
    {
        auto* child = new MemoryForm(err, GetFormSet());
        child->Create(err, this, tmpl, id, copy, field, element, next);
        if (err.IsError()) {
            delete child;
            return nullptr;
        }
        return child;
    }
    zccForm* CreateChildFormFromRecord(zpError&, const Record&) override { return nullptr; }
    zccForm* FindItemization(uint16_t field, uint16_t element, zpError& err) override
    {
        zccForm* found = nullptr;
        FindItemizationAt(err, field, element, found);
        return found;
    }
    void CollectTableLinkedForms(zpError&, zpMoveableArrayList& list) override
    {
        for (zccForm* form : linked)
            list.Append(form);
    }
    bool IsSameForm(const zccForm* other) const override { return other == this; }
    bool HasNoMarkedValues(zpError&) override { return true; }
    bool HasEnteredData(zpError&) override { return enteredData; }
    bool HasData(zpError&, bool) override { return !mValues.empty(); }
    bool HasPORValue(zpError&) override { return porValue; }
    void ClearAllValues(zpError&) override { mValues.clear(); }
    zccFormValue* GetValue(zpError&, uint16_t field, uint16_t element, bool includeEmpty) override
    {
        auto it = mValues.find({field, element});
        if (it == mValues.end())
            return nullptr;
        if (!includeEmpty && (it->second->GetStateFlags() & 1) == 0)
            return nullptr;
        return it->second.get();
    }
    void SetValue(zpError& err, uint16_t field, uint16_t element, zccValue* value, uint16_t state,
                  zccEventTargetBase*, uint8_t, uint16_t, uint8_t) override
    {
        ++setValueCalls;
        lastSetState = state;
        if (err.IsError()) {
            delete value;
            return;
        }
        if (value == nullptr) {
            mValues.erase({field, element});
            return;
        }
        auto stored = std::make_unique<zccFormValue>();
        static_cast<zccValue&>(*stored) = *value;
        stored->SetPlace(field, element, 0);
        stored->SetStateWord(static_cast<uint16_t>(state | 1));
        mValues[{field, element}] = std::move(stored);
        delete value;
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
    bool AreAttachmentsStorable() override { return storable; }
    void SetLink(zpError&, uint16_t, uint16_t, zccForm*) override {}
    zccForm* GetLinkedForm(zpError&, uint16_t, uint16_t) override { return nullptr; }
    uint16_t GetLinkCopyNumber(zpError&, uint16_t, uint16_t) override { return 0; }
    zccFormValue* GetValueAt(zpError&, uint16_t) override { return nullptr; }
    uint16_t GetValueCount() override { return static_cast<uint16_t>(mValues.size()); }
    bool HasUnmarkedData(zpError&) override { return false; }
    void OnChildFormDeleted(zccForm*) override {}

    bool enteredData = false;
    bool porValue = false;
    bool storable = true;
    std::vector<zccForm*> linked;
    int setValueCalls = 0;
    uint16_t lastSetState = 0;

private:
    std::map<std::pair<uint16_t, uint16_t>, std::unique_ptr<zccFormValue>> mValues;
};

class MemoryFormSet : public zccFormSet {
public:
    using zccFormSet::zccFormSet;
    ~MemoryFormSet() override { SetClosing(); }
    zccFormBase* NewForm(zpError& err) override { return new MemoryForm(err, this); }
    zccForm* CreateForm(zpError& err, const zctFormID& id, uint16_t copy, uint16_t next, zctForm* tmpl) override
    {
        auto* form = new MemoryForm(err, this);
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

// Form set "F":
//   LEAD   single-copy, the lead form (string 0 of the string list)
//   MAIN   single-copy: 1 AMT money (itemizable), 2 HID hidden money, 3 ROW money in table T1
//          (3 rows labelled A..C), 4 NUM number in table T2 (4 rows labelled 1..4), 5 TXT text,
//          6 CHK choice box heading 7 OPT; long name "Main Form", short "Main", description "Main desc"
//   ITEM, ITEMD, ITEMI  itemization forms, each with a TTL title field; ANY may serve any field
//   EMP    multi-copy, ID field NAME; DEP associated to EMP (removable with it); NOTE associated to EMP
//   LONG   single-copy with a 90-character long name
//   ROWF   multi-copy, copies numbered by the rows of MAIN's table T1
//   PRN, PRX  print-service capability 2 and 9
//   Temporary forms: MAIN and EMP of kind 1, LEAD of kind 2.
class FormFixture : public FormSetFolders {
protected:
    static std::string Fields(const std::string& fields) { return "<fields id=\"1900\">" + fields + "</fields>"; }

    void SetUp() override
    {
        FormSetFolders::SetUp();
        const std::string title = Fields("<field id=\"TTL\" kind=\"7\"/>");
        const std::string mainBlocks =
            Fields("<field id=\"AMT\" kind=\"11\" itemize=\"1\"/>"
                   "<field id=\"HID\" kind=\"11\" itemize=\"1\" hidden=\"1\"/>"
                   "<field id=\"ROW\" kind=\"11\" itemize=\"1\" arrayed=\"1\"/>"
                   "<field id=\"NUM\" kind=\"10\" arrayed=\"1\"/>"
                   "<field id=\"TXT\" kind=\"7\"/>"
                   "<field id=\"CHK\" kind=\"1\"/>"
                   "<field id=\"OPT\" kind=\"3\"/>"
                   "<field id=\"MD\" kind=\"12\" itemize=\"1\"/>") +
            "<tables id=\"2000\"><table id=\"T1\" first=\"3\" last=\"3\" rows=\"3\" label=\"A\"/>"
            "<table id=\"T2\" first=\"4\" last=\"4\" rows=\"4\" label=\"1\"/></tables>"
            "<fieldStrings id=\"2100\" kind=\"1\"><entry field=\"1\">Line 1</entry>"
            "<entry field=\"3\">Row</entry><entry field=\"8\">Deduction</entry></fieldStrings>";
        Write("f.tpl",
              Template(HeaderHome(1, "F", 1,
                                  "<strings id=\"7000\"><s>LEAD</s></strings>"
                                  "<temporaryForms id=\"2125\"><form id=\"MAIN\" type=\"1\"/>"
                                  "<form id=\"EMP\" type=\"1\"/><form id=\"LEAD\" type=\"2\"/></temporaryForms>") +
                       FormHome(2, "LEAD", "F", 1, 1, "", "copyType=\"1\"") +
                       FormHome(3, "MAIN", "F", 2, 1, mainBlocks,
                                "copyType=\"1\" lname=\"Main Form\" sname=\"Main\" description=\"Main desc\"") +
                       FormHome(4, "ITEM", "F", 3, 1, title, "copyType=\"8\"") +
                       FormHome(5, "ITEMD", "F", 4, 1, title, "copyType=\"8\"") +
                       FormHome(6, "ANY", "F", 5, 1, title, "copyType=\"8\" flags=\"16384\"") +
                       FormHome(7, "EMP", "F", 6, 1, Fields("<field id=\"NAME\" kind=\"7\"/>"),
                                "copyType=\"2\" idField=\"NAME\" lname=\"Employee\" sname=\"Emp\"") +
                       FormHome(8, "DEP", "F", 7, 1, "",
                                "copyType=\"4\" string11=\"EMP\" flags=\"4\" sname=\"Dependent\"") +
                       FormHome(9, "NOTE", "F", 8, 1, "", "copyType=\"4\" string11=\"EMP\" sname=\"Note\"") +
                       FormHome(10, "ITEMI", "F", 10, 1, title, "copyType=\"8\"") +
                       FormHome(11, "LONG", "F", 11, 1, Fields("<field id=\"AMT\" kind=\"11\" itemize=\"1\"/>"),
                                "copyType=\"1\" lname=\"" + std::string(90, 'L') + "\"") +
                       FormHome(12, "ROWF", "F", 12, 1, "",
                                "copyType=\"2\" flags=\"8\" string14=\"MAIN\" string15=\"T1\"") +
                       FormHome(13, "PRN", "F", 13, 1, "<u32 id=\"4135\">2</u32>", "copyType=\"1\"") +
                       FormHome(14, "PRX", "F", 14, 1, "<u32 id=\"4135\">9</u32>", "copyType=\"1\"")));
        zpError err = zccEntityList::EnsureValueStringBuffer();
        ASSERT_EQ(err.GetCode(), 0);
        std::vector<zosPath> directories;
        directories.emplace_back(err, FrameworkPath(mFolder).c_str());
        zosPath cache(err, FrameworkPath(mFolder).c_str());
        zpString pattern;
        pattern.Assign("TPL");
        mEntities = std::make_unique<zccEntityList>(err, pattern, directories, 0, cache, nullptr, 0);
        mEntity = std::make_unique<zccEntity>(err, mEntities.get(), nullptr);
        zpString id;
        id.Assign("F");
        mSet = std::make_unique<MemoryFormSet>(err, mEntity.get(), id);
        ASSERT_EQ(err.GetCode(), 0) << ErrorText(err);
    }
    void TearDown() override
    {
        mSet.reset();
        mEntity.reset();
        mEntities.reset();
        FormSetFolders::TearDown();
    }

    zctForm* Tmpl(const char* id) { return mSet->GetFormSetTemplate()->FindForm(zctFormID(id)); }
    // A new top-level form or null; the error is left in err.
    MemoryForm* Top(zpError& err, const char* id, uint16_t copy = 0)
    {
        return static_cast<MemoryForm*>(mSet->CreateForm(err, zctFormID(id), copy, 0, nullptr));
    }
    MemoryForm* Child(zpError& err, zccForm* parent, const char* id, uint16_t copy = 0, uint16_t field = 0,
                      uint16_t element = 0)
    {
        return static_cast<MemoryForm*>(parent->CreateChildForm(err, zctFormID(id), copy, field, element, nullptr, 0));
    }

    std::unique_ptr<zccEntityList> mEntities;
    std::unique_ptr<zccEntity> mEntity;
    std::unique_ptr<MemoryFormSet> mSet;
};

}  // namespace fvtest
