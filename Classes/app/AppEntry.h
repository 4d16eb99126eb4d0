#pragma once
// The native application-init entry: the platform glue calls it once when the game library is
// loaded (the Android host with its JNIEnv*, the desktop program with nullptr).

/// Writes the start-up line (platform log, tag "main") and creates the one application
/// delegate, which the engine keeps as its shared application for the life of the process.
void bramblewick_app_init(void* hostEnv);
