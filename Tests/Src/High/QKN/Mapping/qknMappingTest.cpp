// The mapping objects: derived address forms, the matching operations and the joiners.
#include "Src/High/QKN/Mapping/qknMapping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/QKN/DataModel/src/QknException.h"

namespace {

using qkn::BracketIndexes;
using Texts = std::vector<std::string>;
// The record lists as plain vectors, to compare.
Texts TextsOf(qkn::PartList parts) { return Texts(parts.begin(), parts.end()); }
// Each entry pairs a part's position with the text inside its brackets; copying into a plain
// container lets EXPECT_EQ compare it with a literal list.
qkn::BracketIndexes IndexesOf(qkn::IndexList indexes) { return qkn::BracketIndexes(indexes.begin(), indexes.end()); }

TEST(MappingObjects, SetVkrDerivesPartsIndexesAndThePlainForm)
{
    qkn::Mapping mapping;
    mapping.SetVkr("S$F[uuid_1]:T[2].G");
    // The address is cut at "$", ":" and ".", and the separators are dropped while the brackets
    // stay with their part.
    EXPECT_EQ(TextsOf(mapping.GetVkrParts()), (Texts{"S", "F[uuid_1]", "T[2]", "G"}));
    // Positions count from 0 at "S", so F is 1 and T is 2; a part without brackets gives no entry.
    EXPECT_EQ(IndexesOf(mapping.GetVkrIndexes()), (BracketIndexes{{1, "uuid_1"}, {2, "2"}}));
    // "uuid_1" is a placeholder, so only the literal "2" counts as fixed. It keeps its position 2
    // and is not renumbered to the head of the shorter list.
    EXPECT_EQ(IndexesOf(mapping.GetFixedVkrIndexes()), (BracketIndexes{{2, "2"}}));
    EXPECT_EQ(mapping.GetVkrWithoutPredicates(), "S$F:T.G");
    EXPECT_EQ(mapping.GetVkr(), "S$F[uuid_1]:T[2].G");

    mapping.SetMef("/R/W2[uuid_1]/A");
    // The leading "/" yields no empty first part, so R is at position 0 and W2 at position 1, the
    // level that F has on the VKR side.
    EXPECT_EQ(TextsOf(mapping.GetMefParts()), (Texts{"R", "W2[uuid_1]", "A"}));
    EXPECT_EQ(IndexesOf(mapping.GetMefIndexes()), (BracketIndexes{{1, "uuid_1"}}));
    EXPECT_EQ(mapping.GetMefWithoutPredicates(), "/R/W2/A");
    // The MeF side has no level the VKR side lacks.
    EXPECT_FALSE(mapping.HasUnmappedMefIndexes());
    EXPECT_TRUE(mapping.HasFixedIndexes());
    EXPECT_THROW(mapping.SetVkr("S$F[1.G"), qkn::MissingClosingBraceDataModelException);
}

TEST(MappingObjects, FixedIndexesAreMatchedByPosition)
{
    qkn::Mapping mapping;
    mapping.SetVkr("S$F[uuid_1]:T[2].G");
    // Only position 2 is compared, because F carries a placeholder: "x" is accepted there and T[2]
    // equals the fixed "2".
    EXPECT_TRUE(mapping.MatchesFixedIndexes("S$F[x]:T[2].G"));
    // This address has no index at position 2, and a missing index does not count as a mismatch.
    EXPECT_TRUE(mapping.MatchesFixedIndexes("S$F.G"));
    EXPECT_FALSE(mapping.MatchesFixedIndexes("S$F:T[3].G"));

    qkn::ValueMapping values;
    values.AddItem(qkn::ValueMappingItem("S$F[uuid_1]:T[2].G", "1", ""));
    // For a value mapping, index 0 is accepted where the item fixes 2, while 3 is refused. The
    // form mapping below gives no such leave: its items fix 1 and 2, and 0 fails.
    EXPECT_TRUE(values.MatchesFixedIndexes("S$F:T[0].G"));
    EXPECT_TRUE(values.MatchesFixedIndexes("S$F:T[2].G"));
    EXPECT_FALSE(values.MatchesFixedIndexes("S$F:T[3].G"));

    // A kind with items passes when one item passes, and fails without items.
    qkn::FormMapping forms;
    EXPECT_FALSE(forms.MatchesFixedIndexes("S$F"));
    forms.AddItem(qkn::FormMappingItem("S$F[1]"));
    forms.AddItem(qkn::FormMappingItem("S$F[2]"));
    EXPECT_TRUE(forms.MatchesFixedIndexes("S$F[2]"));
    EXPECT_FALSE(forms.MatchesFixedIndexes("S$F[3]"));
    EXPECT_FALSE(forms.MatchesFixedIndexes("S$F[0]"));
    EXPECT_TRUE(forms.HasFixedIndexes());
}

TEST(MappingObjects, CoversMefPathOnWholeSteps)
{
    struct Case {
        const char* mapping;
        const char* path;
        bool covered;
    };
    // The path must be a leading run of the mapping's steps. "/A/BC" begins with the text "/A/B"
    // but its second step differs, and "/A/B" does not cover the longer "/A/B/C". An empty path is
    // covered, a trailing "/" is ignored, and differing predicates do not matter.
    const Case cases[] = {{"/A/B/C", "/A/B", true}, {"/A/B", "/A/B", true},  {"/A/BC", "/A/B", false},
                          {"/A/B", "", true},       {"/A/B", "/A/", true},   {"/A[uuid_x]/B", "/A[u1]/B", true},
                          {"/A/B", "/A/B/C", false}};
    for (const Case& c : cases) {
        qkn::Mapping mapping;
        mapping.SetMef(c.mapping);
        EXPECT_EQ(mapping.CoversMefPath(c.path), c.covered) << c.mapping << " / " << c.path;
    }
    qkn::IndirectKeyValueMapping indirect;
    indirect.SetMef("/R/Value");
    indirect.AddItem(qkn::IndirectKeyValueMappingItem("S$F.V", "/R/Key[uuid_k]/Code", "A", ""));
    // The mapping's own path "/R/Value" does not lie under "/R/Key", so the answer comes from the
    // item's key path.
    EXPECT_TRUE(indirect.CoversMefPath("/R/Key"));
    EXPECT_FALSE(indirect.CoversMefPath("/R/Ke"));
}

TEST(MappingObjects, CoversVkrAddressOnWholeSteps)
{
    struct Case {
        const char* mapping;
        bool covered;
    };
    // What follows "S$F" decides: the end, ":" or "." passes, but "!U" does not count as a step
    // below the form, and "S$FX" is another form.
    const Case cases[] = {{"S$F:T.G", true}, {"S$F.G", true}, {"S$FX.G", false}, {"S$F!U", false}, {"S$F", true}};
    for (const Case& c : cases) {
        qkn::Mapping mapping;
        mapping.SetVkr(c.mapping);
        EXPECT_EQ(mapping.CoversVkrAddress("S$F"), c.covered) << c.mapping;
        qkn::MultiCopyToSingleCopyMapping items;
        items.AddItem(qkn::MultiCopyToSingleCopyMappingItem(c.mapping, "/R"));
        // The asked address carries an index here that no item has, and the answers stay the same
        // as for the plain "S$F".
        EXPECT_EQ(items.CoversVkrAddress("S$F[2]"), c.covered) << c.mapping;
    }
}

TEST(MappingObjects, NextVkrIndexPosition)
{
    qkn::Mapping mapping;
    mapping.SetVkr("S$F[uuid_a]:T[uuid_b].G");
    EXPECT_EQ(mapping.GetNextVkrIndexPosition({{1, "uuid_1"}}), 2);
    // Position 1 is still open, yet the result is -1 and not 1: an index given for 2 without one
    // for 1 leads to no next position.
    EXPECT_EQ(mapping.GetNextVkrIndexPosition({{2, "x"}}), -1);
    EXPECT_EQ(mapping.GetNextVkrIndexPosition({}), 1);

    // Kinds with items: the smallest answer among the items.
    qkn::ValueMapping values;
    EXPECT_EQ(values.GetNextVkrIndexPosition({}), -1);
    values.AddItem(qkn::ValueMappingItem("S$F:T[uuid_b].G", "1", ""));
    values.AddItem(qkn::ValueMappingItem("S$F[uuid_a]:T[uuid_b].G", "2", ""));
    // The first item's earliest index is at 2 and the second's at 1, so the smaller one wins
    // whatever the order of adding.
    EXPECT_EQ(values.GetNextVkrIndexPosition({}), 1);
    EXPECT_EQ(values.GetNextVkrIndexPosition({{1, "u"}}), 2);
}

TEST(MappingObjects, ItemsAndAddressLookUp)
{
    const qkn::UUIDMappingItem uuidItem("S$F[uuid_1].G");
    // The last part comes back as "!G" although the address is written with ".G"; the item marks
    // it so that a joiner can tell it from a plain field.
    EXPECT_EQ(TextsOf(uuidItem.GetVkrParts()), (Texts{"S", "F[uuid_1]", "!G"}));
    qkn::UUIDMapping uuids;
    uuids.SetVkr("S$F[uuid_1].G");
    EXPECT_EQ(TextsOf(uuids.GetVkrParts()), (Texts{"S", "F[uuid_1]", "G"}));
    uuids.AddItem(uuidItem);
    // Adding an item changes what the mapping itself reports: the same address gave "G" before and
    // gives "!G" now.
    EXPECT_EQ(TextsOf(uuids.GetVkrParts()), (Texts{"S", "F[uuid_1]", "!G"}));
    EXPECT_EQ(uuids.FindVkrAddress("S$F.G"), "S$F[uuid_1].G");

    const qkn::IndirectKeyValueMappingItem indirect("S$F[1].V", "/R/K[uuid_k]/C", "X", "/R");
    EXPECT_EQ(indirect.GetKeyWithoutPredicates(), "/R/K/C");
    EXPECT_EQ(IndexesOf(indirect.GetFixedVkrIndexes()), (BracketIndexes{{1, "1"}}));
    EXPECT_FALSE(indirect.GetKeyHasMappings());

    qkn::ValueMapping values;
    values.AddItem(qkn::ValueMappingItem("S$F[uuid_a].A", "1", ""));
    values.AddItem(qkn::ValueMappingItem("S$F[uuid_a].B", "2", ""));
    EXPECT_EQ(values.FindVkrAddress("S$F.B"), "S$F[uuid_a].B");
    // The look-up wants the whole plain address; a mere beginning such as "S$F" finds nothing and
    // gives an empty string.
    EXPECT_EQ(values.FindVkrAddress("S$F"), "");
    qkn::Mapping plain;
    plain.SetVkr("S$F.A");
    // A mapping without items returns its own address and does not check the argument.
    EXPECT_EQ(plain.FindVkrAddress("anything"), "S$F.A");
}

TEST(MappingObjects, JoinersPutTheSeparatorsInPlace)
{
    EXPECT_EQ(qkn::JoinVkrAddress(Texts{"S"}), "S$");
    EXPECT_EQ(qkn::JoinVkrAddress(Texts{"S", "F", "G"}), "S$F.G");
    // "$" follows the first part, "." comes before the last one and ":" stands between those in
    // the middle.
    EXPECT_EQ(qkn::JoinVkrAddress(Texts{"S", "F", "T", "G"}), "S$F:T.G");
    // A part that starts with "!" brings its own separator, so no "." is put before it.
    EXPECT_EQ(qkn::JoinVkrAddress(Texts{"S", "F", "!U"}), "S$F!U");
    EXPECT_EQ(qkn::JoinVkrAddress(Texts{}), "");
    // In a form address the last part is a form too, so it is joined with ":" where JoinVkrAddress
    // would put ".".
    EXPECT_EQ(qkn::JoinVkrFormAddress(Texts{"S", "F", "T"}), "S$F:T");
    EXPECT_EQ(qkn::JoinVkrFormAddress(Texts{"S"}), "S$");
}

TEST(MappingObjects, CopiesKeepEveryFieldAndShareTheConstraints)
{
    qkn::MappingConstraint read;
    read.SetType("read");
    read.AddExists("/R/A", "S$F.A", "", false, "or");
    read.AddMatchValues("/R/B", "S$F.B", "Y", true, "and");
    ASSERT_EQ(read.GetExistsConditions().size(), 1u);
    EXPECT_EQ(read.GetExistsConditions()[0].GetVkrWithoutPredicates(), "S$F.A");
    EXPECT_TRUE(read.GetMatchValuesConditions()[0].GetNegate());
    EXPECT_EQ(read.GetMatchValuesConditions()[0].GetValue(), "Y");
    EXPECT_TRUE(read.IsReadConstraint());

    qkn::MultiCopyToSingleCopyMapping mapping;
    mapping.SetMef("/R/A");
    mapping.SetVkr("S$F[uuid_f].A");
    mapping.SetGroup("/R");
    mapping.SetTransform("date");
    // The mapping keeps the pointer, not a copy, so the constraint has to outlive both the mapping
    // and its copies.
    mapping.AddReadConstraint(&read);
    // A null constraint is dropped rather than stored, which the empty list checked on the copy
    // confirms.
    mapping.AddConstraint(nullptr);
    qkn::ValueTransform pair;
    pair.SetMef("true");
    pair.SetVkr("X");
    mapping.AddValueTransform(pair);
    mapping.AddItem(qkn::MultiCopyToSingleCopyMappingItem("S$F[1].A", "/R[uuid_g]"));
    mapping.AddItem(qkn::MultiCopyToSingleCopyMappingItem("S$F[2].A", ""));

    qkn::MultiCopyToSingleCopyMapping copy(mapping);
    // The text is taken into a string of its own first, so the setter's argument does not depend
    // on storage inside the object being changed.
    copy.SetVkr(std::string(copy.GetItems()[1].GetVkr()));
    EXPECT_EQ(copy.GetVkr(), "S$F[2].A");
    EXPECT_EQ(mapping.GetVkr(), "S$F[uuid_f].A");
    EXPECT_EQ(copy.GetTransform(), "date");
    EXPECT_EQ(copy.GetGroup(), "/R");
    ASSERT_EQ(copy.GetReadConstraints().size(), 1u);
    EXPECT_EQ(copy.GetReadConstraints()[0], &read);
    EXPECT_TRUE(copy.GetConstraints().empty());
    EXPECT_EQ(copy.GetValueTransforms()[0].GetVkr(), "X");
    // There is one entry per item in the order of adding. Empty paths and repeated addresses are
    // kept, so the same position in both lists belongs to the same item.
    EXPECT_EQ(copy.GetAlternativeGroupPaths(), (Texts{"/R[uuid_g]", ""}));
    EXPECT_EQ(copy.GetAlternativeVkrWithoutPredicates(), (Texts{"S$F.A", "S$F.A"}));
}

} // namespace
