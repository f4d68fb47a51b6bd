// zflPDFPainter: the forms print layer's PDF painter. Making a PDF behaves
// like printing: pending messages are pumped at every page start while the
// print-cancel flag is clear, so the abort dialog's Cancel works, and the
// driver's abort check reads the flag.
#pragma once

#include "Src/High/SS/PDF/zpdfCLibPainter.h"

class zflPDFPainter : public zpdfCLibPainter {
public:
    zflPDFPainter(zpError& rError, zpdfDocument* document);
    ~zflPDFPainter() override;

    zpError StartNamedPage(zpError& rError, const char* label) override;
    // 10261 once printing was cancelled.
    zpError StartPage(zpError& rError) override;
    uint16_t CheckAbort() override;

protected:
    // Stops when nothing waits, the application quits or the flag is set.
    virtual void PumpMessages();
};
