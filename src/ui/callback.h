#pragma once
// A window's callback: a target object and one of its member functions taking the sending window
// and returning int. Invoking an unset callback does nothing and gives 0. A callback never owns
// its target.

#include "base/bound_call.h"

class Window;

using Callback = BoundCall<Window>;
