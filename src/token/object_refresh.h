// One pass that brings a slot's objects into step with the token's index files. An object that is still there keeps
// its handle.
#pragma once

#include <set>
#include <vector>

#include "token/catalogue.h"

namespace orb {

class Slot;

/// Lives inside the storage's lock and a transaction.
class ObjectRefresh {
public:
    ObjectRefresh(Token& theToken, Slot& theSlot, const Catalogue& theCatalogue)
        : token_(theToken), slot_(theSlot), catalogue_(theCatalogue) {}

    /// Reads the area's index.
    void List(EVisibility theArea);
    void LoadListedObjects();
    /// Drops the objects of the listed areas that another process has destroyed.
    void RemoveUnlistedObjects();

    /// An object of the area could not be read this time, and may be next time.
    bool HadDeviceError(EVisibility theArea) const { return failedAreas_.contains(theArea); }

private:
    struct Record {
        StoredKind kind;
        ObjectFiles files;
    };

    void QueueHalfLoadedObjects();
    ulpk::StorageObjectPtr LoadObject(const Record& theRecord);
    CK_OBJECT_HANDLE TakeIn(const ulpk::StorageObjectPtr& theFresh, const Record& theRecord);

    Token& token_;
    Slot& slot_;
    const Catalogue& catalogue_;
    std::vector<Record> records_;
    std::set<EVisibility> listedAreas_;
    std::set<EVisibility> failedAreas_;
    std::set<CK_OBJECT_HANDLE> seen_;
};

}  // namespace orb
