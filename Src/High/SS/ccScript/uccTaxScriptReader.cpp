// The whole of zuccTaxScriptReader: a text tax script's tree applied to an entity.

#include "Src/High/SS/ccScript/uccTaxScriptReader.h"

#include <memory>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/ccScript/uccTaxScriptParser.h"

namespace {

// Carries a text script from its stream to the entity: the tree is walked from script to form
// sets, forms, fields and values, and ids and texts go to the reader base. ParseStream clears
// mStatus before the walk and copies it out at the end; in between the visit methods report into
// it, and the loops stop once it is no longer OK. What an inner visit needs travels in members:
// current form, itemization form, field id, row key and named bits. The two form pointers are put
// back after use, because a form can hold an itemized field that holds forms again.
const zpString& IDName()
{
    static const zpString name("id");
    return name;
}

const zpString& CopyName()
{
    static const zpString name("copy");
    return name;
}

}  // namespace

// The two calls build the function-local names here, so a walk finds them ready. mStatus holds 11
// until ParseStream clears it.
zuccTaxScriptReader::zuccTaxScriptReader(zuccScriptLogger* log) : zuccScriptReader(log), mStatus(11)
{
    IDName();
    CopyName();
}

bool zuccTaxScriptReader::IsFormField(zpError&, zuccTaxScriptSubItem* item)
{
    return dynamic_cast<zuccTaxScriptFormField*>(item) != nullptr;
}

void zuccTaxScriptReader::ParseStream(zpError& rError)
{
    mStatus = 0;
    if (mInput == nullptr || !mInput->good()) {
        ReportStreamNotGood(mStatus);
        rError = mStatus;
        return;
    }
    zuccTaxScriptParser parser(mLog, mInput);
    std::unique_ptr<zuccTaxScriptDocument> document(parser.Parse(mStatus));
    if (mStatus.IsOK()) {
        if (document != nullptr)
            document->Accept(*this);
        else
            ReportDocumentNull(mStatus);
    }
    rError = mStatus;
}

// An error that rError brings in is kept; the format code only replaces an OK status.
void zuccTaxScriptReader::ParseDocument(zpError& rError, zpXMLDOMDocument*)
{
    if (rError.IsOK())
        rError = kErrNotThisFormat;
}

void zuccTaxScriptReader::VisitDocument(zuccTaxScriptDocument* node)
{
    if (node->GetScript() == nullptr) {
        ReportNoRoot(mStatus);
        return;
    }
    VisitScript(node->GetScript());
}

// Dynamic links are opened before the first form set and instantiated only after the last one went
// through OK, so a script that stops halfway instantiates none here.
void zuccTaxScriptReader::VisitScript(zuccTaxScript* node)
{
    if (node->GetFormSetCount() == 0) {
        ReportRootWithoutChildren(mStatus);
        return;
    }
    BeginDynamicLinks();
    for (auto it = node->FormSetBegin(); it != node->FormSetEnd() && mStatus.IsOK(); ++it)
        (*it)->Accept(*this);
    if (mStatus.IsOK())
        InstantiateDynamicLinks(mStatus);
}

void zuccTaxScriptReader::VisitFormSet(zuccTaxScriptFormSet* node)
{
    zuccTaxScriptAttribute* idAttribute = node->FindAttribute(IDName());
    if (idAttribute == nullptr) {
        ReportMissingID(mStatus);
        return;
    }
    zpString id = idAttribute->GetValue();
    zuccRemoveBlanksUpper(id);
    zpString checked;
    // The parse serves as a check only: "us 1040" has become "US1040" and passes, "1040" fails
    // because it starts with a digit. The cleaned id, not checked, opens the form set.
    zuccParseID(mStatus, checked, id.GetText());
    if (mStatus.IsError()) {
        ReportBadFormSetID();
        return;
    }
    OpenFormSet(mStatus, id);
    if (mStatus.IsOK() && mCurrentFormSet != nullptr) {
        for (auto it = node->FormBegin(); it != node->FormEnd() && mStatus.IsOK(); ++it) {
            if (*it == nullptr)
                ReportNullChildOfFormSet(mStatus);
            else
                (*it)->Accept(*this);
        }
        // Code 4 passes without a report at form-set level; the status itself still ends the walk.
        if (mStatus.IsError() && mStatus.GetCode() != 4)
            ReportErrorOnFormSet(mStatus, id);
    } else {
        ReportFormSetSkipped(mStatus, id);
    }
}

void zuccTaxScriptReader::VisitForm(zuccTaxScriptForm* node)
{
    zuccTaxScriptAttribute* idAttribute = node->FindAttribute(IDName());
    if (idAttribute == nullptr) {
        ReportMissingID(mStatus);
        return;
    }
    const zpString id = idAttribute->GetValue();
    zccForm* previous = mCurrentForm;
    // Inside an itemized field a form node is a group of lines, not a form to open: its items are
    // visited with mItemizationForm as it stands, and OpenForm is not called.
    if (mItemizationForm != nullptr) {
        if (node->GetItemCount() == 0)
            ReportFormWithoutChildren(mStatus, id);
        for (auto it = node->ItemBegin(); it != node->ItemEnd() && mStatus.IsOK(); ++it) {
            if (*it == nullptr) {
                ReportNullChildOfForm(mStatus);
                break;
            }
            (*it)->Accept(*this);
            if (mStatus.IsError())
                ReportErrorOnForm(mStatus, id);
        }
        mCurrentForm = previous;
        return;
    }
    if (OpenForm(mStatus, id) == 0 || mStatus.IsError()) {
        mCurrentForm = previous;
        return;
    }
    if (node->GetItemCount() == 0)
        ReportFormWithoutChildren(mStatus, id);
    for (auto it = node->ItemBegin(); it != node->ItemEnd() && mStatus.IsOK(); ++it) {
        if (*it == nullptr) {
            ReportNullChildOfForm(mStatus);
            break;
        }
        zpError typed(0);
        // Both branches visit the item. They differ in that a failed itemized field gets no
        // form-level report here, while a failed value field does.
        if (IsFormField(typed, *it)) {
            (*it)->Accept(*this);
        } else {
            (*it)->Accept(*this);
            if (mStatus.IsError())
                ReportErrorOnForm(mStatus, id);
        }
    }
    mCurrentForm = previous;
}

void zuccTaxScriptReader::VisitField(zuccTaxScriptField* node)
{
    zuccTaxScriptAttribute* idAttribute = node->FindAttribute(IDName());
    if (idAttribute == nullptr) {
        ReportMissingID(mStatus);
        return;
    }
    mFieldID = idAttribute->GetValue();
    // Cleared first, or a field without "copy" would keep the row key of the field before it.
    mRowKey.Clear();
    if (zuccTaxScriptAttribute* copy = node->FindAttribute(CopyName()))
        mRowKey = copy->GetValue();
    mStatus = 0;
    // The parser gives every field its value node; a tree built by hand may not.
    if (node->GetValue() == nullptr) {
        ReportFieldWithoutChild(mStatus);
        return;
    }
    VisitValue(node->GetValue());
}

// The text is decoded before the named bits are looked up, and nothing is stored unless both
// succeed. The field id and row key are not arguments of the store step; VisitField must have set
// them.
void zuccTaxScriptReader::VisitValue(zuccTaxScriptValue* node)
{
    zpString text;
    GetValueText(mStatus, node->GetText(), text);
    if (mStatus.IsError())
        return;
    mNamedBits = 0;
    for (auto it = node->NamedBitBegin(); it != node->NamedBitEnd() && mStatus.IsOK(); ++it) {
        if (*it == nullptr)
            ReportNamedBitWithoutValue(mStatus);
        else
            (*it)->Accept(*this);
    }
    if (mStatus.IsOK())
        StoreFieldText(mStatus, text, mNamedBits & 0xFFFF);
}

void zuccTaxScriptReader::VisitNamedBit(zuccTaxScriptNamedBit* node)
{
    zuccTaxScriptAttribute* idAttribute = node->FindAttribute(IDName());
    if (idAttribute == nullptr) {
        ReportMissingID(mStatus);
        return;
    }
    zpString name = idAttribute->GetValue();
    zuccLookupNamedBit(mStatus, mNamedBits, name);
}

void zuccTaxScriptReader::VisitFormField(zuccTaxScriptFormField* node)
{
    if (node->GetFormCount() == 0) {
        ReportFieldWithoutChild(mStatus);
        return;
    }
    zuccTaxScriptAttribute* idAttribute = node->FindAttribute(IDName());
    if (idAttribute == nullptr) {
        ReportMissingID(mStatus);
        return;
    }
    const zpString id = idAttribute->GetValue();
    zccForm* previousItems = mItemizationForm;
    if (mCurrentForm == nullptr) {
        mStatus = 6;
        return;
    }
    // From a successful lock on there is a single way out, through UnlockTemplate. It is called
    // through mCurrentForm, so it reaches the locked form only because VisitForm puts that pointer
    // back.
    mCurrentForm->LockTemplate(mStatus);
    if (mStatus.IsError()) {
        mItemizationForm = previousItems;
        return;
    }
    uint16_t amountField = 0, descriptionField = 0;
    BeginItemization(mStatus, id, amountField, descriptionField);
    if (mStatus.IsOK() && mItemizationForm != nullptr) {
        for (auto it = node->FormBegin(); it != node->FormEnd() && mStatus.IsOK(); ++it) {
            if (*it == nullptr)
                ReportNullChildOfFormField(mStatus);
            else
                (*it)->Accept(*this);
        }
        // The lines visited above wrote their own ids to mFieldID, so the itemized field's id is
        // set again before finishing. This step also runs after a failed line, with that line's
        // status passed in.
        mFieldID = id;
        FinishItemization(mStatus, amountField, descriptionField);
    }
    mCurrentForm->UnlockTemplate();
    mItemizationForm = previousItems;
}
