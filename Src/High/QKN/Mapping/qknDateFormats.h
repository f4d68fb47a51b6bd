// The date shapes the value transformer converts between: MeF (2017-12-31) and VKR (12/31/2017).
//
// The formats are the texts its errors name; the patterns (Boost.Regex, Perl
// syntax) capture the three parts. All are built when the library loads.
#pragma once

#include <string>

#include <boost/regex.hpp>

namespace qkn {

inline const std::string MEF_DATE_FORMAT = "YYYY-MM-DD";
inline const std::string VKR_DATE_FORMAT = "MM/DD/YYYY";
extern const boost::regex MEF_DATE_PATTERN;
extern const boost::regex VKR_DATE_PATTERN;

} // namespace qkn
