// The whole of zinRoutineIP, zinActivationFrame and zinCallTopicInfo, stored and loaded.

#include "Src/High/SS/Intrview/inActFrm.h"

#include <exception>
#include <new>
#include <string>

#include "Src/High/SS/Outline/ouOutItm.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/High/SS/PsudCalc/pcStrmLn.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"

// Saves and restores the state of running routines: a position inside a routine, an activation
// frame built around such a position, and a stack of called and calling topics. A frame's locals
// refer to topic addresses by 1-based number into the frame's own list, so that list is stored in
// order, gaps included. Outline items are stored as addresses or signatures, which a manager, tree
// or callback turns back into items on loading. The writing helpers do nothing once rError is set,
// so several can be called in a row before it is tested.
static const char kThisFile[] = "inActFrm";
static const char kCallFile[] = "zinCallTopicInfo";

namespace {

// Passed for writing and reading alike, so both directions work with the same line size.
constexpr uint16_t kLineBuffer = 2000;

// Flag 1 and the counted line, or flag 0 for an empty name.
void WriteName(zpError& rError, zosStream& stream, const zpString& name)
{
    if (rError.IsError())
        return;
    // An empty name costs only its flag. ReadName leaves its target untouched for flag 0, so
    // zinRoutineIP::Load has to clear the names before it reads them.
    if (name.IsEmpty()) {
        zpcWriteByteItem(stream, 0);
        return;
    }
    zpcWriteByteItem(stream, 1);
    zpcStreamReadLine(rError, stream, kLineBuffer).WriteLine(rError, name.GetText());
}

void ReadName(zpError& rError, zosStream& stream, zpString& name)
{
    uint8_t flag = 0;
    if (!zpcReadByteItem(rError, stream, flag))
        return;
    if (flag != 0)
        name = zpcStreamReadLine(rError, stream, kLineBuffer).ReadLine(rError);
}

// The item writers take no rError, so a failed write shows only in the stream's own status. Each
// Store ends with this call to pass that on. An error already held is kept, because it came first.
void CheckStream(zpError& rError, const zosStream& stream)
{
    if (rError.IsOK() && stream.GetStatus().IsError())
        rError = stream.GetStatus();
}

// An optional address: flag, then its text form.
void WriteAddress(zpError& rError, zosStream& stream, const zinTopicAddress* address)
{
    if (rError.IsError())
        return;
    zpcWriteByteItem(stream, address != nullptr ? 1 : 0);
    if (address != nullptr)
        address->Store(rError, stream);
}

// Null means either an absent address or a failure, and only rError tells the two apart. A partly
// loaded address is freed here and never handed out. The line argument serves just the
// out-of-memory error, so that it names the caller's place.
std::unique_ptr<zinTopicAddress> ReadAddress(zpError& rError, zosStream& stream, uint32_t line)
{
    uint8_t flag = 0;
    if (!zpcReadByteItem(rError, stream, flag) || flag == 0)
        return nullptr;
    std::unique_ptr<zinTopicAddress> address(new (std::nothrow) zinTopicAddress);
    if (address == nullptr) {
        rError = zpCodedError(3, kThisFile, line, "no memory for a topic address");
        return nullptr;
    }
    address->Load(rError, stream);
    if (rError.IsError())
        return nullptr;
    return address;
}

} // namespace

// ---------------------------------------------------------------- routine position

zinRoutineIP::zinRoutineIP(const zinRoutineIP& other) : zpBase(other)
{
    *this = other;
}

// The copy constructor runs through here too, so a new member must be added here, and also in
// operator== and Clear. The manager is copied along with the item, which lets the copy look up its
// topic name by itself.
zinRoutineIP& zinRoutineIP::operator=(const zinRoutineIP& other)
{
    if (this == &other)
        return *this;
    mManager = other.mManager;
    mItem = other.mItem;
    mFunction.Assign(other.mFunction);
    mDialog.Assign(other.mDialog);
    mFlow.Assign(other.mFlow);
    mDirection = other.mDirection;
    mCodePosition = other.mCodePosition;
    mTopicName.Assign(other.mTopicName);
    return *this;
}

zinRoutineIP::~zinRoutineIP() = default;

// The manager is left out: two positions are equal when item, names, direction and code position
// agree, whichever manager resolves them.
bool zinRoutineIP::operator==(const zinRoutineIP& other) const
{
    return mItem == other.mItem && mFunction == other.mFunction && mFlow == other.mFlow && mDialog == other.mDialog &&
           mTopicName == other.mTopicName && mDirection == other.mDirection && mCodePosition == other.mCodePosition;
}

// The manager's current name for the item wins. The kept text is used only when item or manager is
// missing, since the lookup needs both.
void zinRoutineIP::GetTopicName(zpString& out) const
{
    if (mItem != nullptr && mManager != nullptr)
        mManager->GetItemName(mItem, out);
    else
        out.Assign(mTopicName);
}

// The order decides the result: function, then flow, then dialog definition. A position that is
// none of these is named after its topic.
void zinRoutineIP::GetRoutineName(zpString& out) const
{
    if (IsFunction())
        out.Assign(mFunction);
    else if (IsFlow())
        out.Assign(mFlow);
    else if (IsDialogDefinition())
        out.Assign(mDialog);
    else
        GetTopicName(out);
}

// The manager stays set. Load clears first and still needs it afterwards to turn the stored
// address into an item.
void zinRoutineIP::Clear()
{
    mItem = nullptr;
    mFunction.Clear();
    mDialog.Clear();
    mFlow.Clear();
    mTopicName.Clear();
    mDirection = 0;
    mCodePosition = 0;
}

void zinRoutineIP::Store(zpError& rError, zosStream& stream) const
{
    if (rError.IsError())
        return;
    // The item pointer means nothing to a later run, so the address that the manager makes for it
    // is stored in its place.
    if (mItem != nullptr && mManager != nullptr) {
        std::unique_ptr<zinTopicAddress> address(mManager->MakeAddress(rError, mItem));
        if (rError.IsError())
            return;
        // A null address without an error would leave nothing to find the topic by, so storing
        // fails here before anything has been written.
        if (address == nullptr) {
            rError = zpCodedError(3, kThisFile, __LINE__, "no address for a routine's topic");
            return;
        }
        zpcWriteU16Item(stream, 1);
        address->Store(rError, stream);
    } else {
        zpcWriteByteItem(stream, 0);
    }
    WriteName(rError, stream, mFunction);
    WriteName(rError, stream, mFlow);
    WriteName(rError, stream, mDialog);
    if (rError.IsError())
        return;
    stream << static_cast<short>(mDirection) << static_cast<unsigned char>('\n');
    zpcWriteU32Item(stream, mCodePosition);
    CheckStream(rError, stream);
}

void zinRoutineIP::Load(zpError& rError, zosStream& stream)
{
    if (rError.IsError())
        return;
    Clear();
    uint8_t topic = 0;
    if (!zpcReadByteItem(rError, stream, topic))
        return;
    if (topic != '0' && topic != 0) {
        zinTopicAddress address;
        address.Load(rError, stream);
        if (rError.IsError())
            return;
        // The address is read even without a manager, because the names follow it in the stream.
        // The item then stays null.
        if (mManager != nullptr)
            mItem = mManager->FindItem(rError, address);
        if (rError.IsError())
            return;
    }
    ReadName(rError, stream, mFunction);
    ReadName(rError, stream, mFlow);
    ReadName(rError, stream, mDialog);
    uint16_t direction = 0;
    if (!zpcReadU16Item(rError, stream, direction))
        return;
    // Direction and position are taken over together, after both reads succeeded. If either fails,
    // both keep the zero that Clear gave them.
    uint32_t position = 0;
    if (!zpcReadU32Item(rError, stream, position))
        return;
    mDirection = direction;
    mCodePosition = position;
}

// ---------------------------------------------------------------- frame

zinActivationFrame::~zinActivationFrame() = default;

// Frees the topic references and resets the position, but leaves the frame's topic address and its
// manager alone.
void zinActivationFrame::DropState()
{
    mRefs.clear();
    mDialogPosition = 0;
    mRoutine.Clear();
}

// A frame can be used again: with the old references gone, the next one added gets number 1.
void zinActivationFrame::Initialize(zpError& rError, const zpcAttRoutine& routine, const zpcParamList& arguments,
                                    uint16_t level, zccCopyPath* path)
{
    DropState();
    zpcActivationFrame::Initialize(rError, routine, arguments, level, path);
}

// Null without an error when there is no manager, so a caller must test the pointer as well as
// rError.
zccFormFieldAddress* zinActivationFrame::GetFieldAddress(zpError& rError, uint16_t number)
{
    if (rError.IsError() || mManager == nullptr)
        return nullptr;
    return mManager->MakeFieldAddress(rError, mRoutine, *this, number);
}

// Builds one line of text. A topic "Main" at path 2, 5 with a function "Calc" gives "Topic:
// Main[2,5], Function: Calc."; without an item or manager the kept topic name stands alone in
// front, with no path. On any error the output is left empty.
void zinActivationFrame::GetDescription(zpError& rError, zpString& out) const
{
    if (rError.IsError()) {
        out.Clear();
        return;
    }
    std::string text;
    zpString name;
    if (mRoutine.GetTopicItem() != nullptr && mManager != nullptr) {
        mManager->GetItemName(mRoutine.GetTopicItem(), name);
        text = "Topic: ";
        text += name.GetText();
        text += "[";
        const std::vector<uint16_t> path = mManager->GetItemPath(mRoutine.GetTopicItem());
        for (size_t i = 0; i < path.size(); ++i) {
            if (i > 0)
                text += ",";
            text += std::to_string(path[i]);
        }
        text += "]";
    } else {
        mRoutine.GetTopicName(name);
        text = name.GetText();
    }
    zpString routine;
    mRoutine.GetRoutineName(routine);
    if (!mRoutine.IsTopic() && !routine.IsEmpty()) {
        text += mRoutine.IsFlow() ? ", Flow: " : mRoutine.IsDialogDefinition() ? ", DialogDefinition: " : ", Function: ";
        text += routine.GetText();
    }
    text += ".";
    rError = out.Assign(text.c_str());
    if (rError.IsError())
        out.Clear();
}

zinTopicAddress* zinActivationFrame::GetTopicRef(uint16_t number) const
{
    // Numbers start at 1, so number 3 is mRefs[2], and 0 stands for no reference. The result may
    // also be null for a number in range whose reference was absent when loaded. The frame keeps
    // ownership.
    return number >= 1 && number <= mRefs.size() ? mRefs[number - 1].get() : nullptr;
}

zinTopicAddress* zinActivationFrame::GetTopicRefOfLocal(zpError& rError, uint8_t local, uint16_t element) const
{
    if (rError.IsError())
        return nullptr;
    // The local holds a number, not an address, so this takes two steps: the local's element gives
    // the number, and GetTopicRef gives the address. Element 0 means the first element, as in
    // SetTopicRef.
    const zpcLocalNode* node = FindLocal(local);
    const uint16_t at = element == 0 ? 1 : element;
    // 0, or a number past the frame's list, is no reference either.
    zinTopicAddress* held =
        node != nullptr && node->value.HasValue(at) ? GetTopicRef(node->value.GetShort(at)) : nullptr;
    if (held == nullptr)
        rError = zpCodedError(kinErrNoTopicRef, kThisFile, __LINE__, "a local holds no topic reference");
    return held;
}

void zinActivationFrame::SetTopicRef(zpError& rError, uint8_t local, zinTopicAddress* address, uint16_t element)
{
    // Takes ownership before any test, so the address is freed on every early return and the
    // caller must not delete it.
    std::unique_ptr<zinTopicAddress> owned(address);
    if (rError.IsError() || owned == nullptr)
        return;
    zpcLocalNode* node = FindLocal(local);
    const uint16_t at = element == 0 ? 1 : element;
    if (node != nullptr && node->value.HasValue(at)) {
        const uint16_t number = node->value.GetShort(at);
        // A local that already has a valid number keeps it and only the address behind it changes.
        // Other locals holding the same number see the new address too.
        if (number >= 1 && number <= mRefs.size()) {
            mRefs[number - 1] = std::move(owned);
            return;
        }
    }
    // Numbers are 16 bits wide, and so is the count in Store. 65535 is the last number that fits.
    if (mRefs.size() >= 65535) {
        rError = zpCodedError(5, kThisFile, __LINE__, "too many topic references");
        return;
    }
    try {
        mRefs.push_back(std::move(owned));
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a topic reference");
        return;
    }
    // The new entry is last, so the list size is its number: with two references held, the third
    // is added and the local gets 3. The local is written only after the append succeeded, so it
    // cannot name a missing entry.
    if (node != nullptr) {
        zpcGenericValue number;
        number.SetShort(rError, int32_t(mRefs.size()), 1);
        if (rError.IsOK())
            SetLocalValue(local, number, at);
    }
}

void zinActivationFrame::Store(zpError& rError, zosStream& stream) const
{
    if (rError.IsError())
        return;
    mRoutine.Store(rError, stream);
    if (rError.IsError())
        return;
    zpcWriteU32Item(stream, mDialogPosition);
    WriteAddress(rError, stream, mTopicAddress.get());
    if (rError.IsError())
        return;
    // The count goes first, then one flag per entry, even for a null one. Skipping nulls would
    // shift later numbers and make locals point at the wrong address.
    zpcWriteU16Item(stream, GetTopicRefCount());
    for (const auto& ref : mRefs)
        WriteAddress(rError, stream, ref.get());
    if (rError.IsError())
        return;
    Write(rError, stream);
    CheckStream(rError, stream);
}

void zinActivationFrame::Load(zpError& rError, zccFormSet* formSet, const zinTopicItemResolver* manager,
                              zosStream& stream, FixupList* fixups)
{
    if (rError.IsError())
        return;
    mRefs.clear();
    mTopicAddress.reset();
    mManager = manager;
    // The manager must be set before the routine is loaded, since zinRoutineIP::Load asks it for
    // the item.
    mRoutine.SetItemManager(manager);
    mRoutine.Load(rError, stream);
    uint32_t dialog = 0;
    if (!zpcReadU32Item(rError, stream, dialog))
        return;
    mDialogPosition = dialog;
    mTopicAddress = ReadAddress(rError, stream, 385);
    uint16_t count = 0;
    if (!zpcReadU16Item(rError, stream, count))
        return;
    for (uint16_t i = 0; i < count; ++i) {
        // Null with rError still OK is an absent reference, hence the test on rError and not on
        // the pointer.
        std::unique_ptr<zinTopicAddress> ref = ReadAddress(rError, stream, 408);
        if (rError.IsError())
            return;
        // An absent reference keeps its number.
        try {
            mRefs.push_back(std::move(ref));
        } catch (const std::bad_alloc&) {
            rError = zpCodedError(3, kThisFile, 408, "no memory for a topic reference");
            return;
        }
    }
    Read(rError, formSet, stream, fixups);
}

// ---------------------------------------------------------------- call-topic stack

void zinCallTopicInfo::Push(zpError& rError, zouOutlineItem* called, zouOutlineItem* caller)
{
    // Pairs with a null side are dropped without an error, so each pair is complete when pushed;
    // ForgetItem can null a side later.
    if (rError.IsError() || called == nullptr || caller == nullptr)
        return;
    try {
        mPairs.emplace_back(called, caller);
    } catch (const zpExceptionBase& e) {
        // No exception leaves this method. The handlers run from the most specific to the
        // catch-all, each turning what it caught into rError.
        rError = zpError(e);
    } catch (const std::exception& e) {
        rError = zpStdException(e, kCallFile, 98);
    } catch (...) {
        rError = zpCodedError(22, kCallFile, 103, "the call-topic stack could not grow");
    }
}

void zinCallTopicInfo::PushAll(const zinCallTopicInfo& other)
{
    // The caller learns of no failure: once one push fails, the error in local makes Push ignore
    // the remaining pairs, and those added so far stay.
    zpError local(0);
    for (const Pair& pair : other.mPairs)
        Push(local, pair.first, pair.second);
}

zouOutlineItem* zinCallTopicInfo::PopCaller(zpError& rError, const zouOutlineItem* item)
{
    // Only the top pair can be popped, and only by the item it was called for; otherwise the stack
    // is unchanged. Null can also come from a successful pop, when the caller's item was forgotten
    // in the meantime.
    if (rError.IsError() || item == nullptr || mPairs.empty() || mPairs.back().first != item)
        return nullptr;
    zouOutlineItem* caller = mPairs.back().second;
    mPairs.pop_back();
    return caller;
}

// The pair stays on the stack with a null side instead of being erased, so the depth and the order
// of the other pairs do not change.
void zinCallTopicInfo::ForgetItem(const zouOutlineItem* item) noexcept
{
    for (Pair& pair : mPairs) {
        if (pair.first == item)
            pair.first = nullptr;
        else if (pair.second == item)
            pair.second = nullptr;
    }
}

namespace {

void WriteSide(zpError& rError, zosStream& stream, const zouOutlineItem* item)
{
    if (rError.IsError())
        return;
    // A side takes one of three forms: 0 for no item, 1 0 for an item without a usable signature,
    // or 1 1 followed by the signature. ReadSide returns null for the first two.
    if (item == nullptr) {
        zpcWriteByteItem(stream, 0);
        return;
    }
    zpcWriteByteItem(stream, 1);
    const zouItemSignature* signature = item->GetSignature();
    if (signature == nullptr || signature->GetLength() == 0) {
        zpcWriteByteItem(stream, 0);
        return;
    }
    zpcWriteByteItem(stream, 1);
    signature->Write(rError, stream);
}

// Null for an empty side or one that names no item find knows.
zouOutlineItem* ReadSide(zpError& rError, zosStream& stream,
                         const std::function<zouOutlineItem*(const zouItemSignature&)>& find)
{
    uint8_t present = 0;
    if (!zpcReadByteItem(rError, stream, present) || present == 0)
        return nullptr;
    uint8_t hasSignature = 0;
    if (!zpcReadByteItem(rError, stream, hasSignature) || hasSignature == 0)
        return nullptr;
    zouItemSignature signature;
    signature.Read(rError, stream);
    // The signature has been read by this point even when find is empty, so the stream stands at
    // the next side.
    if (rError.IsError() || !find)
        return nullptr;
    return find(signature);
}

} // namespace

void zinCallTopicInfo::Store(zpError& rError, zosStream& stream) const
{
    if (rError.IsError())
        return;
    zpcWriteU32Item(stream, static_cast<uint32_t>(mPairs.size()));
    for (const Pair& pair : mPairs) {
        WriteSide(rError, stream, pair.first);
        WriteSide(rError, stream, pair.second);
    }
    CheckStream(rError, stream);
}

void zinCallTopicInfo::Load(zpError& rError, const zouOutlineItem* tree, zosStream& stream)
{
    // Searches the given tree for each signature. Without a tree nothing is found, so a stack that
    // held pairs loads as empty.
    Load(
        rError,
        [tree](const zouItemSignature& signature) {
            return tree ? tree->FindBySignature(signature, true) : nullptr;
        },
        stream);
}

void zinCallTopicInfo::Load(zpError& rError, const std::function<zouOutlineItem*(const zouItemSignature&)>& find,
                            zosStream& stream)
{
    if (rError.IsError())
        return;
    mPairs.clear();
    uint32_t count = 0;
    if (!zpcReadU32Item(rError, stream, count))
        return;
    for (uint32_t i = 0; i < count; ++i) {
        zouOutlineItem* called = ReadSide(rError, stream, find);
        zouOutlineItem* caller = ReadSide(rError, stream, find);
        // The stack is restored whole or not at all: if one side of any pair cannot be found, the
        // pairs already read are dropped too. That case sets no error here, so an empty stack may
        // be the only sign.
        if (rError.IsError() || called == nullptr || caller == nullptr) {
            mPairs.clear();
            return;
        }
        Push(rError, called, caller);
    }
}
