#pragma once
// The pattern windows' rig with the matrix and the layer selection worked
// through their proxies: the grid sized, layers added and selected, and the
// saved "matrix" section read back to check an edit and its undo.
#include "PatternWindowsRig.h"

#include "gui/widgets/SelectionCalls.h"

#include <tinyxml.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pattern_windows_test {

class LayerWindowsRig : public PatternWindowsRig
{
public:
    LayerWindowsRig()
        : matrix(*hub.GetMatrix())
        , layers(*hub.GetSelectionLayer())
    {
    }

    // Every layer mirrored with its name.
    bool LayersMirrored() const
    {
        for (std::uint32_t i = 0; i < matrix.GetLayerCount(); ++i)
            if (!matrix.GetLayer(std::int32_t(i)) || matrix.GetLayer(std::int32_t(i))->GetLabel().empty())
                return false;
        return true;
    }

    bool SetGrid(std::int32_t width, std::int32_t height)
    {
        matrix.SetWidth(std::uint32_t(width));
        matrix.SetHeight(std::uint32_t(height));
        return UntilPatiently([&] { return matrix.GetWidth() == width && matrix.GetHeight() == height; });
    }

    bool AddLayers(std::uint32_t count)
    {
        const std::uint32_t expected = matrix.GetLayerCount() + count;
        for (std::uint32_t i = 0; i < count; ++i)
            matrix.AddLayer();
        return UntilPatiently([&] { return matrix.GetLayerCount() == expected && LayersMirrored(); });
    }

    CPrxMatrixLayer* Layer(std::int32_t index) const { return matrix.GetLayer(index); }

    // The engine's layers as saved, each as "label x,y width x height".
    std::vector<std::string> EngineLayers()
    {
        std::vector<std::string> found;
        const std::string sections = Sections();
        const std::size_t at = sections.find("<matrix");
        if (at == std::string::npos)
            return found;
        TiXmlDocument document;
        document.Parse(sections.c_str() + at);
        const TiXmlElement* layers = document.RootElement() ? document.RootElement()->FirstChildElement("layers")
                                                            : nullptr;
        for (const TiXmlElement* layer = layers ? layers->FirstChildElement("layer") : nullptr; layer;
             layer = layer->NextSiblingElement("layer")) {
            const char* label = layer->Attribute("label");
            found.push_back(std::string(label ? label : "") + " " + layer->Attribute("x") + "," +
                            layer->Attribute("y") + " " + layer->Attribute("width") + " x " +
                            layer->Attribute("height"));
        }
        return found;
    }

    // Compared by position in the matrix's list.
    std::vector<std::int32_t> SelectedIndexes() const
    {
        std::vector<std::int32_t> indexes;
        for (CPrxMatrixLayer* layer : selection_calls::Items(&layers))
            indexes.push_back(matrix.IndexOfLayer(layer));
        return indexes;
    }

    bool SelectLayers(const std::vector<std::int32_t>& indexes)
    {
        std::vector<CPrxMatrixLayer*> chosen;
        for (std::int32_t index : indexes)
            chosen.push_back(Layer(index));
        if (chosen.empty())
            layers.ClearAll();
        else
            layers.SetList(chosen);
        if (UntilPatiently([&] { return SelectedIndexes() == indexes; }))
            return true;
        for (std::int32_t index : SelectedIndexes())
            ADD_FAILURE() << "selected: " << index << " of " << matrix.GetLayerCount();
        return false;
    }

    // The edit is the number of undo steps given, changes the saved
    // sections, and undoing them all brings the sections back byte for byte.
    void CheckUndone(const char* what, std::size_t steps, const std::function<void()>& edit,
                     const std::function<bool()>& changed)
    {
        SCOPED_TRACE(what);
        const std::string before = Sections();
        hub.ClearHistory();
        edit();
        ASSERT_TRUE(UntilPatiently([&] { return changed() && LayersMirrored(); }));
        EXPECT_NE(Sections(), before);
        ASSERT_EQ(hub.GetUndoCount(), steps);
        for (std::size_t i = 0; i < steps; ++i)
            hub.Undo();
        std::string now;
        EXPECT_TRUE(UntilPatiently([&] {
            now = Sections();
            return now == before;
        })) << now << "\nwas\n"
            << before;
    }

    CPrxMatrix& matrix;
    CPrxSelectionLayer& layers;
};

} // namespace pattern_windows_test
