/*
 * Gives the header's extern object its single storage, initialised before any dynamic initialiser
 * runs.
 */
#include "map/display_switches.h"

DisplaySwitches displaySwitches;
