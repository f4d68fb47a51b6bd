// Timing of the steps of a long operation, reported as named events.
//
// A MetricScope lives on the stack of the operation it times; each milestone
// becomes one MetricEvent for the reporter that an outside party may register
// on the API bus. With no reporter registered a milestone does nothing, not
// even restart the timer, so the next milestone's time includes it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "System/src/GenericValue.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace Metrics {

class ITimer {
public:
    virtual ~ITimer() = default;
    virtual void Restart() = 0;
    // Milliseconds since the last start, of the unsigned 64-bit kind.
    virtual GenericValue GetElapsed() = 0;
};

// Reads the platform's millisecond clock as a 64-bit count, so a difference is
// exact to the millisecond and does not wrap.
class BoostTimer : public ITimer {
public:
    BoostTimer();
    void Restart() override;
    GenericValue GetElapsed() override;

private:
    uint64_t fStart;
};

using PropertyMap = std::map<std::string, GenericValue>;

struct MetricEvent {
    std::string Name;
    PropertyMap Properties;
};

// Implemented outside the system.
class IMetricEventReporter {
public:
    virtual ~IMetricEventReporter() = default;
    virtual void Report(const MetricEvent& event) = 0;
};

class MetricScope {
public:
    explicit MetricScope(std::string name);
    ~MetricScope();
    MetricScope(const MetricScope&) = delete;
    MetricScope& operator=(const MetricScope&) = delete;

    // The properties are copied; the milestone's elapsed time goes in under its own name.
    void Report(const std::string& milestone, const PropertyMap& properties);
    void Report(const std::string& milestone);

private:
    std::string fName;
    std::unique_ptr<ITimer> fTimer;
};

}}}} // namespace Velanor::Osk::Vmo::Metrics
