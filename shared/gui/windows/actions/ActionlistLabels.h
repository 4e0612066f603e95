#pragma once
#include "gui/windows/actions/LabelledProxy.h"
#include "proxy/LabelContext.h"

#include <cstdint>
#include <string>

class CPrxActionManager;
class CPrxActionlist;

// The labels of every actionlist, as the rename dialog checks a new list
// label against them: a label one list holds is refused for another.
class CActionlistLabels final : public CLabelContext
{
public:
    explicit CActionlistLabels(const CPrxActionManager* manager) : m_manager(manager) {}
    virtual ~CActionlistLabels() = default;

    std::uint32_t GetLabelCount() const override;
    std::string GetLabelAt(std::uint32_t index) const override;
    // The list holding the label, valid until the next call; null for none.
    CLabelledObject* FindLabelled(const std::string& label) const override;

private:
    const CPrxActionManager* m_manager;
    mutable CLabelledProxy<CPrxActionlist> m_found{nullptr};
};
