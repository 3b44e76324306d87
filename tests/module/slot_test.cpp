// Readers as slots: the list, the information, and readers that come and go.
#include "tests/host/fixture.h"
#include "tests/host/inquiries.h"
#include "tests/module/device_commands.h"

namespace test {
namespace {

constexpr uint32_t kVendorName = 0x10100;
constexpr uint32_t kReaderVersion = 0x10102;
constexpr uint32_t kFriendlyName = 0x7FFF0003;
constexpr uint32_t kReaderUnavailable = 0x80100017;
// The flags that a slot has with or without a card; CKF_TOKEN_PRESENT comes on top when there is
// one.
constexpr CK_FLAGS kEmptySlot = CKF_REMOVABLE_DEVICE | CKF_HW_SLOT;

class Slots : public BlankTokenTest {
protected:
    // The module is initialized here, but the token stays blank: a test that logs in calls
    // PrepareToken first.
    Slots() { Initialize(); }

    static std::string Description(CK_SLOT_ID theSlot = 0) { return Text((*GetSlotInfo(theSlot)).slotDescription); }
    static CK_FLAGS Flags(CK_SLOT_ID theSlot = 0) { return (*GetSlotInfo(theSlot)).flags; }
    static std::string Serial(CK_SLOT_ID theSlot = 0) { return Text((*GetTokenInfo(theSlot)).serialNumber); }
};

// The fixture's own reader is slot 0. The three added here become slots 1 to 3 in the order of
// their arrival: one without a card, one of the second family, and one with a foreign name.
TEST_F(Slots, FollowTheReadersOfBothFamiliesInOrder) {
    sim::Pull(sim::AddReader());
    sim::AddReader({.family = sim::Family::kSecond});
    sim::AddReader({.name = "Other"});
    EXPECT_EQ(*ListSlots(), (SlotIds{0, 1, 2, 3}));
    // Slot 3 is in the list of slots with a token although its card is not recognized; only slot
    // 1, whose card was pulled, drops out.
    EXPECT_EQ(*ListSlots(true), (SlotIds{0, 2, 3})) << "a card, known or not";
    EXPECT_EQ(GetTokenInfo(3).rv, CKR_TOKEN_NOT_RECOGNIZED);

    EXPECT_EQ(Flags(0), kEmptySlot | CKF_TOKEN_PRESENT);
    EXPECT_EQ(Flags(1), kEmptySlot);
    EXPECT_EQ(Session::Open(1).rv, CKR_TOKEN_NOT_PRESENT);
    EXPECT_EQ(Description(2), "Ulvaris UlvarKeyDS 02 00");
    EXPECT_EQ(Serial(2), sim::GetSerialNumber(2));
    PrepareToken(2);
    EXPECT_EQ((*Session::Open(2)).Login(), CKR_OK);
}

// A host asks for the count, allocates, and asks again. A reader that arrives between the two
// calls must not make the second one fail, so that call answers from the list that was counted,
// and only the call after it sees the new reader.
TEST_F(Slots, ACountQueryAndTheRequestAfterItSeeOneList) {
    CK_SLOT_ID ids[] = {7, 7};
    CK_ULONG count = 0;
    Must(C_GetSlotList(CK_FALSE, nullptr, &count));
    sim::AddReader();
    EXPECT_EQ(C_GetSlotList(CK_FALSE, ids, &count), CKR_OK);
    EXPECT_EQ(count, 1U);

    // The count is still 1 from the call before, which is now too small for two slots. The call
    // raises it to 2 and does not write past the room it was told of, so the second entry keeps
    // its filler 7.
    EXPECT_EQ(C_GetSlotList(CK_FALSE, ids, &count), CKR_BUFFER_TOO_SMALL);
    EXPECT_EQ(count, 2U);
    EXPECT_EQ(ids[1], 7U);
}

TEST_F(Slots, AFailedListingKeepsTheSlots) {
    const Session session = *Session::Open();
    // The module tries once more, on a new context.
    for (int attempt = 0; attempt < 2; ++attempt) sim::FailNext(sim::Call::kListReaders, kReaderUnavailable);
    // Both attempts have failed, so the error reaches the host. It must not be taken for an empty
    // list, which would end the session: the session is still there afterwards.
    EXPECT_EQ(ListSlots().rv, CKR_DEVICE_REMOVED);
    EXPECT_EQ(StateOf(session), CKS_RW_PUBLIC_SESSION);
}

// A stopped service gives an empty list and no error, and even slot 0 is then invalid. Once the
// service runs, slot 0 answers without another listing.
TEST_F(Slots, ThereAreNoneUntilTheServiceRuns) {
    sim::StopService();
    EXPECT_EQ(*ListSlots(), SlotIds());
    EXPECT_EQ(GetSlotInfo().rv, CKR_SLOT_ID_INVALID);
    sim::StartService();
    EXPECT_EQ(Serial(), sim::GetSerialNumber());
}

// The token is prepared before the service stops, and the login at the end needs no second
// preparation.
TEST_F(Slots, OutliveARestartOfTheService) {
    PrepareToken();
    sim::StopService();
    AdvanceClock(std::chrono::seconds(6));
    EXPECT_EQ(*ListSlots(true), SlotIds());
    sim::StartService();
    EXPECT_EQ(*ListSlots(true), SlotIds{0});
    EXPECT_EQ((*Session::Open()).Login(), CKR_OK);
}

// With no reader left, the list still has slot 0, under a general name and without a token. The
// reader that comes back takes over that same number, so a host that remembered slot 0 finds the
// token there.
TEST_F(Slots, APlaceholderStandsInAndTakesTheFirstReaderThatComes) {
    sim::RemoveReader();
    EXPECT_EQ(*ListSlots(), SlotIds{0});
    EXPECT_EQ(*ListSlots(true), SlotIds());
    EXPECT_EQ(Description(), "Ulvaris UlvarKey");
    EXPECT_EQ(GetTokenInfo().rv, CKR_TOKEN_NOT_PRESENT);

    sim::PutReaderBack();
    EXPECT_EQ(Serial(), sim::GetSerialNumber());
}

TEST_F(Slots, AForeignCardIsListedButNeverSpokenTo) {
    sim::StartOver({.name = "Some Bank Card Reader"});
    EXPECT_EQ(*ListSlots(true), SlotIds{0});
    EXPECT_EQ(Description(), "Some Bank Card Reader");
    EXPECT_EQ(GetTokenInfo().rv, CKR_TOKEN_NOT_RECOGNIZED);
    EXPECT_EQ(InitToken(0), CKR_TOKEN_NOT_RECOGNIZED);
    // A session does open on a foreign card; it is the calls which would need the token that are
    // refused.
    const Session session = *Session::Open();
    EXPECT_EQ(session.Login(CKU_SO, kSoPin), CKR_TOKEN_NOT_RECOGNIZED);
    EXPECT_EQ(session.Login(), CKR_USER_PIN_NOT_INITIALIZED);
    EXPECT_EQ(GenerateRandom(session, 1).rv, CKR_TOKEN_NOT_RECOGNIZED);
    EXPECT_EQ(session.Find({}).rv, CKR_TOKEN_NOT_RECOGNIZED);
    // Counts over all the calls above: each was answered without sending the card a single APDU.
    EXPECT_EQ(sim::CountApdus(), 0U);
}

// The name may be cut short, even to nothing, as long as what is there agrees. "Ulvaris UlvarKeyD"
// is the start of a known name, while "Ulvaris UlvarKey2 00" departs from it at the 2. A reader
// that has no such attribute at all is not recognized.
TEST_F(Slots, AReaderIsKnownByAsMuchOfItsFriendlyNameAsItGives) {
    const std::pair<std::optional<Bytes>, CK_RV> cases[] = {
        {Bytes(), CKR_OK},
        {ToBytes("Ulvaris UlvarKeyD"), CKR_OK},
        {ToBytes("Ulvaris UlvarKey2 00"), CKR_TOKEN_NOT_RECOGNIZED},
        {std::nullopt, CKR_TOKEN_NOT_RECOGNIZED},
    };
    for (const auto& [name, expected] : cases) {
        const sim::ReaderId reader = sim::AddReader();
        sim::SetAttribute(kFriendlyName, name, reader);
        // The reader just added is the last in the list, so back() is its slot.
        EXPECT_EQ(GetTokenInfo((*ListSlots()).back()).rv, expected) << "reader " << reader;
    }
}

TEST_F(Slots, InformationComesFromTheReaderOrElseFromItsName) {
    Must(ListSlots(true).rv);
    CK_SLOT_INFO info = *GetSlotInfo();
    EXPECT_EQ(Text(info.slotDescription), "Ulvaris UlvarKey 00 00");
    EXPECT_EQ(Text(info.manufacturerID), "Ulvaris UlvarKey 00 00");
    EXPECT_EQ(Text(info.hardwareVersion), "0.0");
    EXPECT_EQ(Text(info.firmwareVersion), "1.0");

    // The description field holds 64 characters, so the 70 are cut. The zero that ends the vendor
    // name is not part of the text.
    sim::SetAttribute(kFriendlyName, Bytes(70, 'n'));
    sim::SetAttribute(kVendorName, Bytes{'A', 'c', 'm', 'e', 0});
    info = *GetSlotInfo();
    EXPECT_EQ(Text(info.slotDescription), std::string(64, 'n'));
    EXPECT_EQ(Text(info.manufacturerID), "Acme");

    // The fourth byte is the major version and the third the minor: {9, 9, 7, 3} reads as 3.7.
    // Four bytes that end in two zeros read as 1.0, and an attribute of only two bytes as 0.0.
    const std::pair<Bytes, const char*> versions[] = {{{9, 9, 7, 3}, "3.7"}, {{9, 9, 0, 0}, "1.0"}, {{7, 3}, "0.0"}};
    for (const auto& [attribute, expected] : versions) {
        sim::SetAttribute(kReaderVersion, attribute);
        EXPECT_EQ(Text((*GetSlotInfo()).hardwareVersion), expected);
    }
}

TEST_F(Slots, AnAttributeThatIsMissingCostsNothingAndOneThatFailsCostsTheSessions) {
    const Session session = *Session::Open();
    EXPECT_EQ(Flags(), kEmptySlot | CKF_TOKEN_PRESENT);
    EXPECT_EQ(GetSessionInfo(session).rv, CKR_OK);

    // The slot information is still answered in full after a communication error, but the session
    // opened before it has become invalid.
    sim::FailNext(sim::Call::kGetAttrib, command::kCommunicationError);
    EXPECT_EQ(Flags(), kEmptySlot | CKF_TOKEN_PRESENT);
    EXPECT_EQ(GetSessionInfo(session).rv, CKR_SESSION_HANDLE_INVALID);
}

TEST_F(Slots, ARenumberedSlotKeepsItsSessionsAndObjects) {
    sim::AddReader();
    PrepareToken(1);
    const Session lost = *Session::Open(0);
    const Session kept = *Session::Open(1);
    Must(kept.Login());
    const CK_OBJECT_HANDLE object = *kept.Create({{CKA_CLASS, CKO_DATA}, {CKA_TOKEN, false}});

    // Slot 1 moves up to 0 at the next listing. The session of the removed reader is gone, while
    // the other one keeps its handle, its login and its session object, and reports the new slot
    // number.
    sim::RemoveReader(0);
    EXPECT_EQ(*ListSlots(), SlotIds{0});
    EXPECT_EQ(lost.Login(), CKR_SESSION_HANDLE_INVALID);
    EXPECT_EQ(C_CloseSession(lost), CKR_SESSION_HANDLE_INVALID);
    EXPECT_EQ(CK_SLOT_ID{(*GetSessionInfo(kept)).slotID}, 0U);
    EXPECT_EQ(kept.FindOne({{CKA_CLASS, CKO_DATA}}), object);
    // Goes by the new number: closing the sessions of slot 0 now closes the one that was opened on
    // slot 1.
    EXPECT_EQ(C_CloseAllSessions(0), CKR_OK);
    EXPECT_EQ(GetSessionInfo(kept).rv, CKR_SESSION_HANDLE_INVALID);
}

// If both slots counted their objects from the same start, a handle from one would name some
// object in the other, and a host that mixed them up could destroy the wrong one.
TEST_F(Slots, NumberTheirObjectsSoThatAHandleNamesOneObjectInTheProcess) {
    sim::AddReader();
    Session sessions[2];
    for (const CK_SLOT_ID slot : {0, 1}) {
        PrepareToken(slot);
        sessions[slot] = *Session::Open(slot);
        Must(sessions[slot].Login());
    }
    const CK_OBJECT_HANDLE mine = *sessions[0].Create({{CKA_CLASS, CKO_DATA}, {CKA_TOKEN, false}, {CKA_LABEL, "mine"}});
    Must(sessions[1].Create({{CKA_CLASS, CKO_DATA}, {CKA_TOKEN, false}}).rv);

    const Handles theirs = *sessions[1].Find({});
    // More than the one object created above, so the loop also tries handles that the test did not
    // make itself.
    ASSERT_THAT(theirs, testing::SizeIs(testing::Gt(1U)));
    for (const CK_OBJECT_HANDLE handle : theirs) {
        EXPECT_EQ(sessions[0].Get(handle, CKA_CLASS).rv, CKR_OBJECT_HANDLE_INVALID) << handle;
        EXPECT_EQ(C_DestroyObject(sessions[0], handle), CKR_OBJECT_HANDLE_INVALID) << handle;
    }
    EXPECT_EQ(*sessions[0].Get(mine, CKA_LABEL), ToBytes("mine"));
}

// Until the slots are listed again, a removed reader keeps its number. Otherwise InitToken(0)
// would erase the token of the second reader, which a new listing would call slot 0.
TEST_F(Slots, NeverReachTheTokenThatHasMovedUpIntoTheirPosition) {
    sim::AddReader();
    Must(ListSlots().rv);
    sim::RemoveReader(0);
    EXPECT_EQ(InitToken(0), CKR_TOKEN_NOT_PRESENT);
    EXPECT_EQ(sim::CountApdus(), 0U);
    // The remaining reader still answers under its old number.
    EXPECT_EQ(Serial(1), sim::GetSerialNumber(1));
}

}  // namespace
}  // namespace test
