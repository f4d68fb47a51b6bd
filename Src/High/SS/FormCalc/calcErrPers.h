// zCalcPersistentErrorList: a form set's calculation errors, stored with the entity.
//
// It keeps nothing of its own: storing writes the errors of its form set found
// in the calculation error list, loading puts them back there. The text form
// writes every error of the list, whatever its form set.
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreCopy/ccPersis.h"

class zCalcErrorList;
class zccFormSetBase;

class zCalcPersistentErrorList : public zccPersistentBase {
public:
    static constexpr uint16_t kClassID = 1506;
    // Loading without a form set.
    static constexpr Error_t_t kErrNoFormSet = 118;

    // Attached to formSet (unattached without one).
    zCalcPersistentErrorList(zpError& rError, zccFormSetBase* formSet);
    zCalcPersistentErrorList() noexcept = default;
    ~zCalcPersistentErrorList() override;

    uint16_t GetClassID() const override { return kClassID; }
    const zccPersistentClassRecord* GetClassRecord() const override;
    zpError StoreAlt(zosStream& out) override;
    zpError Store(zosStream& out) override;
    zpError LoadAlt(zosStream& in) override;
    zpError Load(zosStream& in, uint16_t& keep) override;

    // The list read and filled; null: the current queue's.
    void SetErrorList(zCalcErrorList* list) noexcept { mList = list; }
    zCalcErrorList* GetErrorList() const;

    // The object attached to the form set, made when it has none (null only on failure).
    static zCalcPersistentErrorList* FindOrCreate(zpError& rError, zccFormSetBase* formSet);
    // The registry's constructors.
    static zccPersistentBase* MakeEmpty();
    static zccPersistentBase* MakeAtFormSet(zpError& rError, zccFormSetBase* formSet);

private:
    // Reads count records, binary or text, and files those whose form is still there.
    zpError LoadRecords(zosStream& in, bool text);

    zCalcErrorList* mList = nullptr;
};
