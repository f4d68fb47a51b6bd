// The older FormML and FormValueML documents: the DOM, its serializer and the walk over form sets and forms.
#include "Src/High/SS/_h/zfmlOldFormMLWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <ostream>
#include <sstream>

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccLockGd.h"
#include "Src/Low/AT/MisAttrb/zAttDoNotFileWatermarkData.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/XMLGenParse/Xerces/zpXercesHelpers.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/RDLM-C/Shared/Xml/XMLDOMParserWrapper.h"
#include "Src/RDLM-C/Shared/Xml/XmlSecurity.h"

namespace {
const char kThisFile[] = "Src/High/SS/TextIO/FormMLInstance/zfmlOldFormMLWriter";
const char kHeaderFile[] = "Src/High/SS/_h/zfmlOldFormMLWriter.h";
const char kNamespace[] = "http://www.formovar.example/formml/services/filing";
const char kSchemaInstance[] = "http://www.w3.org/2001/XMLSchema-instance";
const char kServiceVersion[] = "2017.2.1";
const char kOutputFailure[] = "An error occurred creating the FormML output stream.";

// The writer is made even when the library will not start; the failure goes to standard error.
void StartXmlPlatform()
{
    // Xerces counts Initialize calls, so each writer has its own start, matched by the terminate
    // call in the destructor. Building XMLException text needs the library's own transcoder, which
    // is why the message goes through a helper.
    try {
        xercesc::XMLPlatformUtils::Initialize("en_US");
    } catch (const xercesc::XMLException& e) {
        std::cerr << "The XML library failed initialisation." << '\n'
                  << "\tException message:" << rdlm::XmlReportText(e.getMessage()) << std::endl;
    }
}

// Packs the code into a zpError, adds this file and the line handed in, and throws. The callers
// pass __LINE__, so the context points to the place that failed and not to this helper.
[[noreturn]] void ThrowCode(Error_t_t code, uint32_t line)
{
    zpError error(code);
    error.AddContext(zpErrorContextBase(kThisFile, line));
    error.Throw();
}

// Form id (byte order of the eight characters), then copy number.
bool FormOrder(const zccForm* a, const zccForm* b)
{
    // The ids are compared as eight raw bytes, without locale or case folding, and need no
    // terminating zero. With equal ids the lower copy number goes first, so copies 2 and 1 of one
    // form come out as 1, 2.
    const int byId = std::memcmp(a->GetFormID().GetChars(), b->GetFormID().GetChars(), 8);
    if (byId != 0)
        return byId < 0;
    return a->GetCopyNumber() < b->GetCopyNumber();
}

// Collects the form set's entries in document order. The pointers are borrowed from the form set
// and must not outlive it.
std::vector<zccForm*> GetSortedForms(const zccFormSetBase& formSet)
{
    std::vector<zccForm*> forms;
    for (uint16_t i = 0; i < formSet.GetFormCount(); ++i)
        forms.push_back(dynamic_cast<zccForm*>(formSet.GetFormAt(i)));
    // The cast gives null for an empty slot and for an entry of another class. Nulls have to go
    // before the sort, because FormOrder dereferences both of its arguments.
    std::erase(forms, nullptr);
    // A stable sort keeps entries with the same id and copy number in form set order, so repeated
    // runs give the same document.
    std::stable_sort(forms.begin(), forms.end(), FormOrder);
    return forms;
}

// Does for the direct children of one form what GetSortedForms does for a form set. Deeper levels
// are reached by the recursion in WriteForms, which calls this again for each child it enters.
std::vector<zccForm*> GetSortedChildForms(const zccForm& form)
{
    std::vector<zccForm*> forms;
    for (uint16_t i = 0; i < form.GetChildCount(); ++i)
        forms.push_back(dynamic_cast<zccForm*>(form.GetChildAt(i)));
    std::erase(forms, nullptr);
    std::stable_sort(forms.begin(), forms.end(), FormOrder);
    return forms;
}

// Tells whether the template carries the watermark by trying to load it. A missing template, a
// load error and a zpExceptionBase thrown on the way all count as "no", so a form without the
// attribute does not stop the document.
bool IsDoNotFile(zctForm* formTemplate)
{
    if (formTemplate == nullptr)
        return false;
    try {
        zAttDoNotFileWatermarkData watermark(formTemplate);
        if (watermark.Load().IsError())
            return false;
        // Reached after a successful load, so that the data loaded just for this test is given
        // back.
        watermark.Unload();
        return true;
    } catch (const zpExceptionBase&) {
        return false;
    }
}

// Finds the form that counts as active in the entity owning the given form; the argument serves
// just to reach that entity. The result is null when the entity, its current form set or the
// current form is missing, and then WriteFormElement marks nothing as active.
zccForm* CurrentActiveForm(zccForm* form)
{
    zccEntity* entity = form->GetEntity();
    auto* formSet = entity != nullptr ? dynamic_cast<zccFormSet*>(entity->GetCurrentFormSet()) : nullptr;
    zccForm* current = formSet != nullptr ? formSet->GetCurrentForm() : nullptr;
    if (current == nullptr)
        return nullptr;
    zctForm* formTemplate = current->GetFormTemplate();
    // An itemization gets no form element of its own in WriteForm, so the mark moves up to its
    // parent form. Templates with this flag bit are treated the same way.
    if (current->GetFormType() == zccForm::kTypeItemization ||
        (formTemplate != nullptr && (formTemplate->GetFlags() & 0x4000) != 0))
        return current->GetParentForm();
    return current;
}

std::string FormSetIdText(zccFormSet* formSet)
{
    return formSet != nullptr ? formSet->GetFormSetID().GetText() : "";
}

// Strings 19 and 22 of the form-set template, unless the options are unmapped.
void ReadVersions(zccFormSet* formSet, const zfmlWriteOptions& options, std::string& i19, std::string& i22)
{
    i19.clear();
    i22.clear();
    // Both strings stay empty in this case, which also keeps the form set out of the version lists
    // the callers gather, since they add non-empty strings only.
    if (options.IsUnmapped())
        return;
    zctFormSet* formSetTemplate = formSet->GetFormSetTemplate();
    i22 = formml::GetFormSetString(formSetTemplate, 22);
    i19 = formml::GetFormSetString(formSetTemplate, 19);
}

// A new file of our own (0600) beside the target, renamed over it once whole.
bool ReplaceFile(const std::string& path, const char* bytes, size_t size)
{
    // mkstemp overwrites the six X characters in place, so the string must stay writable and its
    // final content is the name used for the rename. Sharing the target's directory keeps both
    // names on one file system, which rename requires.
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    bool written = true;
    // write may take fewer bytes than offered, so the loop goes on from where it stopped: of 10000
    // bytes with 4096 taken, the next call offers 5904. An interrupted call is repeated; a zero
    // return or another error ends the loop.
    for (size_t at = 0; written && at < size;) {
        const ssize_t n = ::write(fd, bytes + at, size - at);
        if (n > 0)
            at += size_t(n);
        else if (!(n < 0 && errno == EINTR))
            written = false;
    }
    // The system call stands on the left of && here and in the close below, so both run even after
    // a failed write. Swapping the operands would skip close and leak the descriptor.
    written = ::fsync(fd) == 0 && written;
    written = ::close(fd) == 0 && written;
    // rename replaces the target in one step, so a reader sees either the old file or the complete
    // new one. On an earlier failure the target is not touched and the temporary file is removed.
    if (written && ::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(temporary.c_str());
    return false;
}

}  // namespace

namespace formml {

// The stream is borrowed: the writer keeps the pointer and does not delete it, so it has to live
// until Serialize has returned.
zfmlOldFormMLWriter::zfmlOldFormMLWriter(std::ostream* outputStream) : mOutputStream(outputStream)
{
    // Counted by the library: other users of it in the process stay undisturbed.
    StartXmlPlatform();
}

// The path is copied. A null path leaves mToFile false, so Serialize then takes the stream branch
// and not the file branch.
zfmlOldFormMLWriter::zfmlOldFormMLWriter(const char* outputPath)
    : mOutputPath(outputPath != nullptr ? outputPath : ""), mToFile(outputPath != nullptr)
{
    StartXmlPlatform();
}

// The order matters: DOM objects must be gone before the library shuts down. The two row
// containers are cleared by hand because member destructors run after this body, and so after the
// terminate call.
zfmlOldFormMLWriter::~zfmlOldFormMLWriter()
{
    if (mDocument != nullptr)
        mDocument->release();
    mRowTables.clear();
    mRowFormCopies.clear();
    rdlm::TerminateXercesPlatform();
}

// Adds text to an error that already has its code; the code itself is unchanged. Callers therefore
// assign a new zpError to status first, as an assignment made afterwards would drop the message.
void zfmlOldFormMLWriter::AddMessage(zpError& status, const std::string& text)
{
    status.AddContext(zpCStringContext(kHeaderFile, 400, text.c_str()));
}

// Builds a list separated by single spaces with none at either end: "por", then "hasData", gives
// "por hasData".
void zfmlOldFormMLWriter::AppendWord(std::string& text, const char* word)
{
    if (!text.empty())
        text.push_back(' ');
    text += word;
}

// Makes the document with its root element and the two root attributes shared by both dialects. If
// a document exists already it is kept, root name included, so several Write calls before one
// Serialize add to the same root. Row form copies are forgotten on every call.
void zfmlOldFormMLWriter::CreateDocument(const char* rootName, const std::string& schemaLocation)
{
    mRowFormCopies.clear();
    if (mDocument != nullptr)
        return;
    try {
        xercesc::DOMImplementation* implementation =
            xercesc::DOMImplementationRegistry::getDOMImplementation(u"Core");
        if (implementation == nullptr)
            ThrowCode(15, __LINE__);
        const zpXercesWideText uri = zpXercesToXMLCh(kNamespace);
        const zpXercesWideText name = zpXercesToXMLCh(rootName);
        mDocument = implementation->createDocument(uri, name, nullptr);
        xercesc::DOMElement* root = mDocument->getDocumentElement();
        // A schema location is a pair: the namespace, a space, then the schema file, such as
        // "FormML.xsd". In a new document this attribute gets rank 1 and
        // serviceImplementationVersion rank 2, and they are written out in that order.
        SetXsiAttribute(root, "xsi:schemaLocation", schemaLocation.c_str());
        SetAttribute(root, "serviceImplementationVersion", kServiceVersion);
    } catch (const xercesc::OutOfMemoryException&) {
        ThrowCode(3, __LINE__);
    } catch (const xercesc::DOMException&) {
        // DOM exceptions, out of memory and unknown exceptions are each turned into a code of this
        // program. Errors that are already zpExceptionBase pass through the next handler
        // unchanged, which must stay ahead of the catch-all or they would all become 22.
        ThrowCode(10508, __LINE__);
    } catch (const zpExceptionBase&) {
        throw;
    } catch (...) {
        ThrowCode(22, __LINE__);
    }
}

// The element belongs to mDocument but has no parent yet. CreateDocument must have run first, and
// the caller has to append the result for it to appear in the output.
xercesc::DOMElement* zfmlOldFormMLWriter::NewElement(const char* name) const
{
    return zpXercesCreateRootNSElement(mDocument, name);
}

// Sets the attribute on the root after the form sets have been walked, so it comes last among the
// root's attributes. With no versions the attribute is left out, not written empty.
void zfmlOldFormMLWriter::SetCompatibilityVersion(const std::vector<std::string>& versions)
{
    if (versions.empty())
        return;
    // Plain byte order: "2.10" beats "2.1", "9.0" beats "10.0".
    const std::string greatest = *std::max_element(versions.begin(), versions.end());
    SetAttribute(mDocument->getDocumentElement(), "compatibilityVersion", greatest.c_str());
}

// Writes the chosen fields, with the print text supplied by the caller, as a FormValueML document.
// Form sets, forms and values pass the filter if there is one. An error returns at once: what was
// attached stays in the document, and compatibilityVersion is not set.
void zfmlOldFormMLWriter::WriteFieldSelection(zpError& status, const FieldSelection& selection,
                                              const zfmlWriteOptions& options)
{
    CreateDocument("FormValueML", std::string(kNamespace) + " FormValueML.xsd");
    xercesc::DOMElement* root = mDocument->getDocumentElement();
    zfmlFormMLWriterFilterContext* filter = options.GetFilterContext();
    std::vector<std::string> versions;
    for (const FormSetEntry& entry : selection) {
        zccFormSet* formSet = entry.formSet;
        if (formSet == nullptr || (filter != nullptr && !filter->IncludeFormSet(formSet)))
            continue;
        std::string i19;
        std::string i22;
        ReadVersions(formSet, options, i19, i22);
        if (!i19.empty())
            versions.push_back(i19);
        xercesc::DOMElement* formSetElement = WriteFormSetElement(status, formSet, options, i19, i22);
        if (status.IsError())
            return;
        // Attached at once, so that a document stopped by an error shows how far it got.
        root->appendChild(formSetElement);
        for (const FormEntry& formEntry : entry.forms) {
            zccForm* form = formEntry.form;
            if (form == nullptr || (filter != nullptr && !filter->IncludeForm(form)))
                continue;
            uint32_t capability = 0;
            // A template with capability 3 stops the whole document with error 10278, naming the
            // form set and the form. The test comes before the form is locked and before an
            // element is made for it.
            if (GetPrintServiceCapability(form->GetFormTemplate(), capability) && capability == 3) {
                status = zpError(10278);
                status.AddContext(zpCStringContext(kThisFile, __LINE__, "Blacklisted Form: %s:%s",
                                                   FormSetIdText(formSet).c_str(),
                                                   IdText(form->GetFormID()).c_str()));
                return;
            }
            zccFormLockGuard guard(*form);
            xercesc::DOMElement* formElement = WriteFormElement(status, form, formSetElement, options);
            if (status.IsError())
                return;
            for (const FieldEntry& field : formEntry.fields) {
                // The address is resolved again for each field, since the field may live on a form
                // other than the one whose element is being filled. That target gets its own lock
                // before its value is read, yet the field element still goes under formElement.
                zccFormFieldAddress address(field.address);
                zccForm* target = address.FindForm(status);
                if (status.IsError())
                    return;
                if (target == nullptr) {
                    status = zpError(22);
                    AddMessage(status, "The form of a chosen field was not found.");
                    return;
                }
                zccFormLockGuard targetGuard(*target);
                zccFormValue* value = address.GetFieldValue(status, false);
                if (status.IsError())
                    return;
                const uint16_t fieldNumber = address.GetFieldNumber(status);
                if (status.IsError())
                    return;
                const zctFieldRecord* record = target->GetFieldTemplate(status, fieldNumber);
                if (status.IsError())
                    return;
                // A field without print text or without a template record is skipped silently. A
                // missing value alone is no reason to skip: the filter is then not asked, and
                // WriteField receives null along with the fixed text.
                if (field.printText.IsEmpty() || record == nullptr)
                    continue;
                if (value != nullptr && filter != nullptr && !filter->IncludeFieldValue(target, value))
                    continue;
                OldMappedField mapped;
                // The text given by the caller travels as the fixed text of a mapping.
                mapped.fixedText.Assign(field.printText);
                xercesc::DOMElement* fieldElement = WriteField(status, value, target, *record, mapped);
                if (status.IsError())
                    return;
                if (fieldElement != nullptr)
                    formElement->appendChild(fieldElement);
            }
        }
        // WriteFormElement attaches each form at once, so no children means that every form of
        // this entry was skipped. The form set is then taken out again.
        if (!formSetElement->hasChildNodes())
            ReleaseEmptyElement(formSetElement);
    }
    SetCompatibilityVersion(versions);
}

// Writes all form sets of the entity that the filter lets through, with their forms and child
// forms. A null entity still leaves a document with a bare root, which Serialize can write.
void zfmlOldFormMLWriter::WriteFormSets(zpError& status, zccEntity* entity, const zfmlWriteOptions& options)
{
    CreateDocument("FormML", std::string(kNamespace) + " FormML.xsd");
    if (entity == nullptr)
        return;
    zfmlFormMLWriterFilterContext* filter = options.GetFilterContext();
    xercesc::DOMElement* root = mDocument->getDocumentElement();
    for (uint16_t i = 0; i < entity->GetFormSetCount() && status.IsOK(); ++i) {
        auto* formSet = dynamic_cast<zccFormSet*>(entity->GetFormSetAt(i));
        if (formSet == nullptr || (filter != nullptr && !filter->IncludeFormSet(formSet)))
            continue;
        std::string i19;
        std::string i22;
        ReadVersions(formSet, options, i19, i22);
        xercesc::DOMElement* formSetElement = WriteFormSetElement(status, formSet, options, i19, i22);
        if (status.IsError())
            return;
        root->appendChild(formSetElement);
        WriteFormSetForms(status, formSet, formSetElement, options, nullptr, true);
        if (status.IsError())
            return;
        if (!formSetElement->hasChildNodes())
            ReleaseEmptyElement(formSetElement);
    }
    if (status.IsError())
        return;
    // Here the versions come from the entity's whole template list, including templates whose form
    // set was filtered out or is not open. WriteFormSet and WriteFieldSelection use just the form
    // sets they walk.
    std::vector<std::string> versions;
    zctFormSetList* list = entity->GetFormSetTemplateList();
    if (!options.IsUnmapped() && list != nullptr) {
        for (zctFormSet* formSetTemplate : list->GetFormSets()) {
            try {
                const std::string version = GetFormSetString(formSetTemplate, 19);
                if (!version.empty())
                    versions.push_back(version);
            } catch (...) {
                // a template that cannot be read is skipped
            }
        }
    }
    SetCompatibilityVersion(versions);
}

// Writes just the listed forms, each under its own form set. The list is taken by value because
// WriteFormSetForms removes entries as it writes them, and the caller's vector must stay as it
// was. The filter is not asked in this walk.
void zfmlOldFormMLWriter::WriteFormSet(zpError& status, zccEntity* entity, const zfmlWriteOptions& options,
                                       std::vector<zccForm*> list)
{
    CreateDocument("FormML", std::string(kNamespace) + " FormML.xsd");
    if (entity == nullptr)
        return;
    xercesc::DOMElement* root = mDocument->getDocumentElement();
    std::vector<std::string> versions;
    for (uint16_t i = 0; i < entity->GetFormSetCount(); ++i) {
        auto* formSet = dynamic_cast<zccFormSet*>(entity->GetFormSetAt(i));
        if (formSet == nullptr)
            continue;
        std::string i19;
        std::string i22;
        ReadVersions(formSet, options, i19, i22);
        // The version counts even if none of the listed forms is in this form set and its element
        // is released below.
        if (!i19.empty())
            versions.push_back(i19);
        xercesc::DOMElement* formSetElement = WriteFormSetElement(status, formSet, options, i19, i22);
        if (status.IsError())
            return;
        root->appendChild(formSetElement);
        WriteFormSetForms(status, formSet, formSetElement, options, &list, false);
        if (status.IsError())
            return;
        if (!formSetElement->hasChildNodes())
            ReleaseEmptyElement(formSetElement);
    }
    SetCompatibilityVersion(versions);
}

// Walks the form set's forms in document order. A null list means all forms, subject to the
// filter; otherwise a form is written once for each time it occurs in the list. The output follows
// form order, not list order.
void zfmlOldFormMLWriter::WriteFormSetForms(zpError& status, zccFormSet* formSet,
                                            xercesc::DOMElement* formSetElement, const zfmlWriteOptions& options,
                                            std::vector<zccForm*>* list, bool askFilter)
{
    zfmlFormMLWriterFilterContext* filter = askFilter ? options.GetFilterContext() : nullptr;
    for (zccForm* form : GetSortedForms(*formSet)) {
        if (list == nullptr) {
            if (filter != nullptr && !filter->IncludeForm(form))
                continue;
            WriteForms(status, form, formSetElement, options, askFilter);
            if (status.IsError())
                return;
            continue;
        }
        // The erase at the end of the body invalidates the iterator, so each round searches again
        // from the start. With a list of A, B, A and form A, two rounds write A twice and leave B
        // for its own turn.
        for (auto it = std::find(list->begin(), list->end(), form); it != list->end();
             it = std::find(list->begin(), list->end(), form)) {
            WriteForms(status, form, formSetElement, options, askFilter);
            if (status.IsError())
                return;
            list->erase(it);
        }
    }
}

// Builds the formset element without attaching it. When mapped ids are in use, template string 20
// becomes the id if it is not empty, and the form set's own id stays readable in vkrid; otherwise
// the own id is written as id.
xercesc::DOMElement* zfmlOldFormMLWriter::WriteFormSetElement(zpError& status, zccFormSet* formSet,
                                                              const zfmlWriteOptions& options,
                                                              const std::string& interfaceVersion,
                                                              const std::string& cidVersion)
{
    (void)status;
    xercesc::DOMElement* element = NewElement("formset");
    const std::string formSetId = FormSetIdText(formSet);
    std::string id = formSetId;
    zctFormSet* formSetTemplate = formSet->GetFormSetTemplate();
    // Unmapped options with mapped form set ids also come in here. ReadVersions has left both
    // strings empty then, so the two version attributes are written with empty values.
    if (!options.IsUnmapped() || options.IsMappedFormSetIds()) {
        const std::string mapped = GetFormSetString(formSetTemplate, 20);
        if (!mapped.empty())
            id = mapped;
        SetAttribute(element, "interfaceVersion", interfaceVersion.c_str());
        SetAttribute(element, "cidImplementationVersion", cidVersion.c_str());
        SetAttribute(element, "vkrid", formSetId.c_str());
    }
    SetAttribute(element, "id", id.c_str());
    SetAttribute(element, "implementationVersion", GetFormSetString(formSetTemplate, 21).c_str());
    return element;
}

// Writes a form and then, by recursion, its children in document order. When WriteForm decides not
// to write the form it returns the parent element, and the children are still visited with that
// one. Null means an error.
xercesc::DOMElement* zfmlOldFormMLWriter::WriteForms(zpError& status, zccForm* form, xercesc::DOMElement* parent,
                                                     const zfmlWriteOptions& options, bool askFilter)
{
    xercesc::DOMElement* element = WriteForm(status, form, parent, options);
    if (status.IsError() || element == nullptr)
        return element;
    zfmlFormMLWriterFilterContext* filter = askFilter ? options.GetFilterContext() : nullptr;
    for (zccForm* child : GetSortedChildForms(*form)) {
        if (status.IsError())
            break;
        // Forms with this id are left out as children.
        if (child->GetFormID() == mExplainedFormId)
            continue;
        if (filter != nullptr && !filter->IncludeForm(child))
            continue;
        // Flattening hands down the parent element unchanged, so all levels become siblings.
        // Without it a child is nested in the element of its own form.
        WriteForms(status, child, options.IsFlattenChildForms() ? parent : element, options, askFilter);
    }
    return element;
}

// Returns the new element, or the given parent if the form is not to be written here, or null on
// error. WriteForms relies on the difference between the last two to go on or stop.
xercesc::DOMElement* zfmlOldFormMLWriter::WriteForm(zpError& status, zccForm* form, xercesc::DOMElement* parent,
                                                    const zfmlWriteOptions& options)
{
    if (form->GetFormType() == zccForm::kTypeItemization)
        return parent;
    if (!options.IsFlattenChildForms()) {
        if (zccForm* parentForm = form->GetParentForm()) {
            const std::string parentId = IdText(parentForm->GetFormID());
            const std::string elementId = zpXercesToStdString(parent->getAttribute(u"id"));
            // A form belongs under its parent form's element, which is recognised by the first
            // nine characters of the ids. A child form met directly in the form set's list is
            // compared with the formset element's id, does not match and is skipped there; it is
            // written when the walk arrives through its parent.
            if (parentId.compare(0, 9, elementId, 0, 9) != 0)
                return parent;
        }
    }
    // The lock covers both the attributes and the content, so they are read from the same state of
    // the form.
    zccFormLockGuard guard(*form);
    xercesc::DOMElement* element = WriteFormElement(status, form, parent, options);
    if (status.IsError())
        return nullptr;
    WriteFormContent(status, form, parent, element, options);
    return element;
}

// Creates the form element and attaches it at once if a parent is given. A failed status query
// does not end the method: the element is finished and returned, and the caller must check status.
xercesc::DOMElement* zfmlOldFormMLWriter::WriteFormElement(zpError& status, zccForm* form, xercesc::DOMNode* parent,
                                                           const zfmlWriteOptions& options, int copyNumber)
{
    xercesc::DOMElement* element = NewElement("form");
    if (parent != nullptr)
        parent->appendChild(element);
    zctForm* formTemplate = form->GetFormTemplate();
    const bool doNotFile = IsDoNotFile(formTemplate);

    // The words are joined in a fixed order, for instance "por hasData active". If none applies,
    // the status attribute is still written, with an empty value.
    std::string words;
    if (form->HasPORValue(status))
        AppendWord(words, "por");
    if (status.IsOK() && form->HasData(status, true))
        AppendWord(words, "hasData");
    if (doNotFile)
        AppendWord(words, "doNotFile");
    const std::vector<zccForm*>& active = options.GetActiveForms();
    // Active forms named in the options replace the entity's current form altogether; that one is
    // looked up only when the list is empty.
    if (active.empty() ? CurrentActiveForm(form) == form
                       : std::find(active.begin(), active.end(), form) != active.end())
        AppendWord(words, "active");
    uint32_t capability = 0;
    if (GetPrintServiceCapability(formTemplate, capability) && capability <= 1)
        AppendWord(words, "AppSpecific");

    SetAttribute(element, "status", words.c_str());
    if (formTemplate != nullptr && formTemplate->GetTemplateNumber() != 0)
        SetAttribute(element, "version", std::to_string(formTemplate->GetTemplateNumber()).c_str());
    // A copy number of zero or more overrides the form's own, a negative one means "use the
    // form's". Copy 0 is expressed by leaving the attribute out.
    const unsigned copy = copyNumber >= 0 ? unsigned(copyNumber) : form->GetCopyNumber();
    if (copy != 0)
        SetAttribute(element, "copy", std::to_string(copy).c_str());
    SetAttribute(element, "id", IdText(form->GetFormID()).c_str());
    return element;
}

// Attributes have to be set through this method or SetXsiAttribute. One set directly on the
// element has no rank, and WriteNode would put it ahead of the ranked ones.
void zfmlOldFormMLWriter::SetAttribute(xercesc::DOMElement* element, const char* name, const char* value)
{
    zpXercesSetRootNSAttribute(element, name, value);
    Remember(element, name);
}

void zfmlOldFormMLWriter::SetXsiAttribute(xercesc::DOMElement* element, const char* name, const char* value)
{
    zpXercesSetAttributeNS(element, kSchemaInstance, name, value);
    Remember(element, name);
}

// Gives the attribute node the next rank, looked up by node address. emplace does not replace an
// existing entry, so setting the same attribute again changes its value but keeps its first place.
void zfmlOldFormMLWriter::Remember(xercesc::DOMElement* element, const char* name)
{
    const zpXercesWideText wide = zpXercesToXMLCh(name);
    if (const xercesc::DOMAttr* attribute = element->getAttributeNode(wide))
        mAttributeOrder.emplace(attribute, mAttributeOrder.size() + 1);
}

// Removes an element from its parent and frees it. The element must be attached, since the parent
// is used without a check, and the ranks must be erased first, while the attribute nodes can still
// be listed.
void zfmlOldFormMLWriter::ReleaseEmptyElement(xercesc::DOMElement* element)
{
    // The library recycles released nodes: their attributes must not leave an order behind.
    if (const xercesc::DOMNamedNodeMap* attributes = element->getAttributes())
        for (XMLSize_t i = 0; i < attributes->getLength(); ++i)
            mAttributeOrder.erase(static_cast<const xercesc::DOMAttr*>(attributes->item(i)));
    element->getParentNode()->removeChild(element)->release();
}

// Copies an element with its whole subtree. The clone's attributes are new nodes with no rank, so
// the order is carried over separately. The copy has no parent yet.
xercesc::DOMElement* zfmlOldFormMLWriter::CloneElement(xercesc::DOMElement* element)
{
    auto* copy = static_cast<xercesc::DOMElement*>(element->cloneNode(true));
    CopyAttributeOrder(element, copy);
    return copy;
}

// Walks two trees of the same shape in step and gives each attribute's twin the rank of the
// original. Equal ranks in both trees do no harm, because WriteNode sorts within one element.
void zfmlOldFormMLWriter::CopyAttributeOrder(const xercesc::DOMNode* from, const xercesc::DOMNode* to)
{
    if (const xercesc::DOMNamedNodeMap* attributes = from->getAttributes()) {
        for (XMLSize_t i = 0; i < attributes->getLength(); ++i) {
            const xercesc::DOMNode* attribute = attributes->item(i);
            auto known = mAttributeOrder.find(static_cast<const xercesc::DOMAttr*>(attribute));
            const xercesc::DOMNode* twin = to->getAttributes()->getNamedItem(attribute->getNodeName());
            if (known != mAttributeOrder.end() && twin != nullptr)
                mAttributeOrder.emplace(static_cast<const xercesc::DOMAttr*>(twin), known->second);
        }
    }
    for (const xercesc::DOMNode *a = from->getFirstChild(), *b = to->getFirstChild(); a != nullptr && b != nullptr;
         a = a->getNextSibling(), b = b->getNextSibling())
        CopyAttributeOrder(a, b);
}

namespace {
// Appends UTF-16 text as escaped UTF-8; null text adds nothing. Since '>' is escaped as well, a
// raw '>' in the output marks the end of markup, and FilterOutput depends on that.
void AppendUtf8(std::string& out, const XMLCh* text, bool attribute)
{
    for (const XMLCh* p = text; p != nullptr && *p != 0; ++p) {
        uint32_t c = *p;
        // Reading p[1] stays inside the string, because at worst it is the closing zero. For D83D
        // DE00 the sum is 0x10000 + 0xF400 + 0x200 = 0x1F600, which the last branch writes as F0
        // 9F 98 80.
        if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        }
        switch (c) {
        case '&': out += "&amp;"; continue;
        case '<': out += "&lt;"; continue;
        case '>': out += "&gt;"; continue;
        default: break;
        }
        // An XML parser turns literal tabs and line breaks in attribute values into spaces, so
        // they are written as character references there. In element text they stay as they are.
        if (attribute && (c == '"' || c == '\t' || c == '\n' || c == '\r')) {
            out += c == '"' ? "&quot;" : c == '\t' ? "&#x9;" : c == '\n' ? "&#xA;" : "&#xD;";
            continue;
        }
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
}
}  // namespace

// Appends one node and its subtree. Elements and text are written; other node types, such as
// comments, are dropped. The root flag adds the two namespace declarations by hand and is false
// for all descendants.
void zfmlOldFormMLWriter::WriteNode(std::string& out, const xercesc::DOMNode* node, bool root) const
{
    if (node->getNodeType() == xercesc::DOMNode::TEXT_NODE) {
        AppendUtf8(out, node->getNodeValue(), false);
        return;
    }
    if (node->getNodeType() != xercesc::DOMNode::ELEMENT_NODE)
        return;
    out.push_back('<');
    AppendUtf8(out, node->getNodeName(), false);
    if (root) {
        out += " xmlns=\"";
        out += kNamespace;
        out += "\" xmlns:xsi=\"";
        out += kSchemaInstance;
        out += "\"";
    }
    // The DOM keeps attributes sorted by name; the dialect wants them in the order they were set.
    std::vector<std::pair<uint64_t, const xercesc::DOMNode*>> attributes;
    const xercesc::DOMNamedNodeMap* map = node->getAttributes();
    for (XMLSize_t i = 0; map != nullptr && i < map->getLength(); ++i) {
        auto known = mAttributeOrder.find(static_cast<const xercesc::DOMAttr*>(map->item(i)));
        // Attributes without a rank get 0 and so come first; the stable sort leaves them in the
        // DOM's own order.
        attributes.emplace_back(known != mAttributeOrder.end() ? known->second : 0, map->item(i));
    }
    std::stable_sort(attributes.begin(), attributes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [order, attribute] : attributes) {
        out.push_back(' ');
        AppendUtf8(out, attribute->getNodeName(), false);
        out += "=\"";
        AppendUtf8(out, attribute->getNodeValue(), true);
        out.push_back('"');
    }
    if (node->getFirstChild() == nullptr) {
        out += "/>";
        return;
    }
    out.push_back('>');
    for (const xercesc::DOMNode* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling())
        WriteNode(out, child, false);
    out += "</";
    AppendUtf8(out, node->getNodeName(), false);
    out.push_back('>');
}

// Turns the finished document into text and sends it to the file or the stream. Without a document
// it does nothing and leaves status alone. Failures come back in status, not as exceptions.
void zfmlOldFormMLWriter::Serialize(zpError& status)
{
    if (mDocument == nullptr)
        return;
    if (!mToFile && mOutputStream == nullptr) {
        // Never onto the process's standard output: the document holds SSNs and amounts.
        status = zpError(6);
        AddMessage(status, kOutputFailure);
        return;
    }
    try {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
        WriteNode(text, mDocument->getDocumentElement(), true);
        // The text is complete, so the document can go before any output starts. A second
        // Serialize therefore writes nothing, even after a failed output, and the next
        // CreateDocument begins a new document.
        mDocument->release();
        mDocument = nullptr;
        // The ranks are keyed by addresses of nodes that were just released; a new document could
        // reuse those addresses and would inherit stale ranks.
        mAttributeOrder.clear();
        if (mToFile) {
            // A file gets the same cleaning: control bytes are no XML, in a file or in memory.
            std::ostringstream filtered;
            FilterOutput(text.data(), text.size(), filtered);
            const std::string bytes = filtered.str();
            if (!ReplaceFile(mOutputPath, bytes.data(), bytes.size())) {
                status = zpError(22);
                AddMessage(status, kOutputFailure);
            }
        } else {
            FilterOutput(text.data(), text.size(), *mOutputStream);
        }
    } catch (const zpExceptionBase& e) {
        // An error of this program keeps its own code and gains the output message; anything else
        // becomes 22.
        status = zpError(e);
        AddMessage(status, kOutputFailure);
    } catch (...) {
        status = zpError(22);
        AddMessage(status, kOutputFailure);
    }
}

// Cleans one piece of output ending in '>'. The barcode flag is carried between calls: a piece
// containing status="barcode" sets it, and the next piece uses it and clears it.
std::string zfmlOldFormMLWriter::CleanOutputChunk(const std::string& chunk, bool& barcode)
{
    std::string clean;
    clean.reserve(chunk.size());
    for (char c : chunk) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes go; bytes from 128 up are the serializer's UTF-8 and stay.
        if (byte < 32 && byte != 9 && byte != 10 && byte != 13)
            continue;
        clean.push_back(c);
    }
    // After the barcode start tag, the next piece is its text up to the end of the following tag.
    // Carriage returns there become references, because a parser would read a raw one as a line
    // feed: "A", CR, "B" is written as A&#xD;B.
    if (barcode) {
        std::string escaped;
        for (char c : clean) {
            if (c == '\r')
                escaped += "&#xD;";
            else
                escaped.push_back(c);
        }
        barcode = false;
        return escaped;
    }
    if (clean.find("status=\"barcode\"") != std::string::npos)
        barcode = true;
    return clean;
}

// Cuts the bytes after each '>' so that a tag is never split between two pieces and the barcode
// test sees it whole.
void zfmlOldFormMLWriter::FilterOutput(const char* bytes, size_t size, std::ostream& out)
{
    std::string chunk;
    bool barcode = false;
    for (size_t i = 0; i < size; ++i) {
        chunk.push_back(bytes[i]);
        if (bytes[i] == '>') {
            out << CleanOutputChunk(chunk, barcode);
            chunk.clear();
        }
    }
    // Bytes after the last '>' are passed on uncleaned. The text from Serialize ends with the
    // root's closing '>', so nothing is left over at this point.
    out << chunk;
}

}  // namespace formml
