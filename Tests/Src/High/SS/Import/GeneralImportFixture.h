// Test support for the general import: the "GI" form set of the fixture
// template (Tests/Fixtures/Import/GeneralImport.xml, built by the template
// builder) in one value form set, with helpers to make addresses, values
// and source tags and to read values back.
#pragma once

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/SS/Import/giGenImp.h"
#include "Src/High/SS/Import/giSrcTag.h"
#include "Src/High/SS/Import/giTagMgr.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"

namespace gitest {

inline std::string Text(const zpError& err) { return fvtest::ErrorText(err); }

inline std::string FixtureXml()
{
    std::ifstream in(std::string(FV_FIXTURES_DIR) + "/Import/GeneralImport.xml");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A new tag holding text's bytes.
inline zgiSourceTag* Tag(const std::string& text)
{
    auto* bytes = new uint8_t[text.size() + 1];
    std::memcpy(bytes, text.data(), text.size());
    return new zgiSourceTag(static_cast<uint16_t>(text.size()), bytes);
}

inline std::string TextOf(const zgiSourceTag* tag)
{
    return tag != nullptr ? std::string(reinterpret_cast<const char*>(tag->GetData()), tag->GetLength())
                          : std::string("<none>");
}

// The sources of a list as texts; the list is deleted (not its tags).
inline std::vector<std::string> Sources(zgiSourceTagList* list)
{
    std::vector<std::string> out;
    if (list != nullptr)
        for (uint16_t i = 0; i < list->GetCount(); ++i)
            out.push_back(TextOf(list->GetAt(i)));
    delete list;
    return out;
}

inline zgiFieldIDList* IDs(std::initializer_list<const char*> ids)
{
    auto* list = new zgiFieldIDList;
    for (const char* id : ids)
        EXPECT_TRUE(list->Append(new zctFormID(id)).IsOK());
    return list;
}

class GeneralImportTest : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        zccRegisterPersistentClasses();
        Write("gi.tpl", FixtureXml());
        Open("GI");
    }

    // The address of an existing form.
    zccFormAddress* Address(zccForm* form)
    {
        zpError err(0);
        auto* address = new zccFormAddress(err, form);
        EXPECT_EQ(err.GetCode(), 0) << Text(err);
        return address;
    }
    // The address of a form by text ("ID" or "ID[copy]"), which may not exist yet.
    zccFormAddress* Address(const char* text)
    {
        zpError err(0);
        auto* address = new zccFormAddress(err, mSet.get(), text, 0, 0);
        EXPECT_EQ(err.GetCode(), 0) << Text(err);
        return address;
    }
    static zccValue* Words(const char* text)
    {
        zpError err(0);
        return new zccValue(err, 7, text, 0);
    }
    static zccValue* Money(uint32_t cents)
    {
        zpError err(0);
        return new zccValue(err, 11, cents, 0);
    }
    static uint16_t Field(zccForm* form, const char* id)
    {
        zpError err(0);
        return form->GetFieldNumber(err, zctFormID(id));
    }
    // The text of a value, "" when none.
    static std::string ValueText(zccForm* form, const char* id, uint16_t row = 0)
    {
        zpError err(0);
        form->LockValues(err);
        zccFormValue* value = form->GetValue(err, Field(form, id), row, false);
        zpString text;
        if (value != nullptr)
            static_cast<const zccValue*>(value)->GetText(err, text, 1);
        form->UnlockValues();
        return text.GetText();
    }
    static uint16_t State(zccForm* form, const char* id, uint16_t row = 0)
    {
        zpError err(0);
        form->LockValues(err);
        zccFormValue* value = form->GetValue(err, Field(form, id), row, false);
        const uint16_t state = value != nullptr ? value->GetStateFlags() : 0;
        form->UnlockValues();
        return state;
    }
    // A value typed by the user: no import status, no mark.
    static void Type(zccForm* form, const char* id, uint16_t row, zccValue* value, uint16_t state = 0)
    {
        zpError err(0);
        form->SetValue(err, Field(form, id), row, value, state, nullptr, 0, 0xFFFF, 0xFF);
        ASSERT_EQ(err.GetCode(), 0) << Text(err);
    }
    static zgiTagRef* RefOf(zccForm* form, const char* id, uint16_t row = 0)
    {
        return dynamic_cast<zgiTagRef*>(form->FindFieldObject(zgiTagRef::kClassID, Field(form, id), row));
    }
    static zccForm* Items(zccForm* form, const char* id, uint16_t row = 0)
    {
        zpError err(0);
        return form->FindItemization(Field(form, id), row, err);
    }
    // The context tags of one class on a form.
    static std::vector<zgiImportContextSourceTag*> ContextTags(zccForm* form, uint16_t classId)
    {
        std::vector<zgiImportContextSourceTag*> out;
        zpMoveableArrayList* list = zgiContextTagList(form, classId);
        for (uint16_t i = 0; list != nullptr && i < list->GetCount(); ++i)
            if (list->GetAt(i)->GetClassID() == classId)
                out.push_back(static_cast<zgiImportContextSourceTag*>(list->GetAt(i)));
        return out;
    }
    // A general import over the form set with a form context on form and source text.
    std::unique_ptr<zgiGeneralImport> FormImport(zccForm* form, const std::string& source)
    {
        auto import = std::make_unique<zgiGeneralImport>(mSet.get());
        zpError err(0);
        import->SetFormContext(err, Address(form));
        EXPECT_EQ(err.GetCode(), 0) << Text(err);
        import->SetSourceTag(Tag(source));
        return import;
    }
};

}  // namespace gitest
