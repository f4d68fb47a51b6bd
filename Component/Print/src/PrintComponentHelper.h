// The print component's helper: print lists converted to and from PrintListML
// and to form-copy vectors, the decision whether a request goes to the PDF
// print service or to the form engine's own printer, the custom print list
// and the form-set id look-ups.
//
// Nothing is kept between calls: each reads the form engine, its current
// entity and template list, and the API bus as they are at that moment.
// Failures are component exceptions; an output filled part-way keeps what was
// written before the failure.
#pragma once

#include <string>
#include <vector>

#include "Interface/FormMLRequest.h"
#include "Interface/Print/PrintList.h"
#include "Interface/Print/PrintTypes.h"

class zctFormSet;

namespace pugi {
class xml_node;
}

namespace Velanor { namespace Osk { namespace Vmo { namespace Print {

// --- routing: true for the PDF print service, false for the form engine's printer ---
bool UsePdfPrint(const PrintList& list);
bool UsePdfPrint(const PrintOptions& options);
bool UsePdfPrint(const FormCopyVector& formCopies);
// True when every referenced form set is a form-writer form set, false when
// none is (and for no references); a mixture raises.
bool IsF2pFormSet(const FormSetReferences& formSets);
// A form-writer form set: one of its form templates carries image information.
bool HasF2pForms(zctFormSet* formSetTemplate);

// --- PrintListML ---
// The five XML escapes; every other byte is copied.
std::string EscapeXml(const std::string& text);
// Each attribute as name="escaped value" followed by a blank.
std::string GetAttributesText(const pugi::xml_node& element);
// Replaces out by the one-line PrintListML of the list.
void ConvertPrintListToPrintListML(std::string& out, const PrintList& list);
// Appends the formset element of one form set; each leaf gets its own chain
// of form elements.
void ConvertFormSetToPrintListML(std::string& out, const PrintListFormSet& formSet);
// Form elements nest at most 32 levels in either reader; deeper text raises.
// Replaces the form sets and root attributes of out; its print type stays.
// With splitAttached, each attached form becomes a form set of its own right
// after the form set it came from.
void ConvertPrintListMLToPrintList(PrintList& out, const std::string& text, bool splitAttached);
void SplitAttachedFormSets(PrintList& out, const PrintList& in);

// --- form-copy vectors ---
// One form copy per leaf form of the list, attached forms included.
void ConvertPrintListToFormCopyVector(FormCopyVector& out, const PrintList& list);
// One form copy per top-level form element: the last leaf of its subtree.
void ConvertPrintListMLToFormCopyVector(FormCopyVector& out, std::string text, bool includeAttached);

// --- requests and ids ---
// Adds the form sets and form copies that the registered custom print-list object selects.
void ConvertCustomCWFP(TaxData::FormMLRequest& request, bool includeChildForms);
// The id of the first template whose id or mapped id is id.
std::string get_vkrID_for_ID(const std::string& id);
// The mapped ids of the given form sets, in template-list order; failures are
// the core's exceptions (230 no mapped id, 539 no such form set).
std::vector<std::string> GetMappedFormSetIDsFor(const std::vector<std::string>& formSetIds);
// Appends the current entity's form sets in processing order; nothing without one.
void CollectEntityFormSets(FormSetReferences& out);

}}}} // namespace Velanor::Osk::Vmo::Print
