// The whole of zafUpdateProgress: bytes, percentages, pauses and the time left.

#include "Src/High/SS/Update/upUpdateProgress.h"

#include "Platform/Win32/Win32User.h"
#include "Src/High/SS/Update/upUpdateFile.h"

zafUpdateProgress::zafUpdateProgress(const upUpdateList* updates, bool countingMode)
    : mUpdates(updates), mCounting(countingMode)
{
}

zafUpdateProgress::zafUpdateProgress(const zafUpdateFile* updateFile, bool countingMode)
    : zafUpdateProgress(updateFile != nullptr ? &updateFile->Updates() : nullptr, countingMode)
{
}

uint32_t zafUpdateProgress::SizeOf(const zafUpdate& update) const
{
    return update.GetBytes() + (mCounting ? update.GetAdditionalBytes() : 0);
}

void zafUpdateProgress::CountBytes(bool includeAdditional, uint32_t& total, uint32_t& done, uint32_t& count) const
{
    total = done = count = 0;
    if (!mUpdates)
        return;
    for (const auto& update : *mUpdates) {
        if (!update)
            continue;
        uint32_t size = update->GetBytes() + (includeAdditional ? update->GetAdditionalBytes() : 0);
        ++count;
        total += size;
        bool isDone = mCounting ? update->IsDownloaded() : update->GetUpdated() != 0;
        if (isDone)
            done += size;
    }
}

void zafUpdateProgress::BeginItem(uint16_t index, uint32_t kind)
{
    if (!mCurrent) {
        mCount = static_cast<uint16_t>(mUpdates ? mUpdates->size() : 0);
        uint32_t all = 0, done = 0, count = 0;
        CountBytes(mCounting, all, done, count);
        mTotal = all - done;
        mAlreadyDone = done;
        mExpectedPauses = 2 * count;
        mFinished = mPauseCount = mPaused = mPauseStart = mItemStart = mRunStart = 0;
        mTotalEnd = mTotalElapsed = 0;
        mTotalEstimate = -1;
    }
    mCurrent = mUpdates && index < mUpdates->size() ? (*mUpdates)[index].get() : nullptr;
    mIndex = index;
    mItemEnd = mItemElapsed = 0;
    mItemEstimate = -1;
    mItemBytes = mCurrent ? SizeOf(*mCurrent) : 0;
    mKind = kind;
}

void zafUpdateProgress::EndItem()
{
    if (mCurrent)
        mFinished += SizeOf(*mCurrent);
    if (mKind == 0 && mExpectedPauses > 0)
        --mExpectedPauses;
    mItemDone = mItemStart = mKind = 0;
    mItemEnd = mItemElapsed = 0;
    mItemEstimate = -1;
}

void zafUpdateProgress::SetItemBytesDone(uint32_t bytes)
{
    uint32_t now = GetTickCount();
    if (mItemStart == 0)
        mItemStart = now;
    if (mRunStart == 0)
        mRunStart = now;
    mItemDone = bytes;
    if (mCurrent && mCounting && mKind != 0)
        mItemDone += mCurrent->GetAdditionalBytes();
}

void zafUpdateProgress::BeginPause() { mPauseStart = GetTickCount(); }

void zafUpdateProgress::EndPause()
{
    if (mPauseStart == 0)
        return;
    ++mPauseCount;
    mPaused += GetTickCount() - mPauseStart;
    mPauseStart = 0;
}

uint32_t zafUpdateProgress::GetItemPercent() const
{
    if (mItemBytes == 0)
        return 0;
    if (mItemDone > mItemBytes)
        return 100;
    return static_cast<uint32_t>(uint64_t{mItemDone} * 100 / mItemBytes);
}

uint32_t zafUpdateProgress::GetTotalBytesLeft() const
{
    uint32_t done = GetTotalBytesDone();
    return mTotal > done ? mTotal - done : 0;
}

uint32_t zafUpdateProgress::GetTotalPercent() const
{
    uint32_t done = GetTotalBytesDone();
    if (mTotal == 0)
        return 0;
    if (done > mTotal)
        return 100;
    return static_cast<uint32_t>(uint64_t{done} * 100 / mTotal);
}

uint32_t zafUpdateProgress::GetExpectedPauseTime() const
{
    if (mPauseCount == 0 || mExpectedPauses < mPauseCount)
        return 0;
    return static_cast<uint32_t>(uint64_t{mExpectedPauses - mPauseCount} * mPaused / mPauseCount);
}

int32_t zafUpdateProgress::TimeLeft(bool item)
{
    int32_t& estimate = item ? mItemEstimate : mTotalEstimate;
    uint32_t& end = item ? mItemEnd : mTotalEnd;
    uint32_t& made = item ? mItemElapsed : mTotalElapsed;
    uint32_t elapsed = GetTickCount() - mRunStart;
    if (elapsed == 0 || mPaused >= elapsed)
        return estimate = -1;
    double rate = static_cast<double>(mItemDone + mFinished) / static_cast<double>(elapsed - mPaused);
    if (rate <= 0)
        return estimate = -1;
    uint32_t size = item ? mItemBytes : mTotal;
    uint32_t done = item ? mItemDone : mItemDone + mFinished;
    uint32_t bytesLeft = size > done ? size - done : 0;
    uint32_t left = static_cast<uint32_t>(bytesLeft / rate) + (item ? 0 : GetExpectedPauseTime());
    if (end == 0 || made == 0) {
        made = elapsed;
        end = (item ? mItemStart : mRunStart) + left;
        return estimate = -1;
    }
    if (size == 0)
        return estimate = -1;
    // The estimate is the projection made earlier, counted down on the clock.
    uint32_t now = GetTickCount();
    if (done > size || static_cast<uint16_t>(uint64_t{done} * 100 / size) >= 1) {
        estimate = end > now ? static_cast<int32_t>(end - now) : 0;
        return estimate;
    }
    return estimate = -1;
}

int32_t zafUpdateProgress::GetItemTimeLeft() { return TimeLeft(true); }
int32_t zafUpdateProgress::GetTotalTimeLeft() { return TimeLeft(false); }

void zafUpdateProgress::FormatTimeLeft(uint32_t ms, std::string& out)
{
    out.clear();
    if (ms == 4294967295u)
        return;
    uint32_t hours = ms / 3600000;
    uint32_t minutes = (ms / 60000) % 60;
    if (minutes == 59)
        ++hours;
    if (ms / 3600000 != 0 || minutes == 59) {
        if (hours < 10)
            out += ' ';
        out += std::to_string(hours) + " hr ";
    }
    if (minutes >= 1 && minutes <= 58) {
        ++minutes;
        if (minutes < 10)
            out += ' ';
        out += std::to_string(minutes) + " min ";
    }
    if (hours == 0 && minutes == 0)
        out += " 1 min";
}
