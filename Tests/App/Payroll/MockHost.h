// Test support: a host callback that answers chosen versions and records every call,
// and a payroll application whose tax-kernel start-up a test controls.
#pragma once

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "App/FormovarHost.h"
#include "App/Payroll/QsfApp.h"

namespace fvtest {

// Calls are kept as text in one list, so a test can compare names, arguments and order together,
// while windows, addresses and bytes go into fields of their own. Answers come from public fields
// that a test may change between calls. Plain queries such as GetFormYear and IsAutomation just
// return their field and leave nothing in the list.
class MockHost : public IEditableViewerCallbackV9 {
public:
    // The versions (3 to 9) the host answers; it may change between calls.
    std::set<int> versions;
    // An entry is the method's name, with its recorded arguments in brackets, separated by commas
    // without spaces: "SavePdfData(12)".
    std::vector<std::string> calls;
    // A successful QueryInterface adds one and Release takes one away, so balanced use brings this
    // back to 1. Nothing is deleted at zero: the test owns the object and can still read the count
    // afterwards.
    int references = 1; // the host's own
    // Counts refused queries too, because it goes up before the name is looked at.
    int queries = 0;
    bool automation = false;
    // The bytes of the last PDF handed over (version 7).
    std::string lastPdf;
    // The answer of SaveEntityData and of the four submit calls. The call is recorded before the
    // answer is given, so a refused one still appears in the list.
    bool accept = true;
    int16_t textBufferSize = 16;
    int32_t year = 2026;
    // What the host saw of the last calls.
    std::vector<FormovarLink> links;
    // Filled in the same order as links, so one index finds the same entry in both.
    std::vector<std::string> linkTexts;
    // Addresses for comparison; the mock does not read what they point to.
    std::vector<const void*> returnedImages;
    // Set by SaveEntityData, both SavePdfData overloads and SubmitFormV3. The later submit calls
    // receive no window and leave the previous value standing.
    HWND__* lastWindow = nullptr;
    bool proceedBlocked = true;
    bool paycheckServiceOn = true;

    void* QueryInterface(const char* name) override
    {
        ++queries;
        const std::string text = name ? name : "";
        const std::string prefix = "IEditableViewerCallbackV";
        // The name must be the prefix plus exactly one character. "IEditableViewerCallbackV7"
        // gives '7' - '0' = 7, which is then looked up in versions; a name ending in "V10" is one
        // character too long, and a null name has become empty text, so both get null.
        if (text.rfind(prefix, 0) == 0 && text.size() == prefix.size() + 1 &&
            versions.count(text.back() - '0') != 0) {
            // The reference is taken on the caller's behalf, who has to give it back with Release.
            AddRef();
            return this;
        }
        return nullptr;
    }
    void AddRef() override { ++references; }
    void Release() override { --references; }

    bool SaveEntityData(const void*, uint32_t size, HWND__* window) override
    {
        lastWindow = window;
        calls.push_back("SaveEntityData(" + std::to_string(size) + ")");
        return accept;
    }
    void SavePdfData(const void*, uint32_t size, HWND__* window) override
    {
        lastWindow = window;
        calls.push_back("SavePdfData(" + std::to_string(size) + ")");
    }
    void Unused5() override { calls.push_back("Unused5"); }
    void Unused6() override { calls.push_back("Unused6"); }
    void Unused7() override { calls.push_back("Unused7"); }
    void OnViewerClosing(int32_t reason) override { calls.push_back("OnViewerClosing(" + std::to_string(reason) + ")"); }
    void Unused9() override { calls.push_back("Unused9"); }
    void Unused10() override { calls.push_back("Unused10"); }
    void ReleaseMemoryImage(const void* data) override
    {
        returnedImages.push_back(data);
        calls.push_back("ReleaseMemoryImage");
    }
    void Unused12() override { calls.push_back("Unused12"); }
    bool SubmitFormV3(HWND__* window, const void*, uint32_t size, uint32_t number, const char* version,
                      char*) override
    {
        lastWindow = window;
        calls.push_back("SubmitFormV3(" + Values(size, number, version) + ")");
        return accept;
    }
    bool QueryFlag() override
    {
        calls.push_back("QueryFlag");
        return true;
    }
    int16_t GetTextBufferSize() override { return textBufferSize; }
    bool SubmitFormV4(int32_t a, const void*, uint32_t size, uint32_t number, const char* version, char*,
                      const char* totals) override
    {
        // Both version and totals are appended as C strings, so neither may be null here.
        calls.push_back("SubmitFormV4(" + std::to_string(a) + "," + Values(size, number, version) + "," + totals + ")");
        return accept;
    }
    bool SubmitFormV5(int32_t a, const void*, uint32_t size, uint32_t number, const char* version, char*,
                      const char* totals, int32_t zero) override
    {
        calls.push_back("SubmitFormV5(" + std::to_string(a) + "," + Values(size, number, version) + "," + totals +
                        "," + std::to_string(zero) + ")");
        return accept;
    }
    bool SubmitForm(int32_t a, const void*, uint32_t size, uint32_t number, const char* version, char* reply,
                    const char* totals, uint8_t withTotals, int32_t option) override
    {
        // The uint8_t is widened to a number by to_string, so a value of 1 is recorded as "1" and
        // not as a control character.
        calls.push_back("SubmitForm(" + std::to_string(a) + "," + Values(size, number, version) + "," + totals + "," +
                        std::to_string(withTotals) + "," + std::to_string(option) + ")");
        // The reply is optional. When given, it needs room for seven bytes, the terminator
        // included, and it is filled even if accept is false; the older submit calls leave their
        // buffer untouched.
        if (reply)
            std::strcpy(reply, "TRACK1");
        return accept;
    }
    bool IsProceedBlocked() override { return proceedBlocked; }
    void SavePdfData(const void* data, uint32_t size, HWND__* window, int32_t flag) override
    {
        lastWindow = window;
        // With null data the length is forced to zero, so nothing is read and the previous PDF is
        // cleared. The entry below still shows the size that was passed.
        lastPdf.assign(static_cast<const char*>(data), data != nullptr ? size : 0);
        // The V7 in the recorded name tells this overload apart from the one with three arguments.
        calls.push_back("SavePdfDataV7(" + std::to_string(size) + "," + std::to_string(flag) + ")");
    }
    void ShowSavedTaxForms() override { calls.push_back("ShowSavedTaxForms"); }
    bool CanShowSavedTaxForms() override { return true; }
    void ShowLinks(const FormovarLinkList* list) override
    {
        calls.push_back("ShowLinks");
        // The entries are copied during the call and replace those of the previous one, so the
        // host's view is that of the latest ShowLinks.
        links.assign(list->entries, list->entries + list->count);
        linkTexts.clear();
        for (const FormovarLink& link : links)
            linkTexts.push_back(link.text);
    }
    int32_t GetFormYear() override { return year; }
    void Unused25() override { calls.push_back("Unused25"); }
    void Unused26() override { calls.push_back("Unused26"); }
    bool IsPaycheckServiceOn() override { return paycheckServiceOn; }
    bool IsAutomation() override { return automation; }

    int Count(const std::string& call) const
    {
        int n = 0;
        // The whole entry must match: "SavePdfData" does not count "SavePdfData(12)". The
        // comparison adds 1 or 0.
        for (const std::string& c : calls)
            n += c == call;
        return n;
    }

private:
    // The part the submit entries share, so that they are written alike: size 10, number 2 and
    // version "a" give "10,2,a".
    static std::string Values(uint32_t size, uint32_t number, const char* version)
    {
        return std::to_string(size) + "," + std::to_string(number) + "," + version;
    }
};

// The payroll application with a tax-kernel start-up that only counts (or fails).
class TestPayrollApp : public zQsfApp {
public:
    // Counts attempts, whether they succeed, fail or go on to the real kernel.
    int startups = 0;
    Error_t_t failWith = 0;
    // Hands the start-up to the base class; failWith then has no effect.
    bool realKernel = false;
    // When set, the application's error list.
    ztfErrorList* errorList = nullptr;
    ztfErrorList* GetErrorList() override { return errorList != nullptr ? errorList : zQsfApp::GetErrorList(); }
    zpError InitializeTaxKernel(zpError& rError, uint16_t buildCache) override
    {
        ++startups;
        if (realKernel)
            return zQsfApp::InitializeTaxKernel(rError, buildCache);
        // The error goes out both through the reference and as the result, so a caller sees the
        // same one whichever it reads.
        rError = zpError(failWith);
        return rError;
    }
};

} // namespace fvtest
