// zccFormSet's binding to its template, status, and reading and writing with its objects.

#include "Src/High/CC/CoreCopy/ccFSet.h"

#include <algorithm>
#include <new>
#include <string>
#include <typeinfo>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccEvent.h"
#include "Src/High/CC/CoreCopy/ccFSPrio.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFormUt.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccEntHdr.h"
#include "Src/High/CC/CoreIO/ccStoreCx.h"
#include "Src/High/CC/CoreIO/ccStrMap.h"
#include "Src/Low/AT/MisAttrb/zAttTemporaryFormType.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/High/CC/CoreIO/ccFBase.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/CC/CoreIO/ccLoadCx.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"

// Ties a form set to its template, answers questions about its forms, and moves its persistent
// objects through streams and its events to receivers. The constructors taking an id or a
// template, and BindTemplate on a load, end in Bind, which stores the template, derives the kind
// flags and announces the form set. Read and Write let the base class work first and then handle a
// block of persistent objects, found through a map with two offsets per object. Objects are
// reached through GetPersistentObjectList, which an alias overrides with its target's list. Many
// methods do nothing once rError holds an error, so calls can be chained.
static const char kThisFile[] = "ccFSet";

namespace {

zccEventDispatcher* EntityDispatcher(zccEntity* entity)
{
    return entity != nullptr ? &entity->GetDispatcher() : nullptr;
}

// Null stands for no entity, no template list and an unknown id alike; each caller turns it into
// an error code of its own.
zctFormSet* FindTemplate(zccEntity* entity, const zpString& id)
{
    zctFormSetList* list = entity != nullptr ? entity->GetFormSetTemplateList() : nullptr;
    return list != nullptr ? list->FindFormSet(id.GetText()) : nullptr;
}

void Fail(zpError& rError, Error_t_t code, int line, const std::string& text)
{
    ccform::Fail(rError, code, kThisFile, line, text);
}

// One "key=value" line of the text export.
void WriteLine(zosStream& out, const char* key, const std::string& value)
{
    out << key << "=" << value.c_str() << static_cast<char>(10);
}

void WriteLine(zosStream& out, const char* text)
{
    out << text << static_cast<char>(10);
}

// Reads a string-list string; a template read that throws leaves it empty.
template <class Read>
std::unique_ptr<zpString> CacheString(Read read)
{
    // The result is an allocated string even after a failure, so the callers' null test means only
    // that nothing has been read yet, and a failed read is not repeated.
    auto text = std::make_unique<zpString>();
    try {
        read(*text);
    } catch (const zpExceptionBase&) {
        text->Clear();
    }
    return text;
}

} // namespace

// Binds no template. The other two constructors delegate here, so their bodies start with the
// base, the object list and the dispatcher ready, and the dispatcher connected to the entity's
// where there is one.
zccFormSet::zccFormSet(zpError& rError, zccEntity* entity)
    : zccFormSetBase(rError, entity), mPersistentObjects(1, 1),
      mDispatcher(rError, EntityDispatcher(entity), zccEventDispatcher::kLevelFormSet)
{
}

zccFormSet::zccFormSet(zpError& rError, zccEntity* entity, const zpString& id)
    : zccFormSet(rError, entity)
{
    if (rError.IsError())
        return;
    // Set before the look-up, so a form set with an unknown id still carries that id.
    SetFormSetID(id);
    zctFormSet* found = FindTemplate(entity, id);
    if (found == nullptr) {
        std::string text = std::string("Invalid Formset ID! ") + "Formset ID <" + id.GetText() +
                           "> does not exist in the formset template list.";
        rError = zpError(kccErrUnknownFormSet);
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, text.c_str()));
        return;
    }
    Bind(rError, found);
}

zccFormSet::zccFormSet(zpError& rError, zccEntity* entity, zctFormSet* formSetTemplate)
    : zccFormSet(rError, entity)
{
    if (rError.IsError())
        return;
    if (formSetTemplate == nullptr) {
        rError = zpError(6);
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "a form set needs its template"));
        return;
    }
    // The id is copied from the template, so a later BindTemplate looks up the same id.
    zpString id;
    id.Assign(formSetTemplate->GetIDText());
    SetFormSetID(id);
    Bind(rError, formSetTemplate);
}

zccFormSet::~zccFormSet()
{
    // Each object leaves the list before it is deleted. The member is used rather than
    // GetPersistentObjectList because these are the objects this form set owns itself.
    while (!mPersistentObjects.IsEmpty())
        delete mPersistentObjects.RemoveLast();
    mPersistentObjects.FreeStorage();
    zccEntity* entity = GetEntity();
    // Otherwise the entity would keep a pointer to a deleted form set as its current one.
    if (entity != nullptr && entity->GetCurrentFormSet() == this)
        entity->SetCurrentFormSet(nullptr);
}

// The template and the kind flags are set even when rError holds an error; only the event is
// withheld. The flags come before the event so that receivers asking for the status get the new
// kind.
void zccFormSet::Bind(zpError& rError, zctFormSet* formSetTemplate)
{
    mTemplate = formSetTemplate;
    ApplyTemplateKind();
    if (rError.IsOK()) {
        zccNewFormSetEvent event(nullptr, this);
        DispatchEvent(rError, event);
    }
}

void zccFormSet::ApplyTemplateKind()
{
    // Clearing first lets a second bind drop the previous kind, and a null template leaves no kind
    // at all.
    ClearFlags(kKindFlags);
    if (mTemplate == nullptr)
        return;
    const uint32_t flags = mTemplate->GetFlags();
    // At most one kind flag is set, the first that matches: a template with kinds 0 and 3 gives
    // 0x1 alone, and GetStatus then answers 1.
    if ((flags & kTemplateKind0) != 0)
        SetFlags(0x1);
    else if ((flags & kTemplateKind1) != 0)
        SetFlags(0x2);
    else if ((flags & kTemplateKind3) != 0)
        SetFlags(0x8);
}

// These numbers are not those of zccFormSetOrderedList::Rank: kind 0 is 1 here and 4 there, kind 3
// is 4 here and 1 there.
uint16_t zccFormSet::GetStatus() const
{
    const uint16_t flags = GetFlags();
    if ((flags & 0x1) != 0)
        return 1;
    // The priority question can throw, and it can attach a priority object to the entity, although
    // this method is const.
    if ((flags & 0x2) != 0)
        return IsPriorityFormSet() ? 3 : 2;
    if ((flags & 0x8) != 0)
        return 4;
    return 0;
}

void zccFormSet::Read(zpError& rError, zccProcessStream& in, uint32_t mode, zccLoadContext& lc)
{
    zccFormSetBase::Read(rError, in, mode, lc);
    if (rError.IsError())
        return;
    // A load aimed at one form set by name does nothing more for the others once the base has read
    // them.
    if (lc.IsPurposeFormSet() && lc.GetSourceName().Compare(GetFormSetID().GetText()) != 0)
        return;
    const uint16_t n = GetFormCount();
    if (lc.GetModifiedOnLoad() != 0 && !lc.IsQuiet()) {
        SetModified();
        ApplyTemplateKind();
    }
    // Only mode 0 has a persistent-object block to read, the counterpart of Write. A quiet load
    // skips it unless it was started for a form set.
    if (mode == 0 && (lc.IsPurposeFormSet() || !lc.IsQuiet())) {
        ReadPersistentObjects(rError, in, lc);
        if (rError.IsError())
            return;
    }
    // The count was taken before the objects were read, so forms added since are not visited; the
    // second test covers a list that has become shorter.
    for (uint16_t i = 0; i < n && i < GetFormCount(); ++i) {
        zccFormBase* at = GetFormAt(i);
        // The forms a load makes are value forms: told by their type alone.
        zccForm* form = at != nullptr && typeid(*at) == typeid(zccValueForm) ? static_cast<zccValueForm*>(at)
                                                                              : dynamic_cast<zccForm*>(at);
        if (form != nullptr)
            form->ReinitializeTables(rError);
        if (lc.ReportError(rError, zccLoadContext::kLevelStream))
            return;
    }
}

void zccFormSet::Write(zpError& rError, zosStream& out, uint16_t commit, uint32_t mode, zccStoreContext* context)
{
    if (rError.IsError())
        return;
    if (mode == 0) {
        // Receivers hear that a store begins; what they answer does not stop it.
        zpError ignored(0);
        zccFormSetStoreEvent event(nullptr, this);
        DispatchEvent(ignored, event);
    }
    zccFormSetBase::Write(rError, out, commit, mode, context);
    // In other modes only the base's part is written. In mode 0 the object block follows it, the
    // order in which Read expects them.
    if (rError.IsError() || mode != 0)
        return;
    WritePersistentObjects(rError, out, context);
}

void zccFormSet::WritePersistentObjects(zpError& rError, zosStream& out, zccStoreContext* context)
{
    if (rError.IsError())
        return;
    rError = out.GetStatus();
    if (rError.IsError())
        return;
    zpMoveableArrayList& list = GetPersistentObjectList();
    // The map is sized from this count before any object is written, so the count has to follow
    // the same class filter as the loop below.
    const uint16_t count = context != nullptr ? context->CountIncludedObjects(list) : list.GetCount();
    // Each object takes two slots in a map with a 16-bit count: 0x7FFF objects need 65534 slots,
    // while 0x8000 would need 65536 and wrap to 0.
    if (count > 0x7FFF) {
        Fail(rError, 2, __LINE__, "too many persistent objects for one block");
        return;
    }
    // Written first to reserve its place and rewritten at the end with the real offsets. Three
    // objects take six slots, where object k starts at slot 2k and ends at slot 2k + 1.
    zccStreamMap map(rError, kObjectMapMarker, static_cast<uint16_t>(2 * count));
    map.Write(rError, out);
    for (uint16_t i = 0; i < list.GetCount() && rError.IsOK(); ++i) {
        auto* object = dynamic_cast<zccPersistentBase*>(list.GetAt(i));
        if (object == nullptr)
            continue;
        const zccPersistentClassRecord* record = object->GetClassRecord();
        // The registered record's id goes before the object's own, and the filter is asked about
        // that id.
        const uint16_t classId = record != nullptr ? record->classId : object->GetClassID();
        if (context != nullptr && !context->IncludePersistentClass(classId))
            continue;
        const std::string name = record != nullptr && record->name != nullptr ? record->name : "";
        // The length is stored in one byte, so a name of 300 characters is cut to 255, and the
        // text below is cut to match.
        const auto length = static_cast<uint8_t>(name.size() > 255 ? 255 : name.size());
        map.AddOffset(rError, out.GetPosition());
        if (rError.IsError())
            return;
        out << kObjectNameMarker << length << name.substr(0, length).c_str();
        rError = out.GetStatus();
        if (rError.IsError())
            return;
        // One object that cannot store itself does not stop the others.
        zpError stored = object->Store(out);
        (void)stored;
        // The end is recorded even when the object failed to store itself; without it the
        // following objects would move to the wrong slots.
        map.AddOffset(rError, out.GetPosition());
    }
    // Only now are all the offsets known.
    map.Rewrite(rError, out);
}

void zccFormSet::ReadPersistentObjects(zpError& rError, zccProcessStream& in, zccLoadContext& lc)
{
    if (rError.IsError())
        return;
    zccStreamMap map(kObjectMapMarker);
    map.Read(rError, in);
    if (lc.ReportError(rError, zccLoadContext::kLevelItem))
        return;
    // Every object has a start and an end, so an odd count cannot be split into pairs.
    if ((map.GetCount() & 1) != 0) {
        Fail(rError, kccErrOddObjectMap, __LINE__, "a persistent-object map with an odd count");
        lc.ReportError(rError, zccLoadContext::kLevelItem);
        return;
    }
    zosStream* stream = in.GetStream();
    if (stream == nullptr) {
        Fail(rError, 108, __LINE__, "no stream to read persistent objects from");
        lc.ReportError(rError, zccLoadContext::kLevelItem);
        return;
    }
    // A scan only looks, so its objects are created without a form set to receive them.
    zccFormSet* receiver = lc.IsScan() ? nullptr : this;
    for (uint16_t k = 0; k < map.GetCount() / 2 && rError.IsOK(); ++k) {
        // Seeks to the object's start slot, section 4 for k = 2, so it does not matter how many
        // bytes the previous object consumed or left.
        map.SeekToSection(rError, *stream, static_cast<uint16_t>(2 * k));
        if (lc.ReportError(rError, zccLoadContext::kLevelItem))
            return;
        uint8_t marker = 0;
        uint8_t length = 0;
        in >> marker >> length;
        in.GetStatus(rError);
        if (rError.IsOK() && (marker != kObjectNameMarker || length > kMaxObjectNameLength))
            Fail(rError, kccErrBadBlock, __LINE__, "a damaged persistent-object name record");
        // One byte longer than the longest name accepted and filled with zeros, so the name is
        // terminated at any length.
        char name[kMaxObjectNameLength + 1] = {};
        if (rError.IsOK() && length != 0) {
            zosRawBlock block;
            block.length = length;
            block.data = name;
            in >> block;
            in.GetStatus(rError);
            if (rError.IsOK() && block.length != length)
                Fail(rError, kccErrBadBlock, __LINE__, "a persistent-object name cut short");
        }
        if (lc.ReportError(rError, zccLoadContext::kLevelItem))
            return;
        // Any object of this class already present is deleted first, so the stored one takes its
        // place. Deleting null, when there is none, does nothing.
        if (receiver != nullptr && std::string(name) == "zccPersistentFormSetUUID")
            delete receiver->FindPersistentObject(328);
        zccPersistentBase* object =
            CreatePersistentObject(rError, name, nullptr, receiver, nullptr, 0, 0, 0, 0);
        if (rError.GetCode() == kccErrClassNotRegistered) {
            // An unknown class is skipped, the rest of the block still read.
            lc.ReportError(rError, zccLoadContext::kLevelNote, nullptr, name, 1017);
            // The loop condition tests rError, so the next object is read only if the report has
            // cleared the error.
            continue;
        }
        if (lc.ReportError(rError, zccLoadContext::kLevelItem)) {
            delete object;
            return;
        }
        if (object == nullptr)
            continue;
        // Such a load collects objects of a single class; those of other classes are dropped
        // before their data is read.
        if (lc.IsPurposeFormSet() && object->GetClassID() != lc.GetClassIdFilter()) {
            delete object;
            continue;
        }
        uint16_t keep = 1;
        rError = object->Load(*stream, keep);
        // Reported first; only an error that the report leaves in rError deletes the object and
        // ends the block.
        lc.ReportError(rError, zccLoadContext::kLevelNote, nullptr, name, 1018);
        if (rError.IsError()) {
            delete object;
            return;
        }
        if (lc.IsPurposeFormSet()) {
            // Collected as the value forms' scans collect: the list owns the
            // object, and the object its point.
            auto* point = new (std::nothrow) zccFormSetAttachmentPoint(lc.GetSourceName().GetText(), object);
            if (point == nullptr) {
                Fail(rError, 3, __LINE__, "no memory for an attachment point");
                lc.ReportError(rError, zccLoadContext::kLevelStream);
                delete object;
                return;
            }
            object->SetAttachmentPoint(point);
            zpArrayList* collect = lc.GetCollectList();
            rError = collect != nullptr ? collect->Append(object) : zpError(6);
            if (lc.ReportError(rError, zccLoadContext::kLevelStream)) {
                // The object is taken out of the list before it is deleted, so the list does not
                // keep a dead pointer. Its attachment point needs no delete here because the
                // object owns it by now.
                if (collect != nullptr)
                    collect->Remove(object);
                delete object;
                return;
            }
        } else if (keep != 1 || receiver == nullptr) {
            // Without a receiving form set nobody would own the object.
            delete object;
        }
    }
}

void zccFormSet::RaiseLoadEvent(zpError& rError)
{
    zccFormSetLoadEvent event(nullptr, this);
    DispatchEvent(rError, event);
}

void zccFormSet::BindTemplate(zpError& rError, zccLoadContext& lc)
{
    // A quiet load leaves the form set as it is, without looking for a template and without an
    // event.
    if (rError.IsError() || lc.IsQuiet())
        return;
    zctFormSet* found = FindTemplate(GetEntity(), GetFormSetID());
    if (found == nullptr) {
        // A different code from the constructor's, so an id that came from a stream can be told
        // from one given by a caller.
        rError = zpError(kccErrUnknownFormSetOnRead);
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, GetFormSetID().GetText()));
        return;
    }
    Bind(rError, found);
}

zccEntityList* zccFormSet::GetEntityList() const
{
    return GetEntity() != nullptr ? GetEntity()->GetEntityList() : nullptr;
}

// An event is not sent once rError holds an error, and the dispatcher's answer becomes the
// caller's error. Write passes a throwaway error for that reason.
void zccFormSet::DispatchEvent(zpError& rError, zccEvent& event)
{
    if (rError.IsOK())
        rError = mDispatcher.Dispatch(event);
}

void zccFormSet::AddEventReceiver(zpError& rError, zccEventTargetBase* receiver, uint16_t type)
{
    if (rError.IsError())
        return;
    // The dispatcher applies the level rules and climbs to the entity itself.
    rError = mDispatcher.AddReceiver(receiver, type);
}

void zccFormSet::RemoveEventReceiver(zpError& rError, zccEventTargetBase* receiver, uint16_t type)
{
    if (rError.IsError())
        return;
    rError = mDispatcher.RemoveReceiver(receiver, type);
}

void zccFormSet::RaiseUpdateBeginEvent(zpError& rError)
{
    zccFormSetUpdateBeginEvent event(nullptr, this);
    DispatchEvent(rError, event);
}

void zccFormSet::RaiseUpdateEndEvent(zpError& rError)
{
    zccFormSetUpdateEndEvent event(nullptr, this);
    DispatchEvent(rError, event);
}

zccFormBase* zccFormSet::FindFormByTemplate(const zctForm* formTemplate, uint16_t copyNumber) const
{
    return formTemplate != nullptr ? FindForm(formTemplate->GetFormID().GetChars(), copyNumber) : nullptr;
}

zccForm* zccFormSet::CreateFormFromTemplate(zpError& rError, const zctForm* formTemplate, uint16_t copyNumber)
{
    if (rError.IsError())
        return nullptr;
    if (formTemplate == nullptr) {
        Fail(rError, 6, __LINE__, "a form needs its template");
        return nullptr;
    }
    // CreateForm is virtual: called on an alias, this makes a form alias instead of a value form.
    return CreateForm(rError, formTemplate->GetFormID(), copyNumber, 0, nullptr);
}

std::vector<zccFormBase*> zccFormSet::GetFormsByFormID(const zctFormID& formID) const
{
    std::vector<zccFormBase*> forms;
    uint16_t first = 0;
    uint16_t last = 0;
    // The range is half open: first 3 and last 6 mean the forms at 3, 4 and 5. False means no
    // range could be given, and the whole list is searched; equal ends are a valid answer of no
    // forms.
    if (GetFormRange(formID, first, last)) {
        forms.reserve(last - first);
        for (uint16_t i = first; i < last; ++i)
            forms.push_back(GetFormAt(i));
        return forms;
    }
    for (uint16_t i = 0; i < GetFormCount(); ++i) {
        zccFormBase* form = GetFormAt(i);
        if (form != nullptr && form->GetFormID() == formID)
            forms.push_back(form);
    }
    return forms;
}

std::vector<zccFormBase*> zccFormSet::GetCopiesAbove(const zctFormID& formID, uint16_t copyNumber) const
{
    std::vector<zccFormBase*> copies;
    uint16_t first = 0;
    uint16_t last = 0;
    if (GetFormRange(formID, first, last)) {
        // The run is ordered by copy number: the first one above is found by halving.
        uint16_t low = first;
        uint16_t high = last;
        // With copies 1, 2, 4, 7 at positions 0 to 3 and copy number 2, the middle is 2 (copy 4,
        // so high becomes 2), then 1 (copy 2, so low becomes 2). The search stops at 2 and returns
        // copies 4 and 7.
        while (low < high) {
            const auto middle = static_cast<uint16_t>(low + (high - low) / 2);
            if (GetFormAt(middle)->GetCopyNumber() <= copyNumber)
                low = static_cast<uint16_t>(middle + 1);
            else
                high = middle;
        }
        for (uint16_t i = low; i < last; ++i)
            copies.push_back(GetFormAt(i));
        return copies;
    }
    for (zccFormBase* form : GetFormsByFormID(formID))
        if (form->GetCopyNumber() > copyNumber)
            copies.push_back(form);
    // The plain search returns list order, so sorting gives callers the same order as the range
    // path. The stable sort keeps equal copy numbers in list order.
    std::stable_sort(copies.begin(), copies.end(),
                     [](zccFormBase* a, zccFormBase* b) { return a->GetCopyNumber() < b->GetCopyNumber(); });
    return copies;
}

zccFormBase* zccFormSet::FindFormByFormID(const zctFormID& formID) const
{
    uint16_t first = 0;
    uint16_t last = 0;
    if (GetFormRange(formID, first, last))
        return first < last ? GetFormAt(first) : nullptr;
    const std::vector<zccFormBase*> forms = GetFormsByFormID(formID);
    return forms.empty() ? nullptr : forms.front();
}

uint16_t zccFormSet::GetHighestCopyNumber(const zctFormID& formID) const
{
    uint16_t first = 0;
    uint16_t last = 0;
    if (GetFormRange(formID, first, last)) {
        // The run is ordered by copy number: its last form has the highest.
        const uint16_t highest = first < last ? GetFormAt(static_cast<uint16_t>(last - 1))->GetCopyNumber() : 0;
        // When the highest copy number is 0 the number of forms is returned: a single form with
        // copy number 0 gives 1, copies 1, 2 and 5 give 5, and no form gives 0.
        return highest != 0 ? highest : static_cast<uint16_t>(last - first);
    }
    uint16_t highest = 0;
    const std::vector<zccFormBase*> forms = GetFormsByFormID(formID);
    for (const zccFormBase* form : forms)
        highest = std::max(highest, form->GetCopyNumber());
    // The same rule as on the range path, so the answer does not depend on which path was taken.
    return highest != 0 ? highest : static_cast<uint16_t>(forms.size());
}

uint16_t zccFormSet::GetHighestCopyNumber(const zctForm* formTemplate) const
{
    return formTemplate != nullptr ? GetHighestCopyNumber(formTemplate->GetFormID()) : 0;
}

bool zccFormSet::HasFormWithChangeKind() const
{
    for (uint16_t i = 0; i < GetFormCount(); ++i) {
        zccFormBase* form = GetFormAt(i);
        if (form != nullptr && form->GetChangeKind() != 0)
            return true;
    }
    return false;
}

bool zccFormSet::IsPriorityFormSet() const
{
    zpError error(0);
    // Makes the entity's priority object when there is none, so asking can change the entity. A
    // null entity is an error and ends in the throw below.
    zccFormSetPriorityPO* priority = zccFormSetPriorityPO::GetOrCreate(error, GetEntity());
    // There is no error parameter, so failure leaves as an exception. Rank catches it; GetStatus
    // lets it pass to its own caller.
    if (error.IsError())
        error.Throw();
    zpString name;
    if (priority != nullptr)
        priority->GetName(error, name);
    if (error.IsError())
        error.Throw();
    return GetTemplateString18().EqualsNoCase(name);
}

const zpString& zccFormSet::GetTemplateString18() const
{
    // Read on the first call and then kept, even when empty, so that call has to come after the
    // template is bound.
    if (mString18 == nullptr)
        mString18 = CacheString([this](zpString& out) {
            if (mTemplate != nullptr)
                mTemplate->GetQknFormSetName(out);
        });
    return *mString18;
}

const zpString& zccFormSet::GetTemplateString13() const
{
    if (mString13 == nullptr)
        mString13 = CacheString([this](zpString& out) {
            if (mTemplate != nullptr)
                mTemplate->GetString13(out);
        });
    return *mString13;
}

void zccFormSet::GetCurrentPosition(zpError& rError, zccForm** outForm, uint16_t* outField, uint16_t* outRow) const
{
    // The outputs are optional, and those given are cleared before any test, so after an error
    // they do not hold old values.
    if (outForm != nullptr)
        *outForm = nullptr;
    if (outField != nullptr)
        *outField = 0;
    if (outRow != nullptr)
        *outRow = 0;
    if (rError.IsError())
        return;
    if (mCurrentForm == nullptr) {
        Fail(rError, kccErrNoCurrentForm, __LINE__, "no current form");
        return;
    }
    // Filled in before the field is asked for, so the form is known even if GetCurrentField fails.
    if (outForm != nullptr)
        *outForm = mCurrentForm;
    uint16_t field = 0;
    uint16_t row = 0;
    mCurrentForm->GetCurrentField(rError, field, row);
    if (outField != nullptr)
        *outField = field;
    if (outRow != nullptr)
        *outRow = row;
}

void zccFormSet::WriteText(zpError& rError, zosStream& out)
{
    if (rError.IsOK()) {
        uint32_t errors = 0;
        zccEntityList* entities = GetEntityList();
        auto* handler = entities != nullptr ? static_cast<zccValueHandler*>(entities->GetValueHandler()) : nullptr;
        // The error count belongs to whichever form set the shared handler has selected. This one
        // is selected for the count and the previous one put back at once; other classes, and
        // entity lists without a handler, report 0 errors.
        if (GetClassID() == 317 && handler != nullptr) {
            zccFormSetBase* previous = handler->SelectFormSet(this);
            errors = handler->GetErrorCount();
            handler->SelectFormSet(previous);
        }
        WriteLine(out, "Hestrel");
        WriteLine(out, "Format", "WIN");
        WriteLine(out, "Version", "13");
        WriteLine(out, "EngineVersStr", "6.00.1");
        WriteLine(out, "Formset", GetFormSetID().GetText());
        WriteLine(out, "Cents", "Yes");
        WriteLine(out, "ShowCommas", "Yes");
        WriteLine(out, "ShowCollapsibleWorkSheets", GetState() == 0 ? "No" : "Yes");
        WriteLine(out, "DataVersion", std::to_string(GetChangeCount(0)));
        WriteLine(out, "FormFileSum", "0");
        WriteLine(out, "WrittenBy", "0");
        WriteLine(out, "Errors", std::to_string(errors));
        // The header lines are not checked one by one; this single look at the stream status
        // decides whether any form is written.
        rError = out.GetStatus();
        for (uint16_t i = 0; i < GetFormCount() && rError.IsOK(); ++i) {
            auto* form = dynamic_cast<zccForm*>(GetFormAt(i));
            // An empty entry, or one that is no zccForm, ends the export with an error instead of
            // leaving a gap in it.
            if (form == nullptr) {
                Fail(rError, kccErrNullChild, __LINE__, "a missing form in the text export");
                break;
            }
            // Associated and itemization forms are passed over without an error.
            if (form->GetFormType() == zccForm::kTypeAssociated || form->GetFormType() == zccForm::kTypeItemization)
                continue;
            form->WriteDebug(rError, out);
        }
        // The closing lines appear only after every form has gone out, so an export broken off by
        // an error lacks them.
        if (rError.IsOK()) {
            WriteLine(out, "**");
            WriteLine(out, "**");
            WriteLine(out, "[FORMSET OBJECT COUNT]");
            WriteLine(out, "0");
            WriteLine(out, "**");
            rError = out.GetStatus();
        }
    }
    // Also reached after an error, so the part already written is passed on.
    out.Flush();
}

void zccFormSet::GetTemporaryFormIDs(zpError& rError, uint32_t kind, std::vector<zctFormID>& ids) const
{
    // A missing template is no error here; the ids are simply left as they were.
    if (rError.IsError() || mTemplate == nullptr)
        return;
    // Reading the attribute can throw, while callers look only at rError, so the exception is
    // turned into an error.
    try {
        zAttTemporaryFormList list(mTemplate);
        rError = list.GetTemporaryForms(static_cast<uint16_t>(kind), ids);
    } catch (const zpExceptionBase& exception) {
        rError = zpError(exception);
    }
}

void zccFormSet::CreateTemporaryForms(zpError& rError, uint32_t kind, std::vector<zctFormID>* ids)
{
    std::vector<zctFormID> own;
    std::vector<zctFormID>& forms = ids != nullptr ? *ids : own;
    GetTemporaryFormIDs(rError, kind, forms);
    for (const zctFormID& id : forms) {
        if (rError.IsError())
            return;
        // A form that exists already is left alone, so a second call does not create it again.
        if (FindFormByFormID(id) != nullptr)
            continue;
        zctForm* formTemplate = mTemplate != nullptr ? mTemplate->FindForm(id) : nullptr;
        // Only templates of the single type qualify, and the form is made as copy 0. An id that
        // the template does not know is passed over silently.
        if (formTemplate != nullptr && formTemplate->GetCopyType() == zccForm::kTypeSingle)
            CreateForm(rError, id, 0, 0, nullptr);
    }
}

void zccFormSet::DeleteTemporaryForms(zpError& rError, uint32_t kind)
{
    std::vector<zctFormID> forms;
    GetTemporaryFormIDs(rError, kind, forms);
    for (const zctFormID& id : forms) {
        // Looked up afresh after each deletion, because deleting changes the list. The loop relies
        // on Delete either removing the form or setting rError; otherwise the same form would be
        // found for ever.
        for (zccFormBase* form = FindFormByFormID(id); form != nullptr && rError.IsOK();
             form = FindFormByFormID(id))
            form->Delete(rError);
        if (rError.IsError())
            return;
    }
}

void zccFormSet::DeleteSharedForms(zpError& rError)
{
    // A deleted form takes its children out of the list too: look again each time.
    while (rError.IsOK()) {
        zccFormBase* shared = nullptr;
        // Counts down from the end and uses i - 1, so the unsigned index does not run below zero:
        // three forms are visited as 2, 1, 0.
        for (uint16_t i = GetFormCount(); i > 0 && shared == nullptr; --i) {
            zccFormBase* form = GetFormAt(static_cast<uint16_t>(i - 1));
            if (form != nullptr && form->GetChangeKind() != 0)
                shared = form;
        }
        if (shared == nullptr)
            return;
        // The search above finds this form again unless it has left the list or rError is set, so
        // Delete must do one of the two for the loop to end.
        shared->Delete(rError);
    }
}

bool zccFormSet::HasSharedFormTemplates() const
{
    if (mTemplate == nullptr)
        return false;
    // Looks at the template's forms, not at the existing ones, so it can be true while
    // HasFormWithChangeKind is false.
    for (const zctForm* form : mTemplate->GetFormList())
        if (form != nullptr && (form->GetFlags() & (zccForm::kFlagChangeKind1 | zccForm::kFlagChangeKind2)) != 0)
            return true;
    return false;
}

zpBase* zccFormSet::FindPersistentObject(uint16_t classId)
{
    // Goes through the virtual list, so on an alias the target's objects are searched. The first
    // match is returned and stays in the list.
    zpMoveableArrayList& list = GetPersistentObjectList();
    for (uint16_t i = 0; i < list.GetCount(); ++i) {
        zpBase* object = list.GetAt(i);
        if (object != nullptr && object->GetClassID() == classId)
            return object;
    }
    return nullptr;
}

zccFormSetInfo* zccFormSet::CreateFormSetInfo() const
{
    // The caller receives the new record and has to delete it or hand it to a list that will.
    auto* info = new zccFormSetInfo();
    info->SetId(-1);
    if (mTemplate != nullptr) {
        zpString name;
        name.Assign(mTemplate->GetIDText());
        info->SetName(name);
        const uint32_t flags = mTemplate->GetFlags();
        // All three kind bits are copied as the template has them, whereas ApplyTemplateKind keeps
        // only the first. Rank tests them in order, so bit 0 still decides first.
        info->SetKindBit0((flags & kTemplateKind0) != 0 ? 1 : 0);
        info->SetKindBit1((flags & kTemplateKind1) != 0 ? 1 : 0);
        info->SetKindBit3((flags & kTemplateKind3) != 0 ? 1 : 0);
    }
    // With the form set attached, Rank can ask it for priority and answer 3; without it, the same
    // record would stay at 2.
    info->SetFormSet(const_cast<zccFormSet*>(this));
    return info;
}
