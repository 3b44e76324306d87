// The attributes of a data object. All are optional.
#include "objects/data/generic_data.h"

namespace ulpk {
namespace {

constexpr AttributeRule kRules[] = {
    Attribute<&TokData::GetApplication, &TokData::SetApplication>(CKA_APPLICATION),
    Attribute<&TokData::GetValue, &TokData::SetValue>(CKA_VALUE),
    Attribute<&TokData::GetObjectId, &TokData::SetObjectId>(CKA_OBJECT_ID),
};

}  // namespace

constinit const AttributeLevel TokData::kAttributes{kRules, &TokStorageObject::kAttributes};

}  // namespace ulpk
