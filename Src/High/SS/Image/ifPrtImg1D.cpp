// One-dimensional bar code fields of the form print image.
#include <string>

#include "Src/High/SS/Image/ifPrtImg.h"
#include "Src/Low/AT/Image/iBar1D.h"
#include "Src/Low/AT/Image/iBarAtt.h"
#include "Src/Low/P/Primary/pExcept.h"

// Draws one field as a one-dimensional bar code. Its settings are loaded from the template by
// field number and copied to the bar code object, which then draws the record's text from the
// corner of the field's text box.
zpError zFormPrintImage::Print1DBarcode(zpError& rError, zPainterBase* painter, zTextImageRecord& record)
{
    if (rError.IsError() || painter == nullptr)
        return rError;
    if (painter->IsDrawWindowOn()) {
        int16_t top = 0, left = 0, height = 0, width = 0;
        painter->GetDrawWindow(top, left, height, width);
        // The window is half open: with top 10 and height 5, y from 10 to 14 is drawn and 15 is
        // skipped without an error.
        if (record.y < top || record.y >= int32_t(top) + height || record.x < left || record.x >= int32_t(left) + width)
            return rError;
    }
    zif1DBarcodeParameters parameters;
    if (parameters.Load(rError, GetFormTemplate(), record.fieldNumber).IsError())
        return rError;
    int32_t symbology = 0, orientation = 0;
    double moduleWidth = 0, barLength = 0;
    if (parameters.GetSymbology(rError, symbology).IsError() || parameters.GetOrientation(rError, orientation).IsError() ||
        parameters.GetModuleWidth(rError, moduleWidth).IsError() || parameters.GetBarLength(rError, barLength).IsError())
        return rError;
    zif1DBarcodePDF barcode(painter);
    barcode.SetSymbology(symbology);
    barcode.SetOrientation(orientation);
    barcode.SetModuleWidth(moduleWidth);
    const zTextDrawRecord box = painter->MakeTextRect(record, 0, 0);
    try {
        // A failed drawing is thrown, so it is caught here and handed back as a status like the
        // other errors.
        barcode.DrawAt(box.x, box.y, barLength, record.text ? std::string(record.text) : std::string("00000"));
    } catch (const zpExceptionBase& exception) {
        rError = exception;
    }
    return rError;
}
