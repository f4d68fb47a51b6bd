// zccFieldLimitsMemo: the field limits a run of stores has read, kept for the rest of it.
//
// Every stored value is checked against its field's limits, and each check loads the
// template's limits list, finds the field and unloads the list again. A run that writes
// many values into copies of a few templates (an import) opens a memo for its length: on
// this thread each template's answer for a field (its limits, or none) is then read once.
// The run must keep its templates alive and unedited while the memo is open; a purge of
// their attribute caches is harmless (it drops bytes, not their meaning). Errors are never
// kept: a check that fails is made afresh the next time. Memos nest; the outermost serves.
#pragma once

#include <cstdint>
#include <memory>

class zctForm;

class zccFieldLimitsMemo {
public:
    // The limits of one field as the template's list holds them (bits: 1 lower, 2 upper, 4 length).
    struct Limits {
        int32_t lower = 0;
        int32_t upper = 0;
        uint16_t maxLength = 0;
        uint16_t bits = 0;
    };

    zccFieldLimitsMemo();
    ~zccFieldLimitsMemo();
    zccFieldLimitsMemo(const zccFieldLimitsMemo&) = delete;
    zccFieldLimitsMemo& operator=(const zccFieldLimitsMemo&) = delete;

    // The memo open on this thread, or null.
    static zccFieldLimitsMemo* Current() noexcept;

    // True with out when the field's answer is kept (out.bits 0: the field has no limits).
    bool Find(const zctForm* form, uint16_t field, Limits& out) const noexcept;
    void Keep(const zctForm* form, uint16_t field, const Limits& limits) noexcept;
    // How many answers are kept (for tests).
    size_t GetCount() const noexcept;

private:
    struct Table;
    std::unique_ptr<Table> mTable;  // null in a nested memo
    zccFieldLimitsMemo* mOuter = nullptr;
};
