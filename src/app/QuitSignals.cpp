/*
 * Answers SIGTERM and SIGINT in two stages: the first request is noted and starts an alarm, while
 * a second request or the alarm ends the process inside the handler.
 */
#include "QuitSignals.hpp"

#include <unistd.h>
#include <csignal>
#include <cstring>

namespace {

volatile std::sig_atomic_t requested = 0;
volatile std::sig_atomic_t reported = 0;

const char* stopMessage(int sig) {
    return sig == SIGINT ? "game: stopped by SIGINT\n" : "game: stopped by SIGTERM\n";
}

void say(int sig) {
    // Both a handler and reportQuitSignal may come here; the flag keeps the message to one print.
    if (reported) return;
    reported = 1;
    const char* message = stopMessage(sig);
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, std::strlen(message));
}

// _exit runs no destructors or atexit functions, which are not fit for a signal handler.
[[noreturn]] void stopNow(int sig) {
    say(sig);
    ::_exit(128 + sig);
}

void onQuit(int sig) {
    if (requested) stopNow(requested);
    requested = sig;
    ::alarm(graceSeconds);
}

void onAlarm(int) {
    if (requested) stopNow(requested);
}

void install(int sig, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(sig, &action, nullptr);
}

}  // namespace

void installQuitSignals() {
    install(SIGTERM, onQuit);
    install(SIGINT, onQuit);
    install(SIGALRM, onAlarm);
}

int quitSignal() {
    return requested;
}

int reportQuitSignal() {
    const int sig = requested;
    say(sig);
    return 128 + sig;
}
