// Pseudo-calc address building, form lookups and data checks.
#include "Src/High/SS/PsudCalc/pcMkAddr.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <string>

#include "Src/High/CC/CoreCopy/ccCopyP.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFAddrX.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/PsudCalc/pcActFrm.h"
#include "Src/High/SS/PsudCalc/pcExpnEv.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/Low/AT/PsudCalc/pcAtScpt.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/CT/CoreTmpl/ctTableList.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Turns the address elements stored in scripts into form and form-field addresses, expands
// addresses with open copy numbers into one per existing form, and looks up or examines the forms
// they lead to. Building goes outside in: form set, then each form level with its copy number,
// then field and row. The evaluator is shared state throughout: it supplies the current form set
// and copy path, and naming another form set changes it for what follows. Field addresses end in a
// cache of rows already checked. Errors travel in rError, and most entry points do nothing when it
// is already set.
static const char kThisFile[] = "pcMkAddr";

namespace {

// The two marker numbers stand in a copy or row position and mean that the real number is to be
// taken from the evaluator's copy path. They lie at the top of the 16-bit range and must be tested
// before a number is used as a plain copy or row.
constexpr uint16_t kIndexMarker = 65534;
constexpr uint16_t kCopyMarker = 65535;
constexpr uint16_t kMaxExpandDepth = 50;

bool IsMarker(uint16_t n) { return n == kIndexMarker || n == kCopyMarker; }

// The line comes in as an argument because __LINE__ expands where it is written; taken inside this
// helper it would be the same for every caller.
zpError AddressError(uint32_t reason, uint32_t line)
{
    return zpError(zccFormAddressException(kccErrAddressCheck, kThisFile, line, zccFormAddress(), reason));
}
constexpr uint32_t kReasonNoFormSet = 11;

// A 16-bit number from a stored value: a constant's own number (markers are
// not resolved here), anything else evaluated.
uint16_t NumberOf(zpError& rError, zpcExpnEvaluator& evaluator, const zpcAttValue& value, bool& constant)
{
    // The flag lets a caller tell a marker written in the script from a computed number that
    // happens to be 65534 or 65535. zpcMakeFieldAddress relies on it for rows and treats only the
    // constant as a marker.
    constant = false;
    if (value.GetKind() == 2) {
        zpcAttConstant c;
        rError = value.GetElement(c);
        constant = true;
        return rError.IsOK() ? c.GetNumber() : 0;
    }
    zpcGenericValue v;
    evaluator.Evaluate(rError, value, v);
    return rError.IsOK() ? v.GetShort(1) : 0;
}

zccFormSet* AsFormSet(zccFormSetBase* base) { return dynamic_cast<zccFormSet*>(base); }

zccEntity* EntityOf(zccFormSet* formSet) { return formSet ? formSet->GetEntity() : nullptr; }

std::string Upper(const char* text)
{
    std::string s(text ? text : "");
    // toupper is defined for unsigned char values and EOF, so a char that may be negative has to
    // be cast first.
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string IdText(const zctFormID& id)
{
    // Eight id characters and the terminating zero.
    char buffer[9];
    id.GetText(buffer);
    return buffer;
}

}  // namespace

// ---- address building ----

void zpcEvaluateToText(zpError& rError, zpString& out, const zpcAttValue& value, zpcExpnEvaluator& evaluator)
{
    // Clearing before the error test means the caller never sees text left from an earlier use,
    // even when nothing is evaluated. The text is that of element 1, the first.
    out.Clear();
    if (rError.IsError())
        return;
    zpcGenericValue v;
    evaluator.Evaluate(rError, value, v);
    v.GetText(rError, out, 1);
}

void zpcEvaluateToText(zpError& rError, zpString& out, const zpcAttValuePart& part, zpcExpnEvaluator& evaluator)
{
    out.Clear();
    if (rError.IsError() || !part.GetData())
        return;
    zpcAttValue value;
    part.GetValue(value);
    zpcEvaluateToText(rError, out, value, evaluator);
}

// Unlike the text forms above, a part without data leaves result as it was instead of clearing it,
// so a caller can set a default beforehand.
void zpcEvaluateValuePart(zpError& rError, zpcGenericValue& result, const zpcAttValuePart& part,
                          zpcExpnEvaluator& evaluator)
{
    if (rError.IsError() || !part.GetData())
        return;
    zpcAttValue value;
    part.GetValue(value);
    evaluator.Evaluate(rError, value, result);
}

// An element without a form set of its own gets the evaluator's current one, which may be null
// without an error being set. A named one is searched for in the entity of the current form set,
// so without a current form set or an entity a named set ends in an error.
zccFormSet* zpcResolveFormSet(zpError& rError, zpcExpnEvaluator& evaluator, const zpcAttFormAddress& element)
{
    if (rError.IsError())
        return nullptr;
    if (!element.HasFormSet())
        return evaluator.GetFormSet();
    zpcAttFormSetAddress setAddress;
    zpString id;
    if (element.GetFormSetAddress(setAddress))
        rError = setAddress.GetName(id);
    if (rError.IsError())
        return nullptr;
    zccEntity* entity = EntityOf(evaluator.GetFormSet());
    zccFormSet* found = entity ? AsFormSet(entity->FindFormSetByID(id)) : nullptr;
    if (!found)
        rError = AddressError(kReasonNoFormSet, __LINE__);
    return found;
}

void zpcResolveFormID(zpError& rError, zpcExpnEvaluator& evaluator, const zpcAttFormSpec& spec, zctFormID& id)
{
    uint16_t ignored = 0;
    zpcResolveCopyNumber(rError, evaluator, spec, id, ignored);
}

// Returns whether the spec itself supplied a copy number, which is a different matter from the
// number being nonzero: an explicit 0 returns true with copyNumber 0. The number may still be one
// of the markers, which zpcMakeFormAddress replaces from the copy path. On an error id and
// copyNumber may be half set and must not be used.
bool zpcResolveCopyNumber(zpError& rError, zpcExpnEvaluator& evaluator, const zpcAttFormSpec& spec, zctFormID& id,
                          uint16_t& copyNumber)
{
    id = zctFormID();
    copyNumber = 0;
    if (rError.IsError())
        return false;
    bool gave = false;
    zpcAttValue value;
    switch (spec.GetFormKind()) {
    case 0: {
        char chars[8];
        // The id buffer has no terminator and is handed on as raw characters, so any position
        // GetFormID does not fill must already hold a blank.
        std::memset(chars, ' ', sizeof chars);
        spec.GetFormID(chars);
        id.SetRaw(chars);
        break;
    }
    case 1: {
        zpString text;
        if (spec.GetIdValue(value))
            zpcEvaluateToText(rError, text, value, evaluator);
        id = zctFormID(text.GetText());
        break;
    }
    case 2: {
        // This kind takes both the id and the copy number from the last level of an evaluated form
        // address. It returns straight away, so the spec's own copy value and the template check
        // further down do not apply to it. A value that is not a form address leaves the id blank
        // and reports no number given, without an error.
        if (!spec.GetAddressValue(value))
            break;
        zpcGenericValue v;
        evaluator.Evaluate(rError, value, v);
        if (rError.IsOK() && v.IsFormAddress()) {
            std::unique_ptr<zccFormAddress> copy(v.GetFormAddressCopy(1));
            if (copy) {
                uint32_t last = 0;
                copy->GetLastLevel(id, last);
                copyNumber = uint16_t(copy->GetCopyNumberOf(id));
                gave = copyNumber != 0;
            }
        }
        return gave;
    }
    default:
        break;
    }
    if (rError.IsError())
        return false;
    if (spec.GetCopyValue(value)) {
        bool constant = false;
        copyNumber = NumberOf(rError, evaluator, value, constant);
        gave = true;
    }
    if (rError.IsOK() && spec.GetFormKind() == 1) {
        // A computed id must name a form; copy 1 of a single-copy form is copy 0.
        zccFormSet* formSet = evaluator.GetFormSet();
        zctFormSet* setTemplate = formSet ? formSet->GetFormSetTemplate() : nullptr;
        const zctForm* formTemplate = setTemplate ? setTemplate->FindForm(id) : nullptr;
        if (!setTemplate)
            rError = AddressError(kReasonNoFormSet, __LINE__);
        else if (!formTemplate)
            rError = AddressError(zccFormAddress::kReasonNoForm, __LINE__);
        else if (copyNumber == 1 && formTemplate->GetCopyType() == zccForm::kTypeSingle)
            copyNumber = 0;
    }
    return gave;
}

// Replaces the levels of out with those of the element. With omitLastLevel the result addresses
// the form above the one named. If a level fails, the levels before it stay in out, so the caller
// has to look at rError before using it.
void zpcMakeFormAddress(zpError& rError, zpcExpnEvaluator& evaluator, const zpcAttFormAddress& element,
                        zccFormAddress& out, bool omitLastLevel)
{
    if (rError.IsError())
        return;
    zccFormSet* formSet = zpcResolveFormSet(rError, evaluator, element);
    if (rError.IsError())
        return;
    // Saved before the clearing so that out keeps its form set when none could be resolved.
    zccFormSet* keep = out.GetFormSet();
    // The qualified call clears just the form part. zpcMakeFieldAddress passes a form-field
    // address here, and a virtual Clear would otherwise run the derived class's version.
    out.zccFormAddress::Clear();
    out.SetFormSet(formSet ? formSet : keep);
    if (formSet)
        evaluator.SetFormSet(formSet);
    zpcAttFormAddress specs;
    specs.SetData(element.GetData(), element.GetAvail());
    uint16_t count = specs.GetSpecCount();
    // The test for zero matters because count is unsigned: taking one from 0 would give 65535.
    if (omitLastLevel && count > 0)
        --count;
    const zccCopyPath* path = evaluator.GetCopyPath();
    uint16_t j = 0;
    specs.RewindSpecs();
    zpcAttFormSpec spec;
    for (uint16_t i = 0; i < count && specs.GetNextSpec(spec); ++i) {
        zctFormID id;
        uint16_t c = 0;
        const bool gave = zpcResolveCopyNumber(rError, evaluator, spec, id, c);
        if (rError.IsError())
            return;
        // j is the position in the copy path that belongs to the next numbered level. With a path
        // of 5, 2, a first level that gives copy 5 moves j to 1, and a second level that inherits
        // then takes 2. A level without a copy number, or with an explicit 0, leaves j where it
        // is, so single-copy forms between numbered ones do not shift the rest.
        bool fromPath = false;
        if (IsMarker(c))
            fromPath = true;
        else if (gave && c != 0)
            ++j;
        else if (!gave && spec.GetInheritFlag())
            fromPath = true;
        else if (!gave)
            c = 0;
        // The path advances only when a number is taken or given.
        if (fromPath && path && j < path->GetCount())
            c = path->GetAt(j++);
        out.AppendLevel(rError, id, c, 1);
        if (rError.IsError())
            return;
    }
}

// Works in a fixed order: form set, form levels, field id, row. Each step depends on the one
// before, since computed form ids are looked up in the evaluator's form set and a computed field
// id needs the template of the finished form address. An element without the field flag stops
// after the form part.
void zpcMakeFieldAddress(zpError& rError, zpcExpnEvaluator& evaluator, const zpcAttFormFieldAddress& element,
                         zccFormFieldAddress& out)
{
    if (rError.IsError())
        return;
    if (!evaluator.GetFormSet()) {
        rError = zpCodedError(kccErrAddressNoFormSet, kThisFile, __LINE__, "no current form set");
        return;
    }
    if (element.GetFormSetNameFlag() == 1) {
        zpcAttValue nameValue;
        zpString name;
        if (element.GetFormSetNameValue(nameValue))
            zpcEvaluateToText(rError, name, nameValue, evaluator);
        if (rError.IsError())
            return;
        zccEntity* entity = EntityOf(evaluator.GetFormSet());
        zccFormSet* found = entity ? AsFormSet(entity->FindFormSetByID(name)) : nullptr;
        if (!found && entity && !name.IsEmpty())
            found = AsFormSet(entity->FindFormSetByQknName(name.GetText()));
        if (!found) {
            rError = AddressError(kReasonNoFormSet, __LINE__);
            return;
        }
        // Both are set before the form part is built: out carries the set into the address, while
        // the evaluator's copy decides where computed ids and copy numbers are resolved.
        out.SetFormSet(found);
        evaluator.SetFormSet(found);
    } else
        out.SetFormSet(evaluator.GetFormSet());
    zpcAttFormAddress form;
    if (element.GetFormAddress(form))
        zpcMakeFormAddress(rError, evaluator, form, out, false);
    if (rError.IsError() || !element.GetFieldFlag())
        return;
    zpcAttFieldAddress field;
    if (!element.GetFieldAddress(field))
        return;
    zctFormID id;
    // The form-field address's own flag says whether the id is computed, not the field address's.
    const uint8_t computedFlag = element.GetComputedFlag();
    if (computedFlag == 1) {
        zpcAttValue idValue;
        zpString text;
        if (field.GetFieldValue(idValue))
            zpcEvaluateToText(rError, text, idValue, evaluator);
        if (rError.IsError())
            return;
        id = zctFormID(text.GetText());
        // A separate error object keeps the lookup's outcome apart until it is known to have
        // failed; a lookup that ends without an error but finds no template gets its own reason
        // below.
        zpError lookup(0);
        zctForm* formTemplate = out.FindFormTemplate(lookup);
        if (lookup.IsError()) {
            rError = lookup;
            return;
        }
        if (!formTemplate) {
            rError = AddressError(zccFormAddress::kReasonNoForm, __LINE__);
            return;
        }
        formTemplate->LockFields(rError);
        if (rError.IsError())
            return;
        // A field named at run time cannot rely on the table flag stored with the element, so the
        // flag is set again from the template. The fields have to stay locked while the table is
        // looked up.
        field.SetTableFlag(formTemplate->FindTableOfField(id) != 0 ? 1 : 0);
        formTemplate->UnlockFields();
    } else {
        char chars[8];
        std::memset(chars, ' ', sizeof chars);
        field.GetFieldID(chars);
        id.SetRaw(chars);
    }
    const bool table = field.GetTableFlag() != 0;
    uint16_t row = 0;
    bool marker = false;
    zpcAttValue indexValue;
    if (field.GetIndexValue(indexValue)) {
        bool constant = false;
        row = NumberOf(rError, evaluator, indexValue, constant);
        if (rError.IsError())
            return;
        // A row that was evaluated is taken literally, even if it equals a marker. A table field
        // with no index at all is treated like a marker, so it also takes its row from the path.
        marker = constant && IsMarker(row);
    } else
        marker = table;
    if (marker && computedFlag == 0) {
        const zccCopyPath* path = evaluator.GetCopyPath();
        // The row is the innermost number of the path: with a path of 1, 4 the row becomes 4.
        // Without a path, or with an empty one, row stays as it was read.
        if (path && path->GetCount() > 0)
            row = path->GetAt(uint16_t(path->GetCount() - 1));
    }
    zpcFieldInfoCache::SetFieldAddress(rError, out, id, row, table);
}

// ---- the field-index cache ----

namespace {

// Entries belong to one form set at a time and are kept sorted by template and field id. The
// highest index in an entry is the largest row that passed the check for that field, so any row
// from 1 up to it can skip the check.
struct FieldCache {
    zccFormSet* formSet = nullptr;
    std::vector<zpcFieldInfoCache::Entry> entries;
};
FieldCache& Cache()
{
    static FieldCache cache;
    return cache;
}

bool Before(const zpcFieldInfoCache::Entry& a, const zctForm* formTemplate, const zctFormID& id)
{
    // std::less gives a total order even for pointers to unrelated objects, which the plain
    // operator does not promise. Entries of one template therefore stand together, ordered among
    // themselves by the eight raw id characters.
    if (a.formTemplate != formTemplate)
        return std::less<const zctForm*>()(a.formTemplate, formTemplate);
    return std::memcmp(a.fieldID.GetChars(), id.GetChars(), 8) < 0;
}

}  // namespace

// Sets the field in out and avoids repeating the row check for table fields. For a new field, row
// 5 is checked and recorded as 5; row 3 then passes as forced, while row 7 is checked again and
// raises the record to 7. A failed check leaves the record unchanged.
void zpcFieldInfoCache::SetFieldAddress(zpError& rError, zccFormFieldAddress& out, const zctFormID& fieldID,
                                        uint16_t row, bool tableField)
{
    if (rError.IsError())
        return;
    FieldCache& cache = Cache();
    // Another form set makes the old entries meaningless, so they are dropped together. Reserving
    // the full size up front keeps later insertions from reallocating.
    if (cache.formSet != out.GetFormSet() || cache.entries.empty()) {
        cache.formSet = out.GetFormSet();
        cache.entries.clear();
        cache.entries.reserve(kMaxEntries);
    }
    bool force = false;
    Entry* entry = nullptr;
    zpError ignored(0);
    const zctForm* formTemplate = nullptr;
    if (row == 0 && !tableField)
        force = true;
    else if (row > 0 && tableField && (formTemplate = out.FindFormTemplate(ignored)) != nullptr) {
        auto at = std::find_if(cache.entries.begin(), cache.entries.end(),
                               [&](const Entry& e) { return !Before(e, formTemplate, fieldID); });
        if (at != cache.entries.end() && at->formTemplate == formTemplate && at->fieldID == fieldID) {
            force = at->highestIndex >= row;
        } else {
            if (cache.entries.size() >= kMaxEntries) {
                // A full cache gives up the entry that sorts last, not the oldest. Removing it
                // invalidates the end iterator, so an insertion point at the end has to be fetched
                // anew.
                const bool last = at == cache.entries.end();
                cache.entries.pop_back();
                if (last)
                    at = cache.entries.end();
            }
            // Validated only once the check below passes.
            at = cache.entries.insert(at, Entry{formTemplate, fieldID, 0});
        }
        entry = &*at;
    }
    out.Set(rError, fieldID, row, force);
    if (rError.IsOK() && !force && row > 0 && entry)
        entry->highestIndex = row;
}

uint16_t zpcFieldInfoCache::GetCount() { return uint16_t(Cache().entries.size()); }

// Counts from 0. The pointer goes straight into the cache's storage, so it holds good just until
// the next call that adds, drops or clears entries.
const zpcFieldInfoCache::Entry* zpcFieldInfoCache::GetAt(uint16_t index)
{
    return index < Cache().entries.size() ? &Cache().entries[index] : nullptr;
}

// Entries recognise a template by its address alone, so they must not be kept past the life of the
// templates; after this call the next lookup starts afresh.
void zpcFieldInfoCache::Clear()
{
    Cache().entries.clear();
    Cache().formSet = nullptr;
}

// ---- expansion ----

namespace {

// How many forms ahead a walk over all copies asks for.
constexpr size_t kLookAhead = 4;

// The nearest of form and its parents with the id; null when none has it.
zccForm* NearestWithID(zccForm* form, const zctFormID& id)
{
    for (zccForm* f = form; f; f = f->GetParentForm())
        if (f->GetFormID() == id)
            return f;
    return nullptr;
}

zpcFormAddrInfoList CopyLevels(zpError& rError, const zpcFormAddrInfoList& levels)
{
    // Each level is copied in full because the list owns its elements and every branch of the
    // expansion writes its own copy number. Running out of memory returns an empty list together
    // with an error, never a shortened one.
    zpcFormAddrInfoList copy;
    for (const auto& l : levels) {
        auto* c = new (std::nothrow) zpcFormAddrInfo;
        if (!c) {
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an address level");
            copy.clear();
            return copy;
        }
        c->formID = l->formID;
        c->copyNumber = l->copyNumber;
        c->formSetID = l->formSetID;
        copy.emplace_back(c);
    }
    return copy;
}

}  // namespace

// Fills in one open level per call, the outermost first, and calls itself for each form that fits
// until no multi-copy level has number 0; then one address is added to out. With two open levels,
// the first having copies 1 and 2, it branches twice and each branch expands the second. The
// caller's levels are always taken and left empty, and an error empties out, including addresses
// already gathered.
void zpcExpandFormAddresses(zpError& rError, zpcExpnEvaluator& evaluator, const zccFormAddress* context,
                            zpcFormAddrInfoList& levels, zpcFormAddressList& out, uint16_t depth)
{
    zpcFormAddrInfoList owned = std::move(levels);
    levels.clear();
    if (rError.IsError())
        return;
    // Every recursion should settle one level, so the depth normally stays at the number of open
    // levels. The limit stops an expansion in which a level still has copy number 0 after being
    // filled in.
    if (depth > kMaxExpandDepth) {
        rError = zpCodedError(kccErrAddressCheck, kThisFile, __LINE__, "form addresses nest too deeply");
        out.clear();
        return;
    }
    zccFormSet* current = evaluator.GetFormSet();
    if (!current)
        return;
    zccEntity* entity = current->GetEntity();
    zccFormSet* formSet = nullptr;
    size_t expand = owned.size();
    for (size_t i = 0; i < owned.size(); ++i) {
        const zpcFormAddrInfo& level = *owned[i];
        formSet = entity ? AsFormSet(entity->FindFormSetByID(level.formSetID)) : nullptr;
        zctFormSet* setTemplate = formSet ? formSet->GetFormSetTemplate() : nullptr;
        if (!setTemplate) {
            rError = zpCodedError(kccErrAddressNoFormSet, kThisFile, __LINE__, "a level's form set is missing");
            out.clear();
            return;
        }
        const zctForm* formTemplate = setTemplate->FindForm(level.formID);
        if (!formTemplate) {
            rError = zpCodedError(kccErrAddressNoForm, kThisFile, __LINE__, "a level's form does not exist");
            out.clear();
            return;
        }
        if (zpcIsMultiCopyForm(formTemplate) && level.copyNumber == 0) {
            expand = i;
            break;
        }
        if (context) {
            // The context pins copy numbers: if it holds copy 2 of a form and the level says 3,
            // this branch yields no address and no error. A 0 on either side does not conflict.
            const uint32_t fixed = context->GetCopyNumberOf(level.formID);
            if (level.copyNumber != 0 && fixed != 0 && fixed != level.copyNumber)
                return;
        }
    }
    if (expand < owned.size()) {
        const zctFormID id = owned[expand]->formID;
        const std::vector<zccFormBase*> forms = formSet->GetFormsByFormID(id);
        for (size_t at = 0; at < forms.size(); ++at) {
            // Every copy of an employer's W-2 is read here, each a cold object past the cache:
            // asking for a few ahead lets their loads overlap instead of waiting one by one.
            if (at + kLookAhead < forms.size())
                __builtin_prefetch(forms[at + kLookAhead]);
            zccFormBase* base = forms[at];
            auto* form = dynamic_cast<zccForm*>(base);
            if (!form)
                continue;
            // The candidate must sit under the copies already fixed. For each other numbered level
            // the nearest form upwards with that id has to carry the same number; a level that
            // does not occur among the candidate and its parents cannot rule it out.
            bool agrees = true;
            for (size_t i = 0; i < owned.size() && agrees; ++i) {
                if (i == expand || owned[i]->copyNumber == 0)
                    continue;
                zccForm* near = NearestWithID(form, owned[i]->formID);
                agrees = !near || near->GetCopyNumber() == owned[i]->copyNumber;
            }
            if (!agrees)
                continue;
            zpcFormAddrInfoList copy = CopyLevels(rError, owned);
            if (rError.IsError())
                break;
            copy[expand]->copyNumber = form->GetCopyNumber();
            zpcExpandFormAddresses(rError, evaluator, context, copy, out, uint16_t(depth + 1));
            if (rError.IsError())
                break;
        }
        if (rError.IsError())
            out.clear();
        return;
    }
    auto* address = new (std::nothrow) zccFormAddress;
    if (!address) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a form address");
        out.clear();
        return;
    }
    std::unique_ptr<zccFormAddress> made(address);
    // The address takes the form set of the last level, which is what formSet holds once the loop
    // above has run through.
    made->SetFormSet(formSet);
    for (const auto& level : owned)
        made->AppendLevel(rError, level->formID, level->copyNumber, 1);
    if (rError.IsError()) {
        out.clear();
        return;
    }
    out.push_back(std::move(made));
}

void zpcBadFieldAddressFallback(zpError& rError, const zpcAttValue& value, zpcGenericValue& result)
{
    // Acts just on a failed evaluation of a form-field address whose id was computed: the error is
    // cleared and the text becomes the result. Any other error stays, and a failure to read the
    // element here is dropped in favour of the original one.
    if (rError.IsOK() || value.GetKind() != 7)
        return;
    zpcAttFormFieldAddress element;
    if (value.GetElement(element).IsError() || element.GetComputedFlag() == 0)
        return;
    rError = zpError(0);
    result.SetText(rError, "Bad Form Field Address", 1);
}

// ---- lookups and data checks ----

void zpcSetFieldValue(zpError& rError, zccForm* form, uint16_t fieldNumber, uint16_t elementIndex, zccValue* value)
{
    // The function takes over value in every case: it is deleted on the paths that never reach the
    // form, and handed to the form otherwise. The caller must not use or delete it afterwards.
    if (rError.IsError()) {
        delete value;
        return;
    }
    if (!form) {
        delete value;
        rError = zpCodedError(kccErrAddressNoForm, kThisFile, __LINE__, "no form to store into");
        return;
    }
    form->SetValue(rError, fieldNumber, elementIndex, value, 0, nullptr, 0, 0xFFFF, 0xFF);
}

bool zpcIsMultiCopyForm(const zctForm* formTemplate)
{
    if (formTemplate == nullptr)
        return false;
    const uint16_t kind = formTemplate->GetCopyType();
    // An associated form counts as multi-copy unless its limit is exactly 1, so a limit of 0
    // counts as multi-copy too.
    return kind == zccForm::kTypeMulti || (kind == zccForm::kTypeAssociated && formTemplate->GetMaxCopies() != 1);
}

// Finds the first form whose own copy path is the beginning of the given one. For the path 2, 1, 3
// a form at 2, 1 matches, while one at 2, 2 or one with four numbers does not. A form with an
// empty path matches any path.
zccForm* zpcFindFormByCopyPath(zccFormSet* formSet, const zctFormID& formID, const zccCopyPath& path)
{
    if (!formSet)
        return nullptr;
    for (zccFormBase* base : formSet->GetFormsByFormID(formID)) {
        auto* form = dynamic_cast<zccForm*>(base);
        if (!form)
            continue;
        const zccCopyPath& own = form->GetCopyPath();
        if (own.GetCount() > path.GetCount())
            continue;
        bool prefix = true;
        for (uint16_t i = 0; i < own.GetCount() && prefix; ++i)
            prefix = own.GetAt(i) == path.GetAt(i);
        if (prefix)
            return form;
    }
    return nullptr;
}

// Tries the whole address first and then its leading parts, one level longer each time, keeping
// the last form found. For three levels the parts have one and two levels. A part that finds
// nothing does not end the search. Lookups run on copies, so neither address nor partial is
// touched by them.
zccForm* zpcFindDeepestExistingForm(zpError& rError, const zccFormAddress& address)
{
    if (rError.IsError())
        return nullptr;
    zccFormAddress whole(address);
    if (zccForm* form = whole.FindForm(rError))
        return form;
    if (rError.IsError() || !address.GetFormSet())
        return nullptr;
    zccFormAddress partial;
    partial.SetFormSet(address.GetFormSet());
    zccForm* found = nullptr;
    for (uint16_t i = 0; i + 1 < address.GetLevelCount(); ++i) {
        zctFormID id;
        uint32_t number = 0;
        address.GetLevel(rError, i, id, number);
        partial.AppendLevel(rError, id, number, 1);
        if (rError.IsError())
            return nullptr;
        zccFormAddress probe(partial);
        zccForm* form = probe.FindForm(rError);
        if (rError.IsError())
            return nullptr;
        if (form)
            found = form;
    }
    return found;
}

// Walks from the form up through the templates above it and answers true at the first multi-copy
// form whose id does not occur in the address's text. Both sides are put in upper case, so the
// comparison ignores case. A null address counts as naming no form.
bool zpcAddressLacksMultiCopyLevel(zctFormSet* formSetTemplate, const zctFormID& formID, const zccFormAddress* address)
{
    if (!formSetTemplate)
        return false;
    const std::string text = address ? Upper(address->GetText().GetText()) : std::string();
    const zctForm* formTemplate = formSetTemplate->FindForm(formID);
    // A template chain that loops ends after as many steps as an address has levels.
    for (uint16_t step = 0; formTemplate && step <= kMaxExpandDepth; ++step) {
        if (zpcIsMultiCopyForm(formTemplate) && text.find(Upper(IdText(formTemplate->GetFormID()).c_str())) == std::string::npos)
            return true;
        const zctFormID above = const_cast<zctForm*>(formTemplate)->GetString11();
        formTemplate = above.IsBlank() ? nullptr : formSetTemplate->FindForm(above);
    }
    return false;
}

// False means the tree has data or that this could not be established: a null form and any error
// also give false. Children that are not ordinary forms are passed over, and the first child with
// data ends the walk.
bool zpcIsFormTreeEmpty(zpError& rError, zccForm* form, uint16_t mode)
{
    if (rError.IsError() || form == nullptr)
        return false;
    if (form->HasData(rError, mode == 1) || rError.IsError())
        return false;
    for (uint16_t i = 0; i < form->GetChildCount(); ++i) {
        auto* child = dynamic_cast<zccForm*>(form->GetChildAt(i));
        if (child != nullptr && !zpcIsFormTreeEmpty(rError, child, mode))
            return false;
    }
    return rError.IsOK();
}

namespace {

constexpr uint16_t kFlaggedBits = 0x104;
constexpr uint16_t kIgnoredBits = 0x1002;

}  // namespace

// Sorts one value into three outcomes: flagged, which raises counter; real data, which sets found;
// or neither. Fields of the second group never set found, though a flagged value in one is still
// counted.
void zpcCheckValueForData(zpError& rError, zccForm* form, const zccFormValue& value, uint32_t& counter, bool& found)
{
    if (rError.IsError())
        return;
    if (value.GetType() == 1 || value.GetType() == 2)
        return;
    const uint16_t state = value.GetStateFlags();
    // The flagged bits are tested before the ignored ones, so they win when both are set: state
    // 0x1004 shares bit 4 with 0x104 and is counted, although 0x1000 alone would be ignored.
    if (state & kFlaggedBits) {
        ++counter;
        return;
    }
    if (state & kIgnoredBits)
        return;
    zctForm* formTemplate = form->GetFormTemplate();
    if (!formTemplate) {
        rError = zpCodedError(kccErrAddressNoForm, kThisFile, __LINE__, "a form without its template");
        return;
    }
    formTemplate->LockFields(rError);
    if (rError.IsError())
        return;
    const bool second = formTemplate->IsSecondGroupField(value.GetFieldNumber());
    formTemplate->UnlockFields();
    if (!second)
        found = true;
}

namespace {

// Every value of the form, then its child forms (those attached within
// [first, last] when both are set).
void ScanForm(zpError& rError, zccForm* form, uint32_t& counter, bool& found);

void ScanChildren(zpError& rError, zccForm* form, uint16_t first, uint16_t last, uint32_t& counter, bool& found)
{
    for (uint16_t i = 0; i < form->GetChildCount() && !found && rError.IsOK(); ++i) {
        auto* child = dynamic_cast<zccForm*>(form->GetChildAt(i));
        if (!child)
            continue;
        const uint16_t at = child->GetParentFieldNumber();
        if (first != 0 && last != 0 && (at < first || at > last))
            continue;
        // Each child is counted separately, so one with five flagged values adds 1 to the caller's
        // counter, not 5. Its own children are scanned without the field range, which applies just
        // to this level.
        uint32_t inner = 0;
        bool innerFound = false;
        ScanForm(rError, child, inner, innerFound);
        if (innerFound)
            found = true;
        else if (rError.IsOK() && inner != 0)
            ++counter;
    }
}

void ScanForm(zpError& rError, zccForm* form, uint32_t& counter, bool& found)
{
    form->LockValues(rError);
    if (rError.IsError())
        return;
    const uint16_t n = form->GetValueCount();
    for (uint16_t i = 0; i < n && !found && rError.IsOK(); ++i) {
        zccFormValue* v = form->GetValueAt(rError, i);
        if (v)
            zpcCheckValueForData(rError, form, *v, counter, found);
    }
    // Reached after an error in the loop as well, so the lock is always released. It is given up
    // before the child forms are scanned, each of which locks its own values.
    form->UnlockValues();
    if (!found && rError.IsOK())
        ScanChildren(rError, form, 0, 0, counter, found);
}

void CheckField(zpError& rError, zccForm* form, uint16_t fieldNumber, uint16_t index, uint32_t& counter, bool& found)
{
    zccFormValue* v = form->GetValue(rError, fieldNumber, index, false);
    if (v && rError.IsOK())
        zpcCheckValueForData(rError, form, *v, counter, found);
}

// The rows of the table the id names (a field array by its table id); 0 when it names none.
uint16_t TableRows(zpError& rError, zccForm* form, const zctFormID& tableID)
{
    zctForm* formTemplate = form->GetFormTemplate();
    if (formTemplate == nullptr)
        return 0;
    rError = formTemplate->LockFields();
    if (rError.IsError())
        return 0;
    const zctTable* table = formTemplate->GetTable(formTemplate->FindTable(tableID));
    const uint16_t rows = table != nullptr ? table->GetRowCount() : 0;
    formTemplate->UnlockFields();
    return rows;
}

// The id is one of the form's fields or field arrays, and row (when given) lies within its table.
bool FieldFits(zpError& rError, zccForm* form, const zctFormID& fieldID, uint16_t row)
{
    // An id that is no field may still name a whole table, so the failed lookup's error is dropped
    // before that is tried. In a table of 10 rows, row 10 fits and row 11 does not; row 0 means no
    // particular row and fits.
    if (form->GetFieldNumber(rError, fieldID) == 0 || rError.IsError()) {
        rError = 0;
        const uint16_t rows = TableRows(rError, form, fieldID);
        return rError.IsOK() && rows > 0 && row <= rows;
    }
    if (row == 0)
        return true;
    const uint16_t rows = form->GetTableRowCountOfFieldByID(rError, fieldID);
    return rError.IsOK() && row <= rows;
}

}  // namespace

// Looks at the listed fields if there is a list, else at one row of a table and the child forms
// attached to its fields, else at the whole form with all its children. An array id with index 0
// falls into the last case. The answer is true when something flagged and no real data turned up,
// so an empty form gives false.
bool zpcFormHasOnlyFlaggedData(zpError& rError, zccForm* form, const zctFormID* arrayID, uint16_t elementIndex,
                               const std::vector<zctFormID>* fieldIDs)
{
    if (rError.IsError() || !form)
        return false;
    uint32_t counter = 0;
    bool found = false;
    if (fieldIDs) {
        form->LockValues(rError);
        if (rError.IsError())
            return false;
        for (size_t i = 0; i < fieldIDs->size() && !found && rError.IsOK(); ++i) {
            // An id the form does not have gives number 0 and is skipped without an error.
            const uint16_t number = form->GetFieldNumber(rError, (*fieldIDs)[i]);
            if (rError.IsOK() && number != 0)
                CheckField(rError, form, number, elementIndex, counter, found);
        }
        form->UnlockValues();
    } else if (arrayID && elementIndex != 0) {
        zctTable* table = form->FindTemplateTableByID(*arrayID);
        if (!table) {
            rError = zpCodedError(kccErrAddressNoForm, kThisFile, __LINE__, "the form has no such table");
            return false;
        }
        const uint16_t first = table->GetFirstField();
        const uint16_t last = table->GetLastField();
        form->LockValues(rError);
        if (rError.IsError())
            return false;
        // The test for 0 covers a table without a first field and also ends the loop if last is
        // 65535, where the 16-bit f would wrap round to 0 and never exceed it.
        for (uint16_t f = first; f != 0 && f <= last && !found && rError.IsOK(); ++f)
            CheckField(rError, form, f, elementIndex, counter, found);
        form->UnlockValues();
        if (!found && rError.IsOK())
            ScanChildren(rError, form, first, last, counter, found);
    } else
        ScanForm(rError, form, counter, found);
    return counter != 0 && !found && rError.IsOK();
}

// The single field and every listed id must fit the form with the same index; the first that does
// not ends the check. With neither given, any existing form passes. False can come with or without
// an error in rError.
bool pcCheckAddress(zpError& rError, zccForm* form, const zctFormID* fieldID, uint16_t index,
                    const std::vector<zctFormID>* ids)
{
    if (rError.IsError() || form == nullptr)
        return false;
    if (fieldID != nullptr && !FieldFits(rError, form, *fieldID, index))
        return false;
    if (ids != nullptr)
        for (const zctFormID& id : *ids)
            if (!FieldFits(rError, form, id, index))
                return false;
    return rError.IsOK();
}
