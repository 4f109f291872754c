// The identifier of this computer, for data that only the computer that
// wrote it may read back (the secure map files).
#pragma once

// A new memory-manager text the caller frees: the system's machine
// identifier ("/etc/machine-id", else "/var/lib/dbus/machine-id", first line,
// trimmed), or "NOT SUPPORTED" when neither can be read.
char* Platform_GetMachineId();
