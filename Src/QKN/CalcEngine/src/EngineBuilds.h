// What an engine was built from, and the builds known to succeed.
//
// An engine's build is the list of its loads up to its set-up: each load's
// kind and texts (the gist library's definitions as one load, taken at the
// first graph). The build is a function of that list, the gist library in
// use and what the engine's logger answers when asked which levels it
// admits. A build that set up without writing to its logger is kept as
// sound: a later engine whose loads repeat one such list exactly, under the
// same library and the same logger answers, would set up the same way and
// write nothing, so it may build when first used.
//
// Invalidation: a kept build is only ever matched load by load on its whole
// texts, so a changed text never meets a stale entry; a library loaded or
// cleared since makes every kept build stale (its generation differs); a
// build that failed, wrote to the logger, or was handed out half-loaded is
// never kept. The store drops everything when it passes its byte bound.
#pragma once

#include "Src/QKN/CalcEngine/src/QKNLogger.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qkn {

struct EngineLoad {
    enum Kind : int32_t {
        DERIVED_GIST,
        BASE_GIST,
        LIBRARY_GISTS,
        GRAPH,
        CALC_CONFIGURATION,
        OUTPUT_ELEMENT_TYPES,
        ELEMENT_TYPES,
        EXPLANATION_TEMPLATES,
        FRIENDLY_NAMES,
        GROUP_NODES,
        SETTINGS,
    };
    Kind kind = GRAPH;
    std::vector<std::string> texts;
    bool operator==(const EngineLoad&) const = default;
    size_t Bytes() const;
};

// The logger's answers a build asked for: (level 0 trace .. 5 fatal, domain) -> admitted.
using LoggerAnswers = std::map<std::pair<int32_t, std::string>, bool>;

struct SoundBuild {
    std::vector<EngineLoad> loads;
    LoggerAnswers answers;
    uint64_t libraryGeneration = 0;
};

class SoundBuilds {
public:
    // The kept builds made under the library in use whose logger answers the logger gives too.
    static std::vector<std::shared_ptr<const SoundBuild>> Candidates(qknLogging::IQKNLogger& logger);
    // Whether the logger still gives every answer the build was given.
    static bool AnswersAsBefore(const SoundBuild& build, qknLogging::IQKNLogger& logger);
    static void Keep(SoundBuild build);
    static void ForgetAll();
    // Off: every engine builds as it loads (the plain way). Gives back the previous setting.
    static bool SetEnabled(bool enabled);
    static bool Enabled();
};

// The engine's logger as its node set sees it: forwards to the logger the
// engine was given. While recording it notes every answer asked and whether
// anything was written; while replaying a kept build it gives the answers
// noted for it and writes nothing.
class BuildLogger : public qknLogging::IQKNLogger {
public:
    explicit BuildLogger(qknLogging::IQKNLogger* target) : mTarget(target) {}

    void Record() { mMode = RECORD; }
    void Replay(const LoggerAnswers* answers)
    {
        mMode = REPLAY;
        mReplayed = answers;
    }
    void Forward() { mMode = FORWARD; }
    bool Wrote() const noexcept { return mWrote; }
    qknLogging::IQKNLogger& Target() const noexcept { return *mTarget; }
    const LoggerAnswers& Answers() const noexcept { return mAnswers; }

    void SetLevel(int32_t level, const std::string& domain) override;
    void ResetLevel(const std::string& domain) override;
    void LogFatal(const std::string& message, const std::string& domain) override;
    void LogError(const std::string& message, const std::string& domain) override;
    void LogWarn(const std::string& message, const std::string& domain) override;
    void LogInfo(const std::string& message, const std::string& domain) override;
    void LogDebug(const std::string& message, const std::string& domain) override;
    void LogTrace(const std::string& message, const std::string& domain) override;
    bool IsFatalEnabled(const std::string& domain) override { return Ask(5, domain); }
    bool IsErrorEnabled(const std::string& domain) override { return Ask(4, domain); }
    bool IsWarnEnabled(const std::string& domain) override { return Ask(3, domain); }
    bool IsInfoEnabled(const std::string& domain) override { return Ask(2, domain); }
    bool IsDebugEnabled(const std::string& domain) override { return Ask(1, domain); }
    bool IsTraceEnabled(const std::string& domain) override { return Ask(0, domain); }

    // What the logger answers for the level (0 trace .. 5 fatal).
    static bool Admits(qknLogging::IQKNLogger& logger, int32_t level, const std::string& domain);

private:
    enum Mode { RECORD, REPLAY, FORWARD };
    bool Ask(int32_t level, const std::string& domain);
    // False when the message is to be dropped.
    bool Write();

    qknLogging::IQKNLogger* mTarget;
    Mode mMode = RECORD;
    LoggerAnswers mAnswers;
    const LoggerAnswers* mReplayed = nullptr;
    bool mWrote = false;
};

// Builds every engine waiting for its first use now, against the gist library
// still in use: called just before the library's entry points change.
void BuildWaitingEngines();

} // namespace qkn
