#pragma once
// A test area that writes what happens to it into a shared journal and can
// draw a plain colour, so that tests see calls, order and pixels.
#include "gui/Area2.h"
#include "utils/image/BaseImage.h"

#include <functional>
#include <string>
#include <vector>

namespace gui_test {

struct Journal
{
    std::vector<std::string> entries;
    std::string Take()
    {
        std::string text;
        for (const std::string& entry : entries)
            text += (text.empty() ? "" : " ") + entry;
        entries.clear();
        return text;
    }
};

class AreaProbe : public CArea2
{
public:
    AreaProbe(CArea2* parent, std::string name, Journal* journal, bool buffered = false, std::int32_t width = 10,
              std::int32_t height = 10)
        : CArea2(parent, buffered, width, height), m_journal(journal)
    {
        SetName(name);
    }
    ~AreaProbe() override { Note("~"); }

    // Called at the start of Draw when set.
    std::function<void(CBaseImage&)> onDraw;
    std::function<void(double)> onTick;
    int layouts = 0;
    int draws = 0;

    void Layout() override
    {
        ++layouts;
        Note("layout");
    }
    void OnVisibilityChanged() override { Note(IsVisible() ? "shown" : "hidden"); }
    void OnTick(double seconds) override
    {
        Note("tick");
        if (onTick)
            onTick(seconds);
    }
    void OnDialogClosed(CArea2* dialog, std::int32_t result) override
    {
        Note("closed:" + dialog->GetName() + "=" + std::to_string(result));
    }
    void Draw(CBaseImage& view) override
    {
        ++draws;
        Note("draw");
        if (onDraw)
            onDraw(view);
    }

protected:
    void Note(const std::string& what)
    {
        if (m_journal != nullptr)
            m_journal->entries.push_back(GetName() + ":" + what);
    }

private:
    Journal* m_journal;
};

} // namespace gui_test
