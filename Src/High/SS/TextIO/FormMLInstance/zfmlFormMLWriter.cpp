// The FormML document, and the walk over form sets and forms.
#include "Src/High/SS/_h/zfmlFormMLWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccLockGd.h"
#include "Src/Low/AT/MisAttrb/zAttDoNotFileWatermarkData.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"

namespace {
const char kThisFile[] = "Src/High/SS/TextIO/FormMLInstance/zfmlFormMLWriter";
const char kNamespace[] = "http://www.formovar.example/formml/services/filing";
const char kSchemaInstance[] = "http://www.w3.org/2001/XMLSchema-instance";
const char kServiceVersion[] = "2017.2.1";

// Callers pass __LINE__, so the reported position is the call site and not this helper. Because
// the function never returns, code after a failed check can rely on the check having passed.
[[noreturn]] void ThrowWithContext(const zpError& error, uint32_t line)
{
    formml::ThrowAt(error, kThisFile, line);
}

// Form id (byte order of the eight characters), then copy number.
bool FormOrder(const zccForm* a, const zccForm* b)
{
    // Exactly eight bytes are compared, so the id needs no terminator. Only when all eight match
    // does the copy number decide: copies 2 and 0 of one form come out as 0, 2.
    const int byId = std::memcmp(a->GetFormID().GetChars(), b->GetFormID().GetChars(), 8);
    if (byId != 0)
        return byId < 0;
    return a->GetCopyNumber() < b->GetCopyNumber();
}

// Returns a sorted snapshot of borrowed pointers; the form set's own order is untouched. Entries
// that are not a zccForm are dropped by the cast, and the stable sort keeps stored order for forms
// equal in both id and copy number.
std::vector<zccForm*> SortedForms(const zccFormSetBase& formSet)
{
    std::vector<zccForm*> forms;
    forms.reserve(formSet.GetFormCount());
    for (uint16_t i = 0; i < formSet.GetFormCount(); ++i)
        if (auto* form = dynamic_cast<zccForm*>(formSet.GetFormAt(i)))
            forms.push_back(form);
    std::stable_sort(forms.begin(), forms.end(), FormOrder);
    return forms;
}

// The same filtering and ordering as SortedForms, applied to the direct children of one form;
// WriteForms reaches deeper levels by recursion.
std::vector<zccForm*> SortedChildren(const zccForm& form)
{
    std::vector<zccForm*> forms;
    forms.reserve(form.GetChildCount());
    for (uint16_t i = 0; i < form.GetChildCount(); ++i)
        if (auto* child = dynamic_cast<zccForm*>(form.GetChildAt(i)))
            forms.push_back(child);
    std::stable_sort(forms.begin(), forms.end(), FormOrder);
    return forms;
}

bool IsDoNotFile(zctForm* formTemplate)
{
    if (formTemplate == nullptr)
        return false;
    zAttDoNotFileWatermarkData watermark(formTemplate);
    zpError error = watermark.Load();
    // Code 202 must be tested before the general error check: it means the answer is false, while
    // every other error is thrown.
    if (error.GetCode() == 202)
        return false;
    if (error.IsError())
        ThrowWithContext(error, __LINE__);
    // Reached only after a successful Load, so the two calls stay paired.
    watermark.Unload();
    return true;
}

// The form that counts as active when the options list none.
zccForm* CurrentActiveForm(zccForm* form)
{
    // Goes from the form's entity to its current form set and then to that set's current form.
    // WriteFormElement compares the result with the form being written, so a null result marks
    // nothing as active.
    zccEntity* entity = form->GetEntity();
    if (entity == nullptr)
        return nullptr;
    auto* formSet = dynamic_cast<zccFormSet*>(entity->GetCurrentFormSet());
    zccForm* current = formSet != nullptr ? formSet->GetCurrentForm() : nullptr;
    if (current == nullptr)
        return nullptr;
    zctForm* formTemplate = current->GetFormTemplate();
    // WriteForm gives an itemization form no element, so the parent form stands in for it. A
    // template with flag 0x4000 is handled the same way. The parent may be null.
    if (current->GetFormType() == zccForm::kTypeItemization ||
        (formTemplate != nullptr && (formTemplate->GetFlags() & 0x4000) != 0))
        return current->GetParentForm();
    return current;
}

// Lets pugixml print into a standard stream. It holds only a reference, so the stream must outlive
// the writer.
struct StringWriter : pugi::xml_writer {
    explicit StringWriter(std::ostream& out) : mOut(out) {}
    void write(const void* data, size_t size) override { mOut.write(static_cast<const char*>(data), std::streamsize(size)); }
    std::ostream& mOut;
};

// Raw output adds no indentation or line breaks, which lets WriteFormSetsTo join separately
// printed pieces into one document. Save and the streaming path must share these flags for their
// output to match.
constexpr unsigned kSaveFlags = pugi::format_raw;

// An element without children as the raw save writes it ("<name .../>"), as a start tag.
std::string OpenTag(std::string empty)
{
    // Only the trailing slash is removed, leaving the closing bracket in place. Text that is too
    // short or ends differently is returned unchanged.
    if (empty.size() >= 2 && empty.compare(empty.size() - 2, 2, "/>") == 0)
        empty.replace(empty.size() - 2, 2, ">");
    return empty;
}
}  // namespace

namespace formml {

// The declaration is appended before the root so that it comes first in the saved text, and mRoot
// is ready before any write method runs.
zfmlFormMLWriter::zfmlFormMLWriter(bool cidMapping) : mCidMapping(cidMapping)
{
    pugi::xml_node declaration = mDocument.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    WriteRoot();
}

zfmlFormMLWriter::~zfmlFormMLWriter() = default;

void zfmlFormMLWriter::WriteRoot()
{
    mRoot = mDocument.append_child("FormML");
    mRoot.append_attribute("xmlns") = kNamespace;
    mRoot.append_attribute("xmlns:xsi") = kSchemaInstance;
    // The value is a pair separated by a space: the namespace, then the schema file name. The
    // compatibilityVersion attribute is not set here because it depends on the entity and the
    // options.
    mRoot.append_attribute("xsi:schemaLocation") = (std::string(kNamespace) + " FormML.xsd").c_str();
    mRoot.append_attribute("serviceImplementationVersion") = kServiceVersion;
}

void zfmlFormMLWriter::WriteFormSets(zccEntity* entity, const zfmlWriteOptions& options)
{
    // A null stream selects building in memory: the elements stay in mDocument until Save or
    // SaveFile is called.
    WriteFormSetsTo(nullptr, entity, options);
}

void zfmlFormMLWriter::StreamFormSets(std::ostream& out, zccEntity* entity, const zfmlWriteOptions& options)
{
    // Without an entity the document is saved as it stands, so the root carries no
    // compatibilityVersion attribute.
    if (entity == nullptr)
        Save(out);
    else
        WriteFormSetsTo(&out, entity, options);
}

// With out, each top-level form's elements are written there and let go as soon as they are
// complete; the root's last attribute does not depend on the forms, so its start tag is known
// before them, and a document without a form set keeps the root as an empty element.
void zfmlFormMLWriter::WriteFormSetsTo(std::ostream* out, zccEntity* entity, const zfmlWriteOptions& options)
{
    if (entity == nullptr)
        return;
    std::string emptyDocument;
    if (out != nullptr) {
        // The attribute has to be in place before the snapshot is taken, since the snapshot
        // supplies the root's start tag. It also relies on the root having no children yet, as
        // OpenTag can only open an element that was printed empty.
        WriteCompatibility(entity, options);
        std::ostringstream empty;
        Save(empty);
        emptyDocument = empty.str();
    }
    // Stays false until the first form element is ready. The declaration and root tag are
    // therefore delayed, and the closing step can still choose the untouched empty document.
    bool rootOpen = false;
    zfmlFormMLWriterFilterContext* filter = options.GetFilterContext();
    for (uint16_t i = 0; i < entity->GetFormSetCount(); ++i) {
        auto* formSet = dynamic_cast<zccFormSet*>(entity->GetFormSetAt(i));
        if (formSet == nullptr || (filter != nullptr && !filter->IncludeFormSet(formSet)))
            continue;
        pugi::xml_node node = mRoot.append_child("formset");
        WriteVersionAttributes(node, formSet, options);
        if (out == nullptr) {
            WriteFormSetForms(formSet, node, options, nullptr);
            // A form set whose forms were all filtered out or skipped leaves no element, matching
            // the streaming branch, which writes the start tag only with the first form.
            if (!node.first_child())
                mRoot.remove_child(node);
            continue;
        }
        std::ostringstream tag;
        StringWriter tagWriter(tag);
        // The node has its attributes but no children at this point, so it prints as an empty
        // element that OpenTag can turn into a start tag.
        node.print(tagWriter, "", kSaveFlags, pugi::encoding_utf8);
        const std::string formSetTag = OpenTag(tag.str());
        StringWriter writer(*out);
        bool formSetOpen = false;
        for (zccForm* form : SortedForms(*formSet)) {
            if (filter != nullptr && !filter->IncludeForm(form))
                continue;
            WriteForms(form, node, options);
            // One call to WriteForms can add several siblings, for example when child forms are
            // flattened, or none at all. The loop therefore drains the node, fetching the first
            // child again after each removal.
            for (pugi::xml_node child = node.first_child(); child; child = node.first_child()) {
                if (!rootOpen)
                    *out << OpenTag(emptyDocument);
                if (!formSetOpen)
                    *out << formSetTag;
                rootOpen = formSetOpen = true;
                child.print(writer, "", kSaveFlags, pugi::encoding_utf8);
                node.remove_child(child);
            }
        }
        if (formSetOpen)
            *out << "</formset>";
        // The forms have already been printed and removed, so this discards only the empty shell
        // and keeps the in-memory root without children.
        mRoot.remove_child(node);
    }
    if (out == nullptr)
        WriteCompatibility(entity, options);
    else
        *out << (rootOpen ? std::string("</FormML>") : emptyDocument);
}

void zfmlFormMLWriter::WriteCompatibility(zccEntity* entity, const zfmlWriteOptions& options)
{
    // The attribute is still written, with an empty value, when version information is suppressed.
    if (options.IsUnmapped() || options.IsNoVersionInfo())
        mRoot.append_attribute("compatibilityVersion") = "";
    else
        WriteCompatibilityVersion(entity);
}

// The selection is taken by value because WriteFormSetForms erases entries as it writes them; that
// one copy is shared by all form sets in the loop. The filter is not asked about form sets or
// selected forms here, though WriteForms still applies it to their children. Form sets without a
// selected form keep their element.
void zfmlFormMLWriter::WriteFormSet(zccEntity* entity, const zfmlWriteOptions& options,
                                    std::vector<zccForm*> selection)
{
    if (entity == nullptr)
        return;
    for (uint16_t i = 0; i < entity->GetFormSetCount(); ++i) {
        auto* formSet = dynamic_cast<zccFormSet*>(entity->GetFormSetAt(i));
        if (formSet == nullptr)
            continue;
        pugi::xml_node node = mRoot.append_child("formset");
        WriteVersionAttributes(node, formSet, options);
        WriteFormSetForms(formSet, node, options, &selection);
    }
    WriteCompatibility(entity, options);
}

void zfmlFormMLWriter::WriteFormSetForms(zccFormSet* formSet, pugi::xml_node node, const zfmlWriteOptions& options,
                                         std::vector<zccForm*>* selection)
{
    zfmlFormMLWriterFilterContext* filter = options.GetFilterContext();
    // Output follows the sorted order, not the order of the selection. With A sorting before B, a
    // selection of B, A, A gives A, A, B. Selected forms that are not in this form set's list stay
    // in the selection.
    for (zccForm* form : SortedForms(*formSet)) {
        if (selection == nullptr) {
            if (filter != nullptr && !filter->IncludeForm(form))
                continue;
            WriteForms(form, node, options);
            continue;
        }
        // Once for each occurrence in the selection.
        for (auto it = std::find(selection->begin(), selection->end(), form); it != selection->end();
             it = std::find(selection->begin(), selection->end(), form)) {
            selection->erase(it);
            WriteForms(form, node, options);
        }
    }
}

// Walks depth first. WriteForm returns either the new element or, for a form it passes over, the
// parent it was given, so the children of a skipped form are still visited against the enclosing
// element.
void zfmlFormMLWriter::WriteForms(zccForm* form, pugi::xml_node parent, const zfmlWriteOptions& options)
{
    pugi::xml_node node = WriteForm(form, parent, options);
    if (!node)
        return;
    zfmlFormMLWriterFilterContext* filter = options.GetFilterContext();
    for (zccForm* child : SortedChildren(*form)) {
        // Skipping happens before the recursion, so the whole subtree below such a child is left
        // out too; the filter test below works the same way.
        if (child->GetFormID() == mExplainedFormId)
            continue;
        if (filter != nullptr && !filter->IncludeForm(child))
            continue;
        // Flattening passes on the same parent at every depth, so descendants become siblings of
        // their parent form's element.
        WriteForms(child, options.IsFlattenChildForms() ? parent : node, options);
    }
}

pugi::xml_node zfmlFormMLWriter::WriteForm(zccForm* form, pugi::xml_node parent, const zfmlWriteOptions& options)
{
    if (form->GetFormType() == zccForm::kTypeItemization)
        return parent;
    if (!options.IsFlattenChildForms()) {
        // A form that has a parent form is written only inside an element carrying that parent's
        // id. If it is met directly in the form set's list, its parent's id is compared with the
        // id of the formset element, and on a mismatch it is passed over there. Only ids are
        // compared, not copy numbers.
        if (zccForm* parentForm = form->GetParentForm()) {
            if (IdText(parentForm->GetFormID()) != parent.attribute("id").value())
                return parent;
        }
    }
    // Held while both the element and its content are written, and released on return, before
    // WriteForms moves on to the children.
    zccFormLockGuard guard(*form);
    pugi::xml_node node = WriteFormElement(form, parent, options);
    WriteFormContent(form, node, options);
    return node;
}

// Creates the element and its attributes only; fields are added by the caller. A negative
// copyNumber selects the form's own copy number, and zero or more overrides it.
pugi::xml_node zfmlFormMLWriter::WriteFormElement(zccForm* form, pugi::xml_node parent,
                                                  const zfmlWriteOptions& options, int copyNumber)
{
    pugi::xml_node node = parent.append_child("form");
    // The id must be present before any child form is handled, since WriteForm reads it back to
    // check the nesting.
    node.append_attribute("id") = IdText(form->GetFormID()).c_str();
    zctForm* formTemplate = form->GetFormTemplate();

    std::string status;
    // Builds a list separated by spaces: a form with a POR value and data that is also active gets
    // "por hasData active".
    auto add = [&status](const char* word) {
        if (!status.empty())
            status.push_back(' ');
        status += word;
    };
    zpError error(0);
    const bool por = form->HasPORValue(error);
    if (error.IsError())
        ThrowWithContext(error, __LINE__);
    if (por)
        add("por");
    const bool hasData = form->HasData(error, true);
    if (error.IsError())
        ThrowWithContext(error, __LINE__);
    if (hasData)
        add("hasData");
    if (IsDoNotFile(formTemplate))
        add("doNotFile");
    if (formTemplate != nullptr && formTemplate->IsSlipSheet())
        add("forceNoWatermark");
    // A non-empty list replaces the entity's current form completely, and membership is tested by
    // pointer, so another copy with the same id does not match.
    const std::vector<zccForm*>& active = options.GetActiveForms();
    if (active.empty() ? CurrentActiveForm(form) == form
                       : std::find(active.begin(), active.end(), form) != active.end())
        add("active");
    uint32_t capability = 0;
    // Capabilities 0 and 1 add the word; 2 and above do not.
    if (GetPrintServiceCapability(formTemplate, capability) && capability <= 1)
        add("AppSpecific");

    const unsigned copy = copyNumber >= 0 ? unsigned(copyNumber) : form->GetCopyNumber();
    // Copy 0 is expressed by leaving the attribute out.
    if (copy != 0)
        node.append_attribute("copy") = copy;
    if (!status.empty())
        node.append_attribute("status") = status.c_str();
    if (formTemplate != nullptr && formTemplate->GetTemplateNumber() != 0)
        node.append_attribute("version") = unsigned(formTemplate->GetTemplateNumber());
    return node;
}

void zfmlFormMLWriter::WriteVersionAttributes(pugi::xml_node node, zccFormSet* formSet,
                                              const zfmlWriteOptions& options)
{
    zctFormSet* formSetTemplate = formSet->GetFormSetTemplate();
    const std::string id = formSet->GetFormSetID().GetText();
    // The plain id is used only if neither the writer nor the options ask for mapping. Otherwise
    // the mapped id is used, falling back to the plain one when it is empty, and the plain id is
    // kept in vkrid.
    if (!mCidMapping && !options.IsMappedFormSetIds()) {
        node.append_attribute("id") = id.c_str();
    } else {
        const std::string mapped = GetFormSetString(formSetTemplate, 20);
        node.append_attribute("id") = mapped.empty() ? id.c_str() : mapped.c_str();
        const std::string interfaceVersion = GetFormSetString(formSetTemplate, 19);
        const std::string cidVersion = GetFormSetString(formSetTemplate, 22);
        if (!interfaceVersion.empty() && !options.IsUnmapped() && !options.IsNoVersionInfo())
            node.append_attribute("interfaceVersion") = interfaceVersion.c_str();
        if (!cidVersion.empty() && !options.IsUnmapped() && !options.IsNoVersionInfo())
            node.append_attribute("cidImplementationVersion") = cidVersion.c_str();
        node.append_attribute("vkrid") = id.c_str();
    }
    // Written without a test for empty text and regardless of the options that suppress version
    // information, unlike the two version attributes in the mapped branch.
    node.append_attribute("implementationVersion") = GetFormSetString(formSetTemplate, 21, true).c_str();
    if (formSetTemplate == nullptr)
        return;
    zpString version;
    if (formSetTemplate->FindVersion("wrv_version", version))
        node.append_attribute("wrvImplementationVersion") = version.GetText();
    if (formSetTemplate->FindVersion("qdv_version", version))
        node.append_attribute("qdvImplementationVersion") = version.GetText();
}

void zfmlFormMLWriter::WriteCompatibilityVersion(zccEntity* entity)
{
    // Collects versions from every template in the entity's list, including those of form sets the
    // filter left out. Without CID mapping the set stays empty and so does the attribute.
    std::set<std::string> versions;
    zctFormSetList* list = entity != nullptr ? entity->GetFormSetTemplateList() : nullptr;
    if (mCidMapping && list != nullptr) {
        for (zctFormSet* formSet : list->GetFormSets()) {
            try {
                const std::string version = GetFormSetString(formSet, 19);
                if (!version.empty())
                    versions.insert(version);
            } catch (...) {
                // a template that cannot be read does not stop the document
            }
        }
    }
    // The set is ordered as text, so the last entry is the greatest in string order, not by
    // numeric comparison.
    mRoot.append_attribute("compatibilityVersion") = versions.empty() ? "" : versions.rbegin()->c_str();
}

// Writes only the listed fields, with each selected form placed directly under its form set and no
// walk into child forms. An error already in rError makes this a no-op. A rejected form sets
// rError and returns at once, leaving the elements built so far in the document and the root
// without compatibilityVersion.
void zfmlFormMLWriter::WriteFieldSelection(zpError& rError, const std::vector<SelectedFormSet>& selection,
                                           const zfmlWriteOptions& options)
{
    if (rError.IsError())
        return;
    zfmlFormMLWriterFilterContext* filter = options.GetFilterContext();
    std::set<std::string> versions;
    for (const SelectedFormSet& entry : selection) {
        zccFormSet* formSet = entry.formSet;
        if (formSet == nullptr || (filter != nullptr && !filter->IncludeFormSet(formSet)))
            continue;
        if (!options.IsUnmapped()) {
            // Versions come only from the selected form sets and do not depend on mCidMapping,
            // unlike in WriteCompatibilityVersion.
            const std::string version = GetFormSetString(formSet->GetFormSetTemplate(), 19);
            if (!version.empty())
                versions.insert(version);
        }
        pugi::xml_node node = mRoot.append_child("formset");
        WriteVersionAttributes(node, formSet, options);
        for (const SelectedForm& selected : entry.forms) {
            zccForm* form = selected.form;
            if (form == nullptr || (filter != nullptr && !filter->IncludeForm(form)))
                continue;
            uint32_t capability = 0;
            // The check precedes WriteFormElement, so a rejected form leaves no element of its
            // own.
            if (GetPrintServiceCapability(form->GetFormTemplate(), capability) && capability == 3) {
                const std::string text = "Blacklisted Form: " + std::string(formSet->GetFormSetID().GetText()) +
                                         ":" + IdText(form->GetFormID());
                rError = zpError(10278);
                rError.AddContext(zpCStringContext(kThisFile, __LINE__, text.c_str()));
                return;
            }
            zccFormLockGuard guard(*form);
            pugi::xml_node formNode = WriteFormElement(form, node, options);
            for (const SelectedField& field : selected.fields) {
                // A fresh error for each field keeps a failed lookup local: that field is skipped,
                // the rest go on, and rError is not changed.
                zpError error(0);
                zccFormFieldAddress address(error, formSet, field.address.c_str(), 0);
                if (error.IsError())
                    continue;
                // The address decides which form holds the value, and it may differ from the
                // selected form. The target is therefore locked separately, while the element
                // still goes under the selected form's node. If both are the same form, it is
                // locked a second time while the first guard is held.
                zccForm* target = address.FindForm(error);
                if (error.IsError() || target == nullptr)
                    continue;
                zccFormLockGuard targetGuard(*target);
                zccFormValue* value = address.GetFieldValue(error, false);
                if (error.IsError() || value == nullptr)
                    continue;
                // The record is looked up only to confirm that the template has this field.
                const zctFieldRecord* record = target->GetFieldTemplate(error, value->GetFieldNumber());
                if (error.IsError() || record == nullptr)
                    continue;
                if (filter != nullptr && !filter->IncludeFieldValue(target, value))
                    continue;
                MappedField mapped;
                mapped.mappedFieldId.Assign(field.mappedId);
                WriteField(formNode, value, target, options, mapped);
            }
        }
    }
    mRoot.append_attribute("compatibilityVersion") =
        options.IsUnmapped() || options.IsNoVersionInfo() || versions.empty() ? "" : versions.rbegin()->c_str();
}

void zfmlFormMLWriter::Save(std::ostream& out) const
{
    // The encoding must agree with the one named in the declaration added by the constructor.
    StringWriter writer(out);
    mDocument.save(writer, "", kSaveFlags, pugi::encoding_utf8);
}

bool zfmlFormMLWriter::SaveFile(const char* path) const
{
    if (path == nullptr || *path == 0)
        return false;
    // A temporary file of our own (0600) beside the target, renamed over it once complete.
    std::string temporary = std::string(path) + ".XXXXXX";
    // mkstemp replaces the six X characters in place, so the string afterwards holds the real name
    // needed by rename and unlink. Being in the target's directory keeps the rename within one
    // file system.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    std::ostringstream text;
    Save(text);
    const std::string bytes = text.str();
    bool written = true;
    // A write may accept only part of the data: with 10000 bytes and a first result of 4096, the
    // next call sends the remaining 5904. An interrupted call is retried; a result of zero or any
    // other error ends the loop as a failure.
    for (size_t at = 0; written && at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n > 0)
            at += size_t(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            written = false;
    }
    // The system call stands before the && so that it runs even after a failed write; swapping the
    // operands would leave the descriptor open on failure.
    written = ::fsync(fd) == 0 && written;
    written = ::close(fd) == 0 && written;
    // The target is replaced only after writing, syncing and closing have all succeeded, so on
    // failure an existing file keeps its content and just the temporary one is removed.
    if (written && ::rename(temporary.c_str(), path) == 0)
        return true;
    ::unlink(temporary.c_str());
    return false;
}

}  // namespace formml
