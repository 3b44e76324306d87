// The records that follow the flag word in the attribute file of a DSTU 4145 key, public or private.
#pragma once

#include "token/stored/token_stored_object.h"

namespace orb {

inline constexpr StoredLayout::Field kUASgnKeyFields[] = {
    {CKA_KEY_GEN_MECHANISM, StoredLayout::Presence::kAlwaysAsNumber},
    {CKA_EC_PARAMS, StoredLayout::Presence::kAlways},
    {CKA_LABEL},
    {CKA_ID},
    {CKA_START_DATE},
    {CKA_END_DATE},
    {CKA_UL_KEY_GENERATION_DATE},
    {CKA_SUBJECT},
};

}  // namespace orb
