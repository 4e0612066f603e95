#pragma once
#include "engine/controllers/BaseVessa.h"
#include "engine/controllers/VessaConsole.h"
#include "engine/controllers/VessaCuelists.h"
#include "engine/controllers/VessaMessage.h"
#include "engine/controllers/VessaPatch.h"
#include "engine/controllers/VessaRecorder.h"
#include "engine/controllers/VessaPlaybacks.h"
#include "engine/controllers/VessaSettings.h"
#include "engine/controllers/VessaShowControl.h"
#include "engine/controllers/VessaTracks.h"
#include "utils/system/VersionNumber.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CVessa;
class TiXmlDocument;
class TiXmlElement;

// The desk's copy of one controller's configuration: a header (versions,
// MAC, OEM code, PCB serial) and one record per section, filled from the
// controller's replies (a download), turned into set messages (an upload)
// or default messages, and saved to or loaded from an XML file with the
// root "vessa". A section mask picks the sections of one operation: bit 0
// settings, bit 1 show control, bit 2 console, playbacks or cuelists, bit 3
// recorder or tracks, bit 4 patch.
//
// Every section is read from the controller and sent to it, and kept in
// the file.
//
// Counts from a controller or a file are held to what the 16-bit index
// reaches, and one download asks at most kMaxFollowUps follow-up requests:
// beyond them the controller's backup stops.
//
// Engine thread only; a document of its own made from the controller's
// facts (SFacts) may be used on another thread, one at a time.
class CVessaDocument
{
public:
    static constexpr std::int32_t kNoVariant = 3;
    // What the document asks of its controller, taken at one moment: a
    // document made from them reads a file and makes its messages as the
    // controller's own does, without the controller.
    struct SFacts
    {
        std::int32_t model = CBaseVessa::kNoModel;
        std::int32_t variant = kNoVariant;
        CVersionNumber firmware;
        CVersionNumber protocol;
        std::string logName = "a file";
    };

    // A document may hold the recorder's streams of 24 MiB, base64-coded.
    static constexpr std::size_t kMaxFileBytes = 64u * 1024u * 1024u;
    static constexpr unsigned kFormatMajor = 0;
    static constexpr unsigned kFormatMinor = 6;
    static constexpr std::uint32_t kMaxCount = 65535;
    static constexpr std::size_t kMaxFollowUps = 200000;

    explicit CVessaDocument(CVessa* controller);
    // A document of the facts' controller, not tied to it: it sends nothing.
    explicit CVessaDocument(const SFacts& facts);
    ~CVessaDocument();
    CVessaDocument(const CVessaDocument&) = delete;
    CVessaDocument& operator=(const CVessaDocument&) = delete;

    // The controller's model and variant; 14 and 3 without one.
    std::int32_t GetModel() const;
    std::int32_t GetVariant() const;
    // The controller's facts as they are now (or the document's own).
    SFacts GetFacts() const;

    // Stores the mask; appends the header's and the selected sections' read requests.
    void AppendRequests(std::int32_t mask, std::vector<CVessaMessage>& messages);
    // Stores a header value or hands the reply to the section that owns it.
    void HandleReply(const CVessaMessage& reply);
    // Stores the mask; appends the messages that store the selected sections.
    void AppendSetMessages(std::int32_t mask, std::vector<CVessaMessage>& messages);
    // The same without the recorder's or tracks' (bit 3) messages, which are
    // made aside: those of the sections sent before them go to `before`,
    // the others to `after`.
    void AppendSetMessagesAround(std::int32_t mask, std::vector<CVessaMessage>& before,
                                 std::vector<CVessaMessage>& after);
    // Takes over the recorder and tracks sections (bit 3) of a document
    // made from this one's facts, as far as its last read changed them
    // (both when its file had neither); this document's go to it.
    void TakeStreamSections(CVessaDocument& from);
    // The recorder's or tracks' (bit 3 of the mask) messages alone, as
    // AppendSetMessages makes them, handed to `deliver` in parts in their
    // order: a memory's at a time, the section's own settings with the
    // first. `deliver` may take the messages out of the vector it is given.
    void AppendStreamSetMessages(std::int32_t mask,
                                 const std::function<void(std::vector<CVessaMessage>&)>& deliver);
    // The messages that return the controller's sections to their
    // defaults; the settings record is set to its defaults on the way.
    void AppendDefaultMessages(std::vector<CVessaMessage>& messages);
    // Queues one follow-up request on the controller; false once the
    // download has asked for kMaxFollowUps and stopped.
    bool Send(const CVessaMessage& message);
    // "<model> at <address>" of the controller, "a file" without one.
    std::string GetLogName() const;
    // The count held to kMaxCount; a count beyond it is logged.
    std::uint32_t HoldCount(std::uint64_t count, const char* what);

    // The sections of the stored mask as a file, written safely: the old
    // file stays whole when anything fails; false with the reason then.
    bool SaveFile(const std::string& path, std::string* reason = nullptr) const;
    // The file's text as SaveFile writes it.
    std::string ToText() const;
    // Reads the selected sections from the file; selected sections it lacks
    // are reset. A file that cannot be read changes nothing; one without a
    // "vessa" root resets every selected section. Both give false and the
    // reason: nothing of such a file may reach a controller.
    bool LoadFile(const std::string& path, std::int32_t mask, std::string* reason = nullptr);
    // The same for a file's text.
    bool LoadText(const std::string& text, std::int32_t mask, std::string* reason = nullptr);
    // The same for a file already read and parsed (on a thread of its own).
    bool ReadDocument(const TiXmlDocument& document, std::int32_t mask, std::string* reason = nullptr);
    // Files larger than this are read and parsed on a thread of their own
    // for a restore; smaller ones take a millisecond or two in place.
    static constexpr std::size_t kParseAsideBytes = 64u * 1024u;
    static constexpr std::int32_t kStreamSections = 1 << 3;

    std::int32_t GetMask() const { return m_mask; }
    CVersionNumber GetFirmwareVersion() const { return m_firmware; }
    CVersionNumber GetPcbVersion() const { return m_pcb; }
    std::array<std::uint8_t, 6> GetMac() const { return m_mac; }
    std::uint32_t GetOem() const { return m_oem; }
    std::uint32_t GetPcbSerial() const { return m_serial; }
    CVessaSettings& GetSettings() { return m_settings; }
    const CVessaSettings& GetSettings() const { return m_settings; }
    CVessaPatch& GetPatch() { return m_patch; }
    CVessaConsole& GetConsole() { return m_console; }
    CVessaShowControl& GetShowControl() { return m_showControl; }
    CVessaCuelists& GetCuelists() { return m_cuelists; }
    CVessaRecorder& GetRecorder() { return *m_recorder; }
    CVessaPlaybacks& GetPlaybacks() { return m_playbacks; }
    CVessaTracks& GetTracks() { return *m_tracks; }

private:
    bool Read(const TiXmlElement* root, std::int32_t mask);
    // The selected sections' messages in their order; those of bit 3 go to
    // `streams`, none when it is null.
    void AppendSet(std::int32_t mask, std::vector<CVessaMessage>& before, std::vector<CVessaMessage>* streams,
                   std::vector<CVessaMessage>& after);
    CVersionNumber GetControllerFirmware() const;
    // Whether the controller speaks protocol 0.4.0 or later: console cues
    // then travel as one block, and recorder streams in 1,024-byte blocks.
    bool HasConsoleBlocks() const;
    // Whether it speaks protocol 0.6.0 or later: action lists and actions
    // then set their counts instead of appending entries one by one.
    bool HasShowControlCounts() const;

    CVessa* m_controller = nullptr;
    // Without a controller: what it would say.
    SFacts m_facts;
    CVersionNumber m_firmware;
    CVersionNumber m_pcb;
    std::array<std::uint8_t, 6> m_mac{};
    std::uint32_t m_oem = 0;
    std::uint32_t m_serial = 0;
    std::int32_t m_mask = 0;
    std::size_t m_followUps = 0;
    // What the last read changed of the recorder and of the tracks.
    bool m_readRecorder = false;
    bool m_readTracks = false;
    // Writing closes the streams of old firmware in place, so that what a
    // restore sends afterwards is what was saved. Held apart, so that a
    // document read aside can hand them over.
    std::unique_ptr<CVessaRecorder> m_recorder;
    CVessaConsole m_console;
    CVessaShowControl m_showControl;
    CVessaPatch m_patch;
    CVessaCuelists m_cuelists;
    CVessaSettings m_settings;
    CVessaPlaybacks m_playbacks;
    std::unique_ptr<CVessaTracks> m_tracks;
};

// The element functions of the settings writer: one new element under the
// parent with exactly one text child.
void AddElementText(TiXmlElement* parent, const char* name, const std::string& text);
// "%.2f".
void AddElementFloat(TiXmlElement* parent, const char* name, float number);
void AddElementUnsigned(TiXmlElement* parent, const char* name, std::uint32_t number);
void AddElementInt(TiXmlElement* parent, const char* name, std::int32_t number);
// "true" or "false".
void AddElementBool(TiXmlElement* parent, const char* name, bool flag);
