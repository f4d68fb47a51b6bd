#include "System/src/BackTraceCapture.h"

#include <algorithm>
#include <cinttypes>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <errno.h>
#include <execinfo.h>
#include <link.h>
#include <mutex>
#include <unistd.h>

#include <json/json.h>

namespace Velanor { namespace Osk { namespace Vmo {

namespace {

const int kMaxFrames = 64;

// "0x" and 8 lower-case hexadecimal digits, zero-padded; an address past 32 bits keeps its
// further digits, since cutting them would name another place.
std::string AddressText(uintptr_t address)
{
    char text[2 + 16 + 1];
    std::snprintf(text, sizeof text, "0x%08" PRIxPTR, address);
    return text;
}

std::string OffsetText(const char* file, uintptr_t offset)
{
    const char* name = std::strrchr(file, '/');
    char text[2 + 16 + 1];
    std::snprintf(text, sizeof text, "0x%" PRIxPTR, offset);
    return std::string(name != nullptr ? name + 1 : file) + "+" + text;
}

// The folder of the running executable, without the trailing separator.
std::string ExecutableFolder(std::string& executable)
{
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return std::string();
    path[length] = '\0';
    executable = path;
    size_t slash = executable.rfind('/');
    return slash == std::string::npos ? std::string() : executable.substr(0, slash);
}

// The module holding an address and the offset into it, as the loader says now.
// glibc's own lookup finds the module without dladdr's scan of its symbols.
std::string LiveFrameText(void* frame)
{
    const char* file = nullptr;
    uintptr_t base = 0;
#if defined(__GLIBC__) && __GLIBC_PREREQ(2, 35)
    struct dl_find_object found {};
    if (_dl_find_object(frame, &found) != 0 || found.dlfo_link_map == nullptr)
        return "?";
    file = found.dlfo_link_map->l_name;
    base = reinterpret_cast<uintptr_t>(found.dlfo_map_start);
    if (file == nullptr || file[0] == '\0')
        file = program_invocation_name; // the program itself
#else
    Dl_info info{};
    if (dladdr(frame, &info) == 0)
        return "?";
    file = info.dli_fname;
    base = reinterpret_cast<uintptr_t>(info.dli_fbase);
#endif
    if (file == nullptr)
        return "?";
    return OffsetText(file, reinterpret_cast<uintptr_t>(frame) - base);
}

// The "Modules" entry of one module: those of the program's folder only.
void AppendModule(Json::Value& modules, std::string name, uintptr_t base, const std::string& folder,
                  const std::string& executable)
{
    // The main program is listed with an empty name.
    if (name.empty())
        name = executable;
    if (name.empty())
        return;
    if (name.compare(0, folder.size(), folder) != 0)
        return;
    Json::Value module(Json::objectValue);
    module["MolduleName"] = name;
    module["BaseAddress"] = AddressText(base);
    modules.append(module);
}

struct Generation {
    uint64_t adds = 0;
    uint64_t subs = 0;
};

bool HasCounts(size_t size)
{
    return size >= offsetof(struct dl_phdr_info, dlpi_subs) + sizeof(unsigned long long);
}

int ReadGeneration(struct dl_phdr_info* info, size_t size, void* data)
{
    auto* generation = static_cast<Generation*>(data);
    if (HasCounts(size)) {
        generation->adds = info->dlpi_adds;
        generation->subs = info->dlpi_subs;
    }
    return 1; // the counts are the same in every entry
}

Generation CurrentGeneration()
{
    Generation generation;
    dl_iterate_phdr(ReadGeneration, &generation);
    return generation;
}

Json::Value LiveModules()
{
    struct Walk {
        std::string folder;
        std::string executable;
        Json::Value modules{Json::arrayValue};
    } walk;
    walk.folder = ExecutableFolder(walk.executable);
    dl_iterate_phdr(
        [](struct dl_phdr_info* info, size_t, void* data) {
            auto* w = static_cast<Walk*>(data);
            AppendModule(w->modules, info->dlpi_name != nullptr ? info->dlpi_name : "",
                         static_cast<uintptr_t>(info->dlpi_addr), w->folder, w->executable);
            return 0;
        },
        &walk);
    return walk.modules;
}

std::string WriteText(const std::vector<std::string>& stack, const std::vector<std::string>& symbols,
                      bool captured, const Json::Value& modules)
{
    Json::Value root(Json::objectValue);
    if (captured) {
        Json::Value& stackJson = root["Stack"] = Json::Value(Json::arrayValue);
        Json::Value& names = root["Symbols"] = Json::Value(Json::arrayValue);
        for (size_t i = 0; i < stack.size(); ++i) {
            stackJson.append(stack[i]);
            names.append(symbols[i]);
        }
    } else {
        root["Error"] = "Unable to capture the stack back trace";
    }
    root["Modules"] = modules;
    Json::FastWriter writer;
    writer.omitEndingLineFeed();
    return writer.write(root);
}

struct TableCache {
    std::mutex lock;
    std::shared_ptr<const BackTraceModuleTable> table;
};

TableCache& Cache()
{
    static TableCache* cache = new TableCache; // outlives static destructors that still raise
    return *cache;
}

} // namespace

// ---- the module table ----

namespace {

struct TableWalk {
    std::vector<BackTraceModuleTable::Module>* modules;
    Generation generation;
    bool first = true;
};

int AddToTable(struct dl_phdr_info* info, size_t size, void* data)
{
    auto* walk = static_cast<TableWalk*>(data);
    if (walk->first && HasCounts(size)) {
        walk->generation.adds = info->dlpi_adds;
        walk->generation.subs = info->dlpi_subs;
    }
    walk->first = false;
    BackTraceModuleTable::Module module;
    module.name = info->dlpi_name != nullptr ? info->dlpi_name : "";
    module.base = static_cast<uintptr_t>(info->dlpi_addr);
    // As the loader maps it: from the first loaded segment's page to the end of the last.
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    bool any = false;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD)
            continue;
        const uintptr_t start = (module.base + header.p_vaddr) & ~(page - 1);
        const uintptr_t end = module.base + header.p_vaddr + header.p_memsz;
        if (!any || start < module.mapStart)
            module.mapStart = start;
        if (!any || end > module.mapEnd)
            module.mapEnd = end;
        any = true;
    }
    walk->modules->push_back(std::move(module));
    return 0;
}

} // namespace

std::shared_ptr<const BackTraceModuleTable> BackTraceModuleTable::Current()
{
    const Generation now = CurrentGeneration();
    TableCache& cache = Cache();
    std::lock_guard<std::mutex> guard(cache.lock);
    if (cache.table && cache.table->mAdds == now.adds && cache.table->mSubs == now.subs)
        return cache.table;
    auto table = std::make_shared<BackTraceModuleTable>();
    TableWalk walk{&table->mModules, {}, true};
    dl_iterate_phdr(AddToTable, &walk);
    table->mAdds = walk.generation.adds;
    table->mSubs = walk.generation.subs;
    table->mFolder = ExecutableFolder(table->mExecutable);
    cache.table = table;
    return table;
}

std::string BackTraceModuleTable::FrameText(const void* address) const
{
    const uintptr_t a = reinterpret_cast<uintptr_t>(address);
    const Module* holder = nullptr;
    for (const Module& module : mModules) {
        if (module.mapEnd > module.mapStart && a >= module.mapStart && a < module.mapEnd) {
            holder = &module;
            break;
        }
    }
    if (holder == nullptr)
        return "?";
    const char* file = holder->name.empty() ? program_invocation_name : holder->name.c_str();
    if (file == nullptr)
        return "?";
    return OffsetText(file, a - holder->mapStart);
}

// ---- captures ----

BackTraceCapture::BackTraceCapture(std::vector<void*> frames, bool captured,
                                   std::shared_ptr<const BackTraceModuleTable> modules)
    : mFrames(std::move(frames)), mCaptured(captured), mModules(std::move(modules))
{
}

__attribute__((noinline)) std::shared_ptr<const BackTraceCapture> BackTraceCapture::Take(unsigned framesToSkip)
{
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    std::vector<void*> kept;
    for (int i = static_cast<int>(framesToSkip); i < count; ++i)
        kept.push_back(frames[i]);
    return std::make_shared<const BackTraceCapture>(std::move(kept), count > 0, BackTraceModuleTable::Current());
}

std::string BackTraceCapture::Write() const
{
    std::vector<std::string> stack, symbols;
    for (void* frame : mFrames) {
        stack.push_back(AddressText(reinterpret_cast<uintptr_t>(frame)));
        symbols.push_back(mModules ? mModules->FrameText(frame) : LiveFrameText(frame));
    }
    Json::Value modules(Json::arrayValue);
    if (mModules) {
        for (const BackTraceModuleTable::Module& module : mModules->GetModules())
            AppendModule(modules, module.name, module.base, mModules->GetFolder(), mModules->GetExecutable());
    } else {
        modules = LiveModules();
    }
    return WriteText(stack, symbols, mCaptured, modules);
}

std::string BackTraceCapture::WriteLive(void* const* frames, int count, bool captured)
{
    std::vector<std::string> stack, symbols;
    for (int i = 0; i < count; ++i) {
        stack.push_back(AddressText(reinterpret_cast<uintptr_t>(frames[i])));
        symbols.push_back(LiveFrameText(frames[i]));
    }
    return WriteText(stack, symbols, captured, LiveModules());
}

}}} // namespace Velanor::Osk::Vmo
