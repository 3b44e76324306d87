// A named S-box: one of the ten that are built in, or one that a host has created.
#pragma once

#include <optional>

#include "objects/gost/generic_domain_params.h"
#include "objects/key/stored_domain_params.h"

namespace orb {

/// The objects among which a key looks up the name of its S-box.
struct NameScope {
    bool tokenObjectsOnly = false;
    /// Only a private key sees private names, and only while the user is logged in.
    bool withPrivate = false;
};

class TokUAGostDomainParams final : public StoredDomainParams<ulpk::TokUAGostDomainParams> {
public:
    static ulpk::StorageObjectPtr CreateInstance();
    static bool MatchesTemplate(const ulpk::AttributeTemplate& theTemplate) { return IsTemplateFor(theTemplate); }
    /// Gives a token that supports GOST keys one object for each standard S-box.
    static void AddBuiltIn(Token& theToken);

    /// CKR_TEMPLATE_INCONSISTENT when an object that exists gives the same name another S-box, and
    /// CKR_USER_NOT_LOGGED_IN for a name while private objects may hold it out of sight.
    void Create(const ulpk::TokenPtr& theOwner, ulpk::AttributeTemplate& theTemplate) override;
    /// CKR_FUNCTION_FAILED while a token key names these parameters: it would compute under whatever S-box was later
    /// stored under the name. So every such key must be in sight, under the user's login.
    void CheckDestruction() const override;
    /// The S-box that the objects of the slot in the scope give this name (a DER OBJECT IDENTIFIER), or nothing. Only
    /// objects that exist give names, so the answer is the same after a restart and in another process. A token
    /// written elsewhere may hold two S-boxes under one name: of two stored objects, that in the lower file wins.
    static std::optional<pel::BufferDynamic> FindNamedSBox(const Token& theToken, pel::ByteView theName,
                                                           NameScope theScope);

    pel::BufferDynamic GetId() const override { return GetField(CKA_ID); }
    void SetId(pel::ByteView theId) override;
    pel::BufferDynamic GetGostParams() const override { return GetField(CKA_GOST_SBOXES); }
    void SetGostParams(pel::ByteView theParams) override;

    std::string Dump() const override { return Describe("ID", CKA_ID); }
    [[noreturn]] static void LinkAlgorithmId();

private:
    const StoredLayout& GetLayout() const override;
    /// The S-box that this object gives its name.
    pel::BufferDynamic GetNamedSBox() const;
};

}  // namespace orb
