// Back traces written later from a capture, beside the text the loader gives
// frame by frame at the moment of the capture.
#include "System/src/BackTraceCapture.h"
#include "System/src/ComponentFrameworkException.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <dlfcn.h>
#include <link.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace Velanor::Osk::Vmo;

// Addresses in and around every loaded module, and some that lie in none.
std::vector<void*> GeneratedFrames(std::mt19937_64& random, const BackTraceModuleTable& table, size_t count)
{
    const auto& modules = table.GetModules();
    std::vector<void*> frames;
    for (size_t i = 0; i < count; ++i) {
        const uint64_t pick = random() % 10;
        uintptr_t address = 0;
        if (pick == 0 || modules.empty()) {
            address = static_cast<uintptr_t>(random()); // mostly nowhere
        } else if (pick == 1) {
            address = reinterpret_cast<uintptr_t>(&frames) + random() % 4096; // the stack
        } else {
            const auto& module = modules[random() % modules.size()];
            const uintptr_t span = module.mapEnd > module.mapStart ? module.mapEnd - module.mapStart : 1;
            // Edges included: one before the start and the end itself lie outside.
            address = module.mapStart - 2 + static_cast<uintptr_t>(random() % (span + 4));
        }
        frames.push_back(reinterpret_cast<void*>(address));
    }
    return frames;
}

TEST(BackTraceCapture, TheTextWrittenLaterIsTheLoadersTextOfTheCapture)
{
    std::mt19937_64 random(20270102);
    const auto table = BackTraceModuleTable::Current();
    ASSERT_FALSE(table->GetModules().empty());
    for (int round = 0; round < 300; ++round) {
        const size_t count = static_cast<size_t>(random() % 65);
        std::vector<void*> frames = GeneratedFrames(random, *table, count);
        const bool captured = count > 0 || round % 2 == 0;
        const std::string live = BackTraceCapture::WriteLive(frames.data(), static_cast<int>(frames.size()), captured);
        const BackTraceCapture capture(frames, captured, table);
        ASSERT_EQ(capture.Write(), live) << "round " << round;
    }
}

TEST(BackTraceCapture, TheTableIsSharedUntilAModuleComesOrGoes)
{
    const auto first = BackTraceModuleTable::Current();
    EXPECT_EQ(BackTraceModuleTable::Current(), first);

    // A library the test program has not loaded yet.
    void* library = nullptr;
    for (const char* name : {"libbz2.so.1.0", "libquadmath.so.0", "libgomp.so.1", "liblua5.4.so.0", "libtinfo.so.6"}) {
        if (void* there = dlopen(name, RTLD_NOW | RTLD_NOLOAD)) {
            dlclose(there); // already loaded: no use here
            continue;
        }
        library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (library != nullptr)
            break;
    }
    if (library == nullptr)
        GTEST_SKIP() << "no library that is not loaded yet";
    const auto loaded = BackTraceModuleTable::Current();
    EXPECT_NE(loaded, first);
    EXPECT_GT(loaded->GetAdds(), first->GetAdds());

    // Frames inside the new library, taken while it is there.
    std::vector<void*> frames;
    for (const auto& module : loaded->GetModules())
        if (module.mapEnd > module.mapStart) {
            bool known = false;
            for (const auto& old : first->GetModules())
                known = known || (old.mapStart == module.mapStart && old.name == module.name);
            if (!known)
                frames.push_back(reinterpret_cast<void*>(module.mapStart + (module.mapEnd - module.mapStart) / 2));
        }
    ASSERT_FALSE(frames.empty());
    frames.push_back(reinterpret_cast<void*>(&GeneratedFrames));
    const std::string atCapture = BackTraceCapture::WriteLive(frames.data(), static_cast<int>(frames.size()), true);
    const BackTraceCapture capture(frames, true, loaded);

    dlclose(library);
    const auto unloaded = BackTraceModuleTable::Current();
    EXPECT_NE(unloaded, loaded);
    // Read after the library went: still the text of the moment it was taken.
    EXPECT_EQ(capture.Write(), atCapture);
    EXPECT_NE(BackTraceCapture::WriteLive(frames.data(), static_cast<int>(frames.size()), true), atCapture);
}

TEST(BackTraceCapture, AnExceptionsTraceIsWrittenOnceAndCopiesShareIt)
{
    ComponentFrameworkException original("raised", "File", 7);
    const ComponentFrameworkException copy(original); // taken before anybody read the trace
    const std::string text = original.GetBackTrace();
    Json::Value json;
    Json::Reader reader;
    ASSERT_TRUE(reader.parse(text, json)) << text;
    EXPECT_TRUE(json["Stack"].isArray());
    EXPECT_EQ(json["Stack"].size(), json["Symbols"].size());
    EXPECT_GT(json["Stack"].size(), 0u);
    EXPECT_EQ(copy.GetBackTrace(), text);
    EXPECT_EQ(original.GetBackTrace(), text);
    ComponentFrameworkException assigned("other", "File", 8);
    assigned = original;
    EXPECT_EQ(assigned.GetBackTrace(), text);
}

} // namespace
