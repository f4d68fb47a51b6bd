// Test support: a form engine over a scratch program folder and a scratch Windows folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Win32/MessageBox.h"
#include "Platform/Win32/Win32WinDir.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/FE/FormEng/feOption.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/Low/P/Primary/pMsgLog.h"
#include "Tests/Src/Low/CT/Support/FormSetFixture.h"

namespace fvtest {

// mFolder is the program folder; "win" beside it is the Windows directory.
class EngineFolders : public FormSetFolders {
protected:
    void SetUp() override
    {
        // The base comes first because the lines below build their paths from mFolder.
        FormSetFolders::SetUp();
        zpError err(0);
        zosPath program(err, FrameworkPath(mFolder).c_str());
        zfeFormEngine::SetProgramFolder(&program);
        mWindows = mFolder + "/win";
        std::filesystem::create_directories(mWindows);
        mPreviousWindows = fvplatform::SetWindowsFolder(mWindows);
        // Only the boxes the engine shows, not the debugger prompt after them.
        mPreviousPrompt = zpSetDebugPrompt(false);
        // The sink captures this fixture, so TearDown must take it out again. It answers IDOK as
        // if the user had pressed OK, and no box holds up the run.
        mPreviousSink = fvplatform::SetMessageBoxSink([this](const fvplatform::MessageBoxRequest& request) {
            mBoxes.push_back(request.text);
            return IDOK;
        });
    }
    // The settings are undone in the reverse order of SetUp, and the base ends last, after the
    // engine's settings have stopped naming its folders.
    void TearDown() override
    {
        fvplatform::SetMessageBoxSink(mPreviousSink);
        zpSetDebugPrompt(mPreviousPrompt);
        fvplatform::SetWindowsFolder(mPreviousWindows);
        zfeFormEngine::SetProgramFolder(nullptr);
        FormSetFolders::TearDown();
    }

    // A template file holding the form set id with one form.
    void WriteFormSet(const std::string& file, const std::string& id, const std::string& attrs = "")
    {
        Write(file, Template(HeaderHome(1, id, 1, "", attrs) + FormHome(2, "W2", id, 1, 1)));
    }
    // Options that neither read nor write the options file.
    static zfeProgramOptions* QuietOptions()
    {
        // Each call makes a new object, so one engine started twice is given separate options.
        auto* options = new zfeProgramOptions();
        options->SetReadINIFile(0);
        options->SetAutoSaveOptions(0);
        return options;
    }
    // The caller keeps the list. The tests hold it in a unique_ptr and call DeleteAll for the
    // paths once the engine has ended. The added backslash marks each path as a folder.
    static zpTArrayList<zosPath>* Folders(const std::vector<std::string>& folders)
    {
        auto* list = new zpTArrayList<zosPath>(true);
        zpError err(0);
        for (const std::string& folder : folders)
            list->Add(new zosPath(err, (FrameworkPath(folder) + "\\").c_str()));
        return list;
    }
    static std::string ReadFile(const std::string& path)
    {
        // Binary mode keeps the bytes as they are for exact comparison. A file that cannot be
        // opened gives an empty string.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void WriteFile(const std::string& path, const std::string& text)
    {
        // Opening for output empties an existing file first, so the text replaces the old content.
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    static std::string Text(const zpError& error)
    {
        std::ostringstream out;
        error.Print(out, " | ");
        return out.str();
    }
    static std::vector<std::string> FormSetIDs(const zfeFormEngine& engine)
    {
        std::vector<std::string> ids;
        // There is no entity list before Initialize or after Terminate; the result is then empty.
        if (engine.GetEntityList() == nullptr || engine.GetEntityList()->GetFormSetTemplateList() == nullptr)
            return ids;
        for (zctFormSet* set : engine.GetEntityList()->GetFormSetTemplateList()->GetFormSets())
            ids.push_back(set->GetIDText());
        return ids;
    }

    std::string mWindows;
    std::string mPreviousWindows;
    fvplatform::MessageBoxSink mPreviousSink;
    // The texts of the boxes in the order shown. A test with several starts clears the list
    // between them.
    std::vector<std::string> mBoxes;
    bool mPreviousPrompt = false;
};

} // namespace fvtest
