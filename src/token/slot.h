// The slot of one reader, or of one card connection that the application has handed in.
#pragma once

#include <map>

#include "framework/slot/slot.h"
#include "token/catalogue.h"
#include "token/storage/reader_location.h"

namespace orb {

class Slot final : public ulpk::Slot {
public:
    /// What all slots of a factory share.
    struct Shared {
        ulpk::Library& library;
        const Catalogue& catalogue;
        qor::MutexIntf& factoryMutex;
    };

    /// A slot without a reader name is a context slot.
    Slot(const Shared& theShared, CK_SLOT_ID theId, ReaderLocation theReader)
        : ulpk::Slot(theShared.library, theId), shared_(theShared), reader_(std::move(theReader)) {}

    const Shared& GetShared() const { return shared_; }
    const ReaderLocation& GetReader() const { return reader_; }
    std::string GetReaderName() const { return reader_.name; }
    qor::MutexIntf& GetMutex() const override { return *mutex_; }

    // The token: slot.cpp
    bool HasToken() const override;
    void AttachToken() override;
    void RefreshToken() override;
    bool IsTokenPresent() override;
    CK_RV CheckToken() override;
    ulpk::TokenPtr GetToken() override;
    void DetachToken() override;
    /// Puts a new token object on the application's card connection.
    void SetToken(platform::CardHandle theCard);
    /// Moves the present token object to another card connection of the application.
    void ReinitializeToken(platform::CardHandle theCard);
    /// The token's news of a new connection.
    void OnTokenInserted(Token& theToken);

    CK_SESSION_HANDLE CreateSession() override;
    std::shared_ptr<ulpk::SessionFrame> NewSession() override;
    void CheckPinArgument(pel::ByteView thePin) const override;
    void CheckTemplateArgument(const ulpk::AttributeTemplate& theTemplate) const override;
    void CheckNewValues(const ulpk::AttributeTemplate& theTemplate) const override;

    // The reader: slot_info.cpp
    bool IsRemovableDevice() const override { return true; }
    bool IsHardwareSlot() const override { return true; }
    std::string GetDescription() override;
    std::string GetManufacturerId() override;
    std::string GetReaderSerial() override;
    CK_VERSION GetHardwareVersion() override;
    CK_VERSION GetFirmwareVersion() const override { return {1, 0}; }

    // Stored objects: slot_objects.cpp
    void ForEachObject(const ObjectPredicate& thePredicate, const ulpk::FindCriteria* theCriteria) override;
    void OnObjectAdded(const ulpk::ObjectPtr& theObject) override;
    void OnObjectRemoved(ulpk::TokObject& theObject) override;
    ulpk::ObjectPtr FindObjectByStorageId(ObjectFiles theFiles) const;
    /// The objects that have files on the token.
    std::vector<ulpk::ObjectPtr> GetStoredObjects() const;

private:
    std::shared_ptr<Token> GetOwnToken() const;
    std::shared_ptr<Token> NewToken();
    void TakeUpToken(Token& theToken);
    void DropToken();

    std::optional<std::string> ReadReaderAttribute(uint32_t theId);
    std::optional<std::string> ReadReaderText(uint32_t theId);

    void DestroyUnusedObject(ulpk::TokObject& theObject, bool theCommit) override;
    void DestroyDeferredObject(ulpk::TokObject& theObject) override;

    const Shared shared_;
    const ReaderLocation reader_;
    std::unique_ptr<qor::MutexIntf> mutex_ = qor::NewMutex();
    /// A token has been here, and its removal has not been reported yet.
    bool wasSeenPresent_ = false;

    std::unique_ptr<qor::MutexIntf> storedMutex_ = qor::NewMutex();
    /// By data file, which no two objects share.
    std::map<FileId, ulpk::ObjectPtr> stored_;
};

}  // namespace orb
