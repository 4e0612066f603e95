/*
 * Records a window's closing result before calling the registered function, so that callback can
 * already read it through GetCloseResult.
 */
#include "gui/Window.h"

CWindow::CWindow(CArea2* parent, std::int32_t width, std::int32_t height) : CArea2(parent, false, width, height)
{
}

void CWindow::Close(std::int32_t result)
{
    m_closeResult = result;
    if (m_closeOwner && m_closeFunction)
        m_closeFunction(m_closeOwner, this);
}

void CWindow::SetOnClose(void* owner, CloseFunction function)
{
    m_closeOwner = owner;
    m_closeFunction = function;
}
