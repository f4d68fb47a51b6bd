#include "System/src/Metrics.h"

#include "Platform/Win32/Win32User.h"
#include "System/src/ApiBus.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace Metrics {

BoostTimer::BoostTimer() : fStart(GetTickCount64()) {}

void BoostTimer::Restart() { fStart = GetTickCount64(); }

GenericValue BoostTimer::GetElapsed()
{
    const uint64_t now = GetTickCount64();
    const uint64_t difference = now >= fStart ? now - fStart : 0;
    // Through seconds and back, as reporters have always been given it: 1001 ms reads 1000.
    const double milliseconds = double(difference) / 1000.0 * 1000.0;
    return GenericValue(GenericValue::kInteger50, static_cast<unsigned long long>(milliseconds));
}

MetricScope::MetricScope(std::string name) : fName(std::move(name)), fTimer(std::make_unique<BoostTimer>()) {}

MetricScope::~MetricScope() = default;

void MetricScope::Report(const std::string& milestone, const PropertyMap& properties)
{
    if (ApiBus::TryResolve<IMetricEventReporter>() == nullptr)
        return;
    MetricEvent event{fName, properties};
    event.Properties[milestone] = fTimer->GetElapsed();
    // Resolved again: a reporter that went away in between is the bus's error.
    ApiBus::Resolve<IMetricEventReporter>()->Report(event);
    fTimer->Restart();
}

void MetricScope::Report(const std::string& milestone) { Report(milestone, PropertyMap()); }

}}}} // namespace Velanor::Osk::Vmo::Metrics
