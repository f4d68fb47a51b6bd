#include "Component/Print/src/PrintComponentHelper.h"

#include <algorithm>
#include <set>
#include <utility>

#include <pugixml.hpp>

#include "Interface/Print/ICustomPrintOptions.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSPrio.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/SS/Image/ipCWFP.h"
#include "Src/Low/AT/Image/iImgInfo.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "System/src/ApiBus.h"
#include "System/src/ComponentFrameworkException.h"
#include "System/XML/src/XmlDepth.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace Print {

namespace {

std::string ToText(const zpString& text) { return std::string(text.GetText(), text.GetLength()); }

std::string MappedID(zctFormSet* formSetTemplate)
{
    zpString mapped;
    formSetTemplate->GetMappedID(mapped);
    return ToText(mapped);
}

struct NullTexts {
    const char* noEngine;
    const char* noEntityList;
    const char* noTemplateList;
};

zctFormSetList* RequireTemplateList(const NullTexts& texts)
{
    if (gFormEngine == nullptr)
        throw NullPointerException(texts.noEngine, __FILE__, __LINE__);
    zccEntityList* entityList = gFormEngine->GetEntityList();
    if (entityList == nullptr)
        throw NullPointerException(texts.noEntityList, __FILE__, __LINE__);
    zctFormSetList* templates = entityList->GetFormSetTemplateList();
    if (templates == nullptr)
        throw NullPointerException(texts.noTemplateList, __FILE__, __LINE__);
    return templates;
}

// The first template, in list order, whose id or else mapped id is the text.
// A template without a mapped id is not found by the empty text: an element
// without an id names no form set.
zctFormSet* FindTemplateByIdOrMappedId(zctFormSetList* templates, const std::string& id)
{
    for (zctFormSet* formSetTemplate : templates->GetFormSets()) {
        if (formSetTemplate == nullptr)
            continue;
        if (id == formSetTemplate->GetIDText())
            return formSetTemplate;
        if (!id.empty() && id == MappedID(formSetTemplate))
            return formSetTemplate;
    }
    return nullptr;
}

// Steps 1 and 2 of every routing decision: false means the form sets decide.
bool CustomOptionsForcePdf()
{
    ICustomPrintOptions* custom = ApiBus::TryResolve<ICustomPrintOptions>();
    return custom == nullptr || custom->ForcePdfPrint();
}

bool PrintTypeForcesPdf(PrintType type)
{
    if (type != kBlankForms && type != kCustom)
        return true;
    return CustomOptionsForcePdf();
}

FormSetReferences ToReferences(const std::set<std::string>& ids)
{
    FormSetReferences references;
    references.reserve(ids.size());
    for (const std::string& id : ids)
        references.emplace_back(id, std::string());
    return references;
}

int CopyOf(const pugi::xml_node& element) { return element.attribute("copy").as_int(0); }

std::string AddressStep(const pugi::xml_node& element)
{
    std::string step = element.attribute("id").as_string();
    const int copy = CopyOf(element);
    if (copy > 0)
        step += "[" + std::to_string(copy) + "]";
    return step;
}

// Parses the text as pugixml reads a zero-terminated text; a failure raises
// with the parser's status and description.
void ParsePrintListML(pugi::xml_document& document, const std::string& text)
{
    const pugi::xml_parse_result result = document.load_string(text.c_str(), pugi::parse_default);
    if (result && XmlNestsTooDeep(document)) {
        document.reset();
        throw InvalidOperationException(std::string("Error: ") + kXmlTooDeepText, __FILE__, __LINE__);
    }
    if (result)
        return;
    const int status = static_cast<int>(result.status);
    const std::string description = result.description();
    InvalidOperationException error("Error: pugixml status: " + std::to_string(status) + ": " + description,
                                    __FILE__, __LINE__);
    error.AddProperty("status", GenericValue(status), __FILE__, __LINE__);
    error.AddProperty("description", GenericValue(description), __FILE__, __LINE__);
    throw error;
}

void RaiseEmptyPrintListML() { throw InvalidOperationException("Can not convert empty PrintListML.\n", __FILE__, __LINE__); }

// Child forms nest a few levels; deeper text is refused before the walk
// could exhaust the stack or the chains (one copy of the path per leaf)
// outgrow memory.
constexpr int kMaxFormNesting = 32;

void CheckNesting(int depth)
{
    if (depth > kMaxFormNesting)
        throw InvalidOperationException("Cannot convert PrintListML: forms nest deeper than " +
                                            std::to_string(kMaxFormNesting) + " levels.\n",
                                        __FILE__, __LINE__);
}

void AddLeaves(PrintListFormSet& formSet, const pugi::xml_node& element, const std::string& parentAddress,
               const std::vector<std::string>& parentChain)
{
    CheckNesting(int(parentChain.size()) + 1);
    std::string address = parentAddress;
    if (!address.empty())
        address += ":";
    address += AddressStep(element);
    std::vector<std::string> chain = parentChain;
    chain.push_back(GetAttributesText(element));
    if (element.first_child()) {
        for (const pugi::xml_node& child : element.children())
            AddLeaves(formSet, child, address, chain);
        return;
    }
    PrintListForm form;
    form.fAddress = std::move(address);
    form.fDescription = element.attribute("description").as_string();
    form.fPageCount = element.attribute("pageCount").as_int(0);
    form.fAttributes = std::move(chain);
    formSet.fForms.push_back(std::move(form));
}

// The last leaf of the subtree wins: one form copy per top-level element.
void FillFormCopy(FormCopy& entry, const pugi::xml_node& element, const std::string& address, int depth)
{
    CheckNesting(depth);
    if (!element.first_child()) {
        entry.fFormCopyAddress = address;
        entry.fFormCopyDescription = element.attribute("description").as_string();
        return;
    }
    for (const pugi::xml_node& child : element.children())
        FillFormCopy(entry, child, address + ":" + AddressStep(child), depth + 1);
}

}  // namespace

// --- routing ---

bool UsePdfPrint(const PrintList& list)
{
    if (PrintTypeForcesPdf(list.fPrintType))
        return true;
    static const std::string kMarker = "attach=\"";
    std::set<std::string> ids;
    for (const PrintListFormSet& formSet : list.fFormSets) {
        ids.insert(formSet.fVkrId);
        for (const PrintListForm& form : formSet.fForms) {
            for (const std::string& entry : form.fAttributes) {
                const size_t marker = entry.find(kMarker);
                if (marker == std::string::npos)
                    continue;
                const size_t start = marker + kMarker.size();
                const size_t end = entry.find('"', start);
                if (end == std::string::npos)
                    throw InvalidOperationException("Cannot determine formset from marshall data: " + entry, __FILE__,
                                                    __LINE__);
                ids.insert(entry.substr(start, end - start));
            }
        }
    }
    return !IsF2pFormSet(ToReferences(ids));
}

bool UsePdfPrint(const PrintOptions& options)
{
    if (PrintTypeForcesPdf(options.fPrintType))
        return true;
    FormSetReferences formSets = options.fFormSets;
    if (formSets.empty())
        CollectEntityFormSets(formSets);
    return !IsF2pFormSet(formSets);
}

bool UsePdfPrint(const FormCopyVector& formCopies)
{
    if (CustomOptionsForcePdf())
        return true;
    std::set<std::string> ids;
    for (const FormCopy& copy : formCopies) {
        const size_t dollar = copy.fFormCopyAddress.find('$');
        if (dollar == std::string::npos)
            throw InvalidOperationException("Cannot determine formset from form address: " + copy.fFormCopyAddress,
                                            __FILE__, __LINE__);
        ids.insert(copy.fFormCopyAddress.substr(0, dollar));
    }
    return !IsF2pFormSet(ToReferences(ids));
}

bool IsF2pFormSet(const FormSetReferences& formSets)
{
    zctFormSetList* templates = RequireTemplateList({"IsF2pFormSet() gFormEngine is NULL",
                                                     "IsF2pFormSet() gFormEngine->GetEntityList() is NULL",
                                                     "IsF2pFormSet() gFormEngine->GetEntityList()->GetFormSetTemplateList()"});
    size_t count = 0;
    bool any = false;
    for (const FormSetReference& reference : formSets) {
        zctFormSet* formSetTemplate = FindTemplateByIdOrMappedId(templates, reference.first);
        if (formSetTemplate == nullptr)
            throw NullPointerException("HasF2pForms() cannot find formset", __FILE__, __LINE__);
        if (HasF2pForms(formSetTemplate)) {
            ++count;
            any = true;
        }
    }
    if (any && count != formSets.size())
        throw InvalidOperationException("Can not mix form writer and WRV formsets in the same print job.\n", __FILE__,
                                        __LINE__);
    return any;
}

bool HasF2pForms(zctFormSet* formSetTemplate)
{
    if (formSetTemplate == nullptr)
        return false;
    for (zctForm* formTemplate : formSetTemplate->GetFormList()) {
        if (formTemplate == nullptr)
            continue;
        zMiscImageInfo info(formTemplate, 0);
        if (info.Load().GetCode() == 0) {
            info.Unload();
            return true;
        }
    }
    return false;
}

// --- PrintListML ---

std::string EscapeXml(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string GetAttributesText(const pugi::xml_node& element)
{
    std::string text;
    for (const pugi::xml_attribute& attribute : element.attributes()) {
        text += attribute.name();
        text += "=\"";
        text += EscapeXml(attribute.value());
        text += "\" ";
    }
    return text;
}

void ConvertPrintListToPrintListML(std::string& out, const PrintList& list)
{
    if (list.fFormSets.empty())
        throw InvalidOperationException("Cannot convert empty PrintList.\n", __FILE__, __LINE__);
    out = "<PrintListML " + list.fAttributes + ">";
    for (const PrintListFormSet& formSet : list.fFormSets)
        ConvertFormSetToPrintListML(out, formSet);
    out += "</PrintListML>";
}

void ConvertFormSetToPrintListML(std::string& out, const PrintListFormSet& formSet)
{
    if (formSet.fAttributes.empty())
        throw InvalidOperationException("Cannot convert PrintList due to lack of formset meta data.\n", __FILE__,
                                        __LINE__);
    out += "<formset " + formSet.fAttributes + ">";
    for (const PrintListForm& form : formSet.fForms) {
        if (form.fAttributes.empty())
            throw InvalidOperationException("Cannot convert PrintList due to lack of form meta data.\n", __FILE__,
                                            __LINE__);
        for (const std::string& entry : form.fAttributes)
            out += "<form " + entry + ">";
        for (size_t i = 0; i < form.fAttributes.size(); ++i)
            out += "</form>";
    }
    out += "</formset>";
}

void ConvertPrintListMLToPrintList(PrintList& out, const std::string& text, bool splitAttached)
{
    if (text.empty())
        RaiseEmptyPrintListML();
    out.fFormSets.clear();
    pugi::xml_document document;
    ParsePrintListML(document, text);
    const pugi::xml_node root = document.first_child();
    out.fAttributes = GetAttributesText(root);
    for (const pugi::xml_node& element : root.children()) {
        PrintListFormSet formSet;
        formSet.fId = element.attribute("id").as_string();
        formSet.fVkrId = get_vkrID_for_ID(formSet.fId);
        formSet.fDescription = element.attribute("description").as_string();
        formSet.fAttributes = GetAttributesText(element);
        std::vector<pugi::xml_node> attached;
        for (const pugi::xml_node& form : element.children()) {
            if (splitAttached && *form.attribute("attach").as_string() != '\0')
                attached.push_back(form);
            else
                AddLeaves(formSet, form, std::string(), {});
        }
        out.fFormSets.push_back(std::move(formSet));
        for (const pugi::xml_node& form : attached) {
            PrintListFormSet own;
            own.fId = form.attribute("attach").as_string();
            AddLeaves(own, form, std::string(), {});
            out.fFormSets.push_back(std::move(own));
        }
    }
}

void SplitAttachedFormSets(PrintList& out, const PrintList& in)
{
    std::string text;
    ConvertPrintListToPrintListML(text, in);
    ConvertPrintListMLToPrintList(out, text, true);
}

// --- form-copy vectors ---

void ConvertPrintListToFormCopyVector(FormCopyVector& out, const PrintList& list)
{
    std::string text;
    ConvertPrintListToPrintListML(text, list);
    ConvertPrintListMLToFormCopyVector(out, std::move(text), true);
}

void ConvertPrintListMLToFormCopyVector(FormCopyVector& out, std::string text, bool includeAttached)
{
    if (text.empty())
        RaiseEmptyPrintListML();
    out.clear();
    pugi::xml_document document;
    ParsePrintListML(document, text);
    const pugi::xml_node root = document.first_child();
    for (const pugi::xml_node& formSet : root.children()) {
        const std::string formSetId = formSet.attribute("id").as_string();
        for (const pugi::xml_node& form : formSet.children()) {
            const std::string attach = form.attribute("attach").as_string();
            if (!attach.empty() && !includeAttached)
                continue;
            const std::string& base = attach.empty() ? formSetId : attach;
            FormCopy entry;
            FillFormCopy(entry, form, base + "$" + AddressStep(form), 1);
            out.push_back(std::move(entry));
        }
    }
}

// --- requests and ids ---

void ConvertCustomCWFP(TaxData::FormMLRequest& request, bool includeChildForms)
{
    ICustomPrintOptions* custom = ApiBus::TryResolve<ICustomPrintOptions>();
    if (custom == nullptr)
        return;
    zipCWFP* cwfp = custom->GetCustomCWFP();
    if (cwfp == nullptr)
        return;
    if (gFormEngine == nullptr)
        throw NullPointerException("ConvertCustomCWFP() gFormEngine is NULL", __FILE__, __LINE__);
    zccEntityList* entityList = gFormEngine->GetEntityList();
    if (entityList == nullptr)
        throw NullPointerException("ConvertCustomCWFP() gFormEngine->GetEntityList() is NULL", __FILE__, __LINE__);
    zccEntity* entity = entityList->GetCurrentEntity();
    if (entity == nullptr)
        throw NullPointerException("ConvertCustomCWFP() pEntityList->GetCurrentEntity() is NULL", __FILE__,
                                   __LINE__);

    const bool isExplicit = !request.FormSets.empty();
    const zpMoveableArrayList& formSets = entity->GetFormSetList();
    for (uint16_t i = 0; i < formSets.GetCount(); ++i) {
        auto* formSet = dynamic_cast<zccFormSet*>(formSets.GetAt(i));
        if (formSet == nullptr || formSet->GetFormSetTemplate() == nullptr)
            continue;
        const TaxData::FormSetEntry key(formSet->GetFormSetTemplate()->GetIDText(), std::string());
        if (isExplicit && std::find(request.FormSets.begin(), request.FormSets.end(), key) == request.FormSets.end())
            continue;
        zpMoveableArrayList forms(8, 8);
        zpError ignored(0);  // the list alone says what was gathered
        cwfp->GatherFormSetForms(ignored, forms, formSet, includeChildForms ? 1 : 0);
        if (forms.GetCount() == 0)
            continue;
        if (!isExplicit)
            request.FormSets.push_back(key);
        for (uint16_t f = 0; f < forms.GetCount(); ++f) {
            auto* form = dynamic_cast<zccForm*>(forms.GetAt(f));
            if (form == nullptr)
                continue;
            zccFormSet* owner = form->GetFormSet();
            const std::string setId = owner != nullptr && owner->GetFormSetTemplate() != nullptr
                                          ? owner->GetFormSetTemplate()->GetIDText()
                                          : key.first;
            zpError error(0);
            zccFormAddress address(error, form);
            request.FormCopies.push_back({setId + "$" + ToText(address.GetText()), std::string()});
        }
    }
}

std::string get_vkrID_for_ID(const std::string& id)
{
    zctFormSetList* templates = RequireTemplateList({"get_vkrID_for_ID() gFormEngine is NULL",
                                                     "get_vkrID_for_ID() gFormEngine->GetEntityList() is NULL",
                                                     "get_vkrID_for_ID() GetFormSetTemplateList() is NULL"});
    if (zctFormSet* formSetTemplate = FindTemplateByIdOrMappedId(templates, id))
        return formSetTemplate->GetIDText();
    InvalidOperationException error("Could not find get any zctFormSets that match CID: " + id + "\n", __FILE__,
                                    __LINE__);
    error.AddProperty("input", GenericValue(id), __FILE__, __LINE__);
    throw error;
}

std::vector<std::string> GetMappedFormSetIDsFor(const std::vector<std::string>& formSetIds)
{
    zctFormSetList* templates =
        RequireTemplateList({"GetMappedFormSetIDsFor() gFormEngine is NULL",
                             "GetMappedFormSetIDsFor() gFormEngine->GetEntityList() is NULL",
                             "GetMappedFormSetIDsFor() GetFormSetTemplateList() is NULL"});
    std::vector<std::string> result;
    std::vector<std::string> remaining = formSetIds;
    try {
        for (zctFormSet* formSetTemplate : templates->GetFormSets()) {
            if (remaining.empty())
                break;
            if (formSetTemplate == nullptr)
                continue;
            const std::string id = formSetTemplate->GetIDText();
            auto found = std::find(remaining.begin(), remaining.end(), id);
            if (found == remaining.end())
                continue;
            remaining.erase(found);
            const std::string mapped = MappedID(formSetTemplate);
            if (mapped.empty()) {
                zpExceptionBase error(230, __FILE__, __LINE__, true);
                error.AddContext(zpCStringContext(__FILE__, __LINE__, "No CID mapping for formset:%s", id.c_str()));
                throw error;
            }
            result.push_back(mapped);
        }
        if (!remaining.empty()) {
            zpExceptionBase error(539, __FILE__, __LINE__, true);
            error.AddContext(
                zpCStringContext(__FILE__, __LINE__, "Could not find formset:%s", remaining.front().c_str()));
            throw error;
        }
    } catch (zpExceptionBase& error) {
        error.AddContext(zpCStringContext(__FILE__, __LINE__, "zfeQDVPrintHelper::GetMappedFormSetIDsFor() threw"));
        throw;
    }
    return result;
}

void CollectEntityFormSets(FormSetReferences& out)
{
    if (gFormEngine == nullptr || gFormEngine->GetEntityList() == nullptr)
        return;
    zccEntity* entity = gFormEngine->GetEntityList()->GetCurrentEntity();
    if (entity == nullptr)
        return;
    zccFormSetOrderedList ordered(entity);
    for (uint16_t i = 0; i < ordered.GetCount(); ++i) {
        if (const zccFormSetInfo* record = ordered.GetAt(i))
            out.emplace_back(ToText(record->GetName()), std::string());
    }
}

}}}} // namespace Velanor::Osk::Vmo::Print
