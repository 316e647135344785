// An installer record: fields 0..count, each a text or null. Field 0 is the
// format template. Integers from the database arrive as their decimal text.
// A field is kept compact: a log line made of a link list is megabytes long.
#pragma once

#include <mutex>
#include <optional>
#include <vector>

#include "CompactText.h"

namespace standin {

struct MsiRecord {
    explicit MsiRecord(unsigned fieldCount) : fields(fieldCount + 1) {}

    // Guards `fields`: a handle can be used from any thread.
    mutable std::mutex lock;
    std::vector<std::optional<CompactText>> fields;
};

}  // namespace standin
