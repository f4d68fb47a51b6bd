// Metric scopes: one event per milestone, timed from the previous reported one.
#include "System/src/Metrics.h"

#include <vector>

#include <gtest/gtest.h>

#include "Platform/Win32/Win32User.h"
#include "System/src/ApiBus.h"

namespace Metrics = Velanor::Osk::Vmo::Metrics;
using Velanor::Osk::Vmo::ApiBus;
using Velanor::Osk::Vmo::GenericValue;

namespace {

// Checks the elapsed times that metric scopes and timers report, using a virtual clock that the
// tests push forward so the expected numbers are exact. A test registers the fixture's recorder on
// the API bus, moves the clock and reports a milestone. The scope's event then reaches the
// recorder, which keeps the events in order for the checks. The timer tests need no bus and read
// the value straight from the timer.
class RecordingReporter : public Metrics::IMetricEventReporter {
public:
    void Report(const Metrics::MetricEvent& event) override { events.push_back(event); }
    std::vector<Metrics::MetricEvent> events;
};

class MetricScopeTest : public ::testing::Test {
protected:
    // Each test calls this itself instead of SetUp, because one of them must report before there
    // is a reporter.
    void Register() { ApiBus::Register<Metrics::IMetricEventReporter>(&reporter); }
    // The bus was given the address of a fixture member, so the entry has to go before the fixture
    // is destroyed.
    void TearDown() override { ApiBus::Unregister<Metrics::IMetricEventReporter>(); }
    RecordingReporter reporter;
};

TEST_F(MetricScopeTest, EachMilestoneCountsOnlyTheTimeSinceThePreviousOne)
{
    Register();
    Metrics::MetricScope scope("ITaxData::GetFormML");
    fvplatform::AdvanceVirtualClock(300);
    scope.Report("first");
    fvplatform::AdvanceVirtualClock(1200);
    scope.Report("second");
    ASSERT_EQ(reporter.events.size(), 2u);
    EXPECT_EQ(reporter.events[0].Name, "ITaxData::GetFormML");
    EXPECT_EQ(reporter.events[1].Name, "ITaxData::GetFormML");
    const GenericValue& first = reporter.events[0].Properties.at("first");
    EXPECT_EQ(first.GetType(), GenericValue::kInteger50);
    EXPECT_EQ(first.ToString(), "300");
    // The clock stands 1500 past the start here; the first report restarted the measurement, which
    // leaves 1200.
    EXPECT_EQ(reporter.events[1].Properties.at("second").ToString(), "1200");
    EXPECT_EQ(reporter.events[1].Properties.count("first"), 0u);
}

TEST_F(MetricScopeTest, TheElapsedTimeTakesThePlaceOfACallersValueUnderTheMilestoneKey)
{
    Register();
    Metrics::MetricScope scope("scope");
    const Metrics::PropertyMap properties{{"step", GenericValue("caller")}, {"other", GenericValue("kept")}};
    fvplatform::AdvanceVirtualClock(1001);
    scope.Report("step", properties);
    ASSERT_EQ(reporter.events.size(), 1u);
    EXPECT_EQ(reporter.events[0].Properties.at("step").ToString(), "1000");
    EXPECT_EQ(reporter.events[0].Properties.at("other").ToString(), "kept");
    // The scope replaces the value in the event's own properties; the caller's map stays as it
    // was.
    EXPECT_EQ(properties.at("step").ToString(), "caller");
}

TEST_F(MetricScopeTest, WithoutAReporterNothingHappensAndTheTimerRunsOn)
{
    Metrics::MetricScope scope("scope");
    fvplatform::AdvanceVirtualClock(300);
    scope.Report("unheard");
    Register();
    fvplatform::AdvanceVirtualClock(200);
    scope.Report("heard");
    ASSERT_EQ(reporter.events.size(), 1u);
    // The unheard report did not restart the timer, so 300 + 200 are counted together.
    EXPECT_EQ(reporter.events[0].Properties.at("heard").ToString(), "500");
}

TEST(BoostTimerTest, TheElapsedTimeGoesThroughSecondsAndTruncates)
{
    struct Case {
        uint32_t advance;
        const char* reported;
    };
    // 1001 / 1000.0 * 1000.0 falls just short of 1001.
    const Case cases[] = {{1000, "1000"}, {1001, "1000"}, {500, "500"}, {2, "2"}};
    for (const Case& c : cases) {
        // A new timer for each case starts at the clock's current position, so earlier advances do
        // not add up.
        Metrics::BoostTimer timer;
        fvplatform::AdvanceVirtualClock(c.advance);
        const GenericValue elapsed = timer.GetElapsed();
        EXPECT_EQ(elapsed.GetType(), GenericValue::kInteger50);
        EXPECT_EQ(elapsed.ToString(), c.reported) << c.advance;
    }
}

TEST(BoostTimerTest, ReportsZeroOfTheUnsignedKindAtOnce)
{
    Metrics::BoostTimer timer;
    const GenericValue elapsed = timer.GetElapsed();
    EXPECT_EQ(elapsed.GetType(), GenericValue::kInteger50);
    EXPECT_EQ(elapsed.ToString(), "0");
}

} // namespace
