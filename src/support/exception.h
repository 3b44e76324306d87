// qor::Exception and qor::FileException. They are defined one floor down, where they are first needed.
#pragma once

#include "pel2/pel/text_exception.h"  // IWYU pragma: export
