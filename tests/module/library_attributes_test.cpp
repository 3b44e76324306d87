// C_SetLibraryAttributes: slots on the application's own card connections, and its own entropy.
#include <algorithm>
#include <atomic>
#include <thread>

#include "tests/common/meeting.h"
#include "tests/host/fixture.h"
#include "tests/host/inquiries.h"
#include "tests/sim/client.h"

namespace test {
namespace {

CK_RV SetAttributes(const Template& theTemplate) {
    return C_SetLibraryAttributes(theTemplate.Data(), theTemplate.Count());
}

// The slot id attribute is an output here: the module writes the number of the new slot into id.
// When the call fails, id can still hold its initial 0, which is also the number of a reader's
// slot, so look at rv first.
Result<CK_SLOT_ID> AddSlot(uintptr_t theCard) {
    CK_SLOT_ID id = 0;
    CK_ATTRIBUTE attributes[] = {{CKA_UL_SMART_CONTEXT, &theCard, sizeof theCard}, {CKA_UL_SLOT_ID, &id, sizeof id}};
    const CK_RV rv = C_SetLibraryAttributes(attributes, 2);
    return {rv, id};
}

// Here the slot id is an input that picks an existing slot, unlike in AddSlot, which hands over a
// buffer to be filled.
CK_RV Detach(CK_SLOT_ID theSlot) {
    return SetAttributes({{CKA_UL_SLOT_ID, theSlot}, {CKA_UL_TOKEN_DETACH, true}});
}

// Detach set to false together with a card handle puts that connection behind an existing slot,
// which keeps its number.
CK_RV Attach(CK_SLOT_ID theSlot, uintptr_t theCard) {
    return SetAttributes(
        {{CKA_UL_SLOT_ID, theSlot}, {CKA_UL_TOKEN_DETACH, false}, {CKA_UL_SMART_CONTEXT, BytesOf(theCard)}});
}

using ContextSlot = TokenTest;

TEST_F(ContextSlot, WorksOnTheApplicationsConnectionAndLeavesItOpen) {
    Must(session_.Create({{CKA_CLASS, CKO_DATA}, {CKA_LABEL, "shared"}}).rv);
    // The handle gets a slot number of its own, and the list of slots still shows only the
    // reader's slot 0.
    ASSERT_EQ(*AddSlot(sim::OpenCardHandle()), 10000U);
    EXPECT_EQ(*ListSlots(), SlotIds{0});
    EXPECT_EQ(Text((*GetSlotInfo(10000)).slotDescription), "Ulvaris UlvarKey 00 00");
    const Session session = *Session::Open(10000);
    Must(session.Login());
    // The object was created through the fixture's session, so finding it here shows that both
    // slots lead to the same token.
    EXPECT_EQ((*session.Find({{CKA_LABEL, "shared"}})).size(), 1U);

    // An open session blocks the detaching, so the session has to be closed before the second
    // attempt can succeed.
    EXPECT_EQ(Detach(10000), CKR_SESSION_EXISTS);
    Must(C_CloseSession(session));
    EXPECT_EQ(Detach(10000), CKR_OK);
    EXPECT_EQ(Detach(10000), CKR_TOKEN_NOT_PRESENT);
    // The removal is reported once, by the first attempt to open a session. The next attempt finds
    // just an empty slot, so the order of these two lines matters.
    EXPECT_EQ(Session::Open(10000).rv, CKR_DEVICE_REMOVED);
    EXPECT_EQ(Session::Open(10000).rv, CKR_TOKEN_NOT_PRESENT);
    const CK_SLOT_INFO info = *GetSlotInfo(10000);
    EXPECT_EQ(Text(info.slotDescription), "Ulvar ORB Token v1.1.6.7101 #10000");
    EXPECT_EQ(Text(info.manufacturerID), "Ulvaris plc");

    Must(C_Finalize(nullptr));
    // The one handle left is the one this test opened: finalising gives up the module's own
    // resources but does not close the application's connection.
    EXPECT_EQ(sim::GetUsage(), sim::Usage{.cardHandles = 1});
}

TEST_F(ContextSlot, IsReusedOnlyOnceItsTokenIsDetachedEvenIfThatIsBlank) {
    const uintptr_t blank = sim::OpenCardHandle(sim::AddReader());
    const uintptr_t card = sim::OpenCardHandle();
    // The failed attempt uses up no number, as the next slot is still 10000.
    EXPECT_EQ(AddSlot(card + 1).rv, CKR_DEVICE_ERROR) << "no such handle";
    EXPECT_EQ(*AddSlot(blank), 10000U);
    EXPECT_EQ(*AddSlot(card), 10001U);
    EXPECT_EQ(Text((*GetTokenInfo(10000)).serialNumber), sim::GetSerialNumber(1));
    Must(Detach(10000));
    // The same handle already serves slot 10001 and yet gets a second slot. It takes the freed
    // number 10000 rather than 10002.
    EXPECT_EQ(*AddSlot(card), 10000U);
}

// pcsc-lite refuses a request for an attribute at once, and again, while another application holds a transaction,
// where every other call waits for it to end. The module must not take the token for a foreign one.
TEST_F(ContextSlot, RecognisesATokenWhileAnotherApplicationHoldsATransaction) {
    const uintptr_t card = sim::OpenCardHandle();
    sim::Client other;
    ASSERT_EQ(other.Connect(), 0U);
    ASSERT_EQ(other.Begin(), 0U);
    std::atomic<bool> isAdded = false;
    Result<CK_SLOT_ID> slot;
    // Adding the slot may block until the other client ends its transaction, so it runs on a
    // thread of its own while this one stays free to end it.
    std::thread host([&] {
        slot = AddSlot(card);
        isAdded = true;
    });
    // Either outcome will do: the slot was added despite the transaction, or a call is now waiting
    // for it. Ending the transaction before this point could let the module miss it altogether.
    EXPECT_TRUE(Signal().Await([&] { return isAdded || sim::GetUsage().waitingCalls != 0; }))
        << "the slot was neither added nor waiting";
    EXPECT_EQ(other.End(), 0U);
    // The transaction must have ended before the join, or a waiting AddSlot would block both
    // threads. The slot is a plain variable and is read only after the join.
    host.join();

    const Session session = *Session::Open(*slot);
    EXPECT_EQ(session.Login(), CKR_OK);
    constexpr CK_FLAGS kPinsSet = CKF_TOKEN_INITIALIZED | CKF_USER_PIN_INITIALIZED;
    // Both flags must be set, which shows that the token's real state was read although the
    // transaction was in the way.
    EXPECT_EQ((*GetTokenInfo(*slot)).flags & kPinsSet, kPinsSet);
    EXPECT_EQ(sim::GetUsage().transactions, 0U);
}

TEST_F(ContextSlot, KeepsItsLoginOnANewConnectionOnlyToTheSameToken) {
    const uintptr_t first = sim::OpenCardHandle();
    const Session session = *Session::Open(*AddSlot(first));
    Must(session.Login());
    EXPECT_EQ(Attach(10000, sim::OpenCardHandle()), CKR_OK);
    // With the first connection closed, only the new one can serve the session's next call.
    sim::CloseCardHandle(first);
    EXPECT_EQ(GenerateRandom(session, 1).rv, CKR_OK);

    // This handle leads to another token. The call reports the removal of the old one and ends its
    // session, but the new token is in the slot all the same, as the serial number shows.
    EXPECT_EQ(Attach(10000, sim::OpenCardHandle(sim::AddReader())), CKR_DEVICE_REMOVED);
    EXPECT_EQ(GetSessionInfo(session).rv, CKR_SESSION_HANDLE_INVALID);
    EXPECT_EQ(Text((*GetTokenInfo(10000)).serialNumber), sim::GetSerialNumber(1));

    Must(Detach(10000));
    EXPECT_EQ(Attach(10000, sim::OpenCardHandle()), CKR_OK);
    // The first token is back after a detach, but its earlier login is not: a new session starts
    // out public.
    EXPECT_EQ(StateOf(*Session::Open(10000)), CKS_RW_PUBLIC_SESSION);
}

TEST_F(ContextSlot, SpeaksTheProtocolOfTheApplicationsConnectionAlsoAfterAReset) {
    const sim::ReaderId reader = sim::AddReader({.speaksOnlyT0 = true});
    const CK_SLOT_ID slot = *AddSlot(sim::OpenCardHandle(reader));
    // A newly added reader holds a blank token, which needs its PINs before the login below can
    // work.
    PrepareToken(slot);
    const Session session = *Session::Open(slot);
    Must(session.Login());
    // The reset happens behind the module's back. The same session must go on working and still
    // count as logged in.
    sim::Reset(reader);
    EXPECT_EQ(GenerateRandom(session, 32).rv, CKR_OK);
    EXPECT_EQ(StateOf(session), CKS_RW_USER_FUNCTIONS);
}

TEST_F(ContextSlot, NeedsACompleteTemplateAndAnInitialisedLibrary) {
    const uintptr_t handle = sim::OpenCardHandle();
    const Attribute card{CKA_UL_SMART_CONTEXT, BytesOf(handle)};
    const Attribute slot{CKA_UL_SLOT_ID, CK_SLOT_ID{0}};
    // The first three rows lack a needed attribute; the others have all they need but give one
    // value the wrong length. In the last row the short value is the buffer for the new slot's id.
    const std::pair<Template, CK_RV> cases[] = {
        {{card}, CKR_TEMPLATE_INCOMPLETE},
        {{slot}, CKR_TEMPLATE_INCOMPLETE},
        {{slot, {CKA_UL_TOKEN_DETACH, false}}, CKR_TEMPLATE_INCOMPLETE},
        {{slot, {CKA_UL_TOKEN_DETACH, Bytes(2)}}, CKR_ATTRIBUTE_VALUE_INVALID},
        {{slot, {CKA_UL_SMART_CONTEXT, Bytes(4)}}, CKR_ATTRIBUTE_VALUE_INVALID},
        {{slot, card, {CKA_UL_ENTROPY_SOURCE, Bytes(4)}}, CKR_ATTRIBUTE_VALUE_INVALID},
        {{card, {CKA_UL_SLOT_ID, Bytes(2)}}, CKR_BUFFER_TOO_SMALL},
    };
    for (const auto& row : cases) EXPECT_EQ(SetAttributes(row.first), row.second) << "case " << &row - cases;
    EXPECT_EQ(GetSlotInfo(10000).rv, CKR_OK) << "made although its id did not fit";
    // Together with the line above, this shows that the seven rows made exactly one slot, 10000,
    // in the last of them.
    EXPECT_EQ(Detach(10001), CKR_SLOT_ID_INVALID);

    Must(C_Finalize(nullptr));
    EXPECT_EQ(AddSlot(handle).rv, CKR_CRYPTOKI_NOT_INITIALIZED);
    EXPECT_EQ(Detach(0), CKR_CRYPTOKI_NOT_INITIALIZED);
}

TEST_F(ContextSlot, DetachesAReaderSlotThatNoCallHasListedYet) {
    Must(C_Finalize(nullptr));
    Must(C_Initialize(nullptr));
    // Nothing has asked for the slots since the library was initialised, so the module has to look
    // for the readers itself before it can accept slot 0.
    EXPECT_EQ(Detach(0), CKR_OK);
}

constexpr uint8_t kEntropyByte = 0xE7;

// The result is a template argument because the callback is a plain function and cannot capture
// one. The buffer is filled even when the result is a refusal, so that bytes used in spite of it
// would show up in the APDUs.
template <uint32_t kResult>
uint32_t GiveEntropy(CK_BYTE_PTR theBuffer, uint32_t theLength) {
    std::fill_n(theBuffer, theLength, kEntropyByte);
    return kResult;
}

void UseEntropy(UL_ENTROPY_CALLBACK theCallback) {
    Must(SetAttributes({{CKA_UL_ENTROPY_SOURCE, BytesOf(theCallback)}}));
}

// Looks for an unbroken run of the marker byte as long as one of the token's random values. A
// shorter run does not count, since a single such byte may turn up by chance.
bool WasEntropySent() {
    return std::ranges::any_of(sim::TakeApdus(), [](const sim::SentApdu& apdu) {
        return !std::ranges::search_n(apdu.bytes, sim::TokenModel().randomValueLength, kEntropyByte).empty();
    });
}

using Entropy = TokenTest;

TEST_F(Entropy, MayBeSetBeforeInitialisationAndIsForgottenAtFinalisation) {
    Must(C_Finalize(nullptr));
    UseEntropy(GiveEntropy<0>);
    Initialize();
    PrepareToken();
    EXPECT_TRUE(WasEntropySent());

    Restart();
    // The old PIN is set again as the new one, which is enough to make the module need random
    // values.
    Must(session_.SetPin(kUserPin, kUserPin));
    EXPECT_FALSE(WasEntropySent());
}

TEST_F(Entropy, ThatIsRefusedFailsThePinChange) {
    // A result of 1 reaches the caller as CKR_FUNCTION_CANCELED, whereas CKR_RANDOM_NO_RNG below
    // is passed on unchanged.
    UseEntropy(GiveEntropy<1>);
    EXPECT_EQ(session_.SetPin(kUserPin, "another"), CKR_FUNCTION_CANCELED);
    UseEntropy(GiveEntropy<CKR_RANDOM_NO_RNG>);
    EXPECT_EQ(session_.SetPin(kUserPin, "another"), CKR_RANDOM_NO_RNG);
    UseEntropy(nullptr);
    // A null callback removes the source. The old PIN is still accepted here, so the two refused
    // changes left it as it was.
    EXPECT_EQ(session_.SetPin(kUserPin, "another"), CKR_OK);
    EXPECT_FALSE(WasEntropySent());
}

}  // namespace
}  // namespace test
