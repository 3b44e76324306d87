// The host's output buffer, and the PKCS#11 rule on output lengths.
#pragma once

#include <algorithm>

#include "cryptoki/cryptoki.h"
#include "pel2/pel/buffer.h"

namespace ulpk {

/// Fill and Deliver always report the length. They do the work only when there is room for its result, and answer
/// false when the buffer is too small.
class Output {
public:
    Output(CK_BYTE* theData, CK_ULONG& theLength) : data_(theData), length_(&theLength) {}

    bool IsLengthQuery() const { return data_ == nullptr; }

    /// For a result of known size: theWrite gets exactly that much of the host's buffer.
    template <class Write>
    bool Fill(size_t theSize, Write theWrite) const {
        const bool fits = !IsLengthQuery() && *length_ >= theSize;
        *length_ = static_cast<CK_ULONG>(theSize);
        if (fits) theWrite(pel::MutableByteView(data_, theSize));
        return fits || IsLengthQuery();
    }

    /// For a result whose size is only expected: theMake returns a buffer, which may turn out shorter or longer.
    template <class Make>
    bool Deliver(size_t theExpectedSize, Make theMake) const {
        if (IsLengthQuery() || *length_ < theExpectedSize) return Fill(theExpectedSize, [](pel::MutableByteView) {});
        const auto result = theMake();
        return Fill(result.size(), [&](pel::MutableByteView output) { std::ranges::copy(result, output.begin()); });
    }

private:
    CK_BYTE* data_;
    CK_ULONG* length_;
};

}  // namespace ulpk
