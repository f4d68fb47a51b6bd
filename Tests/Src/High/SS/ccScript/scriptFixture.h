// Test support for the tax-script readers: a form set made for them by the
// template builder, the sample payroll form set beside it, and helpers that
// run a script and read values back.
//
// S2026SCRIPT: MAIN (copies) with an itemizable amount, a plain amount, a
// field that always takes values (flag bit 7), one that never takes an
// overridden value (flag bit 10), a dynamic link to TARGET, an SSN, a card
// number, a table, and an itemizable count; the itemization forms ITEM, ITEMTSJ (for any
// field) and
// ITEMI (whose amount is no count); TARGET and OTHER for links;
// FLAGGED (form flag bit 2); GONE. S2026SCRIPU is the next version of the
// same set: without GONE and without MAIN's field EXTRA.
#pragma once

#include <algorithm>
#include <regex>
#include <vector>
#include <sstream>
#include <string>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/SS/ccScript/uccScript.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"

namespace fvtest {

inline std::string ScriptTemplate(const char* id, const char* name, bool older)
{
    std::string xml = R"(<template byteOrder="0">
  <home group="1">
    <formSet id="18500" set="@SET@" number="@NUM@" flags="0" lname="@NAME@" sname="SCR"/>
  </home>
  <home group="2">
    <form id="18000" form="MAIN" set="@SET@" number="1" setNumber="@NUM@" flags="0" copyType="2"
          sname="Main" lname="Main form" maxCopies="0"/>
    <fields id="1900">
      <field id="NAME" kind="7"/>
      <field id="TOTAL" kind="11" itemize="1"/>
      <field id="PLAIN" kind="11"/>
      <field id="ALWAYS" kind="7" flags="0x80"/>
      <field id="NEVER" kind="7" flags="0x400"/>
      <field id="LINK" kind="22"/>
      <field id="SSN" kind="8"/>
      <field id="CODE" kind="7" flags="0x40"/>
      <field id="COUNT" kind="10" itemize="1"/>
      <field id="CARD" kind="24"/>
      @EXTRA@
    </fields>
    <tables id="2000"><table id="CODES" first="8" last="8" rows="12" label="1"/></tables>
    <fieldLinks id="2150"><entry field="6" form="TARGET" set="X"/></fieldLinks>
  </home>
  <home group="3">
    <form id="18000" form="ITEM" set="@SET@" number="2" setNumber="@NUM@" flags="0" copyType="8"
          sname="Items" lname="Itemization"/>
    <fields id="1900">
      <field id="__POR__" kind="3"/>
      <field id="DESC" kind="7" flags="0x40"/>
      <field id="AMT" kind="11" flags="0x40"/>
    </fields>
    <tables id="2000"><table id="ITEMS" first="2" last="3" rows="9" label="1"/></tables>
  </home>
  <home group="4">
    <form id="18000" form="ITEMTSJ" set="@SET@" number="3" setNumber="@NUM@" flags="16384" copyType="8"
          sname="TSJ items" lname="Itemization by taxpayer, spouse and joint"/>
    <fields id="1900">
      <field id="__POR__" kind="3"/>
      <field id="DESC" kind="7" flags="0x40"/>
      <field id="AMT" kind="11" flags="0x40"/>
    </fields>
    <tables id="2000"><table id="ITEMS" first="2" last="3" rows="9" label="1"/></tables>
  </home>
  <home group="9">
    <form id="18000" form="ITEMI" set="@SET@" number="8" setNumber="@NUM@" flags="0" copyType="8"
          sname="Count items" lname="Itemization of a count"/>
    <fields id="1900">
      <field id="__POR__" kind="3"/>
      <field id="DESC" kind="7" flags="0x40"/>
      <field id="AMT" kind="11" flags="0x40"/>
    </fields>
    <tables id="2000"><table id="ITEMS" first="2" last="3" rows="9" label="1"/></tables>
  </home>
  <home group="5">
    <form id="18000" form="TARGET" set="@SET@" number="4" setNumber="@NUM@" flags="0" copyType="2"
          sname="Target" lname="Link target" maxCopies="0"/>
    <fields id="1900"><field id="NOTE" kind="7"/></fields>
  </home>
  <home group="6">
    <form id="18000" form="OTHER" set="@SET@" number="5" setNumber="@NUM@" flags="0" copyType="1"
          sname="Other" lname="Other form"/>
    <fields id="1900"><field id="NOTE" kind="7"/></fields>
  </home>
  <home group="7">
    <form id="18000" form="FLAGGED" set="@SET@" number="6" setNumber="@NUM@" flags="4" copyType="1"
          sname="Flagged" lname="Flagged form"/>
    <fields id="1900"><field id="NOTE" kind="7" flags="0x80"/></fields>
  </home>
  @GONE@
</template>)";
    const auto put = [&xml](const std::string& key, const std::string& text) {
        for (size_t at = xml.find(key); at != std::string::npos; at = xml.find(key))
            xml.replace(at, key.size(), text);
    };
    put("@SET@", id);
    put("@NAME@", name);
    put("@NUM@", older ? "5" : "4");
    put("@EXTRA@", older ? "" : R"(<field id="EXTRA" kind="7"/>)");
    put("@GONE@", older ? "" : R"(<home group="8">
    <form id="18000" form="GONE" set=")" + std::string(id) + R"(" number="7" setNumber="4" flags="0" copyType="1"
          sname="Gone" lname="Gone form"/>
    <fields id="1900"><field id="NOTE" kind="7"/></fields>
  </home>)");
    return xml;
}

// One suite over the sample payroll set and both versions of the script set.
class ScriptSuite : public FormMLSuite {
protected:
    static void SetUpTestSuite()
    {
        StartWorld({ReadTextFile(FV_SAMPLE_TEMPLATE_XML), ScriptTemplate("S2026SCRIPT", "Script set", false),
                    ScriptTemplate("S2026SCRIPU", "Script set, next version", true)});
    }

    zccEntity* NewEntity()
    {
        entity = world->NewEntity();
        return entity.get();
    }

    // Runs text on the entity; the log is kept in log.
    zpError Run(const std::string& text, uint32_t format, zuccScriptReadOptions& options, zccEntity* target = nullptr)
    {
        std::istringstream in(text);
        log.str("");
        zuccScript runner(&log);
        zpError error(0);
        options.SetFormat(format);
        runner.RunStream(error, target != nullptr ? target : entity.get(), options, in, "test", 1);
        return error;
    }
    zpError Run(const std::string& text, uint32_t format = zuccScriptReadOptions::kFormatText)
    {
        zuccScriptReadOptions options;
        options.SetKeepAllFlags();
        return Run(text, format, options);
    }

    zccFormSet* FindSet(zccEntity* in, const char* id) const
    {
        const zpMoveableArrayList& sets = in->GetFormSetList();
        for (uint32_t i = 0; i < sets.GetCount(); ++i)
            if (auto* set = dynamic_cast<zccFormSet*>(sets.GetAt(i)))
                if (set->GetFormSetTemplate() != nullptr &&
                    std::string(set->GetFormSetTemplate()->GetIDText()) == id)
                    return set;
        return nullptr;
    }
    zccForm* FindForm(zccEntity* in, const char* set, const char* form, uint16_t copy) const
    {
        zccFormSet* formSet = FindSet(in, set);
        if (formSet == nullptr)
            return nullptr;
        return dynamic_cast<zccForm*>(formSet->FindForm(zctFormID(form).GetChars(), copy));
    }

    // The text of a value in mode 1, "<none>" when there is none.
    static std::string Value(zccForm* form, uint16_t field, uint16_t row = 0, uint16_t* state = nullptr,
                             uint8_t* flags = nullptr)
    {
        if (form == nullptr)
            return "<no form>";
        zpError error(0);
        form->LockValues(error);
        zccFormValue* value = form->GetValue(error, field, row, false);
        std::string text = "<none>";
        if (value != nullptr) {
            zpString out;
            static_cast<const zccValue*>(value)->GetText(error, out, 1);
            text.assign(out.GetText(), out.GetLength());
            if (state != nullptr)
                *state = value->GetStateFlags();
            if (flags != nullptr)
                *flags = value->GetFlags();
        }
        form->UnlockValues();
        return text;
    }

    std::ostringstream log;
};

}  // namespace fvtest

namespace fvtest {

// Every value of every form of the entity, one line each, in a fixed order:
// the form (an itemization form by its parent's address and field), the
// field and row, the text, the state flags and the value flags.
inline std::string DumpEntity(zccEntity* entity)
{
    std::vector<std::string> lines;
    const zpMoveableArrayList& sets = entity->GetFormSetList();
    for (uint32_t s = 0; s < sets.GetCount(); ++s) {
        auto* set = dynamic_cast<zccFormSet*>(sets.GetAt(s));
        if (set == nullptr)
            continue;
        const zpMoveableArrayList& forms = set->GetFormList();
        for (uint32_t f = 0; f < forms.GetCount(); ++f) {
            auto* form = dynamic_cast<zccForm*>(forms.GetAt(f));
            if (form == nullptr)
                continue;
            zpError error(0);
            std::string name;
            if (form->GetFormType() == zccForm::kTypeItemization && form->GetParentForm() != nullptr) {
                zccFormAddress parent(error, form->GetParentForm());
                char id[9];
                form->GetFormID().GetText(id);
                name = std::string(parent.GetText().GetText()) + "/" + std::to_string(form->GetParentFieldNumber()) +
                       ":" + id;
            } else {
                zccFormAddress address(error, form);
                name = address.GetText().GetText();
            }
            name = std::string(set->GetFormSetID().GetText()) + " " + name;
            form->LockValues(error);
            for (uint16_t i = 0; i < form->GetValueCount(); ++i) {
                zccFormValue* value = form->GetValueAt(error, i);
                if (value == nullptr)
                    continue;
                zpString text;
                static_cast<const zccValue*>(value)->GetText(error, text, 1);
                lines.push_back(name + " " + std::to_string(value->GetFieldNumber()) + "[" +
                                std::to_string(value->GetElementIndex()) + "]=" + text.GetText() + " state " +
                                std::to_string(value->GetStateFlags()) + " flags " +
                                std::to_string(int(value->GetFlags())));
            }
            form->UnlockValues();
        }
    }
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

}  // namespace fvtest
