// Findings kept by the files' stamps: remembering, recalling and forgetting them.

#include "Platform/Win32/StampedFindings.h"

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace fvplatform {

namespace {

// Files changed within these seconds may change again unseen in the same tick.
int gSettleSeconds = 2;
constexpr size_t kMostFindings = 4096;

std::mutex& FindingsMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The answer is shared: a recall copies it only when asked for a copy.
struct Finding {
    std::string path;
    FindingStamp stamp;
    std::shared_ptr<const std::string> answer;
};

// The map stays small: a few cache files a form set and the names a start looks for.
std::map<std::string, Finding>& Findings()
{
    static std::map<std::string, Finding> findings;
    return findings;
}

long long Nanoseconds(const struct timespec& t)
{
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

FindingStamp StampOf(const struct stat& st)
{
    FindingStamp stamp;
    stamp.file = FileStampOf(st);
    stamp.changedNs = Nanoseconds(st.st_ctim);
    return stamp;
}

// The looks of the thread's starts by host path. A look counts only in the
// generation it was taken in: each start and each write begins a new one, so
// forgetting costs nothing and the entries of the same files are reused from
// one start to the next.
struct Look {
    FindingStamp stamp;
    uint64_t generation = 0;
};
struct Looks {
    int depth = 0;
    uint64_t generation = 1;
    std::unordered_map<std::string, Look> seen;
};
thread_local Looks tLooks;
constexpr size_t kMostLooks = 4096;

// A fresh look inside a start replaces what the start saw before.
void Renoted(const std::string& hostPath, const FindingStamp* now)
{
    if (tLooks.depth == 0 || tLooks.seen.empty())
        return;
    const auto found = tLooks.seen.find(hostPath);
    if (found == tLooks.seen.end() || found->second.generation != tLooks.generation)
        return;
    if (now != nullptr)
        found->second.stamp = *now;
    else
        found->second.generation = 0;
}

// A check of a kept finding: the start's look when it has one.
bool CheckStamp(const std::string& hostPath, FindingStamp& out)
{
    return StartLooks::Answer(hostPath, out) || GetFindingStamp(hostPath, out);
}

} // namespace

bool GetFindingStamp(const std::string& hostPath, FindingStamp& out)
{
    struct stat st {};
    if (hostPath.empty() || ::stat(hostPath.c_str(), &st) != 0) {
        Renoted(hostPath, nullptr);
        return false;
    }
    out = StampOf(st);
    Renoted(hostPath, &out);
    return true;
}

StartLooks::StartLooks()
{
    if (tLooks.depth++ == 0)
        ++tLooks.generation;
}

StartLooks::~StartLooks()
{
    if (--tLooks.depth == 0)
        ++tLooks.generation;
}

void StartLooks::Note(const std::string& hostPath, const struct stat& info)
{
    if (tLooks.depth == 0 || !S_ISREG(info.st_mode) || hostPath.empty())
        return;
    // A thread that starts over ever new folders keeps only the latest.
    if (tLooks.seen.size() >= kMostLooks && tLooks.seen.count(hostPath) == 0)
        tLooks.seen.clear();
    Look& look = tLooks.seen[hostPath];
    look.stamp = StampOf(info);
    look.generation = tLooks.generation;
}

bool StartLooks::Answer(const std::string& hostPath, FindingStamp& out)
{
    if (tLooks.depth == 0 || tLooks.seen.empty())
        return false;
    const auto found = tLooks.seen.find(hostPath);
    if (found == tLooks.seen.end() || found->second.generation != tLooks.generation)
        return false;
    out = found->second.stamp;
    return true;
}

void StartLooks::Forget()
{
    ++tLooks.generation;
}

bool IsSettled(const FindingStamp& stamp)
{
    struct timespec now {};
    if (::clock_gettime(CLOCK_REALTIME, &now) != 0)
        return false;
    const long long limit = Nanoseconds(now) - static_cast<long long>(gSettleSeconds) * 1000000000LL;
    return stamp.file.modifiedNs < limit && stamp.changedNs < limit;
}

int SetStampSettleSeconds(int seconds)
{
    const int previous = gSettleSeconds;
    gSettleSeconds = seconds < 0 ? 0 : seconds;
    return previous;
}

bool StampedFindings::Stamp(const std::string& hostPath, FindingStamp& stamp)
{
    return GetFindingStamp(hostPath, stamp);
}

void StampedFindings::Remember(const std::string& key, const std::string& hostPath, const FindingStamp& before,
                               const std::string& answer)
{
    if (!IsSettled(before))
        return;
    FindingStamp now;
    // Changed while it was read: what was found may be the new bytes' or the old.
    if (!GetFindingStamp(hostPath, now) || !(now == before))
        return;
    std::lock_guard<std::mutex> lock(FindingsMutex());
    // A process that looks for ever new names keeps only the latest of them.
    if (Findings().size() >= kMostFindings && Findings().count(key) == 0)
        Findings().clear();
    Findings()[key] = Finding{hostPath, before, std::make_shared<const std::string>(answer)};
}

bool StampedFindings::Holds(const std::string& key, const std::string& hostPath)
{
    FindingStamp stamp;
    {
        std::lock_guard<std::mutex> lock(FindingsMutex());
        const auto found = Findings().find(key);
        if (found == Findings().end() || found->second.path != hostPath)
            return false;
        stamp = found->second.stamp;
    }
    FindingStamp now;
    return CheckStamp(hostPath, now) && now == stamp;
}

bool StampedFindings::Recall(const std::string& key, std::string& answer)
{
    FindingStamp stamp;
    std::string hostPath;
    return Recall(key, answer, stamp, hostPath);
}

bool StampedFindings::Recall(const std::string& key, std::string& answer, FindingStamp& stamp, std::string& hostPath)
{
    std::shared_ptr<const std::string> shared;
    if (!RecallShared(key, shared, stamp, hostPath))
        return false;
    answer = *shared;
    return true;
}

bool StampedFindings::RecallShared(const std::string& key, std::shared_ptr<const std::string>& answer,
                                   FindingStamp& stamp, std::string& hostPath)
{
    std::string path;
    FindingStamp kept;
    std::shared_ptr<const std::string> held;
    {
        std::lock_guard<std::mutex> lock(FindingsMutex());
        const auto found = Findings().find(key);
        if (found == Findings().end())
            return false;
        path = found->second.path;
        kept = found->second.stamp;
        held = found->second.answer;
    }
    FindingStamp now;
    if (!CheckStamp(path, now) || !(now == kept))
        return false;
    answer = std::move(held);
    stamp = now;
    hostPath = std::move(path);
    return true;
}

void StampedFindings::Forget(const std::string& key)
{
    std::lock_guard<std::mutex> lock(FindingsMutex());
    Findings().erase(key);
}

void AppendAnswerPart(std::string& answer, const std::string& part)
{
    const uint64_t size = part.size();
    for (int i = 0; i < 8; ++i)
        answer += static_cast<char>((size >> (8 * i)) & 0xFF);
    answer += part;
}

bool ReadAnswerPart(const std::string& answer, size_t& at, std::string& part)
{
    if (at > answer.size() || answer.size() - at < 8)
        return false;
    uint64_t size = 0;
    for (int i = 0; i < 8; ++i)
        size |= uint64_t(static_cast<unsigned char>(answer[at + size_t(i)])) << (8 * i);
    if (answer.size() - at - 8 < size)
        return false;
    part.assign(answer, at + 8, size);
    at += 8 + size;
    return true;
}

void StampedFindings::ForgetAll()
{
    std::lock_guard<std::mutex> lock(FindingsMutex());
    Findings().clear();
}

} // namespace fvplatform
