#pragma once
// The monitors over the program's mirrors fed by hand: an engine without a
// thread whose universe, Art-Net, OSC, UDP and MIDI parts write down what
// they are asked, the hub, and the reports those parts would send. The
// tests play the frames themselves, so a fade is checked frame by frame.
#include "../../../proxy/MirrorRig.h"
#include "../../widgets/WidgetTestSupport.h"

#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "gui/Area2.h"
#include "gui/AreaServices.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/windows/monitor/ViewMonitorItem.h"
#include "utils/image/QuorvixImage.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace monitor_test {

using proxytest::KeepingRig;

inline std::string Line(const CMacro& macro)
{
    return proxytest::RequestLine(macro, 4, false);
}

class MonitorRig : public KeepingRig
{
public:
    MonitorRig()
        : KeepingRig({{EPartSlot::UniverseManager, EObjectType::UniverseManager},
                      {EPartSlot::ArtNetManager, EObjectType::ArtNetManager},
                      {EPartSlot::OscManager, EObjectType::OscManager},
                      {EPartSlot::UdpManager, EObjectType::UdpManager},
                      {EPartSlot::MidiManager, EObjectType::MidiManager}},
                     Line)
        , root(nullptr, false, 1280, 800)
    {
        root.SetVisible(true);
        // A translator that only upper-cases, as the desk's does for captions.
        CAreaServices::SetTranslator([](const std::string& text, bool upper) {
            std::string out = text;
            if (upper)
                for (char& c : out)
                    c = char(std::toupper(static_cast<unsigned char>(c)));
            return out;
        });
    }
    ~MonitorRig() { CAreaServices::SetTranslator(nullptr); }

    // The engine's universe list of that many.
    void Universes(std::uint32_t count)
    {
        CMacro macro = proxytest::MakeMacro(EObjectType::UniverseManager, ECommand::GetCount);
        macro.SetValue(CArgument::CArgumentOfUnsigned(count));
        FromEngine(macro);
        Posted();
    }

    // The level report a universe sends once a tick: the range from first,
    // count channels long, and all 512 levels.
    void Levels(std::int32_t universe, std::int32_t first, std::int32_t count,
                const std::array<std::uint8_t, 512>& levels)
    {
        CMacro macro = proxytest::MakeMacro(EObjectType::Universe, ECommand::Notify, universe);
        macro.SetValue(CArgument::CArgumentOfUnsigned(1200));
        macro.SetIndex1(first);
        macro.SetIndex2(count);
        CQuorvixImage image = CQuorvixImage::CQuorvixImageOfSize(128, 1);
        for (std::uint32_t pixel = 0; pixel < 128; ++pixel) {
            const std::size_t at = pixel * 4;
            const std::uint32_t packed = levels[at] | (levels[at + 1] << 8) | (levels[at + 2] << 16) |
                                         (std::uint32_t(levels[at + 3]) << 24);
            image.SetPixelXY(pixel, 0, CColourRgba::CColourRgbaOfValue(packed));
        }
        macro.SetValue2(CArgument::CArgumentOfImage(image));
        FromEngine(macro);
    }

    void Frame() { root.Tick(0.04); }

    // A monitor page on the root, laid out at that size.
    template <typename View>
    View* Make(std::int32_t width = 1280, std::int32_t height = 600)
    {
        auto* view = new View(&root, &hub);
        root.AddChild(view);
        view->SetRect(CRect(0, 0, width, height));
        Posted();
        return view;
    }

    widget_test::InstalledResources resources;
    CArea2 root;
};

// A click on the button, as a key that presses it gives.
inline void ClickButton(CAreaButtonSoft* button)
{
    button->SimulatePress();
    button->SimulateRelease();
}

// A cell's text as the item gives it, and its colour where asked.
inline std::string Cell(CViewMonitorItem* item, CAreaGrid* grid, std::int32_t column, std::int32_t row,
                        CColourRgba* colour = nullptr)
{
    std::string text;
    CColourRgba shown(1, 2, 3, 4);
    bool highlighted = false;
    std::vector<CQuorvixImage> icons;
    item->GetCellText(grid, column, row, text, shown, highlighted, icons);
    if (colour)
        *colour = shown;
    return text;
}

inline std::string Header(CViewMonitorItem* item, CAreaGrid* grid, std::int32_t column)
{
    std::string text;
    item->GetHeaderText(grid, column, text);
    return text;
}

} // namespace monitor_test
