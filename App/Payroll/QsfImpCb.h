// The payroll layer's answers to the import run: collisions are always
// replaced without a question, and the parse shows a progress box.
#pragma once

#include <cstdint>
#include <memory>

#include "Src/High/SS/Importables/imFact.h"

class zafProgressBox;

inline constexpr uint16_t kQsfParseMessageId = 30014;
inline constexpr uint16_t kQsfParseTitleId = 30013;

class zmImportCollisionCallback : public zimImportCollisionCallback {
public:
    uint16_t ReplaceWithoutAsking() override { return 1; }
    uint16_t AskFieldCollision(zpError&, const zpString&, const zpString&, const zpString&, const zpString&,
                               const zpString&) override
    {
        return 1;
    }
    uint16_t AskCopyCollision(zpError&, const zpString&, const zpString&, const std::vector<zpString>&) override
    {
        return 1;
    }
};

class zmParseStatusCallback : public zimParseStatusCallback {
public:
    zmParseStatusCallback();
    ~zmParseStatusCallback() override;
    zmParseStatusCallback(const zmParseStatusCallback&) = delete;
    zmParseStatusCallback& operator=(const zmParseStatusCallback&) = delete;

    // Opens the box on the first report, then moves its bar to percent.
    void ReportParseProgress(uint16_t percent) override;

    zafProgressBox* GetProgressBox() const { return mBox.get(); }

private:
    std::unique_ptr<zafProgressBox> mBox;
};
