/*
 * Records the calling thread's stack as bare return addresses and turns them into JSON text when
 * asked. Take walks the stack through Frames, which first tries WalkFrames with unwind rules kept
 * by address and falls back to backtrace() when that walk gives -1. The capture also holds a
 * shared module table, with which Write names each address as module plus offset, as the modules
 * were at capture time. The table and the rules live in process-wide caches, each behind its own
 * mutex and checked against the loader's counts of objects added and removed. WriteLive uses no
 * table and asks the loader at the time of writing.
 */
#include "System/src/BackTraceCapture.h"

#include <algorithm>
#include <atomic>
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
#include <unordered_map>

#include <json/json.h>

namespace Velanor { namespace Osk { namespace Vmo {

namespace {

// Deeper stacks lose their outermost frames, because the walk starts at the innermost one and
// stops when the array is full.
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
    // Only the part after the last slash is kept, so "/opt/app/libx.so" with offset 0x1a40 gives
    // "libx.so+0x1a40"; a name without a slash is used whole.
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

// The loader's running counts of objects added and removed. Equal pairs mean that the set of
// loaded modules has not changed; comparing both also notices an unload followed by a load, which
// leaves the number of modules the same.
struct Generation {
    uint64_t adds = 0;
    uint64_t subs = 0;
};

// dl_iterate_phdr() passes the size of the structure it filled. A smaller one ends before the
// counts, and reading them would go past it.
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

// Stack and Symbols are parallel arrays: entry i of both describes the same frame, so callers must
// pass vectors of equal length. Without a capture both are replaced by Error, while Modules is
// written either way.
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
        // Masking with ~(page - 1) rounds down to the start of a page: with 4096-byte pages, base
        // 0x10000 and p_vaddr 0x1a40 give 0x11000. The end is not rounded.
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
    // The counts seen by this walk are stored, not those in now: a module loaded in between is
    // then in the list and in the counts alike.
    table->mAdds = walk.generation.adds;
    table->mSubs = walk.generation.subs;
    table->mFolder = ExecutableFolder(table->mExecutable);
    // Captures that hold the previous table keep it alive through their own pointers, so they can
    // still name frames in modules unloaded since.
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

// ---- the kept unwind rules ----
//
// glibc's backtrace() has the unwinder find and run each return address's unwind program
// again at every capture, most of a capture's cost. The rule a program gives for one return
// address (where its frame's CFA, return address and saved frame pointer are) depends only on
// the loaded code, so it is kept by address and read back for the next capture. The kept
// rules are dropped when the loader's counts of objects added and removed move. Any rule
// beyond the simple register-plus-offset forms (expressions, signal frames, a saved stack
// pointer) is kept as "not simple", and a walk that meets one is made by backtrace() instead.

#if defined(__x86_64__) && defined(__GLIBC__)

struct DwarfEhBases {
    // The layout must match what libgcc's _Unwind_Find_FDE fills in; only func, the start of the
    // function found, is read here.
    void* tbase;
    void* dbase;
    void* func;
};
extern "C" const void* _Unwind_Find_FDE(void* pc, DwarfEhBases* bases);

namespace {

constexpr int kRegFramePointer = 6;
constexpr int kRegStack = 7;
constexpr int kRegReturn = 16;

// How a register is found in the caller: as the libgcc unwinder reads the rules.
enum class How : uint8_t { Unsaved, AtCfa, Undefined, Other };

// What WalkFrames needs for one return address. A default-constructed rule is not simple, so each
// early return in RuleFor sends the walk to backtrace().
struct FrameRule {
    bool simple = false;
    uint8_t cfaRegister = kRegStack;
    int64_t cfaOffset = 0;
    How returnHow = How::Unsaved;
    int64_t returnOffset = 0;
    How framePointerHow = How::Unsaved;
    int64_t framePointerOffset = 0;
};

// Working state while unwind instructions run. cfaRegister starts at -1, so a program that never
// names a CFA register is refused at the end of RuleFor.
struct Row {
    int cfaRegister = -1;
    int64_t cfaOffset = 0;
    bool cfaExpression = false;
    How how[3] = {How::Unsaved, How::Unsaved, How::Unsaved}; // frame pointer, stack, return
    int64_t offset[3] = {0, 0, 0};
};

int Slot(uint64_t reg)
{
    return reg == kRegFramePointer ? 0 : reg == kRegStack ? 1 : reg == kRegReturn ? 2 : -1;
}

// A bounded cursor over unwind data. bad is set when a read runs out of bytes or a number is too
// long, and is never cleared here, so a caller may make several reads and test it once afterwards.
struct Bytes {
    const uint8_t* p;
    const uint8_t* end;
    bool bad = false;

    uint64_t Fixed(int size)
    {
        if (end - p < size) {
            bad = true;
            p = end;
            return 0;
        }
        uint64_t value = 0;
        std::memcpy(&value, p, static_cast<size_t>(size)); // little-endian
        p += size;
        return value;
    }
    uint64_t Unsigned()
    {
        // Seven bits per byte, lowest group first, with the top bit marking more to come: 0x90
        // 0x01 gives 0x10 + (1 << 7) = 144.
        uint64_t value = 0;
        for (int shift = 0; p < end && shift < 64; shift += 7) {
            const uint8_t byte = *p++;
            value |= uint64_t(byte & 0x7f) << shift;
            if ((byte & 0x80) == 0)
                return value;
        }
        bad = true;
        return value;
    }
    int64_t Signed()
    {
        uint64_t value = 0;
        int shift = 0;
        for (; p < end && shift < 64;) {
            const uint8_t byte = *p++;
            value |= uint64_t(byte & 0x7f) << shift;
            shift += 7;
            if ((byte & 0x80) == 0) {
                // Bit 0x40 of the last byte is the sign: the single byte 0x78 leaves shift at 7,
                // and filling the bits above gives 0x78 - 128 = -8. From shift 64 on there is
                // nothing left to fill, and the shift itself would be undefined.
                if (shift < 64 && (byte & 0x40) != 0)
                    value |= ~uint64_t(0) << shift;
                return static_cast<int64_t>(value);
            }
        }
        bad = true;
        return static_cast<int64_t>(value);
    }
    void Skip(uint64_t count)
    {
        if (count > uint64_t(end - p)) {
            bad = true;
            p = end;
        } else {
            p += count;
        }
    }
};

// An encoded pointer of the forms code addresses take (absolute or relative to itself).
bool ReadPointer(Bytes& in, uint8_t encoding, uintptr_t& value)
{
    // Taken before the read, because a relative pointer counts from the address of its own first
    // byte. Encoding 0x1b, for example, is a signed four-byte distance (0x0b) from there (0x10).
    const uintptr_t at = reinterpret_cast<uintptr_t>(in.p);
    uint64_t raw = 0;
    switch (encoding & 0x0f) {
    case 0x00: raw = in.Fixed(8); break;
    case 0x01: raw = in.Unsigned(); break;
    case 0x02: raw = in.Fixed(2); break;
    case 0x03: raw = in.Fixed(4); break;
    case 0x04: raw = in.Fixed(8); break;
    case 0x09: raw = static_cast<uint64_t>(in.Signed()); break;
    case 0x0a: raw = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(in.Fixed(2)))); break;
    case 0x0b: raw = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(in.Fixed(4)))); break;
    case 0x0c: raw = in.Fixed(8); break;
    default: return false;
    }
    switch (encoding & 0x70) {
    case 0x00: value = static_cast<uintptr_t>(raw); break;
    case 0x10: value = at + static_cast<uintptr_t>(raw); break;
    default: return false;
    }
    return !in.bad && (encoding & 0x80) == 0;
}

// Runs unwind instructions while the location stays before limit, as the unwinder does.
bool RunProgram(Bytes in, uintptr_t& location, uintptr_t limit, uint64_t codeAlign, int64_t dataAlign, Row& row,
                std::vector<Row>& remembered)
{
    const auto setRule = [&](uint64_t reg, How how, int64_t offset) {
        const int slot = Slot(reg);
        if (slot >= 0) {
            row.how[slot] = how;
            row.offset[slot] = offset;
        }
    };
    // Instructions run until location reaches limit. A row that begins exactly at a return address
    // describes the code after the call, so with limit 0x1010 an advance to 0x1010 ends the run
    // and the rules behind it are not applied.
    while (in.p < in.end && location < limit) {
        const uint8_t op = *in.p++;
        // The top two bits choose the operation and the low six carry its operand: 0x86 0x02 with
        // a dataAlign of -8 puts register 6 at CFA + 2 * -8 = CFA - 16.
        const uint8_t low = op & 0x3f;
        switch (op & 0xc0) {
        case 0x40: location += low * codeAlign; continue;
        case 0x80: setRule(low, How::AtCfa, static_cast<int64_t>(in.Unsigned()) * dataAlign); continue;
        case 0xc0: setRule(low, How::Unsaved, 0); continue;
        default: break;
        }
        uint64_t reg = 0;
        switch (op) {
        case 0x00: break;
        case 0x02: location += in.Fixed(1) * codeAlign; break;
        case 0x03: location += in.Fixed(2) * codeAlign; break;
        case 0x04: location += in.Fixed(4) * codeAlign; break;
        case 0x05:
            reg = in.Unsigned();
            setRule(reg, How::AtCfa, static_cast<int64_t>(in.Unsigned()) * dataAlign);
            break;
        case 0x06: setRule(in.Unsigned(), How::Unsaved, 0); break;
        case 0x07: setRule(in.Unsigned(), How::Undefined, 0); break;
        case 0x08: setRule(in.Unsigned(), How::Unsaved, 0); break;
        case 0x09:
            reg = in.Unsigned();
            in.Unsigned();
            setRule(reg, How::Other, 0);
            break;
        case 0x0a: remembered.push_back(row); break;
        case 0x0b:
            if (remembered.empty())
                return false;
            row = remembered.back();
            remembered.pop_back();
            break;
        case 0x0c:
            row.cfaRegister = static_cast<int>(in.Unsigned());
            row.cfaOffset = static_cast<int64_t>(in.Unsigned());
            row.cfaExpression = false;
            break;
        // Only the register changes. After push rbp and mov rbp, rsp the CFA goes from rsp + 16 to
        // rbp + 16 with the offset kept.
        case 0x0d:
            row.cfaRegister = static_cast<int>(in.Unsigned());
            row.cfaExpression = false;
            break;
        case 0x0e: row.cfaOffset = static_cast<int64_t>(in.Unsigned()); break;
        case 0x0f:
            // An expression is stepped over, not evaluated; the flag makes RuleFor refuse the row
            // unless a later instruction names a plain register again.
            row.cfaExpression = true;
            in.Skip(in.Unsigned());
            break;
        case 0x10:
        case 0x16:
            reg = in.Unsigned();
            in.Skip(in.Unsigned());
            setRule(reg, How::Other, 0);
            break;
        case 0x11:
            reg = in.Unsigned();
            setRule(reg, How::AtCfa, in.Signed() * dataAlign);
            break;
        case 0x12:
            row.cfaRegister = static_cast<int>(in.Unsigned());
            row.cfaOffset = in.Signed() * dataAlign;
            row.cfaExpression = false;
            break;
        case 0x13: row.cfaOffset = in.Signed() * dataAlign; break;
        case 0x14:
            reg = in.Unsigned();
            in.Unsigned();
            setRule(reg, How::Other, 0);
            break;
        case 0x15:
            reg = in.Unsigned();
            in.Signed();
            setRule(reg, How::Other, 0);
            break;
        case 0x2e: in.Unsigned(); break;
        case 0x2f:
            reg = in.Unsigned();
            setRule(reg, How::AtCfa, -static_cast<int64_t>(in.Unsigned()) * dataAlign);
            break;
        default: return false; // a location set outright, or an instruction of another machine
        }
        if (in.bad)
            return false;
    }
    return !in.bad;
}

// The rule for the frame whose code is at key - 1, its rows taken up to key (a return
// address, or the current instruction plus one).
FrameRule RuleFor(uintptr_t key)
{
    FrameRule rule;
    DwarfEhBases bases{};
    // key - 1 lies inside the call instruction. A call that ends its function returns to an
    // address that may already belong to the next one, so looking up key itself could find the
    // wrong entry.
    const auto* fde = static_cast<const uint8_t*>(_Unwind_Find_FDE(reinterpret_cast<void*>(key - 1), &bases));
    if (fde == nullptr)
        return rule;
    uint32_t length = 0, backToCie = 0;
    std::memcpy(&length, fde, 4);
    if (length == 0 || length == 0xffffffffu)
        return rule;
    std::memcpy(&backToCie, fde + 4, 4);
    // The distance counts back from its own field, four bytes into the entry: a value of 0x1c
    // gives fde + 4 - 28 = fde - 24.
    const uint8_t* cie = fde + 4 - backToCie;
    uint32_t cieLength = 0, cieId = 0;
    std::memcpy(&cieLength, cie, 4);
    std::memcpy(&cieId, cie + 4, 4);
    if (cieLength == 0 || cieLength == 0xffffffffu || cieId != 0)
        return rule;

    Bytes c{cie + 8, cie + 4 + cieLength};
    const uint64_t version = c.Fixed(1);
    if (version != 1 && version != 3)
        return rule;
    const char* augmentation = reinterpret_cast<const char*>(c.p);
    const size_t augmentationLength = strnlen(augmentation, static_cast<size_t>(c.end - c.p));
    c.Skip(augmentationLength + 1);
    const uint64_t codeAlign = c.Unsigned();
    const int64_t dataAlign = c.Signed();
    const uint64_t returnColumn = version == 1 ? c.Fixed(1) : c.Unsigned();
    if (c.bad || returnColumn != kRegReturn)
        return rule;
    uint8_t fdeEncoding = 0;
    bool sized = false;
    if (augmentationLength > 0) {
        if (augmentation[0] != 'z')
            return rule;
        sized = true;
        const uint64_t dataLength = c.Unsigned();
        Bytes data{c.p, c.p + std::min<uint64_t>(dataLength, uint64_t(c.end - c.p))};
        for (size_t i = 1; i < augmentationLength; ++i) {
            switch (augmentation[i]) {
            case 'R': fdeEncoding = static_cast<uint8_t>(data.Fixed(1)); break;
            case 'L': data.Fixed(1); break;
            case 'P': {
                const uint8_t encoding = static_cast<uint8_t>(data.Fixed(1));
                uintptr_t ignored = 0;
                // The top bit says that the value is the address of the pointer rather than the
                // pointer. It is cleared because this pointer only has to be stepped over, and
                // ReadPointer would refuse it otherwise.
                if (!ReadPointer(data, static_cast<uint8_t>(encoding & 0x7f), ignored))
                    return rule;
                break;
            }
            default: return rule; // signal frames and anything unknown
            }
        }
        c.Skip(dataLength);
        if (c.bad || data.bad)
            return rule;
    }

    Bytes f{fde + 8, fde + 4 + length};
    uintptr_t start = 0, range = 0;
    // The range is a length, so only the number format of the encoding applies to it, not the base
    // it is relative to.
    if (!ReadPointer(f, fdeEncoding, start) || !ReadPointer(f, static_cast<uint8_t>(fdeEncoding & 0x0f), range))
        return rule;
    // The decoded start must agree with the one the unwinder reported, and key - 1 must lie from
    // start up to, but not including, start + range.
    if (start != reinterpret_cast<uintptr_t>(bases.func) || key - 1 < start || key - 1 - start >= range)
        return rule;
    if (sized)
        f.Skip(f.Unsigned());
    if (f.bad)
        return rule;

    Row row;
    std::vector<Row> remembered;
    uintptr_t location = start;
    // The CIE's program sets up the row that the FDE's program then changes. The check above puts
    // start below key, so neither program is skipped at the outset.
    if (!RunProgram(c, location, key, codeAlign, dataAlign, row, remembered))
        return rule;
    // A restore reads as "unsaved" to the unwinder; taken only where the two cannot differ
    // (a restored return address is refused below).
    if (row.how[0] != How::Unsaved || row.how[1] != How::Unsaved ||
        (row.how[2] != How::AtCfa && row.how[2] != How::Undefined))
        return rule;
    remembered.clear();
    if (!RunProgram(f, location, key, codeAlign, dataAlign, row, remembered))
        return rule;

    if (row.cfaExpression || (row.cfaRegister != kRegStack && row.cfaRegister != kRegFramePointer))
        return rule;
    // The walk takes the CFA as the caller's stack pointer, which holds only when no other rule is
    // given for that register.
    if (row.how[1] != How::Unsaved)
        return rule;
    const How returnHow = row.how[2];
    const How framePointerHow = row.how[0];
    if (returnHow != How::AtCfa && returnHow != How::Undefined)
        return rule;
    // The frame pointer matters only if the walk goes on; at the outermost frame, where the return
    // address is undefined, its rule is not used.
    if (returnHow == How::AtCfa && framePointerHow != How::Unsaved && framePointerHow != How::AtCfa)
        return rule;
    rule.simple = true;
    rule.cfaRegister = static_cast<uint8_t>(row.cfaRegister);
    rule.cfaOffset = row.cfaOffset;
    rule.returnHow = returnHow;
    rule.returnOffset = row.offset[2];
    rule.framePointerHow = framePointerHow;
    rule.framePointerOffset = row.offset[0];
    return rule;
}

// lock guards all the other fields. Rules that are not simple are kept as well, so a refused
// address is not parsed again on the next walk.
struct RuleCache {
    std::mutex lock;
    uint64_t adds = 0;
    uint64_t subs = 0;
    std::unordered_map<uintptr_t, FrameRule> rules;
};

std::atomic<uint64_t> gKeptWalks{0};

RuleCache& Rules()
{
    static RuleCache* cache = new RuleCache; // outlives static destructors that still raise
    return *cache;
}

// The walk from the registers of the instruction at pc; -1 where a rule is not simple or
// the stack does not rise from frame to frame (backtrace() then makes the walk).
__attribute__((no_sanitize("address"))) int WalkFrames(uintptr_t pc, uintptr_t sp, uintptr_t fp, void** frames,
                                                        int size)
{
    const Generation now = CurrentGeneration();
    RuleCache& cache = Rules();
    {
        std::lock_guard<std::mutex> guard(cache.lock);
        // Code may have been unloaded and other code mapped at the same address, so a change in
        // either count empties the whole cache.
        if (cache.adds != now.adds || cache.subs != now.subs) {
            cache.rules.clear();
            cache.adds = now.adds;
            cache.subs = now.subs;
        }
    }
    int count = 0;
    // pc is an instruction, not a return address, and RuleFor looks at key - 1; adding one makes
    // the first lookup land on pc itself.
    uintptr_t key = pc + 1;
    while (count < size) {
        FrameRule rule;
        bool found = false;
        {
            std::lock_guard<std::mutex> guard(cache.lock);
            const auto it = cache.rules.find(key);
            if (it != cache.rules.end()) {
                rule = it->second;
                found = true;
            }
        }
        if (!found) {
            rule = RuleFor(key); // the loader's look-up outside the lock
            std::lock_guard<std::mutex> guard(cache.lock);
            // Another thread may have emptied the cache for a newer set of modules meanwhile; then
            // the rule serves this walk only. If the same key was stored first, emplace leaves
            // that entry in place.
            if (cache.adds == now.adds && cache.subs == now.subs)
                cache.rules.emplace(key, rule);
        }
        if (!rule.simple)
            return -1;
        // With sp 0x1000 and a rule of stack register + 16, cfa is 0x1010; a return offset of -8
        // then reads 0x1008, and a frame pointer offset of -16 reads 0x1000.
        const uintptr_t cfa = (rule.cfaRegister == kRegStack ? sp : fp) + static_cast<uintptr_t>(rule.cfaOffset);
        // Each CFA must lie above the last, which also stops a damaged chain from going round in a
        // circle. frames may already be partly filled at this point; Frames then overwrites it
        // from the start.
        if (cfa <= sp)
            return -1;
        if (rule.returnHow == How::Undefined)
            break; // the outermost frame
        const uintptr_t returnAddress = *reinterpret_cast<const uintptr_t*>(cfa + rule.returnOffset);
        if (rule.framePointerHow == How::AtCfa)
            fp = *reinterpret_cast<const uintptr_t*>(cfa + rule.framePointerOffset);
        sp = cfa;
        if (returnAddress == 0)
            break; // backtrace() drops the null above the outermost frame
        frames[count++] = reinterpret_cast<void*>(returnAddress);
        key = returnAddress;
    }
    gKeptWalks.fetch_add(1, std::memory_order_relaxed);
    return count;
}

} // namespace

#endif

// ---- captures ----

BackTraceCapture::BackTraceCapture(std::vector<void*> frames, bool captured,
                                   std::shared_ptr<const BackTraceModuleTable> modules)
    : mFrames(std::move(frames)), mCaptured(captured), mModules(std::move(modules))
{
}

// Fills frames from the return into the caller outwards and gives their number; plain goes
// straight to backtrace(). It must not be inlined: its own frame is the one both ways leave out,
// and __builtin_return_address(0) has to name its real caller.
__attribute__((noinline)) int BackTraceCapture::Frames(void** frames, int size, bool plain)
{
    if (size <= 0)
        return 0;
#if defined(__x86_64__) && defined(__GLIBC__)
    if (!plain) {
        uintptr_t pc = 0, sp = 0, fp = 0;
        // All three registers are read in one statement, so they describe the same point of this
        // function, and the walk's first rule is looked up for that pc.
        asm volatile("lea 0(%%rip), %0\n\tmov %%rsp, %1\n\tmov %%rbp, %2" : "=r"(pc), "=r"(sp), "=r"(fp));
        const int count = WalkFrames(pc, sp, fp, frames, size);
        if (count >= 0)
            return count;
    }
#else
    (void)plain;
#endif
    // This call's own frame comes first and is left out, with any a wrapper of backtrace() adds
    // (a sanitizer's): the list starts at the return into the caller.
    std::vector<void*> all(static_cast<size_t>(size) + 4);
    const int count = backtrace(all.data(), size + 4);
    void* const caller = __builtin_return_address(0);
    // Normally the list is this function, then the caller, and first is 1; one wrapper in front
    // makes it 2. If the caller is not among the first four entries, 1 is kept.
    int first = count > 0 ? 1 : 0;
    for (int i = 0; i < count && i < 4; ++i)
        if (all[static_cast<size_t>(i)] == caller) {
            first = i;
            break;
        }
    const int kept = std::min(count - first, size);
    for (int i = 0; i < kept; ++i)
        frames[i] = all[static_cast<size_t>(first + i)];
    return kept > 0 ? kept : 0;
}

uint64_t BackTraceCapture::WalksByKeptRules()
{
#if defined(__x86_64__) && defined(__GLIBC__)
    return gKeptWalks.load(std::memory_order_relaxed);
#else
    return 0;
#endif
}

__attribute__((noinline)) std::shared_ptr<const BackTraceCapture> BackTraceCapture::Take(unsigned framesToSkip)
{
    void* frames[kMaxFrames];
    const int count = Frames(frames, kMaxFrames, false);
    std::vector<void*> kept;
    // Entry 0 is the return into Take itself and entry 1 the one into its caller, so framesToSkip
    // = 1 leaves out Take. Skipping as many frames as there are gives an empty list that still
    // counts as captured.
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

// Modules are looked up while writing, so an address whose module was unloaded since the walk
// gives "?" or whatever is mapped there now. With captured false, Error is written and the frames
// are left out.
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
