/*
 * Gives the shared helper flags their one definition and storage.
 */
#include "core/CoreState.h"

HelperFlagState HelperFlags;
