// The whole of zuccFormMLScriptReader: FormML read as a tax script.

#include "Src/High/SS/ccScript/uccFormMLScriptReader.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/Low/P/Primary/XMLGenParse/zpXMLParserXerces.h"
#include "Src/Low/P/Primary/pErrCtx.h"

// Walks a FormML document and turns it into opened forms and stored field values. ParseStream
// builds the document and hands it to ParseDocument, from where control goes down through form
// sets, forms, tables and fields. A field directly under a form is stored as soon as its value is
// read, while table cells are gathered first and stored in key order at the table's end. Both ways
// set the inherited mFieldID and mRowKey before they call StoreFieldText, with mCurrentForm being
// the form opened last. rError is passed all the way down, and the loops over children stop once
// it holds an error.
static const char kThisFile[] = "Src/High/SS/ccScript/uccFormMLScriptReader";

namespace {

// A true result is what makes the callers' static_cast to zpXMLDOMElement valid. Null gives false,
// so ReadRoot can pass a child it has not tested.
bool IsElement(const zpXMLDOMNode* node, const char* name)
{
    return node != nullptr && node->GetType() == kXMLDOMElement && node->GetName().Compare(name) == 0;
}

std::string Text(const zpString& text) { return std::string(text.GetText(), text.GetLength()); }

}  // namespace

zuccFormMLScriptReader::zuccFormMLScriptReader(zuccScriptLogger* log) : zuccScriptReader(log) { mBooleanWords = true; }

void zuccFormMLScriptReader::ParseStream(zpError& rError)
{
    rError = 0;
    if (mInput == nullptr || !mInput->good()) {
        ReportStreamNotGood(rError);
        return;
    }
    zpXMLParserXerces parser(1);
    zpXMLDOMInputStream input;
    input.SetStream(*mInput);
    // Declared after the parser and the input, so the document is destroyed before both of them.
    std::unique_ptr<zpXMLDOMDocument> document(parser.Parse(rError, 0, input));
    if (rError.IsError()) {
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "Could not parse FormML"));
        return;
    }
    // Tested here because ParseDocument would report a null document as one without a root.
    if (document == nullptr) {
        ReportDocumentNull(rError);
        return;
    }
    ParseDocument(rError, document.get());
}

void zuccFormMLScriptReader::ParseDocument(zpError& rError, zpXMLDOMDocument* document)
{
    zpXMLDOMElement* root = document != nullptr ? document->GetRoot() : nullptr;
    if (root == nullptr) {
        ReportNoRoot(rError);
        return;
    }
    ReadRoot(rError, root);
}

// The first attribute of that name wins. When there is none, rError stays as it came in, so a
// caller that tests rError afterwards must start with it clear.
void zuccFormMLScriptReader::GetAttribute(zpString& out, zpError& rError, zpXMLDOMElement* element,
                                          const char* name)
{
    out.Clear();
    // Looked up by the name as it is: no string made for every attribute read.
    const zpXMLDOMAttributeList& attributes = element->GetAttributes();
    for (uint16_t i = 0; i < attributes.GetCount(); ++i) {
        const zpXMLDOMNode* attribute = attributes.GetAt(i);
        if (attribute != nullptr && attribute->GetName() == name) {
            rError = out.Assign(attribute->GetValue());
            return;
        }
    }
}

// An empty "vkrid" counts as absent, because GetAttribute gives an empty text in both cases. A
// failed read does not fall back to the id.
void zuccFormMLScriptReader::GetInternalID(zpString& out, zpError& rError, zpXMLDOMElement* element)
{
    GetAttribute(out, rError, element, "vkrid");
    if (rError.IsOK() && out.IsEmpty())
        GetAttribute(out, rError, element, mIDName);
}

void zuccFormMLScriptReader::ReadRoot(zpError& rError, zpXMLDOMElement* root)
{
    const zpXMLDOMElementList& children = root->GetChildren();
    if (children.GetCount() == 0) {
        ReportRootWithoutChildren(rError);
        return;
    }
    // Begun before the first form set and instantiated after the last, so a link can point to a
    // form that comes later in the document. After an error the links are not instantiated.
    BeginDynamicLinks();
    for (uint32_t i = 0; i < children.GetCount() && rError.IsOK(); ++i) {
        zpXMLDOMNode* child = children.GetAt(i);
        if (IsElement(child, mFormSetName))
            ReadFormSet(rError, static_cast<zpXMLDOMElement*>(child));
    }
    if (rError.IsOK())
        InstantiateDynamicLinks(rError);
}

void zuccFormMLScriptReader::ReadFormSet(zpError& rError, zpXMLDOMElement* node)
{
    zpString id;
    GetInternalID(id, rError, node);
    if (rError.IsError())
        return;
    // Forms directly under the set get an empty parent address, so their own address starts with
    // their id.
    ReadFormSetElement(rError, id, node, [this](zpError& error, zpXMLDOMNode* child) { ReadForm(error, child, std::string()); });
}

// Calls itself for nested forms, passing its own address and a colon as the parent address.
// Opening a form changes mCurrentForm, so the parent's form is kept in a local and put back at the
// end; otherwise the parent's remaining fields would go to the child.
void zuccFormMLScriptReader::ReadForm(zpError& rError, zpXMLDOMNode* node, const std::string& parentAddress)
{
    if (node->GetType() != kXMLDOMElement)
        return;
    auto* element = static_cast<zpXMLDOMElement*>(node);
    zccForm* previous = mCurrentForm;
    zpString id, copy;
    GetAttribute(id, rError, element, mIDName);
    GetAttribute(copy, rError, element, mCopyName);
    if (rError.IsError() || !CheckFormAddressParts(rError, id, Text(copy)))
        return;
    const std::string address = FormAddress(parentAddress, id, Text(copy));
    const zpString addressText(address);
    // Kept apart from rError: a template that cannot be locked does not stop the form from being
    // read, it only means there is nothing to unlock.
    zpError locked(0);
    if (!OpenHeldForm(rError, addressText, previous, locked))
        return;
    // Remembered so that the unlock reaches the form locked here, whatever mCurrentForm holds once
    // the children are read.
    zccForm* held = mCurrentForm;
    const zpXMLDOMElementList& children = element->GetChildren();
    if (children.GetCount() == 0)
        ReportFormWithoutChildren(rError, addressText);
    bool sawField = false;
    for (uint32_t i = 0; i < children.GetCount() && rError.IsOK(); ++i) {
        zpXMLDOMNode* child = children.GetAt(i);
        if (child == nullptr) {
            ReportNullChildOfForm(rError);
        } else if (child->GetType() == kXMLDOMComment) {
            continue;
        } else if (IsElement(child, mFieldName)) {
            sawField = true;
            ReadFieldValue(rError, static_cast<zpXMLDOMElement*>(child));
            if (rError.IsError())
                ReportErrorOnForm(rError, addressText);
        } else if (IsElement(child, mFormName)) {
            ReadForm(rError, child, address + ":");
        } else if (IsElement(child, mTableName)) {
            ReadTable(rError, static_cast<zpXMLDOMElement*>(child));
        } else {
            ReportInvalidChild(rError);
        }
    }
    // Only a field directly under this form counts. A form with nothing but tables or nested forms
    // is reported here too.
    if (rError.IsOK() && !sawField)
        ReportInvalidChild(rError);
    // No return stands between the successful OpenHeldForm and this call, so the lock is released
    // and the parent form put back after a read error as well.
    CloseHeldForm(held, previous, locked);
}

// Zero length is plain, so a form without a copy attribute passes, and the text pointer is not
// read then.
bool zuccFormMLScriptReader::IsPlainAddressPart(const char* text, size_t length) noexcept
{
    for (size_t i = 0; i < length; ++i)
        if (text[i] == '[' || text[i] == ']' || text[i] == ':')
            return false;
    return true;
}

bool zuccFormMLScriptReader::CheckFormAddressParts(zpError& rError, const zpString& id, const std::string& copy)
{
    // Neither text is quoted: the context may reach a host's log.
    if (!IsPlainAddressPart(id.GetText(), id.GetLength())) {
        Report(rError, "Bad form ID", kBadFormID, __LINE__);
        return false;
    }
    if (!IsPlainAddressPart(copy.data(), copy.size())) {
        Report(rError, "Bad form copy", kBadFormID, __LINE__);
        return false;
    }
    return true;
}

// With no parent, id "F1" and copy "2" give "F1[2]". A form "G" nested in it has the parent
// address "F1[2]:" and becomes "F1[2]:G". The result is only unambiguous for parts that
// CheckFormAddressParts has accepted.
std::string zuccFormMLScriptReader::FormAddress(const std::string& parentAddress, const zpString& id,
                                                const std::string& copy)
{
    std::string address = parentAddress + Text(id);
    if (!copy.empty())
        address += "[" + copy + "]";
    return address;
}

bool zuccFormMLScriptReader::OpenHeldForm(zpError& rError, const zpString& addressText, zccForm* previous,
                                          zpError& locked)
{
    // A zero result without an error means the form is skipped: ReadForm then returns with the
    // children unread and rError still clear.
    if (OpenForm(rError, addressText) == 0 || rError.IsError()) {
        mCurrentForm = previous;
        return false;
    }
    // The template's fields stay loaded while the form's values are stored, not reloaded for each.
    if (mCurrentForm != nullptr)
        mCurrentForm->LockTemplate(locked);
    return true;
}

// Unlocks only what OpenHeldForm managed to lock, so the two calls stay paired.
void zuccFormMLScriptReader::CloseHeldForm(zccForm* held, zccForm* previous, const zpError& locked)
{
    if (held != nullptr && locked.IsOK())
        held->UnlockTemplate();
    mCurrentForm = previous;
}

void zuccFormMLScriptReader::ReadFieldValue(zpError& rError, zpXMLDOMElement* node)
{
    rError = 0;
    GetInternalID(mFieldID, rError, node);
    // A field outside a table has no row, so a key left from elsewhere must not go along with its
    // value.
    mRowKey.Clear();
    if (rError.IsError())
        return;
    const zpXMLDOMElementList& children = node->GetChildren();
    if (children.GetCount() == 0) {
        Report(rError, "No value node for field", 4, __LINE__, "No value node for field.");
        return;
    }
    for (uint32_t i = 0; i < children.GetCount() && rError.IsOK(); ++i) {
        zpXMLDOMNode* child = children.GetAt(i);
        if (child == nullptr)
            Report(rError, "Got back NULL for child of field.", 4, __LINE__);
        else if (IsElement(child, mValueName))
            ReadValue(rError, static_cast<zpXMLDOMElement*>(child));
    }
}

// An element without children is an empty value: true with empty text and no bits, its flag
// attributes unread. A first child that is not text gives false without an error, so nothing is
// stored. Otherwise the three attributes are joined: source "computed", rounded "round_up" and
// status "note" give 0x2 | 0x10000 | 0x800 = 0x10802.
bool zuccFormMLScriptReader::TakeValue(zpError& rError, zpXMLDOMElement* node, zpString& text, uint32_t& bits)
{
    text.Clear();
    bits = 0;
    const zpXMLDOMElementList& children = node->GetChildren();
    if (children.GetCount() == 0)
        return true;
    if (children.GetAt(0)->GetType() != kXMLDOMText)
        return false;
    GetValueText(rError, children.GetAt(0)->GetValue(), text);
    if (rError.IsError())
        return false;
    bits = ReadFlagAttribute(rError, node, mSourceName);
    // A source that cannot be read costs only its own bits; the value is still taken. The rounded
    // attribute is treated alike, but a bad status rejects the whole value.
    if (rError.IsError()) {
        bits = 0;
        rError = 0;
    }
    const uint32_t rounded = ReadFlagAttribute(rError, node, mRoundedName);
    if (rError.IsOK())
        bits |= rounded;
    // Needed because a missing status leaves rError untouched: an error from the rounded attribute
    // would then pass for a status failure and drop the value.
    rError = 0;
    const uint32_t status = ReadFlagAttribute(rError, node, mStatusName);
    if (rError.IsError())
        return false;
    bits |= status;
    return true;
}

void zuccFormMLScriptReader::ReadValue(zpError& rError, zpXMLDOMElement* node)
{
    zpString text;
    uint32_t bits = 0;
    if (TakeValue(rError, node, text, bits))
        StoreFieldText(rError, text, bits);
}

uint32_t zuccFormMLScriptReader::ReadFlagAttribute(zpError& rError, zpXMLDOMElement* value, const char* name)
{
    zpString text;
    GetAttribute(text, rError, value, name);
    if (rError.IsError() || text.IsEmpty())
        return 0;
    return ReadFlagWords(rError, text, name);
}

// For "computed round_up" the first blank is at 8, so "computed" gives 0x2; the search goes on at
// 9, finds no blank, and "round_up" makes the mask 0x10002. Two blanks in a row yield an empty
// word, which matches no name and adds nothing.
uint32_t zuccFormMLScriptReader::ReadFlagWords(zpError& rError, const zpString& text, const char* name)
{
    const std::string words = Text(text);
    uint32_t mask = 0;
    size_t at = 0;
    for (;;) {
        const size_t blank = words.find(' ', at);
        // A fresh error for each word, so one failure does not stop the words after it. The mask
        // keeps the bits that were found, and rError ends up with the last failure.
        zpError taken(0);
        zpString word;
        taken = word.Assign(words.substr(at, blank == std::string::npos ? std::string::npos : blank - at));
        if (taken.IsOK())
            zuccLookupNamedBit(taken, mask, word);
        if (taken.IsError()) {
            mLog->LogError((std::string("Failure to parse attribute: ") + name).c_str());
            rError = taken;
        }
        if (blank == std::string::npos)
            break;
        at = blank + 1;
    }
    return mask;
}

void zuccFormMLScriptReader::ReadTable(zpError& rError, zpXMLDOMElement* node)
{
    // Rows without a copy attribute are numbered from 1 again in each table.
    mRowCounter = 0;
    const zpXMLDOMElementList& children = node->GetChildren();
    if (children.GetCount() == 0) {
        Report(rError, "No row node for table", 4, __LINE__, "No row node for table.");
        return;
    }
    rError = 0;
    std::vector<zuccFormMLCell> cells;
    for (uint32_t i = 0; i < children.GetCount() && rError.IsOK(); ++i) {
        zpXMLDOMNode* child = children.GetAt(i);
        if (child == nullptr)
            Report(rError, "No Fields for row in a table.", 4, __LINE__, "No Fields for row in a table.");
        else if (IsElement(child, mRowName))
            ReadRow(rError, static_cast<zpXMLDOMElement*>(child), cells);
    }
    // Runs even when reading stopped on an error: the cells gathered so far are still stored, and
    // the read's error remains the result.
    StoreCells(rError, cells);
}

void zuccFormMLScriptReader::StoreCells(zpError& rError, std::vector<zuccFormMLCell>& cells)
{
    // Keys compare as bytes, not as numbers, so row "10" is stored before row "2". The sort is
    // stable, which keeps the cells of one row in document order.
    std::stable_sort(cells.begin(), cells.end(), [](const zuccFormMLCell& a, const zuccFormMLCell& b) {
        return std::string_view(a.mRowKey.GetText(), a.mRowKey.GetLength()) <
               std::string_view(b.mRowKey.GetText(), b.mRowKey.GetLength());
    });
    // Every cell is stored; the first that fails is the table's result.
    zpError first = rError;
    for (const zuccFormMLCell& cell : cells) {
        // Tested first so that the message is not built for each cell when nothing is being
        // logged.
        if (mLog->IsWriting())
            mLog->LogInfo(("adding ID " + Text(cell.mFieldID)).c_str());
        mFieldID = cell.mFieldID;
        mRowKey = cell.mRowKey;
        zpError stored(0);
        StoreFieldText(stored, cell.mText, cell.mNamedBits);
        if (stored.IsError() && first.IsOK())
            first = stored;
    }
    // Keeps the last cell's row from sticking to whatever is stored after the table.
    mRowKey.Clear();
    rError = first;
}

void zuccFormMLScriptReader::ReadRow(zpError& rError, zpXMLDOMElement* node, std::vector<zuccFormMLCell>& cells)
{
    zpString key;
    GetAttribute(key, rError, node, mCopyName);
    if (key.IsEmpty()) {
        // Only rows without a key advance the counter: a row with copy "5" followed by two without
        // one get the keys "5", "1" and "2". The error is cleared because a missing key is no
        // failure.
        ++mRowCounter;
        key = zpString(std::to_string(mRowCounter));
        rError = 0;
    }
    const zpXMLDOMElementList& children = node->GetChildren();
    for (uint32_t i = 0; i < children.GetCount() && rError.IsOK(); ++i) {
        zpXMLDOMNode* child = children.GetAt(i);
        if (child == nullptr) {
            ReportNullChildOfForm(rError);
        } else if (IsElement(child, mFieldName)) {
            zuccFormMLCell cell;
            ReadCellField(rError, static_cast<zpXMLDOMElement*>(child), cell);
            cell.mRowKey = key;
            cells.push_back(cell);
        } else {
            ReportInvalidChild(rError);
        }
    }
}

// Fills the cell and leaves mFieldID and mRowKey alone; StoreCells sets those when the cell's turn
// comes.
void zuccFormMLScriptReader::ReadCellField(zpError& rError, zpXMLDOMElement* node, zuccFormMLCell& cell)
{
    rError = 0;
    GetInternalID(cell.mFieldID, rError, node);
    if (rError.IsError())
        return;
    const zpXMLDOMElementList& children = node->GetChildren();
    if (children.GetCount() == 0) {
        Report(rError, "No value node for field", 4, __LINE__, "No value node for field.");
        return;
    }
    for (uint32_t i = 0; i < children.GetCount() && rError.IsOK(); ++i) {
        zpXMLDOMNode* child = children.GetAt(i);
        if (child == nullptr)
            Report(rError, "Got back NULL for child of field.", 4, __LINE__);
        else if (IsElement(child, mValueName))
            ReadCellValue(rError, static_cast<zpXMLDOMElement*>(child), cell);
    }
}

// Nothing reaches the form here. If a field has several values, each one taken replaces the one
// before, whereas ReadFieldValue stores them one after another.
void zuccFormMLScriptReader::ReadCellValue(zpError& rError, zpXMLDOMElement* node, zuccFormMLCell& cell)
{
    zpString text;
    uint32_t bits = 0;
    if (TakeValue(rError, node, text, bits)) {
        cell.mText = text;
        cell.mNamedBits = bits;
    }
}
