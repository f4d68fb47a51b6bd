// The mapping manager: reading artifacts, the indexes, the look-ups and the form set by tax year.
#include "Src/High/QKN/Mapping/qknMappingMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <memory_resource>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/QKN/DataModel/qknProvid.h"
#include "Src/High/QKN/Mapping/qknMefCtx.h"
#include "Src/High/QKN/Mapping/qknMappingIds.h"
#include "Src/High/QKN/Mapping/qknVkrCtx.h"
#include "Src/QKN/DataModel/src/QknException.h"
#include "System/src/ApiBus.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/High/FE/FormEng/feEngineFixture.h"

namespace {

using qkn::MappingMgr;
using Texts = std::vector<std::string>;
// The record lists as plain vectors, to compare.
Texts TextsOf(qkn::PartList parts) { return Texts(parts.begin(), parts.end()); }
qkn::BracketIndexes IndexesOf(qkn::IndexList indexes) { return qkn::BracketIndexes(indexes.begin(), indexes.end()); }

// Puts the body in one MappingDefinitions container and the constraints beside it, ahead of it and
// outside it. Definitions are read from there even when no container exists. A failure in
// FromArtifact passes through to the test.
std::unique_ptr<MappingMgr> Read(const std::string& body, const std::string& constraints = "")
{
    return MappingMgr::FromArtifact("<Artifact>" + constraints + "<MappingDefinitions>" + body +
                                    "</MappingDefinitions></Artifact>");
}

// Picks the mappings of one kind by dynamic_cast and keeps the order of GetMappings(), so tests
// may address them as [0] and [1]. The pointers are borrowed and die with the manager. Form
// mappings can't be had this way, because the manager holds them in a list of their own.
template <class Kind>
std::vector<const Kind*> Of(const MappingMgr& manager)
{
    std::vector<const Kind*> out;
    for (const auto& m : manager.GetMappings())
        if (const auto* k = dynamic_cast<const Kind*>(m.get()))
            out.push_back(k);
    return out;
}

// Sorted, so that a test states which keys exist and not the order in which the index lists them.
Texts Keys(const qkn::MappingIndex& index)
{
    Texts out = index.Keys();
    std::sort(out.begin(), out.end());
    return out;
}

// Duplicates stay in: two mappings with the same path give two entries, so the comparison also
// counts them.
Texts MefsOf(const std::vector<const qkn::ConcreteMappingBase*>& list)
{
    Texts out;
    for (const auto* m : list)
        out.push_back(m->GetMef());
    std::sort(out.begin(), out.end());
    return out;
}

// ------------------------------------------------------------- the artifact

TEST(MappingArtifact, WithoutAContainerOnlyTheConstraintDefinitionsAreRead)
{
    // The Mapping element sits directly under the root, outside any container, and so yields
    // nothing, neither in the list nor in the path look-up.
    const auto manager = MappingMgr::FromArtifact(
        R"(<A><ConstraintDefinition mef="/R/W2" vkr="S$W2"/><Mapping mef="/R/X" vkr="S$F.X"/></A>)");
    EXPECT_EQ(manager->GetConstraintDefinitions().size(), 1u);
    EXPECT_TRUE(manager->GetMappings().empty());
    EXPECT_TRUE(manager->GetMappingsForXPath("/R/X").empty());
}

TEST(MappingArtifact, ElementsMergeOrStayApartByKind)
{
    // The two value mappings differ only in the bracket "[x]", which doesn't count for the path,
    // so they become one mapping with two items. The second "!U" element falls on the same path as
    // well but adds no item: the first address, S$F!U, stays. Plain mappings are never joined,
    // even on an equal path.
    const auto manager = Read(R"(
        <ValueMapping mef="/R/Kind" vkr="S$F.A" value="1"/>
        <ValueMapping mef="/R[x]/Kind" vkr="S$F.B" value="2"/>
        <Mapping mef="/R/Id" vkr="S$F!U"/>
        <Mapping mef="/R[1]/Id" vkr="S$G!U"/>
        <Mapping mef="/R/Amt" vkr="S$F.AMT"/>
        <Mapping mef="/R/Amt" vkr="S$F.AMT2"/>
        <FormMapping mef="/R/W2[uuid_w]" vkr="S$W2[uuid_w]"/>
        <FormMapping mef="/R/W2[uuid_w]" vkr="S$W2C[uuid_w]"/>)");
    const auto values = Of<qkn::ValueMapping>(*manager);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0]->GetItems().size(), 2u);
    ASSERT_EQ(manager->GetUuidMappings().size(), 1u);
    EXPECT_EQ(manager->GetUuidMappings()[0]->GetItems().size(), 1u);
    EXPECT_EQ(manager->GetUuidMappings()[0]->GetVkr(), "S$F!U");
    EXPECT_EQ(Of<qkn::Mapping>(*manager).size(), 2u);
    ASSERT_EQ(manager->GetFormMappings().size(), 1u);
    EXPECT_EQ(manager->GetFormMappings()[0]->GetItems().size(), 2u);
    // Form mappings are kept apart from the other kinds.
    EXPECT_EQ(manager->GetMappings().size(), 4u);
}

TEST(MappingArtifact, ConditionsTakeTheirDefaultLogicAndTheirValue)
{
    // The first Exists has both attributes: "value" wins and nothing is negated. The second has
    // "value_not" alone, so its text becomes the value and the negate flag is set. The third has
    // neither and ends with an empty value, not negated. Without a logic attribute Exists takes
    // "or" and MatchValues takes "and".
    const auto manager = Read("", R"(
        <ConstraintDefinition mef="/R" vkr="S" type="read">
          <MatchValues mef="/R/M" value="m"/>
          <Exists mef="/R/A" value="1" value_not="2"/>
          <Exists mef="/R/B" value_not="2" logic="nand"/>
          <Exists mef="/R/C"/>
        </ConstraintDefinition>)");
    ASSERT_EQ(manager->GetConstraintDefinitions().size(), 1u);
    const qkn::MappingConstraint& c = *manager->GetConstraintDefinitions()[0];
    ASSERT_EQ(c.GetExistsConditions().size(), 3u);
    EXPECT_EQ(c.GetExistsConditions()[0].GetValue(), "1");
    EXPECT_FALSE(c.GetExistsConditions()[0].GetNegate());
    EXPECT_EQ(c.GetExistsConditions()[0].GetLogic(), "or");
    EXPECT_EQ(c.GetExistsConditions()[1].GetValue(), "2");
    EXPECT_TRUE(c.GetExistsConditions()[1].GetNegate());
    EXPECT_EQ(c.GetExistsConditions()[1].GetLogic(), "nand");
    EXPECT_EQ(c.GetExistsConditions()[2].GetValue(), "");
    EXPECT_FALSE(c.GetExistsConditions()[2].GetNegate());
    ASSERT_EQ(c.GetMatchValuesConditions().size(), 1u);
    EXPECT_EQ(c.GetMatchValuesConditions()[0].GetLogic(), "and");
}

// A definition's path and address cover a mapping's only up to a step's or a part's end: "Wage"
// is no beginning of "WagesAmt", and "S$F" none of "S$FX".
TEST(MappingArtifact, ConstraintsAttachOnWholeStepsAndByType)
{
    // Path and address must both be covered. The first two mappings are, the second because
    // brackets are left out of the comparison: Wage[uuid_1]/Amt lies below Wage. The third fails
    // on its path, the fourth on the form set T and the fifth on the form FX.
    const auto manager = Read(R"(
        <Mapping mef="/Return/ReturnData/IRSW2/Wage" vkr="S$F.WAGE"/>
        <Mapping mef="/Return/ReturnData/IRSW2/Wage[uuid_1]/Amt" vkr="S$F[uuid_1].AMT"/>
        <Mapping mef="/Return/ReturnData/IRSW2/WagesAmt" vkr="S$F.WAGESAMT"/>
        <Mapping mef="/Return/ReturnData/IRSW2/Wage/Other" vkr="T$F.X"/>
        <Mapping mef="/Return/ReturnData/IRSW2/Wage/Else" vkr="S$FX.Y"/>)",
                              R"(<ConstraintDefinition mef="/Return/ReturnData/IRSW2/Wage" vkr="S$F" type="read"/>
                                 <ConstraintDefinition mef="/Return/ReturnData/IRSW2/Wage" vkr="S$F" type="Read"/>)");
    const auto plain = Of<qkn::Mapping>(*manager);
    ASSERT_EQ(plain.size(), 5u);
    const Texts expected{"1", "1", "0", "0", "0"};
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(std::to_string(plain[i]->GetReadConstraints().size()), expected[i]) << plain[i]->GetMef();
        // "Read" with a capital is no read constraint.
        EXPECT_EQ(std::to_string(plain[i]->GetConstraints().size()), expected[i]) << plain[i]->GetMef();
    }
}

TEST(MappingArtifact, MultiCopyMappingsMergeUnlessAConstraintSeparatesTheirGroups)
{
    // All three elements share one path, with group "a" once and "b" twice. With no constraint
    // they merge into one mapping of three items.
    const std::string body = R"(
        <MultiCopyToSingleCopyMapping mef="/R/W2[uuid_w]/Box12[uuid_b]/Code" vkr="S$W2[uuid_w].C1" group="a"/>
        <MultiCopyToSingleCopyMapping mef="/R/W2[uuid_w]/Box12[uuid_b]/Code" vkr="S$W2[uuid_w].C2" group="b"/>
        <MultiCopyToSingleCopyMapping mef="/R/W2[uuid_w]/Box12[uuid_b]/Code" vkr="S$W2[uuid_w].C3" group="b"/>)";
    const auto merged = Read(body);
    ASSERT_EQ(Of<qkn::MultiCopyToSingleCopyMapping>(*merged).size(), 1u);
    EXPECT_EQ(Of<qkn::MultiCopyToSingleCopyMapping>(*merged)[0]->GetItems().size(), 3u);
    // The merged mapping is entered under its item's group as well, here once for "a".
    EXPECT_EQ(merged->GetMappingsByGroup().at("a").size(), 1u);

    // This definition covers both the path and the address of the elements, brackets aside. Now
    // only items of the same group may share a mapping, which gives one item for "a" and two for
    // "b".
    const auto apart = Read(body, R"(<ConstraintDefinition mef="/R/W2" vkr="S$W2"/>)");
    const auto kinds = Of<qkn::MultiCopyToSingleCopyMapping>(*apart);
    ASSERT_EQ(kinds.size(), 2u);
    EXPECT_EQ(kinds[0]->GetItems().size(), 1u);
    EXPECT_EQ(kinds[1]->GetItems().size(), 2u);
    // Compares addresses, not contents: the mapping points at the manager's own group map and so
    // must not be used after the manager is gone.
    EXPECT_EQ(kinds[1]->GetMappingsByGroup(), &apart->GetMappingsByGroup());
}

TEST(MappingArtifact, AnIndirectKeyValueElementWithoutGroupMayLackOneIndexOnly)
{
    // The path has three index variables and the address only uuid_a, so uuid_b and uuid_c have no
    // counterpart. That is one more than an element without a group may lack.
    const std::string three = R"(<IndirectKeyValueMapping mef="/R/A[uuid_a]/B[uuid_b]/C[uuid_c]/V" key="/R/K"
                                  vkr="S$F[uuid_a].V" value="x"/>)";
    try {
        (void)Read(three);
        FAIL() << "no exception";
    } catch (const qkn::MissingInstanceInfoDataModelException& e) {
        EXPECT_EQ(std::string(e.what()), "Error: Too many extra mef multicopy items for IndirectKeyValueMapping: "
                                         "'/R/A[uuid_a]/B[uuid_b]/C[uuid_c]/V'\n");
    }
    // Here only uuid_b has no counterpart in the address, which is the most that is allowed.
    EXPECT_NO_THROW((void)Read(R"(<IndirectKeyValueMapping mef="/R/A[uuid_a]/B[uuid_b]/V" key="/R/K"
                                  vkr="S$F[uuid_a].V" value="x"/>)"));
    // The same two surplus variables as in the first case, but the group attribute lifts the
    // limit. The key is written with a bracket, and it is still found as "/R/K" and matched with
    // the plain mapping on that path.
    const auto grouped = Read(R"(<IndirectKeyValueMapping mef="/R/A[uuid_a]/B[uuid_b]/C[uuid_c]/V" key="/R/K[x]"
                                  vkr="S$F[uuid_a].V" value="x" group="g"/>
                                  <Mapping mef="/R/K" vkr="S$F.K"/>)");
    const auto kinds = Of<qkn::IndirectKeyValueMapping>(*grouped);
    ASSERT_EQ(kinds.size(), 1u);
    EXPECT_TRUE(grouped->IsIndirectKeyPath("/R/K"));
    EXPECT_TRUE(kinds[0]->GetItems()[0].GetKeyHasMappings());
    // The list of mappings that share a key includes the mapping itself, so a key used once gives
    // a list of one and not an empty one.
    ASSERT_EQ(kinds[0]->GetMappingsSharingKey().size(), 1u);
    EXPECT_EQ(kinds[0]->GetMappingsSharingKey()[0], kinds[0]);
}

TEST(MappingArtifact, EachContainerReadsEveryElementAgain)
{
    // Each container makes the reader go through the elements of the whole document, not just
    // through its own children. Two containers therefore read both elements twice.
    const auto manager = MappingMgr::FromArtifact(R"(<A>
        <MappingDefinitions><Mapping mef="/R/Amt" vkr="S$F.AMT"/></MappingDefinitions>
        <MappingDefinitions><FormMapping mef="/R/W2" vkr="S$W2"/></MappingDefinitions></A>)");
    // The plain mapping is made twice; the form mapping merges and gains its item twice.
    EXPECT_EQ(manager->GetMappings().size(), 2u);
    ASSERT_EQ(manager->GetFormMappings().size(), 1u);
    EXPECT_EQ(manager->GetFormMappings()[0]->GetItems().size(), 2u);
}

TEST(MappingArtifact, BadTextsFailWithTheirClass)
{
    try {
        (void)MappingMgr::FromArtifact("<A><MappingDefinitions>");
        FAIL() << "no exception";
    } catch (const qkn::BadArtifactXMLQknException& e) {
        // With position 0, rfind can match only at the start, so this is a prefix test. What the
        // XML parser adds after the prefix is left open; only the closing line break is fixed.
        EXPECT_EQ(std::string(e.what()).rfind("Error parsing mapping artifact xml: ", 0), 0u) << e.what();
        EXPECT_EQ(std::string(e.what()).back(), '\n');
    }
    // The bracket after "A" is never closed, which fails while the record is being built and not
    // at some later look-up.
    EXPECT_THROW((void)Read(R"(<Mapping mef="/R/A[1" vkr="S$F.A"/>)"), qkn::MissingClosingBraceDataModelException);
    // The document type is skipped: no entity it declares is expanded.
    const auto typed = MappingMgr::FromArtifact(R"(<!DOCTYPE A [<!ENTITY x SYSTEM "file:///etc/passwd">]>
        <A><MappingDefinitions><Mapping mef="/R/&x;" vkr="S$F.A"/></MappingDefinitions></A>)");
    ASSERT_EQ(typed->GetMappings().size(), 1u);
    // The reference stays in the path as the literal text "&x;", so nothing was looked up or put
    // in its place.
    EXPECT_EQ(typed->GetMappings()[0]->GetMef(), "/R/&x;");
    // A key that is not absolute stops the construction.
    EXPECT_THROW((void)Read(R"(<IndirectKeyValueMapping mef="/R/V" key="R/K" vkr="S$F.V" value="x"/>)"),
                 qkn::NonAbsoluteXPathDataModelException);
}

// The records' texts live in the manager's arena; a copy takes the general heap and outlives the manager.
TEST(MappingArtifact, CopiesOfRecordsOutliveTheirManager)
{
    // The paths are long on purpose: texts of this length don't fit the buffer inside a usual
    // string object, so their characters need memory from the arena or the heap.
    auto manager = Read(R"(<ValueMapping mef="/Return/Employer[uuid_f]/Kind" vkr="S$Employer[uuid_f].KIND1"
                                         value="first value" group="group one"/>
                           <ValueMapping mef="/Return/Employer[uuid_f]/Kind" vkr="S$Employer[uuid_f].KIND2"
                                         value="second value" group="group two"/>
                           <Mapping mef="/Return/Employer[uuid_f]/WagesAmount" vkr="S$Employer[uuid_f].WAGES"/>)");
    // Reading directs new records to the arena for its duration. It has to be switched back by
    // now, or the two copies below would take their memory from the manager as well.
    EXPECT_EQ(qkn::RecordMemory(), std::pmr::new_delete_resource());
    // Copy construction is the step under test. Both copies have to be made before the reset,
    // since the pointers from Of() are worthless after it.
    const qkn::ValueMapping values(*Of<qkn::ValueMapping>(*manager).at(0));
    const qkn::Mapping plain(*Of<qkn::Mapping>(*manager).at(0));
    // Frees the arena. From here on only the two copies and what they own may be read.
    manager.reset();
    // Another manager takes the freed memory over.
    std::string body;
    // Two hundred records with long texts make it likely that the freed memory is written again. A
    // copy that still pointed there would then show foreign text instead of passing by luck.
    for (int i = 0; i < 200; ++i)
        body += "<Mapping mef=\"/Other/Form" + std::to_string(i) + "[uuid_o]/LongFieldName\" vkr=\"T$Form" +
                std::to_string(i) + "[uuid_o].LONGFIELD\"/>";
    const auto other = Read(body);
    EXPECT_EQ(values.GetMef(), "/Return/Employer[uuid_f]/Kind");
    EXPECT_EQ(values.GetMefWithoutPredicates(), "/Return/Employer/Kind");
    ASSERT_EQ(values.GetItems().size(), 2u);
    EXPECT_EQ(values.GetItems()[1].GetVkr(), "S$Employer[uuid_f].KIND2");
    EXPECT_EQ(values.GetItems()[1].GetVkrWithoutPredicates(), "S$Employer.KIND2");
    EXPECT_EQ(values.GetItems()[0].GetValue(), "first value");
    EXPECT_EQ(values.GetItems()[1].GetGroup(), "group two");
    EXPECT_EQ(values.GetVkrAddresses(), (Texts{"S$Employer.KIND1", "S$Employer.KIND2"}));
    EXPECT_EQ(plain.GetVkr(), "S$Employer[uuid_f].WAGES");
    EXPECT_EQ(TextsOf(plain.GetMefParts()), (Texts{"Return", "Employer[uuid_f]", "WagesAmount"}));
}

TEST(MappingArtifact, AFailedReadLeavesNewRecordsOnTheGeneralHeap)
{
    // The first mapping is read without trouble, so the reader is already at work in its arena
    // when the unclosed bracket of the second one throws.
    EXPECT_THROW((void)Read(R"(<Mapping mef="/R/A" vkr="S$F.A"/><Mapping mef="/R/B[1" vkr="S$F.B"/>)"),
                 qkn::MissingClosingBraceDataModelException);
    // The switch back must happen on the way out of an exception too. Otherwise later records
    // would be placed in an arena that went away with the failed manager.
    EXPECT_EQ(qkn::RecordMemory(), std::pmr::new_delete_resource());
}

// A record's parts and bracket indexes are those the shared path functions give, odd texts included.
TEST(MappingArtifact, RecordPartsAgreeWithThePathFunctions)
{
    // No result is written out by hand: whatever the shared functions return for these texts is
    // the expected one. The list covers doubled, trailing and absent separators, empty brackets, a
    // bracket before the name, two brackets in a row and an empty text.
    const char* const mefs[] = {"/R/A[uuid_a]/B", "//R//A", "/R/A/", "R/A", "/R/A[]/B", "/R/[x]B", "/R/A[1][uuid_b]/C",
                                "/", ""};
    for (const char* mef : mefs) {
        qkn::Mapping mapping;
        mapping.SetMef(mef);
        EXPECT_EQ(TextsOf(mapping.GetMefParts()), qkn::SplitAtAnyOf(mef, qkn::MEF_SEPARATORS)) << mef;
        EXPECT_EQ(IndexesOf(mapping.GetMefIndexes()), qkn::ExtractBracketIndexes(TextsOf(mapping.GetMefParts())))
            << mef;
    }
    const char* const vkrs[] = {"S$F[uuid_f].A", "S$F:T[2].C", "$F.A", "S$$F..A", "S$F!", "S$F[uuid_f]:T[index_r].C[0]",
                                "S", ""};
    for (const char* vkr : vkrs) {
        qkn::Mapping mapping;
        mapping.SetVkr(vkr);
        EXPECT_EQ(TextsOf(mapping.GetVkrParts()), qkn::SplitAtAnyOf(vkr, qkn::VKR_SEPARATORS)) << vkr;
        EXPECT_EQ(IndexesOf(mapping.GetVkrIndexes()), qkn::ExtractBracketIndexes(TextsOf(mapping.GetVkrParts())))
            << vkr;
        // An item gets its address through the constructor and a mapping through SetVkr. Both ways
        // must take the text apart alike, since look-ups read the parts of either.
        const qkn::ValueMappingItem item(vkr, "v", "g");
        EXPECT_EQ(TextsOf(item.GetVkrParts()), TextsOf(mapping.GetVkrParts())) << vkr;
        EXPECT_EQ(IndexesOf(item.GetVkrIndexes()), IndexesOf(mapping.GetVkrIndexes())) << vkr;
        // For the fixed indexes there is no shared function to compare with here, so item and
        // mapping are only held against each other.
        EXPECT_EQ(IndexesOf(item.GetFixedVkrIndexes()), IndexesOf(mapping.GetFixedVkrIndexes())) << vkr;
    }
}

// ---------------------------------------------------------------- indexes

TEST(MappingIndexes, PathsEnterEachPrefixOnce)
{
    // "/R/A/B" enters the four keys "/", "/R", "/R/A" and itself; "/R/A/C" then adds a single new
    // one. The repeated element adds none but is a mapping object of its own.
    const auto manager = Read(R"(<Mapping mef="/R/A/B" vkr="S$F.B"/><Mapping mef="/R/A/C" vkr="S$F:T.C"/>
                                 <Mapping mef="/R/A/C" vkr="S$F:T.C"/>)");
    EXPECT_EQ(Keys(manager->GetMefPathIndex()), (Texts{"/", "/R", "/R/A", "/R/A/B", "/R/A/C"}));
    // Children are stored as full keys, not as single steps, so each can be used directly for the
    // next look-up.
    EXPECT_EQ(manager->GetMefPathIndex().ChildrenAt("/R/A"), (Texts{"/R/A/B", "/R/A/C"}));
    EXPECT_EQ(manager->GetMefPathIndex().MappingsAt("/R/A/C").size(), 2u);
    // A prefix is only a station on the way down: the mapping is held at the end of its path, not
    // at the keys above it.
    EXPECT_TRUE(manager->GetMefPathIndex().MappingsAt("/R/A").empty());
}

TEST(MappingIndexes, AddressesAreKeyedWhateverTheirSeparators)
{
    // Both addresses carry separators in unusual places and are re-joined by position: "$" after
    // the first part, ":" between the middle ones. The last part gets "." in the field index and
    // ":" in the form index. So F$M.C:X is found as F$M:C.X, and the form mapping, its bracket
    // dropped, as F$M:C:X.
    const auto manager = Read(R"(<Mapping mef="/R/X" vkr="F$M.C:X"/><FormMapping mef="/R/W" vkr="F$M[uuid_m]:C.X"/>)");
    EXPECT_EQ(Keys(manager->GetVkrFieldIndex()), (Texts{"F", "F$M", "F$M:C", "F$M:C.X"}));
    EXPECT_EQ(Keys(manager->GetVkrFormIndex()), (Texts{"F", "F$M", "F$M:C", "F$M:C:X"}));

    qkn::MappingIndex index;
    qkn::Mapping one;
    // An address of one part has nothing before its last separator, which gives the key ".ALONE".
    // Entering the same pair again leaves one mapping, and an empty address makes no key at all.
    qkn::EnterVkrAddress(index, "ALONE", &one, '.');
    qkn::EnterVkrAddress(index, "ALONE", &one, '.');
    qkn::EnterVkrAddress(index, "", &one, '.');
    EXPECT_EQ(Keys(index), (Texts{".ALONE"}));
    EXPECT_EQ(index.MappingsAt(".ALONE").size(), 1u);
    // Unlike an empty address, an empty path is entered, namely at the root key.
    qkn::EnterMefPath(index, "", &one);
    EXPECT_EQ(index.MappingsAt("/").size(), 1u);
}

TEST(MappingIndexes, CollectWalksDepthFirstInEntryOrderAndTakesEachMappingOnce)
{
    // The walk takes a key's own mappings first and then its children in the order they were first
    // entered. From "/" it goes to /R/A (c), /R/A/X (a), /R/A/Y (d) and /R/B (b). The second sight
    // of a at /R/B and of c at /R/B/Z is dropped, which leaves c, a, d, b.
    qkn::MappingIndex index;
    qkn::Mapping a, b, c, d;
    qkn::EnterMefPath(index, "/R/A/X", &a);
    qkn::EnterMefPath(index, "/R/B", &b);
    qkn::EnterMefPath(index, "/R/A", &c);
    qkn::EnterMefPath(index, "/R/A/Y", &d);
    qkn::EnterMefPath(index, "/R/B", &a); // a second path of a
    qkn::EnterMefPath(index, "/R/B/Z", &c);
    const qkn::MappingIndex::Mappings all = index.Collect("/");
    EXPECT_EQ(all, (qkn::MappingIndex::Mappings{&c, &a, &d, &b}));
    // What counts as a repeat is decided per call: a and c come up here although the walk from "/"
    // met them elsewhere first.
    EXPECT_EQ(index.Collect("/R/B"), (qkn::MappingIndex::Mappings{&b, &a, &c}));
    EXPECT_EQ(index.Collect("/R/A/X"), (qkn::MappingIndex::Mappings{&a}));
    EXPECT_TRUE(index.Collect("/R/C").empty());
    EXPECT_TRUE(index.Contains("/R/B/Z"));
    // Contains compares the key as it stands and doesn't trim a trailing "/".
    EXPECT_FALSE(index.Contains("/R/B/"));
    // Steps split as the look-ups split them: an empty step is a key of its own, a trailing "/" none.
    qkn::MappingIndex odd;
    // The empty first step of "//S" gives "/", which is the root key already, so the only new key
    // is "//S". In "/T//U/" the empty step in the middle gets the key "/T/", while the one after
    // the last "/" is dropped.
    qkn::EnterMefPath(odd, "//S", &a);
    qkn::EnterMefPath(odd, "/T//U/", &b);
    EXPECT_EQ(Keys(odd), (Texts{"/", "//S", "/T", "/T/", "/T//U"}));
    EXPECT_EQ(odd.ChildrenAt("/"), (Texts{"//S", "/T"}));
}

TEST(MappingIndexes, ManyKeysSurviveTheTableGrowingAndDuplicatesAreDroppedInLargeResults)
{
    qkn::MappingIndex index;
    // The index holds plain pointers, so the vector gets its full size at once; growing it later
    // would move the mappings away from under the index.
    std::vector<qkn::Mapping> mappings(3000);
    for (size_t i = 0; i < mappings.size(); ++i) {
        qkn::EnterMefPath(index, "/R/F" + std::to_string(i % 100) + "/V" + std::to_string(i), &mappings[i]);
        qkn::EnterMefPath(index, "/R/All", &mappings[i]);
    }
    // The keys are "/" and "/R", a hundred "F" steps, three thousand "V" steps and "/R/All", 3103
    // in total.
    EXPECT_EQ(index.size(), 2u + 100u + 3000u + 1u);
    // A step of 97 takes samples across the whole range. Each sample must lead to its own mapping
    // alone, whatever moved when the table grew.
    for (size_t i = 0; i < mappings.size(); i += 97)
        EXPECT_EQ(index.MappingsAt("/R/F" + std::to_string(i % 100) + "/V" + std::to_string(i)),
                  (qkn::MappingIndex::Mappings{&mappings[i]}));
    // F7 holds the mappings 7, 107, 207 up to 2907, thirty of them.
    EXPECT_EQ(index.Collect("/R/F7").size(), 30u);
    // Each mapping is reachable twice, at its own key and at "/R/All". The 6000 hits must come
    // down to 3000. F0 was entered first, so mapping 0 leads the result.
    const qkn::MappingIndex::Mappings all = index.Collect("/R");
    ASSERT_EQ(all.size(), mappings.size());
    EXPECT_EQ(all.front(), &mappings[0]);
    EXPECT_EQ(index.MappingsAt("/R/All").size(), mappings.size());
}

// --------------------------------------------------------------- look-ups

class MappingLookups : public ::testing::Test {
protected:
    // Runs anew for each test. The set has two nested copies (uuid_w, uuid_s), a uuid address, a
    // key path that has no mapping of its own and one form mapping on the same path as the W2
    // fields.
    void SetUp() override
    {
        manager = Read(R"(
            <Mapping mef="/R/W2[uuid_w]/Wages" vkr="S$W2[uuid_w].WAGES"/>
            <Mapping mef="/R/W2[uuid_w]/Tax" vkr="S$W2[uuid_w].TAX"/>
            <Mapping mef="/R/W2[uuid_w]/State[uuid_s]/Amt" vkr="S$W2[uuid_w]:ST[uuid_s].AMT"/>
            <Mapping mef="/R/Head/Ein" vkr="S$W3.EIN"/>
            <Mapping mef="/R/Head/Id" vkr="S$W3!U"/>
            <IndirectKeyValueMapping mef="/R/Box12/Amt" key="/R/Box12/Code" vkr="S$W2.B12" value="D"/>
            <FormMapping mef="/R/W2[uuid_w]" vkr="S$W2[uuid_w]"/>)");
    }
    std::unique_ptr<MappingMgr> manager;
};

TEST_F(MappingLookups, PathsFindTheirMappingsAndThoseBelow)
{
    // A trailing "/" is trimmed here, and brackets are dropped, so "[7]" below finds the mappings
    // written with uuid_w. The copy number doesn't narrow the result.
    EXPECT_EQ(MefsOf(manager->GetMappingsForXPath("/R/W2/Wages/")), (Texts{"/R/W2[uuid_w]/Wages"}));
    EXPECT_EQ(MefsOf(manager->GetMappingsForXPath("/R/W2[7]")),
              (Texts{"/R/W2[uuid_w]/State[uuid_s]/Amt", "/R/W2[uuid_w]/Tax", "/R/W2[uuid_w]/Wages"}));
    EXPECT_TRUE(manager->GetMappingsForXPath("/R/Nothing").empty());
    EXPECT_TRUE(manager->HasMappingForXPath("/R/W2[3]/Tax"));
    // This question is about the exact path: mappings below it don't count, nor does the form
    // mapping that sits on it. It also leaves a trailing "/" in place, so the next path finds
    // nothing.
    EXPECT_FALSE(manager->HasMappingForXPath("/R/W2"));
    EXPECT_FALSE(manager->HasMappingForXPath("/R/W2/Tax/"));
    EXPECT_NE(manager->GetFormMappingForXPath("/R/W2[1]/"), nullptr);
    EXPECT_EQ(manager->GetFormMappingForXPath("/R/W2/Tax"), nullptr);
    EXPECT_NE(manager->GetUuidMappingForXPath("/R/Head/Id"), nullptr);
    // Only the key attribute makes a key path. The mapping's own path, asked next, isn't one.
    EXPECT_TRUE(manager->IsIndirectKeyPath("/R/Box12[3]/Code"));
    EXPECT_FALSE(manager->IsIndirectKeyPath("/R/Box12/Amt"));
    // A doubled first "/", no "/" at all and an empty text all count as not absolute. The message
    // repeats the path exactly as it was passed.
    for (const char* bad : {"//R/W2", "R/W2", ""}) {
        try {
            (void)manager->GetMappingsForXPath(bad);
            ADD_FAILURE() << bad;
        } catch (const qkn::NonAbsoluteXPathDataModelException& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Error: Expecting an absolute xpath, but got: '") + bad + "'\n");
        }
    }
}

TEST_F(MappingLookups, AddressesNeedAFormSet)
{
    // The form address takes in its fields and also the forms below it, here ST. The indirect
    // mapping comes along through its address S$W2.B12, although its path lies elsewhere.
    EXPECT_EQ(MefsOf(manager->GetMappingsForFormFieldAddress("S$W2[2]")),
              (Texts{"/R/Box12/Amt", "/R/W2[uuid_w]/State[uuid_s]/Amt", "/R/W2[uuid_w]/Tax", "/R/W2[uuid_w]/Wages"}));
    EXPECT_EQ(MefsOf(manager->GetMappingsForFormFieldAddress("S$W2[2]:ST[1]")),
              (Texts{"/R/W2[uuid_w]/State[uuid_s]/Amt"}));
    EXPECT_EQ(manager->GetFormMappingsForFormAddress("S$W2").size(), 1u);
    // W3 has field and uuid mappings but no form mapping, so the answer is empty and not a
    // failure.
    EXPECT_TRUE(manager->GetFormMappingsForFormAddress("S$W3").empty());
    // The first address has no "$" at all, the second has one with nothing before it; both lack a
    // form set. The inner loop sends each through both look-ups, which give the same text.
    for (const char* bad : {"W2.WAGES", "$W2.WAGES"}) {
        for (int form = 0; form < 2; ++form) {
            try {
                if (form == 0)
                    (void)manager->GetMappingsForFormFieldAddress(bad);
                else
                    (void)manager->GetFormMappingsForFormAddress(bad);
                ADD_FAILURE() << bad;
            } catch (const qkn::MissingFormsetDataModelException& e) {
                EXPECT_EQ(std::string(e.what()),
                          std::string("Error: GetMappingsForFormFieldAddress() requires a formset in the address: '") +
                              bad + "'\n");
            }
        }
    }
}

TEST_F(MappingLookups, InstanceValueLookUpsCheckTheInstanceInformationFirst)
{
    struct Case {
        const char* path;
        bool missing;
    };
    // A passing path with no mapping ends in the no-mapping failure instead.
    const Case cases[] = {{"/R/W2[]/Wages", true},
                          {"/R/W2[uuid_w]/Wages", true},
                          {"/R/W2[index_1]/Wages", true},
                          {"/R/W2[3/Wages", true},
                          {"/R/None[3]/X", false},
                          {"/R/None[{6F9619FF-8B86-D011-B42D-00C04FC964FF}]/X", false},
                          {"/R/None[uuid_a][uuid_b]/X", false}};
    qkn::InstanceValueListMefContext mef({});
    for (const Case& c : cases) {
        try {
            (void)manager->GetMefInstanceValuesForXPath(c.path, nullptr, &mef);
            ADD_FAILURE() << c.path;
        } catch (const qkn::MissingInstanceInfoDataModelException& e) {
            EXPECT_TRUE(c.missing) << c.path;
            EXPECT_EQ(std::string(e.what()), std::string("Error: Instance information missing from: '") + c.path + "'\n");
        } catch (const qkn::NoMappingsForInstanceMappingException& e) {
            EXPECT_FALSE(c.missing) << c.path;
            EXPECT_EQ(std::string(e.what()), std::string("No mappings defined for instance XPath: ") + c.path + "\n");
        } catch (const qkn::MissingClosingBraceDataModelException&) {
            // The unclosed bracket may be reported by the path parser instead of the instance
            // check. Either way it has to belong to the cases marked as missing.
            EXPECT_TRUE(c.missing) << c.path;
        }
    }
    // A key path without a mapping of its own answers nothing, without failing.
    const qkn::MappedInstanceValues keys = manager->GetMefInstanceValuesForXPath("/R/Box12[2]/Code", nullptr, &mef);
    EXPECT_TRUE(keys.values.empty());
    EXPECT_TRUE(keys.errors.empty());
    try {
        (void)manager->GetVkrInstanceValuesForAddress("S$W9[1].X", nullptr, &mef);
        ADD_FAILURE();
    } catch (const qkn::NoMappingsForInstanceMappingException& e) {
        EXPECT_EQ(std::string(e.what()), "No mappings defined for instance address: S$W9[1].X\n");
    }
    // This address is mapped, so the exception comes from the variable in its bracket and not from
    // a missing mapping.
    EXPECT_THROW((void)manager->GetVkrInstanceValuesForAddress("S$W2[uuid_w].WAGES", nullptr, &mef),
                 qkn::MissingInstanceInfoDataModelException);
}

TEST_F(MappingLookups, FormAddressesOfAPathAreSortedOnceAndCached)
{
    // WAGES and TAX both lead to S$W2, which is listed once, and Amt adds S$W2:ST. The field name
    // is cut off, but for a uuid address the "!U" stays, so /R/Head gives S$W3 and S$W3!U.
    EXPECT_EQ(manager->GetVkrFormAddressesForXPath("/R/W2[1]"), (Texts{"S$W2", "S$W2:ST"}));
    EXPECT_EQ(manager->GetVkrFormAddressesForXPath("/R/Head"), (Texts{"S$W3", "S$W3!U"}));
    EXPECT_EQ(manager->GetVkrFormAddressesForXPath("/R"), (Texts{"S$W2", "S$W2:ST", "S$W3", "S$W3!U"}));
    EXPECT_TRUE(manager->GetVkrFormAddressesForXPath("/R/None").empty());
    EXPECT_THROW((void)manager->GetVkrFormAddressesForXPath("R"), qkn::NonAbsoluteXPathDataModelException);
}

TEST(MappedValues, EachValueIsTakenOnceAndErrorsApart)
{
    // An equal value is taken once, but the path alone doesn't make two values equal: "/R/A" with
    // "2" is kept beside "/R/A" with "1". The key count covers both lists, two values and one
    // error.
    qkn::MappedInstanceValues result;
    qkn::data::InstanceValue value("/R/A");
    value.SetValue("1");
    qkn::data::InstanceValue error("/R/B");
    error.SetError("bad");
    result.Add({value, value, error});
    qkn::data::InstanceValue other("/R/A");
    other.SetValue("2");
    result.Add(other);
    ASSERT_EQ(result.values.size(), 2u);
    EXPECT_EQ(result.values[1].GetValue(), "2");
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.KeyCount(), 3u);
}

// ------------------------------------------------------- look-ups over form data

std::string SetStrings(const std::string& code)
{
    // The eighteen fillers s0 to s17 only take up places, so that the code becomes the nineteenth
    // string. That is where the form set's code is read from, and the addresses below begin with
    // it.
    std::string out = "<strings id=\"7000\">";
    for (int i = 0; i < 18; ++i)
        out += "<s>s" + std::to_string(i) + "</s>";
    return out + "<s>" + code + "</s></strings>";
}

class LookupsOverFormData : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        zccRegisterPersistentClasses();
        // The caches are shared by all contexts, so templates left there by another test have to
        // go before this world is opened.
        qkn::EntityVkrContext::ClearTemplateCaches();
        // The order of the fields matters: WAGES is addressed as number 1 and TIPS as number 2 in
        // the loop below, and the kind 11 is the one the values are made with.
        const std::string w2 = R"(<fields id="1900"><field id="WAGES" kind="11"/><field id="TIPS" kind="11"/></fields>)";
        Write("qs.tpl", fvtest::Template(fvtest::HeaderHome(1, "QS", 1, SetStrings("W2SET")) +
                                         fvtest::FormHome(2, "W2", "QS", 1, 1, w2, "copyType=\"2\" maxCopies=\"9\"")));
        Open("QS");
        for (uint16_t copy : {1, 2}) {
            // A fatal assertion here ends SetUp, and the test body is then skipped; TearDown still
            // runs.
            zccValueForm* form = Top("W2", copy);
            ASSERT_NE(form, nullptr);
            zpError err(0);
            // The amount tells copy and field: copy 2, field 1 is 200001, which reads as 2000.01,
            // and copy 1, field 2 reads as 1000.02.
            for (uint16_t field : {1, 2})
                form->SetValue(err, field, 0, new zccValue(err, 11, 100000u * copy + field, 0), 0, nullptr, 0, 0xFFFF,
                               0xFF);
            ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
            // Kept in copy order, so uuids[0] belongs to copy 1 and uuids[1] to copy 2.
            uuids.push_back(form->GetUUIDText());
        }
        context = std::make_unique<qkn::EntityVkrContext>(mEntity.get());
        // The Wages element appears twice so that two mappings deliver the same value for one
        // address. Tips is tied to copy 1 by a number in place of a variable.
        manager = Read(R"(
            <Mapping mef="/R/W2[uuid_w]/Wages" vkr="W2SET$W2[uuid_w].WAGES"/>
            <Mapping mef="/R/W2[uuid_w]/Wages" vkr="W2SET$W2[uuid_w].WAGES"/>
            <Mapping mef="/R/First/Tips" vkr="W2SET$W2[1].TIPS"/>
            <FormMapping mef="/R/W2[uuid_w]" vkr="W2SET$W2[uuid_w]"/>)");
    }
    void TearDown() override
    {
        // The context holds a plain pointer to the entity of the base fixture, so it must go
        // before the base is torn down.
        context.reset();
        qkn::EntityVkrContext::ClearTemplateCaches();
        fvtest::ValueWorld::TearDown();
    }
    Texts Values(const std::string& address)
    {
        qkn::InstanceValueListMefContext mef({});
        Texts out;
        // The loop runs over a member of the returned object, and binding that member keeps the
        // whole result alive until the loop ends. A getter that returned a reference in its place
        // would not.
        for (const auto& v : manager->GetMefInstanceValuesForInstanceFormFieldAddress(address, context.get(), &mef).values)
            out.push_back(v.GetXPath() + "=" + v.GetValue());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::unique_ptr<qkn::EntityVkrContext> context;
    std::unique_ptr<MappingMgr> manager;
    Texts uuids;
};

TEST_F(LookupsOverFormData, AMappingFixingOneCopyServesThatCopyOnlyAndEqualValuesCountOnce)
{
    // The number in the address takes the place of uuid_w in the path, giving /R/W2[2]. Both Wages
    // mappings answer with 2000.01, and it is listed once.
    EXPECT_EQ(Values("W2SET$W2[2].WAGES"), (Texts{"/R/W2[2]/Wages=2000.01"}));
    EXPECT_EQ(Values("W2SET$W2[1].TIPS"), (Texts{"/R/First/Tips=1000.02"}));
    // The only Tips mapping is fixed to copy 1, so copy 2 gets an empty answer, although its TIPS
    // field does hold a value.
    EXPECT_TRUE(Values("W2SET$W2[2].TIPS").empty());
}

TEST_F(LookupsOverFormData, FormAddressesGiveTheirMefInstance)
{
    // The instance text is carried over as it was given: a uuid in the address gives a uuid in the
    // path, not a copy number.
    const std::vector<qkn::data::Instance> found =
        manager->GetMefInstancesForFormAddress("W2SET$W2[" + uuids[1] + "]", context.get());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].GetXPath(), "/R/W2[" + uuids[1] + "]");
    EXPECT_TRUE(manager->GetMefInstancesForFormAddress("W2SET$W3", context.get()).empty());
}

TEST_F(LookupsOverFormData, ValuesUnderAnInstanceFromTheFormData)
{
    const std::vector<const qkn::ConcreteMappingBase*> found = manager->GetMappingsForXPath("/R/W2/Wages");
    ASSERT_EQ(found.size(), 2u);
    qkn::InstanceValueListMefContext mef({});
    Texts got;
    // Both entries must be std::string, or the type of the braced list couldn't be deduced. The
    // first asks below one copy, the second below the root, where both copies are found.
    for (const std::string& under : {"/R/W2[" + uuids[0] + "]", std::string("/R")})
        for (const auto& v : found[0]->get_instance_values(under, context.get(), &mef, false))
            got.push_back(v.GetValue());
    EXPECT_EQ(got, (Texts{"1000.01", "1000.01", "2000.01"}));
}

TEST_F(LookupsOverFormData, AnUnreadableAddressLandsInTheErrors)
{
    // Only copies 1 and 2 exist. Asking for copy 7 is reported in the result and doesn't throw,
    // unlike an address that has no mapping.
    qkn::InstanceValueListMefContext mef({});
    const qkn::MappedInstanceValues result =
        manager->GetMefInstanceValuesForInstanceFormFieldAddress("W2SET$W2[7].WAGES", context.get(), &mef);
    EXPECT_TRUE(result.values.empty());
    EXPECT_FALSE(result.errors.empty());
}

// --------------------------------------------------------- values under an instance

qkn::data::InstanceValue Value(const std::string& path, const std::string& text)
{
    qkn::data::InstanceValue v(path);
    v.SetValue(text);
    return v;
}

TEST(ValuesUnderAnInstance, FromTheMefContextEveryCopyBelowInContextOrder)
{
    // The mapping is built by hand, without a manager: path and address are enough for the walk.
    // From /R it first finds the copies a and b of W2, then the details x and y below a and z
    // below b. The value at "Other" shares a detail with "Amt" but adds no result.
    qkn::Mapping amount;
    amount.SetMef("/R/W2[uuid_w]/Detail[uuid_d]/Amt");
    amount.SetVkr("S$W2[uuid_w]:D[uuid_d].AMT");
    qkn::InstanceValueListMefContext mef({Value("/R/W2[a]/Detail[x]/Amt", "1"), Value("/R/W2[a]/Detail[y]/Amt", "2"),
                                          Value("/R/W2[a]/Detail[y]/Other", "9"), Value("/R/W2[b]/Detail[z]/Amt", "3")});
    Texts got;
    for (const auto& v : amount.get_instance_values("/R", nullptr, &mef, true))
        got.push_back(v.GetXPath() + "=" + v.GetValue());
    EXPECT_EQ(got, (Texts{"/R/W2[a]/Detail[x]/Amt=1", "/R/W2[a]/Detail[y]/Amt=2", "/R/W2[b]/Detail[z]/Amt=3"}));

    // At the deepest level the one value of the completed path.
    const auto one = amount.get_instance_values("/R/W2[b]/Detail[z]", nullptr, &mef);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].GetValue(), "3");

    // Copies that cannot be told apart.
    qkn::InstanceValueListMefContext flat({Value("/R/W2", "")});
    const auto undetermined = amount.get_instance_values("/R", nullptr, &flat);
    ASSERT_EQ(undetermined.size(), 1u);
    EXPECT_FALSE(undetermined[0].IsValid());
    EXPECT_EQ(undetermined[0].GetErrorMessage(), "Cannot determine instance for: /R/W2");
}

// Lists an unreadable instance at the query's own path before what the list holds.
class InvalidAtTheQueryMefContext : public qkn::InstanceValueListMefContext {
public:
    using qkn::InstanceValueListMefContext::InstanceValueListMefContext;
    // The broken instance is placed first on purpose: the good ones behind it show whether the
    // walk stops at it or passes over it.
    std::vector<qkn::data::Instance> GetMatchingInstances(const std::string& xpath) const override
    {
        qkn::data::Instance broken(xpath);
        broken.SetError("unreadable");
        std::vector<qkn::data::Instance> out{broken};
        for (const auto& found : qkn::InstanceValueListMefContext::GetMatchingInstances(xpath))
            out.push_back(found);
        return out;
    }
};

TEST(ValuesUnderAnInstance, AnInvalidValueAtTheQueryItselfCannotBeToldApartAndStopsTheWalk)
{
    qkn::Mapping amount;
    amount.SetMef("/R/W2[uuid_w]/Detail[uuid_d]/Amt");
    amount.SetVkr("S$W2[uuid_w]:D[uuid_d].AMT");
    InvalidAtTheQueryMefContext mef({Value("/R/W2[a]/Detail[x]/Amt", "1")});
    // The walk asks for /R/W2 and gets the broken instance with that very path, then /R/W2[a]. A
    // single result means that the good copy, which would have given "1", was not followed.
    const auto values = amount.get_instance_values("/R", nullptr, &mef);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_FALSE(values[0].IsValid());
    EXPECT_EQ(values[0].GetErrorMessage(), "Cannot determine instance for: /R/W2");
}

TEST(ValuesUnderAnInstance, WithinTestsStepsAndBrackets)
{
    // The instance comes first, the path to be tested second. A step without a bracket takes in
    // any copy, but a bracket in the instance needs the same bracket in the path, so W2[a] covers
    // neither W2[b] nor a bare W2. An instance with more steps than the path never covers it.
    EXPECT_TRUE(qkn::is_instance_within("/R/W2[a]", "/R/W2[a]/Amt"));
    EXPECT_TRUE(qkn::is_instance_within("/R/W2", "/R/W2[a]/Amt"));
    EXPECT_FALSE(qkn::is_instance_within("/R/W2[a]", "/R/W2[b]/Amt"));
    EXPECT_FALSE(qkn::is_instance_within("/R/W2[a]", "/R/W2/Amt"));
    EXPECT_FALSE(qkn::is_instance_within("/R/W2/Amt/X", "/R/W2/Amt"));
    EXPECT_FALSE(qkn::is_instance_within("/R/W3", "/R/W2/Amt"));
}

// ------------------------------------------------------- form set by tax year

std::string Strings(const std::string& year, const std::string& name)
{
    // As in SetStrings the name is the nineteenth string, but here the place with index 13 carries
    // the tax year, by which the form sets are told apart.
    std::string out = "<strings id=\"7000\">";
    for (int i = 0; i < 18; ++i)
        out += "<s>" + (i == 13 ? year : "s" + std::to_string(i)) + "</s>";
    return out + "<s>" + name + "</s></strings>";
}

const char* const kArtifact = R"(<MappingDefinitions><Mapping mef="/R/W2[uuid_w]/Wages" vkr="W2SET$W2[uuid_w].WAGES"/>
</MappingDefinitions>)";

class MappingManagerEngine : public fvtest::EngineFolders {
protected:
    // With artifact set to false the mefMapping element is left out altogether, which gives a form
    // set that can be found but has no mappings to read.
    void Home(const std::string& file, const std::string& set, const std::string& year, const std::string& name,
              bool artifact = true)
    {
        Write(file, fvtest::Template(fvtest::HeaderHome(1, set, 1,
                                                        Strings(year, name) +
                                                            (artifact ? std::string("<mefMapping>") + kArtifact +
                                                                            "</mefMapping>"
                                                                      : std::string())) +
                                     fvtest::FormHome(2, "W2", set, 1, 1)));
    }
    void Start()
    {
        // Comes after the Home calls in each test, so that the templates are in the folder when
        // the engine is initialized.
        engine = std::make_unique<zfeFormEngine>();
        engine->SetProgramOptions(QuietOptions());
        ASSERT_EQ(engine->Initialize(nullptr, 1, nullptr, nullptr, nullptr).GetCode(), 0);
    }
    void TearDown() override
    {
        // A test may end before Start has made an engine. If there is one, it is terminated first,
        // then destroyed, and only then does the base fixture clean up.
        if (engine) {
            EXPECT_EQ(engine->Terminate().GetCode(), 0);
        }
        engine.reset();
        EngineFolders::TearDown();
    }
    static qkn::MappingProvider* Provider()
    {
        // Resolved afresh on each call and not kept, since the provider belongs to the running
        // engine. The result may be null, which the first test rules out before it goes on.
        return Velanor::Osk::Vmo::ApiBus::TryResolve<qkn::MappingProvider>();
    }
    static std::string Failure(const std::string& name, const std::string& year)
    {
        try {
            (void)Provider()->GetMappingMgr(name, year);
        } catch (const qkn::QknException& e) {
            return e.what();
        }
        // Returned when nothing was thrown, so that a comparison with the expected message fails
        // and shows why.
        return "no failure";
    }
    std::unique_ptr<zfeFormEngine> engine;
};

TEST_F(MappingManagerEngine, TwoYearsOfOneFormSetAreToldApartByTheYearAsked)
{
    // Two sets, SA and SB, with the same name and different years. The look-up goes by the name,
    // so an empty year fits both and is refused.
    Home("a.1PT", "SA", "2013", "W2MCT");
    Home("b.1PT", "SB", "2014", "W2MCT");
    Start();
    ASSERT_NE(Provider(), nullptr);
    EXPECT_EQ(Failure("W2MCT", ""), "Multiple formsets match for: W2MCT\n"
                                    "You will need to supply the tax year to disambiguate which formset to use\n");
    qkn::MappingMgr* manager = Provider()->GetMappingMgr("W2MCT", "2014");
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetTaxYear(), "2014");
    EXPECT_EQ(manager->GetFormSetName(), "W2MCT");
    ASSERT_NE(manager->GetFormSet(), nullptr);
    EXPECT_TRUE(manager->HasMappingForXPath("/R/W2/Wages"));
    // The same name and year give the same manager again, so the artifact isn't read a second time
    // and pointers handed out earlier remain usable.
    EXPECT_EQ(Provider()->GetMappingMgr("W2MCT", "2014"), manager);
    // With two candidates of other years the message names none of them. The hint about the one
    // set that was found appears only when there is a single candidate.
    EXPECT_EQ(Failure("W2MCT", "2015"), "Cannot find formset: W2MCT:2015\n");
    EXPECT_EQ(Failure("NOSUCH", "2014"), "Cannot find formset: NOSUCH:2014\n");
}

TEST_F(MappingManagerEngine, OneFormSetFillsAnEmptyYearAndNamesItsOwnYear)
{
    Home("a.1PT", "SA", "2014", "W2MCT");
    Home("c.1PT", "SC", "2014", "BARE", false);
    Start();
    // A single candidate makes the empty year unambiguous, and the manager reports the year of the
    // form set, 2014, not the empty text it was asked with.
    qkn::MappingMgr* manager = Provider()->GetMappingMgr("W2MCT", "");
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetTaxYear(), "2014");
    // The key is the year as asked: the explicit year makes a second manager.
    EXPECT_NE(Provider()->GetMappingMgr("W2MCT", "2014"), manager);
    // The set is found by name but its year differs. It isn't used in place of the wanted one; the
    // message only names it.
    EXPECT_EQ(Failure("W2MCT", "2013"), "Cannot find formset: W2MCT:2013\nWas only able to find formset: W2MCT:2014\n");
    EXPECT_EQ(Failure("BARE", "2014"), "Missing artifact for BARE:2014\n");
    // Nothing was entered for the failure: it fails again the same way.
    EXPECT_EQ(Failure("BARE", "2014"), "Missing artifact for BARE:2014\n");
}

} // namespace
