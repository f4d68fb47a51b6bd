// Feeds the bytes to the XML data source as MeF input and runs its reads and
// the output writing over them. Bad input must end in the engine's coded
// exceptions, never a crash.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "Src/QKN/CalcEngine/src/OutputElementTypes.h"
#include "Src/QKN/CalcEngine/src/PostProcessing.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"
#include "Src/QKN/CalcEngine/src/Value.h"
#include "Src/QKN/CalcEngine/src/XMLQKNDataSource.h"

// Marks one form path as multi-copy with one field under it, then asks the XML source for single
// values, copies and primitives before it sets a calculated value and writes the output. The calls
// share one try block, so the first exception skips the rest, and an input reaches the later calls
// only by getting through the earlier ones. The type table is built outside that block, so it
// outlives the source that is given its address.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    qkn::OutputElementTypes types("Return", "urn:test");
    qkn::OutputElementTypes::NodeRecord w2;
    w2.multiCopy = true;
    w2.nodeType = qkn::OutputElementTypes::NODE_FORM;
    types.SetNode("/Return/ReturnData/IRSW2", w2);
    qkn::OutputElementTypes::NodeRecord wages;
    wages.sequence = 1;
    types.SetNode("/Return/ReturnData/IRSW2/WagesAmt", wages);
    qkn::NodePostProcessing post;
    post.SetRounder(qkn::RounderFactory::GetInstance().GetNoOpRounder());
    try {
        qkn::XMLQKNDataSource source(text, &types, qkn::ExtraDataForFiling(), nullptr);
        source.IsInput("/Return/ReturnData/IRSW3/TotalWagesAmt");
        source.GetValue("/Return/ReturnData/IRSW3/TotalWagesAmt", qkn::NUMERIC_TYPE, post);
        source.GetValue("/Return/ReturnData/IRSW3/ThirdPartySickPayInd[@covered]", qkn::BOOLEAN_TYPE, post);
        source.GetMultiCopyValue("/Return/ReturnData/IRSW2/WagesAmt", qkn::STRING_TYPE, post,
                                 {"Return/ReturnData/IRSW2"});
        // Month and TipsAmt have no node in the type table, unlike IRSW2 and WagesAmt, so this
        // two-level path goes beyond what the types describe.
        source.GetMultiCopyValue("/Return/ReturnData/IRSW2/Month/TipsAmt", qkn::STRING_TYPE, post,
                                 {"Return/ReturnData/IRSW2", "Month"});
        source.GetMultiCopyPrimitiveValue("/Return/ReturnData/IRSW2/WagesAmt", qkn::STRING_TYPE, post, nullptr);
        // Set before WriteOutputs, so that the writing meets a calculated value as well as the
        // input's own text.
        source.SetCalculatedValue("/Return/ReturnData/IRSW2/WagesAmt", qkn::CreateValue(qkn::STRING_TYPE, "1", post));
        std::string written;
        source.WriteOutputs(written, text);
    } catch (const qkn::CalcException&) {
    } catch (const std::runtime_error&) {
    }
    return 0;
}
