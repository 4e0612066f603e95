#include "utils/system/FileSaveJob.h"

#include "utils/system/FileSaving.h"
#include "utils/system/FreedMemory.h"
#include "utils/system/RunAside.h"
#include "utils/text/FileReading.h"

#include <atomic>
#include <new>
#include <utility>

struct CFileSaveJob::SState
{
    std::string path;
    std::string text;
    // Written by the writing thread before `done`, read after it.
    bool saved = false;
    std::string reason;
    std::atomic<bool> done{false};

    void Run()
    {
        try {
            saved = ReplaceFileSafely(path, text, SFileReplace{}, &reason);
        } catch (const std::bad_alloc&) {
            saved = false;
            reason = kNotEnoughMemory;
        }
        // The text is not needed any more: its room goes back at once, and
        // with it the pages of the text and of the document it was made
        // from, which the thread that made them would otherwise keep.
        std::string().swap(text);
        ReturnFreedMemory();
        done.store(true, std::memory_order_release);
    }
};

CFileSaveJob::CFileSaveJob(const std::string& path, std::string text)
    : m_state(std::make_shared<SState>())
{
    m_state->path = path;
    m_state->text = std::move(text);
    // The thread holds the state: it outlives this job when the job is dropped first.
    RunAside(m_state);
}

CFileSaveJob::~CFileSaveJob() = default;

bool CFileSaveJob::IsDone() const
{
    return m_state->done.load(std::memory_order_acquire);
}

bool CFileSaveJob::Succeeded(std::string* reason) const
{
    if (!IsDone())
        return false;
    if (!m_state->saved && reason)
        *reason = m_state->reason;
    return m_state->saved;
}
