// The text fields of the PKCS#11 information structures.
#pragma once

#include <algorithm>
#include <string_view>

#include "pel2/pel/buffer.h"

namespace ulpk {

/// Fills the field with the text, cut or padded with blanks, and no terminator.
inline void PutPaddedText(pel::MutableByteView theField, pel::ByteView theText) {
    std::ranges::fill(theField, ' ');
    std::copy_n(theText.begin(), std::min(theText.size(), theField.size()), theField.begin());
}

inline void PutPaddedText(pel::MutableByteView theField, std::string_view theText) {
    PutPaddedText(theField, pel::AsBytes(theText));
}

}  // namespace ulpk
