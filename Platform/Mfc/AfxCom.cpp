// Interface maps, reference counting and aggregation of command targets.
#include "Platform/Mfc/AfxWin.h"

const AFX_INTERFACEMAP* CCmdTarget::GetThisInterfaceMap()
{
    static const AFX_INTERFACEMAP_ENTRY entries[] = {{nullptr, nullptr}};
    static const AFX_INTERFACEMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_INTERFACEMAP* CCmdTarget::GetInterfaceMap() const { return GetThisInterfaceMap(); }

void CCmdTarget::OnFinalRelease() { delete this; }

LPUNKNOWN CCmdTarget::GetInterface(const void* iid)
{
    const IID& wanted = *static_cast<const IID*>(iid);
    bool unknown = IsEqualIID(wanted, IID_IUnknown);
    for (const AFX_INTERFACEMAP* map = GetInterfaceMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_INTERFACEMAP_ENTRY* e = map->pEntry; e->pfnGet; ++e) {
            if (!e->piid)
                continue;
            // IUnknown is the first interface part: every part derives from it.
            if (unknown || IsEqualIID(*e->piid, wanted))
                return e->pfnGet(this);
        }
    }
    return nullptr;
}

LPUNKNOWN CCmdTarget::QueryAggregates(const void* iid)
{
    const IID& wanted = *static_cast<const IID*>(iid);
    for (const AFX_INTERFACEMAP* map = GetInterfaceMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_INTERFACEMAP_ENTRY* e = map->pEntry; e->pfnGet; ++e) {
            if (e->piid)
                continue;
            LPUNKNOWN inner = e->pfnGet(this);
            if (!inner)
                continue;
            void* found = nullptr;
            if (inner->QueryInterface(wanted, &found) == S_OK && found)
                return static_cast<LPUNKNOWN>(found);
        }
    }
    return nullptr;
}

ULONG CCmdTarget::InternalAddRef() { return static_cast<ULONG>(++m_dwRef); }

ULONG CCmdTarget::InternalRelease()
{
    if (m_dwRef == 0)
        return 0;
    long left = --m_dwRef;
    if (left == 0)
        OnFinalRelease();
    return static_cast<ULONG>(left);
}

HRESULT CCmdTarget::InternalQueryInterface(const void* iid, LPVOID* object)
{
    if (!object)
        return E_POINTER;
    const IID& wanted = *static_cast<const IID*>(iid);
    if (m_bAggregation && IsEqualIID(wanted, IID_IUnknown)) {
        *object = &m_xInnerUnknown;
        InternalAddRef();
        return S_OK;
    }
    if (LPUNKNOWN found = GetInterface(iid)) {
        // Through the part: when aggregated, its count is the outer object's.
        *object = found;
        found->AddRef();
        return S_OK;
    }
    if (LPUNKNOWN found = QueryAggregates(iid)) {
        *object = found; // the aggregate added its reference
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CCmdTarget::ExternalAddRef()
{
    if (m_pOuterUnknown)
        return m_pOuterUnknown->AddRef();
    return InternalAddRef();
}

ULONG CCmdTarget::ExternalRelease()
{
    if (m_pOuterUnknown)
        return m_pOuterUnknown->Release();
    return InternalRelease();
}

HRESULT CCmdTarget::ExternalQueryInterface(const void* iid, LPVOID* object)
{
    if (m_pOuterUnknown)
        return m_pOuterUnknown->QueryInterface(*static_cast<const IID*>(iid), object);
    return InternalQueryInterface(iid, object);
}

LPUNKNOWN CCmdTarget::GetControllingUnknown()
{
    if (m_pOuterUnknown)
        return m_pOuterUnknown;
    if (m_bAggregation)
        return &m_xInnerUnknown;
    return GetInterface(&IID_IUnknown);
}

HRESULT CCmdTarget::InnerUnknown::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown)) {
        *object = this;
        m_pOwner->InternalAddRef();
        return S_OK;
    }
    return m_pOwner->InternalQueryInterface(&iid, object);
}

void CCmdTarget::BeginWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(1);
}

void CCmdTarget::EndWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(-1);
}

void CCmdTarget::RestoreWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(0);
}
