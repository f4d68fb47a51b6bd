// The whole of zfeFieldAddr: parsing a field address line and giving back its parts.

#include "Src/High/FE/Facades/feFieldAddr.h"

#include <cctype>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccLockGd.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"

// Splits an address line into form-set name, form path, field id and index, then uses those parts
// to look up or create the matching objects in an entity. Parsing works on text alone, except for
// the "@" form, which searches the entity's form-set template and so needs the entity set
// beforehand. Lookups go from form set to form to field number, and the value methods pass through
// FormForValue, which creates a missing form set or form on the way. The stored path is not fixed
// after parsing: finding a form can rewrite it and also makes that form the form set's current
// one. Failures leave as thrown zpError objects carrying this file's tag and a line.
static const char kThisFile[] = "zfeFieldAddr";

namespace {

// Callers pass their own __LINE__, so the error names the place that found the fault and not this
// helper. It does not return, and the parsing code relies on that: after a failed check it goes
// straight on to use the position.
[[noreturn]] void Fail(Error_t_t code, unsigned line, const std::string& message = std::string())
{
    zpError error(zpExceptionBase(code, kThisFile, line, true));
    if (!message.empty())
        error.AddContext(zpCStringContext(kThisFile, line, "%s", message.c_str()));
    error.Throw();
}

// Does nothing for an error that is OK, so it can follow each call that fills one. Anything that
// must be released has to be released before this call, since it throws.
void RaiseIfError(zpError& error, unsigned line)
{
    if (error.IsOK())
        return;
    error.AddContext(zpErrorContextBase(kThisFile, line));
    error.Throw();
}

// Without blanks and tabs, upper case.
std::string Normalise(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t')
            out.push_back(char(std::toupper(static_cast<unsigned char>(c))));
    return out;
}

// Skips characters that are not digits instead of stopping at them, unlike FieldIndex: "1,204"
// gives 1204, and text without digits gives 0. Large numbers stick at 0xFFFFFFFF; cutting back
// after each digit also keeps the 64-bit sum from overflowing.
uint32_t Decimal(const std::string& text)
{
    uint64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            continue;
        n = n * 10 + uint64_t(c - '0');
        if (n > 0xFFFFFFFFu)
            n = 0xFFFFFFFFu;
    }
    return uint32_t(n);
}

// The index between a field's brackets: the text up to the "]" read as a
// decimal number (its leading digits; none gives 0). What follows the "]" is
// not looked at. The index is cut to 16 bits when a value is read or set, so
// one above 65535 would name another element: refused.
uint32_t FieldIndex(const std::string& text, size_t open, size_t close)
{
    const std::string digits = Normalise(text.substr(open + 1, close - open - 1));
    uint32_t n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            break;
        // The limit is tested after each digit, so n is at most 65535 before this step and at most
        // 655359 after it, well inside 32 bits. "12A" stops at the letter and gives 12; "65536" is
        // refused at its last digit.
        n = n * 10 + uint32_t(c - '0');
        if (n > 0xFFFF)
            Fail(kccErrAddressSyntax, __LINE__, "a field index above 65535");
    }
    return n;
}

// The eight characters carry no terminating null, hence the explicit length. The id ends at the
// first blank, so "AB" padded with six blanks gives "AB", and an id filling all eight places is
// kept whole.
std::string IdText(const char chars[8])
{
    std::string out(chars, 8);
    const size_t blank = out.find(' ');
    return blank == std::string::npos ? out : out.substr(0, blank);
}

std::string IdText(const zctFormID& id)
{
    char text[9];
    id.GetText(text);
    return text;
}

} // namespace

zfeFieldAddr::zfeFieldAddr(const std::string& text)
{
    Parse(text);
}

zfeFieldAddr::zfeFieldAddr(zccEntity* entity, const std::string& text) : mEntity(entity)
{
    Parse(text);
}

void zfeFieldAddr::Clear()
{
    mFormSetName.clear();
    mFormPath.clear();
    mFieldId.clear();
}

// The form part has to contain "$" already. Without one the joined line has no "$" either, and
// Parse takes all of it, field included, as the form-set name.
void zfeFieldAddr::Parse(const std::string& formPart, const std::string& fieldPart)
{
    Parse(formPart + "." + fieldPart);
}

// Traced for "SET$FORM[2]:CHILD.FIELD[3]": the first "$" ends the set name SET, the last "." of
// the rest splits it into the path "FORM[2]:CHILD" and "FIELD[3]", and the brackets of the latter
// give id FIELD and index 3. Copy numbers stay inside the path text and are not interpreted here.
void zfeFieldAddr::Parse(const std::string& text)
{
    Clear();
    const size_t dollar = text.find('$');
    if (dollar == std::string::npos) {
        mFormSetName = Normalise(text);
        return;
    }
    mFormSetName = Normalise(text.substr(0, dollar));
    const std::string rest = text.substr(dollar + 1);
    // Tested on the raw text, before Normalise, because a quoted name must keep its case and
    // blanks for the lookup. The "@" therefore has to follow the "$" directly.
    if (!rest.empty() && rest[0] == '@') {
        ParseNamedField(rest);
        return;
    }
    // Without a "." the rest is a form path alone and the field id stays empty.
    const size_t dot = rest.rfind('.');
    if (dot == std::string::npos) {
        mFormPath = Normalise(rest);
        return;
    }
    mFormPath = Normalise(rest.substr(0, dot));
    const std::string field = Normalise(rest.substr(dot + 1));
    const size_t open = field.find('[');
    if (open == std::string::npos) {
        mFieldId = field;
        return;
    }
    const size_t close = field.find(']', open);
    if (close == std::string::npos)
        Fail(kfeFieldAddrBracket, __LINE__);
    mFieldId = field.substr(0, open);
    mIndex = FieldIndex(field, open, close);
}

// Takes the text from the "@" on, with mFormSetName already filled by Parse, because the template
// lookup depends on it. For @EF["name"][2] the context is EF, the quoted name is name and the
// index is 2. The field and form ids then come from the named-field list, not from the text.
void zfeFieldAddr::ParseNamedField(const std::string& rest)
{
    const size_t open = rest.find('[', 1);
    if (open == std::string::npos)
        Fail(kfeFieldAddrSyntax, __LINE__, "Named Field with no [");
    const std::string context = Normalise(rest.substr(1, open - 1));
    const size_t firstQuote = rest.find('"', open);
    if (firstQuote == std::string::npos)
        Fail(kfeFieldAddrSyntax, __LINE__, "Named Field with no \"");
    // Searching from the end lets the name itself contain quotes. When both searches land on the
    // same position there is only one quote in the text.
    const size_t lastQuote = rest.rfind('"');
    if (lastQuote == firstQuote)
        Fail(kfeFieldAddrSyntax, __LINE__, "Named Field with no closing \"");
    const std::string quoted = rest.substr(firstQuote + 1, lastQuote - firstQuote - 1);

    // Without an entity there is no template, and the address is refused with code 6. An object
    // built from text alone therefore cannot parse a named field; SetEntity has to come before
    // Parse.
    zctFormSet* formSetTemplate = GetFormSetTemplate();
    zctFieldAddress found;
    if (formSetTemplate == nullptr ||
        !zAttNamedFieldAddressList::LookupByContext(formSetTemplate, context.c_str(), quoted.c_str(), found))
        Fail(kfeFieldAddrSyntax, __LINE__, "Can't find address for named field: " + quoted);

    // The search starts behind the closing quote, so the bracket that opened the name is not
    // mistaken for an index.
    const size_t indexOpen = rest.find('[', lastQuote + 1);
    if (indexOpen != std::string::npos) {
        const size_t indexClose = rest.find(']', indexOpen);
        if (indexClose == std::string::npos)
            Fail(kfeFieldAddrBracket, __LINE__);
        mIndex = FieldIndex(rest, indexOpen, indexClose);
    }
    mFieldId = IdText(found.mFieldID);
    mFormPath = IdText(found.mFormID);
    // The parents of the form, outermost first.
    zctForm* form = formSetTemplate->FindForm(zctFormID(mFormPath.c_str()));
    // Each round puts one parent in front: a form C under B under A grows from "C" to "B:C" to
    // "A:B:C". The walk ends at a blank parent id or one the template does not know, and the limit
    // of 32 rounds ends it even if the parent ids form a circle.
    for (int depth = 0; form != nullptr && depth < 32; ++depth) {
        const zctFormID parent = form->GetString11();
        if (parent.IsBlank())
            break;
        zctForm* parentForm = formSetTemplate->FindForm(parent);
        if (parentForm == nullptr)
            break;
        mFormPath = IdText(parent) + ":" + mFormPath;
        form = parentForm;
    }
}

std::string zfeFieldAddr::GetFormText() const
{
    return mFormPath.empty() ? mFormSetName : mFormSetName + "$" + mFormPath;
}

std::string zfeFieldAddr::GetFieldText() const
{
    return mIndex == 0 ? mFieldId : mFieldId + "[" + std::to_string(mIndex) + "]";
}

std::string zfeFieldAddr::JoinFormText(const std::string& left, const std::string& right)
{
    if (right.empty())
        return left;
    return left + (left.find('$') != std::string::npos ? ":" : "$") + right;
}

// JoinFormText("SET", 12) gives "SET$12". A path that starts with a digit is looked up by form
// number in FindDirect.
std::string zfeFieldAddr::JoinFormText(const std::string& left, uint32_t number)
{
    return JoinFormText(left, std::to_string(number));
}

// "FORM[2]:CHILD" gives "FORM[2]" and "CHILD", copy suffixes kept. An empty path gives one empty
// part, not an empty list.
std::vector<std::string> zfeFieldAddr::SplitFormPath() const
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t colon = mFormPath.find(':', start);
        parts.push_back(mFormPath.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    return parts;
}

// "A[2]:B[1]" becomes "A:B"; text outside the brackets is copied unchanged.
std::string zfeFieldAddr::StripCopySuffixes(const std::string& text)
{
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find('[', at);
        if (open == std::string::npos) {
            out += text.substr(at);
            break;
        }
        const size_t close = text.find(']', open);
        if (close == std::string::npos)
            Fail(kfeFieldAddrBracket, __LINE__);
        out += text.substr(at, open - at);
        at = close + 1;
    }
    return out;
}

// ---- resolution ----

zccFormSet* zfeFieldAddr::FindFormSet() const
{
    if (mEntity == nullptr)
        return nullptr;
    if (mFormSetName.empty())
        return dynamic_cast<zccFormSet*>(mEntity->GetCurrentFormSet());
    zpString id;
    id.Assign(mFormSetName);
    return dynamic_cast<zccFormSet*>(mEntity->FindFormSetByID(id));
}

// An empty name stands for the current form set, so nothing can be made from it and the result may
// be null. Null also comes back without an entity.
zccFormSet* zfeFieldAddr::FindOrCreateFormSet()
{
    zccFormSet* formSet = FindFormSet();
    if (formSet != nullptr || mEntity == nullptr || mFormSetName.empty())
        return formSet;
    zpString id;
    id.Assign(mFormSetName);
    zpError error(0);
    // Made by id, so an unknown set fails with the form set's own 520 and text; the
    // failed set is taken out of the entity again.
    auto* made = new zccValueFormSet(error, mEntity, id, std::string());
    // The delete has to come before the raise, which leaves by exception. The error is a separate
    // object and outlives the failed form set.
    if (error.IsError())
        delete made;
    RaiseIfError(error, __LINE__);
    return made;
}

// With a name given, the template comes from the entity's template list, so the form set itself
// need not be loaded. With an empty name it is the current form set's template, or null when there
// is none.
zctFormSet* zfeFieldAddr::GetFormSetTemplate() const
{
    if (mEntity == nullptr)
        return nullptr;
    zctFormSetList* templates = mEntity->GetFormSetTemplateList();
    if (templates == nullptr)
        return nullptr;
    if (mFormSetName.empty()) {
        auto* current = dynamic_cast<zccFormSet*>(mEntity->GetCurrentFormSet());
        return current != nullptr ? current->GetFormSetTemplate() : nullptr;
    }
    return templates->FindFormSet(mFormSetName.c_str());
}

// Handles the two short notations: a path starting with a digit is a form number, and a plain id
// without ":" or "[" is looked up as a form id. Other paths, and misses, return null so that
// FindOrCreateForm can resolve the full address. formSet must not be null.
zccForm* zfeFieldAddr::FindDirect(zccFormSet* formSet)
{
    if (mFormPath.empty())
        return nullptr;
    zccForm* form = nullptr;
    if (std::isdigit(static_cast<unsigned char>(mFormPath[0])))
        form = dynamic_cast<zccForm*>(formSet->FindFormByNumber(Decimal(mFormPath)));
    else if (mFormPath.find(':') == std::string::npos && mFormPath.find('[') == std::string::npos)
        form = dynamic_cast<zccForm*>(formSet->FindFormByFormID(zctFormID(mFormPath.c_str())));
    // After a hit the short notation is replaced by the form's own address text, so GetFormText
    // then names the form that was found. If the address cannot be built, the path stays as it was
    // and the form is still returned.
    if (form != nullptr) {
        zpError error(0);
        zccFormAddress address(error, form);
        if (error.IsOK())
            mFormPath = address.GetText().GetText();
    }
    return form;
}

zccForm* zfeFieldAddr::FindForm(zccFormSet* formSet)
{
    return FindOrCreateForm(formSet, false);
}

// The create flag also decides how failures show. Without it, a bad address or a missing form
// gives null; with it, errors are thrown. Null is still possible with create when the path is
// empty or no form set can be determined, so callers must check.
zccForm* zfeFieldAddr::FindOrCreateForm(zccFormSet* formSet, bool create)
{
    if (formSet == nullptr)
        formSet = create ? FindOrCreateFormSet() : FindFormSet();
    if (formSet == nullptr || mFormPath.empty())
        return nullptr;
    zccForm* form = FindDirect(formSet);
    if (form == nullptr) {
        zpError error(0);
        zccFormAddress address(error, formSet, mFormPath.c_str(), 0, 0);
        if (!create && error.IsError())
            return nullptr;
        RaiseIfError(error, __LINE__);
        form = create ? address.FindOrCreateForm(error, true) : address.FindForm(error);
        // Only making a form can fail; finding one that is not there is no error.
        if (!create && error.IsError())
            return nullptr;
        RaiseIfError(error, __LINE__);
        // A form with a copy number other than 0, reached by a path that does not end in a copy
        // suffix, gets its path replaced by its full address, so the stored text tells which copy
        // was meant. back() is valid because an empty path has already returned.
        if (form != nullptr && form->GetCopyNumber() != 0 && mFormPath.back() != ']') {
            zccFormAddress full(error, form);
            if (error.IsOK())
                mFormPath = full.GetText().GetText();
        }
    }
    // A plain lookup does this too, so FindForm and GetFormTemplate also change the form set's
    // state.
    if (form != nullptr)
        formSet->SetCurrentForm(form);
    return form;
}

// Prefers the form present in the entity and falls back to the template by id when there is none.
zctForm* zfeFieldAddr::GetFormTemplate(zctFormSet* formSetTemplate)
{
    if (zccForm* form = FindForm())
        return form->GetFormTemplate();
    if (formSetTemplate == nullptr)
        formSetTemplate = GetFormSetTemplate();
    if (formSetTemplate == nullptr || mFormPath.empty())
        return nullptr;
    // Only the last part of the path names the wanted form: "A[2]:B[1]" gives "B[1]", and without
    // its copy suffix "B", the id the template is searched for.
    const size_t colon = mFormPath.rfind(':');
    const std::string last = StripCopySuffixes(colon == std::string::npos ? mFormPath : mFormPath.substr(colon + 1));
    return formSetTemplate->FindForm(zctFormID(last.c_str()));
}

// A result of 0 is passed on without an error; FormForValue is what turns it into "field not
// found".
uint16_t zfeFieldAddr::GetFieldNumber(zccForm* form) const
{
    if (form == nullptr)
        Fail(kfeFieldAddrSyntax, __LINE__, "no form for field " + mFieldId);
    zpError error(0);
    const uint16_t number = form->GetFieldNumber(error, zctFormID(mFieldId.c_str()));
    RaiseIfError(error, __LINE__);
    return number;
}

// ---- values ----

zccForm* zfeFieldAddr::FormForValue(uint16_t& fieldNumber)
{
    zccForm* form = FindOrCreateForm(FindOrCreateFormSet(), true);
    fieldNumber = GetFieldNumber(form);
    if (fieldNumber == 0)
        Fail(kccErrFieldNotFound, __LINE__, "no field " + mFieldId);
    // The index fits 16 bits (the parse refuses any other); a row the field
    // lacks reads as no value, and the form refuses to set one there.
    return form;
}

void zfeFieldAddr::GetValue(std::string& text, uint16_t formatFlags, uint8_t* valueFlags, uint16_t* stateFlags,
                            uint8_t* typeCode, uint8_t* recordFlags)
{
    // The outputs are cleared before anything can throw, so after a failure the caller sees empty
    // text and zeros, not values from an earlier call.
    text.clear();
    if (valueFlags != nullptr)
        *valueFlags = 0;
    if (stateFlags != nullptr)
        *stateFlags = 0;
    if (typeCode != nullptr)
        *typeCode = 0;
    if (recordFlags != nullptr)
        *recordFlags = 0;
    uint16_t fieldNumber = 0;
    zccForm* form = FormForValue(fieldNumber);
    // The lock is taken once the form is known and held to the end of the method, since the value
    // pointer obtained below is used until then.
    zccFormLockGuard guard(*form);
    zpError error(0);
    // An emptied entry still reports its flags and state; only its text needs a value.
    zccFormValue* value = form->GetValue(error, fieldNumber, uint16_t(mIndex), true);
    RaiseIfError(error, __LINE__);
    if (value != nullptr) {
        if (valueFlags != nullptr)
            *valueFlags = value->GetFlags();
        if (stateFlags != nullptr)
            *stateFlags = value->GetStateFlags();
        if (typeCode != nullptr)
            *typeCode = value->GetType();
        if (recordFlags != nullptr)
            *recordFlags = value->GetMarker();
        if (value->HasStateFlags(zccFormValue::kStateHasValue)) {
            zpString out;
            value->GetText(error, form, out, formatFlags);
            RaiseIfError(error, __LINE__);
            text = out.GetText();
        }
        return;
    }
    // Without an entry for the field, its template still supplies the type and record flags, the
    // latter cut to their low eight bits. Text, value flags and state flags stay empty or zero.
    if (typeCode != nullptr || recordFlags != nullptr) {
        const zctFieldRecord* field = form->GetFieldTemplate(error, fieldNumber);
        RaiseIfError(error, __LINE__);
        if (field != nullptr) {
            if (typeCode != nullptr)
                *typeCode = field->GetKind();
            if (recordFlags != nullptr)
                *recordFlags = uint8_t(field->GetFlags());
        }
    }
}

void zfeFieldAddr::SetValueText(const std::string& text, uint16_t setFlags)
{
    uint16_t fieldNumber = 0;
    zccForm* form = FormForValue(fieldNumber);
    zccFormLockGuard guard(*form);
    zpError error(0);
    // The text is turned into a value of the field's own type, so the type has to be known before
    // the value is built.
    const uint8_t type = form->GetFieldType(error, fieldNumber);
    RaiseIfError(error, __LINE__);
    auto* value = new zccValue(error, type, text.c_str(), 0);
    if (error.IsError()) {
        delete value;
        RaiseIfError(error, __LINE__);
    }
    // GetValue returns text only for entries with the has-value bit, so it is added to whatever
    // flags the caller passes.
    form->SetValue(error, fieldNumber, uint16_t(mIndex), value, uint16_t(setFlags | zccFormValue::kStateHasValue),
                   nullptr, 0, 0xFFFF, 0xFF);
    RaiseIfError(error, __LINE__);
}

void zfeFieldAddr::ClearValue(uint16_t setFlags)
{
    uint16_t fieldNumber = 0;
    zccForm* form = FormForValue(fieldNumber);
    zccFormLockGuard guard(*form);
    zpError error(0);
    // A null value without the has-value bit clears the entry; only the caller's flags are passed
    // along.
    form->SetValue(error, fieldNumber, uint16_t(mIndex), nullptr, setFlags, nullptr, 0, 0xFFFF, 0xFF);
    RaiseIfError(error, __LINE__);
}
