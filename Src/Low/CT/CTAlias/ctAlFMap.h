// zctFieldAliasMap: the alias declarations of a form (attribute 1500).
//
// Its block is the list of aliased forms (11-byte records) followed directly
// by one 5-byte record per aliased field. Loads nest: the lists stay bound
// from the first Load to the Unload that brings the count back to 0.
#pragma once

#include "Src/Low/CT/BaseAttr/ctAtBase.h"
#include "Src/Low/CT/CTAlias/ctAlElem.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"

class zctFieldAliasMap : public zctAttBase {
public:
    zctFieldAliasMap() : zctAttBase(1500), mFormAliases(0, 0) {}
    explicit zctFieldAliasMap(zctForm* form) : zctAttBase(form, 1500), mFormAliases(0, 0) {}
    ~zctFieldAliasMap() override;

    // A failed first Load still counts: a following Unload is needed.
    zpError Load() override;
    zpError Unload() override;

    // Field alias n (from 1) and, when it points through a form alias, that one.
    zpError GetAlias(uint16_t n, zctFieldAlias& field, zctFormAlias& form) const;
    // 226 for index 65535; 5 beyond the count.
    zpError GetFormAlias(uint16_t index, zctFormAlias& form) const;
    uint16_t GetFieldAliasCount() const { return mFieldAliases.GetCount(); }
    uint16_t GetFormAliasCount() const { return mFormAliases.GetCount(); }
    uint32_t GetDataSize() const;
    uint16_t GetLoadCount() const { return mLoadCount; }

private:
    zctAttFixListPartBase mFormAliases;
    zctFieldAliasList mFieldAliases;
    uint16_t mLoadCount = 0;
};
