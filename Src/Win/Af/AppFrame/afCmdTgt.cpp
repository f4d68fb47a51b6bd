// Named command targets and their ordered lists.

#include "Src/Win/Af/AppFrame/afCmdTgt.h"

#include "Src/Win/Af/AppFrame/afModule.h"

// Keeps ordered lists of command targets, finds them by a number summed from their name and asks
// them in turn to handle a command. mTargets owns the targets; mAggregated holds second pointers
// to those that also answer interface queries, so RemoveAt takes a target out of both before
// deleting it. AddAggregated hands its target on through Add. Command routing walks mTargets and
// interface lookup walks mAggregated, both from the front, so a target added earlier is asked
// first.
const IID IID_IAFInterfaceList = {0xAE308C42, 0xB20A, 0x11D2, {0x93, 0xD3, 0x00, 0x60, 0x08, 0x02, 0xF8, 0x0E}};

namespace {

// Targets are equal when their ids are.
int16_t CompareIds(const void* element, const void* key, uintptr_t)
{
    // The ids are compared, not subtracted, because a difference cut to 16 bits could lie: 65537 -
    // 1 is 65536, which would become 0 and read as equal.
    uint32_t a = static_cast<const zafCommandTarget*>(element)->GetId();
    uint32_t b = static_cast<const zafCommandTarget*>(key)->GetId();
    return a == b ? 0 : (a < b ? -1 : 1);
}

} // namespace

zafCommandTarget::zafCommandTarget(const char* name) : mId(IdOf(name)) {}

zafCommandTarget::~zafCommandTarget() = default;

uint32_t zafCommandTarget::IdOf(const char* name)
{
    // "AB" gives 65 + 66 = 131. A byte above 127 counts as negative, so 0xE9 takes 23 away and the
    // sum wraps modulo 2^32.
    uint32_t sum = 0;
    for (const char* p = name; p && *p; ++p)
        sum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(*p)));
    return sum;
}

zafPreCondition::~zafPreCondition() = default;

BEGIN_INTERFACE_MAP(zafCommandTargetList, CCmdTarget)
    INTERFACE_PART(zafCommandTargetList, IID_IAFInterfaceList, AFInterfaceList)
END_INTERFACE_MAP()

FV_DELEGATE_IUNKNOWN(zafCommandTargetList, AFInterfaceList)

zafCommandTargetList::zafCommandTargetList() : mTargets(false, 0, 1, &CompareIds), mAggregated(false, 0, 1)
{
    // MFC requires this call in the constructor before an object can be aggregated under an outer
    // one.
    EnableAggregation();
}

zafCommandTargetList::~zafCommandTargetList() { Remove(nullptr); }

zpError zafCommandTargetList::Add(zpError& rError, zafCommandTarget* target)
{
    if (!target)
        return rError;
    // The list owns the target whatever the caller's result holds already:
    // an earlier error is kept, but the target is never left with the caller.
    zpError appended = mTargets.Append(target);
    if (appended.IsError()) {
        delete target;
        if (rError.IsOK())
            rError = appended;
    }
    // This may be an error from before the call although the target was appended. A caller that
    // needs the outcome of this append alone passes a fresh result, as AddAggregated does.
    return rError;
}

HRESULT zafCommandTargetList::AddAggregated(zafCommandTarget* target, IUnknown* outer, REFIID iid, void** object)
{
    if (!target)
        return E_POINTER;
    HRESULT hr = zafCreateAggregate(target, outer, iid, object);
    if (SUCCEEDED(hr)) {
        // The query only proves that the target answers IUnknown; the reference it yields is given
        // back at once.
        void* unknown = nullptr;
        hr = target->InternalQueryInterface(&IID_IUnknown, &unknown);
        if (SUCCEEDED(hr) && unknown)
            static_cast<IUnknown*>(unknown)->Release();
    }
    // hr still holds a success code when the append fails, so this flag is what selects E_FAIL at
    // the end.
    bool listFailed = false;
    if (SUCCEEDED(hr)) {
        if (mAggregated.Append(target).IsError()) {
            listFailed = true;
        } else {
            zpError added = 0;
            Add(added, target);
            if (added.IsError()) {
                // Add has deleted the target already.
                mAggregated.RemoveItem(target);
                return E_FAIL;
            }
            return hr;
        }
    }
    mAggregated.RemoveItem(target);
    // On this path the target was never handed to Add, so it has to be deleted here.
    delete target;
    return listFailed ? E_FAIL : hr;
}

zafCommandTarget* zafCommandTargetList::Find(const char* name) const
{
    uint32_t id = zafCommandTarget::IdOf(name);
    for (uint16_t i = 0; i < mTargets.GetCount(); ++i)
        if (mTargets.GetAt(i)->GetId() == id)
            return mTargets.GetAt(i);
    return nullptr;
}

void zafCommandTargetList::RemoveAt(uint16_t index)
{
    zafCommandTarget* target = mTargets.RemoveAt(index);
    if (!target)
        return;
    mAggregated.RemoveItem(target);
    delete target;
}

void zafCommandTargetList::Remove(const char* name)
{
    if (!name) {
        while (mTargets.GetCount())
            RemoveAt(0);
        mAggregated.RemoveAll();
        return;
    }
    // A transient target only to compute the id; the match is by id alone.
    zafCommandTarget key(name);
    // IndexOf compares through CompareIds. One target is removed per call, so another with the
    // same id stays in the list.
    uint16_t index = 0;
    if (mTargets.IndexOf(&key, index))
        RemoveAt(index);
}

BOOL zafCommandTargetList::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    for (uint16_t i = 0; i < mTargets.GetCount(); ++i)
        if (mTargets.GetAt(i)->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return 1;
    return 0;
}

HRESULT zafCommandTargetList::XAFInterfaceList::FindInterface(REFIID iid, void** object)
{
    METHOD_PROLOGUE(zafCommandTargetList, AFInterfaceList)
    if (!object)
        return E_POINTER;
    for (uint16_t i = 0; i < pThis->mAggregated.GetCount(); ++i) {
        *object = nullptr;
        // The internal query asks the target's own interface map; the external one would be passed
        // on to the outer object it is aggregated under.
        HRESULT hr = pThis->mAggregated.GetAt(i)->InternalQueryInterface(&iid, object);
        if (SUCCEEDED(hr))
            return hr;
    }
    return E_NOINTERFACE;
}
