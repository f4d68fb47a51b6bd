// Multi-copy ids, stable MeF UUIDs through the entity's maps, and the path operations.
#include "Src/High/QKN/Mapping/qknMappingIds.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "Platform/Win32/Win32Random.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/QKN/Mapping/qknInstanceMaps.h"
#include "Src/High/QKN/Mapping/qknMapping.h"
#include "Src/High/QKN/Mapping/qknMefCtx.h"
#include "Src/High/QKN/Mapping/qknSingleCopy.h"
#include "Src/High/QKN/Mapping/qknVkrCtx.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/High/QKN/DataModel/qknProvid.h"
#include "Src/QKN/DataModel/src/QknException.h"
#include "System/src/ApiBus.h"
#include "System/src/ComponentFrameworkException.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"

namespace {

using qkn::BracketIndexes;
using qkn::EntityVkrContext;
using qkn::data::Instance;
using Texts = std::vector<std::string>;

// ------------------------------------------------------------ without forms

TEST(MultiCopyIds, CopyNumbers)
{
    // A bracket text is a copy number when it consists of digits, zero included. An empty text, a
    // name beginning with uuid_ or index_, and a text shaped like a UUID answer false. The last
    // case holds no hexadecimal digit and is still taken for a UUID, so its shape decides and not
    // its characters.
    EXPECT_TRUE(qkn::is_copy_number("12"));
    EXPECT_TRUE(qkn::is_copy_number("0"));
    EXPECT_FALSE(qkn::is_copy_number(""));
    EXPECT_FALSE(qkn::is_copy_number("uuid_w2"));
    EXPECT_FALSE(qkn::is_copy_number("index_row"));
    EXPECT_FALSE(qkn::is_copy_number("0123456789abcdef0123456789abcdef"));
    EXPECT_FALSE(qkn::is_copy_number("zzzzzzzz-zzzz-zzzz-zzzz-zzzzzzzzzzzz"));
    // A1 has digits but is neither a number, a placeholder nor a UUID. It must throw instead of
    // answering false, because a caller would otherwise go on with it as if it were a placeholder
    // or UUID.
    try {
        (void)qkn::is_copy_number("A1");
        ADD_FAILURE() << "no exception";
    } catch (const qkn::MappingException& e) {
        EXPECT_STREQ(e.what(), "Primary Tool alpha indices are not supported: A1");
    }
    // One numeric entry among the indexes is enough for has_copy_number, here the 3 at position 2
    // beside a UUID at position 1.
    EXPECT_TRUE(qkn::has_copy_number(BracketIndexes{{1, "0123456789abcdef0123456789abcdef"}, {2, "3"}}));
    EXPECT_FALSE(qkn::has_copy_number(BracketIndexes{{1, "0123456789abcdef0123456789abcdef"}}));
    // The result keeps the position as its key, so the surviving entry still tells which path
    // level it belongs to: 3 stays at position 2 and is not renumbered to the front.
    EXPECT_EQ(qkn::get_copy_numbers(BracketIndexes{{1, "uuid_a"}, {2, "3"}, {3, "index_r"}}),
              (BracketIndexes{{2, "3"}}));
    // The deepest position is the greatest key, not the number of entries. An empty list gives -1,
    // which is lower than position 0 and so compares as shallower than any real level.
    EXPECT_EQ(qkn::deepest_position(BracketIndexes{{1, "a"}, {4, "b"}}), 4);
    EXPECT_EQ(qkn::deepest_position(BracketIndexes{}), -1);
    // The first argument holds the levels already known, the second the levels of the mapping.
    // With 1 known and levels 1 and 3 wanted, 3 is the next to fill. With 3 known nothing is
    // deeper, so -1 comes back. With nothing known the first wanted level, 2, is the answer.
    EXPECT_EQ(qkn::first_deeper_multi_copy_position(BracketIndexes{{1, "u"}}, BracketIndexes{{1, "a"}, {3, "b"}}), 3);
    EXPECT_EQ(qkn::first_deeper_multi_copy_position(BracketIndexes{{3, "u"}}, BracketIndexes{{1, "a"}, {3, "b"}}), -1);
    EXPECT_EQ(qkn::first_deeper_multi_copy_position(BracketIndexes{}, BracketIndexes{{2, "a"}}), 2);
}

TEST(MultiCopyIds, NewUuidsAreVersionFourInLowerCase)
{
    const std::string a = qkn::new_uuid_text();
    const std::string b = qkn::new_uuid_text();
    EXPECT_NE(a, b);
    // A fatal check, since the lines after it index into the text up to position 19 and would read
    // past the end of a shorter one.
    ASSERT_EQ(a.size(), 36u);
    EXPECT_EQ(a[8], '-');
    EXPECT_EQ(a[13], '-');
    // In the 8-4-4-4-12 layout position 14 opens the third group and holds the version digit.
    // Position 19 opens the fourth group, whose first digit carries the variant and can therefore
    // be 8, 9, a or b.
    EXPECT_EQ(a[14], '4');
    EXPECT_NE(std::string("89ab").find(a[19]), std::string::npos);
    for (char c : a)
        EXPECT_TRUE(c == '-' || std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f')) << a;
    EXPECT_TRUE(qkn::is_valid_uuid_text(a));

    // The source is replaced by one that reports failure. Making a UUID must then throw and not
    // fall back to some weaker number, as a repeated UUID would join two copies. The replacement
    // outlives this test unless it is undone, and the non-fatal EXPECT_THROW lets the restoring
    // line run even when the expectation fails.
    const auto old = fvplatform::SetStrongRandomSource([](void*, size_t) { return false; });
    EXPECT_THROW((void)qkn::new_uuid_text(), qkn::MappingException);
    fvplatform::SetStrongRandomSource(old);
}

TEST(MultiCopyIds, IndexesAndUuidsByPosition)
{
    std::string component = "W2[uuid_w2]";
    qkn::set_index("7", component);
    EXPECT_EQ(component, "W2[7]");
    // An empty component has no name that could take an index, so it stays empty and does not
    // become [7].
    std::string empty;
    qkn::set_index("7", empty);
    EXPECT_EQ(empty, "");
    // Issue #234: set in place, as the text before the first bracket with the index appended;
    // the index may be the component itself.
    for (const std::string start : {"W2", "W2[a][b]", "W2]x[", "[a]", "W2[", "A-very-long-form-name[u-1]"}) {
        // The expected text is everything before the first opening bracket plus the new index.
        // W2[a][b] with 7 gives W2[7], so the second bracket goes too. W2]x[ gives W2]x[7],
        // because a closing bracket alone does not count. W2 without a bracket is kept whole, and
        // an empty index gives W2[].
        for (const std::string index : {"", "7", "0f3e9a1c-aaaa-bbbb-cccc-1234567890ab"}) {
            std::string set = start;
            qkn::set_index(index, set);
            EXPECT_EQ(set, start.substr(0, start.find('[')) + "[" + index + "]") << start << " " << index;
        }
        // Source and target are the same string here. W2[a][b] must become W2[W2[a][b]], which
        // fails if the component is cut at its bracket before the index has been read from it.
        std::string self = start;
        qkn::set_index(self, self);
        EXPECT_EQ(self, start.substr(0, start.find('[')) + "[" + start + "]") << start;
    }
    // When a position occurs twice the first entry wins. An entry with an empty text counts as no
    // entry and raises the same exception type as an absent position, so a caller never receives
    // an empty UUID.
    EXPECT_EQ(qkn::get_uuid_at_position(BracketIndexes{{1, "a"}, {1, "b"}}, 1, "m"), "a");
    EXPECT_THROW((void)qkn::get_uuid_at_position(BracketIndexes{{1, ""}}, 1, "m"),
                 qkn::NoMatchingMultiCopyIdMappingException);
    try {
        (void)qkn::get_uuid_at_position(BracketIndexes{{1, "a"}}, 2, "/R/W2");
        ADD_FAILURE() << "no exception";
    } catch (const qkn::NoMatchingMultiCopyIdMappingException& e) {
        EXPECT_STREQ(e.what(), "Error: Cannot find the uuid in the instance at index: '2' for: /R/W2\n");
    }
}

TEST(MultiCopyIds, VkrPartsForAMefInstance)
{
    qkn::Mapping mapping;
    mapping.SetMef("/R/W2[uuid_w2]/Box[uuid_b]/A");
    mapping.SetVkr("S$W2[uuid_w2]:BOX[uuid_b].A");
    // The placeholder names join the two sides. In the VKR address uuid_b stands at BOX; the MeF
    // path has uuid_b at position 2, counting R as 0; the instance holds u2 at position 2, so
    // BOX[uuid_b] becomes BOX[u2]. The two sides therefore need equal names, not equal depths.
    const BracketIndexes instance = qkn::ExtractBracketIndexes(qkn::SplitAtAnyOf("/R/W2[u1]/Box[u2]/A", "/"));
    EXPECT_EQ(qkn::get_vkr_address_for_mef_instance(instance, mapping.GetMefIndexes(), mapping.GetVkrIndexes(),
                                                    mapping.GetVkrParts()),
              "S$W2[u1]:BOX[u2].A");
    // The instance reaches one level only.
    const BracketIndexes shorter = {{1, "u1"}};
    // The name uuid_b is found in the MeF path at position 2, but this instance ends at position
    // 1. The complete conversion refuses instead of leaving the placeholder in the address, and
    // its text names the placeholder and the whole mapped address.
    try {
        (void)qkn::get_vkr_address_for_mef_instance(shorter, mapping.GetMefIndexes(), mapping.GetVkrIndexes(),
                                                    mapping.GetVkrParts());
        ADD_FAILURE() << "no exception";
    } catch (const qkn::NoMatchingMultiCopyIdMappingException& e) {
        EXPECT_STREQ(e.what(),
                     "Error: Cannot find matching mef id for vkr multi-copy id: 'uuid_b' for: S$W2[uuid_w2]:BOX[uuid_b].A\n");
    }
    // Up to the Box level: the VKR part there comes from the current address.
    EXPECT_EQ(qkn::get_vkr_address_for_mef_instance_up_to(shorter, mapping.GetMefIndexes(), mapping.GetVkrIndexes(),
                                                          mapping.GetVkrParts(), 2, "S$W2:BOX.A"),
              "S$W2[u1]:BOX");

    Instance out;
    // The second argument supplies the UUIDs by position and the third the full path, so the step
    // A beyond the given instance is added from the mapping.
    qkn::get_mef_instance_for_mef_path(out, "/R/W2[u1]/Box[u2]", "/R/W2[uuid_w2]/Box[uuid_b]/A");
    EXPECT_EQ(out.GetXPath(), "/R/W2[u1]/Box[u2]/A");
    // Without a UUID for the Box level the path would keep its placeholder, so the call throws.
    // Every bracketed level of the mapping's path needs a counterpart in the instance.
    EXPECT_THROW(qkn::get_mef_instance_for_mef_path(out, "/R/W2[u1]", "/R/W2[uuid_w2]/Box[uuid_b]/A"),
                 qkn::NoMatchingMultiCopyIdMappingException);
}

TEST(InstancePaths, PrefixesOnWholeSteps)
{
    // A prefix has to end where a step ends. Plain text comparison would accept /A/B as a prefix
    // of /A/BC and so mix up two elements whose names begin alike. Equal paths count as prefixes
    // of each other, and the empty path is a prefix of /A.
    EXPECT_TRUE(qkn::is_mef_path_prefix("/A/B", "/A/B/C/D"));
    EXPECT_TRUE(qkn::is_mef_path_prefix("/A/B", "/A/B"));
    EXPECT_FALSE(qkn::is_mef_path_prefix("/A/B", "/A/BC"));
    EXPECT_TRUE(qkn::is_mef_path_prefix("", "/A"));
    EXPECT_TRUE(qkn::is_vkr_address_prefix("S$F", "S$F:T.G"));
    // S$ already ends in a separator, so whatever form follows belongs to it. S$F ends in a name
    // and needs a separator next: the colon qualifies, while a further letter or the exclamation
    // mark does not.
    EXPECT_TRUE(qkn::is_vkr_address_prefix("S$", "S$FX.G"));
    EXPECT_FALSE(qkn::is_vkr_address_prefix("S$F", "S$FX.G"));
    EXPECT_FALSE(qkn::is_vkr_address_prefix("S$F", "S$F!U"));
}

TEST(InstancePaths, InstanceInformationAndAlternatives)
{
    const Texts mapping{"S", "W2[uuid_w2]", "A"};
    // Just the presence of a bracket is compared. W2[1] satisfies W2[uuid_w2] although the texts
    // differ, while a bare W2 does not, since it would leave open which copy is meant.
    EXPECT_NO_THROW(qkn::check_instance_information(mapping, {"S", "W2[1]", "A"}));
    try {
        qkn::check_instance_information(mapping, {"S", "W2", "A"});
        ADD_FAILURE() << "no exception";
    } catch (const qkn::MissingInstanceInfoDataModelException& e) {
        // Searching backwards from position 0 finds the text at the very start or not at all, so
        // this compares the beginning of the message and leaves its end free.
        EXPECT_EQ(std::string(e.what()).rfind("Error: Instance information missing from: 'W2'", 0), 0u) << e.what();
    }
    const std::vector<Texts> alternatives{{"S", "W2[uuid_a]", "B"}, {"S", "W2[uuid_w2]", "A"}};
    // The address is compared with its brackets set aside: W2[3] and A fit the second alternative.
    // The answer comes in the mapping's form, with uuid_w2 in place of 3, so a caller can go on
    // substituting. No fitting alternative gives an empty text and no exception.
    EXPECT_EQ(qkn::find_matching_alternative("S$W2[3].A", alternatives), "S$W2[uuid_w2].A");
    EXPECT_EQ(qkn::find_matching_alternative("S$W2[3].C", alternatives), "");
    // The mapped address decides which brackets may change. W2 has a placeholder there, so it
    // takes uuu from the third address. T has the fixed copy 1, so it keeps 1 and the ttt offered
    // for it is ignored.
    EXPECT_EQ(qkn::substitute_uuid_components("S$W2[uuid_w2]:T[1].A", "S$W2[3]:T[1].A", "S$W2[uuu]:T[ttt].A"),
              "S$W2[uuu]:T[1].A");
    EXPECT_EQ(qkn::bang_last_component({"S", "W2", "A"}), (Texts{"S", "W2", "!A"}));
    // The key keeps the bracket at the positions listed in the first argument and drops the
    // others. Position 1 is listed, so W2[u1] stays; Box at position 2 loses its k. Paths that
    // differ at Box alone thus share one key.
    EXPECT_EQ(qkn::make_mef_instance_key(BracketIndexes{{1, "uuid_w2"}}, "/R/W2[u1]/Box[k]/A"), "/R/W2[u1]/Box/A");
}

TEST(InstancePaths, MefPathOfAUuidAddress)
{
    // Both lengths, 36 and 32, are accepted as UUID texts. The first one has no dashes, so the
    // length is what tells it from a copy number here.
    const std::string u1(36, 'a');
    const std::string u2(32, 'b');
    qkn::Mapping mapping;
    mapping.SetMef("/R/W2[uuid_w2]/Box[uuid_b]/A");
    mapping.SetVkr("S$W2[uuid_w2]:BOX[uuid_b].A");
    // The path ends at the deepest bracketed level. The field part A of the mapping is not added,
    // because the result names a group and not an element within it.
    EXPECT_EQ(qkn::get_mef_path_for_uuid_address(mapping, "S$W2[" + u1 + "]:BOX[" + u2 + "].A"),
              "/R/W2[" + u1 + "]/Box[" + u2 + "]");
    // An address reaching the first level only gives the path to that level.
    EXPECT_EQ(qkn::get_mef_path_for_uuid_address(mapping, "S$W2[" + u1 + "]"), "/R/W2[" + u1 + "]");
    // A copy number in any bracket, or no bracket at all: no path.
    EXPECT_EQ(qkn::get_mef_path_for_uuid_address(mapping, "S$W2[" + u1 + "]:BOX[2].A"), "");
    // One copy number spoils the whole path, even though the other level has a UUID. The answer is
    // empty, not a path filled halfway, whichever of the two levels holds the number.
    EXPECT_EQ(qkn::get_mef_path_for_uuid_address(mapping, "S$W2[1]:BOX[" + u2 + "].A"), "");
    EXPECT_EQ(qkn::get_mef_path_for_uuid_address(mapping, "S$W2:BOX.A"), "");
}

TEST(InstancePaths, QueryStrings)
{
    const Texts plain{"R", "W2", "Box", "A"};
    // The first argument is the index of the last component wanted. Components known with their
    // brackets are used first and the plain list fills the rest: R and W2[u1] are known, so for
    // index 2 just Box comes from the plain list, and for index 1 nothing does.
    EXPECT_EQ(qkn::get_mef_query_string(2, "i", {"R", "W2[u1]"}, plain), "/R/W2[u1]/Box");
    EXPECT_EQ(qkn::get_mef_query_string(1, "i", {"R", "W2[u1]"}, plain), "/R/W2[u1]");
    // The separator depends on the depth: a dollar sign after the form set, colons between forms
    // and a full stop before the field. T at index 2 of four parts is therefore joined by a colon
    // and A at index 3 by a full stop.
    EXPECT_EQ(qkn::get_query_string(3, "i", {"S", "W2[1]"}, {"S", "W2", "T", "A"}), "S$W2[1]:T.A");
    EXPECT_EQ(qkn::get_query_string(2, "i", {"S", "W2[1]"}, {"S", "W2", "T", "A"}), "S$W2[1]:T");
    // The instance text plays no part in the result and appears in the failure's message, which is
    // why the successful calls can pass a mere i.
    try {
        (void)qkn::get_mef_query_string(-1, "/R/X", {}, plain);
        ADD_FAILURE() << "no exception";
    } catch (const qkn::MappingException& e) {
        EXPECT_STREQ(e.what(), "Error: negative starting_index in get_query_string_list_for() for instance: /R/X");
    }
    try {
        (void)qkn::get_mef_query_string(5, "/R/X", {}, plain);
        ADD_FAILURE() << "no exception";
    } catch (const qkn::MappingException& e) {
        EXPECT_STREQ(e.what(), "Error: starting_index: 5 greater than number of path no_mc components: 4 in "
                               "get_query_string_list_for() for instance: /R/X");
    }
    // Four components allow the indexes 0 to 3. Index 4 is not greater than the count, so the
    // previous message does not cover it, but it still lies past the end and must throw.
    EXPECT_THROW((void)qkn::get_mef_query_string(4, "/R/X", {}, plain), qkn::MappingException);
}

TEST(InstanceResolution, ContextsWithoutAnEntityAreRefused)
{
    // A null context and a context whose entity is null are told apart by their texts. Both must
    // end before the entity is used, because the look-up of the maps starts from it.
    try {
        (void)qkn::get_entity_from_vkr_context(nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const qkn::MappingException& e) {
        EXPECT_STREQ(e.what(), "Error: NULL IVkrContext");
    }
    EntityVkrContext noEntity(nullptr);
    try {
        (void)qkn::get_entity_from_vkr_context(&noEntity);
        ADD_FAILURE() << "no exception";
    } catch (const qkn::MappingException& e) {
        EXPECT_STREQ(e.what(), "Error: No entity found");
    }
    // Asked directly with a null entity, the map look-up throws the base library's exception type
    // and not a MappingException, so a handler for mapping failures alone does not see this case.
    EXPECT_THROW((void)qkn::get_vkr_instance_to_mef_instance_map(nullptr), zpExceptionBase);
}

// --------------------------------------------------------------- with forms

std::string Strings(const std::string& code)
{
    // The eighteen fillers s0 to s17 push the code to index 18 of the list. The fixture passes
    // W2SET as the code, and that is the name its addresses begin with; another number of fillers
    // would put it in a different place.
    std::string out = "<strings id=\"7000\">";
    for (int i = 0; i < 18; ++i)
        out += "<s>s" + std::to_string(i) + "</s>";
    return out + "<s>" + code + "</s></strings>";
}

// Gives each test an entity with one form set and two copies of form W2, a context on that entity,
// and two mappings. The entity can be saved and reopened within a test, and the helpers then work
// on the reopened one, so the same call shows whether a stored pair has survived.
class StableUuids : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        zccRegisterPersistentClasses();
        // The template caches belong to the class and not to a context, so they outlast a test.
        // They are emptied here, in TearDown and after a reload, so that templates cached for one
        // entity are not used for the next.
        EntityVkrContext::ClearTemplateCaches();
        const std::string w2 = R"(<fields id="1900"><field id="WAGES" kind="11"/><field id="OLD" kind="11"/></fields>)";
        Write("qs.tpl", fvtest::Template(fvtest::HeaderHome(1, "QS", 1, Strings("W2SET")) +
                                         fvtest::FormHome(2, "W2", "QS", 1, 1, w2, "copyType=\"2\" maxCopies=\"9\"")));
        Open("QS");
        first = Top("W2", 1);
        second = Top("W2", 2);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        // The texts are copied because they stay valid as addresses after a reload, whereas the
        // form pointers still lead into the first entity.
        firstUuid = first->GetUUIDText();
        secondUuid = second->GetUUIDText();
        ASSERT_TRUE(qkn::is_valid_uuid_text(firstUuid));
        context = std::make_unique<EntityVkrContext>(mEntity.get());

        wages.SetMef("/Return/W2[uuid_w2]/Wages");
        wages.SetVkr("W2SET$W2[uuid_w2].WAGES");
        // The MeF path has a second level, uuid_d, for which the VKR address has no bracket. No
        // form can supply that UUID, so it has to be generated, and the group set here is the key
        // under which it is remembered.
        detail.SetMef("/Return/W2[uuid_w2]/Detail[uuid_d]/Amt");
        detail.SetVkr("W2SET$W2[uuid_w2].WAGES");
        detail.SetGroup("/Return/W2[uuid_w2]/Detail[uuid_d]");
    }
    void TearDown() override
    {
        // The context works on the entity and goes first. Then the reopened entity's form sets are
        // deleted while the entity still exists, then the entity itself, and the base fixture
        // comes last because the reopened entity was built on its entity list.
        context.reset();
        if (reloaded != nullptr) {
            fvtest::DeleteFormSets(reloaded.get());
            reloaded.reset();
        }
        EntityVkrContext::ClearTemplateCaches();
        fvtest::ValueWorld::TearDown();
    }
    std::string Address(const std::string& uuid) const { return "W2SET$W2[" + uuid + "].WAGES"; }
    // Resolves one address to its MeF path through the current context. An exception from the
    // look-up passes through to the test. With mayGenerate false, a level that nothing supplies is
    // a failure and gets no new UUID.
    std::string Mef(const qkn::MappingBase& mapping, const std::string& address, bool mayGenerate = true)
    {
        Instance out;
        qkn::get_mef_instance_for_vkr_address(out, address, context.get(), mapping, mayGenerate);
        return out.GetXPath();
    }
    // After a reload both entities exist side by side. Going through this choice keeps Map() on
    // the entity the context uses; asking mEntity directly afterwards would read the maps from
    // before the save.
    zccEntity* Current() const { return reloaded != nullptr ? reloaded.get() : mEntity.get(); }
    qkn::VkrInstanceToMefInstanceMapPO* Map() { return qkn::get_vkr_instance_to_mef_instance_map(Current()); }
    // Saves the entity and opens it again; the context then works on the reopened one.
    void Reload()
    {
        // A fatal check in a helper ends the helper and not the test, so a failed Reload leaves
        // the test running with the old context. A second reload in one test is refused here,
        // since the form sets of the first reopened entity would not have been deleted.
        ASSERT_EQ(reloaded, nullptr);
        zccValueFormSet::InstallAsFormSetClass();
        zpError err(0);
        const zosPath path(err, fvtest::FrameworkPath(mFolder + "/employer.dat").c_str());
        mEntity->SaveToFile(err, path);
        ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
        reloaded = std::make_unique<zccEntity>(err, mEntities.get(), nullptr);
        // Attaching the file comes first, then the form sets, then the persistent objects. The two
        // maps are persistent objects of the entity, so without the last step the stored pairs
        // would be missing and fresh maps would be made.
        reloaded->AttachFile(err, path);
        reloaded->LoadFormSets(err, nullptr, nullptr, 0, 0, 0);
        reloaded->LoadPersistentObjects(err, nullptr);
        ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
        // Cached templates and the context both go back to the first entity. Leaving either in
        // place would let a look-up after the reload be answered from before it.
        EntityVkrContext::ClearTemplateCaches();
        context = std::make_unique<EntityVkrContext>(reloaded.get());
    }

    zccValueForm* first = nullptr;
    zccValueForm* second = nullptr;
    std::string firstUuid;
    std::string secondUuid;
    std::unique_ptr<EntityVkrContext> context;
    std::unique_ptr<zccEntity> reloaded;
    qkn::Mapping wages;
    qkn::Mapping detail;
};

TEST_F(StableUuids, TheMapsAreMadeOnFirstUseAndFoundAgain)
{
    // Before the first request the entity has no such object. The request both makes the map and
    // registers it, so the search by number then finds the same pointer and a second request makes
    // no other one.
    EXPECT_EQ(mEntity->FindPersistentObject(333), nullptr);
    qkn::VkrInstanceToMefInstanceMapPO* map = Map();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(mEntity->FindPersistentObject(333), map);
    EXPECT_EQ(Map(), map);
    qkn::VkrToMefGroupUUIDMapPO* groups = qkn::get_vkr_to_mef_group_uuid_map(mEntity.get());
    EXPECT_EQ(mEntity->FindPersistentObject(334), groups);
}

TEST_F(StableUuids, ACopyResolvesToTheSameMefInstanceAlsoAfterReopening)
{
    // The first call resolves the address and stores the pair, and the repeated call must agree
    // with it. After the reload the map is asked before Mef is called, so the pair found there
    // comes from the file and has not just been made again.
    const std::string path = Mef(wages, Address(firstUuid));
    EXPECT_EQ(path, "/Return/W2[" + firstUuid + "]/Wages");
    EXPECT_EQ(Map()->GetMefInstance(Address(firstUuid)), path);
    EXPECT_EQ(Mef(wages, Address(firstUuid)), path);
    Reload();
    EXPECT_EQ(Map()->GetMefInstance(Address(firstUuid)), path);
    EXPECT_EQ(Mef(wages, Address(firstUuid)), path);

    Instance back;
    // The opposite direction: the MeF path has to lead back to the address it came from, with the
    // form's UUID and not a copy number in the bracket.
    qkn::get_vkr_instance_for_mef_instance(back, context.get(), path, wages);
    EXPECT_EQ(back.GetXPath(), Address(firstUuid));
}

TEST_F(StableUuids, AFixedCopyTakesItsFormsUuidThroughTheContext)
{
    qkn::Mapping fixed;
    fixed.SetMef("/Return/W2[uuid_w2]/Wages");
    fixed.SetVkr("W2SET$W2[2].WAGES");
    // The VKR side has the fixed copy 2 and no placeholder, so no name links it to uuid_w2. The
    // level takes the UUID of the form that is copy 2. Passing false shows that this UUID is
    // looked up and not generated.
    EXPECT_EQ(Mef(fixed, "W2SET$W2[2].WAGES", false), "/Return/W2[" + secondUuid + "]/Wages");
}

TEST_F(StableUuids, GeneratedGroupUuidsAreKeptPerGroupKey)
{
    const std::string one = Mef(detail, Address(firstUuid));
    const auto parts = qkn::SplitAtAnyOf(one, "/");
    ASSERT_EQ(parts.size(), 4u);
    // The path splits into four steps, of which index 2 is the Detail step. The seven characters
    // of its name and bracket are skipped and the next 36 are the UUID; the comparison below
    // rebuilds the step to prove that nothing else stands in it.
    const std::string generated = parts[2].substr(7, 36);
    EXPECT_TRUE(qkn::is_valid_uuid_text(generated)) << one;
    EXPECT_EQ(parts[2], "Detail[" + generated + "]");

    // Without the instance map, the group map still gives the same UUID.
    qkn::clear_instance_map(context.get());
    EXPECT_EQ(Mef(detail, Address(firstUuid)), one);
    // Another copy: another group key, another UUID.
    const std::string other = Mef(detail, Address(secondUuid));
    EXPECT_EQ(other.find(generated), std::string::npos);
    // Resolving the first copy twice has left one entry and the second copy has added another, so
    // the map grows with the number of copies and not with the number of calls.
    EXPECT_EQ(qkn::get_vkr_to_mef_group_uuid_map(mEntity.get())->GetCount(), 2u);

    Reload();
    // The instance map is emptied again after reopening. Otherwise the stored pair would answer
    // and the test would not show that the group map was saved as well.
    qkn::clear_instance_map(context.get());
    EXPECT_EQ(Mef(detail, Address(firstUuid)), one);

    // Without generation the level cannot be filled.
    EXPECT_THROW((void)Mef(detail, Address("0123456789abcdef0123456789abcdef"), false),
                 qkn::NoMatchingMultiCopyIdMappingException);
}

TEST_F(StableUuids, WithoutAGroupKeyEveryCallMakesANewUuid)
{
    qkn::Mapping ungrouped(detail);
    ungrouped.SetGroup("");
    const std::string a = Mef(ungrouped, Address(firstUuid));
    // The stored pair has to go, or the second call would find it and return the first path. With
    // the pair gone and no group key to look under, nothing remembers the UUID, so a different one
    // is made.
    qkn::forget_vkr_instance(context.get(), Address(firstUuid));
    const std::string b = Mef(ungrouped, Address(firstUuid));
    EXPECT_NE(a, b);
    EXPECT_EQ(qkn::get_vkr_to_mef_group_uuid_map(mEntity.get())->GetCount(), 0u);
}

TEST_F(StableUuids, PlaceholderCopiesAreNeverStored)
{
    // Copy 0 stands for a copy that does not exist yet. Its address still gets a path, with 0
    // carried over, but no pair is stored: later addresses with 0 would all find that one entry.
    EXPECT_EQ(Mef(wages, "W2SET$W2[0].WAGES"), "/Return/W2[0]/Wages");
    EXPECT_EQ(Map()->GetCount(), 0u);

    // A stored VKR instance holding "[0]" is dropped on look-up.
    const std::string path = "/Return/W2[" + firstUuid + "]/Wages";
    // The pair is written straight into the map, as the resolving calls do not store such an
    // address themselves.
    Map()->SetValue("W2SET$W2[0].WAGES", path);
    Instance back;
    qkn::get_vkr_instance_for_mef_instance(back, context.get(), path, wages);
    // The look-up passes over the stored address, derives a new one from the UUID in the path and
    // stores that in its place. Both directions are checked, since leaving the old entry under its
    // VKR address would keep two addresses on one path.
    EXPECT_EQ(back.GetXPath(), Address(firstUuid));
    EXPECT_EQ(Map()->GetVkrInstance(path), Address(firstUuid));
    EXPECT_EQ(Map()->GetMefInstance("W2SET$W2[0].WAGES"), "");
}

TEST_F(StableUuids, AStaleStoredInstanceIsReplacedForFieldMappingsAndKeptForMultiCopyToSingleCopy)
{
    const std::string path = "/Return/W2[" + firstUuid + "]/Wages";
    // The stored address names the field OLD, while the mapping names WAGES. An entry that does
    // not fit the mapping's address is treated as out of date, so the result comes from the
    // mapping and the old pair disappears from both directions.
    const std::string stale = "W2SET$W2[" + firstUuid + "].OLD";
    Map()->SetValue(stale, path);
    Instance back;
    qkn::get_vkr_instance_for_mef_instance(back, context.get(), path, wages);
    EXPECT_EQ(back.GetXPath(), Address(firstUuid));
    EXPECT_EQ(Map()->GetVkrInstance(path), Address(firstUuid));
    EXPECT_EQ(Map()->GetMefInstance(stale), "");

    // This kind is the exception. The path /Return/Total has no bracket, so nothing in it tells
    // which copy was chosen and the stored pair is the record of that choice. Copy 2 is therefore
    // returned although the mapping names copy 1, and the entry stays.
    qkn::MultiCopyToSingleCopyMapping single;
    single.SetMef("/Return/Total");
    single.SetVkr("W2SET$W2[1].WAGES");
    single.AddItem(qkn::MultiCopyToSingleCopyMappingItem("W2SET$W2[1].WAGES", "/Return"));
    Map()->SetValue("W2SET$W2[2].WAGES", "/Return/Total");
    qkn::get_vkr_instance_for_mef_instance(back, context.get(), "/Return/Total", single);
    EXPECT_EQ(back.GetXPath(), "W2SET$W2[2].WAGES");
    EXPECT_EQ(Map()->GetVkrInstance("/Return/Total"), "W2SET$W2[2].WAGES");
}

TEST_F(StableUuids, UuidValuesAndForgetting)
{
    qkn::data::InstanceValue value;
    // The value is the UUID of the form at copy 1, not the content of WAGES, while the path keeps
    // the copy number of the address it was asked for.
    qkn::get_uuid_instance_value(value, "W2SET$W2[1].WAGES", context.get(), wages, false);
    EXPECT_EQ(value.GetValue(), firstUuid);
    EXPECT_EQ(value.GetXPath(), "/Return/W2[1]/Wages");

    const std::string path = Mef(wages, Address(secondUuid));
    // Forgetting goes by the MeF path, yet the entry has to vanish under its VKR address too; a
    // one-sided removal would let the next look-up find the old path.
    qkn::forget_mef_instance(context.get(), path);
    EXPECT_EQ(Map()->GetMefInstance(Address(secondUuid)), "");
}

TEST_F(StableUuids, TheCleanUpDropsStalePairsOfChangedFormSets)
{
    const std::string setKey = "W2SET";
    qkn::Mapping plain;
    plain.SetMef("/Return/W2[uuid_w2]/Wages");
    qkn::IndirectKeyValueMapping indirect;
    indirect.SetMef("/Return/W2[uuid_w2]/Code");
    qkn::VkrInstanceToMefInstanceMapPO::CleanupHooks hooks;
    // The first hook declares every form set changed, so each pair of a known set is examined. The
    // second hands out the mapping by address: the indirect one where CODE occurs, the field
    // mapping elsewhere.
    hooks.isVersionMismatch = [](zccFormSetBase*) { return true; };
    hooks.mappingsFor = [&](zccEntity*, zccFormSetBase*, const std::string& vkr) {
        return vkr.find("CODE") != std::string::npos ? std::vector<const qkn::MappingBase*>{&indirect}
                                                     : std::vector<const qkn::MappingBase*>{&plain};
    };
    // The hooks belong to the class and hold references to local mappings. They are reset right
    // after the call and before the checks, as a later clean-up would otherwise run with mappings
    // that no longer exist.
    qkn::VkrInstanceToMefInstanceMapPO::SetCleanupHooks(hooks);
    qkn::VkrInstanceToMefInstanceMapPO* map = Map();
    const std::string setUuid = mSet->GetUUIDText();
    // The keys begin with the form set's own UUID, by which the clean-up finds the set. NOSET
    // leads to no form set of the entity, so that pair is left alone whatever the hooks say.
    map->SetValue(setUuid + "$W2[1].WAGES", "/Return/W2[u1]/Wages");
    map->SetValue(setUuid + "$W2[1].CODE", "/Return/W2[u1]/Code");
    map->SetValue(setUuid + "$W2[1].GONE", "/Return/W2[u1]/Gone");
    map->SetValue("NOSET$W2[1].WAGES", "/Return/W2[u2]/Wages");
    EXPECT_EQ(map->cleanup_values_in_formsets_that_have_changed_forms().GetCode(), 0);
    qkn::VkrInstanceToMefInstanceMapPO::SetCleanupHooks({});
    // Wages goes although the mapping's path fits it, while Code, which belongs to an indirect key
    // mapping, stays. Gone has no mapping with its path and is dropped.
    EXPECT_EQ(map->GetMefInstance(setUuid + "$W2[1].WAGES"), "");
    EXPECT_EQ(map->GetMefInstance(setUuid + "$W2[1].CODE"), "/Return/W2[u1]/Code");
    EXPECT_EQ(map->GetMefInstance(setUuid + "$W2[1].GONE"), "");
    EXPECT_EQ(map->GetMefInstance("NOSET$W2[1].WAGES"), "/Return/W2[u2]/Wages");
    (void)setKey;
}

TEST_F(StableUuids, TheCleanUpAsksTheFormSetAndReportsAFrameworkFailureByItsCode)
{
    qkn::Mapping plain;
    plain.SetMef("/Return/Other");
    qkn::VkrInstanceToMefInstanceMapPO* map = Map();
    const std::string setUuid = mSet->GetUUIDText();
    map->SetValue(setUuid + "$W2[1].WAGES", "/Return/W2[u1]/Wages");
    map->SetValue(setUuid + "$W2[2].WAGES", "/Return/W2[u2]/Wages");

    // Without a mismatch hook the form set's own flag counts: a freshly made set has none, so nothing goes.
    qkn::VkrInstanceToMefInstanceMapPO::CleanupHooks hooks;
    hooks.mappingsFor = [&](zccEntity*, zccFormSetBase*, const std::string&) {
        return std::vector<const qkn::MappingBase*>{&plain};
    };
    qkn::VkrInstanceToMefInstanceMapPO::SetCleanupHooks(hooks);
    EXPECT_EQ(map->cleanup_values_in_formsets_that_have_changed_forms().GetCode(), 0);
    EXPECT_EQ(map->GetMefInstance(setUuid + "$W2[1].WAGES"), "/Return/W2[u1]/Wages");

    // A framework exception ends the clean-up with its own code; pairs already dropped stay dropped.
    hooks.isVersionMismatch = [](zccFormSetBase*) { return true; };
    hooks.mappingsFor = [&](zccEntity*, zccFormSetBase*, const std::string& vkr) {
        if (vkr.find("W2[2]") != std::string::npos) {
            // The hook lets the first pair through and throws at the second, so the clean-up ends
            // part way. The expected state relies on copy 1 being visited before copy 2.
            Velanor::Osk::Vmo::ComponentFrameworkException failure("the manager is gone", __FILE__, __LINE__);
            failure.SetErrorCode(77, __FILE__, __LINE__);
            throw failure;
        }
        return std::vector<const qkn::MappingBase*>{&plain};
    };
    qkn::VkrInstanceToMefInstanceMapPO::SetCleanupHooks(hooks);
    // The exception must not leave the clean-up. It is turned into the returned status, which
    // carries the exception's code 77 and, when printed, its text.
    const zpError status = map->cleanup_values_in_formsets_that_have_changed_forms();
    qkn::VkrInstanceToMefInstanceMapPO::SetCleanupHooks({});
    EXPECT_EQ(status.GetCode(), 77);
    std::ostringstream printed;
    status.Print(printed, "\n");
    EXPECT_NE(printed.str().find("the manager is gone"), std::string::npos);
    EXPECT_EQ(map->GetMefInstance(setUuid + "$W2[1].WAGES"), "");
    EXPECT_EQ(map->GetMefInstance(setUuid + "$W2[2].WAGES"), "/Return/W2[u2]/Wages");
}

TEST_F(StableUuids, TheCleanUpFailsWhenAChangedFormSetHasNoDataModel)
{
    qkn::VkrInstanceToMefInstanceMapPO* map = Map();
    const std::string setUuid = mSet->GetUUIDText();
    map->SetValue(setUuid + "$W2[1].WAGES", "/Return/W2[u1]/Wages");
    // Without a mappingsFor hook the mappings have to come from a registered provider. If one were
    // registered, the clean-up could succeed for the wrong reason, so its absence is a condition
    // of the test.
    ASSERT_EQ(Velanor::Osk::Vmo::ApiBus::TryResolve<qkn::MappingProvider>(), nullptr);
    qkn::VkrInstanceToMefInstanceMapPO::CleanupHooks hooks;
    hooks.isVersionMismatch = [](zccFormSetBase*) { return true; };
    qkn::VkrInstanceToMefInstanceMapPO::SetCleanupHooks(hooks);
    const zpError status = map->cleanup_values_in_formsets_that_have_changed_forms();
    qkn::VkrInstanceToMefInstanceMapPO::SetCleanupHooks({});
    EXPECT_TRUE(status.IsError()) << "no mapping provider: the data model cannot be had";
    // No mapping could be asked, so nothing shows that the pair is out of date. It must survive
    // the failed clean-up.
    EXPECT_EQ(map->GetMefInstance(setUuid + "$W2[1].WAGES"), "/Return/W2[u1]/Wages");
}

TEST_F(StableUuids, TheCleanUpReportsAThrownTextWithCodeFourAndThatText)
{
    qkn::VkrInstanceToMefInstanceMapPO* map = Map();
    map->SetValue(mSet->GetUUIDText() + "$W2[1].WAGES", "/Return/W2[u1]/Wages");
    qkn::VkrInstanceToMefInstanceMapPO::CleanupHooks hooks;
    hooks.isVersionMismatch = [](zccFormSetBase*) { return true; };
    for (int kind = 0; kind < 2; ++kind) {
        // The return type is written out because a body that just throws would be deduced to
        // return void and would not fit the hook. The two rounds throw a character pointer and a
        // std::string, which need separate handlers, since neither derives from std::exception.
        hooks.mappingsFor = [kind](zccEntity*, zccFormSetBase*, const std::string&) -> std::vector<const qkn::MappingBase*> {
            if (kind == 0)
                throw "the artifact is unreadable";
            throw std::string("the artifact is unreadable");
        };
        qkn::VkrInstanceToMefInstanceMapPO::SetCleanupHooks(hooks);
        const zpError status = map->cleanup_values_in_formsets_that_have_changed_forms();
        qkn::VkrInstanceToMefInstanceMapPO::SetCleanupHooks({});
        EXPECT_EQ(status.GetCode(), 4) << kind;
        std::ostringstream printed;
        status.Print(printed, "\n");
        EXPECT_NE(printed.str().find("the artifact is unreadable"), std::string::npos) << kind;
        // Both thrown kinds must keep their own text; a catch-all handler would replace it with a
        // general one and lose the cause.
        EXPECT_EQ(printed.str().find("Unknown error"), std::string::npos) << kind;
    }
}

// ------------------------------------------------------- kinds toward MeF

class KindsTowardMef : public StableUuids {
protected:
    void SetUp() override
    {
        StableUuids::SetUp();
        zpError err(0);
        // The first copy's WAGES gets 500000, which reads back as 5000.00 with two decimals. The
        // second copy and both OLD fields stay blank, and the tests rely on this contrast between
        // a filled and a blank copy.
        first->SetValue(err, 1, 0, new zccValue(err, 11, 500000u, 0), 0, nullptr, 0, 0xFFFF, 0xFF);
        ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
        context = std::make_unique<EntityVkrContext>(mEntity.get());
    }
    qkn::data::InstanceValue Read(const std::string& address) { return context->GetValueFor(address); }
};

TEST_F(KindsTowardMef, AFieldMappingCarriesItsValueThroughTheTransform)
{
    const auto values = wages.GetMefInstanceValues(Read(Address(firstUuid)), context.get(), nullptr);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].GetXPath(), "/Return/W2[" + firstUuid + "]/Wages");
    EXPECT_EQ(values[0].GetValue(), "5000.00");
    // A value that arrives with an error is passed on as it is.
    qkn::data::InstanceValue failed(Address(firstUuid));
    // The error must come out unchanged and in one value. Dropping it would hide from the caller
    // that the field could not be read.
    failed.SetError("unreadable");
    const auto passed = wages.GetMefInstanceValues(failed, context.get(), nullptr);
    ASSERT_EQ(passed.size(), 1u);
    EXPECT_EQ(passed[0].GetErrorMessage(), "unreadable");
}

TEST_F(KindsTowardMef, AFailingReadConstraintReportsAndForgetsTheStoredPath)
{
    // The constraint asks for a value in OLD, which is blank in the first copy, so the read fails.
    // Its address has no bracket, and the message repeats it in that form.
    qkn::MappingConstraint read;
    read.SetType("read");
    read.AddExists("", "W2SET$W2.OLD", "", false, "and");
    qkn::Mapping guarded(wages);
    guarded.AddReadConstraint(&read);
    const std::string address = Address(firstUuid);
    // An out-of-date path is planted first. When the constraint fails, the stored pair has to go
    // as well, otherwise a later look-up would still return a path for data that may not be
    // mapped.
    Map()->SetValue(address, "/Return/W2[stale]/Wages");
    const auto values = guarded.GetMefInstanceValues(Read(address), context.get(), nullptr);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_FALSE(values[0].IsValid());
    EXPECT_NE(values[0].GetErrorMessage().find("field: 'W2SET$W2.OLD'"), std::string::npos)
        << values[0].GetErrorMessage();
    EXPECT_EQ(Map()->GetMefInstance(address), "");
}

TEST_F(KindsTowardMef, FormMappingsMapWholeFormsOnly)
{
    qkn::FormMapping forms;
    forms.SetMef("/Return/W2[uuid_w2]");
    forms.SetVkr("W2SET$W2[uuid_w2]");
    forms.AddItem(qkn::FormMappingItem("W2SET$W2[uuid_w2]"));
    // Neither general call can serve a form mapping. Both report it in the returned object and
    // throw nothing, and the second gives an empty path because a form as a whole has no value to
    // carry.
    EXPECT_EQ(forms.GetMefInstance("W2SET$W2[1]", context.get(), 1).GetErrorMessage(),
              "Cannot determine Mef instance for FormMapping: W2SET$W2[1]\n");
    const auto values = forms.GetMefInstanceValues(Read(Address(firstUuid)), context.get(), nullptr);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].GetXPath(), "");
    EXPECT_EQ(values[0].GetErrorMessage(), "Attempting to get an InstanceValue for FormMapping: /Return/W2[uuid_w2]\n");

    const std::string form = "W2SET$W2[" + firstUuid + "]";
    EXPECT_EQ(forms.GetMefInstanceForFormAddress(form, context.get()).GetXPath(), "/Return/W2[" + firstUuid + "]");
    // Resolved afresh: a stored path is not used.
    Map()->SetValue(form, "/Return/W2[other]");
    EXPECT_EQ(forms.GetMefInstanceForFormAddress(form, context.get()).GetXPath(), "/Return/W2[" + firstUuid + "]");
    // No item names form X. This call throws for an address without an item, unlike the two
    // general calls above, so its callers need a handler.
    EXPECT_THROW((void)forms.GetMefInstanceForFormAddress("W2SET$X[1]", context.get()),
                 qkn::NoMappingsForInstanceMappingException);
}

TEST_F(KindsTowardMef, ValueMappingsGiveTheItemsFixedValue)
{
    qkn::ValueMapping values;
    values.SetMef("/Return/W2[uuid_w2]/HasWages");
    // The item's second argument is the fixed value. A filled WAGES gives X and not 5000.00: the
    // field's content decides whether the element is written, and the item decides what is
    // written.
    values.AddItem(qkn::ValueMappingItem("W2SET$W2[uuid_w2].WAGES", "X", ""));
    const auto filled = values.GetMefInstanceValues(Read(Address(firstUuid)), context.get(), nullptr);
    ASSERT_EQ(filled.size(), 1u);
    EXPECT_EQ(filled[0].GetXPath(), "/Return/W2[" + firstUuid + "]/HasWages");
    EXPECT_EQ(filled[0].GetValue(), "X");
    // A blank field is no failure. The result is valid and has a path but no value, which a caller
    // must tell apart from the error given for a field that no item names.
    const auto empty = values.GetMefInstanceValues(Read(Address(secondUuid)), context.get(), nullptr);
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_TRUE(empty[0].IsValid());
    EXPECT_FALSE(empty[0].HasValue());
    const auto none = values.GetMefInstanceValues(Read("W2SET$W2[1].OLD"), context.get(), nullptr);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].GetErrorMessage(), "Cannot determine Mef instance value for ValueMapping: W2SET$W2[1].OLD\n");
    EXPECT_EQ(values.GetMefInstance("W2SET$W2[1].OLD", context.get(), 0).GetErrorMessage(),
              "Cannot determine Mef instance for ValueMapping: W2SET$W2[1].OLD\n");
}

TEST_F(KindsTowardMef, IndirectKeyValuesBringTheirKeyInstanceFirst)
{
    qkn::IndirectKeyValueMapping indirect;
    indirect.SetMef("/Return/W2[uuid_w2]/Amt");
    indirect.AddItem(qkn::IndirectKeyValueMappingItem("W2SET$W2[uuid_w2].WAGES", "/Return/W2[uuid_w2]/Key", "K1", ""));
    // One field becomes two elements. The key element comes first, with the item's K1 and marked
    // as suppressed, and the amount follows, so whoever takes the list in order meets the key
    // before the value it explains.
    const auto values = indirect.GetMefInstanceValues(Read(Address(firstUuid)), context.get(), nullptr);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].GetXPath(), "/Return/W2[" + firstUuid + "]/Key");
    EXPECT_EQ(values[0].GetValue(), "K1");
    EXPECT_TRUE(values[0].IsSuppressed());
    EXPECT_EQ(values[1].GetXPath(), "/Return/W2[" + firstUuid + "]/Amt");
    EXPECT_EQ(values[1].GetValue(), "5000.00");
}

TEST_F(KindsTowardMef, UuidMappingsDropErrorsAndMarkTheirValues)
{
    qkn::UUIDMapping uuids;
    uuids.SetMef("/Return/W2[uuid_w2]/Id");
    uuids.SetVkr("W2SET$W2[uuid_w2].WAGES");
    qkn::data::InstanceValue failed(Address(firstUuid));
    failed.SetError("unreadable");
    // A field mapping passes a failed value on; this kind returns an empty list instead, so the
    // caller gets no sign of the error.
    EXPECT_TRUE(uuids.GetMefInstanceValues(failed, context.get(), nullptr).empty());
    const auto values = uuids.GetMefInstanceValues(Read("W2SET$W2[" + firstUuid + "].WAGES"), context.get(), nullptr);
    ASSERT_EQ(values.size(), 1u);
    // The value is the UUID of the copy, although the address names WAGES, and the flag lets a
    // receiver tell it from field content.
    EXPECT_TRUE(values[0].IsUuidValue());
    EXPECT_EQ(values[0].GetValue(), firstUuid);
}

TEST_F(KindsTowardMef, EmptyValuesOfMultiCopyToSingleCopyNeedTheNodeList)
{
    qkn::MultiCopyToSingleCopyMapping single;
    single.SetMef("/Return/Total");
    single.AddItem(qkn::MultiCopyToSingleCopyMappingItem("W2SET$W2[1].WAGES", "/Return"));
    single.AddItem(qkn::MultiCopyToSingleCopyMappingItem("W2SET$W2.WAGES", "/Return"));
    // A filled value can be placed without a MeF context. The second copy's WAGES is blank, and
    // with a null context it ends in an error and not in an empty value.
    const auto filled = single.GetMefInstanceValues(Read("W2SET$W2[1].WAGES"), context.get(), nullptr);
    ASSERT_EQ(filled.size(), 1u);
    EXPECT_EQ(filled[0].GetXPath(), "/Return/Total");
    EXPECT_EQ(filled[0].GetValue(), "5000.00");
    const auto empty = single.GetMefInstanceValues(Read("W2SET$W2[2].WAGES"), context.get(), nullptr);
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].GetErrorMessage(),
              "Cannot determine Mef instance value for MultiCopyToSingleCopyMapping: W2SET$W2[2].WAGES\n");
}

} // namespace

namespace {

// Two items offer two places for one MeF element: WAGES of copy 1, which is filled, and OLD of
// copy 2, which is blank. Each item has its own group key, and the group map records which MeF
// UUID has taken which key. That record is what makes a choice repeatable.
class SingleCopyChoice : public KindsTowardMef {
protected:
    void SetUp() override
    {
        KindsTowardMef::SetUp();
        single.SetMef("/Return/Sum[uuid_s]/Total");
        single.AddItem(qkn::MultiCopyToSingleCopyMappingItem("W2SET$W2[1].WAGES", "/Return/Sum[uuid_a]"));
        single.AddItem(qkn::MultiCopyToSingleCopyMappingItem("W2SET$W2[2].OLD", "/Return/Sum[uuid_b]"));
        single.SetVkr("W2SET$W2[1].WAGES");
    }
    // The chosen VKR path, or "!" + the reason.
    std::string Choose(const std::string& mefUuid)
    {
        qkn::data::InstanceValue mef("/Return/Sum[" + mefUuid + "]/Total");
        mef.SetValue("12.00");
        qkn::data::InstanceValue out;
        qkn::get_vkr_instance_value_for_single_copy(out, mef, context.get(), single);
        return out.IsValid() ? out.GetXPath() : "!" + out.GetErrorMessage();
    }
    qkn::MultiCopyToSingleCopyMapping single;
};

TEST_F(SingleCopyChoice, EachMefGroupKeepsItsCopy)
{
    // No key is taken yet, so m1 gets the first item and its UUID is stored under uuid_a. For m2
    // that key belongs to someone else, so the second item is next. Asking again in turn must find
    // both bindings unchanged.
    EXPECT_EQ(Choose("m1"), "W2SET$W2[1].WAGES");
    EXPECT_EQ(qkn::get_vkr_to_mef_group_uuid_map(mEntity.get())->GetValue("/Return/Sum[uuid_a]"), "m1");
    EXPECT_EQ(Choose("m2"), "W2SET$W2[2].OLD");
    EXPECT_EQ(Choose("m1"), "W2SET$W2[1].WAGES");
    EXPECT_EQ(Choose("m2"), "W2SET$W2[2].OLD");
    // Both keys are now taken and no item can be released, so m3 is refused. The message names the
    // holder of the last item tried, m2 at index 1, and does not overwrite it.
    EXPECT_EQ(Choose("m3"),
              "!Existing UUID (m2) does not match that being WRITTEN for: /Return/Sum[m3]/Total at index: 1");
    Reload();
    // The order is reversed on purpose. If the bindings had been lost in the file, m2 would come
    // first and be given the first item.
    EXPECT_EQ(Choose("m2"), "W2SET$W2[2].OLD");
    EXPECT_EQ(Choose("m1"), "W2SET$W2[1].WAGES");
}

TEST_F(SingleCopyChoice, AUuidBoundToTheSecondCopyChoosesIt)
{
    // An existing binding comes before a free item: the first key is unused, yet m9 must go to the
    // second item, where it is already recorded.
    qkn::get_vkr_to_mef_group_uuid_map(mEntity.get())->SetValue("/Return/Sum[uuid_b]", "m9");
    EXPECT_EQ(Choose("m9"), "W2SET$W2[2].OLD");
}

TEST_F(SingleCopyChoice, ABlankCopyOfEveryRelatedMappingIsReleased)
{
    // The registry lists, for a group key, the mappings that write into that group. A copy can be
    // released when the fields of those mappings are blank in it, so data written by a related
    // mapping is not given away.
    const qkn::MultiCopyToSingleCopyMapping::MappingsByGroup registry{{"/Return/Sum[uuid_b]", {&single}}};
    single.SetMappingsByGroup(&registry);
    auto* groups = qkn::get_vkr_to_mef_group_uuid_map(mEntity.get());
    groups->SetValue("/Return/Sum[uuid_a]", "m1");
    groups->SetValue("/Return/Sum[uuid_b]", "m2");
    Map()->SetValue("W2SET$W2[2].OLD", "/Return/Sum[m2]/Total");
    // The second copy's OLD field is blank: it is released and chosen.
    EXPECT_EQ(Choose("m3"), "W2SET$W2[2].OLD");
    // Releasing undoes both records of m2: the stored instance pair is removed and the key passes
    // to m3. Keeping the pair would leave the address tied to a path that no longer owns it.
    EXPECT_EQ(Map()->GetMefInstance("W2SET$W2[2].OLD"), "");
    EXPECT_EQ(groups->GetValue("/Return/Sum[uuid_b]"), "m3");
}

TEST_F(SingleCopyChoice, NoItemValueIsAnError)
{
    qkn::MultiCopyToSingleCopyMapping none;
    none.SetMef("/Return/Sum[uuid_s]/Total");
    qkn::data::InstanceValue mef("/Return/Sum[m1]/Total");
    qkn::data::InstanceValue out;
    qkn::get_vkr_instance_value_for_single_copy(out, mef, context.get(), none);
    EXPECT_EQ(out.GetErrorMessage(), "Cannot determine Vkr instance for MultiCopyToSingleCopyMapping: /Return/Sum[m1]/Total");
}

} // namespace

namespace {

using KindsTowardVkr = KindsTowardMef;

qkn::data::InstanceValue MefValue(const std::string& path, const std::string& text)
{
    qkn::data::InstanceValue v(path);
    v.SetValue(text);
    return v;
}

TEST_F(KindsTowardVkr, AFieldMappingCarriesTheMefValueToItsCopy)
{
    const std::string path = "/Return/W2[" + firstUuid + "]/Wages";
    qkn::InstanceValueListMefContext mef({MefValue(path, "12.50")});
    const auto value = wages.GetVkrInstanceValue(MefValue(path, "12.50"), context.get(), &mef);
    ASSERT_TRUE(value.IsValid()) << value.GetErrorMessage();
    EXPECT_EQ(value.GetXPath(), Address(firstUuid));
    EXPECT_EQ(value.GetValue(), "12.50");
    // A MeF value with an error is passed on without asking either context.
    qkn::data::InstanceValue failed(path);
    // Null contexts are passed to prove the order: the error is checked before either context is
    // used, and asking one first would fail here.
    failed.SetError("no value");
    EXPECT_EQ(wages.GetVkrInstanceValue(failed, nullptr, nullptr).GetErrorMessage(), "no value");
}

TEST_F(KindsTowardVkr, KindErrorsAndValueSelection)
{
    qkn::FormMapping forms;
    EXPECT_EQ(forms.GetVkrInstance("/R/A[1]", context.get(), nullptr).GetErrorMessage(),
              "Cannot determine Vkr instance for FormMapping: /R/A[1]\n");

    qkn::ValueMapping choice;
    choice.SetMef("/Return/Choice");
    // Toward the form the items work in reverse: the MeF text picks the item whose fixed value
    // equals it. The 2 selects OLD, and that field receives X as a mark, not the 2.
    choice.AddItem(qkn::ValueMappingItem("W2SET$W2[1].WAGES", "1", ""));
    choice.AddItem(qkn::ValueMappingItem("W2SET$W2[1].OLD", "2", ""));
    qkn::InstanceValueListMefContext two({MefValue("/Return/Choice", "2")});
    const auto chosen = choice.GetVkrInstanceValue(MefValue("/Return/Choice", "2"), context.get(), &two);
    EXPECT_EQ(chosen.GetXPath(), "W2SET$W2[1].OLD");
    EXPECT_EQ(chosen.GetValue(), "X");
    EXPECT_EQ(choice.GetVkrInstance("/Return/Choice", context.get(), &two).GetXPath(), "W2SET$W2[1].OLD");
    // No item has the value 3. Falling back to one of the two would mark a wrong field, so both
    // calls report an error, each with its own text.
    qkn::InstanceValueListMefContext three({MefValue("/Return/Choice", "3")});
    const auto none = choice.GetVkrInstanceValue(MefValue("/Return/Choice", "3"), context.get(), &three);
    EXPECT_EQ(none.GetErrorMessage(), "Cannot determine Vkr instance value for ValueMapping: /Return/Choice:");
    EXPECT_EQ(choice.GetVkrInstance("/Return/Choice", context.get(), &three).GetErrorMessage(),
              "Cannot determine Vkr instance for ValueMapping: /Return/Choice\n");
}

TEST_F(KindsTowardVkr, UuidMappingsNameTheFormsUuid)
{
    qkn::UUIDMapping uuids;
    uuids.SetMef("/Return/W2[uuid_w2]/Id");
    uuids.SetVkr("W2SET$W2[uuid_w2].WAGES");
    uuids.AddItem(qkn::UUIDMappingItem("W2SET$W2[uuid_w2].WAGES"));
    const auto value =
        uuids.GetVkrInstanceValue(MefValue("/Return/W2[" + firstUuid + "]/Id", "x"), context.get(), nullptr);
    // The exclamation mark before the last part asks for the form's UUID and not the field's
    // content. The MeF value x is not carried over, since the UUID is already in the bracket; the
    // value stays empty and is flagged.
    EXPECT_EQ(value.GetXPath(), "W2SET$W2[" + firstUuid + "]!WAGES");
    EXPECT_EQ(value.GetValue(), "");
    EXPECT_TRUE(value.IsUuidValue());
}

TEST_F(KindsTowardVkr, IndirectKeysSelectTheItemByTheKeyElement)
{
    qkn::IndirectKeyValueMapping indirect;
    indirect.SetMef("/Return/W2[uuid_w2]/Amt");
    indirect.SetVkr("W2SET$W2[uuid_w2].WAGES");
    indirect.AddItem(qkn::IndirectKeyValueMappingItem("W2SET$W2[uuid_w2].OLD", "/Return/W2[uuid_w2]/Key", "K0", ""));
    indirect.AddItem(qkn::IndirectKeyValueMappingItem("W2SET$W2[uuid_w2].WAGES", "/Return/W2[uuid_w2]/Key", "K1", ""));
    const std::string w2 = "/Return/W2[" + firstUuid + "]";
    // The key element stands beside the amount in the same W2 copy, so it is found under the
    // instance's own path. It holds k1 in lower case, and the value call still takes the second
    // item, because it compares without regard to case.
    qkn::InstanceValueListMefContext mef({MefValue(w2 + "/Key", "k1"), MefValue(w2 + "/Amt", "3.00")});
    const auto value = indirect.GetVkrInstanceValue(MefValue(w2 + "/Amt", "3.00"), context.get(), &mef);
    ASSERT_TRUE(value.IsValid()) << value.GetErrorMessage();
    EXPECT_EQ(value.GetXPath(), Address(firstUuid));
    EXPECT_EQ(value.GetValue(), "3.00");
    // The exact comparison of the instance look-up does not take k1 for K1.
    EXPECT_FALSE(indirect.GetVkrInstance(w2 + "/Amt", context.get(), &mef).IsValid());
}

} // namespace

// ---------------------------------------- index lists and partial addresses

namespace {

using Parts = std::vector<Texts>;

TEST(MappingIndexLists, GroupsPathsAddressesAndParts)
{
    qkn::Mapping field;
    field.SetMef("/R/W2[uuid_w2]/Wages");
    field.SetVkr("S$W2[uuid_w2].WAGES");
    EXPECT_EQ(field.GetGroups(), Texts{});
    field.SetGroup("/R/W2[uuid_w2]");
    EXPECT_EQ(field.GetGroups(), Texts{"/R/W2[uuid_w2]"});
    // The look-up lists drop the brackets, so an instance can be found under them whatever its
    // copy is. The parts list keeps them, since later checks need to know which levels have
    // copies.
    EXPECT_EQ(field.GetMefPaths(), Texts{"/R/W2/Wages"});
    EXPECT_EQ(field.GetVkrAddresses(), Texts{"S$W2.WAGES"});
    EXPECT_EQ(field.GetVkrAddressParts(), (Parts{{"S", "W2[uuid_w2]", "WAGES"}}));

    qkn::ValueMapping values;
    values.SetMef("/R/Kind");
    values.SetGroup("ignored");
    values.AddItem(qkn::ValueMappingItem("S$W2[uuid_w2].A", "1", "g"));
    values.AddItem(qkn::ValueMappingItem("S$W2[1].B", "2", ""));
    values.AddItem(qkn::ValueMappingItem("S$W2.C", "3", "g"));
    // Once items exist their groups count and the mapping's own is ignored. An item without a
    // group adds no entry, and equal groups are not merged, so this list cannot be matched to the
    // items by position.
    EXPECT_EQ(values.GetGroups(), (Texts{"g", "g"}));
    EXPECT_EQ(values.GetVkrAddresses(), (Texts{"S$W2.A", "S$W2.B", "S$W2.C"}));
    EXPECT_EQ(values.GetVkrAddressParts(), (Parts{{"S", "W2[uuid_w2]", "A"}, {"S", "W2[1]", "B"}, {"S", "W2", "C"}}));

    // Form items carry no group: the mapping's own counts.
    qkn::FormMapping forms;
    forms.SetGroup("/R/W2[uuid_w2]");
    forms.AddItem(qkn::FormMappingItem("S$W2[uuid_w2]"));
    EXPECT_EQ(forms.GetGroups(), Texts{"/R/W2[uuid_w2]"});
    EXPECT_EQ(forms.GetVkrAddresses(), Texts{"S$W2"});

    qkn::UUIDMapping uuids;
    uuids.SetMef("/R/W2[uuid_w2]/Id");
    uuids.AddItem(qkn::UUIDMappingItem("S$W2[uuid_w2].A"));
    // The UUID kind lists its address with the mark on the last part. It therefore does not
    // coincide with a field mapping on the same field.
    EXPECT_EQ(uuids.GetVkrAddressParts(), (Parts{{"S", "W2[uuid_w2]", "!A"}}));
}

TEST(MappingIndexLists, InstanceInformationChecks)
{
    qkn::Mapping field;
    field.SetMef("/R/W2[uuid_w2]/Box[uuid_b]/A");
    field.SetVkr("S$W2[uuid_w2]:BOX[3].A");
    EXPECT_NO_THROW(field.CheckVkrInstanceInformation({"S", "W2[1]", "BOX[x]", "A"}));
    // An empty list has nothing to compare and passes. Passing this check does not mean that an
    // address is complete.
    EXPECT_NO_THROW(field.CheckVkrInstanceInformation({}));
    // Only as far as the shorter list goes.
    EXPECT_NO_THROW(field.CheckVkrInstanceInformation({"S", "W2[1]"}));
    EXPECT_NO_THROW(field.CheckMefInstanceInformation({"R", "W2[u]", "Box[v]", "A"}));
    EXPECT_THROW(field.CheckMefInstanceInformation({"R", "W2[u]", "Box", "A"}),
                 qkn::MissingInstanceInfoDataModelException);
    try {
        field.CheckVkrInstanceInformation({"S", "W2[1]", "BOX", "A"});
        ADD_FAILURE() << "no exception";
    } catch (const qkn::MissingInstanceInfoDataModelException& e) {
        EXPECT_STREQ(e.what(), "Error: Instance information missing from: 'BOX'\n");
    }
    // Every item is compared in turn.
    qkn::ValueMapping values;
    values.AddItem(qkn::ValueMappingItem("S$W2.A", "1", ""));
    values.AddItem(qkn::ValueMappingItem("S$W2[uuid_w2].A", "2", ""));
    // The first item has no bracket at W2 and accepts the address; the second has one and refuses
    // it. One fitting item is not enough, as the check runs through them all.
    EXPECT_THROW(values.CheckVkrInstanceInformation({"S", "W2", "A"}), qkn::MissingInstanceInfoDataModelException);
    EXPECT_NO_THROW(values.CheckVkrInstanceInformation({"S", "W2[7]", "A"}));
}

// A context whose instance look-ups answer from a script (for the stops the entity never shows).
class ScriptedVkrContext : public EntityVkrContext {
public:
    using EntityVkrContext::EntityVkrContext;
    std::vector<Instance> FindInstances(const std::string& address) override
    {
        asked.push_back(address);
        // With an empty script the look-up goes to the entity as usual, so one object can serve
        // both kinds of test. With a script the answer is the same whatever is asked.
        return script.empty() ? EntityVkrContext::FindInstances(address) : script;
    }
    std::vector<Instance> FindInstancesOrDefault(const std::string& address) override
    {
        // Both look-ups have to be overridden alike; otherwise the expansion could reach the
        // entity's own data through the other one and leave the script.
        return FindInstances(address);
    }
    std::vector<Instance> script;
    Texts asked;
};

class PartialAddresses : public KindsTowardMef {
protected:
    // Puts each value into one text, its path or an exclamation mark with the error. A single
    // comparison then covers the number, the order and the failures of the results.
    Texts Paths(const std::vector<qkn::data::InstanceValue>& values)
    {
        Texts out;
        for (const auto& value : values)
            out.push_back(value.IsValid() ? value.GetXPath() : "!" + value.GetErrorMessage());
        return out;
    }
    std::string W2(const std::string& uuid) const { return "/Return/W2[" + uuid + "]"; }
    // Expanding an address needs a MeF context even when it holds no values, so this one starts
    // with an empty list.
    qkn::InstanceValueListMefContext mef{std::vector<qkn::data::InstanceValue>{}};
};

TEST_F(PartialAddresses, EveryCopyOfAPartialAddressIsMapped)
{
    struct Case {
        std::string address;
        Texts paths;
    };
    // The form set alone, or a form without a bracket, stands for both copies and lists them in
    // copy order. An address that already has its UUID yields one result and is not widened to the
    // other copy.
    const std::vector<Case> cases = {
        {"W2SET", {W2(firstUuid) + "/Wages", W2(secondUuid) + "/Wages"}},
        {"W2SET$W2", {W2(firstUuid) + "/Wages", W2(secondUuid) + "/Wages"}},
        {"W2SET$W2[" + secondUuid + "].WAGES", {W2(secondUuid) + "/Wages"}},
        // A complete form address stands for the mapped field of the form.
        {"W2SET$W2[" + firstUuid + "]", {W2(firstUuid) + "/Wages"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Paths(wages.GetMefInstanceValuesForVkr(c.address, context.get(), &mef)), c.paths) << c.address;
    const auto values = wages.GetMefInstanceValuesForVkr("W2SET$W2", context.get(), &mef);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].GetValue(), "5000.00");
    // Resolving a single complete value accepts a null MeF context, but expanding a partial
    // address does not and throws.
    EXPECT_THROW((void)wages.GetMefInstanceValuesForVkr("W2SET$W2", context.get(), nullptr),
                 qkn::MappingException);
}

TEST_F(PartialAddresses, ExpandedPathsGoIntoTheNodeList)
{
    qkn::data::MultiCopyInstanceNodeList nodes;
    mef.SetMultiCopyInstanceNodeList(&nodes);
    (void)wages.GetMefInstanceValuesForVkr("W2SET$W2", context.get(), &mef);
    // The context belongs to the fixture and outlives the local list, so the pointer is taken back
    // before the list goes out of scope.
    mef.SetMultiCopyInstanceNodeList(nullptr);
    Texts roots;
    for (const auto& node : nodes)
        roots.push_back(node->GetName());
    // The nodes are named after the copy level and not the field, so later values of the same copy
    // can find their place under one node.
    EXPECT_EQ(roots, (Texts{W2(firstUuid), W2(secondUuid)}));
}

TEST_F(PartialAddresses, TheGroupPathOfACopyIsItsMefLevel)
{
    const std::string copy = "W2SET$W2[" + secondUuid + "]";
    // The path of a copy reaches down to the level its UUID names. For detail that is also W2,
    // because uuid_d has no counterpart in the address and the path cannot go deeper. An address
    // without a bracket, or of a foreign form, gives an empty path and no exception.
    EXPECT_EQ(qkn::GetMefGroupPath(wages, copy, context.get(), &mef), W2(secondUuid));
    EXPECT_EQ(qkn::GetMefGroupPath(detail, copy + ".WAGES", context.get(), &mef), W2(secondUuid));
    EXPECT_EQ(qkn::GetMefGroupPath(wages, "W2SET$W2", context.get(), &mef), "");
    EXPECT_EQ(qkn::GetMefGroupPath(wages, "OTHER$X[1]", context.get(), &mef), "");
    // A copy whose read gives nothing is still registered through its group.
    ScriptedVkrContext scripted(mEntity.get());
    scripted.script = {Instance(copy)};
    qkn::Mapping none;
    none.SetMef("/Return/W2[uuid_w2]/Wages");
    none.SetVkr("W2SET$W2[uuid_w2].WAGES");
    qkn::data::MultiCopyInstanceNodeList nodes;
    mef.SetMultiCopyInstanceNodeList(&nodes);
    (void)none.GetMefInstanceValuesForVkr("W2SET$W2", &scripted, &mef);
    mef.SetMultiCopyInstanceNodeList(nullptr);
    ASSERT_FALSE(nodes.empty());
    EXPECT_EQ(nodes.front()->GetName(), W2(secondUuid));
}

TEST_F(PartialAddresses, AContextThatMakesNoProgressStops)
{
    ScriptedVkrContext scripted(mEntity.get());
    const std::string partial = "W2SET$W2";
    // The first scripted answer is the question itself. Expanding it again would go on without
    // end, so the expansion stops with an error for that address. The complete address after it is
    // not used, and the error is the sole result.
    scripted.script = {Instance(partial), Instance(Address(firstUuid))};
    const auto values = wages.GetMefInstanceValuesForVkr(partial, &scripted, &mef);
    EXPECT_EQ(Paths(values), Texts{"!Cannot determine instance for: W2SET$W2"});
    EXPECT_EQ(values[0].GetXPath(), partial);
    std::vector<qkn::data::InstanceValue> read;
    wages.GetVkrInstanceValuesForVkr(read, partial, &scripted, &mef);
    EXPECT_EQ(Paths(read), Texts{"!Cannot determine instance for: W2SET$W2"});

    // An instance that has no UUID address is skipped.
    scripted.script = {Instance("W2SET$W2:X.WAGES")};
    EXPECT_EQ(Paths(wages.GetMefInstanceValuesForVkr(partial, &scripted, &mef)), Texts{});

    // Error instances pass on; placeholder copies are skipped for value mappings without fixed indexes.
    Instance failed("W2SET$W2[9].WAGES");
    // Three answers take three ways. The failed one is passed on with its own text, copy 0 is
    // skipped as a placeholder, and copy 1 is resolved to the first form's UUID.
    failed.SetError("gone");
    scripted.script = {failed, Instance("W2SET$W2[0].WAGES"), Instance("W2SET$W2[1].WAGES")};
    qkn::ValueMapping has;
    has.SetMef("/Return/W2[uuid_w2]/HasWages");
    has.AddItem(qkn::ValueMappingItem("W2SET$W2[uuid_w2].WAGES", "X", ""));
    EXPECT_EQ(Paths(has.GetMefInstanceValuesForVkr(partial, &scripted, &mef)),
              (Texts{"!gone", W2(firstUuid) + "/HasWages"}));
}

// Answers the queries in turn with the form set and with the partial address itself: neither fixes a level.
class AlternatingVkrContext : public EntityVkrContext {
public:
    using EntityVkrContext::EntityVkrContext;
    std::vector<Instance> FindInstances(const std::string&) override
    {
        // The counter is raised before the test, so the first answer is the form set and the
        // second the form without a bracket, and so on. Each answer differs from the address just
        // asked, so comparing with the last question alone would not notice the circle.
        return {Instance(++calls % 2 == 1 ? "W2SET" : "W2SET$W2")};
    }
    std::vector<Instance> FindInstancesOrDefault(const std::string& address) override { return FindInstances(address); }
    // Addresses pass through unchanged, so the expansion compares exactly the texts given by the
    // look-up above.
    std::string ToQknAddress(const std::string& address) override { return address; }
    int calls = 0;
};

TEST_F(PartialAddresses, AnInstanceAlreadyBeingExpandedIsNotExpandedAgain)
{
    AlternatingVkrContext alternating(mEntity.get());
    const auto values = wages.GetMefInstanceValuesForVkr("W2SET$W2", &alternating, &mef);
    // The path through the calls is W2SET$W2, then W2SET, then W2SET$W2 again, which is still
    // being expanded. It is not entered a second time and the error names W2SET, whose expansion
    // led nowhere. Two look-ups are the proof that it stopped there.
    EXPECT_EQ(Paths(values), Texts{"!Cannot determine instance for: W2SET"});
    EXPECT_EQ(alternating.calls, 2);
}

TEST_F(PartialAddresses, FormValuesThroughTheReadConstraints)
{
    std::vector<qkn::data::InstanceValue> read;
    wages.GetVkrInstanceValuesForVkr(read, "W2SET$W2", context.get(), nullptr);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].GetXPath(), Address(firstUuid));
    EXPECT_EQ(read[0].GetValue(), "5000.00");
    // A blank field is still listed for its copy, valid but without a value, so the number of
    // results matches the number of copies.
    EXPECT_EQ(read[1].GetXPath(), Address(secondUuid));
    EXPECT_FALSE(read[1].HasValue());

    qkn::MappingConstraint constraint;
    constraint.SetType("read");
    constraint.AddExists("", "W2SET$W2.OLD", "", false, "and");
    qkn::Mapping guarded(wages);
    guarded.AddReadConstraint(&constraint);
    Map()->SetValue(Address(firstUuid), "/Return/W2[stale]/Wages");
    // The list held two entries from the earlier call and holds one now: the call replaces its
    // content and does not append. The constraint's failure appears as an error value, and the
    // planted pair is forgotten just as on the way to MeF.
    guarded.GetVkrInstanceValuesForVkr(read, "W2SET$W2[" + firstUuid + "].WAGES", context.get(), nullptr);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_FALSE(read[0].IsValid());
    EXPECT_EQ(Map()->GetMefInstance(Address(firstUuid)), "");
}

TEST_F(PartialAddresses, MefPathsFindTheirInstancesThroughTheFormData)
{
    struct Case {
        std::string path;
        Texts paths;
    };
    const std::vector<Case> cases = {
        {"/Return/W2/Wages", {W2(firstUuid) + "/Wages", W2(secondUuid) + "/Wages"}},
        {W2(secondUuid) + "/Wages", {W2(secondUuid) + "/Wages"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Paths(wages.GetMefInstanceValuesForMef(c.path, context.get(), &mef)), c.paths) << c.path;

    // Two items share the MeF path: the filled one gives the value, a copy filling neither is listed once, empty.
    qkn::clear_instance_map(context.get());
    // Both items lead to one MeF path. In the first copy WAGES is filled and OLD blank, and W must
    // win over the empty result of the other item. In the second copy both are blank, and their
    // two empty results are joined into one.
    qkn::ValueMapping kind;
    kind.SetMef("/Return/W2[uuid_w2]/Kind");
    kind.AddItem(qkn::ValueMappingItem("W2SET$W2[uuid_w2].WAGES", "W", ""));
    kind.AddItem(qkn::ValueMappingItem("W2SET$W2[uuid_w2].OLD", "O", ""));
    const auto kinds = kind.GetMefInstanceValuesForMef("/Return/W2/Kind", context.get(), &mef);
    ASSERT_EQ(Paths(kinds), (Texts{W2(firstUuid) + "/Kind", W2(secondUuid) + "/Kind"}));
    EXPECT_EQ(kinds[0].GetValue(), "W");
    EXPECT_FALSE(kinds[1].HasValue());
    // A complete path of a copy filling neither gives that one empty value.
    const auto empty = kind.GetMefInstanceValuesForMef(W2(secondUuid) + "/Kind", context.get(), &mef);
    ASSERT_EQ(Paths(empty), Texts{W2(secondUuid) + "/Kind"});
    EXPECT_FALSE(empty[0].HasValue());

    qkn::data::MultiCopyInstanceNodeList nodes;
    mef.SetMultiCopyInstanceNodeList(&nodes);
    (void)wages.GetMefInstanceValuesForMef(W2(firstUuid) + "/Wages", context.get(), &mef);
    mef.SetMultiCopyInstanceNodeList(nullptr);
    // The path names one copy, so one node is made, although the form set has a second copy.
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0]->GetName(), W2(firstUuid));
}

TEST_F(PartialAddresses, MefPathsBackToTheFormData)
{
    std::vector<qkn::data::InstanceValue> out;
    wages.GetVkrInstancesForMef(out, "/Return/W2/Wages", context.get(), &mef, false);
    // A path without a bracket gives the address of each copy in copy order. The next call asks
    // for one copy and reuses the list, which must then hold that address alone.
    EXPECT_EQ(Paths(out), (Texts{Address(firstUuid), Address(secondUuid)}));
    wages.GetVkrInstancesForMef(out, W2(secondUuid) + "/Wages", context.get(), &mef, false);
    EXPECT_EQ(Paths(out), Texts{Address(secondUuid)});

    qkn::data::InstanceValue amount(W2(secondUuid) + "/Wages");
    amount.SetValue("12.00");
    qkn::data::InstanceValue other("/Return/Other");
    other.SetValue("1");
    // This call starts from the values in the MeF context and not from the forms. The amount fits
    // the requested path with its bracket set aside, /Return/Other does not, and the first copy is
    // missing because the context has no value for it.
    qkn::InstanceValueListMefContext values({amount, other});
    wages.GetVkrInstanceValuesForMef(out, "/Return/W2/Wages", context.get(), &values);
    ASSERT_EQ(Paths(out), Texts{Address(secondUuid)});
    EXPECT_EQ(out[0].GetValue(), "12.00");
    EXPECT_THROW(wages.GetVkrInstanceValuesForMef(out, "/Return/W2/Wages", context.get(), nullptr),
                 qkn::MappingException);
}

// ------------------------------------------------------ the group path's check

// What a call gave: its text, or the failure's kind and whole text.
template <class Call>
std::string OutcomeOf(Call call)
{
    try {
        return "= " + call();
    } catch (const std::exception& e) {
        // The type name is taken through the reference, so it is that of the exception actually
        // thrown and not of the base class. Two outcomes are thus equal when both the kind and the
        // whole text agree. Something thrown that is not a std::exception passes through and fails
        // the test.
        return std::string("! ") + typeid(e).name() + " " + e.what();
    }
}

// Texts of 1 to most pieces drawn at random, the same draws every run.
class PieceDraw {
public:
    explicit PieceDraw(std::vector<std::string> from) : pieces(std::move(from)) {}
    // The engine's sequence is fixed by the standard, and the remainder keeps the draws equal with
    // every library; the standard distributions may differ between them. The argument must not be
    // 0, as it is the divisor.
    uint32_t Next(uint32_t n) { return static_cast<uint32_t>(engine() % n); }
    std::string Text(size_t most)
    {
        std::string out;
        // At least one piece is drawn and at most the given number. With a list that has an empty
        // piece the text can still come out empty.
        const size_t n = 1 + Next(static_cast<uint32_t>(most));
        for (size_t i = 0; i < n; ++i)
            out += pieces[Next(static_cast<uint32_t>(pieces.size()))];
        return out;
    }

private:
    std::vector<std::string> pieces;
    std::mt19937 engine{234};
};

// A reader with no node list only checks the group path: it must fail exactly where building it fails.
TEST(MefGroupPathCheck, FailsAsBuildingThePathFailsOnGeneratedMappings)
{
    // Brackets, separators and names are separate pieces, so most drawn texts are malformed in
    // varied ways, such as unclosed brackets or separators in a row. These reach the failures that
    // the check has to share with the building of the path.
    const std::vector<std::string> pieces = {"W2SET", "$", "W2", "[", "]", "uuid_w2", "uuid_x", "1",  "0",
                                             ".",     ":", "WAGES", "/", "S",  "[uuid_w2]", "[1]", "!"};
    const std::vector<std::string> mefPaths = {"/Return/W2[uuid_w2]/Wages", "/Return/W2[uuid_w2]/Box[uuid_x]/A",
                                               "/Return/W2/Wages", "/Return/X[uuid_x]"};
    PieceDraw draw(pieces);
    const auto next = [&draw](uint32_t n) { return draw.Next(n); };
    const auto text = [&draw](size_t most) { return draw.Text(most); };
    // Well-formed shapes too, so that the matched-item branch runs.
    const std::vector<std::string> shapes = {"W2SET$W2[uuid_w2].WAGES", "W2SET$W2[uuid_w2]:S[uuid_x].WAGES",
                                             "W2SET$W2[1].WAGES", "W2SET$W2.WAGES"};
    size_t failures = 0;
    size_t built = 0;
    for (int round = 0; round < 3000; ++round) {
        std::unique_ptr<qkn::MappingBase> mapping;
        try {
            if (next(2) == 0) {
                auto plain = std::make_unique<qkn::Mapping>();
                plain->SetMef(mefPaths[next(static_cast<uint32_t>(mefPaths.size()))]);
                // Half the mappings take a well-formed address, as a random one seldom matches
                // anything. The mapping is moved into the outer pointer once it is complete, so
                // one that throws while being set up is freed and not used.
                plain->SetVkr(next(2) == 0 ? shapes[next(4)] : text(8));
                mapping = std::move(plain);
            } else {
                auto uuids = std::make_unique<qkn::UUIDMapping>();
                uuids->SetMef(mefPaths[next(static_cast<uint32_t>(mefPaths.size()))]);
                uuids->SetVkr(shapes[next(4)]);
                const uint32_t items = 1 + next(3);
                for (uint32_t i = 0; i < items; ++i)
                    uuids->AddItem(qkn::UUIDMappingItem(next(2) == 0 ? shapes[next(4)] : text(8)));
                mapping = std::move(uuids);
            }
        } catch (const std::exception&) {
            // A setter may refuse a malformed text by itself. There is no mapping to compare then,
            // so the round is skipped and fewer than 3000 comparisons are made.
            continue;
        }
        std::string address = next(3) == 0 ? text(10) : shapes[next(4)];
        // Replacing zero characters is an insertion. In half the rounds nothing or a3f0 goes in
        // behind the first bracket, or at the start when there is none: W2SET$W2[1].WAGES can
        // become W2SET$W2[a3f01].WAGES, so that the bracket no longer holds a plain copy number.
        if (next(2) == 0)
            address.replace(address.find('[') == std::string::npos ? 0 : address.find('[') + 1, 0,
                            next(2) == 0 ? "" : "a3f0");
        // Both contexts are null, so the outcome depends on the mapping and the address alone.
        // That is also all the check receives, which makes the two comparable.
        const std::string full = OutcomeOf([&] { return qkn::GetMefGroupPath(*mapping, address, nullptr, nullptr); });
        const std::string checked = OutcomeOf([&] {
            qkn::CheckMefGroupPath(*mapping, address);
            return std::string();
        });
        if (full[0] == '!') {
            ++failures;
            EXPECT_EQ(checked, full) << address;
        } else {
            // A success longer than its two-character mark has a path in it. Empty paths are valid
            // results too, but counting them would let the test pass without a path ever being
            // built.
            built += full.size() > 2 ? 1 : 0;
            EXPECT_EQ(checked, "= ") << address << " built " << full;
        }
    }
    // Both branches must have been exercised for the comparison to mean anything.
    EXPECT_GT(failures, 0u);
    EXPECT_GT(built, 0u);
}

// Issue #234: one checker serves every copy of a mapping: each address, in turn, fails or passes
// with the same exception kind and text as the plain check, also after an item failed before.
TEST(MefGroupPathCheck, OneCheckerForManyAddressesFailsAsThePlainCheck)
{
    const std::vector<std::string> pieces = {"W2SET", "$", "W2", "[", "]", "uuid_w2", "uuid_x", "1",  "0",
                                             ".",     ":", "WAGES", "/", "S",  "[uuid_w2]", "[1]", "!"};
    const std::vector<std::string> shapes = {"W2SET$W2[uuid_w2].WAGES", "W2SET$W2[uuid_w2]:S[uuid_x].WAGES",
                                             "W2SET$W2[1].WAGES", "W2SET$W2.WAGES", "W2SET$W2[a3f0]:S[1].WAGES"};
    PieceDraw draw(pieces);
    const auto next = [&draw](uint32_t n) { return draw.Next(n); };
    const auto text = [&draw](size_t most) { return draw.Text(most); };
    size_t failures = 0;
    size_t passes = 0;
    for (int round = 0; round < 1500; ++round) {
        std::unique_ptr<qkn::MappingBase> mapping;
        try {
            if (next(3) == 0) {
                auto plain = std::make_unique<qkn::Mapping>();
                plain->SetMef("/Return/W2[uuid_w2]/Wages");
                // The range drawn here has to equal the number of shapes, five in this test: a
                // smaller one would leave out the last shape and a larger one would read past the
                // end.
                plain->SetVkr(next(2) == 0 ? shapes[next(5)] : text(8));
                mapping = std::move(plain);
            } else {
                auto uuids = std::make_unique<qkn::UUIDMapping>();
                uuids->SetMef("/Return/W2[uuid_w2]/Box[uuid_x]/A");
                uuids->SetVkr(shapes[next(5)]);
                const uint32_t items = 1 + next(4);
                for (uint32_t i = 0; i < items; ++i)
                    uuids->AddItem(qkn::UUIDMappingItem(next(3) == 0 ? text(8) : shapes[next(5)]));
                mapping = std::move(uuids);
            }
        } catch (const std::exception&) {
            continue;
        }
        // One checker lives through all addresses of the round and works on the mapping, which the
        // outer pointer keeps alive. Whatever it remembers from one address must not change its
        // answer to the next.
        qkn::MefGroupPathChecker checker(*mapping);
        const uint32_t addresses = 1 + next(12);
        for (uint32_t a = 0; a < addresses; ++a) {
            const std::string address = next(4) == 0 ? text(10) : shapes[next(5)];
            const std::string plain = OutcomeOf([&] {
                qkn::CheckMefGroupPath(*mapping, address);
                return std::string();
            });
            const std::string kept = OutcomeOf([&] {
                checker.Check(address);
                return std::string();
            });
            // A fatal check, unlike in the test above: once the kept checker has gone wrong, the
            // addresses after it would report the same cause again. The round and the address
            // number are printed to find the first difference.
            ASSERT_EQ(kept, plain) << "round " << round << " address " << a << ": " << address;
            (plain[0] == '!' ? failures : passes) += 1;
        }
    }
    EXPECT_GT(failures, 0u);
    EXPECT_GT(passes, 0u);
}

// ------------------------------------------------------------ the MeF path pattern

// The plain test the pattern stands for: both paths taken apart on every call.
bool PlainMefPathMatches(const std::string& requested, const std::string& instance)
{
    // The steps are views into the given texts and copy nothing, so they are valid as long as the
    // two arguments are, which covers the whole function.
    const auto steps = [](std::string_view text) {
        std::vector<std::string_view> out;
        qkn::ForEachPiece(text, "/", [&](std::string_view step) { out.push_back(step); });
        return out;
    };
    const std::vector<std::string_view> x = steps(requested);
    const std::vector<std::string_view> y = steps(instance);
    // The request may be shorter than the instance and then matches as a prefix: /Return matches
    // /Return/Wages. An instance with fewer steps than the request cannot match.
    if (y.size() < x.size())
        return false;
    for (size_t i = 0; i < x.size(); ++i) {
        // Steps without any bracket are compared as they stand. This also keeps them away from the
        // calls below, which can throw on malformed brackets.
        if (!qkn::data::HasBracketCharacter(x[i]) && !qkn::data::HasBracketCharacter(y[i])) {
            if (x[i] != y[i])
                return false;
            continue;
        }
        // The instance's step first: the order the comparison has always been evaluated in here.
        const std::string yPlain = qkn::data::RemovePredicates(y[i]);
        if (qkn::data::RemovePredicates(x[i]) != yPlain)
            return false;
        // Brackets bind in one direction. The request W2 matches W2[a1] and W2[b2], as it asks for
        // no certain copy, while the request W2[a1] does not match W2[b2] or a bare W2.
        const BracketIndexes wanted = qkn::ExtractBracketIndexes(x[i], std::string_view());
        if (!wanted.empty() && qkn::ExtractBracketIndexes(y[i], std::string_view()) != wanted)
            return false;
    }
    return true;
}

TEST(MefPathPatternTest, MatchesAndFailsAsThePlainTestOnGeneratedPaths)
{
    // The slash is listed twice so that it is drawn twice as often and paths get several steps.
    // The empty piece makes some of the texts shorter and can leave an appended text unchanged.
    const std::vector<std::string> pieces = {"/", "/", "Return", "W2", "Wages", "[", "]", "[a1]", "[b2]",
                                             "[1]", "a1", "b2", ":", "$", "", "[a1][b2]", "Box"};
    PieceDraw draw(pieces);
    const auto next = [&draw](uint32_t n) { return draw.Next(n); };
    const auto text = [&draw](size_t most) { return draw.Text(most); };
    size_t matched = 0;
    size_t failed = 0;
    size_t sameFailed = 0;
    for (int round = 0; round < 2000; ++round) {
        const std::string requested = text(9);
        // The pattern is made outside the part that records outcomes. Its constructor must
        // therefore accept malformed requests too, and a failure has to wait until Matches is
        // called, where the plain test fails as well.
        const qkn::MefPathPattern pattern(requested);
        // Instances drawn from the request itself too, so that matches are common.
        for (int n = 0; n < 10; ++n) {
            // Purely random instances would seldom match. Half the time the request itself is
            // offered, and half of those get one more piece, which gives longer instances that
            // still begin like the request as well as steps changed at their end.
            std::string instance = next(2) == 0 ? text(12) : requested;
            if (instance == requested && next(2) == 0)
                instance += pieces[next(static_cast<uint32_t>(pieces.size()))];
            const std::string plain = OutcomeOf([&] { return std::string(PlainMefPathMatches(requested, instance) ? "1" : "0"); });
            const std::string kept = OutcomeOf([&] { return std::string(pattern.Matches(instance) ? "1" : "0"); });
            EXPECT_EQ(kept, plain) << requested << " | " << instance;
            // A match, a failure of any kind and a failure on the request itself are counted
            // separately. The checks after the loops need all three, because agreement on plain
            // mismatches alone would prove little.
            matched += plain == "= 1" ? 1 : 0;
            failed += plain[0] == '!' ? 1 : 0;
            // The request offered as its own candidate takes a shorter way: its failures too.
            sameFailed += instance == requested && plain[0] == '!' ? 1 : 0;
        }
    }
    EXPECT_GT(matched, 0u);
    EXPECT_GT(failed, 0u);
    EXPECT_GT(sameFailed, 0u);
}

} // namespace
