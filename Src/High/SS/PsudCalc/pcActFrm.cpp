// The whole of the script locals and parameter lists, and zpcActivationFrame's run-time state.

#include "Src/High/SS/PsudCalc/pcActFrm.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccCopyP.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/SS/Hlx_Help/hhExtRef.h"
#include "Src/High/SS/PCodCalc/cpEval.h"
#include "Src/High/SS/PsudCalc/pcStrmLn.h"
#include "Src/Low/AT/PsudCalc/pcAtScpt.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Builds, changes, stores and compares the state of a script routine's call. Initialize empties a
// frame, sizes its temporaries and adds one local per parameter, filled from the argument list,
// then the routine's own locals; the accessors afterwards find locals by number and temporaries by
// position. The frame owns its locals, temporaries and copy path, while values may refer to locals
// of this or another frame, which is why Clear and Read treat references specially. Each Write has
// a Read that takes the same items in the same order, so the two must change together.
static const char kThisFile[] = "pcActFrm";

// ---- local nodes ----

void zpcLocalNode::Write(zpError& rError, zosStream& stream) const
{
    if (rError.IsError())
        return;
    // The number is a single byte in memory but is stored as a 16-bit item, so Read has to check
    // its range.
    zpcWriteU16Item(stream, number);
    zpcWriteU16Item(stream, type);
    zpcWriteU16Item(stream, level);
    value.Write(rError, stream);
    zpcStreamReadLine(rError, stream, 2000).WriteLine(rError, name.GetText());
}

void zpcLocalNode::Read(zpError& rError, zccFormSet* formSet, zosStream& stream)
{
    uint16_t n = 0;
    if (!zpcReadU16Item(rError, stream, n) || !zpcReadU16Item(rError, stream, type) ||
        !zpcReadU16Item(rError, stream, level))
        return;
    // Without this check the narrowing below would turn a stored 300 into local 44.
    if (n > 255) {
        rError = zpCodedError(120, kThisFile, __LINE__, "a stored local number above 255");
        return;
    }
    number = uint8_t(n);
    value.Read(rError, formSet, stream);
    name = zpcStreamReadLine(rError, stream, 2000).ReadLine(rError);
}

// ---- parameter lists ----

zpcParamList::zpcParamList(const zpcParamList& other) : zpBase(other) { *this = other; }

// Makes new nodes and assigns the values into them, so the two lists share no node.
zpcParamList& zpcParamList::operator=(const zpcParamList& other)
{
    // Assigning a list to itself would otherwise clear the nodes about to be copied.
    if (this == &other)
        return *this;
    mNodes.clear();
    for (const auto& n : other.mNodes) {
        auto node = std::make_unique<zpcParamListNode>();
        node->value = n->value;
        mNodes.push_back(std::move(node));
    }
    return *this;
}

// Works at the end of the list only, so the values in front stay: going from 3 to 5 keeps 0 to 2
// and adds two new nodes, going from 3 to 1 keeps just 0.
void zpcParamList::SetCount(uint16_t count)
{
    while (mNodes.size() > count)
        mNodes.pop_back();
    while (mNodes.size() < count)
        mNodes.push_back(std::make_unique<zpcParamListNode>());
}

void zpcParamList::Write(zpError& rError, zosStream& stream) const
{
    if (rError.IsError())
        return;
    zpcWriteU16Item(stream, GetCount());
    for (const auto& n : mNodes)
        n->value.Write(rError, stream);
}

// Leaves either the complete list or an empty one: the old arguments go first, and an error midway
// drops those already read.
void zpcParamList::Read(zpError& rError, zccFormSet* formSet, zosStream& stream)
{
    SetCount(0);
    uint16_t count = 0;
    if (!zpcReadU16Item(rError, stream, count))
        return;
    for (uint16_t i = 0; i < count && rError.IsOK(); ++i) {
        auto node = std::make_unique<zpcParamListNode>();
        node->value.Read(rError, formSet, stream);
        mNodes.push_back(std::move(node));
    }
    if (rError.IsError())
        SetCount(0);
}

// ---- frames ----

zpcActivationFrame::zpcActivationFrame() = default;
// Goes through Clear so that the values are forgotten before their nodes are freed.
zpcActivationFrame::~zpcActivationFrame() { Clear(); }

void zpcActivationFrame::Clear()
{
    // References among the locals point at nodes: drop the values first, writing
    // nothing through a by-reference parameter into the caller's local.
    for (auto& n : mLocals)
        n->value.Forget();
    mLocals.clear();
    mTemporaries.clear();
    returnDescriptor = 0;
    infoWord = 0;
    level = 0;
    mPath.reset();
}

// The frame takes ownership of path and deletes the one it held; null leaves it without a path.
void zpcActivationFrame::SetCopyPath(zccCopyPath* path) { mPath.reset(path); }

// The node joins the frame only after its name and value are made, so a failure leaves the locals
// unchanged. The returned pointer belongs to the frame and stays valid as more locals are added,
// since the list holds pointers to the nodes. Duplicate numbers are not checked.
zpcLocalNode* zpcActivationFrame::AddLocal(zpError& rError, const char* name, uint8_t number, uint16_t count,
                                           uint16_t type)
{
    if (rError.IsError())
        return nullptr;
    auto node = std::unique_ptr<zpcLocalNode>(new (std::nothrow) zpcLocalNode());
    if (!node) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a local");
        return nullptr;
    }
    node->number = number;
    node->type = type;
    node->level = level;
    rError = node->name.Assign(name ? name : "");
    if (rError.IsOK())
        node->value.CreateForLocalType(rError, count, type);
    if (rError.IsError())
        return nullptr;
    mLocals.push_back(std::move(node));
    return mLocals.back().get();
}

// The frame owns path from the call on, whatever the outcome. An error after Clear leaves the
// frame partly filled, with the locals added up to that point.
void zpcActivationFrame::Initialize(zpError& rError, const zpcAttRoutine& routine, const zpcParamList& arguments,
                                    uint16_t frameLevel, zccCopyPath* path)
{
    // An error already held leaves the frame as it is; the path handed over still goes.
    if (rError.IsError()) {
        delete path;
        return;
    }
    Clear();
    SetCopyPath(path);
    AllocateTemporaries(rError, routine.GetTemporaryCount());
    if (rError.IsError())
        return;
    returnDescriptor = routine.GetReturnDescriptor();
    infoWord = routine.GetInfoWord();
    // Must come after Clear, which sets the level to 0, and before the first AddLocal, which
    // copies it into the node.
    level = frameLevel;
    zpcAttLocalList list;
    rError = routine.GetParameterList(list);
    if (rError.IsError())
        return;
    zpcAttLocal declaration;
    uint16_t i = 0;
    while (list.GetNext(declaration)) {
        // With two arguments and three parameters, the third parameter arrives here with i at 2
        // and ends in 1102.
        if (i >= arguments.GetCount()) {
            rError = zpRaisedError(1102, kThisFile, __LINE__, false, "a parameter has no argument");
            return;
        }
        zpString name;
        rError = declaration.GetName(name);
        zpcLocalNode* node = rError.IsOK() ? AddLocal(rError, name.GetText(), declaration.GetNumber(),
                                                      declaration.GetCountOrIndex(), declaration.GetType())
                                           : nullptr;
        if (!node)
            return;
        // The element counts must match exactly: for a parameter declared with 4 elements, an
        // argument of 3 gives 1102 and one of 5 gives 1103.
        const uint16_t given = arguments.GetElementCount(i);
        if (given != declaration.GetCountOrIndex()) {
            rError = zpError(given < declaration.GetCountOrIndex() ? 1102 : 1103);
            return;
        }
        // Replaces the value AddLocal made from the declaration with the argument's.
        arguments.GetAt(i, node->value);
        ++i;
    }
    // i is now the number of parameters. Two parameters and three arguments leave 2 against 3,
    // hence 1103.
    if (i != arguments.GetCount()) {
        rError = zpRaisedError(1103, kThisFile, __LINE__, false, "more arguments than parameters");
        return;
    }
    rError = routine.GetLocalList(list);
    // These locals take no argument and keep the value made from their declaration. The error is
    // tested first, so the list is not advanced after a failure.
    while (rError.IsOK() && list.GetNext(declaration)) {
        zpString name;
        rError = declaration.GetName(name);
        if (rError.IsOK())
            AddLocal(rError, name.GetText(), declaration.GetNumber(), declaration.GetCountOrIndex(),
                     declaration.GetType());
    }
}

// Searches in the order of adding, so parameters come first and the earliest of two equal numbers
// wins.
zpcLocalNode* zpcActivationFrame::FindLocal(uint8_t number) const
{
    for (const auto& n : mLocals)
        if (n->number == number)
            return n.get();
    return nullptr;
}

// Hands the node itself to out together with the element index. For an unknown number it returns
// null and leaves out and type untouched.
zpcLocalNode* zpcActivationFrame::GetLocalValue(uint8_t number, zpcGenericValue& out, uint16_t& type,
                                                uint16_t index) const
{
    zpcLocalNode* node = FindLocal(number);
    if (!node)
        return nullptr;
    out.SetLocal(node, index);
    type = node->type;
    return node;
}

void zpcActivationFrame::SetLocalValue(uint8_t number, const zpcGenericValue& value, uint16_t index)
{
    zpcLocalNode* node = FindLocal(number);
    if (!node)
        return;
    // Index 0 means the whole value; another index replaces one element.
    if (index == 0)
        node->value = value;
    else {
        // The method has no way to report an error, so a failed element write is dropped.
        zpError ignored(0);
        node->value.SetElement(index, value, ignored);
    }
}

// An unknown number also gives 0.
uint16_t zpcActivationFrame::GetLocalElementCount(uint8_t number) const
{
    zpcLocalNode* node = FindLocal(number);
    return node ? node->value.GetCount() : 0;
}

// Both ends are included: 3 and 5 clear locals 3, 4 and 5. The nodes stay in the frame, so
// pointers to them remain valid.
void zpcActivationFrame::ClearLocals(uint8_t first, uint8_t last)
{
    if (first > last)
        return;
    for (auto& n : mLocals)
        if (n->number >= first && n->number <= last) {
            // Read before the assignment, which would otherwise lose it; the emptied local is
            // built with the same reference setting.
            const uint16_t keep = n->value.IsReference();
            n->value = zpcGenericValue(keep);
        }
}

void zpcActivationFrame::AllocateTemporaries(zpError& rError, uint16_t count)
{
    if (rError.IsError())
        return;
    // Resizing alone would keep the values of the earlier slots; after the clear each slot starts
    // empty.
    mTemporaries.clear();
    mTemporaries.resize(count);
}

void zpcActivationFrame::GetTemporary(uint16_t number, zpcGenericValue& out) const
{
    // Done first, so an invalid number and an empty slot both give a blank value instead of what
    // out held before.
    out.SetBlank(1);
    if (IsValidTemporary(number) && mTemporaries[number])
        out = *mTemporaries[number];
}

void zpcActivationFrame::SetTemporary(uint16_t number, const zpcGenericValue& value)
{
    if (!IsValidTemporary(number))
        return;
    auto& slot = mTemporaries[number];
    // A value with nothing in it frees the slot, so GetTemporary sees it as blank and Write stores
    // it as a single 0 flag.
    if (!value.HasAnyValue())
        slot.reset();
    else if (slot)
        *slot = value;
    else
        slot.reset(new (std::nothrow) zpcGenericValue(value));
}

// Temporary 0 holds the result; without temporaries, or with that slot empty, the count is 0.
uint16_t zpcActivationFrame::GetResultElementCount() const
{
    return !mTemporaries.empty() && mTemporaries[0] ? mTemporaries[0]->GetCount() : 0;
}

// The move frees what the target slot held and leaves slot 0 empty. For number 0 or one out of
// range the result stays where it is, but pendingResult becomes 0 either way.
void zpcActivationFrame::MoveResultToTemporary(uint16_t number)
{
    if (!mTemporaries.empty() && number > 0 && number < mTemporaries.size())
        mTemporaries[number] = std::move(mTemporaries[0]);
    pendingResult = 0;
}

void zpcActivationFrame::Write(zpError& rError, zosStream& stream) const
{
    if (rError.IsError())
        return;
    zpcWriteByteItem(stream, uint8_t(returnDescriptor));
    zpcWriteU16Item(stream, infoWord);
    zpcWriteByteItem(stream, uint8_t(pendingResult));
    zpcWriteU16Item(stream, level);
    zpcWriteU16Item(stream, GetTemporaryCount());
    for (const auto& t : mTemporaries) {
        // The flag tells Read whether a value follows, so empty slots keep their position.
        zpcWriteByteItem(stream, t ? 1 : 0);
        if (t)
            t->Write(rError, stream);
    }
    zpcWriteU16Item(stream, GetLocalCount());
    for (const auto& n : mLocals)
        n->Write(rError, stream);
    zpcWriteByteItem(stream, mPath ? 1 : 0);
    if (mPath)
        mPath->Write(rError, stream);
    // The item writers are not given rError, so their failures show only in the stream's status,
    // collected here. An earlier error is kept.
    if (rError.IsOK() && stream.GetStatus().IsError())
        rError = stream.GetStatus();
}

// Stops at the first error and leaves what was read until then in the frame. The level is read
// before the locals because it decides which references need a fixup.
void zpcActivationFrame::Read(zpError& rError, zccFormSet* formSet, zosStream& stream, FixupList* fixups)
{
    if (rError.IsError())
        return;
    Clear();
    uint8_t descriptor = 0, pending = 0, flag = 0;
    uint16_t temporaries = 0, locals = 0;
    if (!zpcReadByteItem(rError, stream, descriptor) || !zpcReadU16Item(rError, stream, infoWord) ||
        !zpcReadByteItem(rError, stream, pending) || !zpcReadU16Item(rError, stream, level) ||
        !zpcReadU16Item(rError, stream, temporaries))
        return;
    returnDescriptor = descriptor;
    pendingResult = pending;
    AllocateTemporaries(rError, temporaries);
    for (uint16_t i = 0; i < temporaries; ++i) {
        if (!zpcReadByteItem(rError, stream, flag))
            return;
        if (flag) {
            mTemporaries[i] = std::make_unique<zpcGenericValue>();
            mTemporaries[i]->Read(rError, formSet, stream);
            if (rError.IsError())
                return;
        }
    }
    if (!zpcReadU16Item(rError, stream, locals))
        return;
    for (uint16_t i = 0; i < locals; ++i) {
        // The node is owned here until it is complete, so a failed read frees it without touching
        // the list.
        auto node = std::make_unique<zpcLocalNode>();
        node->Read(rError, formSet, stream);
        if (rError.IsError())
            return;
        zpcLocalNode* referenced = node->value.GetLocalNode();
        // In a frame of level 2, a reference to a local of level 1 is noted for the caller, while
        // one to level 2 is not. The noted pointer survives the move below, which passes on
        // ownership and leaves the node in place. With fixups null nothing is noted.
        if (fixups && node->value.IsLocalReference() && referenced && referenced->level != level)
            fixups->push_back({node.get(), node->value.GetLocalElementIndex()});
        mLocals.push_back(std::move(node));
    }
    if (!zpcReadByteItem(rError, stream, flag))
        return;
    if (flag) {
        mPath = std::make_unique<zccCopyPath>();
        mPath->Read(rError, stream);
    }
}

bool zpcActivationFrame::IsSameState(const zpcActivationFrame& other) const
{
    // The counts and the presence of a path are compared first; the loops below rely on that when
    // they index and dereference the other frame.
    if (returnDescriptor != other.returnDescriptor || pendingResult != other.pendingResult ||
        infoWord != other.infoWord || level != other.level || GetTemporaryCount() != other.GetTemporaryCount() ||
        GetLocalCount() != other.GetLocalCount() || !mPath != !other.mPath)
        return false;
    for (uint16_t i = 0; i < GetTemporaryCount(); ++i) {
        const auto& a = mTemporaries[i];
        const auto& b = other.mTemporaries[i];
        // An empty slot equals only an empty slot. Once both are known to be filled or both empty,
        // testing a is enough before b is dereferenced.
        if (!a != !b || (a && !a->IsEqual(*b)))
            return false;
    }
    for (uint16_t i = 0; i < GetLocalCount(); ++i) {
        // Locals are compared by position, so the same locals added in another order count as a
        // different state.
        const zpcLocalNode& a = *mLocals[i];
        const zpcLocalNode& b = *other.mLocals[i];
        if (a.number != b.number || a.type != b.type || a.level != b.level ||
            std::string(a.name.GetText()) != b.name.GetText() || !a.value.IsEqual(b.value))
            return false;
    }
    if (mPath) {
        if (mPath->GetCount() != other.mPath->GetCount())
            return false;
        for (uint16_t i = 0; i < mPath->GetCount(); ++i)
            if (mPath->GetAt(i) != other.mPath->GetAt(i))
                return false;
    }
    return true;
}

// The returned object is new and belongs to the caller.
zhhExternalAddress* zpcActivationFrame::MakeExternalAddress(zpError& rError, uint16_t reference,
                                                           zccFormFieldAddress& address) const
{
    if (rError.IsError())
        return nullptr;
    // The lookup has its own error, so a field that cannot be found is no failure: the address
    // then gets a new value and state 0.
    zpError lookup(0);
    zccFormValue* field = address.GetFieldValueLocked(lookup, false);
    zccValue* value = nullptr;
    uint16_t state = 0;
    if (lookup.IsOK() && field) {
        state = field->GetStateFlags();
        value = zcpEvaluator::CloneValue(field);
    } else {
        zpError ignored(0);
        value = zcpEvaluator::NewValue(ignored);
    }
    if (!value) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an external address's value");
        return nullptr;
    }
    auto* made = new (std::nothrow) zhhExternalAddress(reference, value, state);
    if (!made) {
        // No address object was made to take the value, so it is freed here; made is null and is
        // returned with error 3.
        delete value;
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an external address");
    }
    return made;
}
