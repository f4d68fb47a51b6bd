#include "Src/Low/P/Primary/pError.h"

#include <ostream>
#include <iomanip>
#include <cstdlib>

// Bootstrap: the exception-carrying operations are completed with the
// exception classes (pExcept).

zpError::zpError(const zpError& other) : mException(nullptr), mCode(other.mCode) {}
zpError::zpError(const zpExceptionBase&) : mException(nullptr), mCode(11) {}
zpError::zpError(const Velanor::Osk::Vmo::ComponentFrameworkException&) : mException(nullptr), mCode(190) {}
zpError::~zpError() {}

zpError& zpError::operator=(const zpError& other)
{
    mCode = other.mCode;
    return *this;
}

zpError& zpError::operator=(zpError&& other) noexcept
{
    mCode = other.mCode;
    return *this;
}

zpError& zpError::operator=(const zpExceptionBase&)
{
    return *this;
}

zpError& zpError::operator=(Error_t_t code)
{
    mCode = code;
    return *this;
}

void zpError::AddContext(const zpErrorContextBase&) {}
void zpError::ChangeCode(Error_t_t newCode, const zpErrorContextBase&) { mCode = newCode; }

void zpError::Print(std::ostream& out, const char* separator) const
{
    out << "zpError: error code =" << std::setw(6) << mCode << separator;
}

void zpError::Throw() const
{
    std::abort();
}
