// The whole of zccWriter: the walk over forms and values, capture and text escapes.

#include "Src/High/SS/ccScript/ccWriter.h"

#include <algorithm>
#include <cstdio>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFormUt.h"
#include "Src/High/CC/CoreIO/ccFSBase.h"
#include "Src/High/SS/ccScript/uccNamedBits.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctFldInf.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrCtx.h"

// Turns forms and their values into a stream of tokens that a derived output renders. The path
// runs from WriteFormSet through WriteForms, WriteForm and a value list down to WriteField and
// WriteFieldValue, while a separate path lists templates through the definition calls. Errors
// travel in rError and stop the walk, but locks taken on the way are still released. A "first"
// flag passed down the value path tells whether a field still shares the line of its form address,
// and an "empty" flag passed back up asks for a comment on a form that wrote no value.
zccWriter::~zccWriter() = default;

zpError zccWriter::Finish(zpError& rError)
{
    return rError;
}

void zccWriter::EndLine() {}

// Captures do not nest: a second call drops what was collected so far.
void zccWriter::BeginCapture()
{
    mCapture = 1;
    mCaptureText.Clear();
}

// Clears the text as well, so GetCapture has to be called before this.
void zccWriter::EndCapture()
{
    mCapture = 0;
    mCaptureText.Clear();
}

// Appends whether or not the capture switch is on, so that test is up to the caller. rError takes
// the result of the append.
void zccWriter::Capture(zpError& rError, const zpString& text)
{
    rError = mCaptureText.Append(text);
}

// Works character by character: a, carriage return, b (3 characters) becomes a, backslash, r,
// carriage return, b (5). Doubling the backslash keeps a literal backslash followed by r distinct
// from an escaped carriage return. The two strings must be different objects, because the target
// is cleared before the source is read. A failed append ends the loop and leaves a partial result.
void zccWriter::EscapeText(zpError& rError, const zpString& text, zpString& escaped)
{
    if (rError.IsError())
        return;
    escaped.Clear();
    rError = 0;
    for (uint32_t i = 0; i < text.GetLength() && rError.IsOK(); ++i) {
        const char c = text.GetAt(i);
        if (c == '\r')
            rError = escaped.Append("\\r\r");
        else if (c == '\\')
            rError = escaped.Append("\\\\");
        else
            rError = escaped.AppendChar(c);
    }
}

// ------------------------------------------------------------- the value walk

namespace {

const char kThisFile[] = "Src/High/SS/ccScript/ccWriter";

// The line comes from the caller, so the context points at the place that failed and not at this
// helper.
void FailHere(zpError& rError, Error_t_t code, uint32_t line, const char* text)
{
    rError = code;
    rError.AddContext(zpCStringContext(kThisFile, line, text));
}

// Five digits hold the whole 16-bit range up to 65535, so text order equals number order: 2 gives
// [00002], which sorts before [00010] for 10.
std::string Padded(uint16_t number)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "[%05ld]", long(number));
    return buffer;
}

}  // namespace

// Expects text that already went through EscapeText. An empty text passes.
bool zccWriter::IsPlainSafe(const zpString& escaped)
{
    const std::string text(escaped.GetText(), escaped.GetLength());
    // A leading quote would read as a quoted value, a line feed would end the
    // line, and a trailing backslash or "\r" would join the next line to it.
    if (!text.empty() && text.front() == '"')
        return false;
    if (text.find('\n') != std::string::npos)
        return false;
    // A value that ends in one backslash arrives here with two and is therefore sent out quoted.
    if (!text.empty() && text.back() == '\\')
        return false;
    if (text.size() >= 2 && text[text.size() - 2] == '\\' && text.back() == 'r')
        return false;
    return true;
}

// Gives an empty text for a null form or when an error is already set, so a value whose linked
// form is absent becomes an empty value. An itemization yields its bare form ID, because
// WriteFormAddress puts the parent's address and field in front of it.
zpString zccWriter::GetFormAddressText(zpError& rError, zccForm* form)
{
    if (form == nullptr || rError.IsError())
        return zpString();
    if (form->GetFormType() == zccForm::kTypeItemization)
        return zpString(ccform::IdText(form->GetFormID()));
    zccFormAddress address(rError, form);
    return rError.IsOK() ? address.GetText() : zpString();
}

// Climbs from the form to its topmost parent and puts each part in front of the key. For ITEMD
// copy 1 in row 3 of field L12, the first round gives ".L12[00003]:ITEMD[00001]" and the parent
// round puts "W2[00002]" before it. A number of 0 adds no brackets, so "W2" sorts ahead of
// "W2[00001]".
void zccWriter::BuildFormSortKey(zpError& rError, zccForm* form, std::string& key)
{
    key.clear();
    bool attached = false;
    for (zccForm* level = form; level != nullptr && rError.IsOK(); level = level->GetParentForm()) {
        std::string part = ccform::IdText(level->GetFormID());
        if (level->GetCopyNumber() != 0)
            part += Padded(level->GetCopyNumber());
        if ((level->GetFormType() & 8) != 0) {
            std::string field = "." + ccform::IdText(level->GetParentFieldID());
            if (level->GetParentFieldIndex() != 0)
                field += Padded(level->GetParentFieldIndex());
            part = field + ":" + part;
            attached = true;
        } else if (!key.empty() && !attached) {
            // The separator is left out when an attached form came before, since its part already
            // starts with a dot.
            part += ":";
        }
        key.insert(0, part);
    }
}

// Null forms compare equal to each other and after every real form, which keeps the order
// consistent for the sort.
int zccWriter::CompareForms(zccForm* a, zccForm* b)
{
    if (a == nullptr || b == nullptr)
        return a == b ? 0 : (a == nullptr ? 1 : -1);
    zpError error(0);
    std::string ka, kb;
    BuildFormSortKey(error, a, ka);
    BuildFormSortKey(error, b, kb);
    const int c = ka.compare(kb);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Orders by field ID, then by row as a number, so row 2 comes before row 10. When a template
// cannot be had the result is 0, and the stable sort then leaves the two values in the form's own
// order.
int zccWriter::CompareValues(zccFormValue* a, zccFormValue* b, zccForm* form)
{
    zpError error(0);
    form->LockTemplate(error);
    const zctFieldRecord* ra = error.IsOK() ? form->GetFieldTemplate(error, a->GetFieldNumber()) : nullptr;
    zpError second(0);
    const zctFieldRecord* rb = error.IsOK() ? form->GetFieldTemplate(second, b->GetFieldNumber()) : nullptr;
    int result = 0;
    if (ra != nullptr && rb != nullptr) {
        result = ra->GetFieldID().Compare(rb->GetFieldID());
        result = result < 0 ? -1 : (result > 0 ? 1 : 0);
        if (result == 0 && a->GetElementIndex() != b->GetElementIndex())
            result = a->GetElementIndex() < b->GetElementIndex() ? -1 : 1;
    }
    if (error.IsOK())
        form->UnlockTemplate();
    return result;
}

void zccWriter::WriteFormSet(zpError& rError, zccFormSetBase* formSet, uint16_t withValues, uint32_t* orderMode)
{
    // An error left from an earlier step is discarded here and again in WriteForms; the steps
    // below them keep it and return.
    rError = 0;
    if (formSet == nullptr) {
        FailHere(rError, 4, __LINE__, "no form set");
        return;
    }
    const zpMoveableArrayList& list = formSet->GetFormList();
    std::vector<zccForm*> forms;
    forms.reserve(24);
    // An entry that is not a zccForm becomes null through the cast; the sort moves it to the end
    // and WriteForms skips it.
    for (uint16_t i = 0; i < list.GetCount(); ++i)
        forms.push_back(dynamic_cast<zccForm*>(formSet->GetFormAt(i)));
    std::stable_sort(forms.begin(), forms.end(), [](zccForm* a, zccForm* b) { return CompareForms(a, b) < 0; });
    WriteForms(rError, formSet, forms, withValues, orderMode);
}

void zccWriter::WriteForms(zpError& rError, zccFormSetBase* formSet, const std::vector<zccForm*>& forms,
                           uint16_t withValues, uint32_t* orderMode)
{
    rError = 0;
    if (formSet == nullptr)
        return;
    // Ends a line that may still be open, so the form set token starts its own.
    EndLine();
    WriteToken(rError, formSet->GetFormSetID(), kTokenFormSet);
    if (rError.IsError())
        return;
    EndLine();
    for (zccForm* form : forms) {
        if (form == nullptr)
            continue;
        WriteForm(rError, form, withValues, orderMode);
        if (rError.IsError())
            return;
    }
}

void zccWriter::WriteForm(zpError& rError, zccForm* form, uint16_t withValues, uint32_t* orderMode)
{
    if (rError.IsError() || form == nullptr)
        return;
    form->LockTemplate(rError);
    if (rError.IsError())
        return;
    // The template is locked before the values, and a failure here has to give the template lock
    // back.
    form->LockValues(rError);
    if (rError.IsError()) {
        form->UnlockTemplate();
        return;
    }
    // Counts a form once both locks are held, even if the order mode then leads to no output.
    ++mFormCount;
    if (withValues != 0) {
        // A null pointer counts as mode 0: with values requested, such a form writes nothing at
        // all, not even its address.
        const uint32_t mode = orderMode != nullptr ? *orderMode : 0;
        uint16_t empty = 0;
        if (mode == 1 || mode == 2) {
            if (mode == 1)
                WriteFormValues(rError, form, &empty);
            else
                WriteFormValuesSorted(rError, form, &empty);
            // The flag is also set when an error cut the list short, so the comment depends on
            // rError being clear.
            if (rError.IsOK() && empty != 0)
                WriteEmptyFormComment(rError, form, &empty);
        }
    } else {
        uint16_t first = 1;
        WriteFormAddress(rError, form, &first);
    }
    // Reached after a failed write too, so both locks are released in reverse order.
    form->UnlockValues();
    form->UnlockTemplate();
}

void zccWriter::WriteFormValues(zpError& rError, zccForm* form, uint16_t* empty)
{
    if (rError.IsError())
        return;
    std::vector<zccFormValue*> values;
    values.reserve(24);
    const uint16_t count = form->GetValueCount();
    for (uint16_t i = 0; i < count && rError.IsOK(); ++i)
        if (zccFormValue* value = form->GetValueAt(rError, i))
            values.push_back(value);
    if (rError.IsOK())
        WriteValueList(rError, form, values, empty);
}

// Collects the values as WriteFormValues does, then sorts the pointers; the form itself keeps its
// order.
void zccWriter::WriteFormValuesSorted(zpError& rError, zccForm* form, uint16_t* empty)
{
    if (rError.IsError())
        return;
    std::vector<zccFormValue*> values;
    values.reserve(24);
    const uint16_t count = form->GetValueCount();
    for (uint16_t i = 0; i < count && rError.IsOK(); ++i)
        if (zccFormValue* value = form->GetValueAt(rError, i))
            values.push_back(value);
    if (rError.IsError())
        return;
    std::stable_sort(values.begin(), values.end(),
                     [form](zccFormValue* a, zccFormValue* b) { return CompareValues(a, b, form) < 0; });
    WriteValueList(rError, form, values, empty);
}

void zccWriter::WriteValueList(zpError& rError, zccForm* form, const std::vector<zccFormValue*>& values,
                               uint16_t* empty)
{
    if (rError.IsError())
        return;
    // Takes its own template lock, so it does not rely on one held by the caller.
    form->LockTemplate(rError);
    if (rError.IsError())
        return;
    // Stays 1 until WriteFieldValue ends a line. The first field written therefore follows the
    // address on the same line, and later fields start with an indent.
    uint16_t first = 1;
    if (!values.empty()) {
        WriteFormAddress(rError, form, &first);
        for (zccFormValue* value : values) {
            if (rError.IsError())
                break;
            uint16_t field = value->GetFieldNumber();
            uint16_t row = value->GetElementIndex();
            WriteField(rError, form, &field, &row, 1, &first);
        }
    }
    // A form can have values and still count as empty. If the field filter is 0 and its fields are
    // all of kind 1 or 2, the address goes out, WriteField returns early each time, and first is
    // still 1 here.
    if ((values.empty() || first == 1) && empty != nullptr)
        *empty = 1;
    form->UnlockTemplate();
}

// Writes the field ID, the row unless it is 0, and then either the value or a ":" that leads into
// a sub-form. The form's template must be locked. A field without a record or with an empty ID is
// skipped without an error and leaves first unchanged.
void zccWriter::WriteField(zpError& rError, zccForm* form, uint16_t* fieldNumber, uint16_t* row,
                           uint16_t writeValue, uint16_t* first)
{
    if (rError.IsError())
        return;
    const zctFieldRecord* record = form->GetFieldTemplate(rError, *fieldNumber);
    if (rError.IsError() || record == nullptr)
        return;
    if (mFieldFilter == 0) {
        if (record->GetKind() == 1 || record->GetKind() == 2)
            return;
    } else if (mFieldFilter != 1) {
        return;
    }
    const std::string id = ccform::IdText(record->GetFieldID());
    if (id.empty())
        return;
    if (*first == 0) {
        WriteToken(rError, zpString("  "), kTokenIndent);
        if (rError.IsError())
            return;
    }
    WriteToken(rError, zpString(id), kTokenField);
    if (rError.IsOK() && *row != 0)
        WriteToken(rError, zpString(std::to_string(*row)), kTokenCopy);
    if (rError.IsError())
        return;
    if (writeValue != 0)
        WriteFieldValue(rError, form, *fieldNumber, *row, first);
    else
        WriteToken(rError, zpString(":"), kTokenSubForm);
}

// A value without kStateHasValue still gets a token: its text stays empty and it goes out quoted,
// with its named bits unless these are switched off.
void zccWriter::WriteFieldValue(zpError& rError, zccForm* form, uint16_t fieldNumber, uint16_t row, uint16_t* first)
{
    zccFormValue* value = form->GetValue(rError, fieldNumber, row, true);
    if (rError.IsOK() && value != nullptr) {
        const uint16_t state = value->GetStateFlags();
        const uint8_t flags = value->GetFlags();
        zpString text;
        if ((state & zccFormValue::kStateHasValue) != 0) {
            const zctFieldRecord* record = form->GetFieldTemplate(rError, fieldNumber);
            // A field of kind 22 refers to another form, so the address of that form is written as
            // its value.
            if (rError.IsOK() && record != nullptr && record->GetKind() == 22) {
                zccForm* linked = form->GetLinkedForm(rError, fieldNumber, row);
                if (rError.IsOK())
                    text = GetFormAddressText(rError, linked);
            } else if (rError.IsOK()) {
                value->GetText(rError, form, text, uint16_t(mTextMode));
            }
        }
        zpString escaped;
        EscapeText(rError, text, escaped);
        if (rError.IsError())
            return;
        ++mValueCount;
        // The plain form carries no bits, so it is used just for a value with no flags and no
        // state other than kStateHasValue.
        if (flags == 0 && state == zccFormValue::kStateHasValue && IsPlainSafe(escaped)) {
            WriteToken(rError, escaped, kTokenPlainValue);
        } else {
            WriteToken(rError, escaped, kTokenQuotedValue);
            if (rError.IsOK() && mOmitNamedBits == 0) {
                // The state fills the low 16 bits and the flags start at bit 16. The exclusive or
                // turns kStateHasValue around, so the bit appears when the value is absent. Flags
                // 2 with just kStateHasValue set give 0x00020000; flags 0 and state 0 give the
                // kStateHasValue bit alone.
                const uint32_t mask = uint32_t(uint16_t(state ^ zccFormValue::kStateHasValue)) | (uint32_t(flags) << 16);
                zuccWriteNamedBits(rError, *this, mask);
            }
        }
        if (rError.IsError())
            return;
    }
    if (rError.IsError())
        return;
    // Runs even when no value was found, because WriteField has already written the field ID on
    // this line.
    EndLine();
    *first = 0;
}

// For an itemization the tokens come in the order parent address, parent field, row, ":", own form
// ID; other forms need one address token.
void zccWriter::WriteFormAddress(zpError& rError, zccForm* form, uint16_t* first)
{
    if (rError.IsError())
        return;
    EndLine();
    if (form->GetFormType() == zccForm::kTypeItemization) {
        WriteParentField(rError, form, first);
        if (rError.IsError())
            return;
    }
    const zpString address = GetFormAddressText(rError, form);
    if (rError.IsOK())
        WriteToken(rError, address, kTokenFormAddress);
}

// Goes up one level. Without a parent it writes nothing, and the itemization is then named by its
// own ID alone.
void zccWriter::WriteParentField(zpError& rError, zccForm* subForm, uint16_t* first)
{
    zccForm* parent = subForm->GetParentForm();
    if (parent == nullptr)
        return;
    WriteToken(rError, GetFormAddressText(rError, parent), kTokenFormAddress);
    if (rError.IsError())
        return;
    // WriteField looks the field up in the parent's template, which a lock on the sub-form does
    // not cover.
    parent->LockTemplate(rError);
    if (rError.IsError())
        return;
    uint16_t field = subForm->GetParentFieldNumber();
    uint16_t row = subForm->GetParentFieldIndex();
    // The 0 asks for the ":" in place of a value, which leaves first as it was, so the sub-form's
    // first field stays on this line.
    WriteField(rError, parent, &field, &row, 0, first);
    parent->UnlockTemplate();
}

// Reuses WriteFormAddress with capture on to get the address as text, giving for example " Form
// 'W2' does not have any fields."
void zccWriter::WriteEmptyFormComment(zpError& rError, zccForm* form, uint16_t* flag)
{
    if (rError.IsError())
        return;
    BeginCapture();
    uint16_t first = 1;
    WriteFormAddress(rError, form, &first);
    // The copy must be taken before EndCapture clears the text, and capture ends before the error
    // test so that a failure cannot leave it on.
    const zpString captured = GetCapture();
    EndCapture();
    if (rError.IsError())
        return;
    zpString text(" Form '");
    text.Append(captured);
    text.Append("' does not have any fields.");
    WriteToken(rError, text, kTokenEmptyFormComment);
    if (rError.IsError())
        return;
    EndLine();
    if (flag != nullptr)
        *flag = 0;
}

// A set flag replaces the address with the empty-form comment, which clears the flag, so the next
// call with it writes an address.
void zccWriter::WriteFormStart(zpError& rError, zccForm* form, uint16_t* flag)
{
    if (flag != nullptr && *flag != 0) {
        WriteEmptyFormComment(rError, form, flag);
        return;
    }
    uint16_t first = 1;
    WriteFormAddress(rError, form, &first);
}

void zccWriter::WritePersistentObjects(zpError& rError, void*)
{
    rError = 0;
}

// ------------------------------------------------------- the template listing

void zccWriter::WriteTemplateListing(zpError& rError, zctFormSet* formSet)
{
    // Must come first, because the XML output attaches forms to the current form set. formSet must
    // not be null.
    WriteFormSetDefinition(rError, formSet);
    if (rError.IsError())
        return;
    EndLine();
    for (zctForm* form : formSet->GetFormList()) {
        if (rError.IsError())
            return;
        WriteFormTemplateHeader(rError, formSet, form);
        WriteFormFields(rError, form);
        if (rError.IsOK())
            CloseFormGroup();
    }
}

void zccWriter::WriteFormTemplateHeader(zpError& rError, zctFormSet* formSet, zctForm* form)
{
    if (rError.IsError())
        return;
    // A form of copy type 4 names its owner in GetString11. The owner is written before the
    // definition; if it is not found, the definition stands alone.
    if (form->GetCopyType() == 4) {
        if (zctForm* owner = formSet->FindForm(form->GetString11())) {
            WriteAssociatedForm(rError, owner);
            if (rError.IsError())
                return;
        }
    }
    WriteFormDefinition(rError, form);
}

// Field numbers start at 1 and include the count itself. Fields of the second group are left out,
// and one more EndLine follows the last field. An error leaves the loop without returning, so the
// fields are still unlocked.
void zccWriter::WriteFormFields(zpError& rError, zctForm* form)
{
    if (rError.IsError())
        return;
    form->LockFields(rError);
    if (rError.IsError())
        return;
    const uint16_t count = form->GetFieldCount();
    for (uint16_t i = 1; i <= count && rError.IsOK(); ++i) {
        zctFieldInfo info;
        info.Fill(rError, form, i);
        if (rError.IsError())
            break;
        if (info.mSecondGroup != 0)
            continue;
        WriteFieldDefinition(rError, form, info, zpString(ccform::IdText(info.mFieldID)));
        if (rError.IsOK())
            EndLine();
    }
    if (rError.IsOK())
        EndLine();
    form->UnlockFields();
}
