// qor's checked conversions. They are defined one floor down, where the smart-card calls need them.
#pragma once

#include "pel2/pel/conversions.h"  // IWYU pragma: export
