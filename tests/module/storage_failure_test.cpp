// A token that is full, or refuses a command: a failed call leaves nothing behind and loses nothing.
#include "tests/host/fixture.h"
#include "tests/host/gost.h"
#include "tests/host/objects.h"
#include "tests/host/planted.h"

namespace test {
namespace {

class StorageFailure : public TokenTest {
protected:
    /// The token refuses the n-th command of that kind from now. Answers whether it has come to that.
    static std::shared_ptr<const bool> Refuse(uint8_t theCommand, int theNumber) {
        const auto isRefused = std::make_shared<bool>(false);
        sim::ClearHooks();
        sim::BeforeApdu(sim::kEveryApdu, [=, left = std::make_shared<int>(theNumber)](sim::Exchange& exchange) {
            if (exchange.command != theCommand || --*left != 0) return;
            exchange.answer = sim::StatusAnswer(sim::Status::kMemoryFull);
            *isRefused = true;
        });
        return isRefused;
    }

    const Template old_ = DataTemplate().With({{CKA_VALUE, Bytes(300, 'o')}});
};

TEST_F(StorageFailure, ACreationOrCopyRefusedAtAnyWriteLeavesNoObjectAndNoFile) {
    for (const bool isCopy : {false, true}) {
        for (int write = 1;; ++write) {
            SCOPED_TRACE(write);
            StartWith({});
            const CK_OBJECT_HANDLE source = *session_.Create(old_);
            const Bytes files = sim::ListFiles();
            const auto isRefused = Refuse(planted::kWrite, write);
            const CK_RV rv = isCopy ? session_.Copy(source).rv : session_.Create(old_).rv;
            if (!*isRefused) break;
            // The last write is that of the revision, which only tells of an object that is whole.
            if (rv == CKR_OK) {
                EXPECT_EQ((*session_.Find(AllData())).size(), 2U);
                break;
            }
            EXPECT_EQ(rv, CKR_DEVICE_MEMORY);

            // This call commits too, and must find nothing queued.
            uint8_t random = 0;
            Must(C_GenerateRandom(session_, &random, 1));
            EXPECT_EQ(sim::ListFiles(), files);
            EXPECT_EQ(*session_.Find(AllData()), Handles{source});
            Restart();
            ExpectAttributes(session_.FindOne(AllData()), old_);
        }
    }
}

TEST_F(StorageFailure, AChangeRefusedAtAnyWriteToTheObjectsFilesIsUndone) {
    const Template change{{CKA_VALUE, Bytes(400, 'n')}, {CKA_LABEL, Bytes(300, 'l')}};
    for (const Template& original : {old_, old_.Without(CKA_VALUE)}) {
        int write = 1;
        for (;; ++write) {
            SCOPED_TRACE(write);
            StartWith({});
            const CK_OBJECT_HANDLE note = *session_.Create(original);
            Refuse(planted::kWrite, write);
            const CK_RV rv = session_.Set(note, change);
            // The last write is that of the revision, which only tells of a change that is whole.
            if (rv == CKR_OK) {
                ExpectAttributes(note, change);
                break;
            }
            ASSERT_EQ(rv, CKR_DEVICE_MEMORY);

            const Template expected = Template{{CKA_VALUE, ""}}.With(original);
            ExpectAttributes(note, expected);
            Restart();
            ExpectAttributes(session_.FindOne(AllData()), expected);
        }
        EXPECT_GT(write, 4);
    }
}

TEST_F(StorageFailure, AChangeThatRunsOutOfMemoryIsUndone) {
    const Template changes[] = {{{CKA_VALUE, Bytes(900, 'n')}},
                                {{CKA_LABEL, Bytes(900, 'l')}},
                                // The label first takes the room that the old value has left.
                                {{CKA_VALUE, "n"}, {CKA_LABEL, Bytes(900, 'l')}}};
    for (const Template& change : changes) {
        for (const size_t room : {0, 1, 250, 500}) {
            SCOPED_TRACE(testing::Message() << &change - changes << " with room for " << room);
            StartWith({});
            const CK_OBJECT_HANDLE note = *session_.Create(old_);
            sim::SetFreeMemory(room);
            EXPECT_EQ(session_.Set(note, change), CKR_DEVICE_MEMORY);
            ExpectAttributes(note, old_);
            Restart();
            ExpectAttributes(session_.FindOne(AllData()), old_);
        }
    }
}

TEST_F(StorageFailure, AFullTokenCanStillBeEmptied) {
    const CK_OBJECT_HANDLE note = *session_.Create(old_);
    sim::SetFreeMemory(0);
    EXPECT_EQ(session_.Create(old_.With({{CKA_PRIVATE, true}})).rv, CKR_DEVICE_MEMORY);
    EXPECT_EQ(*session_.Find(AllData()), Handles{note});
    EXPECT_EQ(C_DestroyObject(session_, note), CKR_OK);
    EXPECT_EQ(session_.Create(old_).rv, CKR_OK);
}

TEST_F(StorageFailure, ANewLabelDoesNotTouchTheValue) {
    for (const Template& object : {DataTemplate(), CertificateTemplate()}) {
        StartWith({});
        const CK_OBJECT_HANDLE handle = *session_.Create(object);
        // A rewrite would drop a byte that lies behind the content.
        Bytes marked = sim::PeekFile(1).value_or(Bytes());
        marked.push_back(0xEE);
        sim::PlantFile(1, marked);
        Must(session_.Set(handle, {{CKA_LABEL, "after writing"}}));
        Restart();
        Must(session_.Set(session_.FindOne(object.Without(CKA_LABEL)), {{CKA_LABEL, "after reading"}}));
        EXPECT_EQ(sim::PeekFile(1), marked);
    }
}

TEST_F(StorageFailure, ANewObjectInheritsNothingFromLeftoverFiles) {
    planted::WriteObject({planted::kData, 1, 2}, {{CKA_LABEL, Bytes(100, 'x')}}, ToBytes("somebody's secret"));
    Must(session_.Create(AllData()).rv);
    EXPECT_EQ(sim::PeekFile(2), planted::AttributeFile({planted::FlagWord(3)}));
    Restart();
    ExpectAttributes(session_.FindOne(AllData()), {{CKA_VALUE, ""}});
}

TEST_F(StorageFailure, ADestructionIsDoneOnceTheRecordHasGoneAndElseNotBegun) {
    // A file that stays is litter, which the next object to take its id clears away.
    const CK_OBJECT_HANDLE note = *session_.Create(old_);
    Refuse(planted::kDelete, 1);
    EXPECT_EQ(C_DestroyObject(session_, note), CKR_OK);
    EXPECT_THAT(sim::ListFiles(), testing::ElementsAre(0, 1, 126));
    EXPECT_EQ(*session_.Find(AllData()), Handles());
    ExpectAttributes(*session_.Create(DataTemplate()), DataTemplate());
    Restart();
    ExpectAttributes(session_.FindOne(AllData()), DataTemplate());

    const CK_OBJECT_HANDLE second = *session_.Create(old_);
    Refuse(planted::kWrite, 1);
    EXPECT_EQ(C_DestroyObject(session_, second), CKR_DEVICE_MEMORY);
    // It is whole on the token, and keeps its handle for another try.
    ExpectAttributes(second, old_);
    EXPECT_EQ(session_.FindOne(old_), second);
    Restart();
    ExpectAttributes(session_.FindOne(old_), old_);
}

TEST_F(StorageFailure, WhatASearchCouldNotReadTheNextOneDoes) {
    Must(session_.Create(DataTemplate()).rv);
    Must(session_.Create(FullCertificateTemplate().With({{CKA_PRIVATE, true}})).rv);
    for (int read = 1;; ++read) {
        SCOPED_TRACE(read);
        Restart();
        const auto isRefused = Refuse(planted::kRead, read);
        const Handles first = session_.Find({{CKA_MODIFIABLE, true}}).result;
        sim::ClearHooks();
        if (!*isRefused) break;

        const Handles second{session_.FindOne(DataTemplate()), session_.FindOne(FullCertificateTemplate())};
        EXPECT_THAT(first, testing::IsSubsetOf(second));
        for (const CK_OBJECT_HANDLE object : second) EXPECT_EQ(session_.Copy(object, {{CKA_TOKEN, false}}).rv, CKR_OK);
    }
}

TEST_F(StorageFailure, AnObjectThatCouldNotBeReadAgainIsNotSavedOverNewerFiles) {
    const CK_OBJECT_HANDLE note = *session_.Create(DataTemplate());
    planted::WriteObject({planted::kData, 1, 2}, {planted::FlagWord(3), {CKA_APPLICATION, "theirs"}}, {});
    const planted::Files theirs = planted::GetFiles();
    Refuse(planted::kRead, 3);  // After the revision and the index.
    EXPECT_EQ(session_.Set(note, {{CKA_LABEL, "mine"}}), CKR_DEVICE_ERROR);
    EXPECT_EQ(planted::GetFiles(), theirs);

    EXPECT_EQ(session_.Set(note, {{CKA_LABEL, "mine"}}), CKR_OK);
    Restart();
    session_.FindOne({{CKA_LABEL, "mine"}, {CKA_APPLICATION, "theirs"}});
}

TEST_F(StorageFailure, ADeferredDestructionDeletesTheFilesAndNeverFailsTheCallThatRunsIt) {
    for (const bool isRefused : {false, true}) {
        StartWith({});
        const Session other = *Session::Open();
        const Template secret{{CKA_CLASS, CKO_SECRET_KEY}};
        const CK_OBJECT_HANDLE key = *session_.Create(GostKey());
        const CK_OBJECT_HANDLE note = *session_.Create(DataTemplate());
        // An operation takes the key just after the destruction has found it unused.
        sim::AfterApdu(1, [&](sim::Exchange&) { C_EncryptInit(other, Mechanism(CKM_GOST28147_ECB).Data(), key); });
        EXPECT_EQ(C_DestroyObject(session_, key), CKR_OK);
        EXPECT_TRUE(sim::PeekFile(128));
        EXPECT_EQ(other.Transform(C_Encrypt, Bytes(8)).rv, CKR_OK);

        // A key whose record the token would not drop keeps its files and its handle, till a later call deletes it.
        if (isRefused) {
            sim::BeforeApdu(sim::kEveryApdu, [](sim::Exchange& exchange) {
                if (exchange.command == planted::kWrite) exchange.answer = sim::StatusAnswer(sim::Status::kMemoryFull);
            });
            EXPECT_EQ(session_.Get(note, CKA_LABEL).rv, CKR_OK);
            EXPECT_EQ(sim::ListFiles(), Bytes({0, 1, 2, 126, 128, 129, 179}));
            EXPECT_EQ(session_.Get(key, CKA_LABEL).rv, CKR_OK);
            EXPECT_EQ(*session_.Find(secret), Handles{key});
            sim::ClearHooks();
        }
        EXPECT_EQ(session_.Get(note, CKA_LABEL).rv, CKR_OK);
        EXPECT_EQ(sim::ListFiles(), Bytes({0, 1, 2, 126, 179}));
        EXPECT_EQ(session_.Get(key, CKA_LABEL).rv, CKR_OBJECT_HANDLE_INVALID);
        EXPECT_EQ(*session_.Find(secret), Handles());
    }
}

}  // namespace
}  // namespace test
