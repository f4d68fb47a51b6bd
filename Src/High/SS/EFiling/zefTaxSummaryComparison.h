// zefTaxSummaryComparison: a diagnostic of one wrapper-request run, whether
// the refund and balance due of the open return agree with those of the
// e-file copy made from its saved data. One line goes to "EFile.Diagnostics"
// at info level (agreeing) or error level (differing) naming only which figure
// differs; the amounts and the UUIDs go to debug level alone. Without a
// registered logger nothing is written. Nothing here fails the run.
#pragma once

#include <cstdint>
#include <string>

class zccEntity;

class zefTaxSummaryComparison {
public:
    static constexpr const char* kDomain = "EFile.Diagnostics";

    struct UUIDs {
        std::string persistent;
        std::string runtime;
    };

    // The return may be null (then its part is logged as not read).
    void ReadReturn(zccEntity* entity);
    void ReadEFile(zccEntity* entity);
    void Log() const;
    static void NoteUUIDs(UUIDs& pair, zccEntity* entity);

    // The figures and UUIDs of the line that Log writes, without its lead.
    std::string FiguresText() const;
    bool Differs() const { return mReturnRefund != mEFileRefund || mReturnBalanceDue != mEFileBalanceDue; }

    int32_t mReturnBalanceDue = 0;
    int32_t mEFileBalanceDue = 0;
    int32_t mReturnRefund = 0;
    int32_t mEFileRefund = 0;
    UUIDs mReturnUUIDs;
    UUIDs mEFileUUIDs;
};
