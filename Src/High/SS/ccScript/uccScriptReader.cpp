// The whole of zuccScriptReader and its read options: a script's statements applied to an entity.

#include "Src/High/SS/ccScript/uccScriptReader.h"

#include <cctype>
#include <cstring>
#include <new>
#include <sstream>
#include <string_view>
#include <typeinfo>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFAddrX.h"
#include "Src/High/CC/CoreCopy/ccFSAlias.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/FormDisp/fdLink.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/XMLGenParse/zpXMLDOM.h"

// Applies the statements of a tax script to an entity: it opens form sets and forms, turns value
// texts into typed values and stores them. The current form set, form, field ID and row key are
// members that the store methods read, so a form set must be opened before its forms and a form
// before its fields. Itemization rows are gathered until the itemization is finished, and dynamic
// links are queued until they are instantiated in a later step. Failures travel as codes in
// zpError; a skipped form set, or a missing form that is being collected, has its error cleared so
// that the rest of the script still runs.
static const char kThisFile[] = "Src/High/SS/ccScript/uccScriptReader";

namespace {

constexpr uint16_t kStateOverridden = 8;
// Two bits, 0x6000 together. The test against it is for nonzero, so either bit alone is enough.
constexpr uint16_t kStateSpouseOrJoint = 0x2000 | 0x4000;
constexpr uint32_t kFieldOverrideAllowed = 0x80;
constexpr uint32_t kFieldOverrideRefused = 0x400;
constexpr uint32_t kScriptFieldInTable = 0x40;
constexpr uint32_t kFormFlagged = 0x4;
constexpr uint8_t kKindDynamicLink = 22;
constexpr uint8_t kKindText = 7;
constexpr uint8_t kKindBoolean = 3;

void AddContext(zpError& rError, int line, const std::string& text)
{
    rError.AddContext(zpCStringContext(kThisFile, uint32_t(line), text.c_str()));
}

// Turns an error code into an exception, so that the methods holding locks and values can do their
// clean-up in one catch block instead of after every call.
void ThrowIf(const zpError& error)
{
    if (error.IsError())
        error.Throw();
}

std::string Text(const zpString& text) { return std::string(text.GetText(), text.GetLength()); }

std::string IDText(const zctFormID& id)
{
    // Room for eight characters and the terminating zero; an ID text must not be longer.
    char buffer[9];
    id.GetText(buffer);
    return buffer;
}

// Field IDs are looked up in upper case, so "amt" and "AMT" name the same field. The cast to
// unsigned char is needed because toupper is undefined for negative char values.
zctFormID FieldIDOf(const zpString& id)
{
    std::string text = Text(id);
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return zctFormID(text.c_str());
}

// The remark the store errors carry when the form refused the index.
std::string WithIndexRemark(std::string text, const zpError& error)
{
    if (error.GetCode() == 6)
        text += " possibly the field needs an array index";
    return text;
}

}  // namespace

// ------------------------------------------------------------------ options

void zuccScriptReadOptions::FilterValue(zpError& rError, bool& store, zpString& text, uint8_t& valueFlags,
                                        uint16_t& stateFlags, const zctFieldRecord& field) const
{
    // An error from an earlier step leaves all outputs as they were, store included, so callers
    // test rError before they use store.
    if (rError.IsError())
        return;
    store = true;
    // Read before the mask is applied, since the mask may take the bit away. With the mask 0xFFF7
    // a state of 0x2008 becomes 0x2000, but overridden stays true and can put the 8 back below.
    const bool overridden = (stateFlags & kStateOverridden) != 0;
    valueFlags = uint8_t(valueFlags & mValueFlagMask);
    stateFlags = uint16_t(stateFlags & mStateFlagMask);
    // Without the override filter the masked flags are final and the value is stored.
    if (mOverrideFilter == 0)
        return;
    const uint32_t flags = field.GetFlags();
    // Three cases, tested in this order. A field with the allowed flag is stored in any case and
    // gets its override bit back. A field with neither flag is stored only when the value was
    // overridden. What remains, a refused field or a plain value that is not overridden, is
    // dropped. If both flags are set, allowed wins.
    if ((flags & kFieldOverrideAllowed) != 0) {
        if (overridden)
            stateFlags = uint16_t(stateFlags | kStateOverridden);
    } else if ((flags & kFieldOverrideRefused) == 0 && overridden) {
        stateFlags = uint16_t(stateFlags | kStateOverridden);
    } else {
        // A dropped value is no error: rError stays clean and StoreFieldInForm simply stores
        // nothing.
        store = false;
        text.Clear();
        valueFlags = 0;
        stateFlags = 0;
    }
}

// ------------------------------------------------------------------ reader

zuccScriptReader::~zuccScriptReader()
{
    // The reader owns all three lists. Whoever wants the missing records afterwards has to copy
    // them first, as zuccScript::Run does.
    ClearItemizations();
    for (zuccMissingField* field : mMissingFields)
        delete field;
    for (zuccMissingForm* form : mMissingForms)
        delete form;
}

void zuccScriptReader::ClearItemizations()
{
    for (zuccItemization* line : mItemizations)
        delete line;
    mItemizations.clear();
}

void zuccScriptReader::ReadFromStream(zpError& rError, zccEntity* entity, std::istream* input)
{
    rError = 0;
    if (entity == nullptr) {
        Report(rError, "Entity is NULL", kErrNullEntity, __LINE__);
        return;
    }
    // Entity and stream are borrowed for this one call. They are set to null again afterwards, so
    // that no pointer to a caller's object stays behind; OpenFormSet answers a null entity with
    // kErrNoEntity.
    mEntity = entity;
    mInput = input;
    ParseStream(rError);
    mEntity = nullptr;
    mInput = nullptr;
}

void zuccScriptReader::ReadFromDocument(zpError& rError, zccEntity* entity, zpXMLDOMDocument* document)
{
    rError = 0;
    if (entity == nullptr) {
        Report(rError, "Entity is NULL", kErrNullEntity, __LINE__);
        return;
    }
    mEntity = entity;
    ParseDocument(rError, document);
    mEntity = nullptr;
}

zpString zuccScriptReader::GetFormAddressText(zpError& rError, zccForm* form)
{
    if (rError.IsError() || form == nullptr)
        return zpString();
    // An itemization is named by its bare form ID; other forms get a full address text.
    if (form->GetFormType() == zccForm::kTypeItemization)
        return zpString(IDText(form->GetFormID()));
    zccFormAddress address(rError, form);
    return address.GetText();
}

// Falls back step by step: the template's long name, then the template's ID when that name fails
// or is empty, then the form set's own ID when it has no template, and an empty text for null.
std::string zuccScriptReader::FormSetName(zccFormSet* formSet)
{
    zctFormSet* formSetTemplate = formSet != nullptr ? formSet->GetFormSetTemplate() : nullptr;
    if (formSetTemplate == nullptr)
        return formSet != nullptr ? Text(formSet->GetFormSetID()) : std::string();
    zpString name;
    if (formSetTemplate->GetLongName(name).IsError() || name.IsEmpty())
        return formSetTemplate->GetIDText();
    return Text(name);
}

std::string zuccScriptReader::FormIDText(zccForm* form) { return form != nullptr ? IDText(form->GetFormID()) : ""; }

// Hides personal values before they reach an error text. Letters and digits are counted from the
// right, four stay and the others become X, while punctuation keeps its place: "123-45-6789" gives
// "XXX-XX-6789". Without a field record the text comes back unchanged, as nothing tells what kind
// it is.
std::string zuccScriptReader::MaskedValueText(const zctFieldRecord* field, const std::string& text)
{
    if (field == nullptr)
        return text;
    const uint8_t kind = field->GetKind();
    const bool personal = kind == 8 || kind == 9 || kind == 24 || field->HasMask();
    if (!personal)
        return text;
    // The last four letters or digits stay, as the printed masks show them.
    std::string out = text;
    size_t kept = 0;
    // The decrement sits in the condition, so the index runs from the last character down to 0 and
    // an empty text does not enter the loop.
    for (size_t i = out.size(); i-- > 0;) {
        if (!std::isalnum(static_cast<unsigned char>(out[i])))
            continue;
        if (kept < 4)
            ++kept;
        else
            out[i] = 'X';
    }
    return out;
}

// ------------------------------------------------------------ form sets and forms

void zuccScriptReader::OpenFormSet(zpError& rError, const zpString& id)
{
    if (id.IsEmpty()) {
        rError = 6;
        AddContext(rError, __LINE__, "no form-set id");
        return;
    }
    if (mEntity == nullptr) {
        rError = kErrNoEntity;
        AddContext(rError, __LINE__, "no entity");
        return;
    }
    // Cleared before the search, so an ID that is not found leaves nothing current. Otherwise the
    // fields that follow would land in the form set or form opened before.
    mCurrentFormSet = nullptr;
    mCurrentForm = nullptr;
    mItemizationForm = nullptr;
    mEntity->SetCurrentFormSet(nullptr);
    const zpMoveableArrayList& formSets = mEntity->GetFormSetList();
    // A form set the entity already holds is used again. The comparison is exact, which is why
    // ReadFormSetElement puts the ID in upper case first.
    for (uint32_t i = 0; i < formSets.GetCount(); ++i) {
        auto* formSet = dynamic_cast<zccFormSet*>(formSets.GetAt(i));
        zctFormSet* formSetTemplate = formSet != nullptr ? formSet->GetFormSetTemplate() : nullptr;
        if (formSetTemplate != nullptr && Text(id) == formSetTemplate->GetIDText()) {
            mCurrentFormSet = formSet;
            mEntity->SetCurrentFormSet(formSet);
            return;
        }
    }
    zctFormSetList* templates = mEntity->GetFormSetTemplateList();
    zctFormSet* formSetTemplate = templates != nullptr ? templates->FindFormSet(id.GetText()) : nullptr;
    // An unknown ID is not an error here. The caller sees it by mCurrentFormSet still being null.
    if (formSetTemplate == nullptr)
        return;
    zccFormSet* made = nullptr;
    if (formSetTemplate->HasReferencedFormSet()) {
        zctFormSet* referenced = nullptr;
        formSetTemplate->GetReferencedFormSet(rError, referenced);
        if (rError.IsOK() && referenced == nullptr) {
            rError = 530;
            AddContext(rError, __LINE__, "the referenced form set is missing");
        }
        if (rError.IsError())
            return;
        // The data stays in one value form set of the referenced template: a
        // second mention of either id, in this script or an earlier one, finds it.
        zccValueFormSet* target = nullptr;
        for (uint32_t i = 0; i < formSets.GetCount() && target == nullptr; ++i) {
            auto* formSet = zccValueFormSet::DynamicCast(formSets.GetAt(i));
            if (formSet != nullptr && formSet->GetFormSetTemplate() == referenced)
                target = formSet;
        }
        // The target's alias is taken again only if it carries this very ID; for any other ID a
        // new alias is tried below.
        if (target != nullptr && target->GetAlias() != nullptr && target->GetAlias()->GetFormSetID() == id) {
            made = target->GetAlias();
        } else {
            // Remembers who made the target. On a later failure only a target made by this call
            // may be deleted; one found in the entity holds data from before.
            const bool madeTarget = target == nullptr;
            if (madeTarget) {
                target = new zccValueFormSet(rError, mEntity, referenced);
                if (rError.IsError()) {
                    delete target;
                    return;
                }
            }
            auto* alias = new zccFormSetAlias(rError, target, id, true);
            // The target owns its alias; one it did not take would be nobody's.
            if (rError.IsOK() && target->GetAlias() != alias) {
                rError = 22;
                AddContext(rError, __LINE__, "the alias could not be attached to its target form set");
            }
            if (rError.IsError()) {
                delete alias;
                if (madeTarget)
                    delete target;
                return;
            }
            made = alias;
        }
    } else {
        auto* formSet = new zccValueFormSet(rError, mEntity, formSetTemplate);
        if (rError.IsError()) {
            delete formSet;
            return;
        }
        made = formSet;
    }
    mCurrentFormSet = made;
    mEntity->SetCurrentFormSet(made);
}

// Returns 0 when the form is to be skipped without an error and 1 otherwise, also on failure, so
// the caller has to look at rError as well. mCurrentForm changes only on success; after a skip or
// an error it still names the form opened before.
uint16_t zuccScriptReader::OpenForm(zpError& rError, const zpString& addressText)
{
    if (rError.IsError())
        return 1;
    const uint16_t copyMode = mOptions->GetCopyMode();
    zccFormAddress address(rError, mCurrentFormSet, addressText.GetText(), 0, copyMode);
    if (rError.IsOK()) {
        zctForm* formTemplate = address.FindFormTemplate(rError);
        if (formTemplate == nullptr) {
            Report(rError, "Error getting form template handle", 10265, __LINE__);
            return 1;
        }
        if ((formTemplate->GetFlags() & kFormFlagged) != 0 && mOptions->GetIncludeFlaggedForms() == 0)
            return 0;
        zccForm* form = address.FindOrCreateForm(rError, copyMode != 0);
        if (rError.IsError() || form == nullptr) {
            // If there is an error already, code 0 keeps it. Only a null form without any error
            // gets the code 22.
            Report(rError, "Could not create form " + Text(addressText), rError.IsOK() ? 22 : 0, __LINE__);
            return 1;
        }
        mCurrentForm = form;
        return 1;
    }
    // A form that is gone counts as missing only if the address check failed for exactly that
    // reason and the options collect missing forms. The reason sits in the exception inside
    // rError, so it must be read before ReportFormGone clears the error.
    if (rError.GetCode() == kccErrAddressCheck && mOptions->GetCollectMissingForms() != 0) {
        const auto* reason = dynamic_cast<const zccFormExceptionBase*>(rError.GetException());
        if (reason != nullptr && reason->GetReason() == zccFormAddress::kReasonNoForm) {
            ReportFormGone(rError, mCurrentFormSet, addressText);
            return 0;
        }
    }
    return 1;
}

// ------------------------------------------------------------------ values

void zuccScriptReader::StoreFieldText(zpError& rError, const zpString& text, uint32_t namedBits)
{
    if (rError.IsError())
        return;
    // A row no form can hold must not fold onto another one.
    if (!IsRowKeyInRange(mRowKey)) {
        // The check has to come before GetRowIndex, which cuts to 16 bits. The key "70000" is read
        // as 65536 and would become row 0; "-1" would become row 65535.
        Report(rError, "Error storing field: " + Text(mFieldID) + " row " + Text(mRowKey) + " is out of range",
               kccErrElementIndexRange, __LINE__);
        return;
    }
    zccForm* target = mCurrentForm;
    // While an itemization is open, row 0 is a field of the itemization form itself and is stored
    // at once. Any other row is only gathered here and written by FinishItemization.
    if (mItemizationForm != nullptr) {
        if (GetRowIndex(mRowKey) != 0) {
            AddItemizationLine(text);
            return;
        }
        target = mItemizationForm;
    }
    if (target == nullptr) {
        rError = 6;
        AddContext(rError, __LINE__, "no form is open for the field " + Text(mFieldID));
        return;
    }
    StoreFieldInForm(rError, target, text, namedBits);
}

// Finds the field's number and record, filters the value, converts it to the field's kind and
// stores it, or queues it as a dynamic link. The template stays locked while the record is in use.
// There is no return between the lock and the unlock; a new early exit would have to unlock first.
void zuccScriptReader::StoreFieldInForm(zpError& rError, zccForm* form, const zpString& text, uint32_t namedBits)
{
    const std::string fieldID = Text(mFieldID);
    form->LockTemplate(rError);
    if (rError.IsOK()) {
        // A value form's number is its template's alone; other kinds of form answer for themselves.
        const zctForm* memoTemplate = mFieldNumbers != nullptr && typeid(*form) == typeid(zccValueForm)
                                          ? form->GetFormTemplate()
                                          : nullptr;
        // The memo's key is the ID as the script wrote it, so two spellings of one field take two
        // entries with the same number.
        uint16_t fieldNumber = memoTemplate != nullptr ? mFieldNumbers->Find(memoTemplate, mFieldID) : 0;
        if (fieldNumber == 0) {
            fieldNumber = form->GetFieldNumber(rError, FieldIDOf(mFieldID));
            // Only numbers other than 0 are kept, because 0 is how the memo says that it does not
            // know the field.
            if (memoTemplate != nullptr && rError.IsOK() && fieldNumber != 0)
                mFieldNumbers->Keep(memoTemplate, mFieldID, fieldNumber);
        }
        const zctFieldRecord* field =
            rError.IsOK() && fieldNumber != 0 ? form->GetFieldTemplate(rError, fieldNumber) : nullptr;
        // With collecting switched on, the field is recorded, rError stays clean and the script
        // goes on. Otherwise the code is 4, and the report at the end of this method adds its own
        // entry.
        if (rError.IsOK() && (fieldNumber == 0 || field == nullptr)) {
            if (mOptions->GetCollectMissingFields() != 0)
                ReportFieldGone(rError, form);
            else
                Report(rError,
                       "Field " + fieldID + " is no longer on form " + FormIDText(form) + " in form set " +
                           FormSetName(form->GetFormSet()),
                       4, __LINE__);
        } else if (rError.IsOK()) {
            // Takes the mask apart: 0x00120008 gives the state 0x0008 and the flag byte 0x12. The
            // top eight bits are not used.
            uint16_t state = uint16_t(namedBits & 0xFFFF);
            uint8_t flags = uint8_t((namedBits >> 16) & 0xFF);
            bool store = true;
            // A copy, because the filter may clear it and the words below may replace it.
            zpString value = text;
            mOptions->FilterValue(rError, store, value, flags, state, *field);
            const uint16_t index = GetRowIndex(mRowKey);
            const uint8_t kind = field->GetKind();
            // Applies only when mBooleanWords is set, and only to the exact lower-case words. Any
            // other text goes on to the conversion as written.
            if (mBooleanWords && kind == kKindBoolean) {
                if (value == "true")
                    value = "X";
                else if (value == "false")
                    value.Clear();
            }
            // Must be tested before the general case: 22 is also at least 3, and a link would
            // otherwise be converted like a plain value. Kinds below 3 match neither branch and
            // are passed over without an error.
            if (rError.IsOK() && store && kind == kKindDynamicLink) {
                StoreDynamicLink(rError, form, *field, fieldNumber, index, value);
            } else if (rError.IsOK() && store && kind >= 3) {
                zccValue* typed = nullptr;
                try {
                    typed = new zccValue(rError, kind, value.GetText(), flags);
                } catch (const std::bad_alloc&) {
                    rError = 3;
                }
                // A constructor that reports its failure through rError still leaves an object to
                // delete. After a failed allocation typed is null and the delete does nothing.
                if (rError.IsError()) {
                    delete typed;
                    if (rError.GetCode() != 3)
                        AddContext(rError, __LINE__,
                                   "Error on Field: " + fieldID +
                                       " with Value: " + MaskedValueText(field, Text(value)));
                } else {
                    // Hands typed over for good; it must not be touched or deleted afterwards,
                    // even if the store fails.
                    StoreValueInForm(rError, typed, state, form, fieldNumber, index);
                    if (rError.IsError()) {
                        const std::string message = WithIndexRemark("Error storing value: " + fieldID, rError);
                        Report(rError, message, 0, __LINE__);
                    }
                }
            }
        }
        form->UnlockTemplate();
    }
    if (rError.IsError())
        Report(rError, WithIndexRemark("Error storing field: " + fieldID, rError), 0, __LINE__);
}

// Mixes the template's address and the bytes of the ID. The lowest four address bits are shifted
// out, as they hardly differ between heap objects, and the last step folds high bits down because
// the callers keep only the low ones.
size_t zuccScriptReader::FieldNumberMemo::Hash(const zctForm* formTemplate, const char* id, size_t length) noexcept
{
    uint64_t hash = 1469598103934665603ull ^ (reinterpret_cast<uintptr_t>(formTemplate) >> 4);
    for (size_t i = 0; i < length; ++i)
        hash = (hash ^ static_cast<unsigned char>(id[i])) * 1099511628211ull;
    return size_t(hash ^ (hash >> 29));
}

// Probes slot after slot from the hashed place until the pair or a free slot turns up. The size is
// 64 or a doubling of it, so size - 1 serves as the mask and slot 63 of 64 is followed by slot 0.
// The loop ends because Keep leaves at least half of the slots free.
uint16_t zuccScriptReader::FieldNumberMemo::Find(const zctForm* formTemplate, const zpString& id)
{
    if (mSlots.empty())
        return 0;
    const char* text = id.GetText();
    const size_t length = id.GetLength();
    const size_t mask = mSlots.size() - 1;
    for (size_t at = Hash(formTemplate, text, length) & mask; mSlots[at].mTemplate != nullptr; at = (at + 1) & mask) {
        const Slot& slot = mSlots[at];
        if (slot.mTemplate == formTemplate && slot.mId.size() == length && std::memcmp(slot.mId.data(), text, length) == 0)
            return slot.mNumber;
    }
    return 0;
}

// Adds an entry without looking for an equal one, so it is to be called only after Find gave 0.
// The table doubles before it gets more than half full: 64 slots take 32 entries, and for the
// 33rd, 66 is more than 64 and the size becomes 128.
void zuccScriptReader::FieldNumberMemo::Keep(const zctForm* formTemplate, const zpString& id, uint16_t number)
{
    try {
        if ((mTaken + 1) * 2 > mSlots.size()) {
            // The new table is allocated in full before the swap. If memory runs out, mSlots is
            // still the old table with all its entries.
            std::vector<Slot> old(mSlots.empty() ? 64 : mSlots.size() * 2);
            old.swap(mSlots);
            const size_t mask = mSlots.size() - 1;
            for (Slot& slot : old) {
                if (slot.mTemplate == nullptr)
                    continue;
                // Every entry is placed anew, because the larger mask can send the same hash to
                // another slot.
                size_t at = Hash(slot.mTemplate, slot.mId.data(), slot.mId.size()) & mask;
                while (mSlots[at].mTemplate != nullptr)
                    at = (at + 1) & mask;
                mSlots[at] = std::move(slot);
            }
        }
        const size_t mask = mSlots.size() - 1;
        size_t at = Hash(formTemplate, id.GetText(), id.GetLength()) & mask;
        while (mSlots[at].mTemplate != nullptr)
            at = (at + 1) & mask;
        // The ID goes in first, since it is the step that can run out of memory. The slot counts
        // as taken only once mTemplate is set, so a failure here leaves it free.
        mSlots[at].mId.assign(id.GetText(), id.GetLength());
        mSlots[at].mTemplate = formTemplate;
        mSlots[at].mNumber = number;
        ++mTaken;
    } catch (const std::bad_alloc&) {
        // Unkept: the next value looks it up again.
    }
}

void zuccScriptReader::GetValueText(zpError& rError, const zpString& raw, zpString& out)
{
    if (rError.IsError())
        return;
    // Taken from the raw text in place: this runs for every value read.
    const std::string_view text(raw.GetText(), raw.GetLength());
    // A quoted value is what lies between the first and the last quote; anything after the last
    // one is dropped. For "AB" the last quote is at 3, so two characters are taken from position
    // 1. An empty pair of quotes gives an empty text, and a single quote alone is an error. A text
    // without a leading quote is taken whole.
    if (!text.empty() && text.front() == '"') {
        const size_t last = text.rfind('"');
        if (last == 0) {
            Report(rError, "Incorrect escaping on field value", kErrBadValueText, __LINE__);
            return;
        }
        rError = out.Assign(text.data() + 1, last - 1);
    } else {
        rError = out.Assign(text.data(), text.size());
    }
    if (rError.IsOK())
        Unescape(rError, out);
}

// Undoes the backslash escapes, but only for script versions that have them; in older scripts a
// backslash is an ordinary character.
void zuccScriptReader::Unescape(zpError& rError, zpString& text)
{
    if (rError.IsError() || !mVersion.HasEscapes())
        return;
    // Nearly every value holds no escape: it would be assigned back as it stands.
    const char* chars = text.GetText();
    // The length test sends a text with a zero byte inside through the full pass as well.
    if (std::memchr(chars, '\\', text.GetLength()) == nullptr && std::strlen(chars) == text.GetLength())
        return;
    const std::string in = Text(text);
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (in[i] != '\\' || i + 1 == in.size()) {
            out.push_back(in[i]);
            continue;
        }
        const char next = in[++i];
        if (next == 'r' || next == 'R') {
            out.push_back('\r');
            // The writers follow the escape with the carriage return itself.
            if (i + 1 < in.size() && in[i + 1] == '\r')
                ++i;
        }
        // The text writer puts a line feed inside quotes as this escape, since a raw one
        // ends the line: read back, it is the line feed again.
        else if (next == 'n')
            out.push_back('\n');
        else
            out.push_back(next);
    }
    rError = text.Assign(out);
}

namespace {

// The row a key names, before it is cut to 16 bits (a key beyond them reads as 65536).
int64_t RowNumber(const zpString& rowKey)
{
    // Accepts letters or a number. A key made of letters counts by its first one from lower-case
    // a, so "c" is 2, while "A" is 65 - 97 = -32 and thus out of range. An empty key is row 0.
    const std::string key = Text(rowKey);
    if (key.empty())
        return 0;
    bool letters = true;
    for (char c : key)
        letters = letters && std::isalpha(static_cast<unsigned char>(c));
    if (letters)
        return int64_t(key[0]) - int64_t('a');
    // Reads like a plain text-to-number conversion: leading blanks, one sign, then digits up to
    // the first other character. "12x" is 12, and a key without leading digits is 0.
    size_t i = 0;
    while (i < key.size() && (key[i] == ' ' || key[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < key.size() && (key[i] == '+' || key[i] == '-'))
        negative = key[i++] == '-';
    int64_t number = 0;
    // Capped at every step and not just at the end, so a key of any length cannot overflow the
    // number.
    for (; i < key.size() && std::isdigit(static_cast<unsigned char>(key[i])); ++i)
        number = std::min<int64_t>(number * 10 + int64_t(key[i] - '0'), 65536);
    return negative ? -number : number;
}

}  // namespace

// Simply cuts to 16 bits, so the result means something only for a key that passes
// IsRowKeyInRange.
uint16_t zuccScriptReader::GetRowIndex(const zpString& rowKey)
{
    return uint16_t(RowNumber(rowKey));
}

// Valid rows are 0 to 65535. The cap of 65536 lies just outside, so every larger key is refused
// too.
bool zuccScriptReader::IsRowKeyInRange(const zpString& rowKey)
{
    const int64_t row = RowNumber(rowKey);
    return row >= 0 && row <= 0xFFFF;
}

// ------------------------------------------------------------------ itemizations

void zuccScriptReader::BeginItemization(zpError& rError, const zpString& fieldID, uint16_t& amountField,
                                        uint16_t& descriptionField)
{
    // Both numbers and the form are reset first, so a call that fails early leaves nothing of the
    // itemization before. On success the form is set for StoreFieldText, and the two numbers are
    // what FinishItemization needs later.
    amountField = 0;
    descriptionField = 0;
    mItemizationForm = nullptr;
    if (rError.IsError())
        return;
    zccForm* form = mCurrentForm;
    if (form == nullptr) {
        rError = 6;
        AddContext(rError, __LINE__, "no form is open for the itemized field " + Text(fieldID));
        return;
    }
    const uint16_t fieldNumber = form->GetFieldNumber(rError, FieldIDOf(fieldID));
    if (rError.IsError()) {
        AddContext(rError, __LINE__, "Field " + Text(fieldID) + " is not part of form " + FormIDText(form));
        return;
    }
    const auto cannot = [&](int line) {
        // The title is fetched with an error of its own, so that a failure there does not replace
        // the one being reported.
        zpError titled(0);
        zpString title;
        form->GetFullTitle(titled, title, false, true);
        AddContext(rError, line,
                   "Field " + Text(fieldID) + " cannot be made part of itemization on form " + Text(title));
    };
    const bool itemizable = form->CanItemizeField(fieldNumber, 0, rError);
    if (rError.IsError()) {
        cannot(__LINE__);
        return;
    }
    // Not a failure of the run: rError stays clean, the numbers stay 0 and mItemizationForm stays
    // null, which is how a caller can tell this from success.
    if (!itemizable) {
        mLog->LogError("field is not itemizable - skipping");
        return;
    }
    // An itemization that is already there is used again; a new one is made only if none is found.
    zccForm* items = form->FindItemization(fieldNumber, 0, rError);
    if (rError.IsOK() && items == nullptr)
        items = CreateItemization(rError, form, fieldNumber, 0);
    if (rError.IsError() || items == nullptr) {
        // A null form without an error code must not pass as success, so it gets the code 22.
        if (rError.IsOK())
            rError = 22;
        cannot(__LINE__);
        return;
    }
    mItemizationForm = items;
    amountField = items->GetFieldNumber(rError, zctFormID("AMT"));
    if (rError.IsOK() && amountField == 0) {
        Report(rError, "No amount field index", 4, __LINE__, "No amount field index.");
        return;
    }
    descriptionField = items->GetFieldNumber(rError, zctFormID("DESC"));
    if (rError.IsOK() && descriptionField == 0)
        Report(rError, "No description field", 4, __LINE__, "No description field.");
}

// Makes the itemization form under a field and moves the value the field had into its first amount
// row, so that the value is not lost. The steps throw on error, and the catch blocks free the kept
// value and release the lock. The returned form can be non-null although rError is set, if a step
// failed after the form was made, so test rError first.
zccForm* zuccScriptReader::CreateItemization(zpError& rError, zccForm* form, uint16_t fieldNumber, uint16_t index)
{
    if (rError.IsError() || form == nullptr)
        return nullptr;
    zccForm* items = nullptr;
    zccValue* kept = nullptr;
    bool locked = false;
    try {
        form->LockValues(rError);
        ThrowIf(rError);
        locked = true;
        uint16_t state = 0;
        if (zccFormValue* value = form->GetValue(rError, fieldNumber, index, false)) {
            state = value->GetStateFlags();
            // A copy of its own, which can be converted, handed over or deleted without touching
            // the form's value.
            kept = new zccValue(static_cast<const zccValue&>(*value));
        }
        ThrowIf(rError);
        zctForm* formTemplate = form->GetFormTemplate();
        zctFormID itemsID;
        uint16_t row = index;
        // The state of the value decides the form: with either bit set it is ITEMTSJ, otherwise
        // the one the template names for the field. A field without a value has state 0 and takes
        // the second way.
        if ((state & kStateSpouseOrJoint) != 0) {
            itemsID = zctFormID("ITEMTSJ");
        } else {
            formTemplate->GetFieldItemizationFormID(rError, itemsID, fieldNumber);
            ThrowIf(rError);
            formTemplate->LockFields(rError);
            ThrowIf(rError);
            const uint16_t table = formTemplate->GetTableIndexOfField(fieldNumber);
            formTemplate->UnlockFields(rError);
            // For a field in a table the itemization hangs on the last used row, or on row 1 if
            // none is used yet. Outside a table the index passed in stays.
            if (table != 0) {
                row = form->GetLastUsedRowOfArray(rError, table);
                if (row == 0)
                    row = 1;
            }
        }
        ThrowIf(rError);
        zctFormSet* formSetTemplate = formTemplate->GetFormSet();
        zctForm* itemsTemplate = formSetTemplate != nullptr ? formSetTemplate->FindForm(itemsID) : nullptr;
        items = form->CreateChildForm(rError, itemsID, 0, fieldNumber, row, itemsTemplate, 0);
        ThrowIf(rError);
        if (kept != nullptr && items != nullptr) {
            const uint16_t amount = items->GetFieldNumber(rError, zctFormID("AMT"));
            ThrowIf(rError);
            if (amount == 0)
                zpError(kccErrFieldNotFound).Throw();
            items->LockTemplate(rError);
            ThrowIf(rError);
            const zctFieldRecord* amountRecord = items->GetFieldTemplate(rError, amount);
            const uint8_t kind = amountRecord != nullptr ? amountRecord->GetKind() : 0;
            items->UnlockTemplate();
            ThrowIf(rError);
            // The amount column may be of another kind than the itemized field. The value is then
            // rebuilt from its text in the column's kind, with its flags kept.
            if (kept->GetType() != kind) {
                zpString text;
                kept->GetText(rError, text, 1);
                ThrowIf(rError);
                auto* converted = new zccValue(rError, kind, text.GetText(), kept->GetFlags());
                if (rError.IsError()) {
                    delete converted;
                    ThrowIf(rError);
                }
                delete kept;
                kept = converted;
            }
            // kept is set to null before the call because StoreValueInForm takes the value over
            // even when it fails. Otherwise the catch blocks would delete it a second time.
            zccValue* moving = kept;
            kept = nullptr;
            StoreValueInForm(rError, moving, state, items, amount, 1);
            ThrowIf(rError);
        }
        form->UnlockValues();
        locked = false;
    } catch (const zpExceptionBase& exception) {
        rError = exception;
        delete kept;
        if (locked)
            form->UnlockValues();
    } catch (const std::bad_alloc&) {
        rError = 3;
        delete kept;
        if (locked)
            form->UnlockValues();
    } catch (...) {
        // Exceptions of other types are not turned into a code. The value and the lock are still
        // released before they go on.
        delete kept;
        if (locked)
            form->UnlockValues();
        throw;
    }
    return items;
}

// Owns value from the moment it is called: it is deleted here if anything throws before the
// hand-over. An error that rError holds on entry is cleared, so callers must have dealt with it
// before.
void zuccScriptReader::StoreValueInForm(zpError& rError, zccValue* value, uint16_t stateFlags, zccForm* form,
                                        uint16_t fieldNumber, uint16_t index)
{
    rError = 0;
    bool locked = false;
    try {
        form->LockValues(rError);
        ThrowIf(rError);
        locked = true;
        // A field holds either a plain value or an itemization. One that is already there is
        // deleted first, so that the new value takes its place.
        if (zccForm* items = form->FindItemization(fieldNumber, index, rError))
            items->Delete(rError);
        ThrowIf(rError);
        // From here on the value is SetValue's concern. The local pointer is null, so an exception
        // out of SetValue does not lead to a second delete.
        zccValue* handed = value;
        value = nullptr;
        form->SetValue(rError, fieldNumber, index, handed, stateFlags, nullptr, 0, 0xFFFF, 0xFF);
        form->UnlockValues();
        locked = false;
    } catch (const zpExceptionBase& exception) {
        rError = exception;
        delete value;
        if (locked)
            form->UnlockValues();
    } catch (...) {
        delete value;
        if (locked)
            form->UnlockValues();
        throw;
    }
}

// Brings the columns of one row together: AMT for row "2" and then DESC for row "2" end up in one
// line. Keys are compared as text, so "2" and "02" make two lines.
void zuccScriptReader::AddItemizationLine(const zpString& text)
{
    for (zuccItemization* line : mItemizations) {
        if (line->HasKey(mRowKey)) {
            line->SetColumnText(mFieldID, text);
            return;
        }
    }
    mItemizations.push_back(new zuccItemization(mFieldID, mRowKey, text));
}

// Writes the gathered lines into the itemization form. It reports failure by throwing and sets
// rError only on success, so it has to be called through FinishItemization, which catches.
void zuccScriptReader::FlushItemizations(zpError& rError, uint16_t amountField, uint16_t descriptionField)
{
    zccForm* items = mItemizationForm;
    zctForm* itemsTemplate = items != nullptr ? items->GetFormTemplate() : nullptr;
    if (itemsTemplate == nullptr) {
        ClearItemizations();
        zpError(6).Throw();
    }
    zpError error = itemsTemplate->LockFields();
    ThrowIf(error);
    // The amount must lie in a table, since the lines are stored by row. Its kind is read while
    // the fields are locked; after the unlock the pointer is only compared with null.
    const zctFieldRecord* amount =
        itemsTemplate->GetTableIndexOfField(amountField) != 0 ? itemsTemplate->GetField(amountField) : nullptr;
    const uint8_t kind = amount != nullptr ? amount->GetKind() : 0;
    itemsTemplate->UnlockFields();
    if (amount == nullptr) {
        ClearItemizations();
        zpError missing(kccErrFieldNotFound);
        missing.AddContext(zpCStringContext(kThisFile, __LINE__, "the amount field lies in no table"));
        missing.Throw();
    }
    // The lines move to a local list, so mItemizations is empty at once and each line is deleted
    // exactly once, on success below or in the catch block.
    std::list<zuccItemization*> lines;
    lines.swap(mItemizations);
    try {
        for (zuccItemization* line : lines) {
            const uint16_t row = uint16_t(line->GetKey().ToInt());
            // Each line is stored as two values in the same row, the amount in the column's kind
            // and the description as text, both with state and flags 0. A column the script left
            // out is stored from its empty text.
            for (int column = 0; column < 2; ++column) {
                const bool isAmount = column == 0;
                error = 0;
                auto* value = new zccValue(error, isAmount ? kind : kKindText,
                                           (isAmount ? line->GetAmount() : line->GetDescription()).GetText(), 0);
                if (error.IsError()) {
                    delete value;
                    error.Throw();
                }
                StoreValueInForm(error, value, 0, items, isAmount ? amountField : descriptionField, row);
                ThrowIf(error);
            }
        }
    } catch (...) {
        for (zuccItemization* line : lines)
            delete line;
        throw;
    }
    for (zuccItemization* line : lines)
        delete line;
    rError = 0;
}

void zuccScriptReader::FinishItemization(zpError& rError, uint16_t amountField, uint16_t descriptionField)
{
    if (!HasItemizationLines())
        return;
    // A flush that fails is a coded error of the run, never an exception out of it;
    // the error that came first stays.
    zpError flushed(0);
    try {
        FlushItemizations(flushed, amountField, descriptionField);
    } catch (const zpExceptionBase& exception) {
        flushed = exception;
    } catch (const std::bad_alloc&) {
        flushed = 3;
    }
    // Needed because a flush that fails before it takes the lines over, for instance when the
    // fields cannot be locked, leaves them in the list. They would then turn up in the next
    // itemization.
    ClearItemizations();
    if (rError.IsOK() && flushed.IsError()) {
        rError = flushed;
        Report(rError, "Error storing the itemization lines of field: " + Text(mFieldID), 0, __LINE__);
    }
}

// ------------------------------------------------------------------ dynamic links

void zuccScriptReader::StoreDynamicLink(zpError& rError, zccForm* form, const zctFieldRecord& field,
                                        uint16_t fieldNumber, uint16_t index, const zpString& addressText)
{
    if (!mVersion.HasDynamicLinks()) {
        rError = 4;
        AddContext(rError, __LINE__, "Old tax script version, no Dynamic link support.");
        return;
    }
    // Rows of a table start at 1, so a link without a row in a table field belongs to the first
    // row.
    if ((field.GetFlags() & kScriptFieldInTable) != 0 && index == 0)
        index = 1;
    // Only noted here, as the linked form may come later in the script. The form set is noted with
    // it, because mCurrentFormSet will have moved on by the time the address is resolved.
    mDynamicLinks.Append(rError, mCurrentFormSet, form, &fieldNumber, &index, addressText);
}

// Resolves the queued links, so it belongs after the last form has been read. An error on entry
// stops it before any link is set.
void zuccScriptReader::InstantiateDynamicLinks(zpError& rError)
{
    if (rError.IsError())
        return;
    zpError last(0);
    for (auto it = mDynamicLinks.Begin(); it != mDynamicLinks.End(); ++it) {
        const zuccDynamicLinkInfo& link = **it;
        // Each link on its own: one that fails does not fail the next.
        zpError status(0);
        int level = zuccScriptLogger::kError;
        std::string message;
        zccFormAddress target(status, link.GetContext(), link.GetLinkText().GetText(), 0, mOptions->GetCopyMode());
        zccFormSet* context = link.GetContext();
        zctFormSet* contextTemplate = context != nullptr ? context->GetFormSetTemplate() : nullptr;
        // An address that fails in an alias form set is tried once more in the form set the alias
        // stands for, where the data is kept. The status is cleared first, so the second try is
        // judged on its own.
        if (status.IsError() && contextTemplate != nullptr && contextTemplate->HasReferencedFormSet()) {
            if (zccFormSetAlias* alias = zccFormSetAlias::DynamicCast(context)) {
                status = 0;
                target = zccFormAddress(status, alias->GetTarget(), link.GetLinkText().GetText(), 0,
                                        mOptions->GetCopyMode());
            }
        }
        if (status.IsOK())
            InstantiateDynamicLink(status, message, link.GetLinkText(), level, link, target);
        if (status.IsError()) {
            std::ostringstream printed;
            status.Print(printed, " ");
            message = "Error: " + printed.str() + " with Dynamic Link Form: " + Text(link.GetLinkText());
            level = zuccScriptLogger::kError;
            last = status;
        }
        // A link that was set leaves the message empty and logs nothing.
        if (!message.empty()) {
            std::string buffer;
            mLog->FormatLine(buffer, level, message.c_str(), link.GetTag());
        }
    }
    // The caller sees the error of the last link that failed.
    rError = last;
}

void zuccScriptReader::InstantiateDynamicLink(zpError& rError, std::string& message, const zpString& addressText,
                                              int& level, const zuccDynamicLinkInfo& link, zccFormAddress& target)
{
    // Asked first because FindOrCreateForm could make the form: a link must not bring an absent
    // form into being. An absent form is logged as information and is no error.
    if (!target.Exists(rError)) {
        if (rError.IsOK()) {
            message = "Dynamic Link Form Missing: " + Text(addressText);
            level = zuccScriptLogger::kInfo;
        }
        return;
    }
    zccForm* form = target.FindOrCreateForm(rError, mOptions->GetCopyMode() != 0);
    if (rError.IsError() || form == nullptr)
        return;
    uint16_t exists = 0;
    zctForm* linked = zfdLinkForm::GetLinkedFormTemplate(rError, exists, link.GetForm(), link.GetFieldNumber(),
                                                         link.GetRow());
    if (rError.IsError())
        return;
    if (linked == nullptr) {
        message = "Not a Dynamic Link Field";
        // The field's template fixes which form it may link to. A form with another ID is logged
        // as an error and not linked, but rError stays clean.
        level = zuccScriptLogger::kInfo;
    } else if (!(linked->GetFormID() == form->GetFormID())) {
        message = "Dynamic Link Field is being assigned to the wrong form";
        level = zuccScriptLogger::kError;
    } else {
        link.GetForm()->SetLink(rError, link.GetFieldNumber(), link.GetRow(), form);
    }
}

// ------------------------------------------------------------------ reporters

void zuccScriptReader::Report(zpError& rError, const std::string& text, Error_t_t code, int line, const char* context)
{
    // The log and the error context can differ in wording: context, if given, replaces text there.
    // Code 0 means that rError keeps the code it has, which suits callers that only add to an
    // existing error.
    mLog->LogError(text.c_str());
    if (code != 0)
        rError = code;
    AddContext(rError, line, context != nullptr ? std::string(context) : text);
}

void zuccScriptReader::ReportFormSetSkipped(zpError& rError, const zpString& id)
{
    // The wording depends on rError, so the message has to be built before the error is cleared at
    // the end. Clearing it lets the script go on with the next form set.
    const std::string message = std::string(rError.IsError() ? "Could not make the formset (" :
                                                               "Could not find the formset (") +
                                Text(id) + "), skipping it.";
    if (rError.IsError())
        mLog->InfoIfFailed(rError, message.c_str());
    else
        mLog->LogInfo(message.c_str());
    rError = 0;
}

void zuccScriptReader::ReportFormGone(zpError& rError, zccFormSet* formSet, const zpString& addressText)
{
    std::string name = Text(addressText);
    // Cuts the address at the bracket, so that "W2[1]" and "W2[2]" both become "W2" and are
    // recorded as one missing form.
    const size_t bracket = name.find('[');
    if (bracket != std::string::npos)
        name.erase(bracket);
    const std::string formSetName = FormSetName(formSet);
    mLog->LogError(("Form " + name + " is no longer in form set " + formSetName).c_str());
    zuccMissingForm record{zpString(formSetName), zpString(name)};
    bool known = false;
    for (zuccMissingForm* form : mMissingForms)
        known = known || *form == record;
    if (!known)
        mMissingForms.push_back(new zuccMissingForm(record));
    rError = 0;
}

// Leaves the error alone and adds one record for each call; unlike missing forms, repeated fields
// are not filtered out.
void zuccScriptReader::ReportFieldGone(zpError&, zccForm* form)
{
    const std::string formSetName = FormSetName(form != nullptr ? form->GetFormSet() : nullptr);
    const std::string formID = FormIDText(form);
    mLog->LogError(
        ("Field " + Text(mFieldID) + " is no longer on form " + formID + " in form set " + formSetName).c_str());
    mMissingFields.push_back(new zuccMissingField(zpString(formSetName), zpString(formID), mFieldID));
}

void zuccScriptReader::ReportFormWithoutChildren(zpError& rError, const zpString& id)
{
    Report(rError, "Form " + Text(id) + " has no children, should be a comment", 0, __LINE__);
}

void zuccScriptReader::ReportFieldWithoutChild(zpError& rError)
{
    Report(rError, "field has no child, should have a form or value", 4, __LINE__,
           "field has no child, should have a form or value.");
}

void zuccScriptReader::ReportRootWithoutChildren(zpError& rError)
{
    Report(rError, "The root node has no children", 4, __LINE__, "The root node has no children.");
}

void zuccScriptReader::ReportInvalidChild(zpError& rError)
{
    Report(rError, "Invalid child tag - should be <field>", 4, __LINE__, "Invalid child tag - should be <field>.");
}

// Only logs. The error code set by zuccParseID stays with the caller.
void zuccScriptReader::ReportBadFormSetID() { mLog->LogError("Bad formset ID"); }

void zuccScriptReader::ReportMissingID(zpError& rError) { Report(rError, "Missing id attribute", 0, __LINE__); }

void zuccScriptReader::ReportNamedBitWithoutValue(zpError& rError)
{
    Report(rError, "Namedbit node with no value", 4, __LINE__, "Namedbit node with no value.");
}

void zuccScriptReader::ReportNoRoot(zpError& rError) { Report(rError, "No root node in tax script", 4, __LINE__); }

void zuccScriptReader::ReportNullChildOfForm(zpError& rError)
{
    Report(rError, "Got back NULL for child of form.", 4, __LINE__);
}

void zuccScriptReader::ReportNullChildOfFormField(zpError& rError)
{
    Report(rError, "Got back NULL for child of form field.", 4, __LINE__);
}

void zuccScriptReader::ReportNullChildOfFormSet(zpError& rError)
{
    Report(rError, "Got back NULL for child of formset.", 4, __LINE__);
}

void zuccScriptReader::ReportDocumentNull(zpError& rError)
{
    Report(rError, "After parsing, the returned document is NULL", 4, __LINE__,
           "After parsing, the returned document is NULL.");
}

void zuccScriptReader::ReportStreamNotGood(zpError& rError)
{
    Report(rError, "TaxScript stream is not good", 4, __LINE__, "TaxScript stream is not good.");
}

void zuccScriptReader::ReportErrorOnForm(zpError& rError, const zpString& id)
{
    Report(rError, "Error on form: " + Text(id), 0, __LINE__);
}

void zuccScriptReader::ReadFormSetElement(zpError& rError, zpString& id, zpXMLDOMElement* node,
                                          const std::function<void(zpError&, zpXMLDOMNode*)>& readForm)
{
    // The children are read inside the callback, so they are visited only if the other overload
    // could open the form set. The loop stops at the first error, and a null child counts as one.
    ReadFormSetElement(rError, id, [&](zpError& error) {
        const zpXMLDOMElementList& children = node->GetChildren();
        for (uint32_t i = 0; i < children.GetCount() && error.IsOK(); ++i) {
            zpXMLDOMNode* child = children.GetAt(i);
            if (child == nullptr)
                ReportNullChildOfFormSet(error);
            else
                readForm(error, child);
        }
    });
}

void zuccScriptReader::ReadFormSetElement(zpError& rError, zpString& id,
                                          const std::function<void(zpError&)>& readForms)
{
    // Changes the caller's ID in place, so later messages and the lookup use the same blank-free
    // upper-case form.
    zuccRemoveBlanksUpper(id);
    zpString checked;
    // Only the check matters here; the parsed result in checked is not used further. A bad ID ends
    // the element with its error kept, whereas a form set that cannot be opened is skipped with
    // the error cleared.
    zuccParseID(rError, checked, id.GetText());
    if (rError.IsError()) {
        ReportBadFormSetID();
        return;
    }
    OpenFormSet(rError, id);
    if (rError.IsError() || mCurrentFormSet == nullptr) {
        ReportFormSetSkipped(rError, id);
        return;
    }
    readForms(rError);
    // Errors with code 4 go up without the extra line. The reports above that set this code have
    // already logged what was wrong.
    if (rError.IsError() && rError.GetCode() != 4)
        ReportErrorOnFormSet(rError, id);
}

void zuccScriptReader::ReportErrorOnFormSet(zpError& rError, const zpString& id)
{
    Report(rError, "Error on formset: " + Text(id), 0, __LINE__);
}
