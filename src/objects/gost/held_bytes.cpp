// Joining held bytes and new input, also when the host gives one buffer for input and output.
#include "objects/gost/held_bytes.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "orbcrypt/words.h"

namespace orb {

void HeldBytes::Append(pel::ByteView theBytes) {
    std::ranges::copy(theBytes, bytes_.begin() + count_);
    count_ += theBytes.size();
}

pel::ByteView HeldBytes::TakeBlocks(pel::ByteView theInput, pel::MutableByteView theRoom) {
    if (theRoom.empty()) {
        Append(theInput);
        return {};
    }

    // The tail is saved first: in a shared buffer, the bytes that move up to make room for the head run over it.
    const Scratch<HeldBytes> head{std::exchange(*this, {})};
    const pel::ByteView body = theInput.first(theRoom.size() - head.count_);
    Append(theInput.subspan(body.size()));
    if (head.count_ == 0) return body;

    std::memmove(theRoom.data() + head.count_, body.data(), body.size());
    std::ranges::copy(head.Get(), theRoom.begin());
    return theRoom;
}

}  // namespace orb
