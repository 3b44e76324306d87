// The file layout of a data object.
#include "objects/data/tok_data.h"

namespace orb {
namespace {

constexpr StoredLayout::Field kFields[] = {{CKA_LABEL}, {CKA_APPLICATION}, {CKA_OBJECT_ID}};
constexpr StoredLayout kLayout{StoredKind::kData, kCommonFlags, kFields};

}  // namespace

ulpk::StorageObjectPtr TokData::CreateInstance() {
    return std::make_shared<TokData>();
}

ulpk::ObjectPtr TokData::Copy() const {
    return CopyAs<TokData>();
}

const StoredLayout& TokData::GetLayout() const {
    return kLayout;
}

}  // namespace orb
