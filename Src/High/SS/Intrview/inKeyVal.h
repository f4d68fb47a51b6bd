// Pair-text look-up and the interview's trace record.
//
// Pair texts ("key = value; key2 = value2") carry the answers of host steps
// and the settings of generic buttons. The trace record is a block of fixed
// layout in static memory where interview code notes where it is, so that it
// can be read from a memory dump after a failure; nothing in the program reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// True and the trimmed value when the text holds the key (compared without regard to case).
bool zinFindKeyValue(const char* text, const char* key, std::string& value);

class zinTraceRecord {
public:
    static constexpr size_t kSize = 286;
    static constexpr size_t kSlots = 6;
    static constexpr size_t kTextLength = 32;
    enum : size_t {
        kBeginAt = 0, kEntriesAt = 32, kHeldAt = 36, kStepsAt = 40, kCheckpointAt = 44, kValuesAt = 48,
        kTextsAt = 72, kEndAt = 270
    };

    zinTraceRecord() noexcept;

    // A holder takes the record: markers flagged, counts up, steps and checkpoint 0.
    void Attach() noexcept;
    void Detach() noexcept;
    void Reset() noexcept;
    // The address of value slot i (slot 5 above 5); counts a step.
    uint8_t* ValueSlot(size_t i) noexcept;
    void SetValue(size_t i, uint32_t value) noexcept;
    // Slot i (5 above 5) gets at most min(n, 32) characters, padded with blanks
    // ('@' for a null text, '!' for an all-ones pointer, which are not read); counts a step.
    void SetText(size_t i, const char* text, size_t n) noexcept;
    void Checkpoint(uint32_t line) noexcept;

    const uint8_t* GetBytes() const noexcept { return mBytes; }
    uint32_t GetWord(size_t at) const noexcept;
    std::string GetText(size_t i) const;

private:
    void AddToWord(size_t at, int32_t delta) noexcept;
    uint8_t mBytes[kSize];
};

static_assert(sizeof(zinTraceRecord) == zinTraceRecord::kSize, "the trace record keeps its layout");
