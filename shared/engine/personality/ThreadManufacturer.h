#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CColourManager;
class CGoboManager;
class CPersModel;
class CPersModelOwner;
class TiXmlElement;
struct SDL_Thread;

// Reads the models of one manufacturer from its personality file on a
// thread of its own, "TThreadManufacturer".
//
// The file's whole document never exists at once: the text is scanned once
// (CXmlSplitText), then the manufacturer's models are parsed and read a
// batch at a time, each batch's document let go before the next and the
// text already read given back. A file the scan refuses is parsed whole,
// which tells why it does not read, as before.
//
// The thread touches nothing outside this object: the models it builds have
// the manufacturer as their parent, but their readers send nothing and mark
// nothing; the progress and the models stay in this object's fields, and the
// done flag is set last (release order). The engine thread hands progress
// and models to the manufacturer after it saw the flag (acquire order).
class TThreadManufacturer
{
public:
    // Starts the thread. When it cannot be started, the file is read on the
    // calling thread and the loader is done when the constructor returns.
    TThreadManufacturer(CColourManager* colourManager, CGoboManager* goboManager, std::string path,
                        std::string label, CPersModelOwner* manufacturer);
    // Asks the thread to keep its models, waits for it, deletes what it holds.
    ~TThreadManufacturer();
    TThreadManufacturer(const TThreadManufacturer&) = delete;
    TThreadManufacturer& operator=(const TThreadManufacturer&) = delete;

    bool IsDone() const { return m_done.load(std::memory_order_acquire); }
    // Waits for the thread to end; after it the loader is done.
    void Join();
    // Fraction 0..1 of the model elements read so far.
    float GetProgress() const { return m_progress.load(std::memory_order_acquire); }

    // After IsDone: the models read, sorted by label; the caller owns them.
    std::vector<CPersModel*> TakeModels();
    // After IsDone: the file existed but could not be parsed, and why.
    bool HasFailed() const { return m_failed; }
    // After IsDone: the file was missing or could not be parsed.
    bool WasUnreadable() const { return m_unreadable; }
    const std::string& GetError() const { return m_error; }
    const std::string& GetPath() const { return m_path; }

    // Tests: the next loaders fail to start their threads.
    static std::atomic<bool> s_failThreadStart;

    // Most sub-fixtures of its own a model may have to be kept.
    static constexpr int kMaxSubs = 192;

    // Most bytes of the file's text parsed into one batch's document, and
    // most models in one batch; a model larger than that is a batch alone.
    static constexpr std::size_t kBatchBytes = 64u * 1024u;
    static constexpr std::size_t kBatchModels = 256;

    // Tests: the batch size in bytes of the next loaders (kBatchBytes by
    // default); the batches read before the next loaders stop as when asked
    // to (0: none, the default); whether they parse the file whole instead.
    static std::atomic<std::size_t> s_batchBytes;
    static std::atomic<std::size_t> s_stopAfterBatches;
    static std::atomic<bool> s_readWhole;

private:
    static int RunThread(void* data);
    void ReadFile();
    // The whole file parsed into one document and read from it.
    void ReadWholeFile();
    void Fail(const std::string& reason);
    // Reads one model element, counting it into the progress of `total`.
    void ReadModel(const TiXmlElement* element, uint32_t& read, uint32_t total);

    CColourManager* m_colourManager;
    CGoboManager* m_goboManager;
    CPersModelOwner* m_manufacturer;
    std::string m_path;
    std::string m_label;
    std::vector<CPersModel*> m_models;
    // Models dropped while reading; deleted on the engine thread, since a
    // deletion tells the engine to forget them.
    std::vector<CPersModel*> m_dropped;
    bool m_failed = false;
    bool m_unreadable = false;
    std::string m_error;
    std::atomic<float> m_progress{0.0f};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_done{false};
    SDL_Thread* m_thread = nullptr;
    std::size_t m_batchBytes;
    std::size_t m_stopAfterBatches;
    bool m_readWhole;
};
