// The shared utilities: buffer heads, maps on streams and form-set calculation with its context.

#include "Src/High/SS/XMLConv/zssUtil.h"

#include <algorithm>
#include <cstring>

#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/Low/P/OSFS/osCompressionStream.h"
#include "Src/Low/P/OSFS/osFCmprs.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pExcept.h"

// Looks for marker texts at the start of a buffer, packs and unpacks byte blocks through
// compression streams, and runs queued form-set calculations. Packing and unpacking report a
// failure by throwing a zpError, while the calculation functions hand it back in rError.
// zAutoFormSetCalcContext swaps the calculation queue's current form set and remembers the earlier
// one. The two calculation functions differ in how long that swap lasts and in whose queued work
// they wait for; both leave the repeated runs to RunQueueUntilDone.
bool zssBufferHeadContainsAny(const std::vector<std::string>& texts, const std::vector<uint8_t>& data)
{
    const size_t n = std::min<size_t>(data.size(), 1000);
    const auto* head = reinterpret_cast<const char*>(data.data());
    // An empty vector may return a null data pointer, so strnlen is called only when n is not 0.
    const std::string text(head, n != 0 ? strnlen(head, n) : 0);
    // A marker that runs past byte 1000 is not found; an empty marker matches any data.
    for (const std::string& marker : texts)
        if (text.find(marker) != std::string::npos)
            return true;
    return false;
}

namespace {

[[noreturn]] void Throw(const zpError& error, const char* file, uint32_t line)
{
    // AddContext changes the error, so it works on a copy of the const argument.
    zpError raised = error;
    raised.AddContext(zpCStringContext(file, line, "map bytes"));
    raised.Throw();
}

}  // namespace

void zssSaveMapToStream(uint32_t count, const void* bytes, std::vector<uint8_t>& out)
{
    // Cleared before anything can fail: a throw leaves out empty, and bytes must not point into
    // out.
    out.clear();
    if (count == 0)
        return;
    zosIMStream in(const_cast<void*>(bytes), count, zosStream::kBinary | zosStream::kInput);
    if (in.GetStatus().IsError())
        Throw(in.GetStatus(), "HighUtilities.cpp", 53);
    zpError error(0);
    zosOMStream target(error, 65536, zosStream::kBinary);
    if (error.IsError())
        Throw(error, "HighUtilities.cpp", 55);
    error = zosCompressStreamToBuffer(in, target);
    if (error.IsOK()) {
        // Flushed before the status is read, so that an error in writing the last bytes is still
        // seen.
        target.Flush();
        error = target.GetStatus();
    }
    if (error.IsError())
        Throw(error, "HighUtilities.cpp", 57);
    const zosExpandableBuffer* buffer = target.GetTarget();
    // The buffer is reached through target, so its bytes are copied before target goes out of
    // scope.
    if (buffer != nullptr && buffer->GetData() != nullptr)
        out.assign(buffer->GetData(), buffer->GetData() + buffer->GetLength());
}

void zssLoadMapFromStream(uint32_t count, const void* bytes, std::vector<uint8_t>& out)
{
    out.clear();
    if (count == 0)
        return;
    zosIMStream in(const_cast<void*>(bytes), count, zosStream::kBinary | zosStream::kInput);
    zpError error(0);
    zosCompressionStream stream(error, in);
    if (error.GetCode() == 120) {
        const auto* p = static_cast<const uint8_t*>(bytes);
        out.reserve(count);
        out.insert(out.end(), p, p + count);
        return;
    }
    // Any other opening failure, the end met at once (146) among them, is raised.
    if (error.IsError())
        Throw(error, "HighUtilities.cpp", 121);
    // The stream reports the end together with its last byte, which is still a real one.
    while (stream.GetStatus().GetCode() != 146) {
        const char c = stream.GetByte();
        const zpError status = stream.GetStatus();
        // A throw here leaves the bytes unpacked so far in out.
        if (status.IsError() && status.GetCode() != 146)
            Throw(status, "HighUtilities.cpp", 107);
        out.push_back(static_cast<uint8_t>(c));
    }
}

zAutoFormSetCalcContext::zAutoFormSetCalcContext(zpError& rError, zccFormSet* formSet)
{
    zCalcQueue* queue = zCalcQueue::GetCurrent();
    if (queue == nullptr) {
        rError = zpError(zpExceptionBase(15, "zAutoFormSetCalcContext.h", 35, false));
        return;
    }
    rError = 0;
    mPrevious = queue->SetCurrentFormSet(rError, formSet);
}

zAutoFormSetCalcContext::~zAutoFormSetCalcContext()
{
    // After an explicit Restore nothing is left to do. Otherwise the error is dropped, since a
    // destructor cannot return it.
    if (!mRestored) {
        zpError dropped(0);
        Restore(dropped);
    }
}

zccFormSet* zAutoFormSetCalcContext::Restore(zpError& rError)
{
    // Set before the queue is looked up, so the destructor does not repeat a Restore that failed.
    mRestored = 1;
    zCalcQueue* queue = zCalcQueue::GetCurrent();
    if (queue == nullptr) {
        rError = zpError(zpExceptionBase(15, "zAutoFormSetCalcContext.h", 53, false));
        return nullptr;
    }
    rError = 0;
    return queue->SetCurrentFormSet(rError, mPrevious);
}

namespace {

// Runs the queue while work of the form set (null: of any) is queued.
void RunQueueUntilDone(zpError& rError, zCalcQueue& queue, const zccFormSet* counted)
{
    uint32_t left = queue.GetQueuedCount(counted);
    while (rError.IsOK() && left != 0) {
        zccForm* completed = nullptr;
        queue.CalculateAll(rError, completed, 1, 0);
        // With 5 queued and 3 left after one run the loop goes on; if the next run also leaves 3,
        // it ends without an error.
        const uint32_t now = queue.GetQueuedCount(counted);
        // What no run takes (entries an external engine announced) ends the loop.
        if (now >= left)
            break;
        left = now;
    }
}

}  // namespace

void zssCalculateFormSet(zpError& rError, zccFormSet* formSet)
{
    zCalcQueue* queue = zCalcQueue::GetCurrent();
    if (queue == nullptr) {
        rError = zpError(zpExceptionBase(15, "HighUtilities.cpp", 417, false));
        return;
    }
    {
        // The form set is current only inside this block. The runs below happen with the previous
        // one current again and count the work of every form set.
        zAutoFormSetCalcContext context(rError, formSet);
        zpError dropped(0);
        context.Restore(dropped);
    }
    if (rError.IsError())
        return;
    RunQueueUntilDone(rError, *queue, nullptr);
}

void CalculateFormSetCompletely(zpError& rError, zccFormSet* formSet)
{
    zCalcQueue* queue = zCalcQueue::GetCurrent();
    if (queue == nullptr) {
        rError = zpError(zpExceptionBase(15, "HighUtilities.cpp", 440, false));
        return;
    }
    // The form set stays the calculation context while its work runs.
    zAutoFormSetCalcContext context(rError, formSet);
    if (rError.IsOK())
        RunQueueUntilDone(rError, *queue, formSet);
    zpError restored(0);
    // Restored by hand rather than by the destructor, so that a failure can be returned; an error
    // from the calculation takes precedence.
    context.Restore(restored);
    if (rError.IsOK())
        rError = restored;
}
