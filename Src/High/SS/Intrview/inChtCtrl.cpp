// The chart and legend controls.
#include "Src/High/SS/Intrview/inChtCtrl.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/SS/PsudCalc/pcExpnEv.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/Low/AT/Intrview/inAtDlog.h"
#include "Src/Low/AT/PsudCalc/pcAtScpt.h"
#include "Src/Low/CT/BaseAttr/ctAtLsBs.h"
#include "Src/Low/P/Primary/pErrMake.h"

namespace {

// The chart's parts after the header, and the legend's.
constexpr uint8_t kSettingPart = 11, kSourcePart = 12, kNumberPart = 13, kChartNamePart = 14;
constexpr uint8_t kLegendNamePart = 11, kEntriesPart = 12;

}  // namespace

int zinControlBaseVisitor::VisitChartControl(zinChartControl& control) { return VisitOtherControl(control); }
int zinControlBaseVisitor::VisitLegendControl(zinLegendControl& control) { return VisitOtherControl(control); }

zinChartSeries::zinChartSeries() = default;
zinChartSeries::~zinChartSeries() = default;

void zinChartSeries::AddPoints(zpError& rError, std::vector<std::unique_ptr<zccFormFieldAddress>>& list)
{
    if (rError.IsError())
        return;
    try {
        mPoints.reserve(mPoints.size() + list.size());
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, "zinChartCtrl", 41, "no memory for the chart's points");
        return;
    }
    for (auto& point : list)
        mPoints.push_back(std::move(point));
    list.clear();
}

zinChartControl::zinChartControl() = default;
zinChartControl::~zinChartControl() = default;

void zinChartControl::InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                                          zpcExpnEvaluator& evaluator)
{
    zinControlBase::InitFromDescription(rError, description, evaluator);
    if (rError.IsError())
        return;
    zinReadDescriptionText(rError, description, kChartNamePart, mTitle);
    mSetting = description.GetNumber(kSettingPart);
    mSource = description.GetNumber(kSourcePart);
    mNumber = uint16_t(description.GetNumber(kNumberPart));
    // The compiled description carries no series yet: series come through AddSeries.
    if (rError.IsError())
        mSeries.clear();
}

void zinChartControl::AddSeries(zpError& rError, zinChartSeries* series)
{
    std::unique_ptr<zinChartSeries> owned(series);
    if (rError.IsError() || !series)
        return;
    try {
        mSeries.push_back(std::move(owned));
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, "zinChartCtrl", 73, "no memory for a chart series");
    }
}

void zinChartControl::GetSeriesList(zpError& rError, std::vector<zinChartSeries*>& out) const
{
    out.clear();
    if (rError.IsError())
        return;
    for (const auto& series : mSeries)
        out.push_back(series.get());
}

void zinLegendControl::InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                                           zpcExpnEvaluator& evaluator)
{
    zinControlBase::InitFromDescription(rError, description, evaluator);
    if (rError.IsError())
        return;
    zinReadDescriptionText(rError, description, kLegendNamePart, mTitle);
    const uint8_t* at = nullptr;
    uint32_t avail = 0;
    if (rError.IsError() || !description.GetPartData(kEntriesPart, at, avail))
        return;
    zctAttVarListPartBase list(0, 0, 0);
    list.SetData(at, avail);
    for (uint16_t i = 0; rError.IsOK() && i < list.GetCount(); ++i) {
        zpcAttValue value;
        rError = list.GetAt(i, value);
        zpcGenericValue result;
        zpString text;
        if (rError.IsOK())
            evaluator.Evaluate(rError, value, result);
        if (rError.IsOK() && result.HasValue(1))
            result.GetText(rError, text, 1);
        if (rError.IsOK())
            mEntries.push_back(text);
    }
}

void zinLegendControl::GetEntries(zpError& rError, std::vector<const zpString*>& out) const
{
    out.clear();
    if (rError.IsError())
        return;
    for (const auto& entry : mEntries)
        out.push_back(&entry);
}
