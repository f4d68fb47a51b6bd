// The print layer's one way of turning what a print step throws into a status.
#pragma once

#include <exception>

#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pExcept.h"

// Runs step; a framework exception becomes the status, a standard exception a
// wrapped one at stdLine, anything else 22 at otherLine.
template <class Step>
zpError& zipRunCaught(zpError& rError, const char* file, uint32_t stdLine, uint32_t otherLine, Step&& step)
{
    try {
        step();
    } catch (const zpExceptionBase& e) {
        rError = e;
    } catch (const Velanor::Osk::Vmo::ComponentFrameworkException& e) {
        rError = zpError(e);
    } catch (const std::exception& e) {
        rError = zpError(zpStdException(e, file, stdLine));
    } catch (...) {
        rError = zpRaisedError(22, file, otherLine);
    }
    return rError;
}
