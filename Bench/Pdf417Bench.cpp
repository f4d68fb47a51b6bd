// A PDF417 symbol of 1,000 bytes: our kit's encode, pattern and bitmap beside
// zint's own encode and one-pixel-a-module buffer of the same data.
#include <benchmark/benchmark.h>

#include <zint.h>

#include <string>

#include "Src/High/SS/Image/ifPrtImg.h"
#include "Src/Low/AT/Image/iBarBmp.h"

namespace {

// Each row is 33 bytes, so the loop stops after 31 rows (1,023 bytes) and the resize cuts the last
// row to its first 10, giving exactly 1,000 bytes. The running number keeps the rows from being
// identical.
std::string Data()
{
    std::string data;
    for (int i = 0; data.size() < 1000; ++i)
        data += "W2 2025 EMPLOYEE " + std::to_string(100000 + i) + " 12345.67\r";
    data.resize(1000);
    return data;
}

void BM_KitToBitmap(benchmark::State& state)
{
    // Built outside the timed loop, so only the encoding is measured.
    const std::string data = Data();
    const char* texts[12] = {"0"};
    for (auto _ : state) {
        // A new bitmap and error for each turn keep one turn's result out of the next.
        zifDynamicBitmap bitmap;
        zpError err(0);
        zFormPrintImage::EncodePDF417Symbol(err, bitmap, reinterpret_cast<const uint8_t*>(data.data()),
                                            uint32_t(data.size()), texts);
        if (err.IsError())
            state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(bitmap.GetBits());
    }
}
BENCHMARK(BM_KitToBitmap);

void BM_ZintBuffer(benchmark::State& state)
{
    const std::string data = Data();
    for (auto _ : state) {
        // Creating and deleting the symbol are part of the time, as the bitmap's lifetime is in
        // the kit's loop.
        zint_symbol* symbol = ZBarcode_Create();
        symbol->symbology = BARCODE_PDF417;
        symbol->input_mode = DATA_MODE;
        symbol->scale = 0.5f;  // one pixel a module
        ZBarcode_Encode_and_Buffer(symbol, reinterpret_cast<const unsigned char*>(data.data()), int(data.size()), 0);
        benchmark::DoNotOptimize(symbol->bitmap);
        ZBarcode_Delete(symbol);
    }
}
BENCHMARK(BM_ZintBuffer);

}  // namespace
