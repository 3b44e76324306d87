// Fills generated structures with views of the caller's bytes and runs the generated encoders over them.
#include "asn1/encode.h"

#include <cstdlib>
#include <memory>

#include "cryptoki/exception.h"

#include <Dke.h>
#include <SharedInfo.h>

namespace asn1 {
namespace {

/// The encoder only reads the string, and nobody frees it.
OCTET_STRING_t Borrow(pel::ByteView theBytes) {
    OCTET_STRING_t octets{};
    octets.buf = const_cast<uint8_t*>(theBytes.data());
    octets.size = static_cast<int>(theBytes.size());
    return octets;
}

void Encode(asn_TYPE_descriptor_t& theType, void* theValue, pel::BufferDynamic& theOutput, const char* theFailure) {
    const ssize_t size = der_encode(&theType, theValue, nullptr, nullptr).encoded;  // With no consumer it measures.
    ulpk::Require(size > 0, CKR_FUNCTION_FAILED, theFailure);
    theOutput.Resize(static_cast<size_t>(size));
    const ssize_t written = der_encode_to_buffer(&theType, theValue, theOutput.data(), theOutput.size()).encoded;
    ulpk::Require(written == size, CKR_FUNCTION_FAILED, theFailure);
}

}  // namespace

void EncodeSharedInfo(const SharedInfo& theInfo, pel::BufferDynamic& theOutput) {
    SharedInfo_t info{};
    const int status = OBJECT_IDENTIFIER_set_arcs(&info.keyInfo.algorithm, theInfo.algorithm.data(), sizeof(uint32_t),
                                                  static_cast<unsigned>(theInfo.algorithm.size()));
    const std::unique_ptr<uint8_t, decltype(&std::free)> identifier(info.keyInfo.algorithm.buf, &std::free);
    ulpk::Require(status == 0, CKR_FUNCTION_FAILED, "Cannot encode SharedInfo OBJECT_IDENTIFIER");

    OCTET_STRING_t entityInfo = Borrow(theInfo.entityInfo);
    if (!theInfo.entityInfo.empty()) info.entityInfo = &entityInfo;
    info.suppPubInfo = Borrow(theInfo.suppPubInfo);
    Encode(asn_DEF_SharedInfo, &info, theOutput, "Cannot encode SharedInfo");
}

void EncodeDke(pel::ByteView theDkeValue, pel::BufferDynamic& theOutput) {
    Dke_t dke{};
    dke.present = Dke_PR_dkeValue;
    dke.choice.dkeValue = Borrow(theDkeValue);
    Encode(asn_DEF_Dke, &dke, theOutput, "Cannot encode DKE");
}

}  // namespace asn1
