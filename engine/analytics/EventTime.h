#pragma once
#include <string>

#include "engine/core/DateTime.h"

namespace eng {

// Times of analytics records: ISO 8601 local time with the offset from UTC
// ("2024-05-01T14:03:07.250+02:00"), so a receiver in another zone reads the same instant.
class EventTime {
public:
    // The local time with the machine's current offset.
    static std::string Stamp(DateTime local);
    // "+02:00": the machine's offset from UTC now.
    static std::string LocalOffset();
    // A stored time as ISO 8601 with offset. Rows written before times carried an offset
    // ("2024-05-01 14:03:07.250") get the current one: the best guess left for them.
    static std::string WithOffset(const std::string& stored);
};

}  // namespace eng
