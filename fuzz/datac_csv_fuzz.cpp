// Fuzzes the CSV reader of the data compiler: any text gives records or a DatacError.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "tools/datac/csv_reader.h"
#include "tools/datac/datac_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        auto records = datac::ParseCsv(fuzzsupport::Text(data, size), "fuzz.csv");
        for (auto& record : records)
            if (record.line < 1) __builtin_trap();  // every record starts on a real line
    } catch (const datac::DatacError&) {
    }
    return 0;
}
