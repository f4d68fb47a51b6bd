// Utilities that several higher subsystems share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// True when one of the texts occurs in the first 1000 bytes of data (fewer
// when it is shorter), read as a text that ends at the first zero byte.
bool zssBufferHeadContainsAny(const std::vector<std::string>& texts, const std::vector<uint8_t>& data);

#include "Src/Low/P/Primary/pError.h"

class zccFormSet;

// The bytes packed into the compressed stream form (an empty block stays empty);
// a failure throws its zpError with the place it happened.
void zssSaveMapToStream(uint32_t count, const void* bytes, std::vector<uint8_t>& out);
// The bytes unpacked again; bytes not in the compressed form are copied unchanged.
void zssLoadMapFromStream(uint32_t count, const void* bytes, std::vector<uint8_t>& out);
// Makes the form set current once (and the previous one again), then runs the
// queued calculations until none are left. Error 15 without a calculation queue.
void zssCalculateFormSet(zpError& rError, zccFormSet* formSet);
// Makes the form set the calculation context and runs the queue until nothing is queued for it,
// the form set staying current meanwhile. Error 15 without a calculation queue.
void CalculateFormSetCompletely(zpError& rError, zccFormSet* formSet);

// Makes a form set the calculation queue's current one for a scope.
class zAutoFormSetCalcContext {
public:
    zAutoFormSetCalcContext(zpError& rError, zccFormSet* formSet);
    ~zAutoFormSetCalcContext();
    zAutoFormSetCalcContext(const zAutoFormSetCalcContext&) = delete;
    zAutoFormSetCalcContext& operator=(const zAutoFormSetCalcContext&) = delete;

    // Puts the previous form set back; returns the one that was current before.
    zccFormSet* Restore(zpError& rError);

private:
    zccFormSet* mPrevious = nullptr;
    uint8_t mRestored = 0;
};
