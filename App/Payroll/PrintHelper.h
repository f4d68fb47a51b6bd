// PrintHelper: one request's registration of the print components, and the PDF it brought back.
//
// The payroll print target makes its PDF through the forms-print service with
// a helper made for the request; the helper keeps the PDF bytes until its
// registrations are removed, which its destructor does in every case.
#pragma once

#include <cstdint>
#include <vector>

class PrintHelper {
public:
    PrintHelper();
    ~PrintHelper();
    PrintHelper(const PrintHelper&) = delete;
    PrintHelper& operator=(const PrintHelper&) = delete;

    // The PDF bytes of the request; false (null, 0) when there are none.
    bool GetPDFStream(const void*& data, uint32_t& size) const;
    // Keeps a copy of the PDF that the request produced.
    void SetPDFStream(const void* data, uint32_t size);
    // Drops the registrations and with them the PDF.
    void RemoveRegistrations();

private:
    std::vector<unsigned char> mPdf;
    bool mRegistered = true;
};
