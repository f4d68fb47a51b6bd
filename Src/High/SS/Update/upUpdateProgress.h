// zafUpdateProgress: byte counts, percentages and pauses of one download run
// over a list of updates, and the short "time left" text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/SS/Update/upUpdate.h"

using upUpdateList = std::vector<std::unique_ptr<zafUpdate>>;

class zafUpdateFile;

class zafUpdateProgress {
public:
    // countingMode: sizes include the additional bytes and "done" means
    // downloaded; clear: Bytes alone and "done" means Updated.
    zafUpdateProgress(const upUpdateList* updates, bool countingMode);
    // Tracks the updates list of a description file; a null file tracks nothing.
    zafUpdateProgress(const zafUpdateFile* updateFile, bool countingMode);

    void BeginItem(uint16_t index, uint32_t kind);
    void EndItem();
    void SetItemBytesDone(uint32_t bytes);
    void BeginPause();
    void EndPause();
    void CountBytes(bool includeAdditional, uint32_t& total, uint32_t& done, uint32_t& count) const;

    uint32_t GetItemBytesDone() const { return mItemDone; }
    uint32_t GetItemBytesLeft() const { return mItemBytes > mItemDone ? mItemBytes - mItemDone : 0; }
    uint32_t GetItemPercent() const;
    uint32_t GetTotalBytesDone() const { return mItemDone + mFinished; }
    uint32_t GetTotalBytesLeft() const;
    uint32_t GetTotalPercent() const;
    uint32_t GetTotalBytes() const { return mTotal; }
    uint32_t GetBytesAlreadyDone() const { return mAlreadyDone; }
    uint32_t GetExpectedPauses() const { return mExpectedPauses; }
    uint32_t GetExpectedPauseTime() const;
    int32_t GetItemTimeLeft();
    int32_t GetTotalTimeLeft();

    static void FormatTimeLeft(uint32_t ms, std::string& out);

private:
    uint32_t SizeOf(const zafUpdate& update) const;
    int32_t TimeLeft(bool item);

    const upUpdateList* mUpdates;
    bool mCounting;
    const zafUpdate* mCurrent = nullptr;
    uint16_t mIndex = 0;
    uint16_t mCount = 0;
    uint32_t mKind = 0;
    uint32_t mItemStart = 0;
    uint32_t mRunStart = 0;
    uint32_t mItemDone = 0;
    uint32_t mFinished = 0;
    uint32_t mItemBytes = 0;
    uint32_t mTotal = 0;
    uint32_t mAlreadyDone = 0;
    uint32_t mItemEnd = 0;
    uint32_t mItemElapsed = 0;
    int32_t mItemEstimate = -1;
    uint32_t mTotalEnd = 0;
    uint32_t mTotalElapsed = 0;
    int32_t mTotalEstimate = -1;
    uint32_t mPaused = 0;
    uint32_t mPauseStart = 0;
    uint32_t mPauseCount = 0;
    uint32_t mExpectedPauses = 0;
};
