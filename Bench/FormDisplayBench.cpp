// Opening a form set's display data: reading its block from the display cache
// beside deriving it from the templates, on a synthetic set of 400 forms
// (100 multi-copy forms with 3 sub-forms each). The cache is meant to be at
// least 5x faster than the build.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Src/High/SS/FormDisp/fdFICach.h"
#include "Src/High/SS/FormDisp/fdFSList.h"
#include "Src/High/SS/FormDisp/fdLFSet.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {

// Works on its own copy of the path, so the caller's string keeps its slashes: "/tmp/a" comes back
// as "\tmp\a".
std::string FrameworkPath(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// Writes eleven strings whose meaning hangs on position: label, an empty one, the sort number, the
// parent, then seven empty ones. An empty parent still writes its <s/>, so the later strings stay
// in place. Label and parent go in unescaped and must hold no XML markup characters.
std::string DisplayList(const std::string& label, int sort, const std::string& parent)
{
    std::ostringstream out;
    out << "<strings id=\"5000\"><s>" << label << "</s><s/><s>" << sort << "</s>"
        << (parent.empty() ? "<s/>" : "<s>" + parent + "</s>") << "<s/><s/><s/><s/><s/><s/><s/></strings>";
    return out.str();
}

// The 400-form set in a scratch folder, its template list and a display cache built over it.
class World {
public:
    // Each step needs the one before: the template file, the list scanned from its folder, the
    // cache filled from that list, the cache opened for reading. An early return leaves mSet and
    // mCache null, which the benchmarks test before timing.
    World()
    {
        char pattern[] = "/tmp/fvfdbenchXXXXXX";
        mFolder = mkdtemp(pattern) != nullptr ? pattern : "/tmp";
        std::ostringstream xml;
        xml << "<template><home group=\"1\"><formSet id=\"18500\" set=\"BIG\" number=\"1\"/><strings id=\"7000\"><s></s></strings>"
            << "<strings id=\"5002\"><s>%L</s><s>%S: %D</s></strings></home>";
        // Both counters run on through parents and sub-forms, so no group or number repeats; group
        // 1 is taken by the form set itself. Parent 0 and its three sub-forms take groups 2 to 5
        // and numbers 1 to 4, parent 1 starts at group 6 and number 5, and the last form is number
        // 400.
        int group = 2, number = 1;
        for (int parent = 0; parent < 100; ++parent) {
            char id[16];
            std::snprintf(id, sizeof id, "P%03d", parent);
            xml << "<home group=\"" << group++ << "\"><form id=\"18000\" form=\"" << id
                << "\" set=\"BIG\" number=\"" << number++ << "\" setNumber=\"1\" copyType=\"2\" sname=\"" << id
                << "\" lname=\"Form " << id << "\" description=\"Statement " << parent << "\"/>"
                << DisplayList(id, parent, "") << "</home>";
            // A sub-form names its parent through string11, not through its display list, whose
            // parent stays empty: P007S2 carries string11="P007".
            for (int child = 0; child < 3; ++child) {
                char sub[24];
                std::snprintf(sub, sizeof sub, "P%03dS%d", parent, child);
                xml << "<home group=\"" << group++ << "\"><form id=\"18000\" form=\"" << sub
                    << "\" set=\"BIG\" number=\"" << number++ << "\" setNumber=\"1\" copyType=\"4\" string11=\""
                    << id << "\" sname=\"" << sub << "\" lname=\"Schedule " << sub << "\"/>"
                    << DisplayList(sub, child, "") << "</home>";
            }
        }
        xml << "</template>";
        TemplateBuilder builder;
        std::string message;
        if (!builder.LoadXml(xml.str(), message) || builder.WriteFile(mFolder + "/big.tpl").IsError())
            return;
        zpError err(0);
        std::vector<zosPath> directories;
        directories.emplace_back(err, FrameworkPath(mFolder).c_str());
        zosPath cacheFolder(err, FrameworkPath(mFolder).c_str());
        zpString text;
        text.Assign("TPL");
        mList = zctCreateFormSetListQuietly(err, text, directories, 0, cacheFolder);
        if (err.IsError() || mList == nullptr)
            return;
        mSet = mList->FindFormSet("BIG");
        zosPath cachePath(err, FrameworkPath(mFolder + "/cache.fdfi").c_str());
        zfdFormSelectList list(err, cachePath, mList);
        list.Update(err, mList, 1);
        // A cache opened afresh, as at the next start: its blocks are read from the file.
        mCache = std::make_unique<zfdFormInfoCache>(err, cachePath);
    }
    ~World()
    {
        // Members are destroyed only after this body has run, so without the reset the cache would
        // outlive both the template list and the folder its file lies in.
        mCache.reset();
        if (mList != nullptr)
            zctDestroyFormSetList(mList, 1);
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }
    zctFormSet* Set() const { return mSet; }
    zfdFormInfoCache* Cache() const { return mCache.get(); }

private:
    std::string mFolder;
    zctFormSetList* mList = nullptr;
    zctFormSet* mSet = nullptr;
    std::unique_ptr<zfdFormInfoCache> mCache;
};

// Built on the first call and shared by both benchmarks, which call it ahead of their loops, so
// the set-up is never timed.
World& TheWorld()
{
    static World world;
    return world;
}

// Every iteration builds into a new object, so nothing carries over from the last one; its
// construction and destruction are part of the time.
void BM_BuildFromTemplates(benchmark::State& state)
{
    World& world = TheWorld();
    if (world.Set() == nullptr) {
        state.SkipWithError("the synthetic form set was not made");
        return;
    }
    for (auto _ : state) {
        zfdLoadedFormSet loaded(world.Set());
        zpError err(0);
        loaded.Build(err, world.Set());
        // 100 parents and 100 x 3 sub-forms make 400 views.
        if (err.IsError() || loaded.GetUIViews().size() != 400)
            state.SkipWithError("the build failed");
        benchmark::DoNotOptimize(loaded.GetUIViews().data());
    }
}
BENCHMARK(BM_BuildFromTemplates)->Unit(benchmark::kMicrosecond);

// Differs from the build benchmark only in the call that fills the object, so the two times
// compare directly. The cache object is opened once in World, so opening it is not timed.
void BM_LoadFromCache(benchmark::State& state)
{
    World& world = TheWorld();
    if (world.Set() == nullptr || world.Cache() == nullptr) {
        state.SkipWithError("the synthetic form set was not made");
        return;
    }
    for (auto _ : state) {
        zfdLoadedFormSet loaded(world.Set());
        zpError err(0);
        world.Cache()->Load(err, loaded);
        if (err.IsError() || loaded.GetUIViews().size() != 400)
            state.SkipWithError("the load failed");
        benchmark::DoNotOptimize(loaded.GetUIViews().data());
    }
}
BENCHMARK(BM_LoadFromCache)->Unit(benchmark::kMicrosecond);

}  // namespace
