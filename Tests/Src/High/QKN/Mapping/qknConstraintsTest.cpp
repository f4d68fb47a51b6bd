// Mapping constraints against the MeF and VKR sides.
#include "Src/High/QKN/Mapping/qknConstraints.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/High/QKN/Mapping/qknMapping.h"
#include "Src/High/QKN/Mapping/qknMefCtx.h"
#include "Src/QKN/DataModel/src/QknException.h"

namespace {

using qkn::MappingConstraint;
using qkn::data::Instance;
using qkn::data::InstanceValue;

InstanceValue Value(const std::string& path, const std::string& text)
{
    InstanceValue v(path);
    v.SetValue(text);
    return v;
}

// The fields of one W2 copy: A = "yes", B = "No", C absent.
const qkn::InstanceValueListMefContext kContext(
    {Value("/R/W2[u1]/A", "yes"), Value("/R/W2[u1]/B", "No"), Value("/R/W2[u1]/QKNMetaData/A/Note", "n")});

// Builds one constraint with an exists item per field, all sharing the same logic word, required
// value and negation. The second argument of AddExists stays empty, so only the MeF side is
// configured.
MappingConstraint Exists(const std::vector<std::string>& fields, const std::string& logic, const std::string& value = "",
                         bool negate = false)
{
    MappingConstraint constraint;
    constraint.SetMef("/R/W2/Total");
    for (const std::string& field : fields)
        constraint.AddExists("/R/W2/" + field, "", value, negate, logic);
    return constraint;
}

// What a mapping does: match values, then exists, per constraint, stopping at the first failure.
InstanceValue Evaluate(const std::vector<MappingConstraint>& constraints)
{
    // The copy id [u1] in this path is what leads a configured field such as /R/W2/A to the
    // context entry /R/W2[u1]/A.
    InstanceValue instance = Value("/R/W2[u1]/Total", "1");
    auto* context = const_cast<qkn::InstanceValueListMefContext*>(&kContext);
    // The evaluators report through the instance, so its validity is checked before each step.
    // They also receive the list size and the index k, from which they can tell the last
    // constraint. An empty list returns the instance still valid.
    for (size_t k = 0; k < constraints.size() && instance.IsValid(); ++k) {
        qkn::evaluate_match_values_constraint(constraints[k], context, constraints.size(), k, instance);
        if (instance.IsValid())
            qkn::evaluate_exists_constraint(constraints[k], context, constraints.size(), k, instance);
    }
    return instance;
}

// Cuts the configured field out of an error message: the marker is 8 characters long, so the text
// starts at at + 8 and runs to the next quote. Without the marker the result is empty, which lets
// a test compare names without spelling out the whole message.
std::string FieldOf(const InstanceValue& v)
{
    const std::string& text = v.GetErrorMessage();
    const size_t at = text.find("field: '");
    return at == std::string::npos ? "" : text.substr(at + 8, text.find('\'', at + 8) - at - 8);
}

TEST(MappingConstraints, OnlyTheLastConstraintOfTheListReports)
{
    // C is absent and B is present, but the failure of C comes first in the list and leaves the
    // instance valid, so evaluation goes on to A. With C moved to the end, as below, the same
    // failure is reported.
    EXPECT_TRUE(Evaluate({Exists({"C"}, "and"), Exists({"B"}, "and"), Exists({"A"}, "and")}).IsValid());
    const InstanceValue failed = Evaluate({Exists({"A"}, "and"), Exists({"B"}, "and"), Exists({"C"}, "and")});
    ASSERT_FALSE(failed.IsValid());
    // The message names the field twice: first as configured, without a copy id, and at the end as
    // the resolved path with [u1] that was looked up.
    EXPECT_EQ(failed.GetErrorMessage(),
              "Error: Field required by mapping constraint not found or has wrong value; field: '/R/W2/C'; "
              "constraint mef: '/R/W2/Total'; constraint vkr: ''; instance: '/R/W2[u1]/Total'; No value found in "
              "InstanceValueListMefContext for: /R/W2[u1]/C\n");
}

TEST(MappingConstraints, LogicWords)
{
    // One hit is enough for "or": C and D are absent, but A is found.
    EXPECT_TRUE(Evaluate({Exists({"C", "A", "D"}, "or")}).IsValid());
    // When no item is found, the last one tried is named, here E.
    EXPECT_EQ(FieldOf(Evaluate({Exists({"C", "D", "E"}, "or")})), "/R/W2/E");
    // "nand" is satisfied by its first failing item.
    EXPECT_TRUE(Evaluate({Exists({"C", "A"}, "nand")}).IsValid());
    // For "nor" the absent C passes and the present B breaks the constraint, so B is named and the
    // message has its own wording.
    const InstanceValue nor = Evaluate({Exists({"C", "B"}, "nor")});
    ASSERT_FALSE(nor.IsValid());
    EXPECT_EQ(nor.GetErrorMessage().rfind("Error: Field required by mapping constraint to not exist found", 0), 0u);
    EXPECT_EQ(FieldOf(nor), "/R/W2/B");
    EXPECT_EQ(FieldOf(Evaluate({Exists({"A", "C"}, "and")})), "/R/W2/C");
}

TEST(MappingConstraints, RequiredValues)
{
    // Required values are compared without regard to case: "YES" accepts the stored "yes".
    EXPECT_TRUE(Evaluate({Exists({"A"}, "and", "YES")}).IsValid());
    EXPECT_FALSE(Evaluate({Exists({"A"}, "and", "no")}).IsValid());
    // value_not: an absent field fails, another value passes.
    EXPECT_FALSE(Evaluate({Exists({"C"}, "and", "x", true)}).IsValid());
    EXPECT_TRUE(Evaluate({Exists({"A"}, "and", "x", true)}).IsValid());
    // The negated comparison ignores case as well, so "Yes" counts as the stored "yes" and the
    // constraint fails.
    EXPECT_FALSE(Evaluate({Exists({"A"}, "and", "Yes", true)}).IsValid());
}

TEST(MappingConstraints, MatchValues)
{
    // With no configured value the fields are compared with one another, so listing the same field
    // twice must match.
    MappingConstraint same;
    same.AddMatchValues("/R/W2/B", "", "", false, "and");
    same.AddMatchValues("/R/W2/B", "", "", false, "and");
    EXPECT_TRUE(Evaluate({same}).IsValid());
    MappingConstraint differ;
    differ.AddMatchValues("/R/W2/A", "", "", false, "and");
    differ.AddMatchValues("/R/W2/B", "", "", false, "and");
    // A holds "yes" and B holds "No"; the first field sets the value to match, and B is reported
    // as the one that differs.
    EXPECT_EQ(FieldOf(Evaluate({differ})), "/R/W2/B");
    MappingConstraint configured;
    configured.AddMatchValues("/R/W2/A", "", "", false, "and");
    configured.AddMatchValues("/R/W2/B", "", "no", false, "and");
    // The "no" configured on the second item is held against A too. A has "yes" and is reported,
    // whereas a plain comparison between the fields would have named B.
    EXPECT_EQ(FieldOf(Evaluate({configured})), "/R/W2/A");
}

TEST(MappingConstraints, FieldsAreResolvedAgainstTheInstance)
{
    std::string out;
    const Instance mef("/R/W2[u1]/Total");
    // The steps shared with the instance path take over its copy ids: W2 becomes W2[u1], and the
    // rest of the field path is appended.
    qkn::resolve_constraint_field_path(out, mef, "/R/W2/A");
    EXPECT_EQ(out, "/R/W2[u1]/A");
    qkn::resolve_constraint_field_path(out, mef, "/R/W2/QKNMetaData/A/Note");
    EXPECT_EQ(out, "/R/W2[u1]/QKNMetaData/A/Note");
    // Beyond the shared steps the metadata step stays where the item has it.
    qkn::resolve_constraint_field_path(out, Instance("/R/W3[u1]/B"), "/R/W2/QKNMetaData/A/Note");
    // W3 and W2 differ, so sharing ends at /R and the id [u1] is not carried over to W2.
    EXPECT_EQ(out, "/R/W2/QKNMetaData/A/Note");
    // Box[uuid_b] asks for a copy id, but the instance path has no Box step to supply one, so
    // resolving throws.
    EXPECT_THROW(qkn::resolve_constraint_field_path(out, mef, "/R/W2/Box[uuid_b]/A"),
                 qkn::InvalidRequireConstraintMappingException);

    // Addresses carry copy numbers per level, here 3 for W2 and 2 for BOX, and the field receives
    // both.
    const Instance vkr("S$W2[3]:BOX[2].TOTAL");
    qkn::resolve_constraint_field_address(out, vkr, "S$W2:BOX.A");
    EXPECT_EQ(out, "S$W2[3]:BOX[2].A");
    // The instance has no copy at the BOX level.
    EXPECT_THROW(qkn::resolve_constraint_field_address(out, Instance("S$W2[3].TOTAL"), "S$W2:BOX[uuid_b].A"),
                 qkn::InvalidRequireConstraintMappingException);
    // For placeholders the level counts and not the name: X[3] fills the first level and Y[4] the
    // second, although the field says W2 and BOX.
    qkn::resolve_constraint_field_address(out, Instance("S$X[3]:Y[4].T"), "S$W2[uuid_w]:BOX[uuid_b].A");
    EXPECT_EQ(out, "S$W2[3]:BOX[4].A");
    // Neither level of this instance has a copy number, so uuid_w cannot be filled and resolving
    // throws.
    EXPECT_THROW(qkn::resolve_constraint_field_address(out, Instance("S$X:Y.T"), "S$W2[uuid_w].A"),
                 qkn::InvalidRequireConstraintMappingException);
}

} // namespace
