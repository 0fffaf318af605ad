#pragma once
// SIGTERM and SIGINT end the program at any moment, also while it loads.

/// Installs the handlers. The first request is noted for the run loop, which ends the run after
/// its frame; should the program still run `graceSeconds` later (inside a long load), or should
/// a second request come, it ends at once. Either way it exits with 128 + the signal's number
/// after the message "game: stopped by SIGTERM" (or SIGINT).
void installQuitSignals();

/// The signal that asked the program to end, or 0.
int quitSignal();

/// Prints the stop message for a noted request; returns the exit code, 128 + the signal.
int reportQuitSignal();

constexpr unsigned graceSeconds = 2;
