// EntityVkrContext: form sets, templates, forms and fields found by VKR address.

#include "Src/High/QKN/Mapping/qknVkrCtx.h"

#include <cctype>
#include <cstring>
#include <optional>
#include <sstream>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccLockGd.h"
#include "Src/High/CC/CoreCopy/ccTable.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccFormHT.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctFldInf.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/QKN/DataModel/src/FormLevelPath.h"
#include "Src/QKN/DataModel/src/InstancePath.h"
#include "Src/QKN/DataModel/src/QknException.h"

namespace qkn {

namespace {

// Answers questions about one entity's form sets, forms and fields by address text. An address is
// cut into tokens: the form set first, then the form levels, and the field last. The tokens are
// resolved in that order, to live copies for values, attributes, links and instances, or to
// templates for field types. Resolution steps record a failure on a working InstanceValue that
// later steps check before going on. GetValueFor hands that value back, while the attribute, type
// and link queries throw its message. Caches at several levels hold raw pointers, so the Clear
// methods must run when the forms or templates behind them change.
constexpr size_t kUuidLength = 32;

// Shared by all contexts of the process and keyed by the form set's name alone. The templates are
// not owned here, so ClearTemplateCaches has to be called before a template held here goes away.
std::map<std::string, zctFormSet*>& FormSetTemplates()
{
    static std::map<std::string, zctFormSet*> cache;
    return cache;
}

// Keyed by the form set template's ID text, a colon and the form id. A null entry is an answer
// too: it says that the form set has no such form, and it stands until ClearTemplateCaches.
std::map<std::string, zctForm*>& FormTemplates()
{
    static std::map<std::string, zctForm*> cache;
    return cache;
}

// Kept until the process ends: field types do not change while templates are loaded.
std::map<std::string, uint8_t>& FieldTypes()
{
    static std::map<std::string, uint8_t> cache;
    return cache;
}

std::vector<std::string> Tokens(const std::string& address) { return SplitAtAnyOf(address, data::FORM_ADDRESS_SEPARATORS); }

// The first piece of a token cut at its brackets, as Split gives its id, without making texts.
std::string_view IdOf(std::string_view token)
{
    std::string_view id;
    ForEachPieceWhile(
        token, [](char c) { return c == '[' || c == ']'; },
        [&](std::string_view piece) {
            id = piece;
            return false;
        });
    return id;
}

// GetFieldType's answers by the form-set name, the form's id and the field's id as the address
// writes them: the plain look-up's answer depends on nothing else (not the copies' indexes or
// UUIDs). Only answers are kept; a refusal is made afresh each time. Dropped with the template
// caches, whose entries an answer stands on (the field types it came from are kept for good).
std::unordered_map<std::string, uint8_t>& FieldTypesByAddress()
{
    static std::unordered_map<std::string, uint8_t> cache;
    return cache;
}

// The key of FieldTypesByAddress for an address of at least three pieces, written into key;
// false for a shorter address.
bool FieldTypeKey(std::string_view address, std::string& key)
{
    // The loop slides a window of two over the pieces, so that at its end last is the field and
    // beforeLast the innermost form level, however many levels lie between. The views point into
    // address and are used before the function returns.
    std::string_view first, beforeLast, last;
    size_t count = 0;
    ForEachPiece(address, data::FORM_ADDRESS_SEPARATORS, [&](std::string_view piece) {
        if (count == 0)
            first = piece;
        beforeLast = last;
        last = piece;
        ++count;
    });
    if (count < 3)
        return false;
    const std::string_view form = IdOf(beforeLast);
    const std::string_view field = IdOf(last);
    // Lengths first, so that no text inside a piece can make two keys meet.
    key.clear();
    // The pieces "AB", "C", "D" and "A", "BC", "D" both run together as "ABCD", but the lengths in
    // front are 2, 1, 1 in one key and 1, 2, 1 in the other.
    for (const size_t size : {first.size(), form.size(), field.size()})
        key.append(reinterpret_cast<const char*>(&size), sizeof size);
    key.append(first).append(form).append(field);
    return true;
}

// The id and the index text of a form level or field token.
struct Indexed {
    std::string id;
    std::string index;
    bool hasIndex = false;
};

// "ABC[3]" gives the id "ABC" and the index "3"; "ABC" alone leaves hasIndex false. Pieces after
// the second are ignored. The index stays text because it may be a row number or a UUID, which
// IsRowNumberText and GetTableIndex tell apart.
Indexed Split(const std::string& token)
{
    Indexed out;
    size_t count = 0;
    ForEachPiece(token, data::BRACKET_CHARACTERS, [&](std::string_view piece) {
        if (count == 0)
            out.id = piece;
        else if (count == 1) {
            out.index = piece;
            out.hasIndex = true;
        }
        ++count;
    });
    return out;
}

// An 8-character id's text up to its first blank. A full id has no blank and no terminator:
// the search stays within the 8 characters (issue #234).
std::string IdText(const zctFormID& id)
{
    const char* chars = id.GetChars();
    size_t length = 0;
    while (length < 8 && chars[length] != ' ' && chars[length] != '\0')
        ++length;
    return std::string(chars, length);
}

std::string Printed(const zpError& error)
{
    std::ostringstream out;
    error.Print(out, "\n");
    return out.str();
}

// The cast matters: isalpha is undefined for a negative char, which a Windows-1252 letter above
// 127 can be where char is signed.
bool StartsWithLetter(const std::string& text)
{
    return !text.empty() && std::isalpha(static_cast<unsigned char>(text[0])) != 0;
}

// An unsigned 16-bit decimal as a stream reads it; 0 when none can be read.
uint16_t RowNumber(const std::string& text)
{
    // Reading stops at the first character that is no digit, so "12x" gives 12. A number too large
    // for 16 bits, such as "70000", makes the extraction fail and gives 0, which callers treat as
    // no row since table rows count from 1.
    std::istringstream in(text);
    uint16_t number = 0;
    if (!(in >> number))
        return 0;
    return number;
}

std::string QknNameOf(zctFormSet* formSetTemplate)
{
    if (formSetTemplate == nullptr)
        return std::string();
    // A template whose name cannot be read gets the empty name instead of ending the caller's
    // search: the loops over form sets simply find no match there and go on to the next one.
    try {
        zpString name;
        formSetTemplate->GetQknFormSetName(name);
        return name.GetText();
    } catch (const zpExceptionBase&) {
        return std::string();
    }
}

// The form set's name for its own template: read once and kept by the template.
std::string QknNameOf(zccFormSet* formSet)
{
    return formSet != nullptr ? QknNameOf(formSet->GetFormSetTemplate()) : std::string();
}

// Both counts must be short for a refusal. "S$A" has two tokens and one dot piece and is refused;
// an address with three tokens passes here even without a dot, and its last token is then taken as
// the field.
bool Incomplete(const std::vector<std::string>& tokens, const std::string& address)
{
    return tokens.size() < 3 && CountPieces(address, data::DOT_SEPARATOR) < 2;
}

// The cache lines of [at, at + size).
void PrefetchLines(const void* at, size_t size) noexcept
{
    const uintptr_t start = reinterpret_cast<uintptr_t>(at) & ~uintptr_t(63);
    for (uintptr_t line = start; line < reinterpret_cast<uintptr_t>(at) + size; line += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}

// Look-ups ahead: a form's object is asked for first, its slot once the object is there.
constexpr size_t kFormObjectAhead = 32;
constexpr size_t kFormSlotAhead = 16;

[[noreturn]] void ThrowMapping(const std::string& message) { QKN_THROW(MappingException, message); }

// The bits come from two separate words: the error and estimated marks from the flags byte, the
// others from the state word. A state of 0x000A, for example, sets computed (0x0002) and
// overridden (0x0008). Mixing up the two words would compile and give wrong attributes silently.
data::ValueAttributes AttributesOf(const zccFormValue& value)
{
    const uint16_t state = value.GetStateFlags();
    const uint8_t flags = value.GetFlags();
    data::ValueAttributes attributes;
    attributes.SetComputed((state & 0x0002) != 0);
    attributes.SetInError((flags & 0x80) != 0);
    attributes.SetImported((state & 0x0040) != 0);
    attributes.SetOverridden((state & 0x0008) != 0);
    attributes.SetEstimated((flags & 0x10) != 0);
    attributes.SetConverted((state & 0x0004) != 0);
    attributes.SetDefaultAssigned((state & 0x1000) != 0);
    attributes.SetDropAssigned((state & 0x0020) != 0);
    return attributes;
}

} // namespace

IVkrContext::~IVkrContext() = default;

// The entity may be null. FindFormSet and FindFormSetTemplate then report that the form set cannot
// be found, so the queries fail in their usual way and do not crash.
EntityVkrContext::EntityVkrContext(zccEntity* entity_) : entity(entity_) {}

EntityVkrContext::~EntityVkrContext() = default;

// The maps are static, so this empties them for all contexts at once. The three go together
// because a hit in the by-address map skips the other two: left behind, it would go on answering
// for templates that are no longer known.
void EntityVkrContext::ClearTemplateCaches()
{
    FormSetTemplates().clear();
    FormTemplates().clear();
    FieldTypesByAddress().clear();
}

// ------------------------------------------------------------------ resolution

zccFormSet* EntityVkrContext::FindFormSet(const std::string& name, data::InstanceValue& working) const
{
    // While form reads are kept, the last form set found is remembered in a single slot, which
    // spares the walk and the name comparisons for the next copy. A miss is not remembered.
    // DropFormReads empties the slot by setting keptSet to null; the name may stay, as it counts
    // only together with the pointer.
    const bool keep = KeepsFormReads();
    if (keep && keptSet != nullptr && keptSetName == name)
        return keptSet;
    if (entity != nullptr) {
        for (uint16_t i = 0; i < entity->GetFormSetCount(); ++i) {
            // A slot that holds something other than a zccFormSet gives null here and is passed
            // over.
            auto* formSet = dynamic_cast<zccFormSet*>(entity->GetFormSetAt(i));
            if (formSet != nullptr && QknNameOf(formSet) == name) {
                if (keep) {
                    keptSet = formSet;
                    keptSetName = name;
                }
                return formSet;
            }
        }
    }
    working.SetError("Cannot find formset: " + name);
    return nullptr;
}

zctFormSet* EntityVkrContext::FindFormSetTemplate(zccEntity* entity, const std::string& name,
                                                  data::InstanceValue& working)
{
    // The entity is tested before the cache, so a context without one gets the error even when
    // another context has already entered the name. Only hits are stored; a name not found is
    // searched for again next time.
    if (entity != nullptr) {
        auto hit = FormSetTemplates().find(name);
        if (hit != FormSetTemplates().end())
            return hit->second;
        if (zctFormSetList* templates = entity->GetFormSetTemplateList()) {
            for (zctFormSet* formSet : templates->GetFormSets()) {
                if (formSet != nullptr && QknNameOf(formSet) == name) {
                    FormSetTemplates()[name] = formSet;
                    return formSet;
                }
            }
        }
    }
    working.SetError("Cannot find formset: " + name);
    return nullptr;
}

zctForm* EntityVkrContext::FindFormTemplate(zctFormSet* formSetTemplate, const std::vector<std::string>& tokens,
                                            data::InstanceValue& working)
{
    // The form is the token before the last, the innermost level: for "S$A:B[2].F" that is B, with
    // its index dropped because copies share a template. Going through zctFormID and IdText brings
    // the id to the same form for the cache key and the look-up. With fewer than three tokens the
    // id is empty.
    const std::string formId = tokens.size() >= 3 ? IdText(zctFormID(Split(tokens[tokens.size() - 2]).id.c_str())) : "";
    zctForm* result = nullptr;
    if (formSetTemplate != nullptr) {
        const std::string key = std::string(formSetTemplate->GetIDText()) + ":" + formId;
        auto hit = FormTemplates().find(key);
        if (hit != FormTemplates().end()) {
            result = hit->second;
        } else {
            result = formSetTemplate->FindForm(zctFormID(formId.c_str()));
            // Stored even when null, so a form the set does not have is looked up once and
            // afterwards refused from the cache.
            FormTemplates()[key] = result;
        }
    }
    if (result == nullptr)
        working.SetError("Cannot find form: " + formId + "\n");
    return result;
}

zccForm* EntityVkrContext::FindForm(zccFormSet* formSet, const std::vector<std::string>& tokens,
                                    data::InstanceValue& working)
{
    // The cache's key: the form set's address, then the levels as written.
    const void* set = formSet;
    // A reference to the member, not a copy: the text keeps its capacity from call to call. The
    // raw pointer bytes in front keep equal level texts of two form sets apart; the error message
    // at the end cuts them off again.
    std::string& cacheKey = formKey;
    cacheKey.assign(reinterpret_cast<const char*>(&set), sizeof set);
    // The loop begins after the form set and stops before the last token, which is taken as the
    // field. All fields of one copy therefore share a cache entry, and a caller whose address has
    // no field must append a placeholder or lose its innermost level.
    for (size_t i = 1; i + 1 < tokens.size(); ++i) {
        if (i > 1)
            cacheKey += data::COLON_SEPARATOR;
        cacheKey += tokens[i];
        // An alpha index is refused also when the form is known already.
        if (const Indexed level = Split(tokens[i]); level.hasIndex)
            (void)IsRowNumberText(level.index);
    }
    if (formSet != nullptr) {
        // Most look-ups ask again for the form just found, or for the one found after it last time.
        if (const CachedForm* hit = formCache.Find(cacheKey)) {
            if (KeepsFormReads())
                if (const CachedForm* far = formCache.Ahead(kFormObjectAhead))
                    PrefetchLines(far->form, sizeof(zccValueForm));
            // found must always describe the form just returned: GetFieldValueFor compares its
            // slot block with the place of the value read to work out the hint for the next
            // prefetch.
            found = *hit;
            return hit->form;
        }
    }
    // The level path is needed only to look the form up or to name it in the error.
    data::FormLevelPath path;
    // SetLastCopyNumber and SetLastUuid apply to the level added last, so AddLevel has to come
    // first in each round. A level without brackets gets neither and leaves the choice of copy to
    // the form look-up.
    for (size_t i = 1; i + 1 < tokens.size(); ++i) {
        const Indexed level = Split(tokens[i]);
        path.AddLevel(zpString(level.id.c_str()), zpString());
        if (level.hasIndex) {
            if (IsRowNumberText(level.index))
                path.SetLastCopyNumber(zpString(level.index.c_str()));
            else
                path.SetLastUuid(zpString(level.index.c_str()));
        }
    }
    if (formSet != nullptr) {
        zccFormAddress address;
        address.SetFormSet(formSet);
        zpError error(0);
        path.AppendToFormAddress(error, address);
        // The error is tested twice, because building the address and finding the form can each
        // fail. Only a form found without error is cached; a failure is worked out afresh at the
        // next call.
        zccForm* form = error.IsOK() ? address.FindForm(error) : nullptr;
        if (form != nullptr && error.IsOK()) {
            CachedForm cached;
            cached.form = form;
            // Only a value form has a hash table to look ahead into. For another kind of form the
            // slot fields keep their defaults, and the form itself is still cached and returned.
            if (zccValueForm* valueForm = zccValueForm::DynamicCast(form)) {
                zpError ignored(0);
                uint16_t used = 0;
                cached.slots = valueForm->GetHashTable(ignored)->PeekFirstSlots(used);
                cached.slotBytes = used * sizeof(zccFormHashTable::Slot);
            }
            formCache.Enter(cacheKey, cached);
            found = cached;
            return form;
        }
    }
    working.SetError("Cannot find form: " + std::string(path.ToText().GetText()) + "  (" +
                     cacheKey.substr(sizeof set) + ")\n");
    return nullptr;
}

// Tells a row number from a UUID by length: 32 or more characters are a UUID, fewer a number. The
// length has to be tested before the first letter, since a UUID may well begin with one. So "3"
// gives true, a 32-character text false, and "A" throws a MappingException. An empty index also
// gives false.
bool EntityVkrContext::IsRowNumberText(const std::string& indexText)
{
    if (indexText.empty() || indexText.size() >= kUuidLength)
        return false;
    if (StartsWithLetter(indexText))
        ThrowMapping("Primary Tool alpha indices not supported: " + indexText + "\n");
    return true;
}

// Turns the text in a field's brackets into a table row. Unlike IsRowNumberText it records a bad
// index on working and does not throw. A result of 0 can mean an empty index, unreadable digits, a
// null form or a failure, so callers must check working.IsValid() before using the row.
uint16_t EntityVkrContext::GetTableIndex(zccForm* form, const std::string& fieldId, const std::string& indexText,
                                         data::InstanceValue& working)
{
    if (indexText.size() < kUuidLength) {
        if (indexText.empty())
            return 0;
        if (StartsWithLetter(indexText)) {
            working.SetError("Primary Tool alpha indices not supported: " + indexText + ": " + working.GetXPath() +
                             "\n");
            return 0;
        }
        return RowNumber(indexText);
    }
    if (form == nullptr)
        return 0;
    const auto failed = [&](const zpError& error) {
        working.SetError("Error: trying to determine the table index for uuid: " + indexText + ": " +
                         working.GetXPath() + "\n" + "error details: \n" + Printed(error));
        return uint16_t(0);
    };
    zpError error(0);
    const uint16_t number = form->GetFieldNumber(error, zctFormID(fieldId.c_str()));
    if (error.IsError())
        return failed(error);
    // The table is looked up under the template's lock, which is released at the end of this
    // block, before the record search starts. A field number of 0 or a field outside any table
    // leaves table at 0, which is reported as error 213.
    uint16_t table = 0;
    if (zctForm* formTemplate = form->GetFormTemplate()) {
        zctFormLockGuard locked(*formTemplate);
        table = number != 0 ? formTemplate->GetTableIndexOfField(number) : 0;
    }
    if (table == 0)
        return failed(zpError(213));
    uint16_t row = 0;
    form->FindRecordByUUID(error, indexText, table, row);
    if (error.IsError())
        return failed(error);
    return row;
}

// The opposite of GetTableIndex: takes a row number and gives the name of that row's record, which
// serves as its UUID. A wanted row of 0 or beyond the last used one gives an empty text with no
// error; a field outside a table, a failing fetch or an empty name is recorded on working.
std::string EntityVkrContext::GetTableRowUUID(zccForm* form, const std::string& fieldId, const std::string& indexText,
                                              data::InstanceValue& working)
{
    std::string result;
    if (form == nullptr || form->GetFormTemplate() == nullptr)
        return result;
    zctFormLockGuard locked(*form->GetFormTemplate());
    zpError error(0);
    zctFieldInfo info;
    if (form->GetFormTemplate()->GetFieldInfo(zctFormID(fieldId.c_str()), info).IsError() || info.mInTable == 0) {
        working.SetError("Error: CoreCopy field is not multi-copy: " + fieldId + ": " + working.GetXPath() + "\n");
        return result;
    }
    zccTable* table = form->GetTableOfArray(error, info.mTableIndex);
    if (error.IsError()) {
        working.SetError("Error: trying to determine the table uuid for index: " + indexText + ": " +
                         working.GetXPath() + "\n" + "error details: \n" + Printed(error));
        return result;
    }
    if (table == nullptr)
        return result;
    const uint16_t wanted = RowNumber(indexText);
    const uint16_t last = table->GetLastUsedRow(false);
    // The test for 0 ends the loop when the last used row is 65535: the 16-bit counter then wraps
    // to 0, which is still below last, and the walk would start over without end.
    for (uint16_t row = 1; row != 0 && row <= last; ++row) {
        zccRecord* record = table->GetRecord(error, row);
        if (error.IsError()) {
            working.SetError("Error: trying to fetch the record of row " + std::to_string(row) + " for: " +
                             working.GetXPath() + "\n" + "error details: \n" + Printed(error));
            break;
        }
        if (row == wanted && record != nullptr) {
            result = record->GetName();
            if (result.empty())
                working.SetError("Error: Empty uuid for: " + working.GetXPath() + " at index: " + std::to_string(row) +
                                 "\n");
            break;
        }
    }
    return result;
}

// Climbs to the outermost parent first and writes on the way back, so the levels come out from the
// outside in. A form A with UUID U1 holding a form B without one gives "A[U1]:B". The text is
// appended to out, which already holds the form set's part.
void EntityVkrContext::AppendFormUuidPath(zccForm* form, const data::InstanceValue& working, std::string& out)
{
    if (!working.IsValid() || form == nullptr)
        return;
    if (zccForm* parent = form->GetParentForm()) {
        AppendFormUuidPath(parent, working, out);
        out += data::COLON_SEPARATOR;
    }
    out += IdText(form->GetFormID());
    if (const std::string& uuid = form->GetUUIDText(); !uuid.empty())
        out.append("[").append(uuid).append("]");
}

// Rewrites the address from the form that was found, with the copy named as zccFormAddress writes
// it. An address without a form part, or one whose form set or form cannot be found, comes back
// unchanged; an empty result means that the form was found but its address could not be built.
std::string EntityVkrContext::ToVkrAddress(const std::string& address)
{
    std::vector<std::string> tokens = Tokens(address);
    const bool hasField = CountPieces(address, data::DOT_SEPARATOR) >= 2;
    if (CountPieces(address, data::DOLLAR_SEPARATOR) < 2 || tokens.empty())
        return address;
    data::InstanceValue working(address);
    zccFormSet* formSet = FindFormSet(tokens[0], working);
    if (!hasField)
        tokens.push_back("_dummy_");
    if (formSet == nullptr)
        return address;
    std::string out = QknNameOf(formSet) + data::DOLLAR_SEPARATOR;
    zccForm* form = FindForm(formSet, tokens, working);
    if (form == nullptr)
        return address;
    zpError error(0);
    const zccFormAddress formAddress(error, form);
    if (error.IsError())
        return std::string();
    if (!hasField)
        return out + formAddress.GetText().GetText();
    const Indexed field = Split(tokens.back());
    std::string index;
    // A row number goes through as written; a UUID is turned into the number of the row whose
    // record carries it.
    if (field.hasIndex)
        index = IsRowNumberText(field.index) ? field.index
                                             : std::to_string(GetTableIndex(form, field.id, field.index, working));
    return out + zccFieldAddressText(formAddress.GetText().GetText(), field.id, index);
}

std::string EntityVkrContext::ToQknAddress(const std::string& address)
{
    // Only addresses without a field are kept (a read asks for them copy by copy in the order
    // they were entered): a field's address is not looked for.
    if (KeepsFormReads() &&
        CountPieces(std::string_view(address).substr(0, address.find(data::BANG_SEPARATOR)), data::DOT_SEPARATOR) < 2) {
        // The condition cuts the address at the bang before it counts dots, as QknAddressOf does,
        // so a dot behind the bang does not make it a field address. The whole text, bang part
        // included, is what the kept answer was entered under.
        if (const KeptQkn* kept = keptQkn.FindInTurn(address))
            return kept->qkn.Str();
    }
    return QknAddressOf(address);
}

// Names form copies and table rows by UUID where ToVkrAddress uses numbers. If the form set or
// form is not found, the address comes back as given, including its part after the bang. If a
// row's UUID cannot be fetched the result is empty instead, so callers meet two different signs of
// failure.
std::string EntityVkrContext::QknAddressOf(const std::string& address)
{
    const std::string text = address.substr(0, address.find(data::BANG_SEPARATOR));
    // A field address's form part ends at its last separator, the dot before the field: the
    // copies' field addresses of one form share it, and what it resolves to is kept for the read.
    const size_t cut = text.find_last_of(data::FORM_ADDRESS_SEPARATORS);
    // For "S$A[1].F[2]" the cut falls on the dot, formPart is "S$A[1]." and the field token
    // "F[2]". The form is kept only if the last separator is a dot with text behind it; otherwise
    // the last token could be a form level, and the prefix would belong to a different form.
    const bool keepsForm = KeepsFormReads() && cut != std::string::npos && cut + 1 < text.size() &&
                           text[cut] == data::DOT_SEPARATOR[0];
    const std::string_view formPart = std::string_view(text).substr(0, cut == std::string::npos ? 0 : cut + 1);
    // Both the kept and the freshly resolved form end here, so the two ways give the same text. A
    // row number is exchanged for the record's UUID, while an index that is a UUID already is
    // copied as it stands.
    const auto withField = [&](zccForm* form, const std::string& fieldToken, data::InstanceValue& working,
                               std::string& out) -> std::string {
        const Indexed field = Split(fieldToken);
        out += data::DOT_SEPARATOR + field.id;
        if (field.hasIndex) {
            if (IsRowNumberText(field.index)) {
                const std::string uuid = GetTableRowUUID(form, field.id, field.index, working);
                if (!working.IsValid())
                    return std::string();
                out += "[" + uuid + "]";
            } else {
                out += "[" + field.index + "]";
            }
        }
        return working.IsValid() ? out : address;
    };
    if (keepsForm) {
        // The piece counts repeat the tests the full way makes below, so a kept form answers only
        // for addresses that would also have got through as field addresses.
        if (const KeptForm* kept = keptForms.Find(formPart);
            kept != nullptr && CountPieces(text, data::DOLLAR_SEPARATOR) >= 2 &&
            CountPieces(text, data::DOT_SEPARATOR) >= 2) {
            if (const KeptForm* far = keptForms.Ahead(kFormObjectAhead))
                PrefetchLines(far->form, sizeof(zccValueForm));
            data::InstanceValue working(address);
            std::string out = kept->prefix.Str();
            return withField(kept->form, text.substr(cut + 1), working, out);
        }
    }
    std::vector<std::string> tokens = Tokens(text);
    const bool hasField = CountPieces(text, data::DOT_SEPARATOR) >= 2;
    if (CountPieces(text, data::DOLLAR_SEPARATOR) < 2 || tokens.empty())
        return address;
    data::InstanceValue working(address);
    zccFormSet* formSet = FindFormSet(tokens[0], working);
    if (!hasField)
        tokens.push_back("_dummy_");
    if (formSet == nullptr)
        return address;
    std::string out = QknNameOf(formSet) + data::DOLLAR_SEPARATOR;
    zccForm* form = FindForm(formSet, tokens, working);
    if (form == nullptr)
        return address;
    AppendFormUuidPath(form, working, out);
    if (hasField) {
        // Entered before withField appends to out, so the kept prefix ends with the form part and
        // serves the form's other fields too. The prefix is stored only while working is valid, as
        // a failed path would otherwise be repeated for the rest of the read.
        if (keepsForm && working.IsValid())
            keptForms.Enter(formPart, KeptForm{form, KeptText(out)});
        return withField(form, tokens.back(), working, out);
    }
    if (!working.IsValid())
        return address;
    if (KeepsFormReads()) {
        KeptQkn kept{KeptText(address), KeptText(out)};
        auto [entry, made] = keptQkn.Emplace(kept.address.View(), std::move(kept));
        // The key views the entry's own text, which lives as long as the entry.
        if (made)
            entry->first = entry->second.address.View();
    }
    return out;
}

// The arena is made at the first text, so a context that keeps none does not pay for it.
// DropFormReads empties the containers that hold these texts but leaves the arena in place for the
// next read.
data::PathText EntityVkrContext::KeptText(std::string_view text)
{
    if (!keptTexts)
        keptTexts = std::make_unique<data::PathTextArena>();
    return keptTexts->Make(text);
}

// ------------------------------------------------------------------ values

data::InstanceValue EntityVkrContext::GetValueFor(const std::string& address)
{
    if (lastValue != nullptr && lastValue->first == address)
        return lastValue->second;
    const size_t shape = ShapeHash(address);
    if (const auto* table = valueCache.Find(shape)) {
        if (const data::InstanceValue* hit = table->Find(address))
            return *hit;
    }
    // Once one read has asked for many values, addresses go into shared blocks kept for the
    // context's life; before that each has its own, so that a context made for a few takes no block.
    if (!valueTexts && ++valueMisses > kValueTextsFrom)
        valueTexts = std::make_unique<data::PathTextArena>();
    data::InstanceValue working(valueTexts ? valueTexts->Make(address) : data::PathText(address));
    const bool formUuid = address.find(data::BANG_SEPARATOR) != std::string::npos;
    const std::vector<std::string> tokens = Tokens(address);
    if (Incomplete(tokens, address))
        working.SetError("Incomplete address in GetValueFor(), need a formset, form, and field: " + address + "\n");
    // Each step runs only while working is valid, so the first error recorded is the one the
    // caller sees. The same chain is used in GetAttributeFor, GetFieldTypePlain and
    // GetLinkFieldValues.
    zccFormSet* formSet = working.IsValid() && !tokens.empty() ? FindFormSet(tokens[0], working) : nullptr;
    zccForm* form = working.IsValid() ? FindForm(formSet, tokens, working) : nullptr;
    if (working.IsValid()) {
        // Must come before the read below, since it uses the slot hint left by the previous field
        // read, which GetFieldValueFor then replaces. The form needs no null test here: FindForm
        // returns null only after recording an error.
        PrefetchSlotAhead();
        if (formUuid)
            working.SetValue(form->GetUUIDText());
        else
            GetFieldValueFor(form, tokens.back(), working);
    }
    if (working.IsValid() && KeepsFormReads()) {
        // No form changes while the read is open, so a value dropped here is read again as it was.
        lastRead.second = working;
        // The key views the path inside the stored value, so the value has to be assigned first.
        // In the other order the view would point at the path of the value being replaced.
        lastRead.first = lastRead.second.GetXPathView();
        lastValue = &lastRead;
    } else if (working.IsValid()) {
        auto [entry, made] = valueCache.For(shape).Emplace(working.GetXPathView(), working);
        if (!made)
            entry->second = working;
        // The key views the stored value's own path, which lives as long as the entry.
        entry->first = entry->second.GetXPathView();
        lastValue = entry;
    }
    return working;
}

// lastValue points at a cache entry or at lastRead, so it has to be reset together with both. The
// miss count starts again from 0, but a shared text block already made stays in use.
void EntityVkrContext::ClearValueCache()
{
    valueCache.Clear();
    lastValue = nullptr;
    lastRead = std::pair<std::string_view, data::InstanceValue>();
    valueMisses = 0;
    DropFormReads();
}

// To be called when forms are added, removed or replaced, since the cache and found hold plain
// pointers to forms and their slots. Values already read are left alone; ClearValueCache drops
// those.
void EntityVkrContext::ClearFormCache()
{
    formCache.Clear();
    found = CachedForm();
    DropFormReads();
}

// Reads nest: with a count of 2 the first end leaves everything kept, and the second brings it to
// 0 and drops it. An end without an open read changes nothing, as the count stops at 0.
void EntityVkrContext::EndFormRead()
{
    if (formReads > 0 && --formReads == 0)
        DropFormReads();
}

void EntityVkrContext::SetKeepFormReads(bool on)
{
    keepFormReads = on;
    DropFormReads();
}

void EntityVkrContext::DropFormReads()
{
    keptInstances.clear();
    keptQkn.clear();
    keptForms.Clear();
    keptSet = nullptr;
}

// Assumes that copies of one form keep a field at about the same offset in their slot blocks, so
// the offset of the value just read is applied to a form further on. The offset must lie within
// that form's block. A wrong guess costs a useless prefetch and does not change a result.
void EntityVkrContext::PrefetchSlotAhead() const noexcept
{
    if (slotHint == SIZE_MAX || !KeepsFormReads())
        return;
    if (const CachedForm* near = formCache.Ahead(kFormSlotAhead); near != nullptr && near->slots != nullptr &&
                                                                   slotHint < near->slotBytes)
        PrefetchLines(static_cast<const char*>(near->slots) + slotHint, sizeof(zccFormHashTable::Slot));
}

void EntityVkrContext::GetFieldValueFor(zccForm* form, const std::string& fieldToken, data::InstanceValue& working)
{
    const Indexed field = Split(fieldToken);
    const uint16_t row = field.hasIndex ? GetTableIndex(form, field.id, field.index, working) : 0;
    if (!working.IsValid())
        return;
    const void* value = nullptr;
    get_field_value(form, field.id, row, working, &value);
    // As numbers: the value need not lie in the block the form's slots lay in when it was found.
    const auto slots = reinterpret_cast<uintptr_t>(found.slots);
    const auto at = reinterpret_cast<uintptr_t>(value);
    // The hint is the value's distance from the start of the block. With slots at 4096, 640 bytes
    // long, a value at 4224 gives 128, while one at 4736 is just past the end and gives SIZE_MAX,
    // meaning no hint. A null value counts as address 0 and gives no hint either.
    slotHint = found.form == form && slots != 0 && at >= slots && at < slots + found.slotBytes ? size_t(at - slots)
                                                                                               : SIZE_MAX;
}

// A field without a stored value is no error: working stays valid, its value and attributes are
// not touched, and slot is not written. The form stays locked until the text has been made,
// because value points into the form's own storage.
void EntityVkrContext::get_field_value(zccForm* form, const std::string& fieldId, uint16_t row,
                                       data::InstanceValue& working, const void** slot)
{
    if (form == nullptr) {
        working.SetError("NULL form trying to get field value for: " + fieldId + "[" + std::to_string(row) + "]\n");
        return;
    }
    zccFormLockGuard locked(*form);
    zpError error(0);
    zccFormValue* value = form->GetFieldValue(error, zctFormID(fieldId.c_str()), row, false);
    if (error.IsError()) {
        working.SetError("Error attempting to get_field_value() for: " + fieldId +
                         " at element index: " + std::to_string(row) + "\n" + Printed(error));
        return;
    }
    if (value == nullptr)
        return;
    if (slot != nullptr)
        *slot = value;
    working.SetValueAttributes(AttributesOf(*value));
    zpError ignored(0);
    zpString text;
    // Types 4 to 6 are written by Format and a dynamic link as its signed 32-bit number, so data
    // with all 32 bits set gives "-1". The rest go through GetText, which also gets the form.
    // Errors while making the text are dropped, and working keeps whatever text came out.
    switch (value->GetType()) {
    case 4:
    case 5:
    case 6:
        value->Format(ignored, text, 3, 1);
        working.SetValue(text.GetText());
        break;
    case zccValue::kDynamicLink:
        working.SetValue(std::to_string(int32_t(value->GetData())));
        break;
    default:
        value->GetText(ignored, form, text, 3);
        working.SetValue(text.GetText());
        break;
    }
}

uint16_t EntityVkrContext::GetFieldStateFlags(const std::string& address)
{
    AttributeRequest request;
    request.kind = 0;
    GetAttributeFor(address, request);
    return request.result;
}

uint8_t EntityVkrContext::GetValueFlags(const std::string& address)
{
    AttributeRequest request;
    request.kind = 1;
    GetAttributeFor(address, request);
    return uint8_t(request.result);
}

// Resolves the address as GetValueFor does but bypasses the value cache and throws a
// MappingException on failure. request.kind chooses the word to read, 0 for the state flags and 1
// for the value flags. If the field has no value, request.result keeps what it held before the
// call.
void EntityVkrContext::GetAttributeFor(const std::string& address, AttributeRequest& request)
{
    data::InstanceValue working(address);
    const std::vector<std::string> tokens = Tokens(address);
    if (Incomplete(tokens, address))
        working.SetError("Incomplete address while trying to get the attribute for " + address + ". " +
                         "Need a formset, form, and field" + "\n");
    zccFormSet* formSet = working.IsValid() && !tokens.empty() ? FindFormSet(tokens[0], working) : nullptr;
    zccForm* form = working.IsValid() ? FindForm(formSet, tokens, working) : nullptr;
    if (working.IsValid())
        GetFieldAttribute(form, tokens.back(), working, request);
    if (!working.IsValid())
        ThrowMapping(working.GetErrorMessage());
}

void EntityVkrContext::GetFieldAttribute(zccForm* form, const std::string& fieldToken, data::InstanceValue& working,
                                         AttributeRequest& request)
{
    const Indexed field = Split(fieldToken);
    const uint16_t row = field.hasIndex ? GetTableIndex(form, field.id, field.index, working) : 0;
    if (!working.IsValid())
        ThrowMapping(working.GetErrorMessage());
    if (form == nullptr)
        ThrowMapping("NULL form trying to get field value for: " + field.id + "[" + std::to_string(row) + "]\n");
    zccFormLockGuard locked(*form);
    zpError error(0);
    zccFormValue* value = form->GetFieldValue(error, zctFormID(field.id.c_str()), row, false);
    if (error.IsError())
        ThrowMapping("Error attempting to get_field_value() for: " + field.id +
                     " at element index: " + std::to_string(row) + "\n" + Printed(error));
    if (value == nullptr)
        return;
    if (request.kind == 0)
        request.result = value->GetStateFlags();
    else if (request.kind == 1)
        request.result = value->GetFlags();
}

// Asks the form set's template by form and field id, so no form copy is looked up or has to exist.
// The form set itself must be present in the entity, because its template is reached through it.
std::string EntityVkrContext::GetPiiMaskType(const std::string& address)
{
    const std::vector<std::string> tokens = Tokens(address);
    if (tokens.size() <= 2)
        ThrowMapping("Incomplete address (need a formset, form and field): " + address + "\n");
    const zctFormID formId(tokens[tokens.size() - 2].c_str());
    const zctFormID fieldId(tokens.back().c_str());
    data::InstanceValue working(address);
    zccFormSet* formSet = FindFormSet(tokens[0], working);
    if (formSet == nullptr || formSet->GetFormSetTemplate() == nullptr)
        ThrowMapping(working.GetErrorMessage());
    zpString mask;
    formSet->GetFormSetTemplate()->GetFieldMaskType(mask, formId, fieldId);
    return mask.GetText();
}

uint8_t EntityVkrContext::GetFieldType(const std::string& address)
{
    // Without an entity the plain look-up refuses every address.
    if (!keepFormReads || entity == nullptr)
        return GetFieldTypePlain(address);
    // One buffer per thread, reused so that a hit makes no new text. It must still hold this
    // address's key after the plain look-up, which works because GetFieldTypePlain does not call
    // back into this method.
    thread_local std::string key;
    if (!FieldTypeKey(address, key))
        return GetFieldTypePlain(address);
    auto& kept = FieldTypesByAddress();
    if (auto hit = kept.find(key); hit != kept.end())
        return hit->second;
    // Throws when the address cannot be resolved, so the line that stores the answer is reached
    // only with a real one. A type of 0, given for a field the template does not know, is an
    // answer and is kept.
    const uint8_t type = GetFieldTypePlain(address);
    kept.emplace(key, type);
    return type;
}

// Works on templates alone, so it answers for a form of which the entity has no copy. Errors are
// gathered on working and thrown once at the end as a MappingException.
uint8_t EntityVkrContext::GetFieldTypePlain(const std::string& address)
{
    data::InstanceValue working(address);
    const std::vector<std::string> tokens = Tokens(address);
    if (Incomplete(tokens, address))
        working.SetError("Incomplete address in GetValueFor(), need a formset, form, and field: " + address + "\n");
    uint8_t type = 0;
    zctFormSet* formSetTemplate =
        working.IsValid() && !tokens.empty() ? FindFormSetTemplate(entity, tokens[0], working) : nullptr;
    zctForm* formTemplate = working.IsValid() ? FindFormTemplate(formSetTemplate, tokens, working) : nullptr;
    if (working.IsValid())
        type = GetFieldTypeOf(formTemplate, Split(tokens.back()).id, working);
    if (!working.IsValid())
        ThrowMapping(working.GetErrorMessage());
    return type;
}

uint8_t EntityVkrContext::GetFieldTypeOf(zctForm* formTemplate, const std::string& fieldId,
                                         data::InstanceValue& working)
{
    if (formTemplate == nullptr) {
        working.SetError("NULL form template trying to get field type for: " + fieldId + "\n");
        return 0;
    }
    const std::string key = IdText(formTemplate->GetFormID()) + ":" + fieldId;
    auto hit = FieldTypes().find(key);
    if (hit != FieldTypes().end())
        return hit->second;
    // The type is looked for in the cache first, so the fields are locked only the first time a
    // field is asked for. A failed lock returns without unlocking; after a successful one the
    // unlock below must be reached.
    const zpError locked = formTemplate->LockFields();
    if (locked.IsError()) {
        working.SetError("Error (" + std::to_string(locked.GetCode()) + ") attempting to UseFields() " +
                         "while trying to get field type for: " + fieldId + "\n");
        return 0;
    }
    zctFieldInfo info;
    // An unknown field gives 0 and no error. That 0 is stored like a real type and stays, since
    // ClearTemplateCaches does not touch this map.
    const uint8_t type = formTemplate->GetFieldInfo(zctFormID(fieldId.c_str()), info).IsOK() ? info.mKind : 0;
    FieldTypes()[key] = type;
    formTemplate->UnlockFields();
    return type;
}

void EntityVkrContext::GetLinkFieldValues(const std::string& address, std::string& data, std::string& linkedUuid)
{
    data::InstanceValue working(address);
    const std::vector<std::string> tokens = Tokens(address);
    if (Incomplete(tokens, address))
        working.SetError("Incomplete address in GetValueFor(), need a formset, form, and field: " + address + "\n");
    zccFormSet* formSet = working.IsValid() && !tokens.empty() ? FindFormSet(tokens[0], working) : nullptr;
    zccForm* form = working.IsValid() ? FindForm(formSet, tokens, working) : nullptr;
    if (working.IsValid()) {
        const Indexed field = Split(tokens.back());
        const uint16_t row = field.hasIndex ? GetTableIndex(form, field.id, field.index, working) : 0;
        if (working.IsValid())
            get_link_field_values(form, field.id, row, data, linkedUuid, working);
    }
    if (!working.IsValid())
        ThrowMapping(working.GetErrorMessage());
}

void EntityVkrContext::get_link_field_values(zccForm* form, const std::string& fieldId, uint16_t row,
                                             std::string& data, std::string& linkedUuid,
                                             data::InstanceValue& working)
{
    const std::string where = fieldId + " at element index: " + std::to_string(row) + "\n";
    if (form == nullptr) {
        working.SetError("NULL form trying to get link field value for: " + fieldId + "[" + std::to_string(row) + "]\n");
        return;
    }
    zccFormLockGuard locked(*form);
    zpError error(0);
    zccFormValue* value = form->GetFieldValue(error, zctFormID(fieldId.c_str()), row, false);
    if (error.IsError()) {
        working.SetError("Error attempting to get_link_field_values() for: " + where + Printed(error));
        return;
    }
    if (value == nullptr)
        return;
    // data is written before the linked form is looked up, so it may be set even though the call
    // ends in an exception. If the field has no value, both outputs keep what the caller put in
    // them and nothing is thrown.
    data = std::to_string(int32_t(value->GetData()));
    zpError ignored(0);
    const uint16_t number = form->GetFieldNumber(ignored, zctFormID(fieldId.c_str()));
    zccForm* linked = form->GetLinkedForm(error, number, row);
    if (error.IsError() || linked == nullptr) {
        working.SetError("Error attempting to get linked form for: " + where + Printed(error));
        return;
    }
    linkedUuid = linked->GetUUIDText();
}

// ------------------------------------------------------------------ instances

std::vector<data::Instance> EntityVkrContext::FindInstances(const std::string& address)
{
    return FindInstancesHelper(address, false);
}

std::vector<data::Instance> EntityVkrContext::FindInstancesOrDefault(const std::string& address)
{
    return FindInstancesHelper(address, true);
}

// The address's shape decides: a form set alone is refused, an address with a dot lists the
// field's table rows, and one without lists the form's copies. orDefault matters only for rows.
std::vector<data::Instance> EntityVkrContext::FindInstancesHelper(const std::string& address, bool orDefault)
{
    // Only a form query's copies are kept, which the default does not change.
    const bool keep = KeepsFormReads();
    if (keep) {
        if (const std::vector<data::Instance>* kept = keptInstances.Find(address))
            return *kept;
    }
    const std::vector<std::string> tokens = Tokens(address);
    const size_t dotPieces = CountPieces(address, data::DOT_SEPARATOR);
    const size_t dollarPieces = CountPieces(address, data::DOLLAR_SEPARATOR);
    data::InstanceValue working(address);
    std::vector<data::Instance> result;
    if (dollarPieces == 0 || tokens.empty())
        working.SetError("Incomplete address (need at least a formset): " + address + "\n");
    zccFormSet* formSet = working.IsValid() ? FindFormSet(tokens[0], working) : nullptr;
    if (working.IsValid()) {
        if (dollarPieces == 1) {
            working.SetError("Formset-only address not supported for FindInstances(): " + address + "\n");
        } else if (dotPieces >= 2) {
            zccForm* form = FindForm(formSet, tokens, working);
            if (working.IsValid())
                result = GetFieldInstances(address, form, tokens.back(), orDefault, working);
        } else {
            result = FindFormInstances(formSet, tokens, working);
            if (keep && working.IsValid())
                keptInstances.Emplace(address, result);
        }
    }
    if (working.IsValid())
        return result;
    // A failure is one instance carrying the error, not an empty list. An empty list means that
    // the address was understood and nothing matched, so callers must look at the instance's
    // validity and not just at the size.
    return {data::Instance(working)};
}

std::vector<data::Instance> EntityVkrContext::GetFieldInstances(const std::string& address, zccForm* form,
                                                                const std::string& fieldToken, bool orDefault,
                                                                data::InstanceValue& working)
{
    std::vector<data::Instance> result;
    if (form == nullptr) {
        working.SetError("NULL form trying to get field instances for: " + fieldToken + "\n");
        return result;
    }
    zctForm* formTemplate = form->GetFormTemplate();
    if (formTemplate == nullptr) {
        working.SetError("NULL form template trying to get field instances for: " + fieldToken + "\n");
        return result;
    }
    // Two locks are needed, the template's fields and then the form's values, and they are
    // released in the opposite order. An early return between them must undo the first by hand, as
    // the branch for a failed value lock does.
    const zpError fieldsLocked = formTemplate->LockFields();
    if (fieldsLocked.IsError()) {
        working.SetError("Error (" + std::to_string(fieldsLocked.GetCode()) + ") attempting to UseFields() " +
                         "while trying to get field instances for: " + fieldToken + "\n");
        return result;
    }
    zpError error(0);
    form->LockValues(error);
    if (error.IsError()) {
        working.SetError("Error (" + std::to_string(error.GetCode()) + ") attempting to UseValues() " +
                         "while trying to get field instances for: " + fieldToken + "\n");
        formTemplate->UnlockFields();
        return result;
    }
    zctFieldInfo info;
    zccTable* table = nullptr;
    // A field that is unknown or outside a table leaves table null, and the result is then an
    // empty list with no error.
    if (formTemplate->GetFieldInfo(zctFormID(fieldToken.c_str()), info).IsOK() && info.mInTable != 0)
        table = form->GetTableOfArray(error, info.mTableIndex);
    if (error.IsOK() && table != nullptr) {
        const uint16_t last = table->GetLastUsedRow(false);
        // With no used row the caller gets two instances, the bare address and the address with
        // "[0]", so that there is something to work with. Without orDefault the list stays empty.
        if (orDefault && last == 0) {
            result.emplace_back(address);
            result.emplace_back(address + "[0]");
        } else {
            // The counter is wider than last on purpose of the loop's end: a 16-bit one would wrap
            // at 65535 and never exceed it. With last at 3 the addresses end in "[1]", "[2]" and
            // "[3]".
            for (uint32_t row = 1; row <= last; ++row)
                result.emplace_back(address + "[" + std::to_string(row) + "]");
        }
    }
    form->UnlockValues();
    formTemplate->UnlockFields();
    return result;
}

std::vector<data::Instance> EntityVkrContext::FindFormInstances(zccFormSet* formSet,
                                                                const std::vector<std::string>& tokens,
                                                                data::InstanceValue& working)
{
    std::vector<data::Instance> result;
    if (tokens.size() < 2)
        return result;
    std::vector<zccForm*> forms = get_forms(formSet, tokens[1], working);
    if (tokens.size() >= 3) {
        std::vector<zccForm*> deepest;
        // The first level's forms are starting points only. The search goes down from each, and
        // the forms found at the last level replace them as the result.
        for (zccForm* candidate : forms)
            CollectChildForms(formSet, candidate, 2, tokens, deepest, working);
        forms = deepest;
    }
    if (working.IsValid()) {
        // One path a copy, read in the order written: the paths of many copies are packed into
        // a few shared blocks, not one each.
        std::optional<data::PathTextArena> texts;
        if (forms.size() >= kPackedPathsFrom)
            texts.emplace();
        result.reserve(forms.size());
        std::string path;
        for (zccForm* form : forms) {
            path.assign(tokens[0]).append(data::DOLLAR_SEPARATOR);
            AppendFormUuidPath(form, working, path);
            result.emplace_back(texts ? texts->Make(path) : data::PathText(path));
        }
    }
    return result;
}

// Lists the forms with the token's id in the form set's own order. An index is compared with the
// form's UUID text and not taken as a copy number; without an index all copies match. Parents are
// not looked at here, which is left to CollectChildForms.
std::vector<zccForm*> EntityVkrContext::get_forms(zccFormSet* formSet, const std::string& formToken,
                                                  data::InstanceValue& working)
{
    std::vector<zccForm*> result;
    const Indexed level = Split(formToken);
    if (formSet == nullptr) {
        working.SetError("Error: NULL formset trying to get_forms() for: " + working.GetXPath() + "\n");
        return result;
    }
    const zctFormID id(level.id.c_str());
    for (uint16_t i = 0; i < formSet->GetFormCount(); ++i) {
        auto* form = dynamic_cast<zccForm*>(formSet->GetFormAt(i));
        if (form != nullptr && form->GetFormID() == id && (!level.hasIndex || form->GetUUIDText() == level.index))
            result.push_back(form);
    }
    return result;
}

// Goes down one token per call and keeps the forms whose parent is the very object passed in. With
// tokens S, A, B, C it is called with level 2 for each A, calls itself with level 3 for each B
// under that A, and there, since 3 + 1 equals the 4 tokens, collects the C forms.
void EntityVkrContext::CollectChildForms(zccFormSet* formSet, zccForm* parent, size_t level,
                                         const std::vector<std::string>& tokens, std::vector<zccForm*>& result,
                                         data::InstanceValue& working)
{
    if (level >= tokens.size())
        return;
    const std::vector<zccForm*> candidates = get_forms(formSet, tokens[level], working);
    for (zccForm* form : candidates) {
        if (!working.IsValid())
            return;
        if (form->GetParentForm() != parent)
            continue;
        if (level + 1 == tokens.size())
            result.push_back(form);
        else
            CollectChildForms(formSet, form, level + 1, tokens, result, working);
    }
}

} // namespace qkn
