// The dual e-file payload: the fallbacks, the report level and the
// compressed FormML after the tax file.
#include <zlib.h>

#include <gtest/gtest.h>

#include "Interface/IExportMapping.h"
#include "Interface/IMappingContent.h"
#include "Interface/ITaxData.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/SS/EFConv/efConvList.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Interface/Support/RecordingLogger.h"
#include "Tests/Src/High/SS/EFConv/efCodeWorld.h"
#include "Tests/Src/High/SS/EFConv/efWorld.h"

namespace {

namespace Vmo = Velanor::Osk::Vmo;

// Stands in for the tax data component and notes how it was asked. GetFormML hands out a reference
// to its own formML member, so a test sets the reply by assigning that string before Payload runs,
// and the object has to outlive any use of the reply.
class FixedTaxData : public Vmo::TaxData::ITaxData {
public:
    const std::string& GetFormML(const Vmo::TaxData::FormMLRequest& request) override
    {
        asked = request;
        ++calls;
        return formML;
    }
    std::string formML;
    // The last request only, since each call overwrites it; calls tells whether there was one at
    // all.
    Vmo::TaxData::FormMLRequest asked;
    int calls = 0;
};
// Leaves the FormML as it came, so the payload can be compared byte for byte with mTaxData.formML.
class NoExportMapping : public Vmo::ExportMapping::IExportMapping {
public:
    void MapFormML(std::string&) override {}
};
// Offers no dependencies and no stylesheet and calls no form set wholly mapped, which is why the
// request recorded in mTaxData.asked names no form sets.
class NoContent : public Vmo::ExportMapping::IMappingContent {
public:
    void GetComplexDependencies(std::map<std::string, std::string>&) override {}
    Vmo::ApiPtr<Vmo::XML::IXSLTDocument> GetMappingStylesheet(const std::string&) override
    {
        return Vmo::ApiPtr<Vmo::XML::IXSLTDocument>(nullptr);
    }
    bool IsWholeFormSetMapped(const std::string&) override { return false; }
};

class DualPayload : public eftest::EFileProgramWorld {
protected:
    void SetUp() override
    {
        // The logger is registered here but the three payload components are not: a test that
        // needs them calls RegisterComponents, and the missing-component test relies on their
        // absence.
        EFileProgramWorld::SetUp();
        Vmo::ApiBus::Register<Vmo::Logging::ILogger>(&mLogger);
        zefDualPayload::SetReportLevel(1);
    }
    void TearDown() override
    {
        // The bus was given addresses of fixture members, so they are taken off before the fixture
        // is destroyed. The report level and the compressor are static and would otherwise carry
        // over into the next test.
        Vmo::ApiBus::Unregister<Vmo::TaxData::ITaxData>();
        Vmo::ApiBus::Unregister<Vmo::ExportMapping::IExportMapping>();
        Vmo::ApiBus::Unregister<Vmo::ExportMapping::IMappingContent>();
        Vmo::ApiBus::Unregister<Vmo::Logging::ILogger>();
        zefDualPayload::SetReportLevel(1);
        zefDualPayload::SetCompressor(nullptr);
        EFileProgramWorld::TearDown();
    }
    void RegisterComponents()
    {
        Vmo::ApiBus::Register<Vmo::TaxData::ITaxData>(&mTaxData);
        Vmo::ApiBus::Register<Vmo::ExportMapping::IExportMapping>(&mMapping);
        Vmo::ApiBus::Register<Vmo::ExportMapping::IMappingContent>(&mContent);
    }
    // The tax file already written, then the payload; the stream's bytes.
    std::string Payload(zpError& err, std::vector<zpString> ids, bool delimiter, bool compress)
    {
        // Buffer and stream set-up report into an error of their own, so err holds what the caller
        // passed in and what Build made of it.
        zpError made(0);
        zosExpandableBuffer buffer(made, 1024, 0);
        zosOMStream out(made, &buffer, 2);
        EXPECT_TRUE(made.IsOK());
        out.RawWrite("TAX", 3);
        zefDualPayload::Build(err, mEntity.get(), ids, out, delimiter, compress, nullptr);
        // The bytes are read from the buffer, not from the stream, so the stream is flushed first.
        // The string is built with an explicit length because compressed data may contain zero
        // bytes.
        out.Flush();
        return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength());
    }
    size_t Warnings() const
    {
        size_t n = 0;
        // rfind with position 0 can match only at the start of the line, so a line with WARN
        // further in is not counted. The count runs over the whole test, not over one Payload
        // call.
        for (const auto& line : mLogger.lines)
            n += line.rfind("WARN", 0) == 0 ? 1 : 0;
        return n;
    }

    FixedTaxData mTaxData;
    NoExportMapping mMapping;
    NoContent mContent;
    fvtest::RecordingLogger mLogger;
};

TEST_F(DualPayload, AMissingComponentIsReportedOnlyFromLevel2)
{
    Build("<section>\nEfCallProcedure 65535\n</section>");
    zpError err(0);
    EXPECT_EQ(Payload(err, {zpString("FED")}, true, false), "TAX");
    EXPECT_TRUE(err.IsOK());
    EXPECT_EQ(Warnings(), 0u);
    // The same call with the same missing component: level 1 gave a plain TAX and no error, level
    // 2 gives the same bytes but error 191 and one warning.
    zefDualPayload::SetReportLevel(2);
    EXPECT_EQ(Payload(err, {zpString("FED")}, true, false), "TAX");
    EXPECT_EQ(err.GetCode(), 191);
    EXPECT_EQ(Warnings(), 1u);
    EXPECT_NE(fvtest::ErrorText(err).find("TaxData::ITaxData not registered."), std::string::npos);
}

TEST_F(DualPayload, NoMappedFormSetAndAnEmptyFormMLWriteNothing)
{
    Build("<section>\nEfCallProcedure 65535\n</section>");
    RegisterComponents();
    zpError err(0);
    EXPECT_EQ(Payload(err, {zpString("FED")}, true, true), "TAX");
    EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    // The component was asked once, so the bare TAX comes from its empty reply. Even with the
    // delimiter wanted, none is written when there is no FormML to follow it.
    EXPECT_EQ(mTaxData.calls, 1);
    EXPECT_TRUE(mTaxData.asked.FormSets.empty());
    EXPECT_FALSE(mTaxData.asked.AppSpecific);
    // An empty list of ids is an error, 1107, unlike an empty FormML; the tax file's bytes stay as
    // they were in both cases.
    EXPECT_EQ(Payload(err, {}, true, true), "TAX");
    EXPECT_EQ(err.GetCode(), 1107);
}

TEST_F(DualPayload, TheFormMLFollowsTheDelimiterPlainOrCompressed)
{
    Build("<section>\nEfCallProcedure 65535\n</section>");
    RegisterComponents();
    mTaxData.formML = "<FormML><W2/></FormML>";
    zpError err(0);
    EXPECT_EQ(Payload(err, {zpString("FED")}, true, false), "TAX<#EFE_DELIMITER#><FormML><W2/></FormML>");
    EXPECT_EQ(Payload(err, {zpString("FED")}, false, false), "TAX<FormML><W2/></FormML>");
    std::string packed = Payload(err, {zpString("FED")}, true, true);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    const std::string head = "TAX<#EFE_DELIMITER#>";
    // The head is 20 bytes, 3 of TAX and 17 of delimiter, and is never compressed; the zlib data
    // starts at byte 20.
    ASSERT_EQ(packed.compare(0, head.size(), head), 0);
    std::string inflated(256, '\0');
    // Goes in as the room available, 256, and comes back as the size unpacked, here 22, to which
    // the string is then cut. A FormML longer than 256 bytes would need a larger buffer here.
    uLongf length = inflated.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(inflated.data()), &length,
                         reinterpret_cast<const Bytef*>(packed.data() + head.size()), packed.size() - head.size()),
              Z_OK);
    inflated.resize(length);
    EXPECT_EQ(inflated, mTaxData.formML);
}

// Fails without touching the output pointer, so a payload that used the result despite the error
// would have no buffer to write.
zpError FailingCompressor(const std::string&, std::unique_ptr<zosExpandableBuffer>&)
{
    return zpError(zpExceptionBase(107, "efDualPlTest", __LINE__, true));
}

TEST_F(DualPayload, ACompressionFailureEndsThePayloadAfterTheDelimiter)
{
    Build("<section>\nEfCallProcedure 65535\n</section>");
    RegisterComponents();
    mTaxData.formML = "<FormML><W2/></FormML>";
    zefDualPayload::SetCompressor(FailingCompressor);
    zpError err(0);
    // The compressor's error is the result.
    EXPECT_EQ(Payload(err, {zpString("FED")}, true, true), "TAX<#EFE_DELIMITER#>");
    EXPECT_EQ(err.GetCode(), 107);
    EXPECT_EQ(Warnings(), 1u);
    // Without the delimiter a failed compression leaves just the tax file, so the delimiter is the
    // one trace of the payload in the output.
    zpError plain(0);
    EXPECT_EQ(Payload(plain, {zpString("FED")}, false, true), "TAX");
    // Even at level 0, where the fallbacks stay silent and nothing is logged.
    zefDualPayload::SetReportLevel(0);
    zpError quiet(0);
    // Taken after the earlier failures at level 1, which may have logged; comparing with it shows
    // that the level 0 run adds no warning.
    const size_t before = Warnings();
    EXPECT_EQ(Payload(quiet, {zpString("FED")}, true, true), "TAX<#EFE_DELIMITER#>");
    EXPECT_EQ(Warnings(), before);
    zefDualPayload::SetReportLevel(1);
    // Back to the default compressor. The last call passes err still holding 107 from the first
    // failure, and the FormML is written all the same: an error left from before does not stop the
    // payload.
    zefDualPayload::SetCompressor(nullptr);
    EXPECT_EQ(quiet.GetCode(), 107);
    // Without compression the same FormML goes through.
    EXPECT_EQ(Payload(err, {zpString("FED")}, true, false), "TAX<#EFE_DELIMITER#><FormML><W2/></FormML>");
}

TEST_F(DualPayload, TheTypeIndicatorIsAnFAtTheStartOfTheCheckBoxText)
{
    // The first letter decides, in either case: Federal and f count, X and an empty text do not.
    const std::pair<const char*, bool> cases[] = {{"Federal", true}, {"f", true}, {"X", false}, {"", false}};
    Build("<section>\nEfCallProcedure 65535\n</section>",
          std::string(eftest::kFormSetList) + R"(<efAddress id="2199" form="W" field="NAME"/>)");
    for (const auto& [text, expected] : cases) {
        Put("NAME", text, 0);
        EXPECT_EQ(zefDualPayload::IsTypeIndicatorF(mSet), expected) << text;
    }
    // No form set at all is a plain no, and so is the other form set, whatever the last text put
    // into NAME.
    EXPECT_FALSE(zefDualPayload::IsTypeIndicatorF(nullptr));
    EXPECT_FALSE(zefDualPayload::IsTypeIndicatorF(mState));
}

}  // namespace
