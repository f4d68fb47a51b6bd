#include "Src/QKN/CalcEngine/src/CalcEngineMgr.h"

#include <cstdio>
#include <utility>

namespace UUIDGenerator {

std::string GenerateUUUID::operator()()
{
    if (!mSeeded) {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        mEngine = std::make_shared<std::mt19937_64>(seed);
        mSeeded = true;
    }
    uint8_t bytes[16];
    for (int i = 0; i < 16; i += 8) {
        const uint64_t word = (*mEngine)();
        for (int b = 0; b < 8; ++b)
            bytes[i + b] = uint8_t(word >> (8 * b));
    }
    bytes[6] = uint8_t((bytes[6] & 0x0F) | 0x40);
    bytes[8] = uint8_t((bytes[8] & 0x3F) | 0x80);
    std::string text;
    char hex[3];
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        std::snprintf(hex, sizeof hex, "%02x", unsigned(bytes[i]));
        text += hex;
    }
    return text;
}

} // namespace UUIDGenerator

namespace qkn {

namespace {
std::unique_ptr<CalcEngineMgr> gInstance;
CalcEngineMgr::Factory gFactory;
} // namespace

CalcEngineConfig::~CalcEngineConfig() = default;
std::string CalcEngineConfig::GetTaxYear() { return {}; }

CalcEngineMgr::~CalcEngineMgr() = default;

CalcEngineMgr* CalcEngineMgr::CreateInstance(CalcEngineConfig& config, qknLogging::IQKNLogger* logger,
                                             std::shared_ptr<UUIDGenerator::GenerateUUUID> uuids)
{
    if (!gInstance && gFactory)
        gInstance = gFactory(config, logger, std::move(uuids));
    return gInstance.get();
}

void CalcEngineMgr::DestroyInstance() { gInstance.reset(); }

CalcEngineMgr* CalcEngineMgr::GetInstance() { return gInstance.get(); }

CalcEngineMgr::Factory CalcEngineMgr::SetFactory(Factory factory)
{
    std::swap(gFactory, factory);
    return factory;
}

} // namespace qkn
