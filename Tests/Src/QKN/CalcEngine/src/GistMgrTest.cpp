// The gist library: loading it, the records crossing its boundary, and our
// library's gists run through the manager.
#include "Src/QKN/CalcEngine/src/GistLibraryLoader.h"
#include "Src/QKN/CalcEngine/src/GistMgr.h"
#include "Src/QKN/CalcEngine/src/GistValueRecords.h"

#include "Interface/ILogger.h"
#include "Src/Low/CT/CoreTmpl/ctFBase.h"
#include "Src/QKN/CalcEngine/src/BooleanValue.h"
#include "Src/QKN/CalcEngine/src/GistElement.h"
#include "Src/QKN/CalcEngine/src/DateValue.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"
#include "Src/QKN/CalcEngine/src/SharedLibLoader.h"
#include "Src/QKN/CalcEngine/src/StringValue.h"
#include "Src/QKN/CalcEngine/src/Versioning.h"
#include "System/src/ApiBus.h"
#include "Tests/Interface/Support/RecordingLogger.h"

#include <gtest/gtest.h>

#include <boost/date_time/gregorian/gregorian.hpp>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

namespace Vmo = Velanor::Osk::Vmo;
using fvtest::RecordingLogger;
using qkn::GistMgr;
using qkn::ValuePtr;

// Hands the loader whatever path a test chose. The path is copied into the object, so a temporary
// such as std::string() may be passed in.
class FixedProvider : public qkn::SharedLibFilenameProvider {
public:
    explicit FixedProvider(std::string path) : mPath(std::move(path)) {}
    std::string GetFilename() override { return mPath; }

private:
    std::string mPath;
};

// Registers a provider and a recording logger for the length of a test.
class LoadScope {
public:
    // The order of steps matters: the logger in place beforehand is taken off the bus first and
    // remembered, then the recording one goes in, so a load inside the scope writes its lines
    // where the test can read them. The bus receives addresses of members, so a scope has to live
    // as long as anything may look them up.
    explicit LoadScope(const std::string& path) : mProvider(path)
    {
        mPreviousLogger = Vmo::ApiBus::Unregister<Vmo::Logging::ILogger>();
        Vmo::ApiBus::Register<Vmo::Logging::ILogger>(&logger);
        Vmo::ApiBus::Register<qkn::SharedLibFilenameProvider>(&mProvider);
    }
    // Both registrations are withdrawn in the destructor body, which runs before the members are
    // destroyed, so the bus is not left pointing at a dead provider or logger.
    ~LoadScope()
    {
        Vmo::ApiBus::Unregister<qkn::SharedLibFilenameProvider>();
        Vmo::ApiBus::Unregister<Vmo::Logging::ILogger>();
        // A null pointer means no logger was registered when the scope began, and then the bus is
        // left without one again.
        if (mPreviousLogger != nullptr)
            Vmo::ApiBus::Register<Vmo::Logging::ILogger>(mPreviousLogger);
    }
    RecordingLogger logger;

private:
    FixedProvider mProvider;
    Vmo::Logging::ILogger* mPreviousLogger;
};

// Runs the call and returns the message of what it threw. A call that throws nothing gives the
// fixed text at the end, so a comparison with an expected message fails with a readable
// difference. Something thrown that does not derive from std::exception passes through to the
// caller.
std::string ExceptionText(const std::function<void()>& run)
{
    try {
        run();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

const char NO_LIBRARY[] = "Error trying to use Gists from shared library: No shared library found.";

TEST(GistLibraryLoader, NoPathOrRelativePathIsNoLibrary)
{
    // The function table is shared by the whole process, so a library loaded by an earlier test
    // would make the later checks for "not loaded" fail.
    qkn::ClearGistLibraryTable();
    // Two ways to have no library: an empty path, and a file name without a directory. Both have
    // to end in the same exception, text and log line.
    for (const std::string& path : {std::string(), std::string("libfvgist.so")}) {
        LoadScope scope(path);
        // This call and the one for the message below are two separate failing loads, which is why
        // the log later splits into two equal halves.
        EXPECT_THROW(qkn::LoadGistLibrary(), qkn::SharedLibLoader::CannotLoadSharedLibException);
        EXPECT_EQ(ExceptionText([] { qkn::LoadGistLibrary(); }), NO_LIBRARY);
        ASSERT_FALSE(scope.logger.lines.empty());
        // Searches within the last line instead of comparing all of it, so only the level, the
        // category and the message are fixed here.
        EXPECT_NE(scope.logger.lines.back().find(std::string("ERROR QKN.Calc.SharedLib ") + NO_LIBRARY),
                  std::string::npos)
            << scope.logger.lines.back();
        EXPECT_FALSE(qkn::IsGistLibraryLoaded());
        // Asked for an answer, the same absence comes back, logged the same, with nothing thrown.
        const std::vector<std::string> thrown = scope.logger.lines;
        // Emptied so that the lines of the non-throwing call stand alone and can be compared with
        // one half of those saved above.
        scope.logger.lines.clear();
        std::string absence;
        EXPECT_FALSE(qkn::TryLoadGistLibrary(absence));
        EXPECT_EQ(absence, NO_LIBRARY);
        // The two throwing calls above logged the same lines each.
        ASSERT_EQ(thrown.size() % 2, 0u);
        // Takes the second half of the saved lines, which belongs to one throwing call. With four
        // saved lines, for example, the last two must equal what the non-throwing call wrote.
        EXPECT_EQ(scope.logger.lines, std::vector<std::string>(thrown.begin() + thrown.size() / 2, thrown.end()));
        EXPECT_FALSE(qkn::IsGistLibraryLoaded());
    }
}

// After a successful load the last log line is compared in full, so a change to its wording, to
// the library's versions or to the application version needs this expectation changed too.
TEST(GistLibraryLoader, LoadsOurLibraryAndLogsItsVersions)
{
    LoadScope scope(FV_GIST_LIB);
    qkn::LoadGistLibrary();
    EXPECT_TRUE(qkn::IsGistLibraryLoaded());
    ASSERT_FALSE(scope.logger.lines.empty());
    EXPECT_EQ(scope.logger.lines.back(),
              std::string("INFO QKN.Calc.SharedLib Using Gists from shared library. filename=") + FV_GIST_LIB +
                  ", interface version=1, shared library Gist version=1, application VKR version=2017.2.1.");
    // Called through the qkn wrapper, so this shows that the table filled by the load is the one
    // the wrappers use.
    EXPECT_EQ(qkn::Gist_GetOldestSupportedGistVersion(), 1);
}

// Loading is all or nothing: the table may be replaced only once the new library has passed its
// checks. Three failures are tried against a good library: no path, a missing entry point and a
// refused interface version.
TEST(GistLibraryLoader, AFailedReloadKeepsTheLibraryLoadedBefore)
{
    {
        // The inner block ends this scope before the loop registers its own providers. The loaded
        // table outlasts it, since it does not belong to the scope.
        LoadScope scope(FV_GIST_LIB);
        qkn::LoadGistLibrary();
    }
    for (const char* path : {"", FV_GIST_NO_VALIDATE, FV_GIST_INTERFACE2}) {
        LoadScope scope(path);
        EXPECT_ANY_THROW(qkn::LoadGistLibrary()) << path;
        EXPECT_TRUE(qkn::IsGistLibraryLoaded()) << path;
        // Asking the wrapper for the version shows that the old entry points still answer, beyond
        // the loaded flag being set.
        EXPECT_EQ(qkn::Gist_GetInterfaceVersion(), 1) << path;
    }
    // Leaves the process without a library, so the next test does not inherit this one.
    qkn::ClearGistLibraryTable();
}

TEST(GistLibraryLoader, TheRegisteredProviderIsResolvedOrRefused)
{
    // Has to come before the scope below, because the scope registers a provider and the look-up
    // would then succeed.
    EXPECT_ANY_THROW(qkn::GetRegisteredSharedLibFilenameProvider()) << "none registered";
    LoadScope scope("/some/where");
    // The registered object is a member of the scope, so the returned pointer must not delete it.
    // Being declared after the scope, the pointer is also released first.
    const std::shared_ptr<qkn::SharedLibFilenameProvider> provider = qkn::GetRegisteredSharedLibFilenameProvider();
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(provider->GetFilename(), "/some/where");
}

// With no earlier library to fall back on, a failed load has to leave the wrappers answering with
// fixed failure results instead of calling into a library that was only partly resolved.
TEST(GistLibraryLoader, FailedLoadsLeaveNoEntryPointUsable)
{
    // Needed because a failed load keeps a table that was filled before, and the checks for an
    // unloaded state would then see that older library.
    qkn::ClearGistLibraryTable();
    {
        LoadScope scope(FV_GIST_NO_VALIDATE);
        std::string text = ExceptionText([] { qkn::LoadGistLibrary(); });
        // Searching backwards from position 0 can match only at the start, so this is a test for a
        // prefix; what follows the function name in the message is left open.
        EXPECT_EQ(text.rfind("Cannot find function: Gist_Validate", 0), 0u) << text;
        EXPECT_THROW(qkn::LoadGistLibrary(), qkn::SharedLibLoader::CannotFindSymbolException);
    }
    EXPECT_FALSE(qkn::IsGistLibraryLoaded());
    EXPECT_EQ(qkn::Gist_GetInterfaceVersion(), 0);
    // The pointer starts as a non-null dummy so that the null check below proves the wrapper wrote
    // to it. Starting from null, the check would pass even if the argument were never touched. The
    // results pointer for validation is prepared the same way.
    GistCalcOutput* output = reinterpret_cast<GistCalcOutput*>(1);
    EXPECT_EQ(qkn::Gist_Calculate(nullptr, &output), GIST_STATUS_FAILURE);
    EXPECT_EQ(output, nullptr);
    GistValidationResults* results = reinterpret_cast<GistValidationResults*>(1);
    EXPECT_EQ(qkn::Gist_Validate(nullptr, &results), 1);
    EXPECT_EQ(results, nullptr);

    // A second kind of failure, found by comparing versions and not by a missing symbol, must
    // leave the table just as empty.
    LoadScope scope(FV_GIST_INTERFACE2);
    EXPECT_THROW(qkn::LoadGistLibrary(), qkn::Versioning::RuntimeTooOldException);
    EXPECT_FALSE(qkn::IsGistLibraryLoaded());
}

// Registers a logger but no provider, so the path has to come from the default one. That reads
// process-wide settings, which are saved first and put back before the first check that can leave
// the test early.
TEST(GistLibraryLoader, TheDefaultProviderTakesTheOptionLocation)
{
    RecordingLogger logger;
    Vmo::Logging::ILogger* previous = Vmo::ApiBus::Unregister<Vmo::Logging::ILogger>();
    Vmo::ApiBus::Register<Vmo::Logging::ILogger>(&logger);
    // A copy, not a reference, because the option itself is overwritten and cleared below.
    const std::string option = zctGetGlobalOptions()->mLibraryFolder;
    // The text is copied because the pointer from getenv may become invalid once the environment
    // is changed. The optional keeps "was not set" apart from "was set to an empty text", so the
    // variable is set again only if it existed.
    std::optional<std::string> env;
    if (const char* old = std::getenv("GISTDLLPATH"))
        env = old;
    ::unsetenv("GISTDLLPATH");
    zctGetGlobalOptions()->mLibraryFolder = FV_GIST_LIB;
    EXPECT_NO_THROW(qkn::LoadGistLibrary());
    EXPECT_TRUE(qkn::IsGistLibraryLoaded());
    zctGetGlobalOptions()->mLibraryFolder.clear();
    // With the option cleared the provider has no location to give, and the load fails like one
    // with no path. The library loaded just before stays in the table.
    EXPECT_THROW(qkn::LoadGistLibrary(), qkn::SharedLibLoader::CannotLoadSharedLibException);
    zctGetGlobalOptions()->mLibraryFolder = option;
    if (env)
        ::setenv("GISTDLLPATH", env->c_str(), 1);
    Vmo::ApiBus::Unregister<Vmo::Logging::ILogger>();
    if (previous != nullptr)
        Vmo::ApiBus::Register<Vmo::Logging::ILogger>(previous);
    // Placed after the clean-up on purpose: ASSERT returns from the test at once, and doing so
    // earlier would leave the bus pointing at the local logger and the option changed.
    ASSERT_FALSE(logger.lines.empty());
    // The first line is the one to look at, as the successful load came first and the failing one
    // added its own lines behind it.
    EXPECT_NE(logger.lines.front().find(std::string("filename=") + FV_GIST_LIB), std::string::npos) << logger.lines.front();
}

// The two sides number their types differently. Codes 1 to 4 run in reverse, the engine's being 4
// minus the gist's, so 1 becomes 3 and 4 becomes 0; code 5 breaks that pattern and becomes 4.
TEST(GistLibraryLoader, TypeCodes)
{
    const std::pair<int32_t, int32_t> cases[] = {{1, 3}, {2, 2}, {3, 1}, {4, 0}, {5, 4}};
    for (auto [gist, engine] : cases)
        EXPECT_EQ(qkn::ConvertGistValueType(&gist), engine);
    // Just below the range, just above it, and negative. A code outside 1 to 5 is refused with an
    // exception and not mapped to some default type.
    for (int32_t bad : {0, 6, -1}) {
        EXPECT_THROW(qkn::ConvertGistValueType(&bad), DLL::GistCalculationException);
        EXPECT_EQ(ExceptionText([&] { qkn::ConvertGistValueType(&bad); }), "Unknown value type");
    }
}

// ---- records

struct RecordDeleter {
    // Lets a unique_ptr give the record back through the function that matches ValueToGistRecord,
    // also when an ASSERT leaves a test early.
    void operator()(GistValueRecord* record) const { qkn::FreeGistValueRecord(record); }
};
using RecordPtr = std::unique_ptr<GistValueRecord, RecordDeleter>;

// A number with its units set to 1, which tests below find again as the record's currency field
// and as the units of a sum. Num makes the same number without setting units.
ValuePtr Currency(const std::string& text, int places = 2)
{
    auto value = std::make_shared<qkn::NumericValue>(text, places);
    value->SetUnits(1);
    return value;
}

ValuePtr Num(const std::string& text, int places = 2)
{
    return std::make_shared<qkn::NumericValue>(text, places);
}

// Builds a multi-copy value from key and copy pairs. If a key is repeated, the later copy replaces
// the earlier one.
ValuePtr Copies(const std::vector<std::pair<std::string, ValuePtr>>& copies)
{
    qkn::MultiCopyValue::Copies all;
    for (const auto& [key, copy] : copies)
        all[key] = copy;
    return std::make_shared<qkn::MultiCopyValue>(all);
}

// Converts each value to a record and back, and expects type, blankness and content to survive.
// Both directions have to change together, since a mistake made alike in both would not show here;
// the next test pins the record fields themselves.
TEST(GistRecords, ValuesRoundTrip)
{
    std::vector<ValuePtr> values = {
        Currency("12345.67"),
        std::make_shared<qkn::NumericValue>("-0.062", 3),
        std::make_shared<qkn::DateValue>(2026, 2, 28),
        std::make_shared<qkn::StringValue>("Box 12"),
        std::make_shared<qkn::BooleanValue>(true),
        Copies({{"b", Currency("2.50")}, {"a", Currency("1.00")}}),
    };
    // Adds one freshly created value for each engine type code, so that values nobody has filled
    // in make the trip too.
    for (int32_t type : {0, 1, 2, 3, 4})
        values.push_back(qkn::CreateValue(type));
    for (const ValuePtr& value : values) {
        // Held by the deleter type above, so the record is freed at the end of each round, after
        // the value rebuilt from it has been compared.
        RecordPtr record(qkn::ValueToGistRecord(*value));
        ValuePtr back = qkn::GistRecordToValue(*record);
        EXPECT_EQ(back->GetType(), value->GetType()) << value->ToString();
        EXPECT_EQ(back->IsBlank(), value->IsBlank()) << value->ToString();
        EXPECT_TRUE(*back == *value) << value->ToString() << " came back as " << back->ToString();
    }
}

// Fixes the layout that the library on the other side of the boundary reads. A change to these
// numbers changes the interface, even if values still make the round trip.
TEST(GistRecords, FieldsOfEachKind)
{
    RecordPtr amount(qkn::ValueToGistRecord(*Currency("12345.67")));
    ASSERT_EQ(amount->type, GIST_TYPE_NUMERIC);
    // The data field points to a slot that in turn holds the pointer to the kind's own structure,
    // hence the dereference before the cast.
    const auto& number = *static_cast<GistNumericData*>(*amount->data);
    // The number is stored as an integer scaled by its places: 12345.67 with 2 places becomes
    // 1234567. That fits the first word, which leaves the second at 0.
    EXPECT_EQ(number.words[0], 1234567u);
    EXPECT_EQ(number.words[1], 0u);
    EXPECT_EQ(number.places, 2);
    EXPECT_EQ(number.currency, 1);
    EXPECT_EQ(qkn::GistRecordToValue(*amount)->AsNumeric().GetUnits(), 1u);

    RecordPtr date(qkn::ValueToGistRecord(qkn::DateValue(2026, 2, 28)));
    const auto& day = *static_cast<GistDateData*>(*date->data);
    EXPECT_EQ(date->type, GIST_TYPE_DATE);
    // Dates count like the C library's struct tm: the day from 1, the month from 0 and the year
    // from 1900. So 28 February 2026 is stored as 28, 1 and 126.
    EXPECT_EQ(day.day, 28);
    EXPECT_EQ(day.month, 1);
    EXPECT_EQ(day.year, 126);

    // Given in the order 2, 1 and expected as 1, 2: the copies cross the boundary in key order,
    // not in the order they were listed.
    RecordPtr copies(qkn::ValueToGistRecord(*Copies({{"2", Currency("2")}, {"1", Currency("1")}})));
    const auto& multi = *static_cast<GistMultiCopyData*>(*copies->data);
    ASSERT_EQ(multi.count, 2);
    EXPECT_STREQ(multi.copies[0].key, "1");
    EXPECT_STREQ(multi.copies[1].key, "2");

    // A blank multi-copy value still carries its data structure, with a count of 0, so a reader
    // can look at the count without first testing the blank flag.
    RecordPtr blank(qkn::ValueToGistRecord(*qkn::CreateValue(qkn::MULTICOPY_TYPE)));
    EXPECT_EQ(blank->blank, 1);
    EXPECT_EQ(static_cast<GistMultiCopyData*>(*blank->data)->count, 0);
}

TEST(GistRecords, BadRecordsThrow)
{
    for (int32_t type : {0, 6}) {
        // Tried with both settings of the flag: being blank does not excuse an unknown type. The
        // data is null here, so the type has to be refused before the data is read.
        for (uint8_t blank : {0, 1}) {
            GistValueRecord record{nullptr, type, blank};
            EXPECT_THROW(qkn::GistRecordToValue(record), DLL::GistCalculationException);
        }
    }
    RecordPtr date(qkn::ValueToGistRecord(qkn::DateValue(2026, 2, 28)));
    // Months count from 0, so 11 is December and 12 would be a thirteenth month. The Boost date
    // classes refuse it, and their own exception comes through unchanged.
    static_cast<GistDateData*>(*date->data)->month = 12;
    EXPECT_THROW(qkn::GistRecordToValue(*date), boost::gregorian::bad_month);
    // Makes the month valid again, so that the day is the only thing wrong in the next check.
    static_cast<GistDateData*>(*date->data)->month = 1;
    static_cast<GistDateData*>(*date->data)->day = 0;
    EXPECT_THROW(qkn::GistRecordToValue(*date), boost::gregorian::bad_day_of_month);
    // Only the low 16 bits of a field count: 65536 + 3 is day 3, and 65535 (-1 as 16 bits) is out of range.
    static_cast<GistDateData*>(*date->data)->day = 65536 + 3;
    EXPECT_EQ(qkn::GistRecordToValue(*date)->ToString(), qkn::DateValue(2026, 2, 3).ToString());
    static_cast<GistDateData*>(*date->data)->day = -1;
    EXPECT_THROW(qkn::GistRecordToValue(*date), boost::gregorian::bad_day_of_month);

    // Valid type and not blank, yet without data: this is reported as a failed conversion, unlike
    // the unknown types above.
    GistValueRecord empty{nullptr, GIST_TYPE_NUMERIC, 0};
    EXPECT_THROW(qkn::GistRecordToValue(empty), DLL::ConversionException);
}

// Sends a tree of named elements across the boundary and back, then queries the rebuilt one. The
// name Rate appears twice with another element between, which shows that duplicates are kept and
// that their order is too.
TEST(GistRecords, ConfigurationEntriesAndElementTrees)
{
    auto inner = std::make_shared<qkn::StructElement>(
        "Inner", std::vector<qkn::ElementPtr>{std::make_shared<qkn::ScalarElement>("Date", std::make_shared<qkn::DateValue>(2026, 2, 28))});
    qkn::ElementPtr tree = std::make_shared<qkn::StructElement>(
        "Aaa", std::vector<qkn::ElementPtr>{std::make_shared<qkn::ScalarElement>("Rate", Num("0.062", 3)), inner,
                                            std::make_shared<qkn::ScalarElement>("Rate", Num("1"))});
    int32_t count = 0;
    // The number of entries comes back through the last argument, and the same number has to be
    // handed to the freeing function later.
    GistConfigEntry* entries = qkn::BuildGistConfigEntries({{"Zzz", Num("5")}}, {{"Aaa", tree}}, count);
    ASSERT_EQ(count, 2);
    // Scalars first, whatever their names.
    EXPECT_STREQ(entries[0].name, "Zzz");
    EXPECT_EQ(entries[0].isStruct, 0);
    EXPECT_STREQ(entries[1].name, "Aaa");
    EXPECT_EQ(entries[1].isStruct, 1);
    // A struct entry points through the same double pointer as a value record, here to a count and
    // an array of children that can themselves be structs.
    const auto* data = static_cast<GistStructData*>(*entries[1].data);
    ASSERT_EQ(data->count, 3);
    EXPECT_EQ(data->children[0].isStruct, 0);
    EXPECT_EQ(data->children[1].isStruct, 1);
    qkn::ElementPtr back;
    qkn::GistEntryToElement(entries[1], back);
    EXPECT_TRUE(*back == *tree);
    EXPECT_EQ(back->AsStruct().GetStructElement("Inner").GetValue("Date")->ToString(), qkn::DateValue(2026, 2, 28).ToString());
    EXPECT_EQ(back->AsStruct().FindElements("Rate").size(), 2u);
    // Asking for a missing name is an error of its own kind, different from treating a struct as a
    // scalar in the next check.
    EXPECT_THROW(back->AsStruct().GetValue("Missing"), qkn::UnknownGistConfigurationException);
    EXPECT_THROW(back->AsScalar(), qkn::ConversionException);
    const qkn::StructElement& rebuilt = back->AsStruct();
    std::vector<qkn::NumericValue> rates = rebuilt.GetNumericValues("Rate");
    ASSERT_EQ(rates.size(), 2u);
    EXPECT_EQ(rates[0].ToString(), "0.062");
    // With two elements of the same name the single look-up returns the first, so 0.062 and not 1.
    EXPECT_EQ(rebuilt.GetNumericValue("Rate").ToString(), "0.062");
    EXPECT_THROW(rebuilt.GetStringValue("Rate"), qkn::WrongValueTypeException);
    EXPECT_EQ(rebuilt.GetStructElements("Inner").size(), 1u);
    // Filled by the look-up on success; the return value tells whether the name was found, so a
    // missing element raises nothing here.
    qkn::StructElement out;
    EXPECT_TRUE(rebuilt.TryGetStructElement("Inner", out));
    EXPECT_EQ(out.GetName(), "Inner");
    EXPECT_FALSE(rebuilt.TryGetStructElement("Missing", out));
    EXPECT_EQ(ExceptionText([&] { rebuilt.GetElement("Missing"); }), "Unknown Element (Missing) within StructElement (Aaa)");
    // Everything read from the entries has been read by now. The rebuilt tree is used up to this
    // point, while the entries are still alive.
    qkn::FreeGistConfigEntries(entries, count);

    // With nothing to convert the count is 0, and the result still goes through the freeing
    // function like any other.
    GistConfigEntry* none = qkn::BuildGistConfigEntries({}, {}, count);
    EXPECT_EQ(count, 0);
    qkn::FreeGistConfigEntries(none, count);
}

// Three families of look-up are compared: plural ones return every match, the Try forms report
// absence with false, and single ones throw. A name that is found with the wrong type throws in
// the plural and Try forms alike.
TEST(GistRecords, TypedLookUpsOfAStructWithAndWithoutTheElement)
{
    const qkn::StructElement config(
        "Config", std::vector<qkn::ElementPtr>{
                      std::make_shared<qkn::ScalarElement>("Flag", std::make_shared<qkn::BooleanValue>(true)),
                      std::make_shared<qkn::ScalarElement>("Due", std::make_shared<qkn::DateValue>(2026, 1, 31)),
                      std::make_shared<qkn::ScalarElement>("Flag", std::make_shared<qkn::BooleanValue>(false)),
                      std::make_shared<qkn::ScalarElement>("Rate", Num("0.062", 3)),
                      std::make_shared<qkn::ScalarElement>("State", std::make_shared<qkn::StringValue>("CA")),
                      std::make_shared<qkn::ScalarElement>("Due", std::make_shared<qkn::DateValue>(2026, 2, 28)),
                      std::make_shared<qkn::StructElement>("Inner", std::vector<qkn::ElementPtr>{})});
    // The two flags are not neighbours in the struct, so this checks that the whole list is
    // searched and that the results keep its order: true, then false.
    const std::vector<qkn::BooleanValue> flags = config.GetBooleanValues("Flag");
    ASSERT_EQ(flags.size(), 2u);
    EXPECT_EQ(flags[0].ToString(), qkn::BooleanValue(true).ToString());
    EXPECT_EQ(flags[1].ToString(), qkn::BooleanValue(false).ToString());
    const std::vector<qkn::DateValue> dues = config.GetDateValues("Due");
    ASSERT_EQ(dues.size(), 2u);
    EXPECT_EQ(dues[1].ToString(), qkn::DateValue(2026, 2, 28).ToString());
    // Names are compared with case, so "flag" finds nothing. For the plural forms no match is an
    // empty list, not an exception.
    EXPECT_TRUE(config.GetBooleanValues("flag").empty());
    EXPECT_TRUE(config.GetDateValues("Missing").empty());
    EXPECT_THROW(config.GetDateValues("Flag"), qkn::WrongValueTypeException);
    // The name exists but belongs to a struct, which is a different error from a scalar holding
    // another type.
    EXPECT_THROW(config.GetBooleanValues("Inner"), qkn::ConversionException);

    qkn::BooleanValue flag;
    // Two elements match and the first is taken: true for the flag, and 31 January rather than 28
    // February for the date below.
    EXPECT_TRUE(config.TryGetBooleanValue("Flag", flag));
    EXPECT_EQ(flag.ToString(), qkn::BooleanValue(true).ToString());
    qkn::DateValue due;
    EXPECT_TRUE(config.TryGetDateValue("Due", due));
    EXPECT_EQ(due.ToString(), qkn::DateValue(2026, 1, 31).ToString());
    qkn::NumericValue rate;
    EXPECT_TRUE(config.TryGetNumericValue("Rate", rate));
    EXPECT_EQ(rate.ToString(), "0.062");
    qkn::StringValue state;
    EXPECT_TRUE(config.TryGetStringValue("State", state));
    EXPECT_EQ(state.ToString(), "CA");
    // Without the element: false, and the out value keeps what it had.
    EXPECT_FALSE(config.TryGetBooleanValue("Missing", flag));
    EXPECT_EQ(flag.ToString(), qkn::BooleanValue(true).ToString());
    EXPECT_FALSE(config.TryGetDateValue("Missing", due));
    EXPECT_EQ(due.ToString(), qkn::DateValue(2026, 1, 31).ToString());
    EXPECT_FALSE(config.TryGetNumericValue("Missing", rate));
    EXPECT_EQ(rate.ToString(), "0.062");
    EXPECT_FALSE(config.TryGetStringValue("state", state));
    EXPECT_EQ(state.ToString(), "CA");
    // False stands only for a missing name. An element that exists with another type still throws,
    // so a caller of the Try forms has to expect exceptions.
    EXPECT_THROW(config.TryGetStringValue("Rate", state), qkn::WrongValueTypeException);
    EXPECT_EQ(ExceptionText([&] { config.TryGetNumericValue("Inner", rate); }),
              "Trying to convert a non ScalarElement to a ScalarElement");
    // The single typed look-ups go through the value look-up and its message.
    for (const auto& lookUp : std::vector<std::function<void()>>{
             [&] { config.GetNumericValue("Missing"); }, [&] { config.GetStringValue("Missing"); },
             [&] { config.GetBooleanValue("Missing"); }, [&] { config.GetDateValue("Missing"); }})
        EXPECT_EQ(ExceptionText(lookUp), "Unknown Value (Missing) within StructElement (Config)");
}

// ---- the gists

struct ConfigHolder {
    // The member initialisers run before this body, so the count written here through the
    // reference is not reset afterwards. Pairing build and free in one object releases the entries
    // even when the call that uses them throws, which many tests below provoke.
    explicit ConfigHolder(const std::map<std::string, ValuePtr>& items) { entries = qkn::BuildGistConfigEntries(items, {}, count); }
    ~ConfigHolder() { qkn::FreeGistConfigEntries(entries, count); }
    GistConfigEntry* entries = nullptr;
    int32_t count = 0;
};

// Asks for an explanation and keeps what arrives. The scenario and the skip target hold the latest
// call's text, while the pertinent data is appended in order of arrival, repeated keys included.
class Receiver : public qkn::GistExplanationReceiver {
public:
    bool WantsExplanation() const override { return true; }
    void SetScenario(const std::string& id) override { scenario = id; }
    void SetExplanationSkipTo(const std::string& id) override { skipTo = id; }
    void AddPertinentData(const std::string& key, const std::string& value) override { data.emplace_back(key, value); }
    std::string scenario;
    std::string skipTo;
    std::vector<std::pair<std::string, std::string>> data;
};

class GistMgrTest : public ::testing::Test {
protected:
    // The scope is a member and therefore complete before this body runs, which the load needs in
    // order to find the provider. The manager is one shared instance, so each test loads the test
    // library again and does not rely on what ran before.
    GistMgrTest() : mScope(FV_GIST_TEST_LIB) { mMgr = &GistMgr::GetInstance(); mMgr->LoadGistLibrary(); }

    // Runs one gist through the manager under a fixed node id. The configuration lives only until
    // the call returns, so the value handed back must not refer to it.
    ValuePtr Run(const std::string& gist, const std::vector<qkn::GistInput>& inputs,
                 const std::map<std::string, ValuePtr>& config = {}, qkn::GistExplanationReceiver* receiver = nullptr)
    {
        ConfigHolder holder(config);
        return mMgr->Calculate("Node1", gist, inputs, {}, holder.entries, holder.count, {}, receiver);
    }
    void Validate(const std::string& gist, const std::map<std::string, ValuePtr>& config)
    {
        ConfigHolder holder(config);
        // Takes the gist name before the node id, the other way round from Calculate. Both are
        // texts, so a mix-up would still compile.
        mMgr->Validate(gist, "Node1", {}, holder.entries, holder.count);
    }

    LoadScope mScope;
    GistMgr* mMgr = nullptr;
};

// The node id is derived from the role, so two inputs with the same role, as the minimum and
// maximum cases use, also share an id.
qkn::GistInput In(const std::string& role, ValuePtr value)
{
    qkn::GistInput input;
    input.roleName = role;
    input.nodeId = "In." + role;
    input.value = std::move(value);
    return input;
}


// One row per behaviour, each compared through the text of the result, so the number of decimal
// places is checked along with the value.
TEST_F(GistMgrTest, GistsTable)
{
    // Copies exist but none has a value: the sum of these is expected to be blank, not zero.
    ValuePtr blankCopies = Copies({{"1", qkn::CreateValue(qkn::NUMERIC_TYPE)}, {"2", qkn::CreateValue(qkn::NUMERIC_TYPE)}});
    struct Case {
        const char* gist;
        std::vector<qkn::GistInput> inputs;
        std::map<std::string, ValuePtr> config;
        const char* result; // "" for blank
    };
    // Some of the arithmetic: 184500.00 times 0.062 has 2 plus 3 places, giving 11439.00000. With
    // a tolerance of 1.00, a gap of exactly 1.00 still counts as equal and a gap of 2.00 does not.
    // Difference takes off every copy, 100.00 - 30.00 - 20.50 = 49.50. Count passes over the blank
    // copy and gives 2.
    const std::vector<Case> cases = {
        {"Sum", {In("Addends", Copies({{"1", Currency("52345.00")}, {"2", Currency("41876.50")}, {"3", Currency("61200.00")}}))}, {}, "155421.50"},
        {"Sum", {In("Addends", blankCopies)}, {}, ""},
        {"Count", {In("Items", Copies({{"1", Num("1")}, {"2", qkn::CreateValue(qkn::NUMERIC_TYPE)}, {"3", Num("3")}}))}, {}, "2"},
        {"Percentage", {In("Base", Currency("184500.00"))}, {{"Rate", Num("0.062", 3)}}, "11439.00000"},
        {"Compare", {In("Left", Num("11440.00")), In("Right", Num("11439.00"))},
         {{"Operator", std::make_shared<qkn::StringValue>("EQ")}, {"Tolerance", Num("1.00")}}, "true"},
        {"Compare", {In("Left", Num("11441.00")), In("Right", Num("11439.00"))},
         {{"Operator", std::make_shared<qkn::StringValue>("EQ")}, {"Tolerance", Num("1.00")}}, "false"},
        {"Compare", {In("Left", Num("5")), In("Right", Num("4"))}, {{"Operator", std::make_shared<qkn::StringValue>("GT")}}, "true"},
        {"Difference", {In("Minuend", Num("100.00")), In("Subtrahends", Copies({{"1", Num("30.00")}, {"2", Num("20.50")}}))}, {}, "49.50"},
        {"Minimum", {In("Values", Num("3")), In("Values", Num("-2.5"))}, {}, "-2.50"},
        {"Maximum", {In("Values", Num("3")), In("Values", Num("-2.5"))}, {}, "3.00"},
        {"Copy", {In("Source", std::make_shared<qkn::StringValue>("text"))}, {}, "text"},
    };
    for (const Case& c : cases) {
        ValuePtr result = Run(c.gist, c.inputs, c.config);
        // Stops the test if no value came back, because the checks below dereference it.
        ASSERT_TRUE(result) << c.gist;
        if (std::string(c.result).empty())
            EXPECT_TRUE(result->IsBlank()) << c.gist << " gave " << result->ToString();
        else
            EXPECT_EQ(result->ToString(), c.result) << c.gist;
    }
    // The text of a sum does not show its units, so the first row is run again to check that
    // adding currency amounts gives a currency amount.
    ValuePtr sum = Run("Sum", cases[0].inputs);
    EXPECT_EQ(sum->AsNumeric().GetUnits(), 1u);
}

// The gist itself must not round: the product keeps the places of both factors, and cutting to
// cents is a separate step afterwards. Rounding inside the gist would lose digits that a different
// rounder might need.
TEST_F(GistMgrTest, PercentageKeepsEveryPlaceForTheNodesRounder)
{
    ValuePtr result = Run("Percentage", {In("Base", Currency("184500.00"))}, {{"Rate", Num("0.062", 3)}});
    EXPECT_EQ(result->ToString(), "11439.00000");
    ValuePtr cents = qkn::CentsRounder().Round(result);
    EXPECT_EQ(cents->ToString(), "11439.00");
    // A rate with 4 places: 184500.00 times 0.0625 is 11531.25, which rounding to cents leaves as
    // it is.
    ValuePtr fine = Run("Percentage", {In("Base", Currency("184500.00"))}, {{"Rate", Num("0.0625", 4)}});
    EXPECT_EQ(qkn::CentsRounder().Round(fine)->ToString(), "11531.25");
}

// Two separate inputs in one role are counted together, so the receiver gets one pair, the addend
// count with the text 2.
TEST_F(GistMgrTest, ExplanationData)
{
    Receiver receiver;
    Run("Sum", {In("Addends", Num("1")), In("Addends", Num("2"))}, {}, &receiver);
    EXPECT_EQ(receiver.scenario, "Sum");
    EXPECT_EQ(receiver.skipTo, "");
    ASSERT_EQ(receiver.data.size(), 1u);
    EXPECT_EQ(receiver.data[0], std::make_pair(std::string("AddendCount"), std::string("2")));
}

// The Fail gist is driven by its configuration to answer with a chosen status and message. The
// manager has to turn the status into the matching exception and hand the output back to the
// library before throwing.
TEST_F(GistMgrTest, FailuresBecomeTheirExceptionsAfterTheOutputIsFreed)
{
    // RTLD_NOLOAD yields a handle only if the library is already in the process, so the counter
    // read is that of the copy the fixture loaded and no second load happens.
    auto freed = reinterpret_cast<int32_t (*)()>(dlsym(dlopen(FV_GIST_TEST_LIB, RTLD_NOW | RTLD_NOLOAD), "FvGist_FreedOutputCount"));
    ASSERT_NE(freed, nullptr);
    auto fail = [&](const char* status) {
        Run("Fail", {}, {{"Status", Num(status, 0)}, {"Message", std::make_shared<qkn::StringValue>("broken")}});
    };
    // The counter runs on across tests, so only its increase means anything.
    int32_t before = freed();
    EXPECT_THROW(fail("1"), DLL::MissingGistException);
    EXPECT_EQ(freed(), before + 1);
    EXPECT_EQ(ExceptionText([&] { fail("1"); }), "broken");
    EXPECT_THROW(fail("2"), DLL::ConversionException);
    EXPECT_THROW(fail("3"), DLL::GistCalculationException);
    // EXPECT_THROW would also accept a derived class. For a status without a class of its own the
    // exact base type is wanted, so the exception is caught and its dynamic type compared.
    try {
        fail("7");
        ADD_FAILURE();
    } catch (const DLL::GistDLLException& e) {
        EXPECT_EQ(typeid(e), typeid(DLL::GistDLLException));
        EXPECT_STREQ(e.what(), "broken");
    }
    // An unknown gist name ends in the same exception as status 1 above.
    EXPECT_THROW(Run("NoSuchGist", {}), DLL::MissingGistException);
}

// Issue #234: an input that is not a number is an ordinary answer of the library, no longer
// thrown inside it; what the manager raises, its text and the freed output stay as they were.
TEST_F(GistMgrTest, AnInputThatIsNotANumberIsAConversionFailure)
{
    auto freed = reinterpret_cast<int32_t (*)()>(dlsym(dlopen(FV_GIST_TEST_LIB, RTLD_NOW | RTLD_NOLOAD), "FvGist_FreedOutputCount"));
    ASSERT_NE(freed, nullptr);
    const ValuePtr text = std::make_shared<qkn::StringValue>("12x");
    const ValuePtr blank = qkn::CreateValue(qkn::NUMERIC_TYPE);
    const ValuePtr eq = std::make_shared<qkn::StringValue>("EQ");
    struct Case {
        const char* gist;
        std::vector<qkn::GistInput> inputs;
        std::map<std::string, ValuePtr> config;
        const char* message; // "" when the gist answers
        const char* result;
    };
    // The rows also fix which fault is named when there are several: Left before Right, Base
    // before Rate. Not all bad input is a failure: a text among the subtrahends is passed over, so
    // 5 stays 5.00, and a text as tolerance does not stop 1 from equalling 1.
    const std::vector<Case> cases = {
        {"Difference", {}, {}, "Minuend is not a number", ""},
        {"Difference", {In("Minuend", text)}, {}, "Minuend is not a number", ""},
        {"Difference", {In("Minuend", blank), In("Subtrahends", Num("1"))}, {}, "Minuend is not a number", ""},
        {"Difference", {In("Minuend", Num("5")), In("Subtrahends", text)}, {}, "", "5.00"},
        {"Percentage", {In("Base", text)}, {{"Rate", Num("0.062", 3)}}, "Base is not a number", ""},
        {"Percentage", {In("Base", blank)}, {}, "Base is not a number", ""},
        {"Percentage", {In("Base", Num("100"))}, {}, "Rate is not a number", ""},
        {"Percentage", {In("Base", Num("100"))}, {{"Rate", text}}, "Rate is not a number", ""},
        {"Compare", {In("Left", text), In("Right", text)}, {{"Operator", eq}}, "Left is not a number", ""},
        {"Compare", {In("Left", Num("1"))}, {{"Operator", eq}}, "Right is not a number", ""},
        {"Compare", {In("Left", Num("1")), In("Right", blank)}, {{"Operator", eq}}, "Right is not a number", ""},
        {"Compare", {In("Left", Num("1")), In("Right", Num("1"))}, {{"Operator", eq}, {"Tolerance", text}}, "", "true"},
    };
    for (const Case& c : cases) {
        // Read anew for each row, since every run adds to it.
        const int32_t before = freed();
        if (std::string(c.message).empty()) {
            ValuePtr result = Run(c.gist, c.inputs, c.config);
            ASSERT_TRUE(result) << c.gist;
            EXPECT_EQ(result->ToString(), c.result) << c.gist;
        } else {
            // Catches the base class so that any library failure lands here, then compares the
            // exact type, which separates a conversion failure from its sibling classes.
            try {
                Run(c.gist, c.inputs, c.config);
                ADD_FAILURE() << c.gist << " answered";
            } catch (const DLL::GistDLLException& e) {
                EXPECT_EQ(typeid(e), typeid(DLL::ConversionException)) << c.gist;
                EXPECT_STREQ(e.what(), c.message) << c.gist;
            }
        }
        // Checked for both outcomes: an output has to be given back exactly once, whether the gist
        // answered or failed.
        EXPECT_EQ(freed(), before + 1) << c.gist << " " << c.message;
    }
}

// Each operand fits 64 bits, but the product does not: the base scaled by its 2 places is 9 times
// 10 to the 17th, the rate is 9 times 10 to the 16th, and together they make 8.1 times 10 to the
// 34th. It has to surface as an exception and not as a wrapped number.
TEST_F(GistMgrTest, OverflowIsACalculationFailure)
{
    std::vector<qkn::GistInput> inputs;
    for (int i = 0; i < 4; ++i)
        inputs.push_back(In("Base", Num("9000000000000000.00")));
    EXPECT_THROW(Run("Percentage", {inputs[0]}, {{"Rate", Num("90000000000000000", 0)}}), DLL::GistCalculationException);
}

// Validation looks at the gist name and its configuration without running anything, and accepts
// silently by not throwing. The first two calls show that, so the refusals below are not simply
// what every call gets.
TEST_F(GistMgrTest, ValidationRefusals)
{
    EXPECT_NO_THROW(Validate("Compare", {{"Operator", std::make_shared<qkn::StringValue>("LE")}}));
    EXPECT_NO_THROW(Validate("Percentage", {{"Rate", Num("0.062", 3)}}));
    struct Case {
        const char* gist;
        std::map<std::string, ValuePtr> config;
        const char* words;
    };
    // The text in brackets is what the message must name: the bad setting's value, the setting
    // that is absent or of the wrong type, or the unknown gist.
    const std::vector<Case> cases = {
        {"Compare", {{"Operator", std::make_shared<qkn::StringValue>("XX")}}, "[XX]"},
        {"Percentage", {}, "[Rate]"},
        {"Percentage", {{"Rate", std::make_shared<qkn::StringValue>("six")}}, "[Rate]"},
        {"Frobnicate", {}, "[Frobnicate]"},
    };
    for (const Case& c : cases) {
        // Each row is validated twice, here for the message and below for the exception type.
        std::string text = ExceptionText([&] { Validate(c.gist, c.config); });
        EXPECT_NE(text.find(c.words), std::string::npos) << text;
        EXPECT_NE(text.find("[Node1]"), std::string::npos) << text;
        EXPECT_THROW(Validate(c.gist, c.config), DLL::GistValidationException);
    }
}

TEST_F(GistMgrTest, DefinitionsAndVersions)
{
    EXPECT_EQ(mMgr->GetInterfaceVersion(), 1);
    EXPECT_EQ(mMgr->GetGistVersion(), 1);
    EXPECT_EQ(mMgr->GetOldestSupportedGistVersion(), 1);
    int32_t count = mMgr->GetNumberOfGists();
    EXPECT_EQ(count, 9);
    // Valid indexes run from 0 to the count minus 1. The index equal to the count, tried after the
    // loop, gives an empty text and no exception.
    for (int32_t i = 0; i < count; ++i)
        EXPECT_EQ(mMgr->GetGistDefinition(i).rfind("<GistDefinition><Name>", 0), 0u);
    EXPECT_EQ(mMgr->GetGistDefinition(count), "");
}

// Does not use the fixture because it needs another library. It loads that into the same shared
// manager, which later fixture tests undo by loading their own.
TEST(GistMgrNullDefinition, GivesAnEmptyText)
{
    LoadScope scope(FV_GIST_NULL_DEF);
    GistMgr& mgr = GistMgr::GetInstance();
    mgr.LoadGistLibrary();
    EXPECT_EQ(mgr.GetGistDefinition(0), "");
}

// Whether two value records hold the same: type, blank flag and data, copies by copy.
bool SameRecord(const GistValueRecord* a, const GistValueRecord* b)
{
    // Reached when a pointer is null or the headers differ. Comparing the pointers then settles
    // it: two nulls are the same, while one null or two differing records are not.
    if (a == nullptr || b == nullptr || a->type != b->type || a->blank != b->blank)
        return a == b;
    // From here on the types and blank flags agree. Data on one side only is a difference, and
    // data on neither side leaves nothing more to compare.
    if ((a->data == nullptr) != (b->data == nullptr))
        return false;
    if (a->data == nullptr)
        return true;
    const void* x = *a->data;
    const void* y = *b->data;
    switch (a->type) {
    // A boolean is compared by the bytes of the slot itself, not by what the slot might point to,
    // unlike the other kinds.
    case GIST_TYPE_BOOLEAN: return std::memcmp(a->data, b->data, sizeof(void*)) == 0;
    case GIST_TYPE_NUMERIC: return std::memcmp(x, y, sizeof(GistNumericData)) == 0;
    case GIST_TYPE_DATE: return std::memcmp(x, y, sizeof(GistDateData)) == 0;
    case GIST_TYPE_STRING: return std::strcmp(static_cast<const char*>(x), static_cast<const char*>(y)) == 0;
    case GIST_TYPE_MULTICOPY: {
        const auto* m = static_cast<const GistMultiCopyData*>(x);
        const auto* n = static_cast<const GistMultiCopyData*>(y);
        if (m->count != n->count)
            return false;
        // Copies are compared position by position, so the same copies in another order count as
        // different. Values inside are compared by the same function, which covers nested
        // multi-copy values.
        for (int32_t i = 0; i < m->count; ++i)
            if (std::strcmp(m->copies[i].key, n->copies[i].key) != 0 ||
                !SameRecord(m->copies[i].value, n->copies[i].value))
                return false;
        return true;
    }
    default: return x == y;
    }
}

// issue #234: the one-block request carries every text, count and record the library would read from a
// request built text by text; generated requests of many shapes, empty texts and lists included.
TEST(GistCalcRequestBlock, CarriesWhatATextByTextRequestCarries)
{
    // A fixed seed gives the same sequence on every run, so a round number in a failure message
    // can be found again.
    std::mt19937 random(234);
    const auto text = [&]() {
        // About a quarter of the texts are forced to be empty and the others have 0 to 39
        // characters. Characters run from '!' to 'z', so no zero byte can end a text early.
        std::string out(random() % 4 == 0 ? 0 : random() % 40, 'x');
        for (char& c : out)
            c = char('!' + random() % 90);
        return out;
    };
    const auto sameText = [](const char* got, const std::string& want) {
        // Compares one byte more than the length, so the closing zero is checked too and a text
        // that runs on is noticed.
        return got != nullptr && std::memcmp(got, want.c_str(), want.size() + 1) == 0;
    };
    // Every kind, blank or not, a multi-copy value holding others; null now and then.
    std::function<ValuePtr(int)> value = [&](int depth) -> ValuePtr {
        // Results 7 to 11 fall to the default, so freshly created, unfilled values come up often.
        switch (random() % 12) {
        case 0: return nullptr;
        case 1: return std::make_shared<qkn::StringValue>(text());
        case 2: return std::make_shared<qkn::NumericValue>(static_cast<long long>(random() % 2000000) - 1000000);
        case 3: return std::make_shared<qkn::NumericValue>(std::to_string(random() % 100000) + "." +
                                                               std::to_string(random() % 100), 2);
        case 4: return std::make_shared<qkn::BooleanValue>(random() % 2 == 0);
        // Days stop at 28 so that every month has them and no generated date is refused.
        case 5: return std::make_shared<qkn::DateValue>(boost::gregorian::date(
                    static_cast<unsigned short>(1990 + random() % 50), static_cast<unsigned short>(1 + random() % 12),
                    static_cast<unsigned short>(1 + random() % 28)));
        case 6: {
            auto copies = std::make_shared<qkn::MultiCopyValue>();
            // The depth is the limit on nesting. A value made at depth 2 can hold multi-copy
            // values at depth 1, these can hold some at depth 0, and those stay empty, so the
            // recursion ends.
            for (size_t n = depth > 0 ? random() % 4 : 0; n > 0; --n)
                if (ValuePtr copy = value(depth - 1))
                    copies->Insert(text() + std::to_string(n), copy);
            return copies;
        }
        default: return qkn::CreateValue(std::vector<int32_t>{qkn::STRING_TYPE, qkn::NUMERIC_TYPE, qkn::DATE_TYPE,
                                                               qkn::BOOLEAN_TYPE, qkn::MULTICOPY_TYPE}[random() % 5]);
        }
    };
    // One request's inputs and the block made of them; the block points into the inputs' texts never.
    struct Built {
        std::string nodeId, gistName;
        std::vector<qkn::GistInput> inputs;
        std::map<std::string, std::string> extras;
        // Declared last and so destroyed first, while the inputs it was built from still exist.
        std::unique_ptr<qkn::GistCalcRequestBlock> block;
    };
    const auto build = [&]() {
        auto built = std::make_unique<Built>();
        built->nodeId = text();
        built->gistName = text();
        // Now and then a request larger than the block a thread keeps.
        built->inputs.resize(random() % 20 == 0 ? 600 + random() % 400 : random() % 6);
        for (qkn::GistInput& input : built->inputs) {
            input.roleName = text();
            input.nodeId = text();
            // Gives -1 to 5, one step past the range 0 to 4 on both sides, so the mapping of
            // unknown kinds is exercised.
            input.nodeKind = int32_t(random() % 7) - 1;
            input.flag = random() % 2 == 0;
            input.value = value(2);
            for (size_t n = random() % 4; n > 0; --n)
                input.levels.emplace_back(text(), text());
        }
        for (size_t n = random() % 4; n > 0; --n)
            built->extras[text()] = text();
        // The views hold pointers into the inputs, so the input list must have its final size
        // before they are taken. They are gone when this function returns, so the block cannot go
        // on relying on them.
        std::vector<qkn::GistInputView> views;
        for (const qkn::GistInput& input : built->inputs)
            views.push_back(
                {&input.roleName, &input.nodeId, input.value.get(), input.nodeKind, input.flag, &input.levels});
        built->block = std::make_unique<qkn::GistCalcRequestBlock>(built->nodeId, built->gistName, views, built->extras);
        return built;
    };
    const auto check = [&](const Built& built, int round) {
        const GistCalcRequest& request = built.block->request;
        const std::vector<qkn::GistInput>& inputs = built.inputs;
        ASSERT_TRUE(sameText(request.nodeId, built.nodeId)) << round;
        ASSERT_TRUE(sameText(request.gistName, built.gistName)) << round;
        // An empty list is still expected to have an array behind it; the same goes for the levels
        // and the extra values further down.
        ASSERT_NE(request.inputs, nullptr);
        ASSERT_EQ(request.inputCount, int32_t(inputs.size()));
        for (size_t i = 0; i < inputs.size(); ++i) {
            const GistInputRecord& record = request.inputs[i];
            EXPECT_TRUE(sameText(record.roleName, inputs[i].roleName)) << round << " " << i;
            EXPECT_TRUE(sameText(record.nodeId, inputs[i].nodeId)) << round << " " << i;
            // Kinds 0 to 4 are sent one higher, so 3 becomes 4, and anything outside that range
            // becomes 0. The zero is thereby free to mean no known kind.
            EXPECT_EQ(record.nodeKind, inputs[i].nodeKind >= 0 && inputs[i].nodeKind <= 4 ? inputs[i].nodeKind + 1 : 0);
            EXPECT_EQ(record.flag, inputs[i].flag ? 1 : 0);
            // The value as the text-by-text request made it: a blank text where there is none.
            GistValueRecord* plain = qkn::ValueToGistRecord(
                inputs[i].value ? *inputs[i].value : *qkn::CreateValue(qkn::STRING_TYPE));
            ASSERT_NE(record.value, nullptr);
            EXPECT_TRUE(SameRecord(record.value, plain)) << round << " " << i << " type " << plain->type;
            // Only the comparison record is freed here. The record inside the request belongs to
            // the block.
            qkn::FreeGistValueRecord(plain);
            ASSERT_NE(record.levels, nullptr);
            ASSERT_EQ(record.levelCount, int32_t(inputs[i].levels.size()));
            for (size_t l = 0; l < inputs[i].levels.size(); ++l) {
                EXPECT_TRUE(sameText(record.levels[l].first, inputs[i].levels[l].first)) << round;
                EXPECT_TRUE(sameText(record.levels[l].second, inputs[i].levels[l].second)) << round;
            }
        }
        ASSERT_NE(request.extraValues, nullptr);
        ASSERT_EQ(request.extraValueCount, int32_t(built.extras.size()));
        // The map is walked in key order, so the extra values have to appear in the request in
        // that order as well.
        size_t e = 0;
        for (const auto& [first, second] : built.extras) {
            EXPECT_TRUE(sameText(request.extraValues[e].first, first)) << round;
            EXPECT_TRUE(sameText(request.extraValues[e].second, second)) << round;
            ++e;
        }
        // The constructor is given neither a configuration nor a wish for an explanation, so both
        // fields must start out unset.
        EXPECT_EQ(request.config, nullptr);
        EXPECT_EQ(request.explain, 0);
    };
    // Blocks made one after another reuse the thread's kept block (larger, then smaller, then larger
    // again); a block kept alive while later ones are made must keep every byte it had.
    std::unique_ptr<Built> held;
    for (int round = 0; round < 600; ++round) {
        std::unique_ptr<Built> built = build();
        check(*built, round);
        // Checked after a newer block was built and read, so a block that took over memory still
        // in use would show up as changed content here.
        if (held) {
            check(*held, round);
            if (random() % 4 == 0)
                held.reset();
        }
        // About a third of the time the new block is kept instead of being destroyed at the end of
        // the round. Taking turns between kept and released blocks covers both reuse of the
        // thread's block and building while it is occupied.
        if (!held && random() % 3 == 0)
            held = std::move(built);
    }
}

} // namespace
