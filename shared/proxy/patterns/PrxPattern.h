#pragma once
#include "engine/patterns/BasePattern.h"
#include "engine/patterns/PatternCopy.h"
#include "proxy/LabelContext.h"
#include "proxy/LabelledObject.h"
#include "proxy/Subject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMacro;
class CMacroBatch;
class CObserver;
class CPrxPatternPage;
class CPrxPatternParameter;
class CWatchSet;

// The user interface's mirror of one pattern of a page: its type and label
// (the cycle length is not mirrored and stays 5 s) and one parameter proxy
// per parameter. A new one holds the type Unknown and the label "Unknown"
// until the engine answers.
//
// Observers hear NOTIFY_LIST when its parameter list changed, NOTIFY_LABEL
// and 22 when the type changed.
//
// User-interface thread only.
class CPrxPattern : public CSubject, public CBasePattern, public CLabelledObject
{
public:
    static constexpr uint32_t kNotifyType = 22;

    explicit CPrxPattern(CPrxPatternPage* page);
    // Deletes the parameter proxies, the last first.
    ~CPrxPattern() override;

    // Macros of object types Pattern and PatternParameter addressed to it.
    void Receive(const CMacro& macro);

    CPrxPatternPage* GetPage() const { return m_page; }
    int32_t GetIndex() const;
    uint32_t GetParameterCount() const { return static_cast<uint32_t>(m_parameters.size()); }
    // Null out of range.
    CPrxPatternParameter* GetParameter(int32_t index) const;
    int32_t IndexOfParameter(const CPrxPatternParameter* parameter) const;

    std::string GetLabel() const override { return CBasePattern::GetLabel(); }
    // Sends the label with the current one as its reverse; nothing when the
    // text equals the label byte for byte.
    void SetLabel(const std::string& label) override;

    // The pattern as the clipboard keeps it: type, label and every
    // parameter's label and value.
    CPatternCopy ToCopy() const;

    // The requests that give the pattern at (page, pattern) its label and
    // every parameter's value back, appended to the undo list.
    void AppendUndo(CMacroBatch& batch, int32_t page, int32_t pattern) const;

    static void ObserveParameters(CObserver* area, CWatchSet* set, CPrxPattern* pattern);
    void ObserveParameters(CObserver* area, CWatchSet* set) { ObserveParameters(area, set, this); }

    // Appends the questions for every field of the pattern at its address,
    // as notification 0 asks them.
    static void AppendRefresh(CMacroBatch& batch, int32_t page, int32_t pattern);

    // Through the page; nothing without one.
    void Send(const CMacroBatch& batch);
    void ForgetPage() { m_page = nullptr; }

private:
    void HandleOwn(const CMacro& macro);
    void Resize(uint32_t count, const CMacro& macro, CMacroBatch& requests);

    CPrxPatternPage* m_page;
    std::vector<std::unique_ptr<CPrxPatternParameter>> m_parameters;
};
