// qkn::CalcEngineSettings: the engine-wide switches a calc content sets,
// read from a "QKNCalcSettings" document. One switch today: calculated
// nodes skip their explanation-only checking.
#pragma once

#include <string>

namespace qkn {

class CalcEngineSettings {
public:
    CalcEngineSettings() = default;

    bool IsExplanationOnlyCheckingDisabled() const noexcept { return mDisableExplanationOnlyChecking; }
    // Clears the switch first; a text that does not parse, another root or
    // a value that is no boolean throws, leaving the switch off.
    void LoadFromXML(const std::string& xml);

private:
    bool mDisableExplanationOnlyChecking = false;
};

} // namespace qkn
