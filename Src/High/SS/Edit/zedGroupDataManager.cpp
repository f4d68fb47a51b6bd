// The whole of zedGroupDataManager: auto-fill group members resolved, read and written.

#include "Src/High/SS/Edit/zedGroupDataManager.h"

#include <memory>
#include <new>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccFldIt.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Edit/edAFGrp.h"
#include "Src/High/SS/Edit/edFValAt.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"

namespace {

// Finds the auto-fill groups a field belongs to and moves member values between the form and the
// deriving class's storage. ForEachGroup resolves the template that carries the groups, keeps its
// two attributes loaded and hands each group to a visitor; ApplyAutoFill, GetGroupValues and
// SetGroupValues are built on it. Members are reached through ReadMember and WriteMember, which
// lock the values of the form that really owns the member. When a form's template has flag 12,
// groups and members are looked up in the referenced form set instead of the form itself.
const char kThisFile[] = "zedGroupDataManager";
// These two stand in for __LINE__ in raised errors, so the reported number stays the same when
// code above them moves.
constexpr uint32_t kLineNoValue = 646;
constexpr uint32_t kLineNoMemberForm = 752;

[[noreturn]] void Raise(Error_t_t code, uint32_t line) { zpExceptionBase(code, kThisFile, line, true).Throw(); }

void Check(const zpError& error)
{
    if (error.IsError())
        error.Throw();
}

// An id counts as blank in two shapes, eight spaces or default-constructed; DecodeMember skips
// entries whose field id is either.
bool IsBlankID(const zctFormID& id) { return id == zctFormID("        ") || id == zctFormID(); }

// Keeps a loaded attribute loaded until the end of the scope.
template <class Attribute>
struct Loaded {
    // Held by reference, so the guard must be declared after its attribute: it is then destroyed
    // first and unloads an object that still exists.
    Attribute& attribute;
    bool loaded;
    // Takes the outcome of a Load already made, so an attribute that failed to load is not
    // unloaded.
    Loaded(Attribute& a, bool ok) : attribute(a), loaded(ok) {}
    ~Loaded()
    {
        if (loaded)
            attribute.Unload();
    }
};

// Values the manager reads and writes carry the form's lock while it works on them.
struct ValueLock {
    zccForm* form;
    explicit ValueLock(zccForm* f) : form(f)
    {
        zpError error(0);
        form->LockValues(error);
        // Throwing from the constructor means the destructor does not run, so a lock that was
        // refused is not released.
        Check(error);
    }
    ~ValueLock() { form->UnlockValues(); }
};

zctFormSet* ReferencedTemplates(zccForm* form)
{
    zctFormSet* own = form->GetFormSet() ? form->GetFormSet()->GetFormSetTemplate() : nullptr;
    if (!own)
        Raise(501, kLineNoMemberForm);
    zpError error(0);
    zctFormSet* referenced = nullptr;
    own->GetReferencedFormSet(error, referenced);
    Check(error);
    return referenced;
}

// The form template of the referenced set that has the field id, with the field's index.
zctForm* CarrierTemplate(zctFormSet* set, const zctFormID& fieldID, uint16_t& field)
{
    // The first match in list order wins. A template whose fields cannot be locked is passed over
    // like one without the field, not reported.
    for (zctForm* candidate : set->GetFormList()) {
        if (!candidate || candidate->LockFields().IsError())
            continue;
        field = candidate->FindField(fieldID);
        candidate->UnlockFields();
        if (field != 0)
            return candidate;
    }
    // Needed when no candidate could be searched: ResolveSourceField passes in the form's own
    // field index, which would otherwise survive the miss.
    field = 0;
    return nullptr;
}

// The instance of the referenced set's form with the copy number of form, or null.
zccForm* FindReferencedInstance(zccForm* form, zctFormSet* referenced, const zctFormID& formID)
{
    zccEntity* entity = form->GetEntity();
    zpString id;
    referenced->GetIDString(id);
    // A missing entity, form set or form copy, or an object of another type, ends as null here;
    // ReferencedInstance turns that null into error 501.
    auto* set = entity ? dynamic_cast<zccFormSet*>(entity->FindFormSetByID(id)) : nullptr;
    zccFormBase* found = set ? set->FindForm(formID.GetChars(), form->GetCopyNumber()) : nullptr;
    return dynamic_cast<zccForm*>(found);
}

// The same, where a member must be there.
zccForm* ReferencedInstance(zccForm* form, zctFormSet* referenced, const zctFormID& formID)
{
    zccForm* instance = FindReferencedInstance(form, referenced, formID);
    if (!instance)
        Raise(501, kLineNoMemberForm);
    return instance;
}

uint16_t FieldNumberOf(zccForm* form, const zctFormID& fieldID)
{
    zpError error(0);
    const uint16_t field = form->GetFieldNumber(error, fieldID);
    Check(error);
    // A lookup without an error can still give 0, which is no field number, so it is raised as
    // well.
    if (field == 0)
        Raise(kccErrFieldNotFound, __LINE__);
    return field;
}

// The row counts only for a field of a table.
uint16_t RowFor(zccForm* form, uint16_t field, uint16_t row)
{
    // Row 3 stays 3 for a field whose table index is nonzero and becomes 0 for a field with table
    // index 0. Row 0 is also the answer when the template is absent or its fields cannot be
    // locked.
    zctForm* formTemplate = form->GetFormTemplate();
    if (!formTemplate || formTemplate->LockFields().IsError())
        return 0;
    const uint16_t table = formTemplate->GetTableIndexOfField(field);
    formTemplate->UnlockFields();
    return table != 0 ? row : 0;
}

}  // namespace

zedGroupDataManager::~zedGroupDataManager() = default;

void zedGroupDataManager::ResolveSourceField(zccForm* form, uint16_t field, zctForm*& formTemplate,
                                             uint16_t& templateField, zctFormID& fieldID)
{
    formTemplate = form->GetFormTemplate();
    if (!formTemplate)
        Raise(10250, __LINE__);
    zpError error(0);
    form->GetFieldIDByNumber(error, field, fieldID);
    Check(error);
    templateField = field;
    if (!formTemplate->TestFlag12())
        return;
    // The same field id can have a different index in the referenced template, so templateField is
    // looked up again by id. Membership records are read with that index, not with the form's own.
    formTemplate = CarrierTemplate(ReferencedTemplates(form), fieldID, templateField);
    if (!formTemplate)
        Raise(501, kLineNoMemberForm);
}

// Gives the form instance where ResolveSourceField gives the template, and answers a field that no
// template carries with null instead of error 501. Errors while reading the field id or finding
// the referenced set are still thrown.
zccForm* zedGroupDataManager::ResolveForm(zccForm* form, uint16_t field)
{
    zctForm* formTemplate = form->GetFormTemplate();
    if (!formTemplate || !formTemplate->TestFlag12())
        return form;
    zpError error(0);
    zctFormID fieldID;
    form->GetFieldIDByNumber(error, field, fieldID);
    Check(error);
    zctFormSet* referenced = ReferencedTemplates(form);
    uint16_t carrierField = 0;
    zctForm* carrier = referenced ? CarrierTemplate(referenced, fieldID, carrierField) : nullptr;
    // No form of the referenced set carries the field, or none of its copy is held: nothing resolves.
    return carrier ? FindReferencedInstance(form, referenced, carrier->GetFormID()) : nullptr;
}

bool zedGroupDataManager::DecodeMember(const zedAutoFillMember& member, zctFormID& formID, zctFormID& fieldID,
                                       std::string& text)
{
    if (IsBlankID(member.fieldID))
        return false;
    formID = member.formID;
    fieldID = member.fieldID;
    text = member.text;
    return true;
}

// The member's form id matters only when the template has flag 12. Otherwise the given form is
// taken as the owner and formID is ignored.
zccForm* zedGroupDataManager::LocateMember(zccForm* form, const zctFormID& formID, const zctFormID& fieldID,
                                           uint16_t& field)
{
    zctForm* formTemplate = form->GetFormTemplate();
    zccForm* owner = form;
    if (formTemplate && formTemplate->TestFlag12())
        owner = ReferencedInstance(form, ReferencedTemplates(form), formID);
    field = FieldNumberOf(owner, fieldID);
    return owner;
}

void zedGroupDataManager::ReadMember(zccForm* form, const zctFormID& formID, const zctFormID& fieldID, uint16_t row,
                                     std::string& value, bool& autoFilled)
{
    uint16_t field = 0;
    zccForm* owner = LocateMember(form, formID, fieldID, field);
    // The lock goes on the owner, which may be an instance in the referenced set and not the form
    // passed in.
    ValueLock lock(owner);
    zpError error(0);
    // Reading keeps the given row even outside a table; only writing folds it to row 0.
    const zccFormValue* stored = owner->GetValue(error, field, row, true);
    Check(error);
    value.clear();
    autoFilled = false;
    // A field never written has no value entry: it reads as empty and typed by nobody.
    if (!stored)
        return;
    // The drop-assign state is what tells a filled value from a typed one; WriteMember sets it and
    // ApplyGroup decides by it.
    autoFilled = (stored->GetStateFlags() & kedStateDropAssign) != 0;
    zpString text;
    stored->GetText(error, owner, text, 1);
    Check(error);
    value.assign(text.GetText(), text.GetLength());
}

void zedGroupDataManager::WriteMember(zccForm* form, const zctFormID& formID, const zctFormID& fieldID, uint16_t row,
                                      const std::string& value, bool force)
{
    uint16_t field = 0;
    zccForm* owner = LocateMember(form, formID, fieldID, field);
    ValueLock lock(owner);
    const uint16_t at = RowFor(owner, field, row);
    zpError error(0);
    const zccFormValue* stored = owner->GetValue(error, field, at, true);
    Check(error);
    const uint8_t type = owner->GetFieldType(error, field);
    Check(error);
    // Without force, only a nonempty value lacking the drop-assign state is protected. An empty
    // value, an auto-filled one or a missing entry is overwritten.
    if (!force && stored) {
        zpString text;
        stored->GetText(error, owner, text, 1);
        Check(error);
        if (text.GetLength() != 0 && (stored->GetStateFlags() & kedStateDropAssign) == 0)
            return;
    }
    zccValue* made = nullptr;
    try {
        made = new zccValue(error, type, value.c_str(), 0);
    } catch (const std::bad_alloc&) {
        Raise(3, kLineNoValue);
    }
    // The constructor reports a bad conversion through error, not by throwing, so the object
    // exists and must be deleted before the error is raised.
    if (error.IsError()) {
        delete made;
        error.Throw();
    }
    zpError stores(0);
    // Storing with the drop-assign state makes a later ReadMember see the value as auto-filled, so
    // a later fill may replace it again.
    owner->SetValue(stores, field, at, made, kedStateDropAssign, nullptr, 0, 65535, 255);
}

uint16_t zedGroupDataManager::FindFieldInForm(zccForm* form, const zctFormID& formID, const zctFormID& fieldID)
{
    zctForm* formTemplate = form->GetFormTemplate();
    if (!formTemplate || !formTemplate->TestFlag12()) {
        zpError error(0);
        const uint16_t field = form->GetFieldNumber(error, fieldID);
        // A lookup error counts as not found here, while FieldNumberOf raises it; GetGroupFields
        // then just leaves the member out.
        return error.IsError() ? 0 : field;
    }
    zctFormSet* referenced = ReferencedTemplates(form);
    for (zctForm* candidate : referenced->GetFormList()) {
        // In the referenced set the field id alone is not enough: the form id must match too, and
        // the number returned is the index in that form's template.
        if (!candidate || !(candidate->GetFormID() == formID) || candidate->LockFields().IsError())
            continue;
        const uint16_t field = candidate->FindField(fieldID);
        candidate->UnlockFields();
        if (field != 0)
            return field;
    }
    return 0;
}

// Both attributes stay loaded while visit runs, since the groups are read from them. The guards
// unload them in reverse order on every way out, also when visit throws, and a throwing visit ends
// the walk before the remaining groups.
template <class Visit>
void zedGroupDataManager::ForEachGroup(zccForm* form, uint16_t field, bool quietWithoutGroups, Visit visit)
{
    zctForm* formTemplate = nullptr;
    uint16_t templateField = 0;
    zctFormID fieldID;
    ResolveSourceField(form, field, formTemplate, templateField, fieldID);

    zedAttAutoFillFieldGroupList groups(formTemplate);
    zpError error = groups.Load();
    Loaded<zedAttAutoFillFieldGroupList> groupsLoaded(groups, error.IsOK());
    if (error.IsError()) {
        // Quiet covers only a group list that fails to load. Once it has loaded, a failing member
        // list or group is raised in either mode.
        if (quietWithoutGroups)
            return;
        error.Throw();
    }
    zedAutoFillFieldGroupMemberList members(formTemplate);
    error = members.Load();
    Loaded<zedAutoFillFieldGroupMemberList> membersLoaded(members, error.IsOK());
    Check(error);

    zedAutoFillMembershipInfo info;
    error = members.GetFieldData(templateField, info);
    // Code 200 means the field has no membership record and so belongs to no group: visit is not
    // called and nothing is raised.
    if (error.GetCode() == 200)
        return;
    Check(error);
    std::vector<uint16_t> numbers;
    info.GetGroups(numbers);
    for (uint16_t number : numbers) {
        zedAttAutoFillFieldGroup group;
        Check(groups.GetAt(number, group));
        visit(group, fieldID);
    }
}

void zedGroupDataManager::ApplyAutoFill(zccForm* form, uint16_t field, uint16_t row, bool rememberOnly)
{
    if (!form)
        return;
    try {
        // One failing group also ends the groups after it, because the exception leaves the whole
        // walk. Members already written by then are not rolled back.
        ForEachGroup(form, field, true, [&](const zedAttAutoFillFieldGroup& group, const zctFormID&) {
            ApplyGroup(group, form, field, row, rememberOnly);
        });
    } catch (...) {
        // Auto-fill is a convenience: what the user stored stays, whatever failed here.
    }
}

// Works in two steps: it reads all members first, then either fetches into them or hands them over
// to be remembered, never both in one call. Reading first matters because the choice depends on
// the state of the whole group. Take key K and members A and B, without overwrite. Storing K while
// A is auto-filled and B is typed fetches and replaces A, but B keeps its nonempty text. Storing A
// instead hands over K, A and B.
void zedGroupDataManager::ApplyGroup(const zedAttAutoFillFieldGroup& group, zccForm* form, uint16_t field,
                                     uint16_t row, bool rememberOnly)
{
    const uint8_t kind = group.GetKind();
    const bool mayRemember = (kind & kedAutoFillNoRemember) == 0;
    const bool force = (kind & kedAutoFillOverwriteTyped) != 0;
    const std::string name = group.GetName();

    std::vector<zedAutoFillMember> entries;
    Check(group.GetMembers(entries));
    std::vector<MemberRecord> records;
    MemberValues values;
    for (const zedAutoFillMember& entry : entries) {
        MemberRecord record;
        if (!DecodeMember(entry, record.formID, record.fieldID, record.text))
            continue;
        ReadMember(form, record.formID, record.fieldID, row, record.value, record.autoFilled);
        // In an overwriting group typed values count as auto-filled, so storing the key is enough
        // to cause a fetch.
        if (force)
            record.autoFilled = true;
        // Starting from the current values means a text the fetch does not replace is written back
        // as it was. Entries that share a text share one slot, and the last one read fills it.
        values[record.text] = record.value;
        records.push_back(std::move(record));
    }
    if (records.empty())
        return;
    bool anyAutoFilled = false;
    for (const MemberRecord& record : records)
        anyAutoFilled = anyAutoFilled || record.autoFilled;
    // The first entry that decodes is the group's key, so the order of entries in the group
    // matters; entries with a blank field id before it do not count.
    const MemberRecord& key = records.front();
    const std::string keyValue = key.value;

    zpError error(0);
    // The stored field is compared with the key by id, because a member's number may belong to a
    // form in the referenced set.
    zctFormID storedID;
    form->GetFieldIDByNumber(error, field, storedID);
    Check(error);

    if (!rememberOnly && anyAutoFilled && key.fieldID == storedID) {
        FetchGroupData(name, keyValue, values);
        for (const MemberRecord& record : records) {
            auto found = values.find(record.text);
            if (found != values.end())
                WriteMember(form, record.formID, record.fieldID, row, found->second, force);
        }
        // Fetched values are not handed back to be remembered in the same call.
        return;
    }
    // This kind bit stops only the remembering; a fetch has already been handled above.
    if (!mayRemember)
        return;
    MemberValues current;
    for (const MemberRecord& record : records) {
        std::string value;
        bool autoFilled = false;
        ReadMember(form, record.formID, record.fieldID, row, value, autoFilled);
        current[record.text] = value;
    }
    // With an empty key value there is nothing to file the members under, so they are not handed
    // over.
    if (!current.empty() && !keyValue.empty())
        RememberGroupData(name, keyValue, current);
}

zpError zedGroupDataManager::RefreshAllGroups(zccForm* form)
{
    zpError error(0);
    if (!form)
        return error;
    zccFieldIterator fields(form, nullptr);
    uint16_t found = 0, field = 0, row = 0, anchor = 0, table = 0;
    fields.First(error, found, field, row, anchor, table);
    while (error.IsOK() && found) {
        // With rememberOnly set, ApplyGroup does not reach WriteMember, so the walk does not
        // change the members it passes. A group is handed over once for each visited field that
        // belongs to it. Failures inside a group are swallowed by ApplyAutoFill and do not stop
        // the walk.
        ApplyAutoFill(form, field, row, true);
        fields.Next(error, found, field, row, anchor, table);
    }
    return error;
}

void zedGroupDataManager::GetGroupValues(const std::string& name, zccForm* form, uint16_t field, uint16_t row,
                                         MemberValues& out)
{
    ForEachGroup(form, field, false, [&](const zedAttAutoFillFieldGroup& group, const zctFormID&) {
        if (group.GetName() != name)
            return;
        std::vector<zedAutoFillMember> entries;
        Check(group.GetMembers(entries));
        for (const zedAutoFillMember& entry : entries) {
            zctFormID formID, fieldID;
            std::string text, value;
            bool autoFilled = false;
            if (!DecodeMember(entry, formID, fieldID, text))
                continue;
            ReadMember(form, formID, fieldID, row, value, autoFilled);
            // Entries are added to whatever out already holds. If several groups of the field
            // share the name, a later group replaces equal texts.
            out[text] = value;
        }
    });
}

void zedGroupDataManager::SetGroupValues(const std::string& name, zccForm* form, uint16_t field, uint16_t row,
                                         const MemberValues& values)
{
    ForEachGroup(form, field, false, [&](const zedAttAutoFillFieldGroup& group, const zctFormID&) {
        if (group.GetName() != name)
            return;
        // The same protection as in auto-fill applies: a typed, nonempty member keeps its value
        // unless the group's kind allows overwriting.
        const bool force = (group.GetKind() & kedAutoFillOverwriteTyped) != 0;
        std::vector<zedAutoFillMember> entries;
        Check(group.GetMembers(entries));
        for (const zedAutoFillMember& entry : entries) {
            zctFormID formID, fieldID;
            std::string text;
            if (!DecodeMember(entry, formID, fieldID, text))
                continue;
            auto found = values.find(text);
            // Members whose text is missing from values are left alone, not cleared.
            if (found != values.end())
                WriteMember(form, formID, fieldID, row, found->second, force);
        }
    });
}

void zedGroupDataManager::GetGroupFields(const std::string& name, zccForm* form,
                                         std::vector<std::vector<uint16_t>>& out)
{
    if (!form)
        return;
    zpError error(0);
    zccFieldIterator fields(form, nullptr);
    uint16_t found = 0, field = 0, row = 0, anchor = 0, table = 0;
    fields.First(error, found, field, row, anchor, table);
    if (error.IsError() || !found)
        return;
    // The first field serves only to find the form whose template carries the groups; if it
    // resolves to nothing, out is left unchanged.
    zccForm* resolved = ResolveForm(form, field);
    zctForm* formTemplate = resolved ? resolved->GetFormTemplate() : nullptr;
    if (!formTemplate)
        return;

    zedAttAutoFillFieldGroupList groups(formTemplate);
    error = groups.Load();
    Loaded<zedAttAutoFillFieldGroupList> groupsLoaded(groups, error.IsOK());
    // Unlike in ApplyAutoFill, a template without a loadable group list is an error here.
    Check(error);
    zedAutoFillFieldGroupMemberList members(formTemplate);
    error = members.Load();
    Loaded<zedAutoFillFieldGroupMemberList> membersLoaded(members, error.IsOK());
    Check(error);

    // Searches only the lists already in out, including any the caller passed in, and not the list
    // still being built.
    auto listed = [&out](uint16_t number) {
        for (const auto& list : out)
            for (uint16_t n : list)
                if (n == number)
                    return true;
        return false;
    };
    // The walk runs over the resolved form, because its field numbers index the membership records
    // loaded from its template.
    zccFieldIterator walk(resolved, nullptr);
    walk.First(error, found, field, row, anchor, table);
    while (error.IsOK() && found) {
        zedAutoFillMembershipInfo info;
        // Kept apart from error, which controls the loop: a field without a record (200) must not
        // end the walk.
        zpError fetched = members.GetFieldData(field, info);
        if (fetched.IsOK()) {
            std::vector<uint16_t> numbers;
            info.GetGroups(numbers);
            for (uint16_t number : numbers) {
                zedAttAutoFillFieldGroup group;
                Check(groups.GetAt(number, group));
                if (group.GetName() != name)
                    continue;
                std::vector<zedAutoFillMember> entries;
                Check(group.GetMembers(entries));
                std::vector<uint16_t> list;
                for (const zedAutoFillMember& entry : entries) {
                    zctFormID formID, fieldID;
                    std::string text;
                    if (!DecodeMember(entry, formID, fieldID, text))
                        continue;
                    const uint16_t at = FindFieldInForm(form, formID, fieldID);
                    if (at != 0 && !listed(at))
                        list.push_back(at);
                }
                // A group is met again at each of its fields. With members 4, 5 and 6, the visit
                // to 4 adds the list 4, 5, 6; at 5 and 6 all are already listed, the new list
                // stays empty and no second one is added.
                if (!list.empty())
                    out.push_back(std::move(list));
            }
        } else if (fetched.GetCode() != 200) {
            fetched.Throw();
        }
        walk.Next(error, found, field, row, anchor, table);
    }
    // The loop also ends on an iterator error, which is raised only now; lists found before it
    // remain in out.
    Check(error);
}

bool zedGroupDataManager::HasAutoFillGroups(zctForm* formTemplate)
{
    if (!formTemplate)
        return false;
    zedAttAutoFillFieldGroupList groups(formTemplate);
    // Any load failure is answered with false, whatever its code, so the caller cannot tell an
    // absent list from an unreadable one.
    if (groups.Load().IsError())
        return false;
    groups.Unload();
    return true;
}
