// BackTraceCapture: the stack of a raising thread, captured at once and written
// as text only when somebody reads it.
//
// Most framework errors are raised and cleared on the spot (a resource a
// look-up does not find), so writing each back trace as it is taken cost more
// than the work around it. A capture keeps the raw return addresses and the
// table of loaded modules as it stood; the text written later is the one that
// would have been written at the capture, also when a module has come or gone
// since. The table is shared by every capture of one loader generation (the
// loader's counts of objects added and removed) and made again when they move.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velanor { namespace Osk { namespace Vmo {

class BackTraceModuleTable {
public:
    struct Module {
        std::string name;      // the loader's name; empty for the program itself
        uintptr_t base = 0;    // the loader's load address
        uintptr_t mapStart = 0;
        uintptr_t mapEnd = 0;  // one past the last byte of the last loaded segment
    };

    // The table of the modules loaded now; the same object while nothing is
    // loaded or unloaded.
    static std::shared_ptr<const BackTraceModuleTable> Current();

    // "<module file>+0x<offset>" for the module holding address, or "?".
    std::string FrameText(const void* address) const;
    const std::vector<Module>& GetModules() const noexcept { return mModules; }
    const std::string& GetExecutable() const noexcept { return mExecutable; }
    const std::string& GetFolder() const noexcept { return mFolder; }
    uint64_t GetAdds() const noexcept { return mAdds; }
    uint64_t GetSubs() const noexcept { return mSubs; }

private:
    std::vector<Module> mModules; // in the loader's order
    std::string mExecutable;
    std::string mFolder;
    uint64_t mAdds = 0;
    uint64_t mSubs = 0;
};

class BackTraceCapture {
public:
    // The calling thread's frames, the innermost framesToSkip (and this call) left out.
    static std::shared_ptr<const BackTraceCapture> Take(unsigned framesToSkip);
    // At most size return addresses of the calling thread, innermost first, this call's own
    // frame left out: what glibc's backtrace() gives. plain: through backtrace() itself; else
    // through the kept unwind rules of each return address, backtrace() wherever one is not
    // kept simple (the comparison tests call both from one place).
    static int Frames(void** frames, int size, bool plain);
    // How many walks the kept rules made whole so far (the comparison tests read it).
    static uint64_t WalksByKeptRules();
    // Given frames and module table (the comparison tests use it).
    BackTraceCapture(std::vector<void*> frames, bool captured, std::shared_ptr<const BackTraceModuleTable> modules);

    // The compact JSON text: "Stack", "Symbols", "Modules" (or "Error").
    std::string Write() const;

    // The same text from what the loader says now, frame by frame (the plain way).
    static std::string WriteLive(void* const* frames, int count, bool captured);

private:
    std::vector<void*> mFrames;
    bool mCaptured;
    std::shared_ptr<const BackTraceModuleTable> mModules;
};

}}} // namespace Velanor::Osk::Vmo
