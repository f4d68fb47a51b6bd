// A print target as it is, counting the automatic archives it is asked for.
#pragma once

#include "App/Payroll/QsfPrintTarget.h"

namespace fvtest {

class ArchiveCountingTarget : public zQsfPrintTarget {
public:
    using zQsfPrintTarget::zQsfPrintTarget;
    zpError SaveAsPdf(zpError& rError, bool automatic) override
    {
        archives += automatic ? 1 : 0;
        return rError;
    }
    int archives = 0;
};

} // namespace fvtest
