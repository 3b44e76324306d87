// Searching for objects.
#include "framework/session/session_frame.h"

namespace ulpk {
namespace {

using Scope = FindCriteria::Scope;

// Runs a search in two steps: FindObjectsInit turns the template into criteria, walks the slot's
// objects and stores the handles of the matches in work_.find, and FindObjects hands them out in
// portions. The handles are a snapshot: an object made after the walk is not among them, and
// FindObjects does not look at the objects again.
bool MatchFoundObject(const TokObject& theObject, const FindCriteria& theCriteria,
                      const AttributeTemplate& theTemplate) {
    // Before Match, which might read a private file.
    if (theObject.IsPrivateObject() && theCriteria.privacy == Scope::kPublicOnly) return false;
    try {
        return theObject.Match(theTemplate);
    } catch (const Exception& error) {
        // A value that only the user may read, or that another thread has just destroyed, is no match.
        if (error.GetCode() == CKR_USER_NOT_LOGGED_IN || error.GetCode() == CKR_OBJECT_HANDLE_INVALID) return false;
        throw;
    }
}

}  // namespace

FindCriteria SessionFrame::MakeFindCriteria(const AttributeTemplate& theTemplate) const {
    FindCriteria criteria;
    // A template that does not mention CKA_TOKEN searches token objects too; only an explicit
    // false leaves them out.
    criteria.wantsTokenObjects = theTemplate.FindBool(CKA_TOKEN).value_or(true);
    const std::optional<bool> wantsPrivate = theTemplate.FindBool(CKA_PRIVATE);
    // Only the user may learn what private objects there are: the security officer would find them by their labels.
    if (wantsPrivate != false && RequireToken()->IsUserLoggedIn()) {
        // The value is either absent or true here, so testing for presence is enough: absent gives
        // kBoth, true gives kPrivateOnly.
        criteria.privacy = wantsPrivate ? Scope::kPrivateOnly : Scope::kBoth;
    }
    return criteria;
}

void SessionFrame::FindObjectsInit(const AttributeTemplate& theTemplate) {
    RequireSlot()->CheckTemplateArgument(theTemplate);
    FindCriteria criteria = MakeFindCriteria(theTemplate);
    // Asking for private objects without the user's login is no error: the search becomes active
    // with no results, and FindObjects returns 0.
    if (criteria.privacy == Scope::kPublicOnly && theTemplate.IsTrue(CKA_PRIVATE)) {
        work_.find = {true};
        return;
    }
    criteria.objectClass = theTemplate.FindULong(CKA_CLASS);
    // An absent class passes as CKO_DATA, while a class above CKO_MECHANISM, such as a
    // vendor-defined one, is refused.
    Require(criteria.objectClass.value_or(CKO_DATA) <= CKO_MECHANISM, CKR_ATTRIBUTE_VALUE_INVALID);
    // The walk finishes before the assignment, so if it throws, the previous search state stays as
    // it was.
    work_.find = {true, CollectFoundObjects(criteria, theTemplate)};
}

std::vector<CK_OBJECT_HANDLE> SessionFrame::CollectFoundObjects(const FindCriteria& theCriteria,
                                                                const AttributeTemplate& theTemplate) const {
    std::vector<CK_OBJECT_HANDLE> found;
    // The filter only points at the criteria, the template and the local vector, so it must not
    // outlive this call.
    const FindFilter filter{&theCriteria, &theTemplate, &found};
    RequireSlot()->ForEachObject(filter, filter.criteria);
    return found;
}

bool SessionFrame::FindFilter::operator()(const ObjectPtr& theObject) const {
    if (MatchFoundObject(*theObject, *criteria, *searchTemplate)) results->push_back(theObject->GetObjectHandle());
    return true;
}

CK_ULONG SessionFrame::FindObjects(std::span<CK_OBJECT_HANDLE> theHandles) {
    Require(IsFindActive(), CKR_OPERATION_NOT_INITIALIZED);
    const auto rest = std::span(work_.find.results).subspan(work_.find.cursor);
    // With five results and room for two, successive calls return 2, 2, 1 and then 0. The search
    // stays active after the last handle.
    const size_t count = std::min(rest.size(), theHandles.size());
    std::copy_n(rest.begin(), count, theHandles.begin());
    work_.find.cursor += count;
    return static_cast<CK_ULONG>(count);
}

}  // namespace ulpk
