/*
 * Defines the single set of display switches that the whole process shares.
 */
#include "combat/display_switches.h"

DisplaySwitches displaySwitches;
