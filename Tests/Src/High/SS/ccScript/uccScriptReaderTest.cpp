// The reader base through the text and XML readers: form sets, forms, the
// override filter, value texts, row keys, missing forms and fields, the
// masking of personal data in error texts, and the runner.
#include <map>
#include <random>
#include <string>
#include <utility>

#include "Src/High/CC/CoreCopy/ccFSAlias.h"
#include "Src/High/SS/ccScript/uccTaxScriptReader.h"
#include "Src/Low/P/Primary/XMLGenParse/zpXMLParserXerces.h"
#include "Tests/Src/High/SS/ccScript/scriptFixture.h"
#include "Tests/Support/TempFolder.h"

namespace {

using fvtest::FormMLWorld;
using Options = zuccScriptReadOptions;

// Field numbers on the MAIN template, passed to Value while the scripts name the same fields by
// id: NAME is 1, CODE is 8. A renumbered template breaks every look-up that uses them. CODE is the
// array field, so it is read with a row as well.
constexpr uint16_t kName = 1, kPlain = 3, kAlways = 4, kNever = 5, kCode = 8;

std::string Printed(const zpError& error)
{
    std::ostringstream out;
    error.Print(out, " ");
    return out.str();
}

// An empty version leaves the version node out altogether, which differs from an empty node.
// Nothing is escaped here, so forms must already be well-formed XML.
std::string Xml(const std::string& version, const std::string& forms)
{
    return "<?xml version=\"1.0\"?><taxscript>" + (version.empty() ? "" : "<version>" + version + "</version>") +
           "<formset id=\"S2026SCRIPT\">" + forms + "</formset></taxscript>";
}

// The value goes in as it stands, so a caller can pass a character reference such as &#13; and
// have the XML parser resolve it.
std::string XmlField(const std::string& field, const std::string& value, const std::string& bits = "",
                     const std::string& form = "MAIN[1]")
{
    std::string named;
    // Splits bits at commas, without trimming blanks. For "computed,round_up" the first comma is
    // at 8, giving "computed"; at becomes 9, no further comma is found, and the rest gives
    // "round_up". An empty list never enters the loop.
    for (size_t at = 0; at < bits.size();) {
        const size_t comma = bits.find(',', at);
        named += "<namedbit id=\"" + bits.substr(at, comma == std::string::npos ? comma : comma - at) + "\"/>";
        at = comma == std::string::npos ? bits.size() : comma + 1;
    }
    return "<form id=\"" + form + "\"><field id=\"" + field + "\"><value>" + value + named + "</value></field></form>";
}

class ScriptReader : public fvtest::ScriptSuite {
protected:
    void SetUp() override { NewEntity(); }
    zccForm* Main(uint16_t copy = 1) { return FindForm(entity.get(), "S2026SCRIPT", "MAIN", copy); }
};

TEST_F(ScriptReader, AnUnknownFormSetIsSkippedAndTheRestRuns)
{
    for (uint32_t format : {Options::kFormatText, Options::kFormatXML}) {
        NewEntity();
        // The unknown set stands first in both formats, so Pat can only be stored if the reader
        // passes over the whole set, its field line included, and goes on with the next one.
        const std::string script =
            format == Options::kFormatText
                ? "@S2026NOPE\nMAIN[1].NAME=lost\n@S2026SCRIPT\nMAIN[1].NAME=Pat\n"
                : "<taxscript><formset id=\"S2026NOPE\"><form id=\"MAIN[1]\"><field id=\"NAME\"><value>lost</value>"
                  "</field></form></formset>" +
                      Xml("", XmlField("NAME", "Pat")).substr(std::string("<?xml version=\"1.0\"?><taxscript>").size());
        // Xml gives a whole document, so its declaration and opening root tag are cut off by
        // length and the rest is joined on behind the unknown form set, under a single root. The
        // literal must match what Xml writes for an empty version, character for character.
        const zpError error = Run(script, format);
        EXPECT_TRUE(error.IsOK()) << format << " " << Printed(error) << log.str();
        EXPECT_NE(log.str().find(" # TaxScript: test"), std::string::npos) << log.str();
        EXPECT_NE(log.str().find(", Could not find the formset (S2026NOPE), skipping it.\n\n"), std::string::npos)
            << log.str();
        EXPECT_EQ(Value(Main(), kName), "Pat") << format;
        EXPECT_EQ(FindSet(entity.get(), "S2026NOPE"), nullptr);
    }
}

TEST_F(ScriptReader, AFormSetIsFoundOrMadeOnce)
{
    // The second @ line names a set the entity already has. It becomes the current set again
    // instead of a second one being added, so both copies of MAIN end up in the same set.
    ASSERT_TRUE(Run("@S2026SCRIPT\nMAIN[1].NAME=a\n@S2026SCRIPT\nMAIN[2].NAME=b\n").IsOK()) << log.str();
    EXPECT_EQ(entity->GetFormSetList().GetCount(), 1u);
    EXPECT_EQ(Value(Main(1), kName), "a");
    EXPECT_EQ(Value(Main(2), kName), "b");
    EXPECT_EQ(entity->GetCurrentFormSet(), FindSet(entity.get(), "S2026SCRIPT"));
}

// What the next template version no longer has: the form GONE and MAIN's field EXTRA.
// A form set whose template refers to another is made as an alias over a
// value form set of the referenced template.
TEST_F(ScriptReader, AFormSetThatRefersToAnotherIsMadeAsAnAlias)
{
    // The script uses only the alias's own ids, AMAIN and ANAME. The value is then looked up as
    // NAME on MAIN in the target set, which is where an alias stores.
    const zpError error = Run("@S2026SCRIPA\nAMAIN[1].ANAME=through the alias\n");
    ASSERT_TRUE(error.IsOK()) << Printed(error) << log.str();
    zccFormSet* target = FindSet(entity.get(), "S2026SCRIPT");
    ASSERT_NE(target, nullptr) << log.str();
    // The current form set is the alias itself, not the value form set behind it, so code that
    // needs the values has to go through GetTarget.
    zccFormSetAlias* alias = zccFormSetAlias::DynamicCast(entity->GetCurrentFormSet());
    ASSERT_NE(alias, nullptr);
    EXPECT_EQ(alias->GetTarget(), target);
    EXPECT_EQ(Value(Main(), kName), "through the alias");
}

// An alias its target does not take (the target names another companion) is
// refused and deleted, not left to nobody.
TEST_F(ScriptReader, AnAliasItsTargetDoesNotTakeIsRefused)
{
    // The refusal is logged but is no error of the run: the lines of the refused set are passed
    // over and the set after it is read, just as with an unknown form set.
    const zpError error = Run("@S2026SCRIPB\nAMAIN[1].ANAME=lost\n@S2026SCRIPT\nMAIN[1].NAME=kept\n");
    EXPECT_TRUE(error.IsOK()) << Printed(error) << log.str();
    EXPECT_NE(log.str().find("Could not make the formset (S2026SCRIPB), skipping it. ("), std::string::npos)
        << log.str();
    EXPECT_EQ(FindSet(entity.get(), "S2026SCRIPU"), nullptr);
    EXPECT_EQ(Value(Main(), kName), "kept");
}

TEST_F(ScriptReader, AnAliasAndItsTargetShareOneValueFormSet)
{
    // Reaches the value form set first by its own id and then twice through the alias. MAIN[1] is
    // written as "a" and later as "c" through AMAIN[1], so the later line wins, while copy 2 comes
    // from the alias alone.
    const zpError error = Run("@S2026SCRIPT\nMAIN[1].NAME=a\n@S2026SCRIPA\nAMAIN[2].ANAME=b\n"
                              "@S2026SCRIPA\nAMAIN[1].ANAME=c\n");
    ASSERT_TRUE(error.IsOK()) << Printed(error) << log.str();
    // Counts only entries that cast to a value form set, since an alias is not one and must not
    // disturb the count.
    uint32_t valueSets = 0;
    for (uint32_t i = 0; i < entity->GetFormSetList().GetCount(); ++i)
        valueSets += zccValueFormSet::DynamicCast(entity->GetFormSetList().GetAt(i)) != nullptr ? 1 : 0;
    EXPECT_EQ(valueSets, 1u);
    EXPECT_EQ(Value(Main(1), kName), "c");
    EXPECT_EQ(Value(Main(2), kName), "b");
}

// A link read in the alias names a form of the referenced set: it is found there.
TEST_F(ScriptReader, ALinkReadInAnAliasIsMadeInItsTarget)
{
    // The link is read before any line of TARGET[1], and through the alias, whereas the look-up
    // below starts from MAIN, field 6, in the target set.
    const zpError error = Run("@S2026SCRIPA\nAMAIN[1].ALINK=TARGET[1]\n@S2026SCRIPT\nTARGET[1].NOTE=t\n");
    ASSERT_TRUE(error.IsOK()) << Printed(error) << log.str();
    zpError linked(0);
    EXPECT_EQ(Main()->GetLinkedForm(linked, 6, 0), FindForm(entity.get(), "S2026SCRIPT", "TARGET", 1)) << log.str();
}

TEST_F(ScriptReader, MissingFormsAndFieldsAreCollectedOnce)
{
    // GONE is named twice but may be collected only once. The last line has no form name, so it
    // belongs to the form named last, MAIN[1]; a missing field therefore does not lose the current
    // form.
    const std::string script = "@S2026SCRIPU\nGONE.NOTE=a\nGONE.NOTE=b\nMAIN[1].EXTRA=x\n.NAME=kept\n";
    zuccScriptReadOptions options;
    options.SetKeepAllFlags();
    std::istringstream in(script);
    // The runner is made here instead of inside Run because the lists of missing forms and fields
    // are asked of the runner after the run.
    zuccScript runner(&log);
    zpError error(0);
    options.SetFormat(Options::kFormatText);
    runner.RunStream(error, entity.get(), options, in, "test", 1);
    EXPECT_TRUE(error.IsOK()) << Printed(error) << log.str();
    ASSERT_EQ(runner.GetMissingForms().size(), 1u);
    EXPECT_STREQ(runner.GetMissingForms().front()->GetFormName().GetText(), "GONE");
    // The form set is recorded by its title, not by the id S2026SCRIPU that the script uses.
    EXPECT_STREQ(runner.GetMissingForms().front()->GetFormSetName().GetText(), "Script set, next version");
    ASSERT_EQ(runner.GetMissingFields().size(), 1u);
    const zuccMissingField& field = *runner.GetMissingFields().front();
    EXPECT_STREQ(field.mFieldID.GetText(), "EXTRA");
    EXPECT_STREQ(field.mFormID.GetText(), "MAIN");
    EXPECT_NE(log.str().find("Form GONE is no longer in form set Script set, next version"), std::string::npos);
    EXPECT_NE(log.str().find(" ### TaxScript Error: test(6), Field EXTRA is no longer on form MAIN in form set "
                             "Script set, next version\n\n"),
              std::string::npos)
        << log.str();
    EXPECT_EQ(Value(FindForm(entity.get(), "S2026SCRIPU", "MAIN", 1), kName), "kept");
}

TEST_F(ScriptReader, WithoutCollectingAMissingFormOrFieldEndsTheRun)
{
    // Each case switches off the collecting of one kind only. A missing form then ends the run
    // with 532 and a missing field with 4, and the MAIN[1].NAME line behind it must not be
    // reached.
    struct Case {
        const char* script;
        bool forms;
        Error_t_t code;
    } cases[] = {
        {"@S2026SCRIPU\nGONE.NOTE=a\nMAIN[1].NAME=late\n", true, 532},
        {"@S2026SCRIPU\nMAIN[1].EXTRA=x\nMAIN[1].NAME=late\n", false, 4},
    };
    for (const Case& c : cases) {
        NewEntity();
        zuccScriptReadOptions options;
        options.SetKeepAllFlags();
        if (c.forms)
            options.SetCollectMissingForms(0);
        else
            options.SetCollectMissingFields(0);
        const zpError error = Run(c.script, Options::kFormatText, options);
        EXPECT_EQ(error.GetCode(), c.code) << c.script << log.str();
        // With the missing form the run ends before MAIN[1] is named, so there is no form. With
        // the missing field MAIN[1] has already been made for the EXTRA line, so only the value is
        // absent.
        EXPECT_EQ(Value(FindForm(entity.get(), "S2026SCRIPU", "MAIN", 1), kName), c.forms ? "<no form>" : "<none>");
    }
}

// The override filter of the default options, by the field's flag bits 7 and 10.
TEST_F(ScriptReader, DefaultOptionsFilterByOverride)
{
    // PLAIN is stored only when overriden, ALWAYS even when merely computed, and NEVER not even
    // when overriden. Each stored value carries state bit 1, and overriden adds 8, giving 8 | 1 =
    // 9. The bit 2 that computed leaves when all flags are kept does not come through the default
    // options.
    struct Case {
        const char* line;
        uint16_t field;
        const char* stored;
        uint16_t state;
    } cases[] = {
        {"MAIN[1].PLAIN=\"5.00\", computed", kPlain, "<none>", 0},
        {"MAIN[1].PLAIN=\"5.00\", overriden, computed", kPlain, "5.00", 8 | 1},
        {"MAIN[1].ALWAYS=\"a\", computed", kAlways, "a", 1},
        {"MAIN[1].ALWAYS=\"a\", overriden, computed", kAlways, "a", 8 | 1},
        {"MAIN[1].NEVER=\"n\", overriden", kNever, "<none>", 0},
    };
    for (const Case& c : cases) {
        NewEntity();
        zuccScriptReadOptions options;
        const zpError error = Run(std::string("@S2026SCRIPT\n") + c.line + "\n",
                                  Options::kFormatText, options);
        ASSERT_TRUE(error.IsOK()) << c.line << " " << Printed(error) << log.str();
        // Starts at 0, the state expected where the filter drops the value.
        uint16_t state = 0;
        EXPECT_EQ(Value(Main(), c.field, 0, &state), c.stored) << c.line;
        EXPECT_EQ(state, c.state) << c.line;
    }
}

TEST_F(ScriptReader, KeepAllFlagsKeepsValueFlagsInXMLScriptsOnly)
{
    // The same three named bits go through both formats. The state is alike in both, but round_up,
    // which ends up in the value flags and not in the state, arrives from the XML script only:
    // flags 0 from text, 1 from XML.
    const std::string line = "MAIN[1].PLAIN=\"5.00\", computed, round_up, spouse_amount";
    ASSERT_TRUE(Run("@S2026SCRIPT\n" + line + "\n").IsOK()) << log.str();
    uint16_t state = 0;
    uint8_t flags = 0;
    EXPECT_EQ(Value(Main(), kPlain, 0, &state, &flags), "5.00");
    EXPECT_EQ(state, 0x2000 | 2 | 1);
    EXPECT_EQ(flags, 0);

    NewEntity();
    ASSERT_TRUE(Run(Xml("4", XmlField("PLAIN", "5.00", "computed,round_up,spouse_amount")), Options::kFormatXML).IsOK())
        << log.str();
    EXPECT_EQ(Value(Main(), kPlain, 0, &state, &flags), "5.00");
    EXPECT_EQ(state, 0x2000 | 2 | 1);
    EXPECT_EQ(flags, 1);
}

TEST_F(ScriptReader, OptionSettersAndTheirSideEffects)
{
    Options options;
    EXPECT_EQ(options.GetOverrideFilter(), 1);
    EXPECT_EQ(options.GetFormat(), Options::kFormatXML);
    // Excluding flagged forms also switches the override filter off, so values the filter would
    // have dropped are then stored.
    options.SetIncludeFlaggedForms(0);
    EXPECT_EQ(options.GetOverrideFilter(), 0);
    options.Reset();
    // The first argument is the mask for value flags, the second the one for state flags. Setting
    // masks switches the override filter off too; the Reset before it keeps the earlier call from
    // being the cause of the 0.
    options.SetMasks(0x10, 0x2);
    EXPECT_EQ(options.GetOverrideFilter(), 0);
    EXPECT_EQ(options.GetValueFlagMask(), 0x10);
    EXPECT_EQ(options.GetStateFlagMask(), 0x2);
    options.Reset();
    options.SetIncludeFlaggedForms(0);
    // Keeping all flags brings flagged forms back in. A caller who wants every flag but no flagged
    // forms must therefore call SetIncludeFlaggedForms(0) after this, not before.
    options.SetKeepAllFlags();
    EXPECT_EQ(options.GetIncludeFlaggedForms(), 1);
    EXPECT_EQ(options.GetStateFlagMask(), 0xFFFF);
    EXPECT_EQ(options.GetValueFlagMask(), 0xFF);
}

TEST_F(ScriptReader, FlaggedFormsAreSkippedSilentlyWhenExcluded)
{
    zuccScriptReadOptions options;
    options.SetIncludeFlaggedForms(0);
    // An excluded form is neither made nor reported, unlike a missing form or an unknown form set,
    // and the line behind it is still read.
    ASSERT_TRUE(Run("@S2026SCRIPT\nFLAGGED.NOTE=x\nMAIN[1].ALWAYS=y\n", Options::kFormatText, options).IsOK());
    EXPECT_EQ(FindForm(entity.get(), "S2026SCRIPT", "FLAGGED", 0), nullptr);
    EXPECT_EQ(Value(Main(), kAlways), "y");
    EXPECT_EQ(log.str().find("FLAGGED"), std::string::npos) << log.str();
    NewEntity();
    ASSERT_TRUE(Run("@S2026SCRIPT\nFLAGGED.NOTE=x\n").IsOK());
    EXPECT_EQ(Value(FindForm(entity.get(), "S2026SCRIPT", "FLAGGED", 0), 1), "x");
}

TEST_F(ScriptReader, QuotedValueTexts)
{
    // These cases fit one rule: text that begins with a quote ends at its last quote. So "abc"def
    // loses def, while "a"b" keeps the inner quote. A backslash before an inner quote is dropped.
    // Text that does not begin with a quote is taken whole, quotes included, and an opening quote
    // without a partner is error 531.
    struct Case {
        const char* raw;
        const char* stored;
        Error_t_t code;
    } cases[] = {
        {R"("abc"def)", "abc", 0},
        {R"("a"b")", "a\"b", 0},
        {R"("a\"b")", "a\"b", 0},
        {R"(plain "text")", "plain \"text\"", 0},
        {R"("abc)", "<none>", 531},
    };
    for (const Case& c : cases) {
        NewEntity();
        const zpError error = Run(std::string("@S2026SCRIPT\nMAIN[1].NAME=") + c.raw + "\n");
        EXPECT_EQ(error.GetCode(), c.code) << c.raw << log.str();
        EXPECT_EQ(Value(Main(), kName), c.stored) << c.raw;
        if (c.code == 531) {
            EXPECT_NE(log.str().find("Incorrect escaping on field value"), std::string::npos);
        }
    }
}

TEST_F(ScriptReader, BackslashEscapesFromXMLVersionTwoOn)
{
    struct Case {
        const char* version;
        const char* raw;
        const char* stored;
    } cases[] = {
        {"1", R"(a\rb)", "a\\rb"},
        {"2", R"(a\rb)", "a\rb"},
        {"4", R"(a\Rb\nc\\d\qe)", "a\rb\nc\\dqe"},
        {"4", R"(end\)", "end\\"},
        // The writers put the carriage return itself behind its escape.
        {"4", "a\\r&#13;b", "a\rb"},
    };
    for (const Case& c : cases) {
        NewEntity();
        ASSERT_TRUE(Run(Xml(c.version, XmlField("NAME", c.raw)), Options::kFormatXML).IsOK()) << c.raw << log.str();
        EXPECT_EQ(Value(Main(), kName), c.stored) << c.version << " " << c.raw;
    }
}

// The row index of a key, and the same keys through a script.
class RowKeys : public zuccTaxScriptReader {
public:
    using zuccScriptReader::GetRowIndex;
    using zuccScriptReader::IsRowKeyInRange;
};

TEST_F(ScriptReader, RowKeys)
{
    // Leading digits count and what follows them is ignored, so "2x" is row 2, and a blank before
    // the digits does no harm. The single letter c is row 2. A key that gives no number is row 0
    // and still counts as in range.
    struct Case {
        const char* key;
        uint16_t row;
    } cases[] = {{"3", 3}, {"c", 2}, {"", 0}, {"2x", 2}, {" 7", 7}, {"x2", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(RowKeys::GetRowIndex(zpString(c.key)), c.row) << c.key;
        EXPECT_TRUE(RowKeys::IsRowKeyInRange(zpString(c.key))) << c.key;
    }
    // Keys naming rows outside 16 bits, which would fold onto low rows.
    for (const char* key : {"65536", "65537", "-1", "99999999999", "A", "65535x"})
        EXPECT_EQ(RowKeys::IsRowKeyInRange(zpString(key)), std::string(key) == "65535x") << key;
    // Cut to 16 bits, 65537 would become 65537 - 65536 = 1. That is why row 1 is looked at next:
    // the value must be refused, not moved there.
    EXPECT_EQ(Run("@S2026SCRIPT\nMAIN[1].CODE[65537]=moved\n").GetCode(), kccErrElementIndexRange) << log.str();
    EXPECT_EQ(Value(Main(), kCode, 1), "<none>");
    // CODE[c] and CODE[2x] both name row 2, so the later value, "again", replaces "two". The lines
    // that begin with a dot stay on MAIN[1].
    ASSERT_TRUE(Run("@S2026SCRIPT\nMAIN[1].CODE[3]=three\n.CODE[c]=two\n.CODE[2x]=again\n.NAME=n\n").IsOK())
        << log.str();
    EXPECT_EQ(Value(Main(), kCode, 3), "three");
    EXPECT_EQ(Value(Main(), kCode, 2), "again");
    EXPECT_EQ(Value(Main(), kName), "n");
}

TEST_F(ScriptReader, AValueThatDoesNotParseIsAnErrorWithItsFieldAndAMaskedValue)
{
    // A card number that fails its check digit.
    const zpError error = Run("@S2026SCRIPT\nMAIN[1].CARD=4111 1111 1111 1112\n");
    ASSERT_EQ(error.GetCode(), 602) << log.str();
    const std::string printed = Printed(error);
    // Digits turn into X, blanks stay, and the last four digits remain readable. The number's
    // opening digits must be absent both from the printed error and from the log, as the value
    // could get out through either.
    EXPECT_NE(printed.find("Error on Field: CARD with Value: XXXX XXXX XXXX 1112"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("4111"), std::string::npos) << printed;
    EXPECT_EQ(log.str().find("4111"), std::string::npos) << log.str();
    EXPECT_NE(log.str().find("Error storing field: CARD"), std::string::npos) << log.str();
}

TEST_F(ScriptReader, MaskedValueTextByMaskType)
{
    zctForm* w3 = world->Template("S2026USW2PAY")->FindForm(zctFormID("W3"));
    zctForm* main = world->Template("S2026SCRIPT")->FindForm(zctFormID("MAIN"));
    // The fields are locked before GetField is called and stay locked until the last use of what
    // it returned. The templates come from the shared world, so each lock is paired with an unlock
    // below.
    ASSERT_TRUE(w3->LockFields().IsOK());
    ASSERT_TRUE(main->LockFields().IsOK());
    // Personal data by its kind (an EIN) or by the masking list (ALWAYS); a name is not.
    EXPECT_EQ(zuccScriptReader::MaskedValueText(w3->GetField(17), "12-3456789"), "XX-XXX6789");
    // Letters are masked as well as digits and blanks are kept, leaving the last four characters:
    // "acct 12345" gives "XXXX X2345". The next check shows that the field decides and not the
    // look of the text, since a name with digits in it stays as it is.
    EXPECT_EQ(zuccScriptReader::MaskedValueText(main->GetField(kAlways), "acct 12345"), "XXXX X2345");
    EXPECT_EQ(zuccScriptReader::MaskedValueText(w3->GetField(18), "Sample 123456"), "Sample 123456");
    EXPECT_EQ(zuccScriptReader::MaskedValueText(main->GetField(kName), "Pat"), "Pat");
    main->UnlockFields();
    w3->UnlockFields();
}

TEST_F(ScriptReader, AnArrayFieldWithoutIndexNamesTheCause)
{
    // CODE without a key fails as a plain store error, code 6, so the log adds the likely cause
    // for whoever wrote the script.
    const zpError error = Run("@S2026SCRIPT\nMAIN[1].CODE=x\n");
    EXPECT_EQ(error.GetCode(), 6) << log.str();
    EXPECT_NE(log.str().find("Error storing value: CODE possibly the field needs an array index"), std::string::npos)
        << log.str();
}

TEST_F(ScriptReader, TwoRunsOfOneRunner)
{
    zuccScript runner(&log);
    zuccScriptReadOptions options;
    options.SetKeepAllFlags();
    options.SetFormat(Options::kFormatText);
    zpError error(0);
    std::istringstream first("@S2026SCRIPU\nGONE.NOTE=a\nMAIN[1].EXTRA=x\n");
    runner.RunStream(error, entity.get(), options, first, nullptr, 1);
    ASSERT_TRUE(error.IsOK()) << log.str();
    // The lists are not cleared between runs: GONE is still there after a script that does not
    // mention it. Three EXTRA lines over both runs leave two entries, since the two lines for
    // MAIN[2] count once.
    std::istringstream second("@S2026SCRIPU\nMAIN[1].NAME=ok\nMAIN[2].EXTRA=y\n.EXTRA=z\n");
    runner.RunStream(error, entity.get(), options, second, nullptr, 1);
    ASSERT_TRUE(error.IsOK()) << log.str();
    EXPECT_EQ(runner.GetMissingForms().size(), 1u);
    EXPECT_TRUE(runner.HasMissingForms());
    EXPECT_EQ(runner.GetMissingFields().size(), 2u);
    for (const zuccMissingField* field : runner.GetMissingFields())
        EXPECT_STREQ(field->mFieldID.GetText(), "EXTRA");
    // Without a stream name the log names the stream generically.
    EXPECT_NE(log.str().find("TaxScript stream"), std::string::npos) << log.str();
}

TEST_F(ScriptReader, RunnerEntryPointErrors)
{
    zuccScript runner(&log);
    zuccScriptReadOptions options;
    zpError error(0);
    runner.RunFile(error, nullptr, options, "x", 1);
    EXPECT_EQ(error.GetCode(), 10250);
    runner.RunFile(error, entity.get(), options, nullptr, 1);
    // A missing entity and a missing file name share the code 10250, so only the log texts checked
    // further down tell them apart. The one error object is passed on from call to call, and each
    // call sets it anew.
    EXPECT_EQ(error.GetCode(), 10250);
    runner.RunFile(error, entity.get(), options, "/nonexistent/folder/script.txt", 0);
    EXPECT_EQ(error.GetCode(), 4);
    EXPECT_NE(log.str().find("TaxScript stream is not good"), std::string::npos) << log.str();
    EXPECT_NE(log.str().find("Entity is NULL."), std::string::npos);
    EXPECT_NE(log.str().find("No Tax Script file name."), std::string::npos);

    zpError made(0);
    // A format no reader exists for gives null and code 6. RunStream hands the same code on for
    // format 7, in place of the 4 left by the file run.
    EXPECT_EQ(runner.CreateReader(made, 3), nullptr);
    EXPECT_EQ(made.GetCode(), 6);
    options.SetFormat(7);
    std::istringstream in("@S2026SCRIPT\n");
    runner.RunStream(error, entity.get(), options, in, nullptr, 1);
    EXPECT_EQ(error.GetCode(), 6);
}

// The runner's writing entry points: forms written as text and XML read back the same.
TEST_F(ScriptReader, TheRunnerWritesFormsAndTemplates)
{
    ASSERT_TRUE(Run("@S2026SCRIPT\nMAIN[1].NAME=Pat\n.CODE[2]=b\n").IsOK());
    zuccScript runner(&log);
    zuccScriptWriteOptions options;
    for (uint16_t xml : {0, 1}) {
        std::ostringstream out;
        zpError error(0);
        runner.WriteForms(error, out, {Main()}, options, xml);
        ASSERT_TRUE(error.IsOK()) << Printed(error);
        // The written entity is kept alive for the comparison while the script is read into a new
        // one. The second pass then takes its MAIN from the entity the first pass read, so the XML
        // is written from what came back out of the text.
        std::unique_ptr<zccEntity> first = std::move(entity);
        NewEntity();
        zuccScriptReadOptions read;
        read.SetKeepAllFlags();
        ASSERT_TRUE(Run(out.str(), xml != 0 ? Options::kFormatXML : Options::kFormatText, read).IsOK())
            << out.str() << log.str();
        EXPECT_EQ(fvtest::DumpEntity(entity.get()), fvtest::DumpEntity(first.get())) << out.str();
    }
    std::ostringstream templates;
    zpError error(0);
    runner.WriteTemplates(error, templates, entity.get(), 0);
    EXPECT_TRUE(error.IsOK());
    // No script line here sets EXTRA, so its id can only come from the template and not from a
    // stored value.
    EXPECT_NE(templates.str().find("EXTRA"), std::string::npos) << templates.str();
}

TEST_F(ScriptReader, TheTextReaderRefusesAnXMLDocument)
{
    zpXMLParserXerces parser(1);
    zpXMLDOMInputStream input;
    std::istringstream text(Xml("4", XmlField("NAME", "x")));
    input.SetStream(text);
    zpError error(0);
    // The test owns the document and lends it to both runs below. The refusal with 542 leaves
    // document and runner usable, as the XML reader then reads the same document through the same
    // runner.
    std::unique_ptr<zpXMLDOMDocument> document(parser.Parse(error, 0, input));
    ASSERT_NE(document, nullptr);
    zuccScript runner(&log);
    zuccScriptReadOptions options;
    options.SetFormat(Options::kFormatText);
    runner.RunXmlDocument(error, entity.get(), options, document.get());
    EXPECT_EQ(error.GetCode(), 542);
    options.SetFormat(Options::kFormatXML);
    options.SetKeepAllFlags();
    runner.RunXmlDocument(error, entity.get(), options, document.get());
    EXPECT_TRUE(error.IsOK()) << log.str();
    EXPECT_EQ(Value(Main(), kName), "x");
}

TEST_F(ScriptReader, ATextScriptRunFromAFile)
{
    std::string nameText = fvtest::TempPattern("ScriptReader");
    // mkstemp writes the final name over the pattern, so it needs the string's own writable
    // buffer. The pointer stays valid only as long as nameText is not changed.
    char* name = nameText.data();
    const int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    const std::string script = "@S2026SCRIPT\nMAIN[1].NAME=from a file\n";
    ASSERT_EQ(::write(fd, script.data(), script.size()), ssize_t(script.size()));
    ::close(fd);
    zuccScript runner(&log);
    zuccScriptReadOptions options;
    options.SetKeepAllFlags();
    zpError error(0);
    runner.RunFile(error, entity.get(), options, name, 0);
    ::unlink(name);
    EXPECT_TRUE(error.IsOK()) << log.str();
    EXPECT_EQ(Value(Main(), kName), "from a file");
}

// Broken scripts, each with the damage named: a coded error, never a crash,
// and nothing stored past the damage.
TEST_F(ScriptReader, DamagedScripts)
{
    // Code 0 does not mean success here: it marks a case where any error will do. A null logged
    // means that the log is not looked at. One script appears twice because its single run logs
    // two different messages.
    struct Case {
        uint32_t format;
        const char* script;
        Error_t_t code;
        const char* logged;
    } cases[] = {
        {Options::kFormatText, "MAIN[1].NAME=x\n", 531, nullptr},                          // a form before any form set
        {Options::kFormatText, "@S2026SCRIPT\nMAIN[1].NAME\n", 531, nullptr},              // no "="
        {Options::kFormatText, "@9X\nMAIN[1].NAME=x\n", 10265, "Bad formset ID"},         // not an identifier
        {Options::kFormatText, "#only a comment\n", 4, "The root node has no children"},    // no form set
        {Options::kFormatText, "@S2026SCRIPT\nMAIN[123456].NAME=x\n", 531, nullptr},      // a copy of six digits
        {Options::kFormatText, "@S2026SCRIPT\nMAIN[x].NAME=x\n", 531, nullptr},           // a copy that is no number
        {Options::kFormatXML, "<taxscript><formset", 7000, nullptr},                        // cut short
        {Options::kFormatXML, "<taxscript/>", 4, "The root node has no children"},
        {Options::kFormatXML, "<taxscript><version>5</version></taxscript>", 10265, "Unknown version, should be 1-4"},
        {Options::kFormatXML, "<taxscript><version/></taxscript>", 4,
         "The version number was not found in version node"},
        {Options::kFormatXML, "<taxscript><formset><form id=\"MAIN[1]\"/></formset></taxscript>", 4, nullptr},
        {Options::kFormatXML,
         "<taxscript><formset id=\"S2026SCRIPT\"><form id=\"MAIN[1]\"><!-- only --></form></formset></taxscript>",
         4, "Invalid child tag - should be <field>"},
        {Options::kFormatXML,
         "<taxscript><formset id=\"S2026SCRIPT\"><form id=\"MAIN[1]\"><field id=\"NAME\"/></form></formset>"
         "</taxscript>",
         4, "Itemization check: <field> has no child, should have a <form> or <value>"},
        // ... and the field is still read as a value field, which finds no value.
        {Options::kFormatXML,
         "<taxscript><formset id=\"S2026SCRIPT\"><form id=\"MAIN[1]\"><field id=\"NAME\"/></form></formset>"
         "</taxscript>",
         4, "No value node for field"},
        // A named bit without a name fails the value, which is not stored.
        {Options::kFormatXML,
         "<taxscript><formset id=\"S2026SCRIPT\"><form id=\"MAIN[1]\"><field id=\"NAME\"><value>x<namedbit/>"
         "</value></field></form></formset></taxscript>",
         4, nullptr},
        {Options::kFormatXML,
         "<taxscript><formset id=\"S2026SCRIPT\"><form id=\"MAIN[1]\"><field><value>x</value></field></form>"
         "</formset></taxscript>",
         4, nullptr},
        {Options::kFormatXML,
         "<!DOCTYPE t [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><taxscript><formset id=\"S2026SCRIPT\">"
         "<form id=\"MAIN[1]\"><field id=\"NAME\"><value>&e;</value></field></form></formset></taxscript>",
         0, nullptr},
    };
    for (const Case& c : cases) {
        NewEntity();
        const zpError error = Run(c.script, c.format);
        if (c.code == 0) {
            // An external entity is refused, whatever the code.
            EXPECT_TRUE(error.IsError()) << c.script;
        } else {
            EXPECT_EQ(error.GetCode(), c.code) << c.script << "\n" << Printed(error) << log.str();
        }
        if (c.logged != nullptr) {
            EXPECT_NE(log.str().find(c.logged), std::string::npos) << c.script << log.str();
        }
        // How far a script gets depends on its damage, so MAIN[1] may or may not have been made.
        // Either way NAME must hold no value.
        EXPECT_EQ(Value(Main(), kName), Main() != nullptr ? "<none>" : "<no form>") << c.script;
    }
}

TEST_F(ScriptReader, AnXMLStreamThatIsNotGood)
{
    std::istringstream in("<taxscript/>");
    // The stream has text to read but is marked as failed, so it is the state that must stop the
    // run. The text alone, a root without children, would also give code 4, so the message is what
    // shows the cause.
    in.setstate(std::ios::failbit);
    zuccScript runner(&log);
    zuccScriptReadOptions options;
    zpError error(0);
    runner.RunStream(error, entity.get(), options, in, nullptr, 1);
    EXPECT_EQ(error.GetCode(), 4);
    EXPECT_NE(Printed(error).find("TaxScript stream is not good."), std::string::npos);
}

// The memo of field numbers beside a plain map of every answer kept, over generated templates and
// ids (ids that differ in case or only by length, one id on many templates): every look-up, before
// and after each answer is kept and across its table's growth, gives the map's answer, 0 for none.
TEST(FieldNumberMemo, AnswersAsAPlainMapOfWhatItKept)
{
    // The fixed seed gives the same sequence on each run, so a failure can be repeated from the
    // round and step it prints.
    std::mt19937 random(234);
    for (int round = 0; round < 20; ++round) {
        zuccScriptReader::FieldNumberMemo memo;
        std::map<std::pair<const zctForm*, std::string>, uint16_t> plain;
        // Only the addresses of these bytes serve, as up to 16 distinct template keys. The
        // pointers are compared but must not be followed, as no template stands behind them.
        static const char kTemplates[16] = {};
        const size_t templates = 1 + random() % 16;
        const size_t ids = 1 + random() % 300;
        for (int step = 0; step < 2000; ++step) {
            const zctForm* formTemplate = reinterpret_cast<const zctForm*>(kTemplates + random() % templates);
            // With one chance in five F12 becomes f12, and with one in seven it gets 1 to 20
            // letters X behind it. Such ids are near each other yet separate keys, both for the
            // memo and for the map.
            std::string id = "F" + std::to_string(random() % ids);
            if (random() % 5 == 0)
                id = "f" + id.substr(1);
            if (random() % 7 == 0)
                id += std::string(1 + random() % 20, 'X');
            const zpString text(id);
            const auto kept = plain.find({formTemplate, id});
            const uint16_t expected = kept != plain.end() ? kept->second : 0;
            ASSERT_EQ(memo.Find(formTemplate, text), expected) << round << " " << step << " " << id;
            // A key is kept at most once, and a new one only about half the time, so many are
            // asked for again while still unknown and must go on answering 0.
            if (kept == plain.end() && random() % 2 == 0) {
                // The range is 1 to 65535, leaving out 0, because Find answers 0 for a key it does
                // not hold.
                const auto number = uint16_t(1 + random() % 65535);
                memo.Keep(formTemplate, text, number);
                plain[{formTemplate, id}] = number;
            }
        }
        // Asks once more for all that was kept in the round, so an entry lost or changed as the
        // table grew shows up even if the random steps did not come back to it.
        for (const auto& [key, number] : plain)
            ASSERT_EQ(memo.Find(key.first, zpString(key.second)), number) << key.second;
    }
}

}  // namespace
