// Test support: a small form set with compiled diagnostics code, written by
// the template builder, and an entity with a form set over it.
//
// The form set "S2026DGTST" has a W-2 (several copies; SSN, NAME, BOX1) and a
// W-3 (BOX1) and a form CHK of choice-group fields (A to E). Each code block gets a home of its own, joined to the form set
// by a header section that names only the set, so that the n-th block is
// instance n - 1 of 3401 and 3402.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/SS/Diagnstc/dgCache.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"

namespace fvtest {

inline constexpr const char* kDiagnosticsSet = "S2026DGTST";

inline std::string DiagnosticsFormSetHeader(int group)
{
    if (group > 1)
        return "<home group=\"" + std::to_string(group) + "\"><formSetSection id=\"18500\"><s>" +
               std::string(kDiagnosticsSet) + "</s><s>1</s></formSetSection>";
    return "<home group=\"" + std::to_string(group) + "\"><formSet id=\"18500\" set=\"" + kDiagnosticsSet +
           "\" number=\"1\" flags=\"0\" lname=\"Diagnostics test\" sname=\"Diag\"/><strings id=\"7000\"><s></s></strings>";
}

// blocks: the <diagnosticCode> elements, one a home; reviews: a <reviewCode> element (or empty).
inline std::string DiagnosticsTemplateXml(const std::vector<std::string>& blocks, const std::string& reviews = "")
{
    std::string xml = "<template byteOrder=\"0\">" + DiagnosticsFormSetHeader(1) + reviews + "</home>";
    int group = 2;
    for (const std::string& block : blocks)
        xml += DiagnosticsFormSetHeader(group++) + block + "</home>";
    // The loader walks the groups in order and stops at the first without a section.
    xml += "<home group=\"" + std::to_string(group) + "\"><form id=\"18000\" form=\"W2\" set=\"" + std::string(kDiagnosticsSet) +
           "\" number=\"1\" setNumber=\"1\" copyType=\"2\" maxCopies=\"50\" sname=\"W-2\" lname=\"Form W-2\"/>"
           "<fields id=\"1900\"><field id=\"SSN\" kind=\"7\"/><field id=\"NAME\" kind=\"7\"/>"
           "<field id=\"BOX1\" kind=\"7\"/></fields></home>"
           "<home group=\"" + std::to_string(group + 1) + "\"><form id=\"18000\" form=\"W3\" set=\"" + std::string(kDiagnosticsSet) +
           "\" number=\"2\" setNumber=\"1\" copyType=\"1\" maxCopies=\"1\" sname=\"W-3\" lname=\"Form W-3\"/>"
           "<fields id=\"1900\"><field id=\"BOX1\" kind=\"7\"/></fields></home>"
           // Fields that head a group (A, kind 1; C, kind 2) and fields that follow one (B, D, kind 3).
           "<home group=\"" + std::to_string(group + 2) + "\"><form id=\"18000\" form=\"CHK\" set=\"" +
           std::string(kDiagnosticsSet) +
           "\" number=\"3\" setNumber=\"1\" copyType=\"1\" maxCopies=\"1\" sname=\"Check\" lname=\"Checks\"/>"
           "<fields id=\"1900\"><field id=\"A\" kind=\"1\"/><field id=\"B\" kind=\"3\"/>"
           "<field id=\"C\" kind=\"2\"/><field id=\"D\" kind=\"3\"/><field id=\"E\" kind=\"7\"/></fields>"
           "</home></template>";
    return xml;
}

// The world, an entity and its form set.
struct DiagnosticsFixture {
    explicit DiagnosticsFixture(const std::string& xml) : world({xml})
    {
        // Script texts live in the default value string table, as the form engine sets it up.
        if (zccValue::GetDefaultTableNumber() == zccValue::kDefaultTable) {
            zpError registered(0);
            zccValue::RegisterDefaultTable(registered);
        }
        entity = world.NewEntity();
        formSet = world.AddFormSet(*entity, kDiagnosticsSet);
    }
    zctFormSet* Template() const { return world.Template(kDiagnosticsSet); }
    zccValueForm* AddForm(const char* id, uint16_t copy) const { return FormMLWorld::AddForm(formSet, id, copy); }

    FormMLWorld world;
    std::unique_ptr<zccEntity> entity;
    zccValueFormSet* formSet = nullptr;  // the entity owns it
    zdgDiagnosticCacheManager cache;
};

}  // namespace fvtest
