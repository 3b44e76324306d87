// Writing a list of numbers for the token.
#include "objects/rsa/number_list.h"

#include <algorithm>
#include <utility>

#include "cryptoki/exception.h"
#include "support/byte_order.h"

namespace orb {

qor::SafeBuffer EncodeNumberList(std::span<const pel::ByteView> theNumbers) {
    size_t size = 0;
    for (const pel::ByteView number : theNumbers) {
        ulpk::Require(std::in_range<uint16_t>(number.size()), CKR_ATTRIBUTE_VALUE_INVALID);
        size += kNumberLengthSize + number.size();
    }

    qor::SafeBuffer list(size);
    uint8_t* next = list.data();
    for (const pel::ByteView number : theNumbers) {
        qor::PutUInt16InOrder(qor::ByteOrder::kBigEndian, static_cast<uint16_t>(number.size()), next);
        next = std::ranges::copy(number, next + kNumberLengthSize).out;
    }
    return list;
}

}  // namespace orb
