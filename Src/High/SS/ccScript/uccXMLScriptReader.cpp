// The whole of zuccXMLScriptReader: an XML tax script applied to an entity.

#include "Src/High/SS/ccScript/uccXMLScriptReader.h"

#include <memory>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/Low/P/Primary/XMLGenParse/zpXMLParserXerces.h"
#include "Src/Low/P/Primary/pErrCtx.h"

// Applies an XML tax script by recursive descent over its DOM tree: root, form set, form, field,
// value, named bit. Unlike a visitor walk, the status is passed down as rError, and the loops stop
// once it is no longer OK. The field id, row key and named bits are gathered in members of the
// base and must be set before StoreFieldText runs. A field whose first child is a form leads back
// into ReadForm, with mItemizationForm telling that call to read lines instead of opening a form.
static const char kThisFile[] = "Src/High/SS/ccScript/uccXMLScriptReader";

namespace {

// Accepts null, and a true result is what makes the callers' static_cast to zpXMLDOMElement valid.
bool IsElement(const zpXMLDOMNode* node, const zpString& name)
{
    return node != nullptr && node->GetType() == kXMLDOMElement && node->GetName() == name;
}

}  // namespace

zuccXMLScriptReader::zuccXMLScriptReader(zuccScriptLogger* log) : zuccScriptReader(log) {}

// Owns the parsed document until the walk is over; ParseDocument only borrows it.
void zuccXMLScriptReader::ParseStream(zpError& rError)
{
    rError = 0;
    if (mInput == nullptr || !mInput->good()) {
        ReportStreamNotGood(rError);
        return;
    }
    zpXMLParserXerces parser(1);
    zpXMLDOMInputStream input;
    input.SetStream(*mInput);
    std::unique_ptr<zpXMLDOMDocument> document(parser.Parse(rError, 0, input));
    if (rError.IsError())
        return;
    if (document == nullptr) {
        ReportDocumentNull(rError);
        return;
    }
    ParseDocument(rError, document.get());
}

// A null document and one without a root are reported alike. An rError that is not OK on entry is
// not cleared here, and ReadRoot's loop would then read nothing.
void zuccXMLScriptReader::ParseDocument(zpError& rError, zpXMLDOMDocument* document)
{
    zpXMLDOMElement* root = document != nullptr ? document->GetRoot() : nullptr;
    if (root == nullptr) {
        ReportNoRoot(rError);
        return;
    }
    ReadRoot(rError, root);
}

void zuccXMLScriptReader::ReadRoot(zpError& rError, zpXMLDOMElement* root)
{
    const zpXMLDOMElementList& children = root->GetChildren();
    if (children.GetCount() == 0) {
        ReportRootWithoutChildren(rError);
        return;
    }
    BeginDynamicLinks();
    // Children are taken in document order, so a version element has been read only for the form
    // sets that come after it. Nodes with other names, and comments, are passed over without a
    // report.
    for (uint32_t i = 0; i < children.GetCount() && rError.IsOK(); ++i) {
        zpXMLDOMNode* child = children.GetAt(i);
        if (IsElement(child, mVersionName))
            ReadVersion(rError, static_cast<zpXMLDOMElement*>(child));
        else if (IsElement(child, mFormSet))
            ReadFormSet(rError, static_cast<zpXMLDOMElement*>(child));
    }
    // Links are instantiated once, after the last child, and not at all when something failed.
    if (rError.IsOK())
        InstantiateDynamicLinks(rError);
}

void zuccXMLScriptReader::ReadVersion(zpError& rError, zpXMLDOMElement* node)
{
    const zpXMLDOMElementList& children = node->GetChildren();
    if (children.GetCount() == 0) {
        Report(rError, "The version number was not found in version node", 4, __LINE__,
               "The version number was not found in version node.");
        return;
    }
    // The first child's text must be exactly the digit; a blank beside it makes the version
    // unknown.
    mVersion.SetFromText(rError, children.GetAt(0)->GetValue());
    if (rError.IsError())
        mLog->LogError("Unknown version, should be 1-4");
}

// Sets rError on either path, so an error the caller still needs must be looked at before the
// call.
void zuccXMLScriptReader::GetAttribute(zpString& out, zpError& rError, zpXMLDOMElement* element,
                                       const zpString& name)
{
    out.Clear();
    const zpXMLDOMAttribute* attribute = element->GetAttributes().Find(name);
    if (attribute == nullptr) {
        rError = 4;
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "No attribute on element."));
        return;
    }
    rError = out.Assign(attribute->GetValue());
}

void zuccXMLScriptReader::ReadFormSet(zpError& rError, zpXMLDOMElement* node)
{
    zpString id;
    GetAttribute(id, rError, node, zpString("id"));
    if (rError.IsError())
        return;
    // The base handles the form-set element and its id, and comes back through the lambda to
    // ReadForm for a child node.
    ReadFormSetElement(rError, id, node, [this](zpError& error, zpXMLDOMNode* child) { ReadForm(error, child); });
}

// The node must not be null. Its name is not checked here: an element of another name would be
// read as a form, so telling them apart is up to the caller.
void zuccXMLScriptReader::ReadForm(zpError& rError, zpXMLDOMNode* node)
{
    if (node->GetType() != kXMLDOMElement)
        return;
    auto* element = static_cast<zpXMLDOMElement*>(node);
    zpString id;
    GetAttribute(id, rError, element, zpString("id"));
    if (rError.IsError())
        return;
    zccForm* previous = mCurrentForm;
    const zpXMLDOMElementList& children = element->GetChildren();
    // Reading the lines of an itemized field: OpenForm is not called, and a child has to be a
    // field. A comment counts as an invalid child here, unlike in the loop for an ordinary form.
    if (mItemizationForm != nullptr) {
        if (children.GetCount() == 0)
            ReportFormWithoutChildren(rError, id);
        for (uint32_t i = 0; i < children.GetCount() && rError.IsOK(); ++i) {
            zpXMLDOMNode* child = children.GetAt(i);
            if (child == nullptr) {
                ReportNullChildOfForm(rError);
            } else if (!IsElement(child, mField)) {
                ReportInvalidChild(rError);
            } else {
                ReadFieldValue(rError, static_cast<zpXMLDOMElement*>(child));
                if (rError.IsError())
                    ReportErrorOnForm(rError, id);
            }
        }
        mCurrentForm = previous;
        return;
    }
    // Whether OpenForm returns 0 or fails, the form's fields are skipped and the previous current
    // form is put back.
    if (OpenForm(rError, id) == 0 || rError.IsError()) {
        mCurrentForm = previous;
        return;
    }
    if (children.GetCount() == 0)
        ReportFormWithoutChildren(rError, id);
    bool sawField = false;
    for (uint32_t i = 0; i < children.GetCount() && rError.IsOK(); ++i) {
        zpXMLDOMNode* child = children.GetAt(i);
        if (child == nullptr) {
            ReportNullChildOfForm(rError);
        } else if (child->GetType() == kXMLDOMComment) {
            continue;
        } else if (IsElement(child, mField)) {
            sawField = true;
            auto* field = static_cast<zpXMLDOMElement*>(child);
            // A field that fails the itemization check is still read as a value field,
            // which starts afresh and reports the missing value itself.
            if (IsItemizedField(rError, field) == 1)
                ReadItemizedField(rError, field);
            else
                ReadFieldValue(rError, field);
            if (rError.IsError())
                ReportErrorOnForm(rError, id);
        } else {
            ReportInvalidChild(rError);
        }
    }
    // Catches a form whose children are only comments: the loop ends OK without having read a
    // field.
    if (rError.IsOK() && !sawField)
        ReportInvalidChild(rError);
    mCurrentForm = previous;
}

// The first child alone decides: a form there means itemized, and later children are not looked
// at. A field without children also returns 0, but with rError set.
uint16_t zuccXMLScriptReader::IsItemizedField(zpError& rError, zpXMLDOMElement* node)
{
    const zpXMLDOMElementList& children = node->GetChildren();
    if (children.GetCount() == 0) {
        Report(rError, "Itemization check: <field> has no child, should have a <form> or <value>", 4, __LINE__,
               "Itemization check: <field> has no child, should have a <form> or <value>.");
        return 0;
    }
    return IsElement(children.GetAt(0), mForm) ? 1 : 0;
}

// Reads an ordinary field. Its value children are stored one after another under the same field id
// and row key, until one fails; other nodes are skipped.
void zuccXMLScriptReader::ReadFieldValue(zpError& rError, zpXMLDOMElement* node)
{
    rError = 0;
    GetAttribute(mFieldID, rError, node, zpString("id"));
    if (rError.IsError())
        return;
    GetAttribute(mRowKey, rError, node, zpString("copy"));
    // "copy" is optional. GetAttribute has emptied mRowKey by now, so its error 4 is dropped; left
    // in place, it would keep the loop below from running.
    rError = 0;
    const zpXMLDOMElementList& children = node->GetChildren();
    if (children.GetCount() == 0) {
        Report(rError, "No value node for field", 4, __LINE__, "No value node for field.");
        return;
    }
    for (uint32_t i = 0; i < children.GetCount() && rError.IsOK(); ++i) {
        zpXMLDOMNode* child = children.GetAt(i);
        if (child == nullptr)
            Report(rError, "Got back NULL for child of field.", 4, __LINE__);
        else if (IsElement(child, mValue))
            ReadValue(rError, static_cast<zpXMLDOMElement*>(child));
    }
}

void zuccXMLScriptReader::ReadItemizedField(zpError& rError, zpXMLDOMElement* node)
{
    const zpXMLDOMElementList& children = node->GetChildren();
    if (children.GetCount() == 0) {
        ReportFieldWithoutChild(rError);
        return;
    }
    zccForm* previousItems = mItemizationForm;
    zpString id;
    GetAttribute(id, rError, node, zpString("id"));
    if (rError.IsError() || mCurrentForm == nullptr) {
        mItemizationForm = previousItems;
        return;
    }
    // Kept in a local so that lock and unlock reach the same form, whatever ReadForm does to
    // mCurrentForm in between.
    zccForm* form = mCurrentForm;
    form->LockTemplate(rError);
    if (rError.IsError()) {
        mItemizationForm = previousItems;
        return;
    }
    uint16_t amountField = 0, descriptionField = 0;
    BeginItemization(rError, id, amountField, descriptionField);
    if (mItemizationForm != nullptr && rError.IsOK()) {
        for (uint32_t i = 0; i < children.GetCount() && rError.IsOK(); ++i) {
            zpXMLDOMNode* child = children.GetAt(i);
            if (child == nullptr)
                ReportNullChildOfFormField(rError);
            else if (!IsElement(child, mForm))
                Report(rError, "<field> should have <form>", 4, __LINE__, "<field> should have <form>.");
            else
                ReadForm(rError, child);
        }
        // The lines just read left their own ids in mFieldID. The itemized field's id goes back in
        // before the finishing step, which also runs when a line failed.
        mFieldID = id;
        FinishItemization(rError, amountField, descriptionField);
    }
    form->UnlockTemplate();
    mItemizationForm = previousItems;
}

// The text has to be the first child. An empty value, or one that starts with another node,
// returns without an error and stores nothing.
void zuccXMLScriptReader::ReadValue(zpError& rError, zpXMLDOMElement* node)
{
    const zpXMLDOMElementList& children = node->GetChildren();
    if (children.GetCount() == 0 || children.GetAt(0)->GetType() != kXMLDOMText)
        return;
    zpString text;
    GetValueText(rError, children.GetAt(0)->GetValue(), text);
    if (rError.IsError())
        return;
    // Cleared for each value, or the bits of the value before would carry over.
    mNamedBits = 0;
    // Starts at 1 because child 0 is the text.
    for (uint32_t i = 1; i < children.GetCount() && rError.IsOK(); ++i) {
        zpXMLDOMNode* child = children.GetAt(i);
        if (child == nullptr)
            ReportNamedBitWithoutValue(rError);
        else if (IsElement(child, mNamedBit))
            ReadNamedBit(rError, static_cast<zpXMLDOMElement*>(child));
    }
    if (rError.IsOK())
        StoreFieldText(rError, text, mNamedBits);
}

void zuccXMLScriptReader::ReadNamedBit(zpError& rError, zpXMLDOMElement* node)
{
    zpString name;
    // A named bit without a name fails the value with the attribute's code 4.
    GetAttribute(name, rError, node, zpString("id"));
    if (rError.IsError())
        return;
    zuccLookupNamedBit(rError, mNamedBits, name);
}
