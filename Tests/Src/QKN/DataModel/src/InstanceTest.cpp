// Instances and instance values: metadata paths, the path questions, errors
// on copies, value attributes and the value flags.
#include "Src/QKN/DataModel/src/Instance.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using qkn::data::Instance;
using qkn::data::InstanceValue;
using qkn::data::PathText;
using qkn::data::PathTextArena;
using qkn::data::ValueAttributes;

// The container name goes in front of the last slash, so the field's parent stays the same:
// "/Return/ReturnData/Form1" + "/QKNMetaData" + "/Line1". An optional further name is added as a
// step at the end.
TEST(InstanceTest, MetadataPathsPutTheContainerBeforeTheLastStep)
{
    const Instance line("/Return/ReturnData/Form1/Line1");
    EXPECT_EQ(line.GetMetaDataXPath(), "/Return/ReturnData/Form1/QKNMetaData/Line1");
    EXPECT_EQ(line.GetMetaDataXPath("FieldAttributes"), "/Return/ReturnData/Form1/QKNMetaData/Line1/FieldAttributes");
    EXPECT_EQ(line.GetXPathInContainer("MefInputValue", "Value"), "/Return/ReturnData/Form1/MefInputValue/Line1/Value");
    // Without a slash the parent is empty, and the result still begins with one. An empty path
    // stays empty, even when a further name is asked for.
    EXPECT_EQ(Instance("Line1").GetMetaDataXPath(), "/QKNMetaData/Line1");
    EXPECT_EQ(Instance("").GetMetaDataXPath("X"), "");
    // Predicates are kept, on the parent steps as well as on the last one.
    EXPECT_EQ(Instance("/R/W2[u]/Amt[2]").GetMetaDataXPath(), "/R/W2[u]/QKNMetaData/Amt[2]");
}

TEST(InstanceTest, PathQuestions)
{
    struct Case {
        const char* path;
        bool attribute, metadata, fieldAttributes, mefInput;
    };
    // An "@" counts inside the path, also within a predicate, but not as its first or last
    // character. The metadata names count only with a further step behind them, so
    // "/R/QKNMetaData" is not metadata. "MefInputValueOld" shows that for the input value the
    // beginning of the step's name is enough.
    const Case cases[] = {
        {"/A/B/@uuid", true, false, false, false},
        {"/A/B[@uuid='x']/C", true, false, false, false},
        {"@A/B", false, false, false, false},
        {"/A/B@", false, false, false, false},
        {"/R/QKNMetaData/A", false, true, false, false},
        {"/R/QKNMetaData", false, false, false, false},
        {"/R/A/FieldAttributes/Computed", false, false, true, false},
        {"/R/A/FieldAttributes", false, false, false, false},
        {"/R/MefInputValueOld/A", false, false, false, true},
        {"/R/MefInputValue/A/Value", false, false, false, true},
    };
    for (const Case& c : cases) {
        const Instance instance(c.path);
        EXPECT_EQ(instance.IsAttribute(), c.attribute) << c.path;
        EXPECT_EQ(instance.IsMetaData(), c.metadata) << c.path;
        EXPECT_EQ(instance.IsFieldAttributes(), c.fieldAttributes) << c.path;
        EXPECT_EQ(instance.IsMefInputValue(), c.mefInput) << c.path;
        // This combined question is true when at least one of the three kinds is; being an
        // attribute does not make it true.
        EXPECT_EQ(instance.IsAnyMetaData(), c.metadata || c.fieldAttributes || c.mefInput) << c.path;
    }
}

// An error set on one object must never show through on another that was copied from it, so the
// copy may not share its error with the original.
TEST(InstanceTest, AnErrorOnACopyLeavesTheOriginalValid)
{
    const Instance original("/R/A");
    Instance copy(original);
    copy.SetError("no mapping");
    EXPECT_TRUE(original.IsValid());
    // The conversion to bool answers the same as IsValid.
    EXPECT_TRUE(static_cast<bool>(original));
    EXPECT_FALSE(copy.IsValid());
    EXPECT_TRUE(copy.HasError());
    EXPECT_EQ(copy.GetErrorMessage(), "no mapping");
    EXPECT_EQ(original.GetErrorMessage(), "");

    // A value made from an instance keeps its error and attributes, no value.
    ValueAttributes attributes;
    attributes.SetImported(true);
    copy.SetValueAttributes(attributes);
    const InstanceValue value(copy);
    EXPECT_TRUE(value.HasError());
    EXPECT_EQ(value.GetValueAttributes(), attributes);
    EXPECT_FALSE(value.HasValue());
}

// HasValue is a flag of its own and cannot be worked out from the text: a field set to "" has a
// value, a fresh one has none, though both read as empty.
TEST(InstanceTest, AnEmptyValueIsAValue)
{
    InstanceValue value("/R/A");
    EXPECT_FALSE(value.HasValue());
    value.SetValue("");
    EXPECT_TRUE(value.HasValue());
    EXPECT_EQ(value.GetValue(), "");
    // The argument is a new string, complete before SetValue replaces the old text.
    value.SetValue(value.GetValue() + "x");
    EXPECT_EQ(value.GetValue(), "x");
}

TEST(InstanceTest, CopiesAndSwapsCarryEveryFlag)
{
    InstanceValue a("/R/A");
    a.SetValue("10");
    a.SetUseMefInputValue(true);
    a.SetIsUuidValue(true);
    a.SetIsSuppressed(true);
    a.SetError("e");
    // b is left untouched, so after the swap a must show cleared flags and no error. A swap that
    // forgot one flag would leave it behind in a.
    InstanceValue b("/R/B");
    // The call is unqualified, so argument-dependent lookup finds the swap that belongs to
    // InstanceValue.
    swap(a, b);
    EXPECT_EQ(a.GetXPath(), "/R/B");
    EXPECT_FALSE(a.HasValue());
    EXPECT_FALSE(a.IsUuidValue());
    EXPECT_TRUE(a.IsValid());
    EXPECT_EQ(b.GetXPath(), "/R/A");
    EXPECT_EQ(b.GetValue(), "10");
    EXPECT_TRUE(b.GetUseMefInputValue());
    EXPECT_TRUE(b.IsUuidValue());
    EXPECT_TRUE(b.IsSuppressed());
    EXPECT_EQ(b.GetErrorMessage(), "e");
}

TEST(InstanceTest, EveryAttributeSetterMarksTheAttributesSet)
{
    ValueAttributes none;
    EXPECT_FALSE(none.IsSet());
    EXPECT_EQ(none.GetBits(), 0u);

    // Clearing a bit that was never set still records that somebody decided it. IsSet therefore
    // cannot be replaced by a test for bits other than zero.
    ValueAttributes cleared;
    cleared.SetEstimated(false);
    EXPECT_TRUE(cleared.IsSet());
    EXPECT_EQ(cleared.GetBits(), 0u);

    ValueAttributes all;
    all.SetComputed(true);
    all.SetInError(true);
    all.SetImported(true);
    all.SetOverridden(true);
    all.SetEstimated(true);
    all.SetConverted(true);
    all.SetDefaultAssigned(true);
    all.SetDropAssigned(true);
    EXPECT_EQ(all.GetBits(), 0xFFu);
    // Overridden is bit 3, worth 0x08, and 0xFF without it is 0xF7. The other seven stay as they
    // were.
    all.SetOverridden(false);
    EXPECT_EQ(all.GetBits(), 0xF7u);
    EXPECT_FALSE(all.IsOverridden());
    EXPECT_TRUE(all.IsDropAssigned());
    // NAMES is indexed with the same constants. The name is not always the constant's spelling:
    // IN_ERROR reads "Error".
    EXPECT_EQ(ValueAttributes::NAMES[ValueAttributes::OVERRIDDEN], "Overridden");
    EXPECT_EQ(ValueAttributes::NAMES[ValueAttributes::IN_ERROR], "Error");

    ValueAttributes byPosition;
    // The valid positions are 0 to 7. The range is checked before anything changes, so the refused
    // call does not mark the attributes as set.
    EXPECT_THROW(byPosition.Set(8, true), std::out_of_range);
    EXPECT_FALSE(byPosition.IsSet());
    try {
        byPosition.Set(31, true);
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid bitset<N> position");
    }
    byPosition.Set(5, true);
    EXPECT_TRUE(byPosition.IsConverted());
}

// From the lowest byte up the word holds HasValue, UseMefInputValue, IsUuidValue and IsSuppressed,
// each as 0 or 1. A value that is present and suppressed is thus 0x00000001 + 0x01000000 =
// 0x01000001.
TEST(InstanceTest, TheFlagsWordIsTheFourFlagBytesInOrder)
{
    InstanceValue value("/R/A");
    value.SetValue("1");
    value.SetIsSuppressed(true);
    EXPECT_EQ(value.GetFlags(), 0x01000001u);
    // SetFlags replaces all four at once, so the flags missing from the new word, here HasValue
    // and IsSuppressed, are cleared.
    value.SetFlags(0x00010100u);
    EXPECT_FALSE(value.HasValue());
    EXPECT_TRUE(value.GetUseMefInputValue());
    EXPECT_TRUE(value.IsUuidValue());
    EXPECT_FALSE(value.IsSuppressed());
    EXPECT_EQ(value.GetValue(), "1"); // the text stays
    // Only the lowest byte changes, from 0x00010100 to 0x00010101, and the text kept earlier
    // counts as a value again.
    value.SetHasValue(true);
    EXPECT_EQ(value.GetFlags(), 0x00010101u);
}

TEST(InstanceTest, ScopedFlagsComeBackWhenTheScopeEndsAlsoByAnException)
{
    InstanceValue value("/R/A");
    value.SetValue("1");
    value.SetIsBlankBoolean(true);
    const uint32_t before = value.GetFlags();
    {
        // The given word takes the place of the current flags and is not merged with them, which
        // is why HasValue is false inside. The object needs a name: an unnamed one would be
        // destroyed, and the flags restored, at the end of this statement.
        InstanceValue::SetFlagsScoped scoped(value, 0x00000100u);
        EXPECT_FALSE(value.HasValue());
        EXPECT_TRUE(value.GetUseMefInputValue());
        {
            // The inner scope remembers the flags it found, 0x00000100, and puts back those, not
            // the ones from before the outer scope. Nested scopes therefore have to end in reverse
            // order, as blocks do.
            InstanceValue::SetFlagsScoped inner(value, 0x01000000u);
            EXPECT_TRUE(value.IsSuppressed());
            EXPECT_FALSE(value.GetUseMefInputValue());
        }
        EXPECT_EQ(value.GetFlags(), 0x00000100u);
    }
    EXPECT_EQ(value.GetFlags(), before);
    EXPECT_TRUE(value.IsBlankBoolean());

    try {
        InstanceValue::SetFlagsScoped scoped(value, 0x01010100u);
        // Unwinding destroys scoped before the handler runs, so the flags are back by the time the
        // exception is caught.
        throw std::runtime_error("read failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(value.GetFlags(), before);
    EXPECT_TRUE(value.HasValue());
}

// Unlike the setters, FromBits takes a word without bits as attributes never set. Bits above the
// lowest eight are dropped before that decision, so 0x100 counts as nothing.
TEST(InstanceTest, AttributesFromAWordAreSetOnlyWhenABitIs)
{
    EXPECT_FALSE(ValueAttributes::FromBits(0).IsSet());
    EXPECT_FALSE(ValueAttributes::FromBits(0x100).IsSet()); // above the eight
    // 0x109 loses its ninth bit and leaves 0x09, which is bit 0 for Computed and bit 3 for
    // Overridden.
    const ValueAttributes some = ValueAttributes::FromBits(0x109);
    EXPECT_TRUE(some.IsSet());
    EXPECT_EQ(some.GetBits(), 0x09u);
    EXPECT_TRUE(some.IsComputed());
    EXPECT_TRUE(some.IsOverridden());
}

// Paths written into an arena's shared blocks keep their text after the arena and
// every other path of the block are gone, through copies, moves and assignments,
// across block boundaries and for a path too long for a block.
TEST(InstanceTest, ArenaPathsOutliveTheirArena)
{
    // kept is declared outside the block so that it outlives both the arena and the vector of
    // everything made from it.
    std::vector<InstanceValue> kept;
    std::vector<std::string> expected;
    {
        PathTextArena arena;
        std::vector<InstanceValue> made;
        for (int i = 0; i < 5000; ++i) {
            const std::string path = "/Return/ReturnData/IRSW2[" + std::to_string(i) + "]/WagesAmt";
            made.emplace_back(arena.Make(path));
            // Copies are taken at 999, 1999 and so on up to 4999, so only five of the 5000 short
            // paths remain in use, far apart from each other.
            if (i % 1000 == 999) {
                expected.push_back(path);
                kept.push_back(made.back());
            }
        }
        const std::string longPath = "/R/" + std::string(40000, 'x');
        made.emplace_back(arena.Make(longPath));
        expected.push_back(longPath);
        // The long path is moved rather than copied, so that a move too is shown to keep the text
        // alive.
        kept.push_back(std::move(made.back()));
        InstanceValue assigned;
        // Assigning to an object that already exists is a third way to take over a text, next to
        // copy and move construction.
        assigned = made[4999];
        expected.push_back(made[4999].GetXPath());
        kept.push_back(assigned);
    }
    ASSERT_EQ(kept.size(), expected.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].GetXPath(), expected[i]);
        // The view reads the stored characters directly, so it would show a text whose memory had
        // been given up.
        EXPECT_EQ(kept[i].GetXPathView(), expected[i]);
    }
    EXPECT_EQ(PathTextArena().Make("").View(), "");
    PathText own(std::string_view("/A/B"));
    PathText copy = own;
    // Giving up one holder must not affect the other: the copy keeps its text and the emptied one
    // reads as "".
    own = PathText();
    EXPECT_EQ(copy.Str(), "/A/B");
    EXPECT_EQ(own.View(), "");
}

// Texts of every length on both sides of the record's own room, set from a string, a
// character range or an arena, read back whole after the arena and the strings are
// gone; values and errors are held like paths.
TEST(InstanceTest, ValueTextsOfEveryLengthSurviveTheirSource)
{
    std::vector<InstanceValue> kept;
    std::vector<std::string> texts;
    {
        PathTextArena arena;
        // The lengths lie around the limit of the record's own room. With the zero added below,
        // the values really hold 0, 2, SHORT_TEXT, SHORT_TEXT + 1, SHORT_TEXT + 2, 101, 20001 and
        // 70001 characters.
        for (size_t length : {size_t(0), size_t(1), PathText::SHORT_TEXT - 1, PathText::SHORT_TEXT,
                              PathText::SHORT_TEXT + 1, size_t(100), size_t(20000), size_t(70000)}) {
            std::string text;
            // Running through the alphabet makes a shifted or cut text differ from the expected
            // one, which a single repeated letter would not always do.
            for (size_t i = 0; i < length; ++i)
                text += static_cast<char>('a' + i % 26);
            // A text with a zero in it comes back whole only if its length is stored and nothing
            // relies on a terminator. The empty text gets none and stays empty.
            text += std::string(length > 0 ? 1 : 0, '\0'); // a zero inside counts
            for (int how = 0; how < 3; ++how) {
                InstanceValue value(arena.Make("/R/" + text));
                if (how == 0)
                    value.SetValue(std::string(text));
                else if (how == 1)
                    value.SetValue(text.data(), text.size());
                else
                    value.SetValue(arena.Make(text));
                value.SetError("error " + text);
                kept.push_back(value);
                texts.push_back(text);
            }
        }
    }
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_TRUE(kept[i].HasValue());
        EXPECT_EQ(kept[i].GetValue(), texts[i]) << i;
        EXPECT_EQ(kept[i].GetValueView(), texts[i]) << i;
        EXPECT_EQ(kept[i].GetXPath(), "/R/" + texts[i]) << i;
        EXPECT_EQ(kept[i].GetErrorMessage(), "error " + texts[i]) << i;
    }
    InstanceValue replaced = kept.back();
    // The string is a separate copy, finished before SetValue drops the old text the view points
    // into. It holds the 20 letters "b" to "u".
    replaced.SetValue(std::string(replaced.GetValueView().substr(1, 20))); // from its own text
    EXPECT_EQ(replaced.GetValue(), texts.back().substr(1, 20));
    EXPECT_EQ(InstanceValue().GetValueView(), "");
    EXPECT_FALSE(InstanceValue().HasValue());
}

// An arena's values fill many blocks; each block lives on while any text of it does,
// whichever copy or move keeps it, and dies with the last.
TEST(InstanceTest, ArenaValuesAcrossBlocksKeepTheirText)
{
    // The values live longer than the arena, so from the end of the block on the texts are kept
    // alive by their holders alone.
    std::vector<InstanceValue> every;
    {
        PathTextArena arena;
        for (int i = 0; i < 20000; ++i) {
            const std::string n = std::to_string(i);
            every.emplace_back(arena.Make("/Return/ReturnData/IRSW2[" + n + "]/EmployeeName"));
            every.back().SetValue(arena.Make("Employee number " + n + " of the employer"));
        }
    }
    std::vector<InstanceValue> some;
    // Steps of 997 pick 21 values, from 0 to 19940, spread over the whole run. The last value,
    // 19999, is not among them and can still be copied below.
    for (size_t i = 0; i < every.size(); i += 997)
        some.push_back(std::move(every[i]));
    InstanceValue assigned;
    assigned = every[19999];
    // This releases all the other holders. What is read afterwards depends only on the 21 moved
    // values and the assigned one.
    every.clear();
    some.push_back(assigned);
    // The loop stops before the last entry, which is the assigned copy and not a multiple of 997.
    // Entry 3, for example, must be number 2991.
    for (size_t k = 0; k + 1 < some.size(); ++k) {
        const std::string n = std::to_string(k * 997);
        EXPECT_EQ(some[k].GetXPath(), "/Return/ReturnData/IRSW2[" + n + "]/EmployeeName");
        EXPECT_EQ(some[k].GetValue(), "Employee number " + n + " of the employer");
    }
    EXPECT_EQ(some.back().GetValue(), "Employee number 19999 of the employer");
}

} // namespace
