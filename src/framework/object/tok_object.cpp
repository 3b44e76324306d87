// The walks over an object's rule tables.
#include "framework/object/tok_object.h"

namespace ulpk {
namespace {

// Reads, sets, changes and matches an object's attributes by walking its chain of rule tables,
// from the level that GetAttributeLevel returns to the root level here. Reads and initial values
// go to the most derived rule that has the needed handler. Changes follow the same order but mark
// each entry as used once a rule has claimed it. A search consults the rules of all levels and
// stops at the first mismatch.
constexpr AttributeRule kRules[] = {
    Attribute<&TokObject::GetClass>(CKA_CLASS).IgnoredAtInit(),
};

const AttributeRule* FindRuleInLevel(const AttributeLevel& theLevel, CK_ATTRIBUTE_TYPE theType) {
    const auto found = std::ranges::find(theLevel.rules, theType, &AttributeRule::type);
    return found != theLevel.rules.end() ? &*found : nullptr;
}

/// The most derived rule for the type that has the given member set.
template <class Member>
const AttributeRule* FindRule(const AttributeLevel& theLevel, CK_ATTRIBUTE_TYPE theType, Member theMember) {
    for (const AttributeLevel* level = &theLevel; level != nullptr; level = level->base) {
        const AttributeRule* rule = FindRuleInLevel(*level, theType);
        // A rule that lacks the wanted member does not end the walk, so a class can restate a type
        // for one purpose and leave the others to its base.
        if (rule != nullptr && rule->*theMember) return rule;
    }
    return nullptr;
}

bool HasRule(const AttributeLevel& theLevel, CK_ATTRIBUTE_TYPE theType) {
    return FindRuleInLevel(theLevel, theType) != nullptr ||
           (theLevel.base != nullptr && HasRule(*theLevel.base, theType));
}

/// Bases first: they hold the cheap values, while a class's own may have to be read from the token.
bool MatchLevel(const TokObject& theObject, const AttributeLevel& theLevel, const AttributeTemplate& theTemplate) {
    if (theLevel.base != nullptr && !MatchLevel(theObject, *theLevel.base, theTemplate)) return false;
    // Unlike FindRule, a derived rule does not hide its base's here. CKA_UNWRAP_TEMPLATE has a
    // rule in both TokProtectedKey and TokSecretKey, and a mismatch in either rules the key out.
    return std::ranges::all_of(theTemplate, [&](const AttributeHolder& entry) {
        const AttributeRule* rule = FindRuleInLevel(theLevel, entry.GetType());
        return rule == nullptr || rule->match == nullptr || rule->match(theObject, entry);
    });
}

}  // namespace

constinit const AttributeLevel TokObject::kAttributes{kRules};

void TokObject::SetOwner(const TokenPtr& theOwner) {
    if (theOwner) owner_ = theOwner;
}

void TokObject::SetTag(uint32_t theTag) {
    if (GetLifetime() == Lifetime::kSession) tag_ = theTag;
}

void TokObject::CopyIdentityFrom(const TokObject& theSource) {
    owner_ = theSource.owner_;
    // Written directly, since SetTag would drop the tag: a fresh copy still has Lifetime::kNone at
    // this point. The handle is not copied.
    tag_ = theSource.GetTag();
}

bool TokObject::IsAttributeSupported(CK_ATTRIBUTE_TYPE theType) const {
    return FindRule(GetAttributeLevel(), theType, &AttributeRule::isListed) != nullptr;
}

CK_RV TokObject::GetAttribute(AttributeHolder& theEntry) const {
    if (const AttributeRule* rule = FindRule(GetAttributeLevel(), theEntry.GetType(), &AttributeRule::read)) {
        return rule->read(*this, theEntry);
    }
    theEntry.SetUnavailable();
    return CKR_ATTRIBUTE_TYPE_INVALID;
}

CK_RV TokObject::GetAttributeValue(AttributeTemplate& theTemplate) const {
    CK_RV result = CKR_OK;
    for (AttributeHolder& entry : theTemplate) result = KeepFirstError(result, GetAttribute(entry));
    return result;
}

void TokObject::InitAttribute(const AttributeHolder& theEntry) {
    const AttributeRule* rule = FindRule(GetAttributeLevel(), theEntry.GetType(), &AttributeRule::init);
    if (rule == nullptr) throw Exception(CKR_ATTRIBUTE_TYPE_INVALID);
    rule->init(*this, theEntry);
}

CK_RV TokObject::SetAttributeValue(AttributeTemplate& theTemplate) {
    CK_RV result = CKR_OK;
    for (const AttributeLevel* level = &GetAttributeLevel(); level != nullptr; level = level->base) {
        for (AttributeHolder& entry : theTemplate) {
            const AttributeRule* rule = FindRuleInLevel(*level, entry.GetType());
            if (entry.IsUsed() || rule == nullptr || rule->change == nullptr) continue;
            // Marked before the outcome is known, so that a base rule cannot grant what this one
            // refuses.
            entry.SetUsed(true);
            result = KeepFirstError(result, rule->change(*this, entry));
        }
    }
    for (AttributeHolder& entry : theTemplate) {
        // No level had a change handler for the entry. An unknown type therefore gets the same
        // code as a fixed attribute.
        if (!entry.IsUsed()) result = KeepFirstError(result, CKR_ATTRIBUTE_READ_ONLY);
        entry.SetUsed(true);
    }
    return result;
}

bool TokObject::MatchKnownAttributes(const AttributeTemplate& theTemplate) const {
    return MatchLevel(*this, GetAttributeLevel(), theTemplate);
}

bool TokObject::Match(const AttributeTemplate& theTemplate) const {
    // MatchLevel lets an unknown type pass, so it is turned down here. An empty template passes
    // both tests.
    const auto isKnown = [&](const AttributeHolder& entry) { return HasRule(GetAttributeLevel(), entry.GetType()); };
    return MatchKnownAttributes(theTemplate) && std::ranges::all_of(theTemplate, isKnown);
}

bool TokObject::ClassMatches(const AttributeTemplate& theTemplate) const {
    return theTemplate.FindULong(CKA_CLASS) == GetClass();
}

}  // namespace ulpk
