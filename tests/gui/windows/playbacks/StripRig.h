/*
 * Stands in for the engine's end of the dashboard traffic, one path for each direction. A macro
 * the hub sends lands in the inbox of `engine`; `Sent` drains it, the `Recorder` in each dashboard
 * slot turns the macro into a line of text in `seen`, and `Sent` hands those lines over. Reports
 * go the other way, straight into `hub.Receive` without passing the engine. No recorder answers a
 * macro, so a mirror hears back only what the test reports.
 */
#pragma once
// The playback strips over the program's dashboard mirrors, with an engine
// whose dashboard slots write down every macro the hub sends them, as
// "type command index0 value value2". The test plays the engine: what the
// engine reports is fed to the hub as it would arrive.
#include "../../../proxy/dashboards/DashboardProxyRig.h"
#include "gui/widgets/WidgetTestSupport.h"
#include "proxy/dashboards/PrxDashboardBank.h"
#include "proxy/dashboards/PrxDashboardPlayback.h"
#include "utils/argument/Argument.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace strips_test {

// Quotes set a string apart from a number: the text 1 reads '1', the unsigned 1 reads 1. Floats
// are cut to three decimals, 0.5 giving 0.500, so expected lines can be written out exactly. Kinds
// without a case all read as a question mark.
inline std::string ValueText(const CArgument& value)
{
    char text[64];
    switch (value.GetKind()) {
    case ArgumentKind::Unsigned: return std::to_string(value.GetUnsigned());
    case ArgumentKind::Bool: return value.GetBool() ? "on" : "off";
    case ArgumentKind::Float:
        std::snprintf(text, sizeof text, "%.3f", double(value.GetFloat()));
        return text;
    case ArgumentKind::String: return "'" + value.GetString() + "'";
    default: return "?";
    }
}

inline std::string Describe(const CMacro& macro)
{
    // A level macro of type 5 for position 2, level 1 at 0.5 reads "5 137 2 1 0.500"; without a
    // second value the line ends after the 1.
    std::string text = std::to_string(macro.GetObjectType()) + " " + std::to_string(macro.GetCommand()) + " " +
                       std::to_string(macro.GetIndex0()) + " " + ValueText(macro.GetValue());
    if (macro.GetValue2().GetKind() != ArgumentKind::Unknown)
        text += " " + ValueText(macro.GetValue2());
    return text;
}

class StripRig
{
public:
    StripRig()
        : engine(
              [this](EPartSlot slot, CEngine& owner) {
                  CPartSlot made;
                  if (!dashboardproxytest::IsDashboardSlot(slot))
                      return made;
                  auto* part = new Recorder(&owner, this);
                  made.object = part;
                  made.part = part;
                  made.destroy = [part] { delete part; };
                  return made;
              },
              false)
        , hub(&engine, dashboardproxytest::MakeDashboardProxy)
    {
        // The first `Sent` throws away what the hub sent while it was being set up, so a test sees
        // only what it caused.
        engine.SetProxy(&hub);
        Sent();
    }
    // `hub` is declared after `engine` and so is destroyed first; the engine must drop its pointer
    // before that.
    ~StripRig() { engine.SetProxy(nullptr); }

    // What the hub sent since the last call, in order.
    std::vector<std::string> Sent()
    {
        engine.DrainInbox();
        return std::exchange(seen, {});
    }

    // A macro the engine reports.
    void Report(const CMacro& macro) { hub.Receive(proxytest::BatchOf({macro})); }
    void ReportPlayback(int32_t kind, int32_t position, int32_t command, const CArgument& value,
                        const CArgument& value2 = CArgument())
    {
        CMacro macro = proxytest::MakeMacro(kind == 0 ? EObjectType::DashboardPlaybackFader
                                                      : EObjectType::DashboardPlaybackButton,
                                            command, position);
        macro.SetValue(value);
        macro.SetValue2(value2);
        Report(macro);
    }
    void ReportLevel(int32_t kind, int32_t position, uint32_t level, float value)
    {
        ReportPlayback(kind, position, 137, CArgument::CArgumentOfUnsigned(level), CArgument::CArgumentOfFloat(value));
    }
    void ReportHeld(int32_t kind, int32_t position, uint32_t button, bool held)
    {
        ReportPlayback(kind, position, 489, CArgument::CArgumentOfUnsigned(button), CArgument::CArgumentOfBool(held));
    }
    void ReportLabel(int32_t kind, int32_t position, const std::string& label)
    {
        ReportPlayback(kind, position, 15, CArgument::CArgumentOfString(label));
    }
    void ReportState(int32_t kind, int32_t position, uint32_t state)
    {
        ReportPlayback(kind, position, 62, CArgument::CArgumentOfPlayState(state));
    }
    // Two reports, the count before the cue number.
    void ReportCue(int32_t kind, int32_t position, uint16_t major, uint16_t minor, uint32_t count)
    {
        ReportPlayback(kind, position, ECommand::GetCount, CArgument::CArgumentOfUnsigned(count));
        CCueNumber number;
        number.SetMajor(major);
        number.SetMinor(minor);
        ReportPlayback(kind, position, 230, CArgument::CArgumentOfCueNumber(number));
    }
    // The index goes first and the label follows in a macro of its own, which is not given that
    // index.
    void ReportBank(int32_t kind, uint32_t index, const std::string& label)
    {
        const int32_t type = kind == 0 ? EObjectType::DashboardBankFader : EObjectType::DashboardBankButton;
        CMacro bank = proxytest::MakeMacro(type, 386);
        bank.SetValue(CArgument::CArgumentOfUnsigned(index));
        Report(bank);
        Report(proxytest::MakeLabelMacro(type, 15, -1, label));
    }

    // Declared before `engine`, so it outlives the recorders that write to it.
    std::vector<std::string> seen;
    proxytest::TestEngine engine;
    proxytest::TestHub hub;

private:
    class Recorder : public CEnginePart
    {
    public:
        Recorder(CEnginePart* parent, StripRig* owner) : CEnginePart(parent, 0), m_owner(owner) {}
        void OnMacro(const CMacro& macro) override { m_owner->seen.push_back(Describe(macro)); }

    private:
        StripRig* m_owner;
    };
};

} // namespace strips_test
