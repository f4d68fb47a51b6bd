// zccValueForm: the stored record and remapping to the template.
//
// A value form is stored as the form record of its base, followed by the
// field id map of its values and (in the pass of change kind 0) its
// persistent objects. When the form set's template changed since the file
// was written, the values are carried over to the current numbering through
// the map: fields that moved keep their values and objects, fields that went
// away lose them, and fields whose type or format changed are converted
// through their text.
#include <memory>
#include <string>
#include <new>
#include <utility>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEvent.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccFldMap.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccEntHdr.h"
#include "Src/High/CC/CoreIO/ccLoadCx.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctFldInf.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Writes a form's record, field id map and persistent objects, reads them back in that same order,
// and renumbers the values when the template differs from the stored one. Loading skips the map if
// the numbering is current; otherwise ReadValueMap keeps it in mFieldMap and RemapToTemplate works
// from it. RemapValues runs the same remap on a form already in memory, with a map it builds
// first. The remap fills a second table, moves attached objects afterwards and replaces the form's
// table only when no error is left. ReportError decides with the load context how a failure
// counts, so rError is tested again after it.
static const char kThisFile[] = "Src/High/CC/CoreCopy/ccVFRec";

namespace {

// Load-report detail codes of the remap.
enum : uint16_t {
    // These go to ReportError as its detail argument. All describe outcomes for single values in
    // RemapToTemplate except kDetailLoadEvent, which Load passes when dispatching its event fails.
    kDetailFieldGone = 1001,
    kDetailArrayChanged = 1002,
    kDetailLoadEvent = 1003,
    kDetailNoMapEntry = 1012,
    kDetailConvertFailed = 1013,
    kDetailConverted = 1014,
    kDetailDateFixFailed = 1015,
    kDetailDateFixed = 1016,
    kDetailBadHandle = 1024,
    kDetailCountFailed = 1025,
};

// State word bits read here.
constexpr uint16_t kStateHasValue = 1;
// These are masks, not bit numbers: 2 tests bit 1 and 8 tests bit 3. kFlagOverride is not part of
// the state word; it belongs to the value's flag byte.
constexpr uint16_t kStateCalculated = 2;
constexpr uint16_t kStateBit3 = 8;
constexpr uint8_t kFlagOverride = 128;

// A value the remap cannot carry over is a note: it costs that value only and
// is not recorded in the load's error list.
constexpr uint16_t kLevelDropped = zccLoadContext::kLevelNote;

// The line is a parameter so that the error names the place that found the problem and not this
// helper.
zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    return zpCodedError(code, kThisFile, line, text);
}

bool IsBlankID(const zctFormID& id)
{
    const char* chars = id.GetChars();
    // Looks at all eight characters without stopping at a zero, so an id padded with spaces, zeros
    // or a mix of both is blank.
    for (int i = 0; i < 8; ++i)
        if (chars[i] != ' ' && chars[i] != 0)
            return false;
    return true;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "04/99" and "12.05": a month and a two-digit year.
bool IsShortMonthYear(const zpString& text)
{
    // The length is tested first because the characters 0 to 4 are read without further checks. A
    // text such as "4/99" has length 4 and is refused.
    if (text.GetLength() != 5)
        return false;
    const char* t = text.GetText();
    // Only the pattern is tested, not the range of the month, so "13/99" passes as well.
    return IsDigit(t[0]) && IsDigit(t[1]) && (t[2] == '/' || t[2] == '.') && IsDigit(t[3]) && IsDigit(t[4]);
}

} // namespace

// ---------------------------------------------------------------- the field map of a form without a template

void zccValueForm::ReplaceFieldMap(zccFieldMap* map)
{
    // The form owns its map. Passing the map it already has must do nothing, or the delete below
    // would leave mFieldMap pointing at freed memory. Null just frees the old map.
    if (map == mFieldMap)
        return;
    delete mFieldMap;
    mFieldMap = map;
}

void zccValueForm::FieldMapIDOfNumber(zpError& rError, uint16_t fieldNumber, zctFormID& fieldID) const
{
    // Without a map, or without an entry for the number, fieldID is left as it was and no error is
    // set here; callers should start with an id they can recognise as not found.
    if (rError.IsError() || mFieldMap == nullptr)
        return;
    zccFieldMap::Entry* entry = mFieldMap->FindByNumber(rError, fieldNumber);
    if (entry != nullptr)
        fieldID.SetRaw(entry->GetID());
}

uint16_t zccValueForm::FieldMapNumberOfID(const zctFormID& fieldID) const
{
    if (mFieldMap == nullptr)
        return 0;
    // The lookup error is dropped: a missing map, an unknown id and a failed search all give 0,
    // which stands for no field.
    zpError error(0);
    zccFieldMap::Entry* entry = mFieldMap->FindByID(error, fieldID.GetChars());
    return entry != nullptr ? entry->GetNumber() : 0;
}

// ---------------------------------------------------------------- store

void zccValueForm::Store(zpError& rError, zosStream& out, uint16_t changeKind, zccStoreContext* context)
{
    if (rError.IsError())
        return;
    {
        // Listeners hear of the store before anything is written, and an error from them does not
        // stop it.
        zpError ignored(0);
        zccFormStoreEvent event(nullptr, this);
        DispatchEvent(ignored, event);
    }
    zccFormBase::Store(rError, out, changeKind, context);
    // The map follows the base record only if the form's change kind is the one being stored.
    // Otherwise this returns with no error.
    if (rError.IsError() || GetChangeKind() != changeKind)
        return;
    WriteValueMap(rError, out);
    // Objects are written only in the pass of change kind 0; the other passes end with the map.
    if (rError.IsError() || changeKind != 0)
        return;
    PersistStorer storer(this, out, context);
    rError = storer.StoreAll();
}

zccFieldMap* zccValueForm::BuildFieldMap(zpError& rError)
{
    if (rError.IsError())
        return nullptr;
    zctForm* formTemplate = GetFormTemplate();
    if (formTemplate == nullptr) {
        rError = Coded(118, __LINE__, "a form without a template cannot list its field ids");
        return nullptr;
    }
    // Owned here until the release at the end, so each error return below frees the partly filled
    // map.
    std::unique_ptr<zccFieldMap> map(new (std::nothrow) zccFieldMap());
    if (!map) {
        rError = Coded(3, __LINE__, "no memory for a field id map");
        return nullptr;
    }
    // A failed lock of the fields or values is not reported from here; a real problem shows up
    // when an entry or an id cannot be read.
    zpError ignored(0);
    formTemplate->LockFields(ignored);
    ignored = 0;
    LockValues(ignored);
    const uint16_t count = mValues.GetCount();
    for (uint16_t i = 0; i < count && rError.IsOK(); ++i) {
        const zccFormValue* entry = mValues.GetAt(i);
        if (entry == nullptr) {
            rError = Coded(5, __LINE__, "a value entry cannot be read");
            // Errors leave the loop by break and not by return, because both locks are released
            // after it.
            break;
        }
        const uint16_t field = entry->GetFieldNumber();
        const uint16_t index = entry->GetElementIndex();
        // Entries with no flags, no state and no objects need no id, and RemapToTemplate discards
        // the same ones. An entry that only has objects attached is listed, since its objects need
        // the new number too.
        if (entry->GetFlags() == 0 && entry->GetStateFlags() == 0 && !HasFieldObjects(field, index))
            continue;
        zctFormID fieldID;
        GetFieldIDByNumber(rError, field, fieldID);
        if (rError.IsError())
            break;
        // An id is the only link to the new numbering, so a used entry without one is an error and
        // not just left out.
        if (IsBlankID(fieldID)) {
            rError = Coded(4, __LINE__, "a stored value has a field without an id");
            break;
        }
        // Called once for each entry, so a table field with three filled rows arrives here three
        // times with the same id and number.
        map->Add(rError, fieldID.GetChars(), field);
    }
    UnlockValues();
    formTemplate->UnlockFields();
    if (rError.IsError())
        return nullptr;
    // The caller takes ownership. Null is returned only together with an error.
    return map.release();
}

void zccValueForm::WriteValueMap(zpError& rError, zosStream& out)
{
    std::unique_ptr<zccFieldMap> map(BuildFieldMap(rError));
    // Tested before the map is used, because it is null after any error.
    if (rError.IsError())
        return;
    map->Store(rError, out);
}

// ---------------------------------------------------------------- load

void zccValueForm::Load(zpError& rError, zccProcessStream& in, zccFormSetBase* formSet, uint32_t contextValue,
                        zccLoadContext& lc, uint16_t loadTables)
{
    zccFormBase::Load(rError, in, formSet, contextValue, lc, loadTables);
    if (rError.IsError())
        return;
    const char* id = GetFormID().GetChars();
    const bool quiet = lc.IsQuiet();
    // A quiet load that is no scan (a copy of the data, say) still wants the stored numbering.
    const bool quietCopy = quiet && !lc.IsScan();
    // Sent after the base record has been read and before the values are remapped, so listeners
    // see the values in the stored numbering.
    if (!quiet) {
        zccFormLoadEvent event(nullptr, this);
        DispatchEvent(rError, event);
        if (lc.ReportError(rError, zccLoadContext::kLevelItem, id, nullptr, kDetailLoadEvent) || rError.IsError())
            return;
    }
    // With an unchanged template the stored numbers still hold and the map is not needed, but its
    // bytes must be passed over because the objects follow it in the stream. A quiet copy reads
    // the map in any case.
    if (lc.GetModifiedOnLoad() == 0 && !quietCopy) {
        SkipValueMap(rError, in);
        if (lc.ReportError(rError, zccLoadContext::kLevelItem, id) || rError.IsError())
            return;
    } else {
        ReadValueMap(rError, in, lc);
        if (rError.IsError())
            return;
    }
    // The counterpart of the change kind 0 pass of Store. A quiet copy stops before the objects
    // and does not read them.
    if (contextValue == 0 && !quietCopy) {
        // Runs after the remap, so the values already have their current numbers when the objects
        // are read.
        PersistLoader loader(this, in, lc);
        rError = loader.LoadAll();
        if (rError.IsError())
            return;
        if (IsMultiCopy() && GetFormTemplate() != nullptr) {
            EnsureFormUUID(rError);
            if (lc.ReportError(rError, zccLoadContext::kLevelItem, id) || rError.IsError())
                return;
        }
    }
    // After a normal load the values have the template's numbering and the map is dropped. A quiet
    // load skipped the remap, so a map it has read stays for FieldMapIDOfNumber and
    // FieldMapNumberOfID.
    if (!quiet)
        ReplaceFieldMap(nullptr);
}

void zccValueForm::ReadValueMap(zpError& rError, zccProcessStream& in, zccLoadContext& lc)
{
    if (rError.IsError())
        return;
    const char* id = GetFormID().GetChars();
    zccFieldMap* map = new (std::nothrow) zccFieldMap();
    if (map == nullptr) {
        rError = Coded(3, __LINE__, "no memory for a field id map");
        lc.ReportError(rError, zccLoadContext::kLevelStream, id);
        return;
    }
    // The form takes over the new map before it is filled, so a failed read does not leak it.
    ReplaceFieldMap(map);
    map->Load(rError, in);
    if (lc.ReportError(rError, zccLoadContext::kLevelItem, id) || rError.IsError())
        return;
    // A quiet load keeps the values under their stored numbers and goes no further than having the
    // map at hand.
    if (lc.IsQuiet())
        return;
    RemapToTemplate(rError, lc);
    if (rError.IsError())
        return;
    // The link to the parent is also kept by field number, so it is looked up again from the id,
    // which survives a change of numbering.
    ResolveParentFieldNumber(rError);
    lc.ReportError(rError, zccLoadContext::kLevelItem, id);
}

void zccValueForm::SkipValueMap(zpError& rError, zccProcessStream& in)
{
    // Passes over the map without building one; the stream must stand directly behind the base
    // record.
    zccFieldMap::Skip(rError, in);
}

void zccValueForm::ResolveParentFieldNumber(zpError& rError)
{
    // A blank id means the form hangs on no field of a parent, which is no error.
    if (rError.IsError() || IsBlankID(GetParentFieldID()))
        return;
    zccFormBase* parent = GetParent();
    if (parent == nullptr) {
        rError = Coded(527, __LINE__, "a parent field id without a parent form");
        return;
    }
    parent->LockTemplate(rError);
    if (rError.IsError())
        return;
    const uint16_t number = parent->GetFieldNumber(rError, GetParentFieldID());
    // Unlocks before rError is looked at, so the parent is released when the lookup fails too; the
    // old number then stays.
    parent->UnlockTemplate();
    if (rError.IsOK())
        SetParentFieldNumber(number);
}

void zccValueForm::RemapValues(zpError& rError, uint8_t valueMode)
{
    if (rError.IsError())
        return;
    zccEntityHeader header(0, 0);
    // There is no stream here; the context only carries the value mode and takes the reports. Mode
    // 1 keeps calculated values, and any other mode drops those without bit 3.
    zccLoadContext lc(&header, valueMode, nullptr, zccLoadContext::kPurposeLoad, 0, nullptr, nullptr);
    zccFieldMap* map = BuildFieldMap(rError);
    if (rError.IsError())
        return;
    // The map must be in place first, since RemapToTemplate reads mFieldMap and fails without it.
    ReplaceFieldMap(map);
    RemapToTemplate(rError, lc);
    ResolveParentFieldNumber(rError);
    // The map names the old numbering; nothing needs it once the values moved.
    ReplaceFieldMap(nullptr);
}

// ---------------------------------------------------------------- the remap

namespace {

// Objects found at an old place, moved once the pass has seen every entry so
// that fields trading places do not carry each other's objects along.
struct PendingMove {
    zccPersistentBase* object;
    uint16_t field;
    uint16_t index;
};

} // namespace

void zccValueForm::RemapToTemplate(zpError& rError, zccLoadContext& lc)
{
    if (rError.IsError())
        return;
    const char* id = GetFormID().GetChars();
    zctForm* formTemplate = GetFormTemplate();
    if (formTemplate == nullptr || mFieldMap == nullptr) {
        rError = Coded(118, __LINE__,
                       formTemplate == nullptr ? "a form without a template cannot be remapped"
                                               : "a form without a field id map cannot be remapped");
        lc.ReportError(rError, zccLoadContext::kLevelStream, id);
        return;
    }

    // Record how far the locking got, so that the common exit below releases just what was taken.
    bool templateLocked = false;
    bool valuesLocked = false;
    std::unique_ptr<zccFormHashTable> fresh;
    LockTemplate(rError);
    if (!lc.ReportError(rError, zccLoadContext::kLevelStream, id) && rError.IsOK()) {
        templateLocked = true;
        LockValues(rError);
        if (!lc.ReportError(rError, zccLoadContext::kLevelStream, id) && rError.IsOK()) {
            valuesLocked = true;
            fresh.reset(new (std::nothrow) zccFormHashTable());
            if (!fresh) {
                rError = Coded(3, __LINE__, "no memory for the remapped values");
                lc.ReportError(rError, zccLoadContext::kLevelStream, id);
            } else {
                fresh->LockAll();
            }
        }
    }

    std::vector<PendingMove> moves;
    if (rError.IsOK()) {
        // Both remembered numbers belong to the old numbering. The first is set again when its
        // field comes up in the loop; failing that, HasPORValue looks it up by id.
        SetPORFieldNumber(0);
        SetSecondFieldNumber(0);
        const bool keepCalculated = lc.GetValueMode() == 1;
        const uint16_t count = mValues.GetCount();
        for (uint16_t i = 0; i < count && rError.IsOK(); ++i) {
            zccFormValue* entry = mValues.GetAt(i);
            if (entry == nullptr) {
                rError = Coded(120, __LINE__, "a value entry cannot be read");
                lc.ReportError(rError, zccLoadContext::kLevelItem, id);
                break;
            }
            const uint16_t state = entry->GetStateFlags();
            const uint16_t oldField = entry->GetFieldNumber();
            const uint16_t index = entry->GetElementIndex();
            const bool hasValue = (state & kStateHasValue) != 0;
            bool empty = false;
            bool keep = true;
            // An entry without value, bit 3 and objects is dropped if state and flags are zero as
            // well. If something is left, such as state 0x04, it counts as empty: its marks move
            // to the new table but there is no value to convert.
            if (!hasValue && (state & kStateBit3) == 0 && !HasFieldObjects(oldField, index)) {
                if (state == 0 && entry->GetFlags() == 0)
                    keep = false;
                else
                    empty = true;
            }

            zctFieldInfo info;
            zctFormID storedID;
            if (keep) {
                zpError mapError(0);
                zccFieldMap::Entry* mapped = mFieldMap->FindByNumber(mapError, oldField);
                if (mapped == nullptr) {
                    rError = mapError.IsError() ? mapError
                                                : Coded(4, __LINE__, "a stored field number has no field id");
                    // For an empty entry a missing id is only a note, as no value is lost with it;
                    // for a filled one it is reported at item level.
                    lc.ReportError(rError, empty ? zccLoadContext::kLevelNote : zccLoadContext::kLevelItem, id,
                                   nullptr, empty ? kDetailNoMapEntry : 0);
                    keep = false;
                } else {
                    storedID.SetRaw(mapped->GetID());
                    // Looked up by id and not by the old number; info.mIndex is the field's
                    // current number, or 0 if the template no longer has it.
                    rError = formTemplate->GetFieldInfo(storedID, info);
                    if (lc.ReportError(rError, zccLoadContext::kLevelItem, id) || rError.IsError())
                        keep = false;
                    else if (storedID == zctFormID("__POR__"))
                        SetPORFieldNumber(info.mIndex);
                }
            }
            // Unless the value mode is 1, calculated values are left behind: state 0x03 is
            // dropped, while 0x0B has bit 3 and stays.
            if (keep && rError.IsOK() && !keepCalculated && (state & kStateCalculated) != 0 &&
                (state & kStateBit3) == 0)
                keep = false;
            if (keep && rError.IsOK()) {
                const bool arrayed = (info.mFlags & kFieldInTable) != 0;
                const char* why = nullptr;
                uint16_t detail = 0;
                Error_t_t code = 0;
                if (info.mIndex == 0) {
                    code = 213;
                    detail = kDetailFieldGone;
                    why = "the field is gone from the template";
                } else if (arrayed != (index != 0)) {
                    // A row number cannot be carried into a plain field, nor a value without one
                    // into a table. A value in row 3 whose field has left its table is dropped
                    // here.
                    code = 542;
                    detail = kDetailArrayChanged;
                    why = "the field's arrayed-ness changed";
                } else if (entry->IsHandleType() && hasValue && entry->GetTableNumber() == 0) {
                    code = 519;
                    detail = kDetailBadHandle;
                    why = "fixing up bad string table handle";
                }
                if (code != 0) {
                    // Reports name the field ("GONE: the field is gone from the template"),
                    // except the bad-handle note, whose text is fixed.
                    char fieldText[9];
                    // Room for the eight characters of an id and the closing zero.
                    storedID.GetText(fieldText);
                    const std::string text = code == 519 ? std::string(why) : std::string(fieldText) + ": " + why;
                    rError = Coded(code, __LINE__, text.c_str());
                    lc.ReportError(rError, kLevelDropped, id, text.c_str(), detail);
                    keep = false;
                }
            }

            // The value as it goes into the new table.
            zpError valueError(0);
            // Kept apart from rError so that a failed conversion drops one value without ending
            // the loop.
            zccValue converted;
            // Points at the old entry until something has to change, then at converted, which
            // lives until the value is placed below.
            const zccValue* value = entry;
            const uint8_t newType = info.mKind;
            const uint8_t newFormat = info.mFormat;
            // A value that cannot be carried over is dropped with a report.
            const auto drop = [&](const char* why, uint16_t detail) {
                lc.ReportError(valueError, kLevelDropped, id, why, detail);
                keep = false;
            };
            // A converted value takes the entry's place with a note.
            const auto takeConverted = [&](uint32_t line, const char* what, uint16_t detail) {
                // The line comes from the caller, since __LINE__ in here would be the same for
                // both kinds of conversion.
                zpError note = Coded(572, line, what);
                lc.ReportError(note, zccLoadContext::kLevelNote, id, nullptr, detail);
                value = &converted;
            };
            if (keep && rError.IsOK() && empty) {
                // Built directly with the new kind, data 0 and the old flags, as there is no text
                // to convert.
                converted = zccValue(valueError, newType, uint32_t{0}, entry->GetFlags());
                value = &converted;
            } else if (keep && rError.IsOK() && hasValue) {
                // A changed format alone is enough for the way through text: the value is written
                // out in its old format and read again as the new kind.
                if (entry->GetType() != newType || entry->GetFormatCode() != newFormat) {
                    zpString text;
                    entry->Format(valueError, text, 1, entry->GetFormatCode());
                    if (valueError.IsOK())
                        converted.Set(valueError, newType, text, entry->GetFlags(), zccValue::kDefaultTable);
                    if (valueError.IsError())
                        drop("the value does not suit the field's new kind", kDetailConvertFailed);
                    else
                        takeConverted(__LINE__, "the value was converted to the field's new kind", kDetailConverted);
                } else if (newType == zccValue::kMonth) {
                    // The style that shows a year-month value as it is stored.
                    constexpr uint8_t kStoredMonthStyle = 7;
                    zpString text;
                    entry->Format(valueError, text, 1, kStoredMonthStyle);
                    if (valueError.IsOK() && IsShortMonthYear(text)) {
                        // The two inserts put the century in front of the year: "04/99" becomes
                        // "04/199" and then "04/1999". The length and pattern were checked before,
                        // so positions 3 and 4 exist.
                        valueError = text.InsertChar('1', 3);
                        if (valueError.IsOK())
                            valueError = text.InsertChar('9', 4);
                        if (valueError.IsOK())
                            converted.Set(valueError, zccValue::kMonth, text, entry->GetFlags(),
                                          zccValue::kDefaultTable);
                        if (valueError.IsError())
                            drop("a two-digit year cannot be widened", kDetailDateFixFailed);
                        else
                            takeConverted(__LINE__, "a two-digit year was widened", kDetailDateFixed);
                    } else if (valueError.IsError()) {
                        drop("a two-digit year cannot be widened", kDetailDateFixFailed);
                    }
                }
                // Such a field holds the number of its checked members, so the stored data is
                // replaced by a fresh count. It is asked for under the old number because mValues
                // still has the old numbering.
                if (keep && value->GetType() == zccValue::kMultiChoiceBox) {
                    const uint16_t checked = CountCheckedMembers(valueError, oldField, index, lc.GetValueMode() != 0);
                    if (valueError.IsError()) {
                        drop("the checked members cannot be counted", kDetailCountFailed);
                    } else if (checked == 0) {
                        // With no member checked the value is left out without a report, as
                        // nothing is lost.
                        keep = false;
                    } else {
                        // The count is written into a copy, because value may still point at the
                        // old entry, which is read-only through this pointer.
                        if (value != &converted) {
                            converted = *value;
                            value = &converted;
                        }
                        converted.SetRawData(checked);
                    }
                }
            }

            if (keep && rError.IsOK()) {
                // The row stays the same; only field number, kind and format follow the template.
                zccFormValue* placed =
                    fresh->SetValue(rError, info.mIndex, index, value, newFormat, nullptr, GetStringTableNumber());
                if (rError.IsOK() && placed == nullptr)
                    rError = Coded(3, __LINE__, "no room for a remapped value");
                if (rError.IsOK()) {
                    // The whole old state word is carried over, and it has to be set before the
                    // notification and the test for a value, which both look at the placed entry.
                    placed->SetStateWord(state);
                    NotifyMarkedValue(placed);
                    // The override flag is not inherited but worked out anew: it is cleared, then
                    // set again only if the value breaks a rule of the field as it is now.
                    placed->ClearFlags(kFlagOverride);
                    if ((placed->GetStateFlags() & kStateHasValue) != 0) {
                        zpError violation(0);
                        // The two errors differ: violation only marks this value, while rError
                        // means the check itself failed and ends the remap.
                        ValidateValue(rError, violation, placed);
                        if (rError.IsOK() && violation.IsError())
                            placed->SetFlags(kFlagOverride);
                    }
                }
                if (lc.ReportError(rError, zccLoadContext::kLevelStream, id) || rError.IsError())
                    keep = false;
            }
            // Objects of a field that kept its number are already in the right place.
            if (keep && rError.IsOK() && info.mIndex != oldField) {
                zpMoveableArrayList& objects = GetFieldAttachmentList();
                for (uint16_t k = 0; k < objects.GetCount(); ++k) {
                    auto* object = static_cast<zccPersistentBase*>(objects.GetAt(k));
                    if (object != nullptr && object->GetFieldNumber() == oldField && object->GetFieldIndex() == index)
                        moves.push_back(PendingMove{object, info.mIndex, index});
                }
            }

            // The old entry gives up its text; the table itself is replaced below.
            entry->Release();
            entry->SetStateWord(0);
        }
    }

    // If fields 5 and 7 trade places, moving at once would bring the objects of 5 to 7, where the
    // entry of old field 7 would find them and take them back to 5. With the list complete, each
    // object moves once.
    for (const PendingMove& move : moves) {
        if (rError.IsError())
            break;
        move.object->Reattach(rError, nullptr, nullptr, this, move.field, move.index, 0, 0);
        if (lc.ReportError(rError, zccLoadContext::kLevelItem, id))
            break;
    }
    // The form's table is replaced only here, after all values and objects went through without an
    // error left in rError.
    if (rError.IsOK()) {
        rError = mValues.CopyFrom(*fresh);
        lc.ReportError(rError, zccLoadContext::kLevelStream, id);
    }
    // Reached on success and on error alike; the flags keep a lock that was not obtained from
    // being released.
    if (templateLocked)
        UnlockTemplate();
    if (valuesLocked)
        UnlockValues();
    if (fresh)
        fresh->UnlockAll();
    if (rError.IsError())
        return;
    // Runs once the new table is in place, because the field numbers and titles set here depend on
    // the new numbering.
    InitIDFieldNumber(rError);
    if (lc.ReportError(rError, zccLoadContext::kLevelItem, id) || rError.IsError())
        return;
    UpdateItemizationTitles(rError);
    lc.ReportError(rError, zccLoadContext::kLevelItem, id);
}
