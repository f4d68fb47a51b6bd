// zinTopicTracker: the topic the interview entered last and the one before it.
//
// Kept with the form set's data so that a topic's script can ask from which
// topic the user came, also after the file was saved and opened again.
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/Low/P/Primary/pString.h"

class zccFormSet;

inline constexpr Error_t_t kinErrBadTrackerRecord = 523;

class zinTopicTracker : public zccPersistentBase {
public:
    static constexpr uint16_t kClassID = 1448;
    static constexpr uint16_t kVersion = 1;

    zinTopicTracker() = default;
    zinTopicTracker(zpError& rError, zccFormSetBase* formSet) : zccPersistentBase(rError, formSet) {}
    ~zinTopicTracker() override;

    uint16_t GetClassID() const override { return kClassID; }
    zpError StoreAlt(zosStream&) override { return 0; }
    zpError LoadAlt(zosStream&) override { return 0; }
    zpError Store(zosStream& out) override;
    zpError Load(zosStream& in, uint16_t& keep) override;
    const zccPersistentClassRecord* GetClassRecord() const override;

    // Finds or attaches the form set's tracker and records the topic as entered.
    static void SetCurrentTopic(zpError& rError, zccFormSet* formSet, const char* topicName);
    // Null when the form set never entered a topic.
    static const zpString* GetPreviousTopicName(zccFormSet* formSet);
    static zinTopicTracker* Find(zccFormSet* formSet);

    // True when the name differed from the current one (and so moved it to previous).
    bool SetCurrent(const char* topicName);
    void Clear();
    const zpString& GetCurrentName() const noexcept { return mCurrent; }
    const zpString& GetPreviousName() const noexcept { return mPrevious; }

private:
    zpString mCurrent;
    zpString mPrevious;
};

void zinRegisterTopicTrackerClass();
