// From a saved employer return to the e-file wrapper in memory: the wrapper
// requests of the return's bytes (the filing copy stored and compressed, its
// FormML appended), the wrapper built from them and written out, for the
// 2,000- and the 20,000-employee employer. Every step is linear in the W-2
// copies, compression included: the 20,000 run should stay within 12 times
// the 2,000 run.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "Bench/EmployerFixture.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/SS/EFConv/efEntCvL.h"
#include "Src/High/SS/EFiling/efWrpMgr.h"
#include "Src/High/SS/EFiling/zefWrapperRequest.h"
#include "Src/High/SS/EFiling/zefWrapperRequestListFactory.h"

namespace {

using Factory = zefWrapperRequestListFactory;

// One open employer return per size, marked for e-filing, with its saved bytes.
class Returns {
public:
    // mWorld is a member, so the template and the entity list already exist when this body runs.
    // Both registrations are done before Get can open a return.
    Returns()
    {
        zefRegisterEntityConversionListClass();
        zpError error(0);
        zccValue::RegisterDefaultTable(error);
        employerbench::Check(error, "the value table");
    }
    // The two halves describe the same return and are used together: the request factory reads the
    // bytes, while BuildWrapper takes the open entity.
    struct Return {
        std::unique_ptr<zccEntity> entity;
        std::string bytes;
    };
    // Builds a size on its first request and keeps it, so later calls of the benchmark function do
    // not store it again. References into the map stay valid when another size is added, and a
    // throw while building leaves no entry behind.
    Return& Get(uint16_t copies)
    {
        auto found = mReturns.find(copies);
        if (found != mReturns.end())
            return found->second;
        Return open;
        open.entity = mWorld.NewEntity();
        zccValueFormSet* set = mWorld.Fill(*open.entity, copies);
        zpError error(0);
        {
            zccValueLoader loader(set);
            // Both marks are set before Store, so the saved bytes carry them as well as the open
            // entity.
            loader.SetFieldText(error, zctFormID("SUMWKSER"), zctFormID("EFILE"), zpString("1"), 0, 1, 0);
            loader.SetFieldText(error, zctFormID("SUMWKSER"), zctFormID("EFCLASS"), zpString("21"), 0, 1, 0);
        }
        employerbench::Check(error, "marking the return");
        zosOMStream out(error, 1 << 20, zosStream::kBinary | zosStream::kOutput);
        open.entity->Store(error, out, nullptr, 0, 1, nullptr, nullptr, 0);
        employerbench::Check(error, "storing the return");
        out.Flush();
        // Copied out because the stream and its target end with this call.
        open.bytes.assign(reinterpret_cast<const char*>(out.GetTarget()->GetData()), out.GetTarget()->GetLength());
        return mReturns[copies] = std::move(open);
    }

private:
    employerbench::EmployerWorld mWorld;
    // Declared after mWorld and so destroyed before it: the entities go while their entity list
    // still exists.
    std::map<uint16_t, Return> mReturns;
};

Returns& Shared()
{
    static Returns returns;
    return returns;
}

void BM_WrapperFromReturn(benchmark::State& state)
{
    const uint16_t copies = uint16_t(state.range(0));
    Returns::Return& open = Shared().Get(copies);
    size_t wrapperBytes = 0;
    size_t payloadBytes = 0;
    for (auto _ : state) {
        zpError error(0);
        Factory::RequestList requests(true);
        // A new stream each turn starts again at the first byte of the saved return.
        zosIMStream input(open.bytes.data(), uint32_t(open.bytes.size()), zosStream::kBinary | zosStream::kInput);
        Factory factory(open.entity->GetEntityList());
        // One saved return has to give exactly one request; GetAt(0) below relies on it. Each way
        // out of the turn deletes the requests.
        if (factory.GetEFWrapperRequests(error, &input, &requests).IsError() || requests.GetCount() != 1) {
            Factory::DeleteRequests(requests);
            state.SkipWithError("no wrapper request");
            break;
        }
        payloadBytes = requests.GetAt(0)->mPayloadLength;
        {
            zefWrapperMgr manager(1, zpString("BENCH"), zpString("ERO"), nullptr, 0);
            zosOMStream wrapper(error, 1 << 20, zosStream::kBinary | zosStream::kOutput);
            // The wrapper is written only if building it succeeded, as the second call is skipped
            // after an error.
            if (manager.BuildWrapper(error, open.entity.get(), requests).IsError() ||
                manager.WriteWrapper(error, wrapper).IsError()) {
                Factory::DeleteRequests(requests);
                state.SkipWithError("the wrapper failed");
                break;
            }
            wrapper.Flush();
            wrapperBytes = wrapper.GetTarget()->GetLength();
        }
        Factory::DeleteRequests(requests);
    }
    // The inverted rate is the time per W-2: 20,000 copies in a turn of 2 s are 10,000 a second,
    // shown as 100 microseconds.
    state.counters["per_w2"] =
        benchmark::Counter(double(copies), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["return_bytes"] = double(open.bytes.size());
    state.counters["payload_bytes"] = double(payloadBytes);
    state.counters["wrapper_bytes"] = double(wrapperBytes);
}
BENCHMARK(BM_WrapperFromReturn)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
