#pragma once
// The windows of the checking runs, registered by their menu item names:
// the formal control of a submission file with its review, and the windows
// of the payment-data check and of forms from payment data.

#include "ui/window_host.h"

namespace mvz {

void registerCheckingWindows(WindowRegistry& registry);

} // namespace mvz
