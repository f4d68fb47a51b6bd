// zpcFormRecordContext: the form and table record a diagnostics or interview
// script is about, kept beside its values.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zccForm;
class zccFormAddress;

class zpcFormRecordContext : public zpBase {
public:
    // An 8-byte field-array id as two 32-bit words.
    using FieldArrayID = std::array<uint32_t, 2>;

    zpcFormRecordContext();
    ~zpcFormRecordContext() override;
    zpcFormRecordContext(const zpcFormRecordContext&) = delete;
    zpcFormRecordContext& operator=(const zpcFormRecordContext&) = delete;
    // As TakeFrom: other is left empty. Lets contexts be held by value, side by side.
    zpcFormRecordContext(zpcFormRecordContext&& other) noexcept;
    zpcFormRecordContext& operator=(zpcFormRecordContext&& other) noexcept;

    void SetFormAddress(zccFormAddress* address);  // owned
    const zccFormAddress* GetFormAddress() const { return mAddress.get(); }
    void AddFieldArrayID(zpError& rError, const char id[8]);
    void SetRecordNumber(uint16_t number) { mRecord = number; }
    uint16_t GetRecordNumber() const { return mRecord; }
    uint16_t GetCount() const { return uint16_t(mIds.size()); }
    const FieldArrayID* GetAt(uint16_t index) const { return index < mIds.size() ? &mIds[index] : nullptr; }
    zccForm* FindForm(zpError& rError) const;
    // 3 when the copy cannot be made.
    zpcFormRecordContext* Clone(zpError& rError) const;
    // The same record, address text and ids in the same order.
    bool IsEqual(const zpcFormRecordContext& other) const;
    // Takes other's address, ids and record; other is left empty. For a holder that keeps the
    // context inside itself rather than as a block of its own.
    void TakeFrom(zpcFormRecordContext& other) noexcept;

private:
    std::unique_ptr<zccFormAddress> mAddress;
    std::vector<FieldArrayID> mIds;
    uint16_t mRecord = 0;
};
