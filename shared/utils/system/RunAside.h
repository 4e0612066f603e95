#pragma once
// Work handed to a thread of its own that nobody waits for: the thread holds
// the work's state, so the state outlives whoever dropped it first, and the
// holder looks at the state's own flag to learn when it is done.
#include <exception>
#include <memory>
#include <thread>

// Runs state->Run() on a detached thread; where no thread can be started it
// runs here, before returning.
template <class State>
void RunAside(const std::shared_ptr<State>& state)
{
    try {
        std::thread([state] { state->Run(); }).detach();
    } catch (const std::exception&) {
        state->Run();
    }
}
