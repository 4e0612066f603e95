#pragma once
#include "engine/personality/BasePersonalityMode.h"
#include "proxy/personality/PrxPersSub.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The user interface's mirror of one mode of a model: label, matrix mapping
// and width, the mode's own wheels and its sub-fixtures. The model mirror
// derives from it and keeps its own sub-fixtures in the same list.
// User-interface thread only.
class CPrxPersMode : public CPrxPersSub, public CBasePersonalityMode
{
public:
    // The model may be null: the mode then sends nothing.
    CPrxPersMode(CProxyPersonality* hub, CPrxPersMode* model);
    ~CPrxPersMode() override;

    CPrxPersSub* GetSub(int index) const;
    int GetCountSub() const { return static_cast<int>(m_subs.size()); }
    int IndexOfSub(const CPrxPersSub* sub) const;
    // The position of a mode mirror in this model mirror; -1 here, the model
    // mirror lists its modes.
    virtual int GetModeIndex(const CPrxPersMode* mode) const;

    int GetIndex() const override;
    int FillAddress(CMacro& macro) const override;
    void OnMacro(const CMacro& macro) override;
    void InvalidateCountChannel() override;

    // A mirror that has not heard from the engine yet asks for all it holds
    // at once: its first information (label, wheel and sub-fixture counts)
    // and the matrix, in the batch given, without first asking for the
    // digest (which would start a refresh of four requests a round trip
    // later, for each mode in a batch of its own).
    void AskForEverything(CMacroBatch& batch);
    // A new mirror takes its first information from its model's list of
    // modes: label, matrix and, when not none, the counts of sub-fixtures
    // and wheels, whose mirrors then ask for their digests in the batch.
    void TakeFirstInformation(const std::string& label, uint32_t mapping, uint32_t width, uint32_t subs,
                              uint32_t wheels, CMacroBatch& batch);

    void Invalidate() override;
    // Mapping ("%i"), width ("%u"), label, the sub-fixtures' digests, the
    // wheels' digests.
    CDigest ComputeDigest() override;

    // How many mode mirrors exist in the process (models not counted).
    static std::size_t CountModeMirrors() { return s_modeMirrors.load(std::memory_order_relaxed); }

protected:
    // For the model mirror: its own object type (6).
    CPrxPersMode(CProxyPersonality* hub, CPrxPersMode* model, int32_t objectType);

    void OnReply(const CMacro& macro) override;
    void CalculateCountChannel() override;

    // Brings the sub-fixture mirrors to an engine count, last first, and asks
    // every one for its digest: sub-fixtures of a mode (16) below a mode,
    // the model's own (12) below a model. True when the list changed.
    bool BringSubsToCount(uint32_t count, CMacroBatch& batch);
    void TakeLabel(const std::string& label);
    void TakeMatrixMapping(uint32_t mapping);
    void TakeMatrixWidth(uint32_t width);

    std::vector<CPrxPersSub*> m_subs;

private:
    static std::atomic<std::size_t> s_modeMirrors;
};
