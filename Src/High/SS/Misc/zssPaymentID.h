// zssPaymentID: the payment identifier and payment entries a return carried when its payment was last checked.
//
// E-filing compares what the forms show now with what was captured, to tell
// whether the payment information changed since, and captures it again. The
// record is a persistent object (class 2302) attached to the entity's main
// form set and stored with the entity. Where the values live on the forms the
// form-set template says through attribute 4245: entry 1 the payment-id
// field, entry 0 the payment table, whose rows' title texts are the entries.
//
// Stored format after the base record, numbers big-endian: version (1), the
// payment id as a length with its terminating zero (0 for an empty id) and its
// bytes, the entry count, then each entry like the id.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccPersis.h"

class zccEntity;
class zccFormSet;

class zssPaymentID : public zccPersistentBase {
public:
    static constexpr uint16_t kClassID = 2302;
    static constexpr uint16_t kStoredFormat = 1;
    enum : Error_t_t {
        kErrAltFormat = 30,
        kErrTooLong = 5,
        kErrNoMainFormSet = 530,
    };

    zssPaymentID() noexcept = default;
    zssPaymentID(zpError& rError, zccFormSetBase* formSet);
    ~zssPaymentID() override;

    uint16_t GetClassID() const override { return kClassID; }
    // The second store and load entries are not this class's: error 30.
    zpError StoreAlt(zosStream& out) override;
    zpError Store(zosStream& out) override;
    zpError LoadAlt(zosStream& in) override;
    // A record of another version is not read: keep becomes 0 and the
    // object's fields stay as they were. A damaged record changes nothing.
    zpError Load(zosStream& in, uint16_t& keep) override;
    const zccPersistentClassRecord* GetClassRecord() const override;

    // --- the entity's record (errors are thrown: 530 without a main form set) ---
    // The main form set, loaded when the entity has only stored it; it stays
    // loaded, so the record found on it stays valid with the form set.
    static zccFormSet* GetMainFormSet(zccEntity* entity);
    // The record of the main form set, or null.
    static zssPaymentID* Find(zccEntity* entity);
    // The same, made and attached empty when there is none.
    static zssPaymentID* FindOrCreate(zccEntity* entity);

    // --- against the forms now (errors are thrown) ---
    // Neither payment entries nor a payment id on the forms.
    bool IsEmpty() const;
    // A payment id, and as many non-empty payment rows as the payment table has columns.
    bool IsComplete() const;
    // True when nothing was captured yet, or the entries on the forms differ
    // (count, order or text) from those captured.
    bool HasChanged() const;
    // Keeps the payment id and entries the forms show now.
    void Capture();

    // --- what was captured ---
    const std::string& GetPaymentID() const noexcept { return mPaymentID; }
    const std::vector<std::string>& GetPaymentEntries() const noexcept { return mEntries; }
    void SetCaptured(const std::string& paymentID, const std::vector<std::string>& entries);
    // The comparison behind HasChanged.
    static bool EntriesDiffer(const std::vector<std::string>& stored, const std::vector<std::string>& current);

    // The payment id and entries the forms of formSet show now.
    static std::string ReadCurrentPaymentID(zccFormSet* formSet);
    static std::vector<std::string> ReadCurrentEntries(zccFormSet* formSet, uint16_t* columnCount = nullptr);

private:
    zccFormSet* OwnerFormSet() const;

    std::string mPaymentID;
    std::vector<std::string> mEntries;
};

// Registers the class; the data model's start-up registration calls it.
void zssRegisterPaymentIDClass();
