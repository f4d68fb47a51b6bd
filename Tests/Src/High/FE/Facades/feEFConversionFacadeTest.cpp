// The e-file conversion facade: start-up and shut-down, options, runs over a
// stored return, the conversion log and the timing lines.
#include "Src/High/FE/Facades/feEFConversionFacade.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "Platform/Win32/Win32File.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/ConvCalc/cvCnvrsn.h"
#include "Src/High/SS/Diagnstc/dgCache.h"
#include "Src/High/SS/Diagnstc/dgEngine.h"
#include "Src/High/SS/EFConv/efConvList.h"
#include "Src/High/SS/Edit/edOption.h"
#include "Src/High/SS/FormDisp/fdLFSet.h"
#include "Src/Low/P/OSFS/osCompressionStream.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosEncryptedOFileBuffer.h"
#include "Src/Low/P/OSFS/zosEncryptionCredentials.h"
#include "Tests/Src/High/FE/Facades/efConversionFixture.h"

namespace {

using eftest::EFileFacade;
using eftest::Results;
using Facade = zfeEFConversionFacade;
using Options = Facade::Options;

// ---- life cycle and options ----

TEST_F(EFileFacade, InitializeNeedsFormsPathAndStartsOnce)
{
    // The failed start hands its message back in a char array of its own, which the caller
    // releases with delete[]. The pointer starts as null so that the ASSERT below can tell that it
    // was set.
    char* text = nullptr;
    EXPECT_EQ(Facade::Initialize({{"CachePath", mFolder}}, text), 11);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "Missing required property for zfeEFConversionFacade::Initialize(): FormsPath\n");
    delete[] text;
    EXPECT_FALSE(Facade::IsInitialized());
    // A start refused for a missing property leaves no engine behind, so the Start() that follows
    // is a full first start.
    EXPECT_EQ(gFormEngine, nullptr);

    EXPECT_EQ(Start(), 0) << mText;
    // "<null>" is how a pointer without any text reads here: a good start must leave the message
    // pointer null, not point it at an empty string.
    EXPECT_EQ(mText, "<null>");
    EXPECT_TRUE(Facade::IsInitialized());
    ASSERT_NE(gFormEngine, nullptr);
    // Finding form set B among the templates shows that the start has also read the forms folder,
    // not merely made an engine.
    EXPECT_NE(gFormEngine->GetEntityList()->GetFormSetTemplateList()->FindFormSet("B"), nullptr);
    // A second start does nothing.
    zfeFormEngine* engine = gFormEngine;
    // The code is 0 and the engine pointer stays the same, so a repeated start is no error, and
    // pointers into the running engine still hold after it.
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(mText, "<null>");
    EXPECT_EQ(gFormEngine, engine);

    EXPECT_EQ(Facade::Terminate(), 0);
    EXPECT_FALSE(Facade::IsInitialized());
    EXPECT_EQ(gFormEngine, nullptr);
    // Shutting down what is not running gives 0 as well, so a caller need not ask IsInitialized()
    // first.
    EXPECT_EQ(Facade::Terminate(), 0);
}

// An empty value is as good as none, and only the first entry of a name counts.
TEST_F(EFileFacade, RequiredPropertiesRaiseElevenForAnEmptyFormsPath)
{
    // The lookup stops at the first entry of a name. With "" before "x" it finds the empty value
    // and raises; with "x" before "" it finds "x" and passes. "formspath" raises because names are
    // compared with their case.
    const struct {
        Options options;
        bool raises;
    } cases[] = {
        {{}, true},
        {{{"FormsPath", ""}}, true},
        {{{"FormsPath", ""}, {"FormsPath", "x"}}, true},
        {{{"formspath", "x"}}, true},
        {{{"FormsPath", "x"}, {"FormsPath", ""}}, false},
    };
    for (const auto& c : cases) {
        // front() may not be called on an empty list, and the first case has no options, so that
        // case gets a label of its own.
        SCOPED_TRACE(c.options.empty() ? std::string("no options")
                                       : c.options.front().first + "=" + c.options.front().second);
        try {
            Facade::CheckRequiredProperties(c.options);
            // This line is reached only when nothing was thrown. Without it, a case that should
            // raise but did not would pass unnoticed, since the checks in the catch block would
            // not run.
            EXPECT_FALSE(c.raises);
        } catch (const Facade::Exception& e) {
            EXPECT_TRUE(c.raises);
            EXPECT_EQ(e.GetCode(), 11);
            EXPECT_EQ(e.GetMessage(), "Missing required property for zfeEFConversionFacade::Initialize(): FormsPath\n");
        }
    }
    // The check only looks at the options: even the case that passes starts nothing.
    EXPECT_FALSE(Facade::IsInitialized());
}

TEST_F(EFileFacade, AnEmptyCachePathFailsTheStart)
{
    // Only the cache path is given here, yet the code is 141 and not 11, so Start() must supply a
    // FormsPath of its own.
    EXPECT_EQ(Start({{"CachePath", ""}}), 141);
    EXPECT_NE(mText.find("empty cache path name"), std::string::npos) << mText;
    EXPECT_FALSE(Facade::IsInitialized());
    EXPECT_EQ(gFormEngine, nullptr);
    // The failed start has to undo what it had begun. If it left an engine or a flag behind, this
    // corrected start would be taken for a second one and do nothing.
    EXPECT_EQ(Start({{"CachePath", mFolder}}), 0) << mText;
}

TEST_F(EFileFacade, AnEngineAnotherComponentStartedIsKeptAndShutDownAllTheSame)
{
    // There is no delete for this engine in the test: Terminate() clears gFormEngine even when the
    // facade did not make the engine, so whoever made it must not use the pointer afterwards.
    auto* engine = new zfeFormEngine();
    EXPECT_EQ(Start(), 0) << mText;
    EXPECT_EQ(gFormEngine, engine);
    EXPECT_EQ(Facade::Terminate(), 0);
    EXPECT_EQ(gFormEngine, nullptr);
}

TEST_F(EFileFacade, RunAsPROTrueStartsProfessionalMode)
{
    // Of these four values only "True" is one of the accepted spellings. "true " fails because of
    // its trailing blank: the value is compared whole, without trimming.
    const std::pair<const char*, bool> cases[] = {{"True", true}, {"on", false}, {"Y", false}, {"true ", false}};
    for (const auto& [value, professional] : cases) {
        ASSERT_EQ(Start({{"RunAsPRO", value}}), 0) << mText;
        // The mode is not one flag but a set of static settings in several classes, so each is
        // read by itself. Statics outlast an engine; as the professional case runs first, the
        // three plain ones after it also show that nothing of that mode is carried over into the
        // next start.
        EXPECT_STREQ(zccForm::GetItemizationTitle(), professional ? "Supporting Statement" : "Supporting Details")
            << value;
        EXPECT_EQ(zedEditOption::Get(), professional ? 1 : 0) << value;
        EXPECT_EQ(zdgEngineOptions::GetNoteServer(), professional ? 1 : 0) << value;
        EXPECT_EQ(zfeFormEngine::GetUseInsertCodeCache(), professional ? 1 : 0) << value;
        // The option is the one the update conversions read to skip an unchanged source.
        EXPECT_EQ(zcvConversion::GetSkipUnchanged(), professional ? 1 : 0) << value;
        // The name variants: set back to what it was, which gives what the start made it.
        const uint16_t names = professional ? 1 : 0;
        EXPECT_EQ(zfdLoadedFormSet::SetProfessionalNames(names), names) << value;
        // The override text is looked at for professional mode only; what a plain start leaves
        // there is not checked.
        if (professional) {
            ASSERT_NE(zdgEngine::GetOverrideServerText(), nullptr);
            EXPECT_NE(std::string(zdgEngine::GetOverrideServerText()).find("has been overridden."), std::string::npos);
        }
        EXPECT_EQ(Facade::Terminate(), 0);
    }
    // The text is static too, so it is cleared here, or later tests in the same process could find
    // the professional wording.
    zdgEngine::SetOverrideServerText(nullptr);
}

TEST_F(EFileFacade, FormsPathIsSplitAtSemicolons)
{
    // A semicolon at the end adds no folder, but an empty part between two semicolons does:
    // "/tmp/a;/tmp/b;" gives two entries, "/tmp/a;;/tmp/b" gives three with an empty one in the
    // middle.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"/tmp/a;/tmp/b;", {"/tmp/a", "/tmp/b"}},
        {"/tmp/a;;/tmp/b", {"/tmp/a", "", "/tmp/b"}},
        {"/tmp/a", {"/tmp/a"}},
    };
    for (const auto& [value, expected] : cases) {
        zfeProgramOptions options;
        zpTArrayList<zosPath> scan(true);
        // One call fills two lists, the form paths in the program options and the scan list, with
        // one entry per part in each, so both counts must equal the number of expected folders.
        Facade::SetUpFolders({{"FormsPath", value}}, &options, &scan);
        ASSERT_EQ(options.GetFormPaths().GetCount(), expected.size()) << value;
        EXPECT_EQ(scan.GetCount(), expected.size()) << value;
        for (size_t i = 0; i < expected.size(); ++i) {
            zpString full;
            options.GetFormPaths().GetAt(uint16_t(i))->GetFullPath(full);
            // The stored path is in the framework's notation and is turned back into the host's
            // before it is compared with the text that went in. An empty path skips the conversion
            // and is compared as an empty string.
            const std::string host = full.IsEmpty() ? std::string() : fvplatform::ToHostPath(full.GetText());
            EXPECT_EQ(host, expected[i]) << value << " " << full.GetText();
        }
        // The entries of the scan list are left to the caller, who clears them in every round.
        scan.DeleteAll();
        // Whatever the folders are, the set-up leaves automatic saving and the reading of an INI
        // file switched off.
        EXPECT_EQ(options.GetAutoSaveOptions(), 0);
        EXPECT_EQ(options.GetReadINIFile(), 0);
    }
}

TEST_F(EFileFacade, BoolOptionsTakeSevenSpellings)
{
    // The accepted spellings are three casings each of yes and true, and "1". Anything else means
    // no, without an error, so a mistyped value such as "yes " silently switches the option off.
    for (const char* yes : {"yes", "Yes", "YES", "true", "True", "TRUE", "1"})
        EXPECT_TRUE(Facade::GetBoolOption({{"RunAsPRO", yes}}, "RunAsPRO")) << yes;
    for (const char* no : {"on", "Y", "true ", "yes ", "", "0", "no"})
        EXPECT_FALSE(Facade::GetBoolOption({{"RunAsPRO", no}}, "RunAsPRO")) << no;
    EXPECT_FALSE(Facade::GetBoolOption({}, "RunAsPRO"));
    // The first of a name counts; names are exact.
    EXPECT_EQ(Facade::GetOption({{"Log", "x"}, {"LogFile", "a"}, {"LogFile", "b"}}, "LogFile"), "a");
    // A name that is not found gives an empty string, so a caller cannot tell an absent option
    // from one set to "".
    EXPECT_EQ(Facade::GetOption({{"logfile", "a"}}, "LogFile"), "");
}

// ---- runs ----

TEST_F(EFileFacade, ARunBeforeInitializeOrWithoutInputGivesOneErrorResult)
{
    Results r;
    const std::vector<uint8_t> some{1, 2, 3};
    // These three bytes are no stored return, but that does not matter: the test for a started
    // facade comes before any look at the input, so the code is 30.
    EXPECT_EQ(Run(some, {}, r), 30);
    ASSERT_EQ(r.Count(), 1u);
    EXPECT_EQ(r.Message(0), "Error: You must call zfeEFConversionFacade::Initialize() before using "
                            "zfeEFConversionFacade::PerformConversion().\n");
    EXPECT_EQ(r.codes[0], 30);
    // Free() releases the blocks and empties the lists, so that the same object can take the
    // results of the next call.
    r.Free();
    // The XML entry point makes the same check, but its message names its own method; the two
    // texts must not be merged into one.
    EXPECT_EQ(Facade::PerformXMLConversion(3, some.data(), {}, r.lengths, r.data, r.names, r.codes, r.messages), 30);
    ASSERT_EQ(r.Count(), 1u);
    EXPECT_EQ(r.Message(0), "Error: You must call zfeEFConversionFacade::Initialize() before using "
                            "zfeEFConversionFacade::PerformXMLConversion().\n");
    r.Free();
    ASSERT_EQ(Start(), 0) << mText;
    // With the facade started, the next check is for input of length 0, which gives 6. The single
    // error result carries a code and a message only: no name, length 0 and a null data pointer.
    EXPECT_EQ(Run({}, {}, r), 6);
    ASSERT_EQ(r.Count(), 1u);
    EXPECT_EQ(r.Message(0), "Error: empty input data for conversion.\n");
    EXPECT_EQ(r.Name(0), "<null>");
    EXPECT_EQ(r.lengths[0], 0u);
    EXPECT_EQ(r.data[0], nullptr);
}

TEST_F(EFileFacade, ConvertAllGivesOneResultPerFormSetInDirectoryOrder)
{
    ASSERT_EQ(Start(), 0) << mText;
    const std::vector<uint8_t> input = ThreeSets();
    Results r;
    // Lists that hold results already are emptied first (the caller owns what was there).
    std::vector<uint8_t> stale(1);
    // The five lists are read together by index, so the old entry goes into each of them. Its
    // pointers are null, so nothing is lost when the run empties the lists. If the old entry
    // stayed, the count below would be 4 and not 3.
    r.lengths.push_back(1);
    r.data.push_back(nullptr);
    r.names.push_back(nullptr);
    r.codes.push_back(99);
    r.messages.push_back(nullptr);
    ASSERT_EQ(Run(input, {{"ConvertAll", "yes"}}, r), 0) << (r.Count() ? r.Message(r.Count() - 1) : "");
    ASSERT_EQ(r.Count(), 3u);
    const char* names[] = {"A", "B", "C"};
    const char* texts[] = {"A|Ann", "B|Ben", "C|Cy"};
    // The bytes of each result are the form set's ID, a bar and the value of its NAME field, so a
    // mix-up of form sets shows in the content even when the names are right.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(r.Name(i), names[i]);
        EXPECT_EQ(r.codes[i], 0);
        EXPECT_EQ(r.Message(i), "<null>");
        EXPECT_EQ(r.Bytes(i), texts[i]);
    }
}

TEST_F(EFileFacade, TheStateEstimatedFlagComesFromTheNamedFieldOnly)
{
    // D names its NAME field "StateEstimatedSelected"; A names nothing.
    Write("forms/est.1PT",
          fvtest::Template(eftest::EFileSet(1, "D", 4, "",
                                            R"(<namedAddresses id="4195"><address form="W" field="NAME" )"
                                            R"(name="0STATEESTIMATEDSELECTED"/></namedAddresses>)")));
    ASSERT_EQ(Start(), 0) << mText;
    // D is tried with its field filled and empty: "Dee" gives flag 1, an empty value gives 0. A
    // has a filled NAME in both rounds and still gives 0, so a filled field is not enough; the
    // template has to name it as well.
    struct Case {
        const char* dName;
        uint8_t dFlag;
    } cases[] = {{"Dee", 1}, {"", 0}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> stored = Return({{"D", c.dName}, {"A", "Ann"}});
        std::vector<uint8_t> plain;
        // BuildConversionList() takes bytes that are expanded and decrypted already, so the first
        // steps of a run are done by hand here: expand, open the decrypting stream, then read it
        // to its end.
        Facade::Decompress(uint32_t(stored.size()), stored.data(), plain);
        std::unique_ptr<zosStream> stream(Facade::OpenEncryptedInput(plain));
        std::vector<uint8_t> decrypted;
        uint8_t chunk[4096];
        // RawRead() returns the number of bytes it delivered, and 0 at the end. The last chunk is
        // usually shorter than the buffer, so only n bytes of it are appended.
        for (uint32_t n; (n = stream->RawRead(chunk, sizeof chunk)) > 0;)
            decrypted.insert(decrypted.end(), chunk, chunk + n);
        zpString first;
        const Facade::EntryList entries = Facade::BuildConversionList({{"ConvertAll", "yes"}}, decrypted, first);
        // D comes before A because it was stored first: the list follows the return and is not
        // sorted by name.
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(std::string(entries[0]->mFormSetID.GetText()), "D");
        EXPECT_EQ(entries[0]->mStateEstimated, c.dFlag) << c.dName;
        EXPECT_EQ(entries[1]->mStateEstimated, 0) << c.dName;
    }
}

TEST_F(EFileFacade, OptionsOfTheRun)
{
    ASSERT_EQ(Start(), 0) << mText;
    const std::vector<uint8_t> input = ThreeSets();
    // The second argument of Return() is the conversion list stored with the return. The third,
    // used for extra below, adds a record that a stripped input may not hold.
    const std::vector<uint8_t> listed = Return({{"A", "Ann"}, {"B", "Ben"}}, {"B"});
    const std::vector<uint8_t> missing = Return({{"A", "Ann"}}, {"Z"});
    const std::vector<uint8_t> extra = Return({{"A", "Ann"}}, {"A"}, true);
    // C has an empty name here, which counts as a box that is not checked, while A with "Ann"
    // counts as checked.
    const std::vector<uint8_t> clearBox = Return({{"A", "Ann"}, {"C", ""}});
    // The code is what the run returns, and the names are those of the results in order. An error
    // result has no name, hence "<null>" in the failing cases.
    struct Case {
        const char* what;
        const std::vector<uint8_t>* input;
        Options options;
        uint16_t code;
        std::vector<std::string> names;
    };
    // Without ConvertAll the selection comes from the list in the return, or from the check boxes
    // when UseEFCheckBoxes is set. RestrictToFormset narrows the choice but selects nothing by
    // itself: restricted to C, whose box is clear, the run finds nothing and gives 11680.
    const Case cases[] = {
        {"no option and no list", &input, {}, 11680, {"<null>"}},
        {"the return's conversion list", &listed, {}, 0, {"B"}},
        {"a listed form set is missing", &missing, {}, 539, {"<null>"}},
        {"stripped input with only the allowed records", &listed, {{"ErrorIfNotStripped", "1"}}, 0, {"B"}},
        {"another record in a stripped input", &extra, {{"ErrorIfNotStripped", "1"}}, 10100, {"<null>"}},
        {"another record, not asked", &extra, {}, 0, {"A"}},
        {"check boxes", &clearBox, {{"UseEFCheckBoxes", "yes"}}, 0, {"A"}},
        {"check boxes restricted to a clear box", &clearBox,
         {{"UseEFCheckBoxes", "yes"}, {"RestrictToFormset", "C"}}, 11680, {"<null>"}},
        {"with the FormML first", &listed, {{"IncludeFormML", "yes"}}, 0, {"FORMML", "B"}},
    };
    for (const Case& c : cases) {
        Results r;
        // The text printed when a case fails is that of the last result, as an error is reported
        // there. The count is tested first because a run may give no result at all.
        EXPECT_EQ(Run(*c.input, c.options, r), c.code) << c.what << ": " << (r.Count() ? r.Message(r.Count() - 1) : "");
        ASSERT_EQ(r.Count(), c.names.size()) << c.what;
        for (size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(r.Name(i), c.names[i]) << c.what;
        // Nothing selected is the bare code: no text of its own in the message.
        if (c.code == 11680) {
            EXPECT_EQ(r.Message(r.Count() - 1).find("selected"), std::string::npos) << r.Message(r.Count() - 1);
        }
        // This code comes out of a lower layer, so the message must hold both the wrapped code and
        // the original text.
        if (c.code == 10100) {
            EXPECT_NE(r.Message(0).find("Unexpected VKR exception: (10100)"), std::string::npos) << r.Message(0);
            EXPECT_NE(r.Message(0).find("Input not compressed. Extra Persistent Objects detected."), std::string::npos);
        }
        // The FormML takes the first place and moves the form set to index 1, so a caller who sets
        // IncludeFormML cannot take result 0 for the first form set.
        if (c.names[0] == "FORMML") {
            EXPECT_EQ(r.codes[0], 0);
            EXPECT_NE(r.Bytes(0).find("<?xml"), std::string::npos) << r.Bytes(0);
            EXPECT_EQ(r.Bytes(1), "B|Ben");
        }
    }
}

TEST_F(EFileFacade, DecompressOnlyGivesThePlainBytes)
{
    ASSERT_EQ(Start(), 0) << mText;
    const std::vector<uint8_t> input = ThreeSets();
    std::vector<uint8_t> plain;
    // The same input expanded directly gives the bytes that the run has to return as its single,
    // unnamed result. No form set is selected, and none is needed.
    Facade::Decompress(uint32_t(input.size()), input.data(), plain);
    Results r;
    ASSERT_EQ(Run(input, {{"DecompressOnly", "yes"}}, r), 0);
    ASSERT_EQ(r.Count(), 1u);
    EXPECT_EQ(r.Name(0), "<null>");
    EXPECT_EQ(r.Bytes(0), std::string(plain.begin(), plain.end()));
    r.Free();
    // "yes " is not yes: a plain run, which here finds nothing to convert.
    EXPECT_EQ(Run(input, {{"DecompressOnly", "yes "}}, r), 11680);
}

// What a compression stream gives for bytes, read a few at a time: the code
// it ends on (146 when it ran out) and the plain bytes.
std::pair<Error_t_t, std::string> ReadThroughStream(const std::string& packed)
{
    // The cast only serves the constructor's signature: the stream is opened for input and does
    // not write into the caller's text.
    zosIMStream in(const_cast<char*>(packed.data()), uint32_t(packed.size()), zosStream::kBinary | zosStream::kInput);
    zpError error(0);
    zosCompressionStream expanded(error, in);
    if (error.IsError())
        return {error.GetCode(), ""};
    std::string plain;
    char chunk[777];
    for (;;) {
        // The length goes in as the room in the chunk and comes back as the number of bytes
        // delivered, so the block must be set up anew in each round. A chunk of 777 does not
        // divide 65,000: the 84th read covers bytes 64,491 to 65,267 and so crosses that boundary,
        // which the sizes tested below are built around.
        zosRawBlock block{sizeof chunk, chunk};
        expanded >> block;
        // The bytes are taken before the status is looked at, because the last read can deliver a
        // short block and report the end at the same time. Testing first would lose the tail.
        plain.append(chunk, block.length);
        if (expanded.GetStatus().IsError() || block.length == 0)
            break;
    }
    return {expanded.GetStatus().GetCode(), plain};
}

std::string Packed(const std::string& plain)
{
    zpError e(0);
    zosOMStream memory(e, 4096, zosStream::kBinary);
    {
        // The packing stream writes into memory, so it has to be closed and gone before memory is
        // flushed and read. Otherwise the last, partly filled record could be missing from the
        // copy.
        zosCompressionStream packing(e, memory);
        zosRawBlock block{uint32_t(plain.size()), const_cast<char*>(plain.data())};
        packing << block;
        EXPECT_TRUE(packing.Close().IsOK());
    }
    memory.Flush();
    // The buffer belongs to the memory stream and ends with it, so the bytes are copied out into
    // the returned string.
    const zosExpandableBuffer* bytes = memory.GetTarget();
    return std::string(reinterpret_cast<const char*>(bytes->GetData()), bytes->GetLength());
}

std::string Varied(size_t n)
{
    std::string text(n, ' ');
    // The start value is fixed, so every call with the same n gives the same text. The tests rely
    // on this when they call Varied(n) a second time for the expected bytes. The product below
    // wraps at 32 bits, which is well defined for unsigned numbers.
    uint32_t x = 12345;
    // A stretch is 4096 bytes. Number 3, bytes 12,288 to 16,383, is the first noise and number
    // 100, from byte 409,600, the second. A text of 400,000 bytes therefore has one noisy stretch
    // and one of 1,300,017 bytes has four.
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        // Words of a few letters compress; every 97th stretch is noise, which is stored.
        text[i] = (i / 4096) % 97 == 3 ? char(x >> 24) : char('a' + (x >> 16) % 6);
    }
    return text;
}

TEST_F(EFileFacade, DecompressGivesWhatTheStreamGivesAndItsErrors)
{
    std::vector<std::pair<std::string, std::string>> cases;
    // The sizes lie just below, at and just above 65,000 and twice that, where a loop over blocks
    // most easily drops or repeats a byte. The largest is twenty times 65,000 plus 17.
    for (size_t n : {size_t(1), size_t(64999), size_t(65000), size_t(65001), size_t(130000), size_t(130001),
                     size_t(400000), size_t(1300017)})
        cases.emplace_back("packed " + std::to_string(n), Packed(Varied(n)));
    // The cut and lengthened inputs below all derive from this one good packing, so only the
    // damage differs between them.
    const std::string noise = Packed(std::string(70000, '\x5A') + Varied(200000));
    cases.emplace_back("trailing byte", noise + "x");
    cases.emplace_back("cut inside a record", noise.substr(0, noise.size() - 9));
    cases.emplace_back("cut inside a length", noise.substr(0, 3));
    // The length is passed to the string constructor because these literals contain zero bytes.
    // Without it the text would end at the first zero, which here means at once.
    cases.emplace_back("unknown record kind", std::string("\0\x33\x01\0\0\0x", 7));
    cases.emplace_back("stored records only", std::string("\0\x0F\x03\0\0\0abc\x0F\x02\0\0\0de", 15));
    // The literal is split before abc because those letters are also hexadecimal digits and would
    // otherwise be read as part of the escape in front of them.
    cases.emplace_back("stored, most significant first", std::string("\x01\x0F\0\0\0\x03" "abc", 9));
    cases.emplace_back("a stored record longer than a load", std::string("\0\x0F\xE9\xFD\0\0", 6) + std::string(65001, 'x'));
    // A length that announces far more than the file holds.
    cases.emplace_back("huge announced length", std::string("\0\x0F\xFF\xFF\xFF\x7F" "ab", 8));
    // The leading byte stands once, before the first record, and not in front of each. The forty
    // one-byte records expand to a to z followed by a to n.
    std::string many("\0", 1);
    for (int i = 0; i < 40; ++i)
        many += std::string("\x0F\x01\0\0\0", 5) + char('a' + i % 26);
    cases.emplace_back("many small stored records", many);
    for (const auto& [what, packed] : cases) {
        // The expected code and bytes are not written down but read through the stream class, so
        // Decompress() is held to agree with it on good and damaged input alike.
        const auto [code, expected] = ReadThroughStream(packed);
        // The output starts with two bytes in it: Decompress() has to replace what was there. If
        // it appended, each good result would begin with them.
        std::vector<uint8_t> plain{9, 9};
        Error_t_t thrown = 0;
        try {
            Facade::Decompress(uint32_t(packed.size()), reinterpret_cast<const uint8_t*>(packed.data()), plain);
        } catch (const Facade::Exception& e) {
            thrown = Error_t_t(e.GetCode());
        }
        // The stream reports 146 when its data has run out, which is the normal end of reading,
        // and Decompress() reports that as success. Any other code must come back as an exception
        // with the same number. The bytes are compared only after a success.
        EXPECT_EQ(thrown, code == 146 ? 0 : code) << what;
        if (thrown == 0) {
            EXPECT_EQ(std::string(plain.begin(), plain.end()), expected) << what;
        }
    }
}

// The block one run expands into is kept for the next: runs of larger and smaller
// inputs in turn, conversions among them, and a restart each give their own bytes.
TEST_F(EFileFacade, RunsInTurnGiveTheirOwnPlainBytesWhateverCameBefore)
{
    ASSERT_EQ(Start(), 0) << mText;
    const std::vector<uint8_t> sets = ThreeSets();
    Results converted;
    // This first conversion has no run before it, so its bytes serve as the reference for the
    // conversions in the loop.
    ASSERT_EQ(Run(sets, {{"ConvertAll", "yes"}}, converted), 0);
    std::vector<std::string> first;
    for (size_t i = 0; i < converted.Count(); ++i)
        first.push_back(converted.Bytes(i));
    converted.Free();
    // Three bytes after 400,000 would show anything left over from the longer run, and 1,300,017
    // after that needs more room again. The 0 is no size but the mark for a shut-down and a new
    // start.
    for (const size_t n : {size_t(400000), size_t(3), size_t(1300017), size_t(130001), size_t(1300017), size_t(0)}) {
        if (n == 0) {
            ASSERT_EQ(Facade::Terminate(), 0);
            ASSERT_EQ(Start(), 0) << mText;
            continue;
        }
        const std::string packed = Packed(Varied(n));
        Results r;
        ASSERT_EQ(Run(std::vector<uint8_t>(packed.begin(), packed.end()), {{"DecompressOnly", "yes"}}, r), 0) << n;
        ASSERT_EQ(r.Count(), 1u);
        EXPECT_EQ(r.Bytes(0), Varied(n)) << n;
        r.Free();
        // A conversion follows each expansion, so the kept block passes back and forth between
        // both kinds of run.
        ASSERT_EQ(Run(sets, {{"ConvertAll", "yes"}}, converted), 0) << n;
        ASSERT_EQ(converted.Count(), first.size());
        for (size_t i = 0; i < first.size(); ++i)
            EXPECT_EQ(converted.Bytes(i), first[i]) << n;
        // The blocks must be released before the next run, because a run empties the lists without
        // freeing what they point to.
        converted.Free();
    }
}

// The stored return enciphered as a data file is, with the key in its header.
std::vector<uint8_t> Enciphered(const std::vector<uint8_t>& packed, const std::string& file)
{
    // The input is expanded, enciphered into a file, read back and packed again, so the result can
    // be given to a run in the same way as the plain return.
    std::vector<uint8_t> plain;
    Facade::Decompress(uint32_t(packed.size()), packed.data(), plain);
    zosEncryptionCredentials credentials;
    zpError error(0);
    zosEncryptedOFileBuffer buffer(error, &credentials, zosEncryptedOFileBuffer::kDefaultSize);
    {
        // The stream writes into the buffer, so it is flushed and destroyed before the buffer is
        // saved. The buffer is declared outside this scope because it must outlive the stream.
        zosOMStream out(error, &buffer, zosStream::kBinary);
        zosRawBlock block{uint32_t(plain.size()), plain.data()};
        out << block;
        out.Flush();
    }
    // Saving takes the path in the framework's notation and the ifstream below takes the host's;
    // both name the same file.
    EXPECT_TRUE(buffer.SaveToFile(zpString(fvplatform::ToFrameworkPath(file).c_str())).IsOK());
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string repacked = Packed(bytes);
    return std::vector<uint8_t>(repacked.begin(), repacked.end());
}

TEST_F(EFileFacade, AnEncipheredReturnConvertsLikeItsPlainOne)
{
    ASSERT_EQ(Start(), 0) << mText;
    const std::vector<uint8_t> plain = ThreeSets();
    const std::vector<uint8_t> enciphered = Enciphered(plain, mFolder + "/return.dat");
    std::vector<uint8_t> expanded;
    Facade::Decompress(uint32_t(enciphered.size()), enciphered.data(), expanded);
    // The comparison below reads four bytes, so a shorter result has to stop the test here.
    ASSERT_GE(expanded.size(), 4u);
    // The tag shows that the input is really enciphered. Without this check the loop might compare
    // two plain returns and prove nothing.
    EXPECT_EQ(std::string(expanded.begin(), expanded.begin() + 4), "XJFN");
    // Both returns are converted with RunCalcs empty and with a value, so the enciphered one must
    // match its plain one in names and bytes on either road.
    for (const char* calcs : {"", "yes"}) {
        Results a, b;
        const Options options{{"ConvertAll", "yes"}, {"RunCalcs", calcs}};
        ASSERT_EQ(Run(plain, options, a), 0) << calcs;
        ASSERT_EQ(Run(enciphered, options, b), 0) << calcs << (b.Count() ? b.Message(b.Count() - 1) : "");
        ASSERT_EQ(a.Count(), 3u);
        ASSERT_EQ(b.Count(), a.Count());
        for (size_t i = 0; i < a.Count(); ++i) {
            EXPECT_EQ(b.Name(i), a.Name(i));
            EXPECT_EQ(b.Bytes(i), a.Bytes(i));
        }
    }
}

TEST_F(EFileFacade, PlainBytesThatBeginLikeACredentialsBlockAreRefused)
{
    ASSERT_EQ(Start(), 0) << mText;
    // Tagged but far too short for a block: the decrypting reader's code, as before.
    const std::string packed = Packed("XJFN and nothing behind it");
    const std::vector<uint8_t> input(packed.begin(), packed.end());
    Results r;
    EXPECT_EQ(Run(input, {{"ConvertAll", "yes"}}, r), 119);
    ASSERT_EQ(r.Count(), 1u);
    EXPECT_NE(r.Message(0).find("Error: 119."), std::string::npos) << r.Message(0);
}

TEST_F(EFileFacade, RunCalcsCountsWithAnyValue)
{
    ASSERT_EQ(Start(), 0) << mText;
    const std::vector<uint8_t> input = ThreeSets();
    // RunCalcs does not follow the spellings of the yes/no options: "no" and "0" count as set too.
    // With any of the three values the run must succeed and leave the stored name as it was.
    for (const char* value : {"yes", "no", "0"}) {
        Results r;
        const uint16_t code = Run(input, {{"ConvertAll", "yes"}, {"RunCalcs", value}}, r);
        EXPECT_EQ(code, 0) << value << ": " << (r.Count() ? r.Message(0) : "");
        ASSERT_EQ(r.Count(), 3u) << value;
        EXPECT_EQ(r.Bytes(1), "B|Ben");
    }
}

// ---- the conversion log ----

std::unique_ptr<zefStatus> Status(const char* name, uint32_t kind, const char* text = "",
                                  Error_t_t error = 0)
{
    // Builds a status entry as the log and the message texts take it. The kind and the error code
    // are separate values: an entry of kind 19 may carry error 11678. An error of 0 leaves the
    // entry with an empty zpError.
    auto status = std::make_unique<zefStatus>();
    status->mFormSetID = zpString(name);
    status->mStatus = kind;
    status->mMessage = zpString(text);
    status->mError = error ? zpError(zpExceptionBase(error, "test", 1, true)) : zpError(0);
    return status;
}

TEST_F(EFileFacade, LogEntriesFollowTheKinds)
{
    const Options options{{"LogFile", mLog}};
    struct Case {
        const char* what;
        // Each tuple holds the arguments of Status() in their order: form set, kind, text and
        // error code.
        std::vector<std::tuple<const char*, uint32_t, const char*, Error_t_t>> statuses;
        Options extra;
        std::string expected;
    };
    const std::string head = "[Conversion Log Entry]\n\t<date>\n";
    // Kind 3 is logged only if no other kind is in the list: A and B both of kind 3 give two
    // entries, but with B of kind 0 only B appears. The logged code is the kind itself, except for
    // kind 20, which logs its error's code: 1234 shows there, while the 11678 of kind 19 does not.
    // Nine digits in a row keep only their last four, so 123456789 becomes XXXXX6789.
    const Case cases[] = {
        {"only kind 3: each logged",
         {{"A", 3, "gone", 0}, {"B", 3, "", 0}},
         {},
         head + "\tFormSet: A\n\tStatus:  FAILED\n\tCode:    3\n\tMessage: gone\n\n" + head +
             "\tFormSet: B\n\tStatus:  FAILED\n\tCode:    3\n\tMessage: \n\n"},
        {"another kind: no kind 3",
         {{"A", 3, "gone", 0}, {"B", 0, "", 0}},
         {},
         head + "\tFormSet: B\n\tStatus:  SUCCESS\n\n"},
        {"kind 1 logs nothing", {{"A", 1, "", 0}}, {}, ""},
        {"kind 20: the error's code, no message",
         {{"A", 20, "text", 1234}},
         {{"ConversionID", "run-7"}},
         "[Conversion Log Entry]\n\t<date>\n\tID:      run-7\n\tFormSet: A\n\tStatus:  FAILED\n\tCode:    1234\n\n"},
        {"kind 19: code 19 with its text",
         {{"A", 19, "Form W: too long.", 11678}},
         {},
         head + "\tFormSet: A\n\tStatus:  FAILED\n\tCode:    19\n\tMessage: Form W: too long.\n\n"},
        {"nine digits are masked",
         {{"A", 19, "SSN 123456789 bad", 0}},
         {},
         head + "\tFormSet: A\n\tStatus:  FAILED\n\tCode:    19\n\tMessage: SSN XXXXX6789 bad\n\n"},
    };
    for (const Case& c : cases) {
        // Each case begins without a log file, so entries of the case before cannot mix with its
        // own.
        std::remove(mLog.c_str());
        Options all = options;
        // The extra options go behind the log file's. As the first entry of a name counts, they
        // can add an option but not redirect the log.
        all.insert(all.end(), c.extra.begin(), c.extra.end());
        Facade::StatusList statuses;
        for (const auto& [name, kind, text, error] : c.statuses)
            statuses.push_back(Status(name, kind, text, error));
        EXPECT_TRUE(Facade::LogResults(all, statuses, 0, zpString("A")).IsOK());
        EXPECT_EQ(LogWithoutDates(), c.expected) << c.what;
    }
    // The word struct is needed here, since stat is also the name of the function called on the
    // next line.
    struct stat st {};
    ASSERT_EQ(::stat(mLog.c_str(), &st), 0);
    // The file was made by LogResults() itself, as the loop removed any older one. Only its owner
    // may read and write it; the mask cuts the file type away and leaves the permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(EFileFacade, TheLogIsEmptiedOrKeptAndMustOpen)
{
    WriteFile(mLog, "old\n");
    ::chmod(mLog.c_str(), 0600);
    Facade::PrepareLogFile({{"LogFile", mLog}, {"AppendToLogFile", "yes"}});
    EXPECT_EQ(Log(), "old\n");
    // Without AppendToLogFile the old content goes when the log is prepared, before the run writes
    // its first entry.
    Facade::PrepareLogFile({{"LogFile", mLog}});
    EXPECT_EQ(Log(), "");
    const std::string bad = mFolder + "/no/such/folder/log.txt";
    try {
        Facade::PrepareLogFile({{"LogFile", bad}});
        // Reaching this line means that the missing folder was accepted or created. The facade
        // does neither: it raises 6 and names the path.
        ADD_FAILURE() << "no exception";
    } catch (const Facade::Exception& e) {
        EXPECT_EQ(e.GetCode(), 6);
        EXPECT_EQ(e.GetMessage(), "Cannot open log file: " + bad + "\n");
    }
    // Through a run: one result with the code and the text.
    ASSERT_EQ(Start(), 0) << mText;
    Results r;
    // Inside a run the exception does not reach the caller but becomes the only result. The count
    // is 1 and not 3, so a log that cannot be opened stops the run before any form set is
    // converted.
    EXPECT_EQ(Run(ThreeSets(), {{"ConvertAll", "yes"}, {"LogFile", bad}}, r), 6);
    ASSERT_EQ(r.Count(), 1u);
    EXPECT_EQ(r.Message(0), "Cannot open log file: " + bad + "\n");
}

TEST_F(EFileFacade, ARunLogsEachConvertedFormSet)
{
    ASSERT_EQ(Start(), 0) << mText;
    Results r;
    ASSERT_EQ(Run(ThreeSets(), {{"ConvertAll", "yes"}, {"LogFile", mLog}}, r), 0);
    const std::string entry = "[Conversion Log Entry]\n\t<date>\n\tFormSet: ";
    EXPECT_EQ(LogWithoutDates(), entry + "A\n\tStatus:  SUCCESS\n\n" + entry + "B\n\tStatus:  SUCCESS\n\n" + entry +
                                     "C\n\tStatus:  SUCCESS\n\n");
}

TEST_F(EFileFacade, StatusTexts)
{
    // A null status is allowed and has no text.
    EXPECT_EQ(Facade::GetStatusMessage(nullptr), "");
    EXPECT_EQ(Facade::GetStatusMessage(Status("A", 1).get()), "Electronic Filing not supported for this formset.");
    EXPECT_EQ(Facade::GetStatusMessage(Status("A", 11).get()),
              "The primary Social Security Number did not have exactly 9 numbers.");
    // The status's own text is used for kind 19 but ignored for kind 9. Kinds 1 and 11 have fixed
    // wordings, and kind 21 puts the error's number, here 77, into its text.
    EXPECT_EQ(Facade::GetStatusMessage(Status("A", 9, "own").get()), "");
    EXPECT_EQ(Facade::GetStatusMessage(Status("A", 19, "own").get()), "own");
    EXPECT_EQ(Facade::GetStatusMessage(Status("A", 0).get()), "");
    EXPECT_NE(Facade::GetStatusMessage(Status("A", 21, "", 77).get()).find("77"), std::string::npos);
    Facade::StatusList statuses;
    statuses.push_back(Status("A", 2));
    // Kind 2 alone does not count as failed. One entry of kind 3 is enough to turn the answer for
    // the whole list.
    EXPECT_FALSE(Facade::HasFailedStatus(statuses));
    statuses.push_back(Status("B", 3));
    EXPECT_TRUE(Facade::HasFailedStatus(statuses));
}

TEST(EFileFacadeTiming, ElapsedTimeUsesTheStreamsDefaultFormat)
{
    // The number is written as a floating-point value with the stream's default of six significant
    // digits. 1234 fits and stays as it is; 12345678 has eight digits and turns into 1.23457e+07.
    const std::pair<long, const char*> cases[] = {{1234, "<ET>calc: 1234ms</ET>\n"},
                                                  {12345678, "<ET>calc: 1.23457e+07ms</ET>\n"}};
    for (const auto& [ms, expected] : cases) {
        std::ostringstream out;
        Facade::LogElapsedTime(out, "calc", 1000, 1000 + ms);
        EXPECT_EQ(out.str(), expected);
    }
}

}  // namespace

namespace {

// The first of several entries is left out only when it failed in no way and has no output at all.
TEST(EFileFacadeResults, TheFirstEntryIsSkippedOnlyWithoutAnyOutputBlock)
{
    // The four states of the first entry: no block at all, a block with nothing written, a block
    // after Clear(), and a block holding two bytes. A block that is merely empty still counts as
    // output and keeps the entry; after Clear() it is treated like none.
    enum class First { none, empty, cleared, bytes };
    const std::pair<First, size_t> cases[] = {
        {First::none, 1}, {First::cleared, 1}, {First::empty, 2}, {First::bytes, 2}};
    for (const auto& [first, expected] : cases) {
        zpError err(0);
        zfeEFConversionFacade::EntryList entries;
        for (const char* id : {"S2026FED", "S2026ST"}) {
            entries.push_back(std::make_unique<zefConversionListEntry>());
            entries.back()->mFormSetID.Assign(id);
        }
        if (first != First::none) {
            entries[0]->mMemoryResult = std::make_unique<zosExpandableBuffer>(err, 64, 0);
            if (first == First::cleared)
                entries[0]->mMemoryResult->Clear();
            if (first == First::bytes)
                entries[0]->mMemoryResult->WriteAt(err, 0, "xy", 2);
        }
        // The second entry has output in every case, so the last result is the same whether or not
        // the first was left out.
        entries[1]->mMemoryResult = std::make_unique<zosExpandableBuffer>(err, 64, 0);
        entries[1]->mMemoryResult->WriteAt(err, 0, "abc", 3);
        ASSERT_EQ(err.GetCode(), 0);
        std::vector<uint32_t> lengths;
        std::vector<uint8_t*> data;
        std::vector<char*> names;
        std::vector<int32_t> codes;
        std::vector<char*> messages;
        zfeEFConversionFacade::FillResults(entries, {}, lengths, data, names, codes, messages);
        // The enum is scoped and has no stream output of its own, hence the conversion to int for
        // the message.
        ASSERT_EQ(lengths.size(), expected) << int(first);
        EXPECT_EQ(lengths.back(), 3u);
        EXPECT_EQ(std::memcmp(data.back(), "abc", 3), 0);
        EXPECT_STREQ(names.back(), "S2026ST");
        if (expected == 2) {
            // A first entry that is kept without bytes has length 0 and a null pointer; with "xy"
            // it has length 2 and a block. One never occurs without the other.
            EXPECT_EQ(data[0] == nullptr, lengths[0] == 0) << int(first);
        }
        // The blocks are arrays the caller releases as arrays.
        zfeEFConversionFacade::FreeResults(lengths, data, names, codes, messages);
        // FreeResults() empties the lists as well as releasing the blocks, so no stale pointer is
        // left to be freed twice.
        EXPECT_TRUE(data.empty());
    }
}

} // namespace
