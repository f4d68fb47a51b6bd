// The MeF and VKR date shapes of the value transformer.

#include "Src/High/QKN/Mapping/qknDateFormats.h"

namespace qkn {

const boost::regex MEF_DATE_PATTERN("(\\d{4})-(\\d{2})-(\\d{2})");
const boost::regex VKR_DATE_PATTERN("(\\d{2})\\/(\\d{2})\\/(\\d{4})");

} // namespace qkn
