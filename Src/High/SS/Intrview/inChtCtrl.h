// The chart and legend controls. A chart draws nothing: it holds series,
// each a name and data points that are field addresses, never values, so
// that whoever draws reads the fields as they stand. A legend holds a title
// and its entry texts.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/SS/Intrview/inCtrlBs.h"

class zccFormFieldAddress;

class zinChartSeries : public zpBase {
public:
    static constexpr uint16_t kClassID = 1451;

    zinChartSeries();
    ~zinChartSeries() override;
    uint16_t GetClassID() const override { return kClassID; }
    void GetName(zpString& out) const { out.Assign(mName); }
    void SetName(const zpString& name) { mName.Assign(name); }
    uint16_t GetPointCount() const { return uint16_t(mPoints.size()); }
    // Null past the count.
    const zccFormFieldAddress* GetPointAt(uint16_t index) const
    {
        return index < mPoints.size() ? mPoints[index].get() : nullptr;
    }
    // Takes every element over; list is left empty.
    void AddPoints(zpError& rError, std::vector<std::unique_ptr<zccFormFieldAddress>>& list);

private:
    zpString mName;
    std::vector<std::unique_ptr<zccFormFieldAddress>> mPoints;
};

class zinChartControl : public zinControlBase {
public:
    static constexpr uint16_t kClassID = 1450;
    static constexpr uint32_t kKind = 33;

    zinChartControl();
    ~zinChartControl() override;
    uint16_t GetClassID() const override { return kClassID; }
    int Accept(zinControlBaseVisitor& visitor) override { return visitor.VisitChartControl(*this); }
    uint32_t GetControlKind() const override { return kKind; }
    void InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                             zpcExpnEvaluator& evaluator) override;

    void GetTitle(zpString& out) const { out.Assign(mTitle); }
    void GetTitle(zpError& rError, zpString& out) const override
    {
        if (rError.IsOK())
            rError = out.Assign(mTitle);
    }
    uint32_t GetChartSetting() const { return mSetting; }
    uint32_t GetSeriesSource() const { return mSource; }
    uint16_t GetChartNumber() const { return mNumber; }
    uint16_t GetSeriesCount() const { return uint16_t(mSeries.size()); }
    // Null past the count.
    zinChartSeries* GetSeriesAt(uint16_t index) const
    {
        return index < mSeries.size() ? mSeries[index].get() : nullptr;
    }
    // The chart keeps owning them.
    void GetSeriesList(zpError& rError, std::vector<zinChartSeries*>& out) const;
    // Takes the series over.
    void AddSeries(zpError& rError, zinChartSeries* series);

private:
    // Source 0: one series per name, its points the next data items (a number makes none).
    void BuildSpecifiedSeries(zpError& rError, const zinAttDialogControlBase& description,
                              zpcExpnEvaluator& evaluator);
    // Source 1: one series per used row of a value form's table, by columns or by the table's fields.
    void BuildTableSeries(zpError& rError, const zinAttDialogControlBase& description, zpcExpnEvaluator& evaluator);

    zpString mTitle;
    uint32_t mSetting = 0;
    uint32_t mSource = 0;
    uint16_t mNumber = 0;
    std::vector<std::unique_ptr<zinChartSeries>> mSeries;
};

class zinLegendControl : public zinControlBase {
public:
    static constexpr uint16_t kClassID = 1452;
    static constexpr uint32_t kKind = 34;

    uint16_t GetClassID() const override { return kClassID; }
    int Accept(zinControlBaseVisitor& visitor) override { return visitor.VisitLegendControl(*this); }
    uint32_t GetControlKind() const override { return kKind; }
    void InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                             zpcExpnEvaluator& evaluator) override;

    void GetTitle(zpString& out) const { out.Assign(mTitle); }
    void GetTitle(zpError& rError, zpString& out) const override
    {
        if (rError.IsOK())
            rError = out.Assign(mTitle);
    }
    // The legend keeps owning them.
    void GetEntries(zpError& rError, std::vector<const zpString*>& out) const;

private:
    zpString mTitle;
    std::vector<zpString> mEntries;
};
