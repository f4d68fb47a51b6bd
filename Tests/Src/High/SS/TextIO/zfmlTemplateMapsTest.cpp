// The FormML maps kept per template for one document (issue #234) answer every
// field's look-up as the maps loaded afresh for each form did.
#include <random>

#include "Src/High/SS/_h/zfmlUtils.h"
#include "Src/Low/AT/MisAttrb/zattFormMLFieldMap.h"
#include "Src/Low/CT/BaseAttr/ctAtStLs.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"
#include "Tests/Src/High/SS/TextIO/formmlTestTemplate.h"

namespace {

class TemplateMaps : public fvtest::FormMLSuite {
protected:
    static void SetUpTestSuite()
    {
        StartWorld({fvtest::kFormMLTestTemplate, fvtest::ReadTextFile(FV_SAMPLE_TEMPLATE_XML)});
    }

    static std::vector<zctForm*> Templates()
    {
        std::vector<zctForm*> forms;
        const std::pair<const char*, std::vector<const char*>> sets[] = {
            {"S2026TEST", {"CMP", "TBL", "ROW", "EXP", "SRC", "BAD1", "BAD2", "PAR", "CHD", "VAL", "ITM", "ITEM"}},
            {"S2026USW2PAY", {"W2", "W3"}}};
        for (const auto& [set, ids] : sets) {
            zctFormSet* formSet = world->Template(set);
            EXPECT_NE(formSet, nullptr) << set;
            if (formSet == nullptr)
                continue;
            for (const char* id : ids) {
                zctForm* form = formSet->FindForm(zctFormID(id));
                EXPECT_NE(form, nullptr) << set << " " << id;
                if (form != nullptr)
                    forms.push_back(form);
            }
        }
        return forms;
    }

    // Everything the writer asks of a template's maps, as one text.
    static std::string Answers(zctForm* formTemplate, const formml::TemplateFormMaps& maps)
    {
        std::string out = std::string(maps.fieldMap ? "F" : "-") + (maps.hiddenMap ? "H" : "-") +
                          (maps.explanations ? "E" : "-") + "|";
        if (formTemplate == nullptr)
            return out;
        for (uint16_t f = 0; f < formTemplate->GetFieldCount(); ++f) {
            const zctFieldRecord* field = formTemplate->GetField(f);
            if (field == nullptr) {
                out += "none;";
                continue;
            }
            formml::MappedField record;
            const bool mapped = formml::LookUpFieldMapping(record, formTemplate, f, *field, maps.fieldMap.get(),
                                                           maps.hiddenMap.get());
            out += std::to_string(f) + (mapped ? "+" : "-") + record.componentId.GetText() + "," +
                   record.mappedTableId.GetText() + "," + record.mappedFieldId.GetText() + "," +
                   record.fixedText.GetText() + "," + record.mappedType.GetText() + "," +
                   (record.numberFlag ? "n" : "t");
            formml::ExplanationInfo info;
            if (maps.explanations && formml::FindExplanationInfo(*maps.explanations, f, info)) {
                char form[16] = {}, table[16] = {}, name[16] = {};
                info.formId.GetText(form);
                info.tableId.GetText(table);
                info.fieldId.GetText(name);
                out += std::string(",x:") + form + "/" + table + "/" + name;
            }
            out += ";";
        }
        return out;
    }
};

TEST_F(TemplateMaps, KeptMapsAnswerAsMapsLoadedAfreshForEachForm)
{
    std::vector<zctForm*> templates = Templates();
    ASSERT_GE(templates.size(), 10u);
    templates.push_back(nullptr);
    // A template with maps of each kind is among them, so the comparison is not of empty maps.
    bool field = false, hidden = false, explained = false;
    for (zctForm* t : templates) {
        const formml::TemplateFormMaps fresh = formml::LoadTemplateFormMaps(t);
        field = field || fresh.fieldMap != nullptr;
        hidden = hidden || fresh.hiddenMap != nullptr;
        explained = explained || fresh.explanations != nullptr;
    }
    EXPECT_TRUE(field && hidden && explained);

    for (uint32_t seed = 1; seed <= 8; ++seed) {
        std::mt19937 random(seed);
        // One keeper per document; the documents' forms come in runs of one template or mixed.
        formml::TemplateFormMapsKept kept;
        const size_t forms = 20 + random() % 60;
        zctForm* last = templates[0];
        for (size_t i = 0; i < forms; ++i) {
            zctForm* formTemplate = (seed % 2 == 0 && random() % 4 != 0) ? last : templates[random() % templates.size()];
            last = formTemplate;
            const formml::TemplateFormMaps fresh = formml::LoadTemplateFormMaps(formTemplate);
            const formml::TemplateFormMaps& held = kept.For(formTemplate);
            ASSERT_EQ(Answers(formTemplate, held), Answers(formTemplate, fresh)) << "seed " << seed << " form " << i;
            // The same maps again for the same template: nothing is loaded twice.
            ASSERT_EQ(&kept.For(formTemplate), &held);
        }
    }
}

} // namespace
