#pragma once
#include "engine/files/File.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// What the file browser shows of a show file: whether it is a show of one of
// the program's editions and whether it is marked read-only.
struct SFileClass
{
    bool matches = false;
    bool readOnly = false;
};

// Reads the file's root element as a show's: the "show" element's
// "application" names an edition, its "readonly" is "true" (any case). Only
// the file's head is read, however large the show. A file whose head holds no
// readable root element matches nothing; the reason is logged under the
// source when one is given.
SFileClass ClassifyShowFile(const std::string& path, const EditionNameTest& isEditionName,
                            const std::string& source);

// Classifies the show files of a folder listing on a thread of its own, so
// that a folder of thousands of shows never holds up the window or the
// engine. The engine thread starts a batch and collects what is done; a new
// batch or the end of the object stops the one before.
class CFileClassifier
{
public:
    struct SJob
    {
        uint32_t index = 0;
        std::string path;
    };
    struct SResult
    {
        uint32_t index = 0;
        std::string path;
        SFileClass fileClass;
    };

    CFileClassifier() = default;
    ~CFileClassifier();
    CFileClassifier(const CFileClassifier&) = delete;
    CFileClassifier& operator=(const CFileClassifier&) = delete;

    // Stops the batch that runs, drops its results and begins this one.
    void Start(std::vector<SJob> jobs, EditionNameTest isEditionName);
    // Stops the batch that runs and drops its results.
    void Stop();
    // The results done since the last call, in the order of the jobs.
    std::vector<SResult> TakeResults();
    // True while jobs of the batch are left or results wait to be taken.
    bool IsBusy() const;
    // Waits until the batch is done (for tests and the end of a listing).
    void Wait();

private:
    void Run(std::vector<SJob> jobs, EditionNameTest isEditionName);

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
    mutable std::mutex m_mutex;
    std::vector<SResult> m_results;
};
