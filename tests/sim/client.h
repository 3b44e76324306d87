// A bare PC/SC client, for whichever library the program is given.
#pragma once

#include <string>

#include "sim/bytes.h"

namespace sim {

/// A context and a connection. Results are the service's codes.
class Client {
public:
    static constexpr uint32_t kT0 = 1;
    static constexpr uint32_t kT1 = 2;

    Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    ~Client();

    /// This and GetAttribute leave their result in `text`, with "|" for every zero.
    uint32_t ListReaders();
    uint32_t Connect(const char* theReader = "Ulvaris UlvarKey 00 00", uint32_t theProtocol = kT1);
    uint32_t Reconnect() const;
    uint32_t Begin() const;
    uint32_t End() const;
    uint32_t GetAttribute(uint32_t theId);
    uint32_t Send(const Bytes& theApdu);

    uint32_t established;
    std::string text;
    Bytes answer;

private:
    uintptr_t context_ = 0;
    uintptr_t card_ = 0;
    uint32_t protocol_ = kT1;
};

}  // namespace sim
