#pragma once

// The quit signals (SIGINT, SIGTERM) are caught by a handler that only
// posts a quit request; the desk then ends in its own time. A handler
// installed without SA_RESTART makes a signal that arrives meanwhile cut
// short whatever system call another thread is in (a file being copied
// at start-up fails with "Interrupted system call"). This adds SA_RESTART
// to the handlers installed for them, keeping the handler and its mask;
// a signal left at its default or ignored is not touched. Returns how many
// handlers were changed.
int RestartCallsAfterQuitSignals();
