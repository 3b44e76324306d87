// The root of every object that a host can hold a handle to.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "framework/object/attribute_rule.h"
#include "framework/object/attribute_template.h"

namespace ulpk {

class Token;
using TokenPtr = std::shared_ptr<Token>;

enum class Lifetime : uint32_t {
    kNone = 0,
    kSession = 1,    ///< gone when its session closes
    kToken = 2,      ///< stored on the device
    kBuiltIn = 3,    ///< shown as a token object, but never written to the device
    kMechanism = 4,  ///< a mechanism of the token
};

enum class Privacy : uint32_t { kPublic = 0, kPrivate = 1 };

/// The attribute operations are written once, here, over the rule tables that GetAttributeLevel leads to.
class TokObject {
public:
    TokObject() = default;
    TokObject(const TokObject&) = delete;
    TokObject& operator=(const TokObject&) = delete;
    virtual ~TokObject() = default;

    /// A null token keeps the present owner.
    void SetOwner(const TokenPtr& theOwner);
    /// Null once the token has gone.
    TokenPtr GetOwner() const { return owner_.lock(); }

    CK_OBJECT_HANDLE GetObjectHandle() const { return handle_; }
    void SetObjectHandle(CK_OBJECT_HANDLE theHandle) { handle_ = theHandle; }
    uint32_t GetTag() const { return tag_; }
    /// Only a session object takes a tag.
    void SetTag(uint32_t theTag);

    virtual CK_OBJECT_CLASS GetClass() const = 0;
    virtual const char* GetClassName() const = 0;
    virtual std::string Dump() const { return {}; }

    virtual Lifetime GetLifetime() const = 0;
    virtual void SetLifetime(Lifetime theLifetime) = 0;
    virtual Privacy GetPrivacy() const = 0;
    virtual void SetPrivacy(Privacy thePrivacy) = 0;
    bool IsTokenObject() const { return GetLifetime() >= Lifetime::kToken; }
    bool IsPrivateObject() const { return GetPrivacy() == Privacy::kPrivate; }
    virtual bool IsInUse() const = 0;

    /// Checks what a creation template must and must not hold, and runs Init.
    virtual void Create(const TokenPtr& theOwner, AttributeTemplate& theTemplate) = 0;
    /// Takes the value of every entry that is not yet used.
    virtual void Init(const TokenPtr& theOwner, AttributeTemplate& theTemplate) = 0;
    /// A new object with the same values, or null.
    virtual std::shared_ptr<TokObject> Copy() const = 0;

    /// Answers every entry, and returns the first refusal.
    CK_RV GetAttributeValue(AttributeTemplate& theTemplate) const;
    /// Applies every entry that may change, also beside one that may not, and returns the first refusal.
    virtual CK_RV SetAttributeValue(AttributeTemplate& theTemplate);
    /// An attribute type that the object does not have matches nothing.
    virtual bool Match(const AttributeTemplate& theTemplate) const;
    bool ClassMatches(const AttributeTemplate& theTemplate) const;

    bool IsAttributeSupported(CK_ATTRIBUTE_TYPE theType) const;
    CK_RV GetAttribute(AttributeHolder& theEntry) const;
    virtual void InitAttribute(const AttributeHolder& theEntry);

protected:
    static const AttributeLevel kAttributes;
    /// Every class that adds attributes answers with a level of its own.
    virtual const AttributeLevel& GetAttributeLevel() const { return kAttributes; }

    /// Compares the entries that the object has rules for, and passes over the others.
    bool MatchKnownAttributes(const AttributeTemplate& theTemplate) const;
    void CopyIdentityFrom(const TokObject& theSource);

private:
    std::weak_ptr<Token> owner_;
    std::atomic<CK_OBJECT_HANDLE> handle_ = CK_INVALID_HANDLE;
    std::atomic<uint32_t> tag_ = 0;
};

using ObjectPtr = std::shared_ptr<TokObject>;

}  // namespace ulpk
