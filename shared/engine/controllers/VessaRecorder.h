#pragma once
#include "engine/controllers/VessaMessage.h"
#include "engine/controllers/VessaRecording.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CVessaDocument;
class TiXmlElement;

// The recorder section of a Brendix1's configuration: how its DMX recorder
// records (precedence, source, trigger, sample rate, routes) and its 16
// memories. The desk never plays them; it copies them between the
// controller and a file. The number of memories the controller uses
// travels with them; the list always holds 16. Engine thread only.
class CVessaRecorder
{
public:
    static constexpr std::size_t kMemories = 16;

    explicit CVessaRecorder(CVessaDocument* document);
    ~CVessaRecorder();
    CVessaRecorder(const CVessaRecorder&) = delete;
    CVessaRecorder& operator=(const CVessaRecorder&) = delete;
    // The document it belongs to now (one read aside hands it over).
    void SetDocument(CVessaDocument* document) { m_document = document; }

    // The recorder's fields and every memory to their defaults.
    void SetDefaults();
    // The replies of the recorder and its memories.
    static bool IsRecorderReply(std::uint32_t command);
    void HandleReply(const CVessaMessage& reply);
    // `fast`: the controller speaks protocol 0.4.0 or later, and streams
    // travel in 1,024-byte blocks. All 16 memories are asked for.
    void AppendRequests(std::vector<CVessaMessage>& messages, bool fast);
    // Only the memories in use are stored.
    void AppendSetMessages(std::vector<CVessaMessage>& messages, bool fast) const;
    // The same in parts: `deliver` is handed the messages after each
    // memory's (the recorder's own settings come with the first memory's)
    // and may take them out.
    void AppendSetMessages(std::vector<CVessaMessage>& messages, bool fast,
                           const std::function<void(std::vector<CVessaMessage>&)>& deliver) const;
    void ReadXml(const TiXmlElement* element);
    // Closes the streams of old firmware on the way (CVessaRecording::WriteXml).
    void WriteXml(TiXmlElement* element);
    std::int32_t IndexOf(const CVessaRecording* recording) const;
    // Queues a follow-up request through the document; false once the
    // download asked for as many as it may.
    bool Send(const CVessaMessage& message) const;
    // The most one memory can hold: a whole memory of the controller.
    static std::uint32_t GetMemoryCapacity();

    const std::string& GetPrecedence() const { return m_precedence; }
    const std::string& GetSource() const { return m_source; }
    std::int32_t GetTrigger() const { return m_trigger; }
    std::int32_t GetSampleRate() const { return m_sampleRate; }
    std::int32_t GetMemories() const { return m_memories; }
    bool GetRouteDmx() const { return m_routeDmx; }
    bool GetRouteArtnet() const { return m_routeArtnet; }
    void SetPrecedence(const std::string& text) { m_precedence = text; }
    void SetSource(const std::string& text) { m_source = text; }
    void SetTrigger(std::int32_t trigger) { m_trigger = trigger; }
    void SetSampleRate(std::int32_t rate) { m_sampleRate = rate; }
    // Held to 0..16.
    void SetMemories(std::int64_t memories);
    void SetRouteDmx(bool on) { m_routeDmx = on; }
    void SetRouteArtnet(bool on) { m_routeArtnet = on; }
    CVessaRecording& GetRecording(std::size_t position) { return *m_recordings[position]; }
    const CVessaRecording& GetRecording(std::size_t position) const { return *m_recordings[position]; }

private:
    // The recorder's own fields to their defaults, the memories untouched.
    void SetOwnDefaults();
    // The memories stored and written: those in use.
    std::size_t GetUsedCount() const;

    CVessaDocument* m_document = nullptr;
    std::string m_precedence = "HTP";
    std::string m_source = "dmx";
    std::int32_t m_trigger = 1;
    std::int32_t m_sampleRate = 40;
    std::int32_t m_memories = 16;
    bool m_routeDmx = true;
    bool m_routeArtnet = false;
    std::array<std::unique_ptr<CVessaRecording>, kMemories> m_recordings;
};
