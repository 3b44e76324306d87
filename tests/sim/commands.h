// APDUs for the simulator's own tests, built without the module's code.
#pragma once

#include <string_view>

#include "sim/fields.h"

namespace sim {

using Fields = FieldWriter;

inline Bytes Text(std::string_view theText) {
    return {theText.begin(), theText.end()};
}

inline Bytes Apdu(uint8_t theCommand, Fields theFields = {}) {
    const Bytes body = Fields().U8(1).U8(theCommand).Put(theFields.Finish()).Finish();
    Fields apdu;
    apdu.U32(0x81);
    if (body.size() <= UINT8_MAX) {
        apdu.U8Prefixed(body);
    } else {
        apdu.U8(0).U16Prefixed(body);
    }
    return apdu.U8(0).U16(1302).Finish();
}

inline Fields Pin(std::string_view thePin) {
    return Fields().U8Prefixed(Text(thePin));
}

/// The fields of command 0x30.
inline Fields Initialisation(std::string_view theSoPin) {
    return Pin(theSoPin).U8Prefixed(Bytes(32)).U8Prefixed(Bytes(32, 'L'));
}

inline Status StatusOf(const Bytes& theAnswer) {
    return static_cast<Status>(theAnswer.at(1));
}

inline Bytes PayloadOf(const Bytes& theAnswer) {
    return {theAnswer.begin() + 2, theAnswer.end() - 2};
}

}  // namespace sim
