#include "App/Payroll/QsfFldDsc.h"

#include "App/Payroll/QsfApp.h"

namespace {

// The payroll texts of the framework's descriptions 10547 to 10567, in that
// order; 0 keeps the framework's (the converted value has no payroll text).
constexpr uint16_t kPayrollText[] = {
    30026, 30027, 30028, 30029, 30030, 30031, 30033, 30034, 30035, 30036, 30037,
    30038, 30039, 30040, 30041, 30042, 0,     30046, 30047, 30048, 30049,
};
constexpr uint16_t kFirstMapped = 10547;
constexpr uint16_t kTextInput = 10552;
constexpr uint16_t kRefusedInputText = 30032;

// The payroll text id for a framework description id (the id itself when it is kept).
uint16_t MapDescriptionID(uint16_t id, bool invalidInput)
{
    if (id < kFirstMapped || id >= kFirstMapped + sizeof kPayrollText / sizeof kPayrollText[0])
        return id;
    if (id == kTextInput && invalidInput)
        return kRefusedInputText;
    const uint16_t payroll = kPayrollText[id - kFirstMapped];
    return payroll != 0 ? payroll : id;
}

} // namespace

zQsfFieldDescription::~zQsfFieldDescription() = default;

uint16_t zQsfFieldDescription::GetDescriptionID(uint8_t kind, uint8_t subKind, uint32_t valueFlags, uint8_t flags2,
                                                uint16_t input, uint16_t link, uint32_t invalidInput)
{
    // The payroll texts live in the payroll resources; make sure they are there to load.
    zQsfEnsureResources();
    const uint16_t id =
        ztfFieldDescription::GetDescriptionID(kind, subKind, valueFlags, flags2, input, link, invalidInput);
    return MapDescriptionID(id, invalidInput != 0);
}
