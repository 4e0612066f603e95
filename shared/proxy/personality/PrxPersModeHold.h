#pragma once
#include "proxy/Observer.h"

#include <cstdint>

class CPrxPersModel;
class CSubject;

// Keeps the mode mirrors of one model mirror while it is set to it: a
// window that lists a model's modes sets it to that model and lets the
// modes go by setting another model, none, or by going. A model mirror that
// goes meanwhile is forgotten. User-interface thread only.
class CPrxPersModeHold : public CObserver
{
public:
    CPrxPersModeHold() = default;
    ~CPrxPersModeHold() override;

    // Holds the new model's modes before letting go of the old one's, so
    // that setting the same model again keeps its mirrors.
    void Set(CPrxPersModel* model);
    CPrxPersModel* Get() const { return m_model; }

    void OnNotify(CSubject* subject, uint32_t notification) override;
    bool ReadsValues() const override { return false; }

private:
    CPrxPersModel* m_model = nullptr;
};
