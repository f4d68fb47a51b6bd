// zfeFormPrintAsciiImage: a print image that records the printed texts instead of drawing them.
//
// The print pipeline lays a form out as for PDF; every text that would be
// drawn for a field is kept with the field's address, grouped by form set and
// form in the order printed, and then written as older FormML. It serves the
// text mode of the PDF printer facade and the print helper's printed values.
// Two flags make it stop the job with an exception at an itemization form
// (10280) or at a table whose rows do not fit (10279).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Src/High/SS/Image/ifPrtImg.h"
#include "Src/High/SS/_h/zfmlOldFormMLWriter.h"

class zosStream;

class zfeFormPrintAsciiImage : public zFormPrintImage {
public:
    static constexpr Error_t_t kErrItemization = 10280;
    static constexpr Error_t_t kErrOverflow = 10279;
    static constexpr Error_t_t kErrNoField = 805;

    using ValueRecord = formml::zfmlOldFormMLWriter::FieldEntry;
    using FormRecord = formml::zfmlOldFormMLWriter::FormEntry;
    using FormSetRecord = formml::zfmlOldFormMLWriter::FormSetEntry;

    zfeFormPrintAsciiImage(zpError& rError, zPainterBase* painter);
    ~zfeFormPrintAsciiImage() override;

    void SetStopAtItemizations(bool on) noexcept { mStopAtItemizations = on; }
    void SetStopAtOverflows(bool on) noexcept { mStopAtOverflows = on; }
    bool IsStopAtItemizations() const noexcept { return mStopAtItemizations; }
    bool IsStopAtOverflows() const noexcept { return mStopAtOverflows; }

    // The text primitive of a field: recorded, not drawn.
    zpError DrawField(zpError& rError, zPainterBase* painter, zTextImageRecord& record) override;
    zpError DrawTextPrimitive(zpError& rError, zPainterBase* painter, zTextImageRecord& record)
    {
        return DrawField(rError, painter, record);
    }
    // A field's text runs: recorded under field and index (805 when either is 0).
    zpError DrawText(zpError& rError, zPainterBase* painter, uint16_t field, uint16_t row, int32_t x, int32_t y,
                     int32_t width, int32_t height, const zFieldTextRuns& runs) override;
    zpError DrawFieldValue(zpError& rError, zPainterBase* painter, uint16_t field, uint16_t row, int32_t x, int32_t y,
                           int32_t width, int32_t height, const zFieldTextRuns& runs)
    {
        return DrawText(rError, painter, field, row, x, y, width, height, runs);
    }
    // Throws 10279 when told to stop at overflows and the overflow counts.
    void OnTableOverflow(zccValueForm* form, uint16_t subPage, const zFieldArrayImageData& table) override;
    void PrintOverflow(zccValueForm* form, uint16_t subPage, const zFieldArrayImageData& table)
    {
        OnTableOverflow(form, subPage, table);
    }

    // Outside the painter's draw window (while one is set) nothing is recorded.
    virtual zpError RecordFieldValue(zpError& rError, zPainterBase* painter, int32_t x, int32_t y,
                                     const std::string& text, uint16_t fieldNumber, uint16_t index);

    const std::vector<FormSetRecord>& GetFormSetRecords() const noexcept { return mFormSets; }
    // The recorded values as older FormML.
    zpError GetFormML(zpError& rError, std::string& out) const;
    zpError WriteFormML(zpError& rError, zosStream& out) const;

private:
    std::vector<FormSetRecord> mFormSets;
    zccForm* mLastForm = nullptr;
    uint16_t mLastFieldNumber = 0;
    bool mStopAtItemizations = false;
    bool mStopAtOverflows = false;
};
