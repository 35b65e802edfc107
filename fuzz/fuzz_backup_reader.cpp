// The progress backup reader on arbitrary file content. Whatever it accepts
// must survive being written and read again unchanged.
#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzCheck.h"
#include "save/SaveClass.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    std::string error;
    auto record = ReadSaveClass(std::span<const std::uint8_t>(data, size), &error);
    FUZZ_CHECK(record.has_value() == error.empty());
    if (!record)
        return 0;
    auto again = ReadSaveClass(WriteSaveClass(*record));
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *record);
    return 0;
}
