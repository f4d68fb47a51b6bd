// The whole of QKNMetaDataDependencies: parsed, merged, and the dependent code sections queued.

#include "Src/High/SS/FormCalc/QKNMetaDataDependencies.h"

#include <pugixml.hpp>

#include <memory>
#include <set>
#include <stdexcept>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/QKN/DataModel/VkrBackedDataModel.h"
#include "Src/High/QKN/Logging/qknLogging.h"
#include "Src/High/QKN/Mapping/qknMappingMgr.h"
#include "Src/High/QKN/Mapping/qknMefCtx.h"
#include "Src/High/QKN/Mapping/qknVkrCtx.h"
#include "Src/High/SS/FormCalc/calcBridge.h"
#include "Src/High/SS/FormCalc/calcCSC1.h"
#include "Src/High/SS/FormCalc/calcLsts.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/Low/AT/MisAttrb/zAttQknContent.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/QKN/DataModel/src/InstancePath.h"
#include "System/XML/src/XmlDepth.h"

namespace {

// Keeps a table from metadata paths to the form fields that depend on them, and queues the code
// that writes those fields when such a path changes. LoadQknMetaDataDependencies fills it by
// parsing the XML text of each form set template and merging the results. For a change,
// EnqueueDependentCodeSections looks up the path, CollectCodeSections finds the writing code
// section on each form concerned, and ResolveDependentForms narrows those forms through the
// mapping manager. When the narrowing is impossible or finds nothing, all forms with the dependent
// form's id are used. Problems inside are raised as exceptions, which the enqueuing method turns
// into its returned error.
const char kThisFile[] = "QKNMetaDataDependencies";
const char kParseHead[] = "Error parsing DataRelevancyControlledFields\n";

zpError Made(Error_t_t code, uint32_t line, const std::string& text)
{
    zpError error{zpExceptionBase(code, kThisFile, line, true)};
    error.AddContext(zpCStringContext(kThisFile, line, text.c_str()));
    return error;
}

[[noreturn]] void Raise(Error_t_t code, uint32_t line, const std::string& text) { Made(code, line, text).Throw(); }

std::string IdText(const zctFormID& id)
{
    char buffer[9];
    id.GetText(buffer);
    return buffer;
}

void Debug(const std::string& message)
{
    if (qknLogging::IsDebugEnabled(QKNMetaDataDependencies::kDomain))
        qknLogging::LogDebug(message, QKNMetaDataDependencies::kDomain);
}

std::vector<zccForm*> FormsWithID(zccFormSet* formSet, const zctFormID& id)
{
    // Holds no null pointers: entries that are not a zccForm are left out. A null form set gives
    // an empty list.
    std::vector<zccForm*> forms;
    if (formSet != nullptr)
        for (zccFormBase* f : formSet->GetFormsByFormID(id))
            if (auto* form = dynamic_cast<zccForm*>(f))
                forms.push_back(form);
    return forms;
}

// The field path a metadata path stands for: without its "QKNMetaData" step and the
// metadata name after the field, or without a closing "FieldAttributes" step.
std::string MetaDataPathForMapping(const std::string& path)
{
    // For "/R/F/QKNMetaData/Amt/Source" the step is found at 4 and the rest is "Amt/Source"; only
    // its first step is kept, which gives "/R/F/Amt". Without a name after the field the whole
    // rest is kept.
    const std::string meta = "/QKNMetaData/";
    const size_t at = path.find(meta);
    if (at != std::string::npos) {
        const std::string rest = path.substr(at + meta.size());
        const size_t end = rest.find('/');
        return path.substr(0, at) + "/" + (end == std::string::npos ? rest : rest.substr(0, end));
    }
    // "/R/F/Amt/FieldAttributes" becomes "/R/F/Amt"; anything behind that step goes too. A path
    // with neither step is returned unchanged.
    const std::string attributes = "/FieldAttributes";
    const size_t found = path.find(attributes);
    return found != std::string::npos ? path.substr(0, found) : path;
}

// The id and the key of one level of a VKR form address ("ID[key]").
void SplitLevel(const std::string& level, std::string& id, std::string& key)
{
    // "ABC[12]" has its bracket at 3 and a size of 7, so the key is the 7 - 3 - 2 = 2 characters
    // from 4 on, "12". The last character is taken to be the closing bracket without a look.
    // "ABC[" gives an empty key.
    const size_t open = level.find('[');
    if (open == std::string::npos) {
        id = level;
        key.clear();
        return;
    }
    id = level.substr(0, open);
    key = level.size() > open + 1 ? level.substr(open + 1, level.size() - open - 2) : std::string();
}

bool KeyMatches(const zccForm* form, const std::string& key)
{
    // The key may be a UUID or a copy number in plain decimal: "2" matches copy 2, "02" does not.
    return form->GetUUIDText() == key || std::to_string(form->GetCopyNumber()) == key;
}

zccForm* FindLevel(zccFormSet* formSet, zccForm* current, const std::string& id, const std::string& key)
{
    const zctFormID formID(id.c_str());
    // Without a parent the form is sought in the whole set, and an empty key means copy 0. Under a
    // parent only direct children are looked at, and an empty key takes the first child with the
    // id.
    if (current == nullptr) {
        for (zccForm* form : FormsWithID(formSet, formID))
            if (key.empty() ? form->GetCopyNumber() == 0 : KeyMatches(form, key))
                return form;
        return nullptr;
    }
    for (uint16_t i = 0; i < current->GetChildCount(); ++i) {
        auto* child = dynamic_cast<zccForm*>(current->GetChildAt(i));
        if (child != nullptr && child->GetFormID() == formID && (key.empty() || KeyMatches(child, key)))
            return child;
    }
    return nullptr;
}

} // namespace

std::string QKNMetaDataDependencies::GetRequiredNodeText(const pugi::xml_node& node)
{
    // The text of an element is its first child node in pugixml. With the default parse options a
    // text of white space alone makes no node, so such an element throws here just as an empty one
    // does. This is a std::runtime_error, not one of the zpExceptionBase errors raised by Parse
    // itself.
    const pugi::xml_node first = node.first_child();
    if (!first)
        throw std::runtime_error(std::string("Node ") + node.name() + " did not have a child.");
    return first.value();
}

// Adds to the table as it reads, so a text that fails half way leaves the earlier entries behind.
// Use a fresh object when that matters, as LoadQknMetaDataDependencies does.
void QKNMetaDataDependencies::Parse(const std::string& text, zctFormSet*)
{
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    if (!parsed)
        Raise(12002, __LINE__,
              std::string(kParseHead) + "Error_description=\"" + parsed.description() + "\nError_offset=\"" +
                  std::to_string(parsed.offset) + "\n" + text);
    if (XmlNestsTooDeep(document))
        Raise(12002, __LINE__, std::string(kParseHead) + "Error_description=\"" + kXmlTooDeepText + "\n");
    // The element may sit at any depth. A document without it is no error and adds nothing.
    const pugi::xml_node root = document.select_node("//QKNMetaDataDependencies").node();
    if (!root)
        return;
    for (const pugi::xml_node entry : root.children()) {
        const pugi::xml_node id = entry.child("ID");
        if (!id)
            Raise(12002, __LINE__, std::string(kParseHead) + "Missing ID node:\n" + text);
        // The entry is made before its dependents are read. An ID with an empty dependents list
        // therefore still counts as relevant, and an ID that occurs twice gathers the fields of
        // both.
        auto& fields = mTable[GetRequiredNodeText(id)];
        const pugi::xml_node dependents = entry.child("DependentCodeSections");
        if (!dependents)
            Raise(12002, __LINE__, std::string(kParseHead) + "Missing DependendCodeSetions:\n" + text);
        for (const pugi::xml_node dependent : dependents.children()) {
            const pugi::xml_node form = dependent.child("Form");
            if (!form)
                Raise(12002, __LINE__, std::string(kParseHead) + "Missing dependent Form node:\n");
            const std::string formID = GetRequiredNodeText(form);
            const pugi::xml_node field = dependent.child("FieldWrittenByCodeSection");
            if (!field)
                Raise(12002, __LINE__, std::string(kParseHead) + "Missing dependent FieldWrittenByCodeSection node:\n");
            fields.push_back({zctFormID(formID.c_str()), zctFormID(GetRequiredNodeText(field).c_str())});
        }
    }
}

void QKNMetaDataDependencies::Merge(const QKNMetaDataDependencies& other)
{
    // Fields are appended without a check for duplicates: a pair listed in both tables is then
    // stored twice and handled twice for each change.
    for (const auto& [key, fields] : other.mTable) {
        auto& mine = mTable[key];
        mine.insert(mine.end(), fields.begin(), fields.end());
    }
}

bool QKNMetaDataDependencies::IsRelevant(const std::string& path) const
{
    // The path is reduced before the lookup while Parse stores IDs as written, so an ID has to be
    // in the reduced form to be found.
    return mTable.count(qkn::data::RemovePredicates(path)) != 0;
}

bool QKNMetaDataDependencies::HasDependents(const QKNMetaDataChange& change) const
{
    return IsRelevant(change.path);
}

zpError QKNMetaDataDependencies::EnqueueDependentCodeSections(zCalcQueue& queue,
                                                             const QKNMetaDataChange& change) const
{
    zpError result(0);
    const auto found = mTable.find(qkn::data::RemovePredicates(change.path));
    if (found == mTable.end()) {
        // An unknown path is an error here, so callers that cannot be sure should ask
        // HasDependents first.
        result = Made(12003, __LINE__, "Dependent field for metadata not found: " + change.path);
    } else {
        for (const QKNMetaDataDependentField& field : found->second) {
            // Caught per field, so one field that fails does not keep the others from being
            // queued. The copies are collected completely before the first is queued: if one form
            // of a field fails, none of that field's copies go in.
            try {
                std::vector<zCalcCodeSectionCopy*> copies;
                CollectCodeSections(queue, change, field, copies);
                for (zCalcCodeSectionCopy* copy : copies) {
                    zpError enqueued(0);
                    queue.Enqueue(enqueued, copy, 1);
                }
            } catch (const zpExceptionBase& e) {
                result = zpError(e);
                result.AddContext(zpCStringContext(kThisFile, __LINE__,
                                                   ("Error while adding calcs for " + change.path).c_str()));
            }
        }
    }
    Debug("Info: Enqueing code sections for " + change.path);
    if (result.IsError() && qknLogging::IsErrorEnabled(kDomain))
        qknLogging::LogError("Error: While Enqueing code sections for " + change.path, kDomain);
    return result;
}

void QKNMetaDataDependencies::CollectCodeSections(zCalcQueue& queue, const QKNMetaDataChange& change,
                                                  const QKNMetaDataDependentField& field,
                                                  std::vector<zCalcCodeSectionCopy*>& out) const
{
    zctFormSet* setTemplate = change.formSet ? change.formSet->GetFormSetTemplate() : nullptr;
    zctForm* formTemplate = setTemplate ? setTemplate->FindForm(field.form) : nullptr;
    const std::string where = IdText(field.form) + "." + IdText(field.field);
    if (formTemplate == nullptr)
        Raise(12003, __LINE__, "Form not found: " + IdText(field.form));
    std::vector<zccForm*> forms = ResolveDependentForms(change, field);
    // An empty answer covers an empty path and a mapping that led to no form. If the set holds no
    // form with this id either, nothing is collected and no error is raised.
    if (forms.empty()) {
        forms = FormsWithID(change.formSet, field.form);
        Debug("Info: Enqueing all code sections for " + change.path);
    }
    for (zccForm* form : forms) {
        if (form == nullptr)
            continue;
        zCalcCodeSectionCopyList* list = queue.FindCopyList(form);
        // A form without copies has no writer, whatever its template holds.
        if (list == nullptr)
            Raise(12003, __LINE__, "CondeSection not found which writes field: " + where);
        zpError locked = formTemplate->LockFields();
        // Unlocks on every way out of the loop body, including the exceptions thrown below, but
        // only when LockFields succeeded.
        struct Unlock {
            zctForm* t;
            bool on;
            ~Unlock()
            {
                if (on)
                    t->UnlockFields();
            }
        } unlock{formTemplate, locked.IsOK()};
        uint16_t number = formTemplate->FindField(field.field);
        if (number == 0)
            Raise(12003, __LINE__, "Field not found: " + where);
        const zctFieldRecord* record = formTemplate->GetField(number);
        // A field of kind 3 is a box of a group. The search below is made with the group's anchor
        // field in its place, so the number has to be swapped first.
        if (record != nullptr && record->GetKind() == 3) {
            zpError anchorError(0);
            uint16_t anchor = 0;
            uint8_t kind = 0;
            formTemplate->FindAnchorField(anchorError, number, anchor, kind);
            if (anchorError.IsError()) {
                anchorError.AddContext(
                    zpCStringContext(kThisFile, __LINE__, ("Failed getting box group for box field: " + where).c_str()));
                anchorError.Throw();
            }
            number = anchor;
        }
        zpError searched(0);
        zCalcCodeSectionCopy* writer = nullptr;
        // The first copy that assigns the field wins: if the second and third of three do, only
        // the second is taken. Each form thus adds one writer at most, and an error ends the
        // search.
        for (zCalcCodeSectionCopy* copy : list->GetCopies()) {
            if (copy->AssignsField(searched, number)) {
                writer = copy;
                break;
            }
            if (searched.IsError())
                break;
        }
        if (writer == nullptr) {
            zpError missing = Made(12003, __LINE__, "CondeSection not found which writes field: " + where);
            // A failed search is reported under its own code instead of 12003.
            if (searched.IsError())
                missing.ChangeCode(searched.GetCode(), zpCStringContext(kThisFile, __LINE__, where.c_str()));
            missing.Throw();
        }
        out.push_back(writer);
    }
}

std::vector<zccForm*> QKNMetaDataDependencies::ResolveDependentForms(const QKNMetaDataChange& change,
                                                                      const QKNMetaDataDependentField& field) const
{
    zccFormSet* formSet = change.formSet;
    zctFormSet* setTemplate = formSet ? formSet->GetFormSetTemplate() : nullptr;
    zctForm* formTemplate = setTemplate ? setTemplate->FindForm(field.form) : nullptr;
    qkn::data::VkrBackedDataModel* model = nullptr;
    // Whatever goes wrong in getting the data model only costs precision: without a model or its
    // mapping manager, all forms with the id are taken.
    try {
        model = qkn::data::VkrBackedDataModel::GetDataModel(change.entity, zCalcQknName(formSet));
    } catch (...) {
        model = nullptr;
    }
    if (model == nullptr || model->GetMappingMgr() == nullptr)
        return FormsWithID(formSet, field.form);
    qkn::EntityVkrContext context(change.entity);
    // Declared after context, so it is destroyed first and never holds a pointer to a dead
    // context.
    qkn::data::ScopedVkrContext scoped(*model, &context);
    qkn::InstanceValueListMefContext mef({qkn::data::InstanceValue(change.path)});
    if (formTemplate == nullptr)
        Raise(12003, __LINE__, "Form not found: " + IdText(field.form));
    std::vector<zccForm*> result;
    if (change.path.empty()) {
        Debug("Info: Enqueing code sections for   Number of forms :0");
        return result;
    }
    const qkn::MappedInstanceValues values = model->GetMappingMgr()->GetVkrInstanceValuesForXPath(
        MetaDataPathForMapping(change.path), &context, &mef, false);
    // A set, because several values can lie on one form and each address should be resolved only
    // once.
    std::set<std::string> addresses;
    for (const qkn::data::InstanceValue& value : values.values) {
        const std::string p = value.GetXPath();
        const size_t dollar = p.find('$');
        if (dollar == std::string::npos)
            continue;
        // The address runs from behind the dollar sign to the next dot: "x$ABC[1]:DEF[2].Amt" has
        // them at 1 and 15, and the 13 characters between are "ABC[1]:DEF[2]". Without a dot it
        // runs to the end.
        const size_t dot = p.find('.', dollar + 1);
        addresses.insert(p.substr(dollar + 1, dot == std::string::npos ? std::string::npos : dot - dollar - 1));
    }
    const std::string formText = IdText(field.form);
    for (const std::string& address : addresses) {
        // One address that does not mention the dependent form makes the narrowing unusable: forms
        // found so far are dropped and all with the id are returned.
        if (address.find(formText) == std::string::npos) {
            Debug("Info: Enqueing all code sections for " + change.path);
            return FormsWithID(formSet, field.form);
        }
        std::vector<std::string> levels;
        // Colons separate the levels, outermost form first: "ABC[1]:DEF[2]" gives "ABC[1]" and
        // "DEF[2]".
        size_t start = 0;
        for (size_t colon; (colon = address.find(':', start)) != std::string::npos; start = colon + 1)
            levels.push_back(address.substr(start, colon - start));
        levels.push_back(address.substr(start));
        // Here the dependent form is named only as a parent of another form, so this address is
        // passed over without giving up on the rest.
        if (levels.back().find(formText) == std::string::npos)
            continue;
        zccForm* current = nullptr;
        for (const std::string& level : levels) {
            std::string id, key;
            SplitLevel(level, id, key);
            current = FindLevel(formSet, current, id, key);
        }
        if (current != nullptr)
            result.push_back(current);
    }
    Debug("Info: Enqueing code sections for " + change.path + "  Number of forms :" + std::to_string(result.size()));
    return result;
}

void LoadQknMetaDataDependencies(QKNMetaDataDependencies& table, zccEntityList* entityList)
{
    zctFormSetList* templates = entityList ? entityList->GetFormSetTemplateList() : nullptr;
    if (templates == nullptr)
        return;
    for (zctFormSet* formSet : templates->GetFormSets()) {
        if (formSet == nullptr)
            continue;
        zAttQknMetaDataDependencies attribute(formSet);
        if (attribute.Load().IsError())
            continue;
        std::string text;
        const zpError read = attribute.GetText(text);
        // Unloaded before the result is checked, so a failed read is released too; text is a
        // string of its own and outlives the attribute.
        attribute.Unload();
        if (read.IsError())
            continue;
        // A text that does not parse ends the building: its exception is the calc queue's to report.
        QKNMetaDataDependencies one;
        // Parsed into a separate object, so a text that throws adds none of its entries to table;
        // those of the templates before it stay.
        one.Parse(text, formSet);
        table.Merge(one);
    }
}
