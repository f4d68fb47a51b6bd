// Test support for the tax-script readers: an entity list over the sample
// payroll form set and both versions of the script test set, and helpers
// that run a script, read values back and list every value of an entity.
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
#include "Tests/Src/High/SS/ccScript/scriptTestTemplate.h"

namespace fvtest {

// One suite over the sample payroll set and both versions of the script set.
class ScriptSuite : public FormMLSuite {
protected:
    static void SetUpTestSuite()
    {
        StartWorld({ReadTextFile(FV_SAMPLE_TEMPLATE_XML), ScriptTemplate("S2026SCRIPT", "Script set", false),
                    ScriptTemplate("S2026SCRIPU", "Script set, next version", true),
                    ScriptAliasTemplate("S2026SCRIPA", "S2026SCRIPT", "6"),
                    ScriptAliasTemplate("S2026SCRIPB", "S2026SCRIPU", "7")});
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
