// What the framework asks of a slot about its reader and its token.
#pragma once

#include <atomic>
#include <string>

#include "framework/object/attribute_template.h"
#include "support/mutex.h"

namespace ulpk {

class Library;
class SessionFrame;

class SlotFrame {
public:
    SlotFrame(Library& theLibrary, CK_SLOT_ID theId) : library_(theLibrary), id_(theId) {}
    SlotFrame(const SlotFrame&) = delete;
    SlotFrame& operator=(const SlotFrame&) = delete;
    virtual ~SlotFrame() = default;

    Library& GetLibrary() const { return library_; }
    /// Changes when a reader before this one comes or goes.
    CK_SLOT_ID GetId() const { return id_; }
    virtual void SetId(CK_SLOT_ID theId) { id_ = theId; }
    /// The outermost lock. It serialises the coming and going of the token and of sessions.
    virtual qor::MutexIntf& GetMutex() const = 0;

    /// A token object is attached and ready.
    virtual bool HasToken() const = 0;
    virtual void AttachToken() = 0;
    virtual void RefreshToken() = 0;
    virtual bool IsTokenPresent() = 0;
    /// CKR_OK when the token can be used now.
    virtual CK_RV CheckToken() = 0;

    virtual bool IsRemovableDevice() const = 0;
    virtual bool IsHardwareSlot() const = 0;
    virtual std::string GetDescription() = 0;
    virtual std::string GetManufacturerId() = 0;
    virtual std::string GetReaderSerial() = 0;
    virtual CK_VERSION GetHardwareVersion() = 0;
    virtual CK_VERSION GetFirmwareVersion() const = 0;

    virtual void CheckPinArgument(pel::ByteView thePin) const = 0;
    /// Of a template that asks or searches.
    virtual void CheckTemplateArgument(const AttributeTemplate& theTemplate) const = 0;
    /// Of a template whose values an object takes.
    virtual void CheckNewValues(const AttributeTemplate& theTemplate) const = 0;

    virtual bool HasEvent() const = 0;
    virtual void SetEvent() = 0;
    virtual void ClearEvent() = 0;

    /// Makes a session and enters it into the session table.
    virtual CK_SESSION_HANDLE CreateSession() = 0;
    virtual std::shared_ptr<SessionFrame> NewSession() = 0;

private:
    Library& library_;
    std::atomic<CK_SLOT_ID> id_;
};

}  // namespace ulpk
