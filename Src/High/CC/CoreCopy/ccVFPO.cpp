// zccValueForm: the persistent objects of a value form in the data file.
//
// Three groups follow the form's field id map, each a section table with two
// sections (start and end) per object: the objects attached to the form, to
// its table records, and to its fields. A field object carries its field id
// beside its number, so that after a template change it is attached where
// that field is now. A scan load collects the objects of one level with the
// place they were found at instead of attaching them.
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <typeinfo>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccPUUID.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccEntHdr.h"
#include "Src/High/CC/CoreIO/ccLoadCx.h"
#include "Src/High/CC/CoreIO/ccStoreCx.h"
#include "Src/High/CC/CoreIO/ccStrMap.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctFldInf.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Writes and reads back the persistent objects held in a value form's three attachment lists.
// StoreAll and LoadAll walk the same group table in the same order, so a change to the layout of a
// block in one has to be matched in the other. Every object lies between two sections of its
// group's table, which lets the loader jump to a block and leave part of it unread. Both sides
// carry their state in mError, which ends the loops once it holds an error. A normal load creates
// objects with the form to attach to, while a scan gives them an attachment point and appends them
// to the load context's collect list.
static const char kThisFile[] = "Src/High/CC/CoreCopy/ccVFPO";

namespace {

// Callers pass __LINE__ themselves, because used in here it would give this line for every error.
zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    return zpCodedError(code, kThisFile, line, text);
}

// The three groups in stored order.
struct Group {
    // Leads the head of each object's block, while tableMarker identifies the section table of the
    // whole group.
    uint8_t blockMarker;
    uint8_t tableMarker;
    // Detail number of the note when an object's class is not registered or a number is missing;
    // failed is the one for an object whose Load gave an error.
    uint16_t notRegistered;
    uint16_t failed;
    // A scan reads the objects of a group only when the load context's purpose equals this value.
    uint32_t scanPurpose;
};
// The position in this array is the stored order and also the group number g tested all over this
// file: 0 form, 1 record, 2 field. Moving an entry breaks ListOf, the place handling and files
// already written.
constexpr Group kGroups[3] = {
    {208, 209, 1004, 1005, zccLoadContext::kPurposeFormObjects},
    {221, 222, 1022, 1023, zccLoadContext::kPurposeRecordObjects},
    {219, 223, 1010, 1011, zccLoadContext::kPurposeFieldObjects},
};
// Equals the form group's table marker. In old files LoadAll expects it on the field group's table
// as well, in place of 223.
constexpr uint8_t kOldTableMarker = 209;
// Limit handed to the block head reader; the name buffer in LoadAll is one byte larger for the
// closing zero.
constexpr uint8_t kMaxNameLength = 100;
// Files before this header version have no record group.
constexpr uint8_t kRecordGroupVersion = 100;

// A value form never stores these: record UUIDs are rebuilt with the records,
// calculation dependencies with the calculation.
constexpr uint16_t kRecordUUIDClass = 330;
constexpr uint16_t kCalcDependenciesClass = 1501;
// Finds form UUID objects already attached to the form, so that a stored one does not end up
// beside them.
constexpr uint16_t kFormUUIDClass = 329;

// Place-check notes of field objects.
constexpr Error_t_t kccErrPlaceChanged = 572;
// Detail numbers that go with kccErrPlaceChanged. With kDetailNowArrayed the object is still
// loaded, at element 1; with the other three it is left out.
enum : uint16_t {
    kDetailFieldGone = 1006,
    kDetailNowArrayed = 1007,
    kDetailPastArray = 1008,
    kDetailNoLongerArrayed = 1009,
};

// Returns the form's own list, not a copy. The group number is the index into kGroups, and
// anything but 0 or 1 gives the field list.
zpMoveableArrayList& ListOf(zccValueForm* form, int group)
{
    if (group == 0)
        return form->GetFormAttachmentList();
    if (group == 1)
        return form->GetRecordAttachmentList();
    return form->GetFieldAttachmentList();
}

void WriteID(zosStream& out, const zctFormID& id)
{
    // The const_cast is needed because ReadID fills the same block type, so its data pointer is
    // not const.
    zosRawBlock block;
    block.length = 8;
    block.data = const_cast<char*>(id.GetChars());
    out << block;
}

// The form's UUID object when the stored one can take it over as it is: the
// only one there, of the class the name makes, last in an unordered list,
// which is where a new one would go once the old one was deleted. The form
// made it for itself when it was read, before its stored one came.
zccPersistentBase* ReusableFormUUID(zpMoveableArrayList& own, const char* name)
{
    const uint16_t count = own.GetCount();
    // The empty case has to leave here, or count - 1 below would wrap to 65535.
    if (count == 0 || own.GetCompareFunction() != nullptr)
        return nullptr;
    zpBase* last = own.GetAt(static_cast<uint16_t>(count - 1));
    // typeid compares the exact class, so an object of a derived class is not reused. The null
    // test must come first, since typeid on a dereferenced null pointer throws for a polymorphic
    // class.
    if (last == nullptr || typeid(*last) != typeid(zccPersistentFormUUID))
        return nullptr;
    // Looks at all entries but the last. With two form UUID objects in the list nothing is reused,
    // and LoadAll deletes both before it creates the stored one.
    for (uint16_t i = 0; i + 1 < count; ++i) {
        const zpBase* other = own.GetAt(i);
        if (other != nullptr && other->GetClassID() == kFormUUIDClass)
            return nullptr;
    }
    auto* object = static_cast<zccPersistentFormUUID*>(last);
    return FindClassRecordByName(name) == object->GetClassRecord() ? object : nullptr;
}

// 8 raw characters; false when the stream ended first.
bool ReadID(zpError& rError, zccProcessStream& in, char id[8])
{
    // Blanks first, so that the id has defined characters even when the read fails or ends early.
    std::memset(id, ' ', 8);
    zosRawBlock block;
    block.length = 8;
    block.data = id;
    in >> block;
    in.GetStatus(rError);
    // The length is set to 8 before the read and compared afterwards: a shorter block can leave
    // the stream status OK, and this test turns it into an error.
    if (rError.IsOK() && block.length != 8)
        rError = Coded(zosStream::kTruncatedValue, __LINE__, "a persistent-object place is cut short");
    return rError.IsOK();
}

} // namespace

// ---------------------------------------------------------------- storing

zccValueForm::PersistStorer::PersistStorer(zccValueForm* form, zosStream& stream, zccStoreContext* context)
    : PersistHelperBase(form), mContext(context), mStream(stream)
{
}

zccValueForm::PersistStorer::~PersistStorer() = default;

// Each group's table is written first to reserve its room, then the blocks, and then the table
// again once the section positions are known.
zpError zccValueForm::PersistStorer::StoreAll()
{
    // An error already on the stream keeps the first group from starting.
    mError = mStream.GetStatus();
    for (int g = 0; g < 3 && mError.IsOK(); ++g) {
        const Group& group = kGroups[g];
        zpMoveableArrayList& list = ListOf(mForm, g);
        // The count sizes the table before any block is written, so CountIncludedObjects has to
        // agree with the IncludePersistentClass test in the loop below.
        const uint16_t count = mContext != nullptr ? mContext->CountIncludedObjects(list) : list.GetCount();
        // Two sections per object must fit 16 bits: 32767 objects need 65534 sections, while 32768
        // would need 65536, which wraps to 0.
        if (count > 32767) {
            mError = Coded(2, __LINE__, "too many persistent objects on one form");
            break;
        }
        zccStreamMap map(mError, group.tableMarker, static_cast<uint16_t>(2 * count));
        map.Write(mError, mStream);
        for (uint16_t i = 0; i < list.GetCount() && mError.IsOK(); ++i) {
            auto* object = static_cast<zccPersistentBase*>(list.GetAt(i));
            if (object == nullptr)
                continue;
            const uint16_t classId = object->GetClassID();
            if (mContext != nullptr && !mContext->IncludePersistentClass(classId))
                continue;
            if (classId == kRecordUUIDClass || classId == kCalcDependenciesClass)
                continue;
            // Opens the object's pair of sections; the AddSection after Store closes it. The third
            // object written thus gets sections 4 and 5.
            map.AddSection(mError, mStream);
            if (mError.IsError())
                break;
            const zccPersistentClassRecord* record = object->GetClassRecord();
            WritePersistentBlockHead(mError, mStream, group.blockMarker,
                                     record != nullptr ? record->GetName() : "");
            if (mError.IsError())
                break;
            // Number, index or row, then the 8 id characters: LoadAll reads the place back in
            // exactly this order. Form objects have no place, so their data follows the head
            // directly.
            if (g == 2) {
                const uint16_t field = object->GetFieldNumber();
                zctFormID fieldID;
                mForm->GetFieldIDByNumber(mError, field, fieldID);
                if (mError.IsError())
                    break;
                mStream << field << object->GetFieldIndex();
                WriteID(mStream, fieldID);
            } else if (g == 1) {
                const uint16_t table = object->GetTableNumber();
                zctFormID tableID;
                mForm->GetFieldArrayID(mError, table, tableID);
                if (mError.IsError())
                    break;
                mStream << table << object->GetRowNumber();
                WriteID(mStream, tableID);
            }
            // The status is taken before Store because the result of Store replaces mError, and a
            // failed write of the head or place would be lost.
            mError = mStream.GetStatus();
            if (mError.IsOK())
                mError = object->Store(mStream);
            map.AddSection(mError, mStream);
        }
        // Goes over the table written before the loop, now that the sections have been added.
        map.Rewrite(mError, mStream);
    }
    return mError;
}

// ---------------------------------------------------------------- loading

zccValueForm::PersistLoader::PersistLoader(zccValueForm* form, zccProcessStream& stream, zccLoadContext& lc)
    : PersistHelperBase(form), mLoadContext(lc), mStream(stream)
{
    // An error met here stays in mError, as a constructor cannot return it; LoadAll reports it and
    // returns before it reads anything.
    if (lc.IsScan()) {
        mAddress = new (std::nothrow) zccFormAddress(mError, form);
        // The scanned form set goes when the scan ends; the points made from this address outlive it.
        if (mAddress == nullptr)
            mError = Coded(3, __LINE__, "no memory for the address of a scanned form");
        else
            mAddress->SetFormSet(nullptr);
    } else {
        // Set for a normal load only. CreatePersistentObject receives it as the form to attach to.
        mAttachTo = form;
    }
}

zccValueForm::PersistLoader::~PersistLoader()
{
    // The address is created for scans only, and delete ignores a null pointer.
    delete mAddress;
}

namespace {

// The parts of one stored block that the loader hands around.
struct BlockPlace {
    uint16_t a = 0;  // field or table number
    uint16_t b = 0;  // element index or row
    // Has no initial value, so LoadAll fills it with blanks before use; form objects keep those
    // blanks.
    char id[8];
};

} // namespace

// Errors go through ReportError, which gets mError itself. After a note the code continues with
// the next object, but the loop condition tests mError, so loading goes on only if ReportError has
// left it OK. A true result or a remaining error ends the current loop.
zpError zccValueForm::PersistLoader::LoadAll()
{
    if (mError.IsError()) {
        mLoadContext.ReportError(mError, zccLoadContext::kLevelStream, mForm->GetFormID().GetChars());
        return mError;
    }
    const zccEntityHeader* header = mLoadContext.GetHeader();
    // Without a header the file is taken as current, with all three groups.
    const bool old = header != nullptr && header->GetVersion() < kRecordGroupVersion;
    const char* formID = mForm->GetFormID().GetChars();
    zosStream* stream = mStream.GetStream();
    if (stream == nullptr) {
        mError = Coded(108, __LINE__, "no stream to read persistent objects from");
        mLoadContext.ReportError(mError, zccLoadContext::kLevelStream, formID);
        return mError;
    }
    const bool scan = mLoadContext.IsScan();
    // Field places are checked against the template only if the load context says the form was
    // modified on load and is not quiet. Otherwise the stored field number and index are used as
    // they are.
    const bool checkPlaces = mLoadContext.GetModifiedOnLoad() != 0 && !mLoadContext.IsQuiet();

    for (int g = 0; g < 3 && mError.IsOK(); ++g) {
        if (g == 1 && old)
            continue;
        if (mLoadContext.HasFatalError())
            break;
        const Group& group = kGroups[g];
        // The table is read even for a group that a scan does not want, because SeekToEnd needs it
        // to reach the next group.
        zccStreamMap map(old ? kOldTableMarker : group.tableMarker);
        map.Read(mError, mStream);
        if (mLoadContext.ReportError(mError, zccLoadContext::kLevelItem, formID) || mError.IsError())
            break;
        const bool read = !scan || mLoadContext.GetPurpose() == group.scanPurpose;
        if (read) {
            const uint16_t sections = map.GetCount();
            if ((sections & 1) != 0) {
                mError = Coded(523, __LINE__, "a persistent-object table has an odd number of sections");
                break;
            }
            // Even sections are starts and odd ones ends: a table with 6 sections holds three
            // objects, starting at sections 0, 2 and 4. Seeking afresh for each object is what
            // allows the continue statements below to leave a block half read.
            for (uint16_t k = 0; 2 * k < sections && mError.IsOK(); ++k) {
                map.SeekToSection(mError, *stream, static_cast<uint16_t>(2 * k));
                if (mLoadContext.ReportError(mError, zccLoadContext::kLevelItem, formID) || mError.IsError())
                    break;

                // Marker, name and place.
                char name[kMaxNameLength + 1];
                const uint8_t length =
                    ReadPersistentBlockHead(mError, *stream, group.blockMarker, kMaxNameLength, kccErrBadBlock, name);
                if (mLoadContext.ReportError(mError, zccLoadContext::kLevelItem, formID) || mError.IsError())
                    break;
                // Copied by length with the closing zero, so that a zero inside the stored name
                // does not cut the copy short.
                std::memcpy(mName, name, length + 1u);
                BlockPlace place;
                std::memset(place.id, ' ', 8);
                if (g != 0) {
                    mStream >> place.a >> place.b;
                    mStream.GetStatus(mError);
                    if (mError.IsOK())
                        ReadID(mError, mStream, place.id);
                    if (mLoadContext.ReportError(mError, zccLoadContext::kLevelItem, formID) || mError.IsError())
                        break;
                }
                if (g == 2 && checkPlaces) {
                    // The stored id names the field; its number may have moved.
                    zctFormID fieldID;
                    fieldID.SetRaw(place.id);
                    // Replaces the stored number by the one the id has now; 0 means that the form
                    // has no field with this id.
                    place.a = mForm->GetFieldNumber(mError, fieldID);
                    if (mError.IsOK() && place.a == 0) {
                        mError = Coded(kccErrPlaceChanged, __LINE__, "the field of an attached object is gone");
                        mLoadContext.ReportError(mError, zccLoadContext::kLevelNote, formID, mName, kDetailFieldGone);
                        continue;
                    }
                    // The template is used only between lock and unlock. A failed lock leaves the
                    // loop without the unlock, and the result of GetFieldInfo is examined only
                    // after the unlock, so no error path skips it.
                    mForm->LockTemplate(mError);
                    if (mLoadContext.ReportError(mError, zccLoadContext::kLevelStream, formID) || mError.IsError())
                        break;
                    zctFieldInfo info;
                    if (zctForm* formTemplate = mForm->GetFormTemplate(); formTemplate != nullptr)
                        mError = formTemplate->GetFieldInfo(place.a, info);
                    mForm->UnlockTemplate();
                    if (mLoadContext.ReportError(mError, zccLoadContext::kLevelItem, formID) || mError.IsError())
                        break;
                    const bool arrayed = (info.mFlags & kFieldInTable) != 0;
                    // Elements count from 1 and the last one is valid. With 5 rows, index 5 stays,
                    // 7 is past the array and 0 becomes 1. In a field outside a table only index 0
                    // stays.
                    const uint16_t size = arrayed ? info.mRowCount : 0;
                    uint16_t detail = 0;
                    if (arrayed && place.b == 0) {
                        // A separate error object, so that mError stays OK and this object is
                        // still loaded.
                        zpError note = Coded(kccErrPlaceChanged, __LINE__, "an attached object moves into a field array");
                        mLoadContext.ReportError(note, zccLoadContext::kLevelNote, formID, mName, kDetailNowArrayed);
                        place.b = 1;
                    } else if (arrayed && place.b > size) {
                        detail = kDetailPastArray;
                    } else if (!arrayed && place.b != 0) {
                        detail = kDetailNoLongerArrayed;
                    }
                    if (detail != 0) {
                        // No such place any more: the object is left out.
                        mError = Coded(kccErrPlaceChanged, __LINE__, "an attached object's place left the field");
                        mLoadContext.ReportError(mError, zccLoadContext::kLevelNote, formID, mName, detail);
                        continue;
                    }
                }

                zccPersistentBase* reused = nullptr;
                if (!scan) {
                    // Whole stored names: one with a zero inside is some other name.
                    const auto named = [&](const char* text) {
                        return length == std::strlen(text) && std::memcmp(name, text, length) == 0;
                    };
                    // Record UUIDs are rebuilt with their records, so a stored one is passed over.
                    // A scan does not come through here and can still collect it.
                    if (named("zccPersistentRecordUUID"))
                        continue;
                    if (named("zccPersistentFormUUID")) {
                        zpMoveableArrayList& own = mForm->GetFormAttachmentList();
                        reused = ReusableFormUUID(own, mName);
                        // Runs from the last entry down, so that an entry leaving the list with
                        // its object does not shift those still to be visited. With an object to
                        // reuse it starts at 0 and deletes nothing.
                        for (uint16_t i = reused != nullptr ? 0 : own.GetCount(); i > 0; --i) {
                            zpBase* present = own.GetAt(static_cast<uint16_t>(i - 1));
                            if (present != nullptr && present->GetClassID() == kFormUUIDClass)
                                delete present;
                        }
                    }
                }

                // The two stored numbers mean field and element, or table and row, depending on
                // the group. A record object with 2 and 5 gets table 2, row 5, and 0 for field and
                // index.
                const uint16_t field = g == 2 ? place.a : 0;
                const uint16_t index = g == 2 ? place.b : 0;
                const uint16_t table = g == 1 ? place.a : 0;
                const uint16_t row = g == 1 ? place.b : 0;
                zccPersistentBase* object =
                    reused != nullptr
                        ? reused
                        : CreatePersistentObject(mError, mName, nullptr, nullptr, mAttachTo, field, index, table, row);
                // A class this program does not know costs just that object, not the rest of the
                // group.
                if (mError.GetCode() == kccErrClassNotRegistered || mError.GetCode() == kccErrMissingNumber) {
                    mLoadContext.ReportError(mError, zccLoadContext::kLevelNote, formID, mName, group.notRegistered);
                    continue;
                }
                if (mLoadContext.ReportError(mError, zccLoadContext::kLevelItem, formID, mName) || mError.IsError()) {
                    delete object;
                    break;
                }
                // Tested before Load, so that objects of other classes are not read at all; the
                // next seek passes over their data.
                if (scan && object->GetClassID() != mLoadContext.GetClassIdFilter()) {
                    delete object;
                    continue;
                }
                // Has to come before Load, as it prepares the object for the way its data is read.
                if (mLoadContext.GetValueMode() != 0)
                    object->PrepareValueModeLoad();
                // Load may set this to 0 to have the object dropped after a good read. A scan does
                // not look at it and collects the object anyway.
                uint16_t keep = 1;
                mError = object->Load(*stream, keep);
                if (mError.IsError()) {
                    // A half-read object would be written back as it is: it goes.
                    delete object;
                    mLoadContext.ReportError(mError, zccLoadContext::kLevelNote, formID, mName, group.failed);
                    if (mError.IsError())
                        break;
                    continue;
                }
                if (scan) {
                    const std::string source = mLoadContext.GetSourceName().GetText();
                    zccAttachmentPoint* point = nullptr;
                    // Record and field points take the stored id rather than the number, so the
                    // place found does not depend on the numbering of this form's template.
                    if (g == 0)
                        point = new (std::nothrow) zccFormAttachmentPoint(source, *mAddress, object);
                    else if (g == 1)
                        point = new (std::nothrow) zccRecordAttachmentPoint(source, *mAddress, place.id, object);
                    else
                        point = new (std::nothrow) zccFieldAttachmentPoint(source, *mAddress, place.id, object);
                    if (point == nullptr) {
                        delete object;
                        mError = Coded(3, __LINE__, "no memory for the place of a scanned object");
                        mLoadContext.ReportError(mError, zccLoadContext::kLevelStream, formID);
                        break;
                    }
                    // From here on the object carries the point, and the failure path below
                    // deletes the object alone.
                    object->SetAttachmentPoint(point);
                    zpArrayList* collect = mLoadContext.GetCollectList();
                    mError = collect != nullptr ? collect->Append(object)
                                                : Coded(118, __LINE__, "a scan without a collect list");
                    // An object that did not get into the collect list has no other holder, so it
                    // is deleted here.
                    if (mError.IsError()) {
                        delete object;
                        mLoadContext.ReportError(mError, zccLoadContext::kLevelStream, formID);
                        break;
                    }
                } else if (keep == 0) {
                    delete object;
                }
            }
        }
        if (mError.IsOK()) {
            // Puts the stream behind the whole group, whichever blocks were read, passed over or
            // left partly read. The table of the next group is read from there.
            map.SeekToEnd(mError, *stream);
            mLoadContext.ReportError(mError, zccLoadContext::kLevelItem, formID);
        }
    }
    return mError;
}
