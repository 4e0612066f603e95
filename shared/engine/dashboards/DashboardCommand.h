#pragma once
#include "engine/EnginePart.h"
#include "engine/dashboards/BaseDashboardCommand.h"

#include <cstdint>

class CCommandLine;
class CEngine;

// The command line's keypad (object type DashboardCommand): the digits,
// Back, All, Minus, Plus, Thru, Full, At, Enter and Period. Pressing a key
// only holds it; letting it go types its text into the command line or
// executes the line. It raises no show-control events.
//
// Engine thread only.
class CDashboardCommand : public CEnginePart, public CBaseDashboardCommand
{
public:
    static constexpr int32_t kBack = 10;
    static constexpr int32_t kFull = 15;
    static constexpr int32_t kEnter = 17;

    explicit CDashboardCommand(CEngine* engine);

    void Connect();
    void Disconnect();

    void OnMacro(const CMacro& macro) override;
    void SetPressed(int32_t key, bool state) override;

private:
    void Release(int32_t key);

    CEngine* m_engine;
    CCommandLine* m_commandLine = nullptr;
};
