/*
 * Builds and compares two plain-text descriptions of the same cuelists, one read from the engine
 * on its own thread and one from the mirror on the test's thread. A test posts a request through
 * the rig; the probe answers it on the engine thread and leaves the texts behind a lock, while the
 * rig keeps pumping frames so that the mirror can catch up. Agreement is plain string equality, so
 * both descriptions must keep the same layout, field for field. The small XML helpers at the end
 * build the change elements that shows are loaded from.
 */
#pragma once
// The cue proxies over the real engine thread and the hub, with the
// program's cue and playback managers and a probe part that loads shows
// into the engine and writes down its "cuelists" and "playbacks" sections
// and a description of its cuelists; the mirror is described the same way,
// so a test waits until the two agree.

#include "CueProxyRig.h"
#include "proxy/cues/StreamPreview.h"

#include "engine/cues/Cue.h"
#include "engine/cues/CueChange.h"
#include "engine/cues/CueManager.h"
#include "engine/cues/CueManagerSlot.h"
#include "engine/cues/CueStream.h"
#include "engine/cues/CueTarget.h"
#include "engine/cues/Cuelist.h"
#include "engine/playbacks/PlaybackManager.h"
#include "engine/playbacks/PlaybackManagerSlot.h"
#include "utils/colour/ColourValue.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace cuetest {

// The description both sides give of one cuelist tree: every field the
// mirror keeps, with the digests of cues and streams.
template <typename Change>
inline std::string ChangeText(const Change& change, int32_t palette)
{
    // For attribute 3 through palette 4 this gives "3=", the value's text, then "@4". With the
    // palette printed beside the value, a mismatch in the palette alone already makes the two
    // descriptions differ.
    return std::to_string(change.GetAttribute()) + "=" + change.GetValue().ToText() + "@" + std::to_string(palette);
}

// Shared by both descriptions so that equal times print alike; a negative run position keeps its
// sign, as in "-00-00-01-00" for one second before zero.
inline std::string TimeText(const CTime& time) { return time.ToStorageText(); }

inline std::string DescribeEngine(CCueManager& manager)
{
    // Runs on the engine thread, called from the probe's OnMacro, because it walks live engine
    // objects. A field added here must be added at the same place in DescribeMirror, or the two
    // texts can no longer match.
    std::string text;
    for (int32_t l = 0; l < manager.GetCount(); ++l) {
        // The index is part of the line, so the same cuelists in another order give another text.
        // The first show's Intro, with repeat Bounce, starts "L0 'Intro' r1".
        CCuelist& list = *manager.GetCuelist(l);
        text += "L" + std::to_string(l) + " '" + list.GetLabel() + "' r" + std::to_string(list.GetRepeat()) + " p" +
                std::to_string(list.GetPrecedence()) + " c" + std::to_string(list.GetChase()) + " t" +
                std::to_string(list.GetTempoDivider()) + " " + TimeText(list.GetReleaseTime()) + " i" +
                std::to_string(list.GetCurrentIndex()) + " s" + std::to_string(list.GetState()) + "\n";
        for (uint32_t t = 0; t < list.GetCountTarget(); ++t)
            text += " T'" + list.GetTarget(static_cast<int32_t>(t))->GetLabel() + "'\n";
        for (uint32_t c = 0; c < list.GetCount(); ++c) {
            CCue& cue = *list.GetCue(c);
            // The qualified calls take CBaseCue's own accessors, whatever CCue declares under the
            // same names.
            text += " C'" + cue.GetLabel() + "' " + cue.GetNumber().ToText() + " " + cue.GetLink().ToText() + " " +
                    TimeText(cue.GetWait()) + " " + TimeText(cue.CBaseCue::GetDelay()) + " " +
                    TimeText(cue.CBaseCue::GetFadeIn()) + " " + TimeText(cue.CBaseCue::GetFadeOut()) + " k" +
                    std::to_string(cue.GetCondition()) + " " + TimeText(cue.GetPosition()) + " " +
                    cue.GetDigest().ToText() + "\n";
            for (uint32_t s = 0; s < cue.GetStreamCount(); ++s) {
                CCueStream& stream = *cue.GetStream(s);
                text += "  S " + stream.GetDigest().ToText();
                for (uint32_t k = 0; k < stream.GetChangeCount(); ++k) {
                    const CCueChange& change = *stream.GetChange(k);
                    text += " " + ChangeText(change, change.GetPalette());
                }
                text += "\n";
            }
        }
    }
    return text;
}

inline std::string DescribeMirror(CPrxCueManager& manager)
{
    // Called on the test's thread between frames, with the same labels, spaces and line ends as
    // DescribeEngine.
    std::string text;
    for (int32_t l = 0; l < manager.GetCount(); ++l) {
        CPrxCuelist& list = *manager.GetCuelist(l);
        text += "L" + std::to_string(l) + " '" + list.GetLabel() + "' r" + std::to_string(list.GetRepeat()) + " p" +
                std::to_string(list.GetPrecedence()) + " c" + std::to_string(list.GetChase()) + " t" +
                std::to_string(list.GetTempoDivider()) + " " + TimeText(list.GetReleaseTime()) + " i" +
                std::to_string(list.GetCurrentIndex()) + " s" + std::to_string(list.GetState()) + "\n";
        for (uint32_t t = 0; t < list.GetCountTarget(); ++t)
            text += " T'" + list.GetTarget(t)->GetLabel() + "'\n";
        for (uint32_t c = 0; c < list.GetCount(); ++c) {
            CPrxCue& cue = *list.GetCue(c);
            text += " C'" + cue.GetLabel() + "' " + cue.GetNumber().ToText() + " " + cue.GetLink().ToText() + " " +
                    TimeText(cue.GetWait()) + " " + TimeText(cue.GetDelay()) + " " + TimeText(cue.GetFadeIn()) + " " +
                    TimeText(cue.GetFadeOut()) + " k" + std::to_string(cue.GetCondition()) + " " +
                    TimeText(cue.GetPosition()) + " " + cue.GetDigest().ToText() + "\n";
            // Through the cue, so that streams it holds and streams it
            // keeps as records are described alike.
            for (uint32_t s = 0; s < cue.CountStreams(); ++s) {
                text += "  S " + cue.StreamDigest(s).ToText();
                // Kept while its lines are read: they live in the preview.
                const CStreamPreview preview = cue.PreviewOfStream(s);
                for (const CChangeLine& line : preview.GetLines())
                    text += " " + ChangeText(line, line.GetPalette());
                text += "\n";
            }
        }
    }
    return text;
}

// A part in a spare slot of the engine that, on the engine thread, writes
// down the cuelists and playbacks sections and a description of the
// cuelists when asked (GetLabel), or first loads a show of the two sections
// (SetLabel with its text).
class CCueProbe : public CEnginePart
{
public:
    // Registers under the UniverseManager type, the one Ask addresses its macros to.
    explicit CCueProbe(CEngine& engine) : CEnginePart(&engine, EObjectType::UniverseManager), m_engine(engine) {}

    // Each macro that finds both managers is answered with fresh texts, whether or not it loaded
    // something. Without a manager it returns before counting, so an Ask waiting for that answer
    // runs into its time limit.
    void OnMacro(const CMacro& macro) override
    {
        CCueManager* cues = m_engine.GetCueManager();
        CPlaybackManager* playbacks = m_engine.GetPlaybackManager();
        if (!cues || !playbacks)
            return;
        if (macro.GetCommand() == ECommand::SetLabel) {
            TiXmlDocument document;
            document.Parse(macro.GetValue().GetString().c_str());
            // Text without a root element loads nothing, yet the macro is still answered with the
            // state as it stands.
            if (const TiXmlElement* show = document.RootElement()) {
                // A section the show leaves out keeps its manager untouched: a show with cuelists
                // alone replaces the cuelists and leaves the playbacks as they were.
                if (const TiXmlElement* section = show->FirstChildElement("cuelists")) {
                    cues->RemoveAll();
                    cues->SetModified(false);
                    cues->ReadXml(section);
                }
                if (const TiXmlElement* section = show->FirstChildElement("playbacks"))
                    playbacks->ReadXml(section);
            }
        }
        std::string text;
        for (const char* name : {"cuelists", "playbacks"}) {
            TiXmlElement section(name);
            if (std::string(name) == "cuelists")
                cues->WriteXml(&section);
            else
                playbacks->WriteXml(&section);
            TiXmlPrinter printer;
            section.Accept(&printer);
            text += printer.Str();
        }
        // Both texts and the count change under one lock, so a reader that sees the new count also
        // gets the texts belonging to it.
        std::lock_guard<std::mutex> lock(m_lock);
        m_sections = text;
        m_description = DescribeEngine(*cues);
        ++m_answers;
    }

    uint64_t Answers()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_answers;
    }
    // Returns copies made under the lock, both from the same answer; references would be open to
    // the engine thread's next write.
    std::pair<std::string, std::string> Taken()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return {m_sections, m_description};
    }

private:
    CEngine& m_engine;
    std::mutex m_lock;
    std::string m_sections;
    std::string m_description;
    uint64_t m_answers = 0;
};

class CueEngineRig : public ::testing::Test
{
protected:
    CueEngineRig() : CueEngineRig(nullptr) {}
    // Extra parts a test wants in slots of its own (an empty slot for the
    // others).
    explicit CueEngineRig(std::function<CPartSlot(EPartSlot, CEngine&)> extra)
        : engine(
              [this, extra](EPartSlot slot, CEngine& owner) {
                  // The test's own factory is asked first, and a slot it returns without an object
                  // falls through to the defaults. It must leave UniverseManager empty, since Ask
                  // uses the probe without a null check.
                  if (extra) {
                      CPartSlot part = extra(slot, owner);
                      if (part.object)
                          return part;
                  }
                  if (slot == EPartSlot::CueManager)
                      return MakeCueManagerSlot(owner);
                  if (slot == EPartSlot::PlaybackManager)
                      return MakePlaybackManagerSlot(owner);
                  CPartSlot made;
                  if (slot != EPartSlot::UniverseManager)
                      return made;
                  probe = new CCueProbe(owner);
                  made.object = probe;
                  made.part = probe;
                  // Clears the rig's pointer along with the object, so it does not dangle once the
                  // engine has given the part up.
                  made.destroy = [this] {
                      delete probe;
                      probe = nullptr;
                  };
                  return made;
              },
              true)
        , hub(&engine, ProxyFactory())
        , cues(*hub.GetCueManager())
    {
        engine.SetProxy(&hub);
    }
    // Runs before the members are destroyed. The hub is declared after the engine and so dies
    // first; the engine must have let go of it by then.
    ~CueEngineRig() override { engine.SetProxy(nullptr); }

    bool FramesUntil(const std::function<bool()>& done)
    {
        // The limit is 30 seconds of steady clock, looked at between frames. A condition may
        // itself call Ask, which pumps frames in a nested wait with a limit of its own.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < giveUp) {
            // Engine messages are delivered and the hub ticked before the condition is tested, so
            // it sees the mirror after this frame's changes.
            engine.DeliverToProxy();
            hub.Tick(0.04f);
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    std::pair<std::string, std::string> Ask(const std::string& load = std::string())
    {
        // Read before posting: if the engine answered between the post and a later read, the wait
        // would be for an answer that had already come. With 4 answers before, the wait ends at 5.
        const uint64_t before = probe->Answers();
        CMacro ask(EObjectType::UniverseManager, load.empty() ? ECommand::GetLabel : ECommand::SetLabel);
        if (!load.empty())
            ask.SetValue(CArgument::CArgumentOfString(load));
        CMacroBatch batch;
        batch.Add(ask);
        engine.Post(batch);
        // The result is not checked; after a timeout the texts of the last answer are returned.
        FramesUntil([&] { return probe->Answers() > before; });
        return probe->Taken();
    }

    // Waits until the sections differ from (or, with same, equal) the text
    // and the mirror equals the engine; the sections it ended at.
    std::string Settle(const std::string& text, bool same)
    {
        std::string sections;
        // Text and description come from one answer. The text test is needed because engine and
        // mirror may still agree on the state before an edit. With same false, an unchanged text
        // gives true == false, so the wait goes on; Settle("", false) takes the current text as
        // soon as the mirror agrees.
        FramesUntil([&] {
            const auto [now, description] = Ask();
            sections = now;
            return (now == text) == same && DescribeMirror(cues) == description;
        });
        // After a timeout this is the last text seen, so a caller's comparison fails and shows the
        // difference.
        return sections;
    }

    bool Agrees()
    {
        // Compares the cuelist descriptions, not the sections, so it says nothing about playbacks.
        return FramesUntil([&] { return DescribeMirror(cues) == Ask().second; });
    }

    // Declared before the engine on purpose: members are initialised in this order, so nullptr is
    // set before the part factory can store the probe, and the pointer outlives the engine whose
    // destroy callback clears it.
    CCueProbe* probe = nullptr;
    TestEngine engine;
    TestHub hub;
    CPrxCueManager& cues;
};

inline std::string ArgumentXml(const CArgument& value)
{
    // A throwaway parent, because WriteXml adds to an element it is given. Its children are
    // printed and joined without the parent's own tag; a value that adds none gives an empty text.
    TiXmlElement parent("change");
    value.WriteXml(&parent);
    std::string text;
    for (const TiXmlElement* child = parent.FirstChildElement(); child; child = child->NextSiblingElement()) {
        TiXmlPrinter printer;
        child->Accept(&printer);
        text += printer.Str();
    }
    return text;
}

inline std::string ChangeXml(uint32_t feature, const CArgument& value, int32_t palette = -1)
{
    // Palette 0 is a real index and is written; a negative one, the default, leaves the attribute
    // out.
    return "<change attribute=\"" + FeatureName(feature) + "\"" +
           (palette >= 0 ? " palette=\"" + std::to_string(palette) + "\"" : std::string()) + ">" + ArgumentXml(value) +
           "</change>";
}

inline CArgument AmberColour(float amber)
{
    // Red and green are fixed, so two results, say for 0.25 and 0.75, differ in amber alone and
    // show whether that channel survives the trip to the mirror and its digests.
    CColourValue colour;
    colour.SetRed(1.0f);
    colour.SetGreen(0.5f);
    colour.SetAmber(amber);
    return CArgument::CArgumentOfColour(colour);
}

inline CArgument Level(float level) { return CArgument::CArgumentOfFloat(level); }

} // namespace cuetest
