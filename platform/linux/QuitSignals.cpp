/*
 * Adds SA_RESTART to quit handlers that are already installed, so it has to run after their
 * installation.
 */
#include "QuitSignals.h"

#include <initializer_list>
#include <signal.h>

int RestartCallsAfterQuitSignals()
{
    int changed = 0;
    for (int signalNumber : {SIGINT, SIGTERM}) {
        struct sigaction action {};
        if (sigaction(signalNumber, nullptr, &action) != 0)
            continue;
        // The two handler fields may share storage, so this flag decides which one may be read.
        if (action.sa_flags & SA_SIGINFO) {
            if (action.sa_sigaction == nullptr)
                continue;
        }
        else if (action.sa_handler == SIG_DFL || action.sa_handler == SIG_IGN) {
            continue;
        }
        if (action.sa_flags & SA_RESTART)
            continue;
        action.sa_flags |= SA_RESTART;
        if (sigaction(signalNumber, &action, nullptr) == 0)
            ++changed;
    }
    return changed;
}
