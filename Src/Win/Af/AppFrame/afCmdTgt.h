// Named command targets, the ordered lists that ask them before their
// owner's own handlers, and the base of preconditions.
//
// The application, documents, frames and the status bar each carry a
// zafCommandTargetList: features join command routing by adding a target
// under a fixed name ("ztfFileIO", "zflFormsPrintJob") instead of deriving
// new window classes, and are found again by that name. A target's id is
// the sum of its name's characters taken as signed bytes, and only the id is
// kept: names with the same sum ("AB", "BA") denote one target. A list may
// also aggregate targets that implement object interfaces; it then answers
// interface queries for them through IAFInterfaceList.
#pragma once

#include <cstdint>

#include "Platform/Mfc/AfxWin.h"
#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pError.h"

// {AE308C42-B20A-11D2-93D3-00600802F80E}
extern const IID IID_IAFInterfaceList;

class IAFInterfaceList : public IUnknown {
public:
    // E_POINTER for a null out pointer; the first aggregated target that
    // answers the identifier, else E_NOINTERFACE (the out pointer untouched
    // when there is no aggregated target).
    virtual HRESULT FindInterface(REFIID iid, void** object) = 0;

protected:
    ~IAFInterfaceList() = default;
};

class zafCommandTarget : public CCmdTarget {
public:
    explicit zafCommandTarget(const char* name);
    ~zafCommandTarget() override;
    uint32_t GetId() const { return mId; }
    // The id of a name: its characters summed as signed bytes; 0 for null or "".
    static uint32_t IdOf(const char* name);

private:
    uint32_t mId;
};

class zafCommandTargetList : public CCmdTarget {
public:
    zafCommandTargetList();
    ~zafCommandTargetList() override;

    // Appends target (null is ignored); a target that cannot be appended is deleted.
    zpError Add(zpError& rError, zafCommandTarget* target);
    // Aggregates target under outer, then adds it; the target is deleted on
    // every failure. S_OK, the failing status, or E_FAIL for a list failure.
    HRESULT AddAggregated(zafCommandTarget* target, IUnknown* outer, REFIID iid, void** object);
    // The first target whose id is the name's; null when none.
    zafCommandTarget* Find(const char* name) const;
    // Removes and deletes the target of that name; with null, every target.
    void Remove(const char* name);
    uint16_t GetCount() const { return mTargets.GetCount(); }
    zafCommandTarget* GetAt(uint16_t index) const { return mTargets.GetAt(index); }

    // Asks each target in registration order; 1 for the first that handles it.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    BEGIN_INTERFACE_PART(AFInterfaceList, IAFInterfaceList)
        HRESULT FindInterface(REFIID iid, void** object) override;
    END_INTERFACE_PART(AFInterfaceList)
    DECLARE_INTERFACE_MAP()

private:
    void RemoveAt(uint16_t index);
    zpTArrayList<zafCommandTarget> mTargets;
    zpTArrayList<zafCommandTarget> mAggregated;
};

// A condition that other code waits for before it runs a command.
class zafPreCondition : public CCmdTarget {
public:
    ~zafPreCondition() override;
    virtual bool IsMet() = 0;
};
