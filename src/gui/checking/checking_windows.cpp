#include "checking/checking_windows.h"

namespace mvz {

void registerCheckingWindows(WindowRegistry& registry) {
    // One line per window: registry.registerWindow("<menu item name>", create...);
    (void)registry;
}

} // namespace mvz
