#pragma once
// An engine with the pattern library in its slot and a host of the test's
// choosing (operating system, resources folder), plus whatever other slot
// parts the test stands in. No thread runs: the test renders on its own.
#include "../TestEngineParts.h"
#include "engine/patterns/Pattern.h"
#include "engine/patterns/PatternManager.h"
#include "engine/patterns/PatternManagerSlot.h"
#include "engine/patterns/PatternPage.h"

#include <functional>

namespace patterntest {

class HostEngine : public CEngine
{
public:
    using ExtraParts = std::function<CPartSlot(EPartSlot slot, CEngine& engine)>;

    explicit HostEngine(const CEngineHost& host, const ExtraParts& extra = {})
        : CEngine(
              host,
              [extra](EPartSlot slot, CEngine& owner) {
                  if (slot == EPartSlot::PatternManager)
                      return MakePatternManagerSlot(owner);
                  return extra ? extra(slot, owner) : CPartSlot{};
              },
              enginetest::TestEngine::FreeRunning())
    {
    }
    ~HostEngine() override { StopThread(); }

    CPattern* Make(std::int32_t type)
    {
        if (!m_page)
            m_page = GetPatternManager()->AddPage(-1, true, false);
        return m_page->AddPattern(type, true, -1);
    }

private:
    CPatternPage* m_page = nullptr;
};

} // namespace patterntest
