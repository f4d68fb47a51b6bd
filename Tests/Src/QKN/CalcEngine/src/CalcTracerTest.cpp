// One-line trace records through the engine's logger.
#include "Src/QKN/CalcEngine/src/CalcTracer.h"

#include "Tests/Fixtures/Qkn/CalcGraphBuilder.h"

#include <gtest/gtest.h>

namespace {

using qkn::CalcRequestProperties;
using qkn::CalcTracer;
using qkn::test::CapturingLogger;

TEST(CalcTracer, ARecordBelowTheLoggersLevelWritesNothing)
{
    // The logger takes WARN and above, so the INFO entry accepts its fields but Write returns
    // false and stores no record.
    CapturingLogger logger(qkn::WARN_LEVEL);
    CalcTracer tracer(&logger, CalcRequestProperties(CalcRequestProperties::Entries{{"RequestID", "7"}}), "QKN.Calc");
    qkn::CalcTraceEntry entry = tracer.CreateEntry(qkn::INFO_LEVEL);
    entry.AddField("N", 1, "V").AddQuotedField("Q", "x");
    EXPECT_FALSE(entry.Write());
    EXPECT_TRUE(logger.records.empty());
    EXPECT_FALSE(tracer.IsEnabled(qkn::DEBUG_LEVEL));
    EXPECT_TRUE(tracer.IsEnabled(qkn::ERROR_LEVEL));
    EXPECT_FALSE(tracer.IsEnabled(9));
}

TEST(CalcTracer, FieldsAreJoinedAfterTheContext)
{
    CapturingLogger logger;
    // The pair with empty key and value still takes its place in the context, which is why two
    // separators stand side by side in the joined text.
    CalcTracer tracer(&logger, CalcRequestProperties(CalcRequestProperties::Entries{{"RequestID", "7"}, {"", ""}, {"APICallID", "9"}}), "QKN.Calc");
    EXPECT_EQ(tracer.GetContext(), "RequestID=7; ; APICallID=9");
    qkn::CalcTraceEntry entry = tracer.CreateEntry(qkn::WARN_LEVEL);
    entry.AddField("N", 2, "V").AddQuotedField("Name", "two words");
    // A copied entry takes over the fields gathered so far and then grows on its own: M_0 appears
    // in the copy's record and not in the first one.
    qkn::CalcTraceEntry copy(entry);
    copy.AddField("M", 0, "1");
    EXPECT_TRUE(entry.Write());
    EXPECT_TRUE(copy.Write());
    ASSERT_EQ(logger.records.size(), 2u);
    EXPECT_EQ(logger.records[0].level, qkn::WARN_LEVEL);
    EXPECT_EQ(logger.records[0].domain, "QKN.Calc");
    // AddField joins name and number with an underscore, so N and 2 give N_2=V. A quoted field has
    // no number.
    EXPECT_EQ(logger.records[0].text, "RequestID=7; ; APICallID=9; N_2=V; Name=\"two words\";");
    EXPECT_EQ(logger.records[1].text, "RequestID=7; ; APICallID=9; N_2=V; Name=\"two words\"; M_0=1;");
    EXPECT_TRUE(tracer.CreateEntry(qkn::FATAL_LEVEL).Write());
    EXPECT_EQ(logger.records[2].text, "RequestID=7; ; APICallID=9; ;");
    EXPECT_EQ(logger.records[2].level, qkn::FATAL_LEVEL);
}

TEST(CalcTracer, QuotedValuesCannotForgeFieldsOrRecords)
{
    auto logger = std::make_shared<CapturingLogger>();
    CalcTracer tracer(logger, CalcRequestProperties(), "QKN.Calc");
    // The copied tracer writes to the same logger, which both hold through the shared pointer.
    CalcTracer copy = tracer;
    copy.CreateEntry(qkn::TRACE_LEVEL).AddQuotedField("V", "a\"; X=\"1\\\r\nnext").Write();
    ASSERT_EQ(logger->records.size(), 1u);
    // The quote and the backslash gain a backslash, and CR and LF become the letters \r and \n, so
    // the value stays inside its quotes and on one line. The leading separator follows an empty
    // context.
    EXPECT_EQ(logger->records[0].text, "; V=\"a\\\"; X=\\\"1\\\\\\r\\nnext\";");
}

TEST(CalcTracer, MaskedValuesNeverAppearWhole)
{
    CapturingLogger logger;
    CalcTracer tracer(&logger, CalcRequestProperties(), "QKN.Calc");
    tracer.CreateEntry(qkn::INFO_LEVEL).AddMaskedField("SSN", "123456789", "SSN").AddMaskedField("Plain", "42", "").Write();
    ASSERT_EQ(logger.records.size(), 1u);
    // The full number must be missing while its last four digits stay readable. The second field,
    // given an empty third argument, is written unmasked.
    EXPECT_EQ(logger.records[0].text.find("123456789"), std::string::npos);
    EXPECT_NE(logger.records[0].text.find("6789"), std::string::npos);
    EXPECT_NE(logger.records[0].text.find("Plain=\"42\""), std::string::npos);
}

} // namespace
