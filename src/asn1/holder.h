// The owner of a value of a generated type. Internal to this folder.
#pragma once

#include <asn_application.h>

#include "pel2/pel/buffer.h"

namespace asn1 {

/// Decodes BER, and frees the value on every path: even a failed decoding leaves a partial one behind.
template <typename Value>
class Holder {
public:
    Holder(asn_TYPE_descriptor_t& theType, pel::ByteView theBer) : type_(theType) {
        // Hostile nesting cannot exhaust the stack: no type is recursive or extensible, and constructed strings are
        // unwound on the heap. So the decoder's guess at its stack depth, which sanitizers mislead, stays off.
        asn_codec_ctx_t context{.max_stack_size = 0};
        decoded_ = !theBer.empty() && ber_decode(&context, &type_, &value_, theBer.data(), theBer.size()).code == RC_OK;
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    ~Holder() { ASN_STRUCT_FREE(type_, value_); }

    /// Null when the input did not decode.
    const Value* Get() const { return decoded_ ? static_cast<const Value*>(value_) : nullptr; }

private:
    asn_TYPE_descriptor_t& type_;
    void* value_ = nullptr;
    bool decoded_ = false;
};

}  // namespace asn1
