// qkn::GistMgr: the one object the engine talks to the gist library through,
// and the DLL:: exceptions its status codes become.
#pragma once

#include "Src/QKN/CalcEngine/src/GistRecords.h"
#include "Src/QKN/CalcEngine/src/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace DLL {

class GistDLLException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class MissingGistException : public GistDLLException {
public:
    using GistDLLException::GistDLLException;
};
class ConversionException : public GistDLLException {
public:
    using GistDLLException::GistDLLException;
};
class GistCalculationException : public GistDLLException {
public:
    using GistDLLException::GistDLLException;
};
class GistValidationException : public GistDLLException {
public:
    using GistDLLException::GistDLLException;
};

} // namespace DLL

namespace qkn {

// One input of a calculation as the request carries it.
struct GistInput {
    std::string roleName;
    std::string nodeId;
    ValuePtr value;
    int32_t nodeKind = 2;
    bool flag = false;
    std::vector<std::pair<std::string, std::string>> levels;
};

// One input as a call reads it, borrowed from what holds it for the call (a null value is a blank text).
struct GistInputView {
    const std::string* roleName = nullptr;
    const std::string* nodeId = nullptr;
    const Value* value = nullptr;
    int32_t nodeKind = 2;
    bool flag = false;
    const std::vector<std::pair<std::string, std::string>>* levels = nullptr;
};

// The request of one calculation call: its records, pair arrays and texts laid out in one block
// it owns (the library only reads a request during the call), the input values' records too but
// for multi-copy values, which get records of their own. The texts are the bytes of the strings
// given, each with a terminating zero.
class GistCalcRequestBlock {
public:
    GistCalcRequestBlock(const std::string& nodeId, const std::string& gistName,
                         const std::vector<GistInputView>& inputs, const std::map<std::string, std::string>& extraValues);
    ~GistCalcRequestBlock();
    GistCalcRequestBlock(const GistCalcRequestBlock&) = delete;
    GistCalcRequestBlock& operator=(const GistCalcRequestBlock&) = delete;

    GistCalcRequest request{};

private:
    void FreeValues();

    // The thread's kept block, lent to one request at a time (see GistMgr.cpp).
    struct Borrowed {
        bool held = false;
        ~Borrowed();
    };

    std::unique_ptr<char[]> mOwned;
    char* mBlock = nullptr;
    size_t mSize = 0;
    Borrowed mBorrowed;
};

// What a calculation hands back besides its result.
class GistExplanationReceiver {
public:
    virtual ~GistExplanationReceiver() = default;
    virtual bool WantsExplanation() const = 0;
    virtual void SetScenario(const std::string& id) = 0;
    virtual void SetExplanationSkipTo(const std::string& id) = 0;
    virtual void AddPertinentData(const std::string& key, const std::string& value) = 0;
};

using GistNamedValueSink = std::function<void(const std::string&, ValuePtr)>;

// A failed status of the library, held for a caller that clears the failure on the spot: the
// exception Calculate would throw for it costs an unwinding through the whole calculation (issue #234).
struct GistCallFailure {
    // The engine's own failures held the same way (a value of the wrong kind) take this status.
    static constexpr int32_t kEngineFailure = -1;
    int32_t status = 0;
    std::string message;
    bool Failed() const noexcept { return status != 0; }
    // The exception Calculate throws for the status, with the same text.
    [[noreturn]] void Throw() const;
};

class GistMgr {
public:
    virtual ~GistMgr();

    // Created (and the library loaded) on first use; a failing load keeps no instance.
    static GistMgr& GetInstance();
    // As GetInstance, but no library file found is an answer: null, with the
    // text GetInstance throws in absence; other failures throw as there.
    static GistMgr* TryGetInstance(std::string& absence);

    int32_t GetNumberOfGists();
    std::string GetGistDefinition(int32_t index);
    int32_t GetInterfaceVersion();
    int32_t GetGistVersion();
    int32_t GetOldestSupportedGistVersion();

    // The configuration array stays the caller's.
    ValuePtr Calculate(const std::string& nodeId, const std::string& gistName, const std::vector<GistInput>& inputs,
                       const std::map<std::string, std::string>& extraValues, GistConfigEntry* config,
                       int32_t configCount, const GistNamedValueSink& sink, GistExplanationReceiver* receiver);
    // As above, but a failed status of the library is held in failure (the result null) instead of
    // thrown; every other failure throws as above.
    ValuePtr Calculate(const std::string& nodeId, const std::string& gistName, const std::vector<GistInput>& inputs,
                       const std::map<std::string, std::string>& extraValues, GistConfigEntry* config,
                       int32_t configCount, const GistNamedValueSink& sink, GistExplanationReceiver* receiver,
                       GistCallFailure& failure);
    // The two above on borrowed inputs: what a caller holding them anyway need not copy.
    ValuePtr CalculateWith(const std::string& nodeId, const std::string& gistName,
                           const std::vector<GistInputView>& inputs,
                           const std::map<std::string, std::string>& extraValues, GistConfigEntry* config,
                           int32_t configCount, const GistNamedValueSink& sink, GistExplanationReceiver* receiver);
    ValuePtr CalculateWith(const std::string& nodeId, const std::string& gistName,
                           const std::vector<GistInputView>& inputs,
                           const std::map<std::string, std::string>& extraValues, GistConfigEntry* config,
                           int32_t configCount, const GistNamedValueSink& sink, GistExplanationReceiver* receiver,
                           GistCallFailure& failure);
    // Throws DLL::GistValidationException with the library's message.
    void Validate(const std::string& gistName, const std::string& nodeId,
                  const std::vector<std::pair<std::string, std::string>>& roleInputs, GistConfigEntry* config,
                  int32_t configCount);

    void LoadGistLibrary();
    void FreeCalcOutputData(GistCalcOutput* output);
    void FreeValidationResults(GistValidationResults* results);

private:
    GistMgr();
    void ReadCalcOutput(const GistCalcOutput& output, ValuePtr& result, const GistNamedValueSink& sink,
                        GistExplanationReceiver* receiver);
};

} // namespace qkn
