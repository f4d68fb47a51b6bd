/*
 * Checks that attribute blocks given as raw hex fixtures decode correctly through the attribute
 * classes. A fixture is either copied to disk as a complete resource file or wrapped as one
 * resource of a built template. A form or form set opened on that file then feeds an attribute
 * object, which each test loads before it asks for entries.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Src/Low/CT/BaseAttr/ctAtStLs.h"
#include "Src/Low/CT/CTAlias/ctAlFMap.h"
#include "Src/Low/CT/CoreAttr/ctFldNm.h"
#include "Tests/Src/Low/CT/Support/TemplateFixture.h"

namespace {

// Templates made by hand, byte by byte, read through the data homes.
class HandWrittenTemplates : public fvtest::TemplateFiles {
protected:
    std::string Place(const std::string& fixture)
    {
        std::vector<uint8_t> bytes = fvtest::ReadHexFixture(fixture);
        std::string path = mFolder + "/" + fixture + ".bin";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a caller opens the path. Binary mode keeps newline bytes in the fixture from
        // being translated.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        return path;
    }
    // A one-block template holding the fixture's bytes as resource (id, 1).
    std::string Wrap(uint16_t id, const std::string& fixture)
    {
        TemplateBuilder builder;
        builder.AddResource(id, 1, fvtest::ReadHexFixture(fixture));
        return Write(fixture + ".tpl", builder);
    }
};

TEST_F(HandWrittenTemplates, WholeResourceFile)
{
    std::string file = Place("two-resources.xprf.hex");
    auto form = Form(file, {1});
    zctAttFieldNameList names(form.get());
    ASSERT_TRUE(names.Load().IsOK());
    zctAttString name;
    ASSERT_TRUE(names.GetFieldData(2, name).IsOK());
    // The text is taken by pointer and length, so the check does not rely on a terminating zero.
    EXPECT_EQ(std::string(name.GetText(), name.GetLength()), "Nm");
    auto set = FormSet(file, {1});
    zctAttStringList strings(set.get(), 7000);
    ASSERT_TRUE(strings.Load().IsOK());
    zpString text;
    ASSERT_TRUE(strings.GetString(0, text).IsOK());
    EXPECT_EQ(text, "ab");
}

TEST_F(HandWrittenTemplates, Blocks)
{
    auto form = Form(Wrap(2100, "field-names-kind1.hex"), {1});
    zctAttFieldNameList names(form.get());
    ASSERT_TRUE(names.Load().IsOK());
    zctAttString s;
    ASSERT_TRUE(names.GetFieldData(5, s).IsOK());
    EXPECT_EQ(std::string(s.GetText(), s.GetLength()), "Wage");
    // A field without an entry gives 200, even though the block itself is sound.
    EXPECT_EQ(names.GetFieldData(6, s).GetCode(), 200);

    auto aliases = Form(Wrap(1500, "alias-map.hex"), {1});
    zctFieldAliasMap map(aliases.get());
    ASSERT_TRUE(map.Load().IsOK());
    zctFieldAlias field;
    zctFormAlias target;
    ASSERT_TRUE(map.GetAlias(1, field, target).IsOK());
    EXPECT_EQ(std::string(target.GetFormID(), 3), "W2C");
    EXPECT_EQ(field.GetAliasedField(), 7);

    auto named = FormSet(Wrap(4195, "named-addresses.hex"), {1});
    zctFieldAddress result;
    ASSERT_TRUE(zAttNamedFieldAddressList::LookupByContext(named.get(), "EF", "name", result));
    EXPECT_EQ(std::string(result.mFieldID, 4), "BOX1");
}

TEST_F(HandWrittenTemplates, KindFourTables)
{
    // Both layouts must give the same text at index 1; the streamed fixture name tells which one
    // failed.
    for (const char* fixture : {"kind4-narrow.hex", "kind4-wide.hex"}) {
        auto set = FormSet(Wrap(4100, fixture), {1});
        zctAttVarListBase list(set.get(), 4100, 4, 0, 0);
        ASSERT_TRUE(list.Load().IsOK());
        zctAttString s;
        ASSERT_TRUE(list.GetAt(1, s).IsOK()) << fixture;
        EXPECT_EQ(std::string(s.GetText(), s.GetLength()), "y") << fixture;
    }
}

}  // namespace
