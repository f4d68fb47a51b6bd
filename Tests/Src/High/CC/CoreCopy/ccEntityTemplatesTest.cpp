// The entity list over real templates: the template list it creates, checksums,
// and the shared-forms rule of the shared-data path.
#include "Src/High/CC/CoreCopy/ccEntity.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Tests/Src/High/CC/CoreIO/ccTestForms.h"
#include "Tests/Src/Low/CT/Support/FormSetFixture.h"

using fvtest::FormHome;
using fvtest::FrameworkPath;
using fvtest::HeaderHome;
using fvtest::Template;

namespace {

// Builds entity lists over a folder with a single template, whose form attributes are what the
// shared-forms tests vary.
class EntityTemplatesTest : public fvtest::FormSetFolders {
protected:
    // The template must be written before the list is constructed, since the constructor reads the
    // folder. The same folder also serves as the cache. A null shared path is allowed here and is
    // the case one test checks.
    std::unique_ptr<zccEntityList> MakeList(zpError& err, const std::string& formAttrs, zosPath* shared)
    {
        Write("a.tpl", Template(HeaderHome(1, "X", 1) + FormHome(2, "W2", "X", 1, 1, "", formAttrs)));
        std::vector<zosPath> directories;
        directories.emplace_back(err, FrameworkPath(mFolder).c_str());
        zosPath cache(err, FrameworkPath(mFolder).c_str());
        zpString pattern;
        pattern.Assign("TPL");
        return std::make_unique<zccEntityList>(err, pattern, directories, 0, cache, shared, 0);
    }
    // The caller gets a raw pointer and passes it straight to the list; the tests don't delete it.
    zosPath* SharedPath(const std::string& file)
    {
        zpError err(0);
        return new zosPath(err, FrameworkPath(file).c_str());
    }
};

} // namespace

TEST_F(EntityTemplatesTest, ChecksumsComeFromTheTemplates)
{
    zpError err(0);
    auto list = MakeList(err, "", nullptr);
    ASSERT_EQ(err.GetCode(), 0);
    ASSERT_NE(list->GetFormSetTemplateList(), nullptr);
    zccEntity e(err, list.get(), nullptr);
    zpString id;
    id.Assign("X");
    EXPECT_EQ(e.GetTemplateListChecksum(), list->GetFormSetTemplateList()->GetTotalCheckSum());
    EXPECT_EQ(e.GetTemplateChecksum(id), list->GetFormSetTemplateList()->FindFormSet("X")->GetCheckSum());
    // An unknown id yields checksum 0 without an error, so 0 can't be told apart from "no such
    // form set".
    id.Assign("NOSUCH");
    EXPECT_EQ(e.GetTemplateChecksum(id), 0u);
    EXPECT_EQ(e.FindFormSetByQknName("nothing"), nullptr);
}

// Form flag 16 brings in the shared-forms rule, and with a null path the list reports 557.
TEST_F(EntityTemplatesTest, SharedFormsNeedAPath)
{
    zpError err(0);
    auto list = MakeList(err, "flags=\"16\"", nullptr);
    EXPECT_EQ(err.GetCode(), 557);
}

// Flag 32 brings in the same rule as 16. The file does not exist beforehand, so a successful stat
// means that constructing the list created it.
TEST_F(EntityTemplatesTest, SharedFormsCreateTheMissingFile)
{
    const std::string file = mFolder + "/shared.dat";
    zpError err(0);
    auto list = MakeList(err, "flags=\"32\"", SharedPath(file));
    EXPECT_EQ(err.GetCode(), 0);
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0);
}

// Flag 8 does not bring in the rule: the path is kept, but nothing is created on disk.
TEST_F(EntityTemplatesTest, WithoutSharedFormsAMissingFileIsLeftAlone)
{
    const std::string file = mFolder + "/shared.dat";
    zpError err(0);
    auto list = MakeList(err, "flags=\"8\"", SharedPath(file));
    EXPECT_EQ(err.GetCode(), 0);
    EXPECT_NE(list->GetSharedDataPath(), nullptr);
    struct stat st {};
    EXPECT_NE(::stat(file.c_str(), &st), 0);
}

TEST(EntityListTest, ValueStringBufferIsRegisteredOnce)
{
    // The table number is global, so the reset removes what an earlier test may have registered;
    // the one at the end does the same for later tests.
    zccValue::ResetGlobals();
    EXPECT_EQ(zccEntityList::EnsureValueStringBuffer().GetCode(), 0);
    const uint16_t number = zccValue::GetDefaultTableNumber();
    EXPECT_NE(number, 65535);
    EXPECT_EQ(zccEntityList::EnsureValueStringBuffer().GetCode(), 0);
    // An unchanged number shows that the second call found the first registration and did not add
    // another table.
    EXPECT_EQ(zccValue::GetDefaultTableNumber(), number);
    zccValue::ResetGlobals();
}
