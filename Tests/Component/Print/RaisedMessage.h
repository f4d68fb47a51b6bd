// Test support: the message of the exception a call raises.
#pragma once

#include <string>

namespace fvtest {

// "nothing was raised" when the call returns.
template <typename Exception, typename Call>
std::string RaisedMessage(Call call)
{
    try {
        call();
    } catch (const Exception& error) {
        return error.GetMessage();
    }
    return "nothing was raised";
}

} // namespace fvtest
