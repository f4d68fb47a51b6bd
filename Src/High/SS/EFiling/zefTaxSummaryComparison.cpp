// The return versus e-file copy comparison of refund and balance due.
#include "Src/High/SS/EFiling/zefTaxSummaryComparison.h"

#include <sstream>

#include "System/src/ApiBus.h"
#include "Interface/ILogger.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/SS/EFiling/zefWrapperRequestListFactory.h"
#include "Src/High/SS/FormCalc/calcBridge.h"
#include "Src/Low/P/Primary/pExcept.h"

namespace Vmo = Velanor::Osk::Vmo;

namespace {

// Compares refund and balance due of two entities, the open return and its e-file copy, and logs
// the outcome. ReadReturn and ReadEFile fill the figures through Read, which gets them from the
// request list factory; Log then picks the level by Differs and writes the text of FiguresText, so
// both reads must come before it. Failures to read or to find a logger are absorbed here and do
// not reach the run being diagnosed.
Vmo::Logging::ILogger* FindLogger() noexcept
{
    try {
        return Vmo::ApiBus::TryResolve<Vmo::Logging::ILogger>();
    } catch (...) {
        return nullptr;
    }
}

// Reads the summary; a failure is logged at info level with its printout.
bool Read(zccEntity* entity, int32_t& refund, int32_t& balanceDue, const char* failureText)
{
    zpError error(0);
    // The present amounts go in as starting values, so a figure that the summary does not hold
    // keeps what it had, 0 at first.
    uint32_t r = uint32_t(refund), b = uint32_t(balanceDue);
    try {
        zefWrapperRequestListFactory::ReadTaxSummary(error, entity, r, b);
    } catch (const zpExceptionBase& raised) {
        error = raised;
    }
    // The amounts are read in place: a refund read before a failing balance due stays.
    refund = int32_t(r);
    balanceDue = int32_t(b);
    if (error.IsOK())
        return true;
    if (Vmo::Logging::ILogger* logger = FindLogger()) {
        std::ostringstream printed;
        error.Print(printed, "\n");
        qknLogging::BridgeIQKNLoggerToILogger(logger).LogInfo(std::string(failureText) + printed.str(),
                                                              zefTaxSummaryComparison::kDomain);
    }
    return false;
}

void Figures(std::ostringstream& out, const char* name, int32_t ofReturn, int32_t ofEFile)
{
    out << "Return-" << name << "=" << ofReturn << " EFile-" << name << "=" << ofEFile;
    // The difference is e-file minus return: 100 against 150 prints Diff=50. It is computed in 64
    // bits because two 32-bit amounts of opposite sign can differ by more than 32 bits hold.
    if (ofReturn != ofEFile)
        out << " Diff=" << (int64_t(ofEFile) - int64_t(ofReturn));
}

} // namespace

void zefTaxSummaryComparison::NoteUUIDs(UUIDs& pair, zccEntity* entity)
{
    if (entity == nullptr)
        return;
    pair.persistent = entity->GetUUIDText();
    pair.runtime = entity->GetRuntimeUUIDText();
}

void zefTaxSummaryComparison::ReadReturn(zccEntity* entity)
{
    // The return's UUIDs are noted only after a successful read, so empty ones in the log line
    // show that its figures were not read in full.
    if (Read(entity, mReturnRefund, mReturnBalanceDue, "Error getting tax summary for entity in return.\n"))
        NoteUUIDs(mReturnUUIDs, entity);
}

void zefTaxSummaryComparison::ReadEFile(zccEntity* entity)
{
    Read(entity, mEFileRefund, mEFileBalanceDue, "Error getting tax summary for entity in efile.\n");
    // The copy's UUIDs are noted even when its figures could not be read.
    NoteUUIDs(mEFileUUIDs, entity);
}

std::string zefTaxSummaryComparison::FiguresText() const
{
    std::ostringstream out;
    Figures(out, "Refund", mReturnRefund, mEFileRefund);
    out << "; ";
    Figures(out, "BalDue", mReturnBalanceDue, mEFileBalanceDue);
    out << " ; uuids=\"Return: runtime:" << mReturnUUIDs.runtime << " persistent: " << mReturnUUIDs.persistent
        << " ; Return: runtime:" << mEFileUUIDs.runtime << " persistent: " << mEFileUUIDs.persistent << "\"";
    return out.str();
}

void zefTaxSummaryComparison::Log() const
{
    Vmo::Logging::ILogger* logger = FindLogger();
    if (logger == nullptr)
        return;
    qknLogging::BridgeIQKNLoggerToILogger bridge(logger);
    if (Differs())
        bridge.LogError("Msg=\"Difference found in efile:\" " + FiguresText(), kDomain);
    else
        bridge.LogInfo("Msg=\"Efile same as Return:\" " + FiguresText(), kDomain);
}
