#pragma once
#include "engine/controllers/VessaStorage.h"

// The driver of a Horvane (model 8): a storage controller without DMX
// output. It answers the date, time, clock and transfer macros as the
// other storage models do.
class CHorvane : public CVessaStorage
{
public:
    static constexpr const char* kThreadName = "HorvaneThread";

    // Starts the worker under the thread name (the model's own when null).
    CHorvane(CVessaOwner* owner, const CIpAddress& address, const char* threadName = nullptr);
    ~CHorvane() override;

    void HandleMacro(const CMacro& macro) override;
};
