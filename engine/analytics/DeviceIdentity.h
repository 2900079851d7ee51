#pragma once
#include <string>

namespace eng {

// A stable identifier of this device for this app: 32 hexadecimal digits.
class DeviceIdentity {
public:
    static std::string UniqueIdentifier();
};

}  // namespace eng
