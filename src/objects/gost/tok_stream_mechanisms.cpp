// The one implementation of counter mode and cipher feedback.
#include "objects/gost/tok_stream_mechanisms.h"

#include "pel2/pel/conversions.h"

namespace orb {
namespace {

// The two modes under common names.

void InitMode(G28147OfbCtx& theMode, GostDirection, pel::ByteView theKey, pel::ByteView theIv, const KExt& theSBox) {
    // The direction is dropped because this mode XORs the data with a keystream that does not
    // depend on it, so encrypting and decrypting are the same step.
    g28147_ofb_init(theMode, theKey, theIv, theSBox);
}

void InitMode(G28147CfbCtx& theMode, GostDirection theDirection, pel::ByteView theKey, pel::ByteView theIv,
              const KExt& theSBox) {
    // Cipher feedback needs the direction: the ciphertext is fed back, and that is the output when
    // encrypting but the input when decrypting.
    g28147_cfb_init(theMode, theDirection, theKey, theIv, theSBox);
}

void Crypt(G28147OfbCtx& theMode, pel::ByteView theInput, pel::MutableByteView theOutput) {
    g28147_ofb_crypt(theMode, theInput, theOutput);
}

void Crypt(G28147CfbCtx& theMode, pel::ByteView theInput, pel::MutableByteView theOutput) {
    g28147_cfb_crypt(theMode, theInput, theOutput);
}

}  // namespace

template <class Generic, class Mode>
void GostStreamCipher<Generic, Mode>::Reset() {
    state_.Reset();
    // The IV goes with the state, so the next operation cannot silently take over this one's.
    ClearParameter();
}

template <class Generic, class Mode>
void GostStreamCipher<Generic, Mode>::SetParameter(const ulpk::MechanismArg& theMechanism) {
    // A missing parameter is not an error: the operation then runs under an IV of zeros.
    if (!theMechanism.HasParameter()) {
        ClearParameter();
        return;
    }
    ulpk::Require(theMechanism.GetParameterLength() == sizeof(CK_GOST28147_PARAMS), CKR_MECHANISM_PARAM_INVALID,
                  "CK_GOST28147_PARAMS structure expected as mechanism parameter");
    SetIv(theMechanism.GetParameter());
}

template <class Generic, class Mode>
void GostStreamCipher<Generic, Mode>::SetIv(pel::ByteView theIv) {
    ulpk::Require(theIv.size() == iv_.size(), CKR_MECHANISM_PARAM_INVALID, "IV should be 8 bytes long");
    std::copy_n(theIv.begin(), iv_.size(), iv_.begin());
}

template <class Generic, class Mode>
void GostStreamCipher<Generic, Mode>::Start(GostDirection theDirection, const ulpk::MechanismArg& theMechanism,
                                            const ulpk::KeyPtr& theKey) {
    // Reset must come before SetParameter, since it clears the IV too. In the other order each
    // operation would start under zeros, whatever IV the caller gave.
    Reset();
    SetParameter(theMechanism);
    state_.Start(theKey, [&](Stream& stream, pel::ByteView key, const KExt& sbox) {
        InitMode(stream.mode, theDirection, key, iv_, sbox);
    });
}

template <class Generic, class Mode>
bool GostStreamCipher<Generic, Mode>::Encrypt(ulpk::SessionFrame&, pel::ByteView theInput, ulpk::Output theOutput) {
    Stream& stream = state_.GetContext();
    return theOutput.Fill(theInput.size(), [&](pel::MutableByteView output) { Crypt(stream.mode, theInput, output); });
}

template <class Generic, class Mode>
bool GostStreamCipher<Generic, Mode>::EncryptUpdate(ulpk::SessionFrame&, pel::ByteView theInput,
                                                    ulpk::Output theOutput) {
    Stream& stream = state_.GetContext();
    qor::CheckedIntFromSize(theInput.size());  // So that the held bytes cannot push the length past a CK_ULONG.
    // Only whole blocks go out: with 3 bytes held and 10 given, 8 are written and 5 stay held.
    // Measuring changes nothing; TakeBlocks, which moves the held bytes on, runs inside the
    // callback, so asking for the length does not consume input.
    return theOutput.Fill(stream.held.MeasureBlocks(theInput.size()), [&](pel::MutableByteView output) {
        // TakeBlocks is also given the output buffer, so the input that Crypt gets may lie there,
        // and Crypt has to cope with working in place.
        Crypt(stream.mode, stream.held.TakeBlocks(theInput, output), output);
    });
}

template <class Generic, class Mode>
bool GostStreamCipher<Generic, Mode>::EncryptFinal(ulpk::SessionFrame&, ulpk::Output theOutput) {
    Stream& stream = state_.GetContext();
    // What is left is shorter than a block, 0 to 7 bytes, and both modes can encrypt it without
    // padding.
    return theOutput.Fill(stream.held.Get().size(), [&](pel::MutableByteView output) {
        Crypt(stream.mode, stream.held.Get(), output);
        // This must come last, because the stream and its held bytes belong to the state that it
        // clears.
        Reset();
    });
}

// The member definitions are in this source file and the header declares these two instances
// extern, so another mode needs a line both here and there.
template class GostStreamCipher<ulpk::TokUAGostCntMechanism, G28147OfbCtx>;
template class GostStreamCipher<ulpk::TokUAGostCfbMechanism, G28147CfbCtx>;

}  // namespace orb
