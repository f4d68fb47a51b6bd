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
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/High/CC/CoreIO/ccStreamBytes.h"

namespace fvtest {

// What a memory stream holds, as text.
inline std::string StreamText(zosOMStream& out)
{
    out.Flush();
    const Bytes bytes = BytesOf(out);
    return std::string(bytes.begin(), bytes.end());
}

// A form whose values live in a map keyed by (field, element).
class MemoryForm : public StubForm<MemoryForm> {
public:
    using StubForm::StubForm;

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
    bool AreAttachmentsStorable() override { return storable; }
    uint16_t GetValueCount() override { return static_cast<uint16_t>(mValues.size()); }

    bool enteredData = false;
    bool porValue = false;
    bool storable = true;
    std::vector<zccForm*> linked;
    int setValueCalls = 0;
    uint16_t lastSetState = 0;

private:
    std::map<std::pair<uint16_t, uint16_t>, std::unique_ptr<zccFormValue>> mValues;
};

class MemoryFormSet : public StubFormSet<MemoryForm> {
public:
    using StubFormSet::StubFormSet;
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
class FormFixture : public WorldFixture<MemoryFormSet> {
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
        OpenWorld(err, "F");
        ASSERT_EQ(err.GetCode(), 0) << ErrorText(err);
    }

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
};

}  // namespace fvtest
