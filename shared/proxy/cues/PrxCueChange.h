#pragma once
#include "engine/BaseChange.h"
#include "proxy/Subject.h"
#include "utils/time/Time.h"

#include <cstdint>

class CMacro;
class CMacroBatch;
class CObserver;
class CPrxCueChangeRecord;
class CPrxCueStream;

// The mirror of one change of a cue stream: its attribute, value and palette
// index, and its delay, fade-in and fade-out times. Its digest is the engine
// change's: the attribute as decimal text and the value's storage text. A
// notification marks its digest stale and, when that was fresh, its
// stream's too, so that the stream's and the cue's digests follow it.
//
// User-interface thread only.
class CPrxCueChange : public CSubject, public CBaseChange
{
public:
    static constexpr uint32_t kNoAttribute = 60;

    explicit CPrxCueChange(CPrxCueStream* stream);
    // Tells its observers of the release itself, so that its stream's count
    // of watchers follows them out.
    ~CPrxCueChange() override;

    // Each observer that comes or goes is counted in the stream's watchers.
    void Attach(CObserver* observer) override;
    void Detach(CObserver* observer) override;
    // Tells the observers of the release and lets every one go; nothing
    // for a change nobody watches.
    void ReleaseObservers();

    void OnMacro(const CMacro& macro);

    // Takes the record's attribute, value, palette and times without telling
    // anyone, as a mirror built from what its cue kept; the digest is then
    // computed again.
    void Fill(const CPrxCueChangeRecord& record);
    // The attribute, value, palette and times, for its cue to keep.
    CPrxCueChangeRecord ToRecord() const;

    void Invalidate() override;
    CDigest ComputeDigest() override;

    CPrxCueStream* GetStream() const { return m_stream; }
    // The position in the stream; -1 without stream.
    int32_t GetIndex() const;
    int32_t GetPaletteIndex() const { return m_palette; }
    CTime GetDelay() const { return m_delay; }
    CTime GetFadeIn() const { return m_fadeIn; }
    CTime GetFadeOut() const { return m_fadeOut; }

    // Nothing when the value does not differ from the copy; one undo step
    // that gives the change its value and palette back.
    void SetValue(const CArgument& value);
    // Nothing when equal to the copy; one undo step as above.
    void SetPaletteIndex(int32_t index);
    // The same appended to a batch without its undo; false (nothing
    // appended) when equal to the copy.
    bool AppendValue(const CArgument& value, CMacroBatch& batch) const;
    bool AppendPaletteIndex(int32_t index, CMacroBatch& batch) const;
    // Appends to the undo list what gives the change its present value and,
    // where it refers to one, its palette (a value takes the palette away).
    void AppendRestore(CMacroBatch& batch) const;

private:
    CMacro MakeMacro(int32_t command) const;

    CPrxCueStream* m_stream;
    CTime m_delay;
    CTime m_fadeIn;
    CTime m_fadeOut;
};
