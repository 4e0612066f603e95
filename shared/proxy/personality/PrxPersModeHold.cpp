/*
 * Holds one model's mode mirrors while set to it, and lets them go when it is set to another model
 * or to none, or is destroyed.
 */
#include "proxy/personality/PrxPersModeHold.h"

#include "engine/vocabulary/Notification.h"
#include "proxy/personality/PrxPersModel.h"

CPrxPersModeHold::~CPrxPersModeHold()
{
    Set(nullptr);
}

void CPrxPersModeHold::Set(CPrxPersModel* model)
{
    if (model == m_model)
        return;
    CPrxPersModel* old = m_model;
    m_model = model;
    if (model)
    {
        Observe(model);
        model->HoldModes();
    }
    if (old)
    {
        Unobserve(old);
        old->LetGoModes();
    }
}

void CPrxPersModeHold::OnNotify(CSubject* subject, uint32_t notification)
{
    if (notification == ENotification::NOTIFY_RELEASE && subject == m_model)
    {
        // A released model is dropped without LetGoModes.
        Unobserve(subject);
        m_model = nullptr;
    }
}
