// Control-bit paths and reads, the covered marker, the logical-key UUID
// collector and field errors.
#include "Src/QKN/CalcEngine/src/ControlBits.h"

#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/FieldError.h"
#include "Src/QKN/CalcEngine/src/LogicalKeyUUIDCollector.h"
#include "Src/QKN/CalcEngine/src/UUIDGenerator.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

using namespace qkn;

// ControlBitPath splits the node id at its last slash and puts the metadata element between parent
// and name. For "/A/B/C" and code 0, "/A/B" and "C" become
// "/A/B/QKNMetaData/C/Attributes/Overridden".
TEST(ControlBits, Paths)
{
    // Two codes leave the common pattern: 1 goes under FieldAttributes instead of QKNMetaData, and
    // 5 ends in MultiCopyInfo/LogicalKey instead of an Attributes child.
    const std::pair<int32_t, std::string> cases[] = {
        {0, "/A/B/QKNMetaData/C/Attributes/Overridden"}, {1, "/A/B/FieldAttributes/C/Covered"},
        {2, "/A/B/QKNMetaData/C/Attributes/Error"},      {4, "/A/B/QKNMetaData/C/Attributes/Estimated"},
        {5, "/A/B/QKNMetaData/C/MultiCopyInfo/LogicalKey"}, {6, "/A/B/QKNMetaData/C/Attributes/DefaultAssigned"},
        {7, "/A/B/QKNMetaData/C/Attributes/DropAssigned"},
    };
    for (const auto& [code, path] : cases)
        EXPECT_EQ(ControlBitPath("/A/B/C", code), path) << code;
    // A top-level node has an empty parent, so QKNMetaData itself becomes the first step of the
    // path.
    EXPECT_EQ(ControlBitPath("/Return", 4), "/QKNMetaData/Return/Attributes/Estimated");
    // The leading dot survives as the parent, so the result is still relative and can be evaluated
    // from a copy element.
    EXPECT_EQ(ControlBitPath("./Amount", 0), "./QKNMetaData/Amount/Attributes/Overridden");
    // 3 is a gap inside the supported range, 8 lies just past its end and -1 below it. A plain
    // range check would let 3 through.
    for (const int32_t code : {3, 8, -1}) {
        try {
            ControlBitPath("/A/B", code);
            // Reached when nothing was thrown. The try block is used instead of EXPECT_THROW
            // because the message text is checked too.
            ADD_FAILURE();
        } catch (const InvalidStateException& e) {
            EXPECT_EQ(std::string(e.what()), "The control bit type is not supported: " + std::to_string(code));
        }
    }
    try {
        // Code 0 is supported, so the refusal must come from the id: without a slash there is no
        // parent to split off.
        ControlBitPath("Return", 0);
        ADD_FAILURE();
    } catch (const InvalidStateException& e) {
        EXPECT_EQ(std::string(e.what()), "The following node id is invalid: Return");
    }
}

TEST(ControlBits, ReadingFromADocument)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(
        "<R><QKNMetaData><A><Attributes><Overridden/><Estimated>true</Estimated><Error>True</Error>"
        "<DefaultAssigned>false</DefaultAssigned></Attributes></A></QKNMetaData>"
        "<W uuid='u'><QKNMetaData><Amt><Attributes><Overridden>true</Overridden></Attributes></Amt></QKNMetaData></W></R>"));
    // An element that is present but empty counts as on, while a missing one, such as DropAssigned
    // below, counts as off.
    EXPECT_TRUE(GetControlBit("/R/A", CONTROL_BIT_OVERRIDDEN, document));   // present and empty
    EXPECT_TRUE(GetControlBit("/R/A", CONTROL_BIT_ESTIMATED, document));
    EXPECT_FALSE(GetControlBit("/R/A", CONTROL_BIT_ERROR, document));       // "True" is off
    EXPECT_FALSE(GetControlBit("/R/A", CONTROL_BIT_DEFAULT_ASSIGNED, document));
    EXPECT_FALSE(GetControlBit("/R/A", CONTROL_BIT_DROP_ASSIGNED, document));
    // An empty id reads as off and does not throw, unlike the malformed id given to ControlBitPath
    // above.
    EXPECT_FALSE(GetControlBit("", CONTROL_BIT_OVERRIDDEN, document));
    // Relative to a copy element.
    const pugi::xml_node copy = document.select_node("/R/W").node();
    // The path becomes "./QKNMetaData/Amt/Attributes/Overridden" and is evaluated from W. The same
    // path from the document node would find nothing, as the metadata sits inside W.
    EXPECT_TRUE(GetControlBit("./Amt", CONTROL_BIT_OVERRIDDEN, copy));
    // The unclosed bracket makes the XPath itself invalid, which is reported as an exception and
    // not as a bit that is off.
    EXPECT_THROW(GetControlBit("/R/A[", CONTROL_BIT_OVERRIDDEN, document), InvalidXPathException);
}

TEST(ControlBits, CoveredMarker)
{
    EXPECT_TRUE(HasCoveredMarker("/R/F/Line[@covered]"));
    EXPECT_FALSE(HasCoveredMarker("/R/F/Line"));
    EXPECT_EQ(StripCoveredMarker("/R/F/Line[@covered]"), "/R/F/Line");
    // The cut is made at the first marker and takes the rest of the path with it, so the result is
    // "/R/F" and not "/R/F/Line".
    EXPECT_EQ(StripCoveredMarker("/R/F[@covered]/Line[@covered]"), "/R/F");
    EXPECT_EQ(StripCoveredMarker("/R/F"), "/R/F");
}

TEST(LogicalKeyUUIDs, OneUuidPerPathAndKey)
{
    // A uuid is generated on the first request for a path and key, then remembered, so repeated
    // requests agree.
    LogicalKeyUUIDCollectorImpl collector(std::make_shared<UUIDGenerator::GenerateUUUID>());
    const std::string first = collector.GetUUID("/R/W", "JANUARY");
    EXPECT_EQ(collector.GetUUID("/R/W", "JANUARY"), first);
    // The path is part of the lookup key: the same logical key under another path gets its own
    // uuid.
    EXPECT_NE(collector.GetUUID("/R/V", "JANUARY"), first);
    collector.SetUUID("/R/W", "MAY", "u-may");
    EXPECT_EQ(collector.GetUUID("/R/W", "MAY"), "u-may");
    // Writing the same uuid again is accepted; a different one is what gets refused.
    collector.SetUUID("/R/W", "MAY", "u-may");
    try {
        collector.SetUUID("/R/W", "MAY", "other");
        ADD_FAILURE();
    } catch (const CalcException& e) {
        EXPECT_STREQ(e.what(), "Trying to write different uuids for the same logical key for xpath: /R/W and logical key: MAY");
    }
    // The refused write leaves the stored uuid unchanged.
    EXPECT_EQ(collector.GetUUID("/R/W", "MAY"), "u-may");
}

TEST(LogicalKeyUUIDs, CollectedFromXml)
{
    // The collector is given no generator here, yet it must still produce a uuid for key B below.
    LogicalKeyUUIDCollectorImpl collector(nullptr);
    CollectLogicalKeyUUIDs("<R><W uuid='u1' logicalKey='A'/><W logicalKey='B'/><W uuid='u3'/></R>", "/R/W", collector);
    EXPECT_EQ(collector.GetUUID("/R/W", "A"), "u1");
    // B had no uuid: it gets a new one.
    EXPECT_EQ(collector.GetUUID("/R/W", "B").size(), 36u);
    // Truncated XML is passed over without an exception.
    CollectLogicalKeyUUIDs("<R><W", "/R/W", collector);  // nothing to learn
    // The copies are recorded one by one: x1 is stored for C before x2 conflicts with it. The
    // exception does not undo that, so x1 can still be read afterwards.
    EXPECT_THROW(CollectLogicalKeyUUIDs("<R><W uuid='x1' logicalKey='C'/><W uuid='x2' logicalKey='C'/></R>", "/R/W",
                                        collector),
                 CalcException);
    EXPECT_EQ(collector.GetUUID("/R/W", "C"), "x1");
}

TEST(FieldErrors, LevelsEqualityAndXml)
{
    FieldError error;
    EXPECT_EQ(error.GetLevel(), Unknown);
    // Names match by exact case, and an unrecognised name sets Unknown instead of keeping the
    // previous level: "warning" follows "Warning" and must not leave it in place. "Fatal" comes
    // last because the XML below expects that level.
    const std::pair<std::string, FieldErrorLevel> levels[] = {
        {"Warning", Warning}, {"warning", Unknown}, {"", Unknown}, {"Severe", Unknown}, {"Fatal", Fatal}};
    for (const auto& [name, level] : levels) {
        error.SetLevel(name);
        EXPECT_EQ(error.GetLevel(), level) << name;
    }
    error.SetFieldToReportErrorOn("/R/F/Line");
    error.SetMessage("Too <big>");
    error.SetMetaData("k", "v");
    FieldError other = error;
    other.SetLevel("Trace");
    other.SetKeys({"u1"});
    other.SetInteractive(false);
    // Level, keys and the interactive flag take no part in equality, while metadata does: changing
    // "v" to "w" makes the two records differ.
    EXPECT_EQ(error, other);
    other.SetMetaData("k", "w");
    EXPECT_NE(error, other);
    // The changes made to the copy must not show here: level, flag and metadata are still those of
    // the first record. Empty fields are written as empty elements, not left out.
    EXPECT_EQ(error.ToXML(), "<Error>\n\t<FieldToReportErrorOn>/R/F/Line</FieldToReportErrorOn>\n\t<FormCd />\n"
                             "\t<Level>Fatal</Level>\n\t<Source />\n\t<Entity />\n\t<Category />\n"
                             "\t<Message>Too &lt;big&gt;</Message>\n\t<ErrorId />\n\t<Interactive>true</Interactive>\n"
                             "\t<MetaData>\n\t\t<Entry>\n\t\t\t<Key>k</Key>\n\t\t\t<Value>v</Value>\n\t\t</Entry>\n"
                             "\t</MetaData>\n</Error>\n");
}

TEST(FieldErrors, TheFlagsAreWrittenOnlyWhenOnAndTheMetadataInKeyOrder)
{
    FieldError error;
    // Interactive is on by default, as the previous test's XML shows, so it has to be switched off
    // for its element to disappear.
    error.SetInteractive(false);
    error.SetOnlyBlockEF(true);
    error.SetMessage("A & B");
    // Added as b, then a, so that insertion order and key order differ.
    error.SetMetaData("b", "2");
    error.SetMetaData("a", "1");
    // The keys are set but have no element in the expected XML.
    error.SetKeys({"u1", "u2"});
    EXPECT_EQ(error.ToXML(), "<Error>\n\t<FieldToReportErrorOn />\n\t<FormCd />\n\t<Level>Unknown</Level>\n"
                             "\t<Source />\n\t<Entity />\n\t<Category />\n\t<Message>A &amp; B</Message>\n"
                             "\t<ErrorId />\n\t<OnlyBlockEF>true</OnlyBlockEF>\n\t<MetaData>\n"
                             "\t\t<Entry>\n\t\t\t<Key>a</Key>\n\t\t\t<Value>1</Value>\n\t\t</Entry>\n"
                             "\t\t<Entry>\n\t\t\t<Key>b</Key>\n\t\t\t<Value>2</Value>\n\t\t</Entry>\n"
                             "\t</MetaData>\n</Error>\n");
}

} // namespace
