#include "App/Payroll/PrintHelper.h"

PrintHelper::PrintHelper() = default;

PrintHelper::~PrintHelper() { RemoveRegistrations(); }

bool PrintHelper::GetPDFStream(const void*& data, uint32_t& size) const
{
    data = mPdf.empty() ? nullptr : mPdf.data();
    size = static_cast<uint32_t>(mPdf.size());
    return data != nullptr;
}

void PrintHelper::SetPDFStream(const void* data, uint32_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (bytes == nullptr)
        size = 0;
    mPdf.assign(bytes, bytes + size);
}

void PrintHelper::RemoveRegistrations()
{
    mRegistered = false;
    mPdf.clear();
    mPdf.shrink_to_fit();
}
