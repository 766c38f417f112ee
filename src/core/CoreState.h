// The helper flags (HelperFlags: MsgBoxAnswer, KeyFilterMode) live with the
// other shared state in core/Settings.h; this header is kept for the files
// that include it.
#pragma once

#include "core/Settings.h"
