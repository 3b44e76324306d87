// The PC/SC functions that the module imports. One source serves both platforms: Windows's header renames those that
// take texts to their "A" forms.
#pragma GCC visibility push(default)
#include <winscard.h>
#pragma GCC visibility pop

#include <algorithm>

#include "sim/pcsc/calls.h"

namespace pcsc = sim::pcsc;

const uint32_t pcsc::kServiceGone = static_cast<uint32_t>(SIM_SERVICE_GONE);
const uint32_t pcsc::kNoSuchAttribute = static_cast<uint32_t>(SIM_NO_SUCH_ATTRIBUTE);

namespace {

// No exception may cross into the C caller, so the exported functions do their work inside this. A
// PcscError becomes its code; anything else, such as std::bad_alloc, becomes kInternalError.
template <class Body>
LONG Run(Body theBody) noexcept {
    try {
        theBody();
        return SCARD_S_SUCCESS;
    } catch (const pcsc::PcscError& error) {
        // Where LONG has 64 bits, 0x8010000B keeps its value, as the source is unsigned; where it
        // has 32, the same bits read as a negative number.
        return static_cast<LONG>(error.code);
    } catch (...) {
        return static_cast<LONG>(pcsc::kInternalError);
    }
}

// Called before the service is touched, so that a null pointer has no side effects: SCardConnect,
// for one, would otherwise open a handle that it could not hand over.
template <class... Pointers>
void EnsureGiven(Pointers... thePointers) {
    pcsc::Ensure((... && (thePointers != nullptr)), pcsc::kInvalidParameter);
}

/// Without a buffer, only the length is asked for.
void CopyOut(const sim::Bytes& theValue, void* theBuffer, DWORD& theLength) {
    // The needed length is written even if the copy then fails. For 20 bytes and a capacity of 8,
    // the caller gets kInsufficientBuffer and reads 20, the size to try again with.
    const DWORD capacity = std::exchange(theLength, static_cast<DWORD>(theValue.size()));
    if (theBuffer == nullptr) return;
    pcsc::Ensure(theValue.size() <= capacity, pcsc::kInsufficientBuffer);
    std::ranges::copy(theValue, static_cast<uint8_t*>(theBuffer));
}

// Any share mode but the exclusive one, direct access included, counts as shared.
pcsc::Terms TermsOf(DWORD theShareMode, DWORD theProtocols) {
    return {theShareMode == SCARD_SHARE_EXCLUSIVE, static_cast<uint32_t>(theProtocols)};
}

}  // namespace

extern "C" {

// The header's SCARD_PCI_T0 and its siblings expand to the addresses of these objects, so the
// names must match exactly. SCardTransmit reads only dwProtocol from them.
const SCARD_IO_REQUEST g_rgSCardT0Pci = {SCARD_PROTOCOL_T0, sizeof(SCARD_IO_REQUEST)};
const SCARD_IO_REQUEST g_rgSCardT1Pci = {SCARD_PROTOCOL_T1, sizeof(SCARD_IO_REQUEST)};
const SCARD_IO_REQUEST g_rgSCardRawPci = {SCARD_PROTOCOL_RAW, sizeof(SCARD_IO_REQUEST)};

LONG SCardEstablishContext(DWORD /*theScope*/, LPCVOID /*theReserved1*/, LPCVOID /*theReserved2*/,
                           LPSCARDCONTEXT theContext) {
    return Run([&] {
        EnsureGiven(theContext);
        *theContext = static_cast<SCARDCONTEXT>(pcsc::EstablishContext());
    });
}

LONG SCardReleaseContext(SCARDCONTEXT theContext) {
    return Run([&] { pcsc::ReleaseContext(theContext); });
}

// Asking for the length and fetching the names are separate calls, each with a fresh list. If a
// reader is added in between, the second can fail with kInsufficientBuffer and a new length.
LONG SCardListReaders(SCARDCONTEXT theContext, LPCSTR /*theGroups*/, LPSTR theNames, LPDWORD theLength) {
    return Run([&] {
        EnsureGiven(theLength);
        CopyOut(pcsc::ListReaders(theContext), theNames, *theLength);
    });
}

LONG SCardConnect(SCARDCONTEXT theContext, LPCSTR theReader, DWORD theShareMode, DWORD theProtocols,
                  LPSCARDHANDLE theCard, LPDWORD theActiveProtocol) {
    return Run([&] {
        EnsureGiven(theReader, theCard, theActiveProtocol);
        // The outputs are assigned only once Connect has returned, so a failure leaves both
        // untouched.
        const auto [card, protocol] = pcsc::Connect(theContext, theReader, TermsOf(theShareMode, theProtocols));
        *theCard = static_cast<SCARDHANDLE>(card);
        *theActiveProtocol = protocol;
    });
}

LONG SCardReconnect(SCARDHANDLE theCard, DWORD theShareMode, DWORD theProtocols, DWORD theDisposition,
                    LPDWORD theActiveProtocol) {
    return Run([&] {
        EnsureGiven(theActiveProtocol);
        *theActiveProtocol =
            pcsc::Reconnect(theCard, TermsOf(theShareMode, theProtocols), theDisposition != SCARD_LEAVE_CARD);
    });
}

LONG SCardDisconnect(SCARDHANDLE theCard, DWORD theDisposition) {
    // Reset, unpower and eject are not told apart: each arrives as true.
    return Run([&] { pcsc::Disconnect(theCard, theDisposition != SCARD_LEAVE_CARD); });
}

LONG SCardStatus(SCARDHANDLE theCard, LPSTR theReader, LPDWORD theReaderLength, LPDWORD theState, LPDWORD theProtocol,
                 LPBYTE theAtr, LPDWORD theAtrLength) {
    return Run([&] {
        // The two buffers may be null, which asks for their lengths; the other outputs may not.
        EnsureGiven(theReaderLength, theState, theProtocol, theAtrLength);
        const auto [reader, protocol] = pcsc::Status(theCard);
        // One more than size() takes in the terminating zero of c_str(), so a name of 19
        // characters needs 20 bytes. If it does not fit, the outputs after it are not written.
        CopyOut(sim::Bytes(reader.c_str(), reader.c_str() + reader.size() + 1), theReader, *theReaderLength);
        CopyOut({}, theAtr, *theAtrLength);  // The simulated token has no ATR.
        *theState = SCARD_SPECIFIC;
        *theProtocol = protocol;
    });
}

LONG SCardBeginTransaction(SCARDHANDLE theCard) {
    return Run([&] { pcsc::BeginTransaction(theCard); });
}

LONG SCardEndTransaction(SCARDHANDLE theCard, DWORD theDisposition) {
    return Run([&] { pcsc::EndTransaction(theCard, theDisposition != SCARD_LEAVE_CARD); });
}

LONG SCardGetAttrib(SCARDHANDLE theCard, DWORD theId, LPBYTE theValue, LPDWORD theLength) {
    return Run([&] {
        EnsureGiven(theLength);
        CopyOut(pcsc::GetAttribute(theCard, static_cast<uint32_t>(theId)), theValue, *theLength);
    });
}

LONG SCardTransmit(SCARDHANDLE theCard, const SCARD_IO_REQUEST* theSendPci, LPCBYTE theApdu, DWORD theApduLength,
                   SCARD_IO_REQUEST* /*theReceivePci*/, LPBYTE theAnswer, LPDWORD theAnswerLength) {
    return Run([&] {
        // Here a null buffer is refused instead of asking for the length, since such a query would
        // already have sent the APDU.
        EnsureGiven(theSendPci, theApdu, theAnswer, theAnswerLength);
        const auto protocol = static_cast<uint32_t>(theSendPci->dwProtocol);
        // The APDU has been transmitted before the sizes are compared, so kInsufficientBuffer does
        // not mean that the token is unchanged.
        CopyOut(pcsc::Transmit(theCard, protocol, {theApdu, theApduLength}), theAnswer, *theAnswerLength);
    });
}

}  // extern "C"
