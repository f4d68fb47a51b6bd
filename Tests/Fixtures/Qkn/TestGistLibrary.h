// The test gist library loaded, and its base gist definitions in a registry,
// for the life of the object: a calculated node cannot be read without a gist.
//
//   qkn::GistDefinitionRegistry gists;
//   qkn::test::TestGistLibrary library(gists);
#pragma once

#include "Src/QKN/CalcEngine/src/GistDefinitionParser.h"
#include "Src/QKN/CalcEngine/src/GistMgr.h"
#include "Src/QKN/CalcEngine/src/SharedLibLoader.h"
#include "System/src/ApiBus.h"
#include "Tests/Interface/Support/RecordingLogger.h"

#include <string>

namespace qkn::test {

class TestGistLibrary {
public:
    explicit TestGistLibrary(GistDefinitionRegistry& registry)
    {
        namespace Vmo = Velanor::Osk::Vmo;
        mPreviousLogger = Vmo::ApiBus::Unregister<Vmo::Logging::ILogger>();
        Vmo::ApiBus::Register<Vmo::Logging::ILogger>(&mLibraryLog);
        Vmo::ApiBus::Register<SharedLibFilenameProvider>(&mProvider);
        GistMgr& library = GistMgr::GetInstance();
        library.LoadGistLibrary();
        for (int32_t i = 0; i < library.GetNumberOfGists(); ++i)
            LoadBaseGistDefinition(library.GetGistDefinition(i), GistDefinitionParser::GetInstance(), registry);
    }
    ~TestGistLibrary()
    {
        namespace Vmo = Velanor::Osk::Vmo;
        Vmo::ApiBus::Unregister<SharedLibFilenameProvider>();
        Vmo::ApiBus::Unregister<Vmo::Logging::ILogger>();
        if (mPreviousLogger != nullptr)
            Vmo::ApiBus::Register<Vmo::Logging::ILogger>(mPreviousLogger);
    }
    TestGistLibrary(const TestGistLibrary&) = delete;
    TestGistLibrary& operator=(const TestGistLibrary&) = delete;

private:
    class FixedProvider : public SharedLibFilenameProvider {
    public:
        std::string GetFilename() override { return FV_GIST_TEST_LIB; }
    };
    fvtest::RecordingLogger mLibraryLog;
    FixedProvider mProvider;
    Velanor::Osk::Vmo::Logging::ILogger* mPreviousLogger = nullptr;
};

} // namespace qkn::test
