// The builds known to succeed, and the logger that records what a build asked of it.

#include "Src/QKN/CalcEngine/src/EngineBuilds.h"

#include "Src/QKN/CalcEngine/src/GistLibraryLoader.h"

#include <atomic>
#include <mutex>

namespace qkn {

namespace {

// Kept builds hold whole texts; past this they are all dropped.
constexpr size_t kMostBytes = size_t(8) << 20;

// The mutex guards both other fields, which change together: bytes is the sum of BytesOf over
// builds, and Keep holds it at or below kMostBytes.
struct Store {
    std::mutex mutex;
    std::vector<std::shared_ptr<const SoundBuild>> builds;
    size_t bytes = 0;
};

// A function-local static is constructed on the first call, and the language makes that safe when
// several threads arrive at once.
Store& TheStore()
{
    static Store store;
    return store;
}

// Atomic because it is read and switched without the store's mutex. Switching it off hides the
// kept builds from Candidates but does not drop them.
std::atomic<bool> gEnabled{true};

// Counts the loads only; the logger answers are left out of the byte bound.
size_t BytesOf(const SoundBuild& build)
{
    size_t bytes = 0;
    for (const EngineLoad& load : build.loads)
        bytes += load.Bytes();
    return bytes;
}

} // namespace

size_t EngineLoad::Bytes() const
{
    size_t bytes = sizeof(EngineLoad);
    for (const std::string& text : texts)
        bytes += text.size();
    return bytes;
}

// Works on a snapshot: the shared pointers copied under the lock keep their builds alive even if
// another thread empties the store meanwhile. An empty result means disabled or no match.
std::vector<std::shared_ptr<const SoundBuild>> SoundBuilds::Candidates(qknLogging::IQKNLogger& logger)
{
    std::vector<std::shared_ptr<const SoundBuild>> found;
    if (!Enabled())
        return found;
    const uint64_t generation = GistLibraryGeneration();
    {
        std::lock_guard<std::mutex> lock(TheStore().mutex);
        for (const auto& build : TheStore().builds)
            if (build->libraryGeneration == generation)
                found.push_back(build);
    }
    // Asked outside the lock: the logger is the caller's.
    std::erase_if(found, [&logger](const std::shared_ptr<const SoundBuild>& build) {
        return !AnswersAsBefore(*build, logger);
    });
    return found;
}

// Stops at the first answer that differs. A build that asked nothing matches whatever the logger.
bool SoundBuilds::AnswersAsBefore(const SoundBuild& build, qknLogging::IQKNLogger& logger)
{
    for (const auto& [asked, answer] : build.answers)
        if (BuildLogger::Admits(logger, asked.first, asked.second) != answer)
            return false;
    return true;
}

void SoundBuilds::Keep(SoundBuild build)
{
    if (!Enabled())
        return;
    const size_t bytes = BytesOf(build);
    // A build too big on its own is refused here, before the check below could empty the store for
    // it.
    if (bytes > kMostBytes)
        return;
    std::lock_guard<std::mutex> lock(TheStore().mutex);
    Store& store = TheStore();
    // An equal build is already kept, so a second copy would only use up the bound.
    for (const auto& kept : store.builds)
        if (kept->libraryGeneration == build.libraryGeneration && kept->loads == build.loads &&
            kept->answers == build.answers)
            return;
    // With 7 MiB kept and 2 MiB arriving, 9 exceeds 8, so the store is emptied and ends up holding
    // just the new 2 MiB.
    if (store.bytes + bytes > kMostBytes) {
        store.builds.clear();
        store.bytes = 0;
    }
    store.builds.push_back(std::make_shared<const SoundBuild>(std::move(build)));
    store.bytes += bytes;
}

// Builds already handed out by Candidates stay valid through their shared pointers.
void SoundBuilds::ForgetAll()
{
    std::lock_guard<std::mutex> lock(TheStore().mutex);
    TheStore().builds.clear();
    TheStore().bytes = 0;
}

bool SoundBuilds::SetEnabled(bool enabled) { return gEnabled.exchange(enabled); }

bool SoundBuilds::Enabled() { return gEnabled.load(); }

bool BuildLogger::Admits(qknLogging::IQKNLogger& logger, int32_t level, const std::string& domain)
{
    switch (level) {
    case 0: return logger.IsTraceEnabled(domain);
    case 1: return logger.IsDebugEnabled(domain);
    case 2: return logger.IsInfoEnabled(domain);
    case 3: return logger.IsWarnEnabled(domain);
    case 4: return logger.IsErrorEnabled(domain);
    // Level 5 lands here, as does a number outside 0 to 4.
    default: return logger.IsFatalEnabled(domain);
    }
}

// In replay, a question the kept build never asked falls through to the real logger and is not
// noted.
bool BuildLogger::Ask(int32_t level, const std::string& domain)
{
    if (mMode == REPLAY && mReplayed != nullptr) {
        const auto found = mReplayed->find({level, domain});
        if (found != mReplayed->end())
            return found->second;
    }
    const bool answer = Admits(*mTarget, level, domain);
    // emplace leaves an existing entry alone, so the first answer for a level and domain stands.
    if (mMode == RECORD)
        mAnswers.emplace(std::make_pair(level, domain), answer);
    return answer;
}

// Recording passes the message on and marks the build as having written; forwarding passes it on
// without the mark.
bool BuildLogger::Write()
{
    if (mMode == REPLAY)
        return false;
    if (mMode == RECORD)
        mWrote = true;
    return true;
}

void BuildLogger::SetLevel(int32_t level, const std::string& domain)
{
    // A build that changes its logger's levels is not one to repeat.
    mWrote = true;
    // Unlike messages, level changes reach the target in each mode, replay included.
    mTarget->SetLevel(level, domain);
}

void BuildLogger::ResetLevel(const std::string& domain)
{
    mWrote = true;
    mTarget->ResetLevel(domain);
}

void BuildLogger::LogFatal(const std::string& message, const std::string& domain)
{
    if (Write())
        mTarget->LogFatal(message, domain);
}

void BuildLogger::LogError(const std::string& message, const std::string& domain)
{
    if (Write())
        mTarget->LogError(message, domain);
}

void BuildLogger::LogWarn(const std::string& message, const std::string& domain)
{
    if (Write())
        mTarget->LogWarn(message, domain);
}

void BuildLogger::LogInfo(const std::string& message, const std::string& domain)
{
    if (Write())
        mTarget->LogInfo(message, domain);
}

void BuildLogger::LogDebug(const std::string& message, const std::string& domain)
{
    if (Write())
        mTarget->LogDebug(message, domain);
}

void BuildLogger::LogTrace(const std::string& message, const std::string& domain)
{
    if (Write())
        mTarget->LogTrace(message, domain);
}

} // namespace qkn
