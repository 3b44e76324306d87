// The classes of object that a template can create and an index record can name.
#pragma once

#include "token/catalogue.h"

namespace orb {

void RegisterTokenObjectClasses();
/// An empty object, or null for a kind that has no class.
ulpk::StorageObjectPtr NewObjectOfKind(StoredKind theKind);

}  // namespace orb
