#pragma once
#include "proxy/LabelledObject.h"

#include <string>

// An actionlist or action proxy as the rename dialog sees it: its label, and
// the label the operator gives it sent through the proxy. The window that
// opens the dialog keeps these while the dialog is open.
template <class Proxy>
class CLabelledProxy final : public CLabelledObject
{
public:
    explicit CLabelledProxy(Proxy* proxy) : m_proxy(proxy) {}
    virtual ~CLabelledProxy() = default;

    std::string GetLabel() const override { return m_proxy ? m_proxy->GetLabel() : std::string(); }
    void SetLabel(const std::string& label) override
    {
        if (m_proxy)
            m_proxy->SetLabel(label);
    }

private:
    Proxy* m_proxy;
};
