// GistMgr: the gist library's gists, versions and calls, and its status codes as exceptions.

#include "Src/QKN/CalcEngine/src/GistMgr.h"

#include "Src/QKN/CalcEngine/src/GistAllocate.h"
#include "Src/QKN/CalcEngine/src/GistLibraryLoader.h"
#include "Src/QKN/CalcEngine/src/GistValueRecords.h"
#include "Src/QKN/CalcEngine/src/SharedLibLoader.h"
#include "Src/QKN/CalcEngine/src/StringValue.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace qkn {

namespace {

void FreePairs(GistTextPair* pairs, int32_t count)
{
    if (pairs == nullptr)
        return;
    for (int32_t i = 0; i < count; ++i) {
        std::free(pairs[i].first);
        std::free(pairs[i].second);
    }
    std::free(pairs);
}

GistTextPair* BuildPairs(const std::vector<std::pair<std::string, std::string>>& list, int32_t& count)
{
    count = 0;
    auto* pairs = GistZeroed<GistTextPair>(list.size());
    try {
        for (const auto& [first, second] : list) {
            pairs[count].first = DuplicateGistText(first);
            ++count;
            pairs[count - 1].second = DuplicateGistText(second);
        }
    } catch (...) {
        FreePairs(pairs, count);
        count = 0;
        throw;
    }
    return pairs;
}

int32_t KindForLibrary(int32_t nodeKind)
{
    return nodeKind >= 0 && nodeKind <= 4 ? nodeKind + 1 : 0;
}

struct ValidationRequestHolder {
    GistValidationRequest request{};
    ~ValidationRequestHolder()
    {
        std::free(request.gistName);
        std::free(request.nodeId);
        FreePairs(request.roleInputs, request.roleInputCount);
    }
};

std::string TextOf(const char* text)
{
    return text == nullptr ? std::string() : std::string(text);
}

} // namespace

// Made only once the library has loaded.
GistMgr::GistMgr() = default;

GistMgr::~GistMgr() = default;

GistMgr& GistMgr::GetInstance()
{
    std::string absence;
    GistMgr* instance = TryGetInstance(absence);
    if (instance == nullptr)
        throw SharedLibLoader::CannotLoadSharedLibException(absence);
    return *instance;
}

GistMgr* GistMgr::TryGetInstance(std::string& absence)
{
    static std::unique_ptr<GistMgr> instance;
    if (!instance) {
        Gist_InitializeGistLibrary();
        if (!qkn::TryLoadGistLibrary(absence))
            return nullptr;
        instance.reset(new GistMgr());
    }
    return instance.get();
}

int32_t GistMgr::GetNumberOfGists()
{
    Gist_InitializeGistLibrary();
    return Gist_GetNumberOfGists();
}

std::string GistMgr::GetGistDefinition(int32_t index)
{
    Gist_InitializeGistLibrary();
    return TextOf(Gist_GetGistDefinition(index));
}

int32_t GistMgr::GetInterfaceVersion()
{
    Gist_InitializeGistLibrary();
    return Gist_GetInterfaceVersion();
}

int32_t GistMgr::GetGistVersion()
{
    Gist_InitializeGistLibrary();
    return Gist_GetGistVersion();
}

int32_t GistMgr::GetOldestSupportedGistVersion()
{
    Gist_InitializeGistLibrary();
    return Gist_GetOldestSupportedGistVersion();
}

void GistMgr::LoadGistLibrary()
{
    Gist_InitializeGistLibrary();
    qkn::LoadGistLibrary();
}

void GistMgr::FreeCalcOutputData(GistCalcOutput* output)
{
    Gist_InitializeGistLibrary();
    Gist_FreeCalcOutputData(output);
}

void GistMgr::FreeValidationResults(GistValidationResults* results)
{
    Gist_InitializeGistLibrary();
    Gist_FreeValidationResults(results);
}

void GistCallFailure::Throw() const
{
    switch (status) {
    case GIST_STATUS_MISSING_GIST: throw DLL::MissingGistException(message);
    case GIST_STATUS_CONVERSION: throw DLL::ConversionException(message);
    case GIST_STATUS_CALCULATION: throw DLL::GistCalculationException(message);
    default: throw DLL::GistDLLException(message);
    }
}

namespace {

// One block a thread keeps for its requests: every calculated node makes one, and a block made and
// freed each time takes the heap's slow path once it is of a large size, a cost that grows with an
// employer's heap. Lent to one request at a time (a second one alive at once gets its own block);
// kept up to kKeptRequestBytes, so a rare huge request is not held for the thread's life.
struct KeptRequestBlock {
    std::unique_ptr<char[]> block;
    size_t capacity = 0;
    bool lent = false;
};
thread_local KeptRequestBlock tKeptRequest;
constexpr size_t kKeptRequestBytes = 64 * 1024;

} // namespace

GistCalcRequestBlock::Borrowed::~Borrowed()
{
    if (held)
        tKeptRequest.lent = false;
}

GistCalcRequestBlock::GistCalcRequestBlock(const std::string& nodeId, const std::string& gistName,
                                           const std::vector<GistInputView>& inputs,
                                           const std::map<std::string, std::string>& extraValues)
{
    // An input without a value goes as a blank text.
    const StringValue blank;
    const auto valueOf = [&](const GistInputView& input) -> const Value& {
        return input.value != nullptr ? *input.value : blank;
    };
    // Sized first, so no pointer into the block moves while it is filled.
    size_t pairs = extraValues.size(), values = 0, texts = nodeId.size() + gistName.size() + 2;
    for (const GistInputView& input : inputs) {
        pairs += input.levels->size();
        values += GistRecordInPlaceBytes(valueOf(input));
        texts += input.roleName->size() + input.nodeId->size() + 2;
        for (const auto& [first, second] : *input.levels)
            texts += first.size() + second.size() + 2;
    }
    for (const auto& [first, second] : extraValues)
        texts += first.size() + second.size() + 2;
    const size_t records = inputs.size() * sizeof(GistInputRecord), pairBytes = pairs * sizeof(GistTextPair);
    mSize = records + pairBytes + values + texts;
    KeptRequestBlock& kept = tKeptRequest;
    if (!kept.lent && mSize <= kKeptRequestBytes) {
        if (kept.capacity < mSize) {
            const size_t capacity = std::min(kKeptRequestBytes, std::max(mSize, 2 * kept.capacity));
            kept.block.reset(new char[capacity]);
            kept.capacity = capacity;
        }
        kept.lent = mBorrowed.held = true;
        mBlock = kept.block.get();
        // Zeroed as a fresh block is: the texts take their terminating zeros from it.
        std::memset(mBlock, 0, mSize);
    } else {
        mOwned.reset(new char[mSize]());
        mBlock = mOwned.get();
    }
    char* nextPair = mBlock + records;
    char* nextValue = nextPair + pairBytes;
    char* nextText = nextValue + values;
    const auto text = [&](const std::string& from) {
        char* at = nextText;
        std::memcpy(at, from.data(), from.size());
        nextText += from.size() + 1;
        return at;
    };
    const auto pairList = [&](const auto& list, int32_t& count) {
        auto* out = reinterpret_cast<GistTextPair*>(nextPair);
        nextPair += list.size() * sizeof(GistTextPair);
        count = 0;
        for (const auto& [first, second] : list) {
            out[count].first = text(first);
            out[count].second = text(second);
            ++count;
        }
        return out;
    };
    const auto valueRecord = [&](const Value& value) {
        const size_t bytes = GistRecordInPlaceBytes(value);
        if (bytes == 0)
            return ValueToGistRecord(value);
        GistValueRecord* placed = PlaceGistRecord(value, nextValue);
        nextValue += bytes;
        return placed;
    };
    request.nodeId = text(nodeId);
    request.gistName = text(gistName);
    request.inputs = reinterpret_cast<GistInputRecord*>(mBlock);
    try {
        for (const GistInputView& input : inputs) {
            GistInputRecord& record = request.inputs[request.inputCount++];
            record.roleName = text(*input.roleName);
            record.nodeId = text(*input.nodeId);
            record.value = valueRecord(valueOf(input));
            record.nodeKind = KindForLibrary(input.nodeKind);
            record.flag = input.flag ? 1 : 0;
            record.levels = pairList(*input.levels, record.levelCount);
        }
    } catch (...) {
        FreeValues();
        throw;
    }
    request.extraValues = pairList(extraValues, request.extraValueCount);
}

void GistCalcRequestBlock::FreeValues()
{
    // Only the records made apart from the block are released.
    const auto begin = reinterpret_cast<uintptr_t>(mBlock);
    for (int32_t i = 0; i < request.inputCount; ++i)
        if (reinterpret_cast<uintptr_t>(request.inputs[i].value) - begin >= mSize)
            FreeGistValueRecord(request.inputs[i].value);
    request.inputCount = 0;
}

GistCalcRequestBlock::~GistCalcRequestBlock() { FreeValues(); }

ValuePtr GistMgr::Calculate(const std::string& nodeId, const std::string& gistName,
                            const std::vector<GistInput>& inputs, const std::map<std::string, std::string>& extraValues,
                            GistConfigEntry* config, int32_t configCount, const GistNamedValueSink& sink,
                            GistExplanationReceiver* receiver)
{
    GistCallFailure failure;
    ValuePtr result = Calculate(nodeId, gistName, inputs, extraValues, config, configCount, sink, receiver, failure);
    if (failure.Failed())
        failure.Throw();
    return result;
}

ValuePtr GistMgr::Calculate(const std::string& nodeId, const std::string& gistName,
                            const std::vector<GistInput>& inputs, const std::map<std::string, std::string>& extraValues,
                            GistConfigEntry* config, int32_t configCount, const GistNamedValueSink& sink,
                            GistExplanationReceiver* receiver, GistCallFailure& failure)
{
    std::vector<GistInputView> views;
    views.reserve(inputs.size());
    for (const GistInput& input : inputs)
        views.push_back({&input.roleName, &input.nodeId, input.value.get(), input.nodeKind, input.flag, &input.levels});
    return CalculateWith(nodeId, gistName, views, extraValues, config, configCount, sink, receiver, failure);
}

ValuePtr GistMgr::CalculateWith(const std::string& nodeId, const std::string& gistName,
                                const std::vector<GistInputView>& inputs,
                                const std::map<std::string, std::string>& extraValues, GistConfigEntry* config,
                                int32_t configCount, const GistNamedValueSink& sink, GistExplanationReceiver* receiver)
{
    GistCallFailure failure;
    ValuePtr result =
        CalculateWith(nodeId, gistName, inputs, extraValues, config, configCount, sink, receiver, failure);
    if (failure.Failed())
        failure.Throw();
    return result;
}

ValuePtr GistMgr::CalculateWith(const std::string& nodeId, const std::string& gistName,
                                const std::vector<GistInputView>& inputs,
                                const std::map<std::string, std::string>& extraValues, GistConfigEntry* config,
                                int32_t configCount, const GistNamedValueSink& sink, GistExplanationReceiver* receiver,
                                GistCallFailure& failure)
{
    Gist_InitializeGistLibrary();
    ValuePtr result;
    GistCalcOutput* output = nullptr;
    int32_t status = GIST_STATUS_OK;
    {
        GistCalcRequestBlock holder(nodeId, gistName, inputs, extraValues);
        GistCalcRequest& request = holder.request;
        request.config = config;
        request.configCount = configCount;
        request.explain = receiver != nullptr && receiver->WantsExplanation() ? 1 : 0;
        status = Gist_Calculate(&request, &output);
        request.config = nullptr;
    }
    std::string message;
    try {
        if (status == GIST_STATUS_OK) {
            if (output == nullptr || output->result == nullptr)
                throw DLL::GistDLLException("Gist library gave no result");
            ReadCalcOutput(*output, result, sink, receiver);
        } else if (output != nullptr) {
            message = TextOf(output->errorMessage);
        }
    } catch (...) {
        Gist_InitializeGistLibrary();
        Gist_FreeCalcOutputData(output);
        throw;
    }
    Gist_InitializeGistLibrary();
    Gist_FreeCalcOutputData(output);
    if (status != GIST_STATUS_OK) {
        failure.status = status;
        failure.message = std::move(message);
        return nullptr;
    }
    return result;
}

void GistMgr::ReadCalcOutput(const GistCalcOutput& output, ValuePtr& result, const GistNamedValueSink& sink,
                             GistExplanationReceiver* receiver)
{
    result = GistRecordToValue(*output.result);
    if (output.namedValueCount > 0 && output.namedValues != nullptr) {
        for (int32_t i = 0; i < output.namedValueCount; ++i) {
            const GistNamedValue& named = output.namedValues[i];
            if (named.value == nullptr)
                continue;
            ValuePtr value = GistRecordToValue(*named.value);
            if (sink)
                sink(TextOf(named.name), value);
        }
    }
    if (receiver == nullptr || !receiver->WantsExplanation())
        return;
    receiver->SetScenario(TextOf(output.explanation));
    std::string skipTo = TextOf(output.skipTo);
    if (!skipTo.empty())
        receiver->SetExplanationSkipTo(skipTo);
    if (output.pertinentData != nullptr) {
        for (int32_t i = 0; i < output.pertinentDataCount; ++i)
            receiver->AddPertinentData(TextOf(output.pertinentData[i].first), TextOf(output.pertinentData[i].second));
    }
}

void GistMgr::Validate(const std::string& gistName, const std::string& nodeId,
                       const std::vector<std::pair<std::string, std::string>>& roleInputs, GistConfigEntry* config,
                       int32_t configCount)
{
    Gist_InitializeGistLibrary();
    GistValidationResults* results = nullptr;
    int32_t status = 0;
    {
        ValidationRequestHolder holder;
        GistValidationRequest& request = holder.request;
        request.gistName = DuplicateGistText(gistName);
        request.nodeId = DuplicateGistText(nodeId);
        request.roleInputs = BuildPairs(roleInputs, request.roleInputCount);
        request.config = config;
        request.configCount = configCount;
        status = Gist_Validate(&request, &results);
    }
    std::string message = status != 0 && results != nullptr ? TextOf(results->message) : std::string();
    Gist_InitializeGistLibrary();
    Gist_FreeValidationResults(results);
    if (status != 0)
        throw DLL::GistValidationException(message);
}

} // namespace qkn
