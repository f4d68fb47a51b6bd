// zinTopicTracker: the last two topics kept, stored, loaded and registered.

#include "Src/High/SS/Intrview/inTpTrk.h"

#include <cstring>
#include <new>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccPersFind.h"
#include "Src/High/CC/CoreCopy/ccPersReg.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Remembers in a form set which topic is current and which came before it. SetCurrentTopic finds
// the form set's tracker, or makes one, and SetCurrent shifts the names. Store and Load carry both
// names through a stream as length-prefixed blocks behind a version number, and the class record
// lets the persistence code know the class.
static const char kThisFile[] = "zinTopicTracker";

namespace {

constexpr zccNoMemoryNote kNoMemory = {kThisFile, "no memory for a topic tracker"};

zccPersistentClassRecord gRecord =
    zccClassRecord<zinTopicTracker, zccPersistentClassRecord::kFormSet, &kNoMemory>("zinTopicTracker");

// n = length + 1, then the length byte and the characters; the length byte
// holds at most 254, so a longer name is cut there.
void WriteName(zosStream& out, const zpString& name)
{
    // A four-letter name is written as 5, 4 and its characters. An empty name is written as the
    // number 1 alone, without a length byte.
    const uint32_t length = name.GetLength() > 254 ? 254 : name.GetLength();
    out << static_cast<uint16_t>(length + 1);
    if (length == 0)
        return;
    out << static_cast<unsigned char>(length);
    const char* text = name.GetText();
    for (uint32_t i = 0; i < length; ++i)
        out << static_cast<unsigned char>(text[i]);
}

zpError ReadName(zosStream& in, zpString& name)
{
    uint16_t n = 0;
    in >> n;
    if (in.GetStatus().IsError())
        return zpCodedError(kinErrBadTrackerRecord, kThisFile, __LINE__, "a topic tracker's name is cut short");
    // An empty name returns here without touching the argument, so the caller must have cleared it
    // beforehand, as Load does.
    if (n <= 1)
        return 0;
    std::string bytes(n, '\0');
    for (uint16_t i = 0; i < n; ++i) {
        unsigned char c = 0;
        in >> c;
        bytes[i] = static_cast<char>(c);
    }
    if (in.GetStatus().IsError())
        return zpCodedError(kinErrBadTrackerRecord, kThisFile, __LINE__, "a topic tracker's name is cut short");
    // The length byte may not claim more than the block holds.
    const size_t length = static_cast<unsigned char>(bytes[0]);
    // With n = 5 a length byte of up to 4 passes. A smaller one is accepted too, and the rest of
    // the block is read but dropped.
    if (length > size_t(n) - 1)
        return zpCodedError(kinErrBadTrackerRecord, kThisFile, __LINE__, "a topic tracker's name is damaged");
    return name.Assign(bytes.data() + 1, length);
}

} // namespace

void zinRegisterTopicTrackerClass()
{
    zccPersistentBase::RegisterClassRecord(gRecord);
}

zinTopicTracker::~zinTopicTracker() = default;

const zccPersistentClassRecord* zinTopicTracker::GetClassRecord() const
{
    return &gRecord;
}

zinTopicTracker* zinTopicTracker::Find(zccFormSet* formSet)
{
    return zccFindPersistent<zinTopicTracker>(formSet);
}

void zinTopicTracker::SetCurrentTopic(zpError& rError, zccFormSet* formSet, const char* topicName)
{
    // Any error the caller passes in is wiped, and a null form set counts as success with nothing
    // recorded.
    rError = zpError(0);
    if (formSet == nullptr)
        return;
    zinTopicTracker* tracker = Find(formSet);
    if (tracker == nullptr) {
        tracker = new (std::nothrow) zinTopicTracker(rError, formSet);
        if (tracker == nullptr) {
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a topic tracker");
            return;
        }
        // A tracker whose constructor failed is deleted here. A good one is not freed by this
        // method, since later calls look it up again through the form set.
        if (rError.IsError()) {
            delete tracker;
            return;
        }
    }
    tracker->SetCurrent(topicName);
}

const zpString* zinTopicTracker::GetPreviousTopicName(zccFormSet* formSet)
{
    // The pointer leads into the tracker itself, so the text changes with the next topic entered.
    // After the first topic it is an empty name, not null.
    const zinTopicTracker* tracker = Find(formSet);
    return tracker != nullptr ? &tracker->mPrevious : nullptr;
}

bool zinTopicTracker::SetCurrent(const char* topicName)
{
    const char* name = topicName != nullptr ? topicName : "";
    // Entering A, B and B again leaves current B and previous A: the repeat returns early, so
    // re-entering a topic does not overwrite where the user came from.
    if (mCurrent == name)
        return false;
    mPrevious.Assign(mCurrent.GetText());
    mCurrent.Assign(name);
    return true;
}

void zinTopicTracker::Clear()
{
    mCurrent.Assign("");
    mPrevious.Assign("");
}

zpError zinTopicTracker::Store(zosStream& out)
{
    zpError result = zccPersistentBase::Store(out);
    if (result.IsError())
        return result;
    out << kVersion << static_cast<uint16_t>(1);
    WriteName(out, mCurrent);
    WriteName(out, mPrevious);
    // WriteName returns nothing, so a failed write shows only in this final status.
    return out.GetStatus();
}

zpError zinTopicTracker::Load(zosStream& in, uint16_t& keep)
{
    // keep stays 0 on every early return and becomes 1 only once both names are read.
    keep = 0;
    Clear();
    uint16_t baseKeep = 1;
    zpError result = zccPersistentBase::Load(in, baseKeep);
    if (result.IsError())
        return result;
    uint16_t version = 0;
    in >> version;
    // version starts at 0, so a read that leaves it unchanged is refused here as well.
    if (version != kVersion)
        return zpCodedError(kinErrBadTrackerRecord, kThisFile, __LINE__, "a topic tracker of another version");
    // Steps over the constant 1 that Store writes after the version, so that the names are read
    // from the right place.
    uint16_t second = 0;
    in >> second;
    if (in.GetStatus().IsError() && in.GetStatus().GetCode() != 146)
        return in.GetStatus();
    result = ReadName(in, mCurrent);
    if (result.IsOK())
        result = ReadName(in, mPrevious);
    if (result.IsError())
        return result;
    keep = 1;
    return 0;
}
