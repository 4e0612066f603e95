#pragma once
#include "engine/controllers/VessaConsoleCue.h"
#include "engine/controllers/VessaGroup.h"
#include "engine/controllers/VessaMessage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CVessaDocument;
class TiXmlElement;

// The console section of a Brendix1's configuration: its own 256 cues and
// 12 groups and whether it routes them to DMX and to Art-Net. The desk
// never plays them; it copies them between the controller and a file.
// Engine thread only.
class CVessaConsole
{
public:
    static constexpr std::size_t kCues = 256;
    static constexpr std::size_t kGroups = 12;

    explicit CVessaConsole(CVessaDocument* document);
    ~CVessaConsole();
    CVessaConsole(const CVessaConsole&) = delete;
    CVessaConsole& operator=(const CVessaConsole&) = delete;

    // Route to DMX on, to Art-Net off, every cue and group cleared.
    void SetDefaults();
    static bool IsConsoleReply(std::uint32_t command);
    void HandleReply(const CVessaMessage& reply);
    // `block`: the controller speaks protocol 0.4.0 or later.
    void AppendRequests(bool block, std::vector<CVessaMessage>& messages);
    void AppendSetMessages(bool block, std::vector<CVessaMessage>& messages) const;
    void ReadXml(const TiXmlElement* element);
    void WriteXml(TiXmlElement* element) const;
    std::int32_t IndexOfCue(const CVessaConsoleCue* cue) const;
    std::int32_t IndexOfGroup(const CVessaGroup* group) const;
    // Queues a follow-up request through the document; false once the
    // download asked for as many as it may.
    bool Send(const CVessaMessage& message) const;

    bool GetRouteDmx() const { return m_routeDmx; }
    bool GetRouteArtnet() const { return m_routeArtnet; }
    void SetRouteDmx(bool on) { m_routeDmx = on; }
    void SetRouteArtnet(bool on) { m_routeArtnet = on; }
    CVessaConsoleCue& GetCue(std::size_t position) { return *m_cues[position]; }
    const CVessaConsoleCue& GetCue(std::size_t position) const { return *m_cues[position]; }
    CVessaGroup& GetGroup(std::size_t position) { return *m_groups[position]; }
    const CVessaGroup& GetGroup(std::size_t position) const { return *m_groups[position]; }

private:
    CVessaDocument* m_document = nullptr;
    std::array<std::unique_ptr<CVessaConsoleCue>, kCues> m_cues;
    std::array<std::unique_ptr<CVessaGroup>, kGroups> m_groups;
    bool m_routeDmx = true;
    bool m_routeArtnet = false;
};
