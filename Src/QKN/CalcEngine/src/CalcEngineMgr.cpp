#include "Src/QKN/CalcEngine/src/CalcEngineMgr.h"

#include <cstdio>
#include <utility>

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
