#pragma once
#include "engine/BaseChange.h"
#include "engine/EnginePart.h"
#include "engine/cues/ChangeValue.h"
#include "utils/time/Time.h"

#include <cstdint>
#include <memory>
#include <string>

class CCueStream;
class CCueTarget;
class CEngine;
class CPaletteLink;
class TiXmlElement;

// One feature a cue sets on one target: a value of its own or a palette's,
// with times that follow the cue's unless a show file gave it its own.
// While its cue runs it fades from the value captured at the start to its
// target value and stores the result with the target.
//
// Engine thread only.
class CCueChange : public CEnginePart, public CAttributeChange
{
public:
    // A default change (not among its stream's changes) has no place in the
    // stream's list and reports -1 as its position. The engine is the
    // stream's: a change finds its palettes through the stream, and one
    // without a stream finds none.
    CCueChange(CCueStream* stream, CEngine* engine, uint32_t feature, int32_t objectType);
    ~CCueChange() override;

    void OnMacro(const CMacro& macro) override;
    CDigest ComputeDigest() override;

    uint32_t GetAttribute() const override { return m_attribute; }
    // The own value; GetTargetValue gives a palette's.
    CArgument GetValue() const override { return m_value.Get(); }
    int32_t GetPalette() const override { return m_palette; }

    // The stream the change belongs to: its parent.
    CCueStream* GetStream() const;
    int32_t GetIndex() const;

    // Also drops a palette reference.
    void SetValue(const CArgument& value);
    void SetPalette(int32_t index);
    void SetAttribute(uint32_t feature);
    // Without notification or modified mark: for changes built by the
    // cuelist itself (the release cue) and copies between streams.
    void SetValueQuietly(const CArgument& value);
    // Value, palette, own times and follow flags of the other change.
    void CopySettings(const CCueChange& other);
    void SetDelay(const CTime& time);
    void SetFadeIn(const CTime& time);
    void SetFadeOut(const CTime& time);
    // A change holds times of its own only once one was set or read; until
    // then each is one second.
    CTime GetOwnDelay() const { return m_own ? m_own->delay : CTime(1.0); }
    CTime GetOwnFadeIn() const { return m_own ? m_own->fadeIn : CTime(1.0); }
    CTime GetOwnFadeOut() const { return m_own ? m_own->fadeOut : CTime(1.0); }
    bool FollowsDelay() const { return m_followDelay; }
    bool FollowsFadeIn() const { return m_followFadeIn; }
    bool FollowsFadeOut() const { return m_followFadeOut; }
    // The effective times: the cue's while the change follows it.
    CTime GetDelay() const;
    CTime GetFadeIn() const;
    CTime GetFadeOut() const;

    bool IsModified() const { return m_modified; }
    void SetModified(bool modified);
    // For the show-file writer, which clears the flag without a word.
    void ClearModifiedQuietly() const { m_modified = false; }

    // The palette's value when the palette index names one with a change of
    // this feature (for the stream's fixture), else the own value.
    CArgument GetTargetValue() const;
    // What the fixture showed as the change's fade began; an empty value
    // before the first capture.
    const CArgument& GetStartValue() const;
    bool IsFinished() const { return m_finished; }

    // The run: answers 2 while running, 3 once finished.
    uint32_t Tick(CCueTarget* target, double position);
    // The stream's times in whole milliseconds, which the changes that follow
    // them use: read once for all the changes of a stream at each tick.
    struct FollowedTimes
    {
        std::int64_t delay = 0;
        std::int64_t fadeIn = 0;
        std::int64_t fadeOut = 0;
    };
    // The same with the position already counted in whole milliseconds.
    uint32_t TickAt(CCueTarget* target, std::int64_t elapsed);
    uint32_t TickAt(CCueTarget* target, std::int64_t elapsed, const FollowedTimes& times);
    void Rearm();
    void Cancel() { m_finished = true; }
    void CaptureStartValue(CCueTarget* target);
    void ApplyOwnValue(CCueTarget* target);
    static bool IsFadeable(uint32_t feature);

    // The palette number given to a "palette" text that is not a whole
    // number an index holds: it names no palette, and the text read is
    // written back as it was.
    static constexpr int32_t kUnreadPalette = 2147483647;

    void ReadXml(const TiXmlElement* element);
    void WriteXml(TiXmlElement* element) const;

    void SendNotification(uint32_t number);

private:
    // The stream fills its default changes' values directly.
    friend class CCueStream;

    void MarkModified();
    // Sets the value's minimum to -1 for a rotation attribute, as every
    // change does.
    void ApplyRotationRange();
    // The run once the delay is over, with the elapsed time counted from its end.
    uint32_t Run(CCueTarget* target, std::int64_t elapsed, const CArgument& goal, const FollowedTimes& times);
    CPaletteLink* FindPalette() const;

    // What few changes hold: times of their own, the text of a palette
    // reference that names no palette, and the value captured as a run
    // began (most changes of a big show never run, and a value is large).
    struct SOwn
    {
        CTime delay{1.0};
        CTime fadeIn{1.0};
        CTime fadeOut{1.0};
        std::string unreadPalette;
        // Held only once a run captured it.
        std::unique_ptr<CArgument> start;
    };
    // The block, made when it is first needed.
    SOwn& Own();
    // Sets one of the own times when it differs; false when it was the same.
    bool PutOwnTime(CTime SOwn::*field, const CTime& time);
    const std::string& UnreadPalette() const;

    uint32_t m_attribute;
    int32_t m_palette = -1;
    // The own value, a level or one colour held inline.
    CChangeValue m_value;
    // None while the change has neither own times, an unread palette nor
    // a captured start value.
    std::unique_ptr<SOwn> m_own;
    mutable bool m_modified = true;
    bool m_followDelay = true;
    bool m_followFadeIn = true;
    bool m_followFadeOut = true;
    // The file gave a value beside a palette reference that names none of
    // the desk's palettes: it is what the change plays, and is written back.
    bool m_valueWithPalette = false;
    bool m_firstTick = true;
    bool m_finished = false;
};
