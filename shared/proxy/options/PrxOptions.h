#pragma once
#include "engine/options/BaseOptions.h"
#include "proxy/Subject.h"
#include "utils/argument/Argument.h"
#include "utils/time/Date.h"

#include <cstdint>
#include <string>
#include <vector>

class CMacro;
class CMacroBatch;
class CProxy;

// The user interface's copy of the options. It asks the options part for
// fresh values whenever that part reports a change, and turns the
// operator's changes into requests. Its setters never touch the copy: the
// copy follows when the engine reports the change, and observers hear of it
// then.
//
// User-interface thread only.
class CPrxOptions : public CSubject, public CBaseOptions
{
public:
    explicit CPrxOptions(CProxy* hub);
    ~CPrxOptions() override;

    // A macro of the options' object type from the engine.
    void HandleMacro(const CMacro& macro);

    std::string GetShowFile() const { return m_showFile; }
    std::string GetLanguage() const { return m_language; }
    bool GetEnableKeyboard() const { return m_enableKeyboard; }
    bool GetCheckData() const { return m_checkData; }
    bool GetColourMixHtp() const { return m_colourMixHtp; }
    uint32_t GetTabColour() const { return m_tabColour; }
    uint32_t GetTabOptions() const { return m_tabOptions; }
    uint32_t GetTabPlay() const { return m_tabPlay; }
    uint32_t GetScrollMonitor() const { return m_scrollMonitor; }
    uint32_t GetScreenSize() const { return m_screenSize; }
    float GetFanningScalePan() const { return m_fanningScalePan; }
    float GetFanningScaleTilt() const { return m_fanningScaleTilt; }
    CDate GetLastCheckUpdate() const { return m_lastCheckUpdate; }
    CDate GetLastCheckData() const { return m_lastCheckData; }
    uint32_t GetGeneratorAttribute() const { return m_generatorAttribute; }
    uint32_t GetGeneratorOrder() const { return m_generatorOrder; }
    // Selector 0 is the value of the active steps, any other that of the others.
    CArgument GetGeneratorValue(uint32_t selector) const
    {
        return selector == 0 ? m_generatorValueOn : m_generatorValueOff;
    }

    void SetCheckUpdates(bool check);
    void SetAutoSave(bool autoSave);
    void SetEnableSounds(bool enable);
    void SetLanguage(const std::string& name);
    void SetTrackCursor(bool track);
    void SetTabColour(uint32_t tab);
    void SetTabPlay(uint32_t tab);
    void SetScreenSize(uint32_t mode);
    void SetFanningScalePan(float scale);
    void SetFanningScaleTilt(float scale);
    void SetGeneratorAttribute(uint32_t feature);
    void SetGeneratorOrder(uint32_t order);
    void SetGeneratorValue(uint32_t selector, const CArgument& value);
    void SetActionSource(uint32_t source);
    void SetActionTaskType(uint32_t type);
    void SetActionTouchScreenType(uint32_t type);
    void SetPatternType(uint32_t type);
    void SetForwardOsc(bool forward);
    void AddOscForwardAddress();
    void RemoveOscForwardAddress(uint32_t index);
    void SetOscForwardAddress(uint32_t index, const CIpAddress& address);
    void SetForwardUdp(bool forward);
    void AddUdpForwardAddress();
    void RemoveUdpForwardAddress(uint32_t index);
    void SetUdpForwardAddress(uint32_t index, const CIpAddress& address);

    // Takes the length the engine reports for a forward list, then asks for
    // every entry of it.
    void ResizeForwardList(std::vector<CIpAddress>& list, uint32_t count);

private:
    // Sends one request; with an undo value the request becomes an undo step
    // that sets the option back.
    void SendRequest(int32_t command, const CArgument& value, int32_t index0 = -1);
    void SendUndoable(int32_t command, const CArgument& value, const CArgument& previous);
    // Asks the options part for the values a notification stands for.
    void RequestRefresh(const CMacro& notification);
    // Takes a reply or change report; other commands are ignored.
    void TakeValue(const CMacro& macro);

    CProxy* m_hub;
    bool m_enableKeyboard = true;
    bool m_checkData = false;
    bool m_colourMixHtp = true;
    std::string m_language;
    std::string m_showFile;
    uint32_t m_tabColour = 0;
    uint32_t m_tabOptions = 0;
    uint32_t m_tabPlay = 0;
    uint32_t m_scrollMonitor = 0;
    uint32_t m_screenSize = 0;
    float m_fanningScalePan = 0.0f;
    float m_fanningScaleTilt = 0.0f;
    CDate m_lastCheckUpdate;
    CDate m_lastCheckData;
    uint32_t m_generatorAttribute = 0;
    uint32_t m_generatorOrder = 0;
    CArgument m_generatorValueOn;
    CArgument m_generatorValueOff;
};
