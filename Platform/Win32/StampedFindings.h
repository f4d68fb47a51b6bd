// Findings about files kept by the files' stamps.
//
// Some checks read a whole file to learn what its bytes have not stopped
// saying since the last time (a cache that is current for its template). A
// finding kept here holds while the file keeps the stamp (device, inode, size,
// modification and change times) it had before it was read. A file changed
// twice within one tick of the file system's clock could keep its stamp, so
// only stamps older than a few seconds are kept at all.
#pragma once

#include <memory>
#include <string>

#include "Platform/Win32/Win32SafeSave.h"

namespace fvplatform {

// A file's stamp with its change time, which also moves when the bytes are
// written back with the old modification time.
struct FindingStamp {
    FileStamp file;
    long long changedNs = 0;
    bool operator==(const FindingStamp&) const = default;
};

// The stamp of a host file or folder (links followed); false when it cannot be looked at.
bool GetFindingStamp(const std::string& hostPath, FindingStamp& out);
// Whether the stamp is old enough to stand for the file's bytes.
bool IsSettled(const FindingStamp& stamp);
// The age in seconds a stamp must have to be kept; returns the previous age.
// Tests set 0 to keep the stamps of files they have just written.
int SetStampSettleSeconds(int seconds);

// A finding (named by the caller's key, which says what was found for what)
// about a host file or folder. Before reading it, take its stamp with Stamp();
// after the reading found what the key says, Remember() it with that stamp,
// and with an answer when the finding has one (a text, bytes). Holds() tells
// whether the file still has the stamp the finding was kept with; Recall()
// gives the answer of a finding whose file still has it. One finding a key.
// Process-wide, behind a lock.
class StampedFindings {
public:
    static bool Stamp(const std::string& hostPath, FindingStamp& stamp);
    static void Remember(const std::string& key, const std::string& hostPath, const FindingStamp& before,
                         const std::string& answer = std::string());
    static bool Holds(const std::string& key, const std::string& hostPath);
    static bool Recall(const std::string& key, std::string& answer);
    // The same, giving the stamp the file still has and the path it was kept for.
    static bool Recall(const std::string& key, std::string& answer, FindingStamp& stamp, std::string& hostPath);
    // The same, giving the very answer the finding holds rather than a copy: the same object
    // for as long as the finding is not remembered anew.
    static bool RecallShared(const std::string& key, std::shared_ptr<const std::string>& answer, FindingStamp& stamp,
                             std::string& hostPath);
    static void Forget(const std::string& key);
    static void ForgetAll();
};

// One look at a file within a start. While a StartLooks lives, the stamps that
// the folder listings of its thread took of regular files answer the thread's
// later checks of kept findings about those files (Holds, Recall), as if the
// check had been made at the listing. Stamp and Remember always look again
// (and the looks they take replace the listed ones); a write, rename, removal
// or retiming through this layer forgets every look. Scopes nest: the looks go
// with the outermost.
class StartLooks {
public:
    StartLooks();
    ~StartLooks();
    StartLooks(const StartLooks&) = delete;
    StartLooks& operator=(const StartLooks&) = delete;

    // A listing's look at a host path (links followed); kept only inside a scope.
    static void Note(const std::string& hostPath, const struct stat& info);
    // The stamp the thread's start last saw for the path; false when it has none.
    static bool Answer(const std::string& hostPath, FindingStamp& out);
    // After a write: every look of the thread's start may be out of date.
    static void Forget();
};

// An answer of several texts: each part as its length in eight bytes, then its bytes.
void AppendAnswerPart(std::string& answer, const std::string& part);
// The part at at, which moves past it; false for an answer cut short.
bool ReadAnswerPart(const std::string& answer, size_t& at, std::string& part);

} // namespace fvplatform
