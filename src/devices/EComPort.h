#pragma once
// The one error the device classes raise: a serial port or a TCP connection that cannot be
// opened, read, written or configured. The text is the operator's message.
#include <stdexcept>

namespace devices {

class EComPort : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace devices
