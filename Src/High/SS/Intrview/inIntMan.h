// zinInterviewItemManager: the interview kinds and their names.
//
// Two numberings live side by side: the kind code (1 to 18, the row code of
// the kinds table; topic trees are picked by the name found through it) and
// the interview kind (0 to 17) a manager is built with; 0 is the review kind.
#pragma once

#include <cstdint>
#include <string>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zinInterviewItemManager {
public:
    static constexpr uint8_t kKindCount = 18;
    static constexpr uint32_t kReviewKind = 0;
    static constexpr uint32_t kReviewKindCode = 4;

    // Brackets a walk over the kinds table; holds nothing.
    class KindsGuard {
    public:
        KindsGuard() noexcept = default;
        ~KindsGuard() = default;
    };

    static uint8_t GetKindCount() noexcept { return kKindCount; }
    // Null from 18 on.
    static const char* GetKindNameAt(uint8_t index) noexcept;
    // 0 when out of range.
    static uint32_t GetKindCodeAt(uint8_t index) noexcept;
    // 0 when no row has the code.
    static uint8_t GetKindFlag(uint32_t kindCode) noexcept;
    // Leaves the name empty for an unknown code; nothing when rError is set.
    static void GetKindNameForCode(zpError& rError, zpString& name, uint32_t kindCode);
    // Without regard to case; 0 when none.
    static uint32_t GetKindCodeForName(const zpString& name) noexcept;
    // 0 (the review kind's number) for a name the map does not hold.
    static uint32_t KindFromName(const std::string& name);
    // The first name in key order for the kind, owned by the caller; null when none.
    static zpString* NameFromKind(uint32_t kind);
    // 0 -> 4, 1..3 -> themselves, 4..17 -> kind + 1, otherwise 0.
    static uint32_t KindToCode(uint32_t kind) noexcept;
    // The manager's name: the id's last eight characters and the kind's letter ('a' + kind).
    static std::string MakeManagerName(const std::string& formSetId, uint32_t kind);
};
