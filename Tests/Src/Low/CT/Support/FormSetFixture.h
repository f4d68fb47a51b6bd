// Test support: template folders scanned by the form-set list.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Tests/Src/Low/CT/Support/TemplateFixture.h"

namespace fvtest {

// Turns "/tmp/a" into "\tmp\a". The path is taken by value, so the caller's string keeps its
// slashes.
inline std::string FrameworkPath(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// A form-set header home.
inline std::string HeaderHome(uint16_t group, const std::string& set, int number, const std::string& extra = "",
                              const std::string& attrs = "")
{
    // All arguments go into the XML unescaped. attrs lands inside the formSet element, extra after
    // it. The default string list is left out only when extra contains exactly id="7000", double
    // quotes included; any other spelling yields two lists.
    std::ostringstream out;
    out << "<home group=\"" << group << "\"><formSet id=\"18500\" set=\"" << set << "\" number=\"" << number << "\" "
        << attrs << "/>" << extra;
    // Forms are made only under a form set whose string list can be read.
    if (extra.find("id=\"7000\"") == std::string::npos)
        out << "<strings id=\"7000\"><s></s></strings>";
    out << "</home>";
    return out.str();
}

// A form home: its section and its blocks.
inline std::string FormHome(uint16_t group, const std::string& form, const std::string& set, int number,
                            int setNumber, const std::string& blocks = "", const std::string& attrs = "")
{
    // attrs become attributes of the form element, while blocks follow it as siblings within the
    // same home.
    std::ostringstream out;
    out << "<home group=\"" << group << "\"><form id=\"18000\" form=\"" << form << "\" set=\"" << set
        << "\" number=\"" << number << "\" setNumber=\"" << setNumber << "\" " << attrs << "/>" << blocks << "</home>";
    return out.str();
}

inline std::string Template(const std::string& homes) { return "<template>" + homes + "</template>"; }

// Keeps startup events in the order they arrive. Nothing clears mEvents, so a second Start in the
// same test appends to it.
class RecordingCallback : public NoOpCTStartupCallback {
public:
    void ListCreated(zctFormSetList* list) override { mEvents.push_back(list ? "created" : "created-null"); }
    void StartupDone() override { mEvents.push_back("done"); }
    std::vector<std::string> mEvents;
};

class FormSetFolders : public TemplateFiles {
protected:
    void TearDown() override
    {
        // The list goes first, since the base class then closes the resource files and deletes the
        // folder the list was made from.
        zctDestroyFormSetList(mList, 1);
        mList = nullptr;
        TemplateFiles::TearDown();
    }

    std::string Sub(const std::string& name)
    {
        // Missing parent folders are made too, and a folder that already exists is no error.
        std::string path = mFolder + "/" + name;
        std::filesystem::create_directories(path);
        return path;
    }

    // The fixture keeps the returned list and destroys it on the next Start or in TearDown. A test
    // that destroys it earlier must set mList to null, or it would be destroyed twice.
    zctFormSetList* Start(zpError& error, const std::vector<std::string>& folders, const char* pattern = "TPL")
    {
        std::vector<zosPath> directories;
        for (const std::string& f : folders)
            directories.emplace_back(error, FrameworkPath(f).c_str());
        // The scratch folder itself serves as the cache folder, whichever folders are scanned.
        zosPath cache(error, FrameworkPath(mFolder).c_str());
        zpString text;
        text.Assign(pattern);
        zctDestroyFormSetList(mList, 1);
        mList = zctCreateFormSetList(error, text, directories, 0, cache, mCallback, 0);
        return mList;
    }

    zctFormSetList* mList = nullptr;
    RecordingCallback mCallback;
};

}  // namespace fvtest
