// SPDX-License-Identifier: MIT
// Internal to the platform layer: the accessibility bridge. It shows the
// program's windows to assistive technologies (screen readers, magnifiers)
// over the desktop's AT-SPI bus, as ATK objects registered through the
// AT-SPI bridge library. The libraries are loaded only when a bus can be
// there (AT_SPI_BUS_ADDRESS, DBUS_SESSION_BUS_ADDRESS or
// $XDG_RUNTIME_DIR/bus exists) and NO_AT_BRIDGE is not "1", so a start
// without a bus loads and costs nothing.
#pragma once

// Starts the bridge when a bus can be there: it loads its libraries and
// registers once the first window has been shown. True when it runs or
// will; safe to call again (it then does nothing).
bool PlatStartAccessibility();
// Unregisters from the bus and forgets every object.
void PlatStopAccessibility();
// Whether the bridge runs.
bool PlatAccessibilityRunning();
