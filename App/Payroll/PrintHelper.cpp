/*
 * Puts the print components on the ApiBus, asks the registered IPrint for a job and clears the bus
 * again when the helper is destroyed. Both PrintPDFUsingIPrint overloads register first, then run
 * the calculation queue, then request the job. The PDF bytes stay with the registered PdfPrint and
 * can be read through GetPDFStream until RemoveRegistrations deletes it. Registrations belong to
 * the interface and not to one helper, so removal also takes what somebody else registered there.
 */
#include "App/Payroll/PrintHelper.h"

#include <exception>
#include <string>

#include "App/Logger/Logger.h"
#include "App/Payroll/PdfPrint.h"
#include "Component/Print/src/CustomPrintOptions.h"
#include "Component/Print/src/F2pPrint.h"
#include "Component/Print/src/PrintComponent.h"
#include "Component/TaxData/src/TaxData.h"
#include "Interface/IData.h"
#include "Interface/ITaxData.h"
#include "Interface/IXMLDocument.h"
#include "Interface/IXMLNode.h"
#include "Interface/IXSLT.h"
#include "Interface/IXSLTDocument.h"
#include "Interface/Print/ICustomPrintOptions.h"
#include "Interface/Print/IPdfPrint.h"
#include "Interface/Print/IPrint.h"
#include "Interface/Print/IPrintData.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "System/XML/src/libXMLDocument.h"
#include "System/XML/src/libXMLNode.h"
#include "System/XML/src/libXSLTDocument.h"
#include "System/XML/src/libXSLTLibrary.h"
#include "System/src/ApiBus.h"
#include "System/src/ComponentFrameworkException.h"
#include "System/src/DataVector.h"

namespace Vmo = Velanor::Osk::Vmo;
namespace Print = Velanor::Osk::Vmo::Print;
namespace XML = Velanor::Osk::Vmo::XML;
using Vmo::ApiBus;

namespace {

// Runs one operation; what it throws is logged in one of four shapes under
// the operation's prefix. False when something was caught.
template <class Fn>
bool Guarded(const char* prefix, Fn&& operation)
{
    // For the prefix "Register" the line starts "WRV_Error : PrintHelper::Register ", followed by
    // the message.
    const std::string head = std::string("WRV_Error : PrintHelper::") + prefix + " ";
    // Nothing is rolled back here: what the operation did before it threw stays done, and cleaning
    // up is left to the operation or to RemoveRegistrations.
    try {
        operation();
        return true;
    } catch (const std::exception& error) {
        LogErrorMessage("%s", (head + error.what()).c_str());
    } catch (const Vmo::InvalidOperationException& error) {
        LogErrorMessage("%s", (head + "InvalidOperationException " + error.GetMessage()).c_str());
    } catch (const Vmo::ComponentFrameworkException& error) {
        LogErrorMessage("%s", (head + "ComponentFrameworkException " + error.GetMessage()).c_str());
    } catch (...) {
        LogErrorMessage("%s", (head + "... Catch").c_str());
    }
    return false;
}

// Registers a new object at once; it is deleted when the bus refuses it.
template <class I, class C>
C* RegisterNew()
{
    // Once registered, the object is held by its bus entry alone; RemovePlain or RemoveOfClass has
    // to delete it later.
    auto* object = new C();
    try {
        ApiBus::Register<I>(object);
    } catch (...) {
        delete object;
        throw;
    }
    return object;
}

// Unregisters the interface's default registration and deletes it through the interface.
template <class I>
void RemovePlain()
{
    // An empty registration is passed over, so the removal can follow a Register that stopped
    // halfway and can be repeated.
    if (ApiBus::TryResolve<I>() == nullptr)
        return;
    // Deleting through the interface relies on a virtual destructor in I.
    delete ApiBus::Unregister<I>();
}

// The same, but only an object of the concrete class is deleted.
template <class I, class C>
void RemoveOfClass()
{
    if (ApiBus::TryResolve<I>() == nullptr)
        return;
    I* object = ApiBus::Unregister<I>();
    if (auto* concrete = dynamic_cast<C*>(object))
        delete concrete;
}

// Shared by the whole process and not locked: set it before the Register call that is to use it.
PrintHelper::PdfPrintMaker gPdfPrintMaker = nullptr;

} // namespace

PrintHelper::PdfPrintMaker PrintHelper::SetPdfPrintMaker(PdfPrintMaker maker)
{
    // The previous maker goes back to the caller, so that a test can restore it afterwards.
    PdfPrintMaker previous = gPdfPrintMaker;
    gPdfPrintMaker = maker;
    return previous;
}

PrintHelper::PrintHelper() = default;

PrintHelper::~PrintHelper() { RemoveRegistrations(); }

void PrintHelper::Register()
{
    (void)Guarded("Register", [&] {
        {
            // The maker gives up ownership of what it returns. This step does not use RegisterNew
            // because the pointer has to be kept, and mPdfPrint is set after the registration so
            // that it can't point to an object deleted in the handler.
            PdfPrint* made = gPdfPrintMaker != nullptr ? gPdfPrintMaker() : new PdfPrint();
            try {
                ApiBus::Register<Print::IPdfPrint>(made);
            } catch (...) {
                delete made;
                throw;
            }
            mPdfPrint = made;
        }
        // A throw from here on leaves the earlier components registered; RemoveRegistrations
        // clears them at the latest when the helper is destroyed.
        RegisterNew<Print::IPrint, Print::PrintComponent>();
        RegisterNew<Vmo::IApiFactory<Vmo::IData>, Vmo::DataVectorFactory>();
        RegisterNew<Print::IPrintData, Print::PrintData>();
        RegisterNew<Vmo::TaxData::ITaxData, Vmo::TaxData::TaxData>();
        RegisterNew<Vmo::IApiFactory<XML::IXMLDocument>, XML::libXMLDocument_Factory>();
        RegisterNew<XML::IXSLT, XML::libXSLTLibrary>();
        RegisterNew<Vmo::IApiFactory<XML::IXSLTDocument>, XML::libXSLTDocument_Factory>();
        RegisterNew<Vmo::IApiFactory<XML::IXMLNode>, XML::libXMLNode_Factory>();
    });
}

void PrintHelper::RegisterCustomPrintOptions(const Print::PrintOptions& options, const Print::PrintJobTexts& texts)
{
    (void)Guarded("RegisterCustomPrintOptions", [&] {
        InstallPrePrintedPaperSwitch();
        auto* custom = new CustomPrintOptions(options, texts);
        Print::ICustomPrintOptions* previous = nullptr;
        try {
            // The replaced object comes back and is deleted here. If the call throws, previous is
            // still null and the new options are the ones to delete.
            previous = ApiBus::RegisterOrReplace<Print::ICustomPrintOptions>(custom);
        } catch (...) {
            delete custom;
            throw;
        }
        // Options left behind by an earlier request would print this one with theirs.
        delete previous;
    });
}

void PrintHelper::UnregisterCustomPrintOptions() { RemovePlain<Print::ICustomPrintOptions>(); }

namespace {

// A print shows final values: what the changes queued runs first.
void CalculateFirst()
{
    // An error of the queue is turned into an exception, so the caller's guard logs it and no job
    // is requested.
    zpError error(0);
    zCalcQueue::CalculateForFinalValues(error);
    if (error.IsError())
        error.Throw();
}

}  // namespace

bool PrintHelper::PrintPDFUsingIPrint(const Print::PrintOptions& options, const Print::PrintJobTexts& texts)
{
    bool result = false;
    (void)Guarded("PrintPDFUsingIPrint PrintOptions", [&] {
        // Register catches its own failures, so control reaches the next line even when a
        // component could not be registered.
        Register();
        CalculateFirst();
        Print::IPrint* print = ApiBus::Resolve<Print::IPrint>();
        {
            // The job holder is let go at once; the bytes stay with the PdfPrint.
            Vmo::ApiPtr<Vmo::IData> job(nullptr);
            print->GetPrintJob(job, options, texts);
        }
        // Set last, so a throw above leaves false. True does not prove that there is a PDF,
        // because PdfPrint::GetPrintJob keeps its failures to itself: check GetPDFStream for null.
        result = true;
    });
    return result;
}

bool PrintHelper::PrintPDFUsingIPrint(const Print::FormCopyVector& formCopies, const Print::PrintJobTexts& texts,
                                      const Print::PrintOptions& options)
{
    bool result = false;
    (void)Guarded("PrintPDFUsingIPrint FormCopyVector", [&] {
        Register();
        CalculateFirst();
        // The form-copy request below takes no options argument, so the options travel through the
        // bus.
        RegisterCustomPrintOptions(options, texts);
        Print::IPrint* print = ApiBus::Resolve<Print::IPrint>();
        {
            // The job holder is let go at once; the bytes stay with the PdfPrint.
            Vmo::ApiPtr<Vmo::IData> job(nullptr);
            print->GetPrintJob(job, formCopies, texts);
        }
        // Not reached when the job throws; the options then stay registered until the next request
        // replaces them or RemoveRegistrations runs.
        UnregisterCustomPrintOptions();
        result = true;
    });
    return result;
}

const char* PrintHelper::GetPDFStream(uint32_t* size) const
{
    // Cleared here too, because without a PdfPrint nobody else would set it.
    if (size != nullptr)
        *size = 0;
    if (mPdfPrint == nullptr)
        return nullptr;
    return mPdfPrint->GetPDFStream(size);
}

void PrintHelper::RemoveRegistrations()
{
    (void)Guarded("RemoveRegistrations", [&] {
        // One guard covers the whole list, so a throw from one removal skips the ones after it.
        UnregisterCustomPrintOptions();
        // The PdfPrint goes with its registration: its bytes are gone from here on.
        mPdfPrint = nullptr;
        // The pointer was cleared first, so GetPDFStream answers null and does not follow it to
        // the deleted object.
        RemovePlain<Print::IPdfPrint>();
        RemovePlain<Print::IPrint>();
        RemoveOfClass<Vmo::IApiFactory<Vmo::IData>, Vmo::DataVectorFactory>();
        RemovePlain<Print::IPrintData>();
        RemovePlain<Vmo::TaxData::ITaxData>();
        RemoveOfClass<Vmo::IApiFactory<XML::IXMLDocument>, XML::libXMLDocument_Factory>();
        RemoveOfClass<XML::IXSLT, XML::libXSLTLibrary>();
        RemoveOfClass<Vmo::IApiFactory<XML::IXSLTDocument>, XML::libXSLTDocument_Factory>();
        RemoveOfClass<Vmo::IApiFactory<XML::IXMLNode>, XML::libXMLNode_Factory>();
    });
}
