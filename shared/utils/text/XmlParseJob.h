#pragma once
// Parsing a large XML text on a thread of its own, so that the thread that
// wants it can go on (the engine keeps ticking) or give up waiting (the desk
// is closing) while the parser works.
#include "utils/text/XmlLoading.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

class TiXmlDocument;

// Files up to this size are read and parsed in place: they take little
// time, and a thread would only add its start.
inline constexpr std::size_t kXmlParseAsideBytes = 1024u * 1024u;

// The reason a load gives when it was given up before the parser was done.
inline constexpr const char* kXmlLoadStopped = "not read, the desk is closing";

// Every later wait for a parse ends at once (the desk is closing); false
// lets waits run again (a new engine).
void StopXmlLoads(bool stop);
bool AreXmlLoadsStopped();

class CXmlParseJob
{
public:
    // Work on the parsed document that belongs beside the parse, not on the
    // thread that waits for it: it runs on the parse's thread, after a
    // parse that succeeded and before IsDone is true. It may cut away what
    // nobody will read: the memory goes back at once.
    using Prepare = std::function<void(TiXmlDocument& document)>;

    // Starts reading and parsing the file as LoadXmlFile does (nothing is
    // logged), then `prepare` (when given). When no thread can be started
    // the file is read before the constructor returns.
    CXmlParseJob(const std::string& path, const SXmlLimits& limits, Prepare prepare = nullptr);
    // A parse still running is left to end by itself; its result is dropped.
    // The document is built in memory the parse's thread takes for its own;
    // that thread lives on until the document is let go, wherever that is,
    // then gives that memory back to the system and ends.
    ~CXmlParseJob();
    CXmlParseJob(const CXmlParseJob&) = delete;
    CXmlParseJob& operator=(const CXmlParseJob&) = delete;

    bool IsDone() const;
    // After IsDone: the document, or nullptr and the reason (when given).
    std::unique_ptr<TiXmlDocument> Take(std::string* reason);

private:
    struct SState;
    std::shared_ptr<SState> m_state;
};

// Reads and parses the file as LoadXmlFile does, into a document of its own.
// A file larger than kXmlParseAsideBytes is read and parsed on a thread of
// its own while the caller waits; the wait ends early, the load failing with
// kXmlLoadStopped, once `stop` (when given) is set or StopXmlLoads was called.
// Failures are logged as LoadXmlFile logs them (not a stopped load).
std::unique_ptr<TiXmlDocument> LoadXmlDocument(const std::string& path, const SXmlLimits& limits,
                                               const std::string& source, std::string* reason,
                                               const std::atomic<bool>* stop = nullptr);
