#pragma once
#include "engine/EnginePart.h"
#include "engine/fixtures/FixtureHost.h"
#include "engine/fixtures/FixtureLayers.h"
#include "engine/matrix/BaseMatrix.h"
#include "engine/matrix/MatrixLayer.h"
#include "engine/matrix/MatrixMember.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CEngine;
class CFixtureManager;
class CSelectionLayer;
class TiXmlElement;

// The matrix (object type Matrix): a grid of cells with its ordered members
// (fixtures placed on cells with a rotation) and its ordered layers (fixtures
// that draw images). Every tick it composes the layers' images into the
// matrix image and, when that changed, has the members copy their cells
// into their fixtures. It heads the fixture manager's list with its layers
// and answers the layers' questions about their place as their host.
//
// Engine thread only; no lock is taken.
class CMatrix : public CEnginePart, public CBaseMatrix, public CFixtureLayers, public CFixtureHost
{
public:
    static constexpr int32_t kDefaultWidth = 20;
    static constexpr int32_t kDefaultHeight = 10;
    static constexpr uint32_t kMaxSide = 1024;
    static constexpr size_t kMaxMembers = 2048;
    // All layers together; each has five images of its size.
    static constexpr uint64_t kMaxLayerPixels = 16777216;

    // Notifications of object type Matrix.
    static constexpr uint32_t kNotifyMembers = 87;
    static constexpr uint32_t kNotifyLayers = 88;

    // The engine may be null (tests); the fixture manager is taken from it.
    explicit CMatrix(CEngine* engine, CEnginePart* parent = nullptr);
    ~CMatrix() override;

    // Takes the fixture manager and the layer selection, and heads the
    // fixture list with the layers.
    void Init();
    void Init(CFixtureManager* fixtures, CSelectionLayer* selection);
    // Removes every member and layer, then lets go of the parts.
    void Exit();
    // A new show: no members or layers, 20 x 10; mix and indicate stay.
    void Reset();

    void OnMacro(const CMacro& macro) override;

    void SetWidth(uint32_t width);
    void SetHeight(uint32_t height);
    void SetMix(int32_t mix);
    void SetIndicate(bool indicate);

    // Null when the name is taken by a member or layer, or 2048 members exist.
    CMatrixMember* AddMember(const std::string& name, bool quiet);
    // Null only when 2048 members exist: the show file and the text import
    // keep members whatever their names.
    CMatrixMember* AddMemberUnchecked(const std::string& name, bool quiet);
    // Null when the layers would exceed kMaxLayerPixels (logged).
    CMatrixLayer* AddLayer();
    void RemoveMember(CMatrixMember* member);
    void RemoveLayer(CMatrixLayer* layer);
    void RemoveAllMembers();
    void RemoveAllLayers();
    bool MoveMember(CMatrixMember* member, int32_t steps);
    bool MoveLayer(CMatrixLayer* layer, int32_t steps);
    CMatrixMember* FindMemberByName(const std::string& name) const;
    CMatrixLayer* FindLayerByLabel(const std::string& label) const override;
    CMatrixMember* GetMember(int32_t index) const;
    CMatrixLayer* GetLayer(int32_t index) const override;
    // The last layer, unless the last request to add one was refused.
    CMatrixLayer* NewestLayer() const;
    int32_t GetMemberCount() const { return static_cast<int32_t>(m_members.size()); }
    int32_t GetLayerCount() const override { return static_cast<int32_t>(m_layers.size()); }
    int32_t IndexOfMember(const CMatrixMember* member) const;
    int32_t IndexOfLayer(const CFixture* layer) const;
    // The layer pixels allowed in all, kMaxLayerPixels unless a smaller
    // budget is set (a process with less memory to spare).
    void SetLayerPixelBudget(uint64_t pixels) { m_layerPixelBudget = std::min(pixels, kMaxLayerPixels); }
    uint64_t GetLayerPixelBudget() const { return m_layerPixelBudget; }
    // Whether the layer may take the size without the layers exceeding the budget.
    bool CanResizeLayer(const CMatrixLayer* layer, uint32_t width, uint32_t height) const;

    bool IsModified() const;
    void SetModified(bool modified);

    // Every member bound to the fixture or sub-fixture lets it go.
    void ReleaseFixture(const CEnginePart* fixture);
    // A fixture's label changed: every member resolves again.
    void OnFixtureRenamed(const CEnginePart* fixture);
    // The library is about to free a personality object.
    void LetGoOfPersonality(CEnginePart* subject);

    // Once per engine tick, after the programmer and before the fixtures.
    void Tick(double seconds);
    // A different image becomes the matrix image, the members copy their
    // cells and the image goes to the user interface.
    void SetImage(const CQuorvixImage& image);
    // Transparent black outside the grid.
    CColourRgba GetPixel(int32_t x, int32_t y) const;
    // The pixel at the index (row after row) within the grid; transparent
    // black for -1.
    CColourRgba GetPixelAt(int32_t index) const
    {
        return index < 0 ? CColourRgba(0, 0, 0, 0) : m_image.GetPixels()[index];
    }

    // The member text file: a failure logs the path and the reason and
    // plays the failure sound.
    bool ExportMembers(const std::string& path);
    bool ImportMembers(const std::string& path);

    void WriteXml(TiXmlElement& section);
    void ReadXml(const TiXmlElement& section);
    // How many layers and members the last read of the section left out.
    size_t GetSkippedAtRead() const { return m_skippedAtRead; }

    CFixtureManager* GetFixtureManager() const { return m_fixtures; }
    CEngine* GetEngine() const { return m_engine; }

    // CFixtureHost, for the layers: they write no DMX of their own.
    int32_t IndexOfFixture(const CFixture* fixture) const override { return IndexOfLayer(fixture); }
    void WriteChannel(const CFixtureAddress&, uint32_t, uint8_t) override {}
    void RefreshOccupancy(int32_t) override {}
    bool IsLabelTaken(const std::string&) const override { return false; }
    void MoveFixture(CFixture*, int32_t) override {}
    // A layer lets its holders go itself as it is destroyed.
    void ForgetFixtureReferences(CFixtureSub*) override {}

private:
    void HandleCommand(const CMacro& macro);
    void NotifyNumber(uint32_t number);
    void NotifyLayers();
    // The members copy their cells of the new matrix image, which goes to
    // the user interface.
    void PublishImage();
    void MarkModified() { m_modified = true; }
    uint64_t LayerPixels(const CMatrixLayer* except) const;
    void ResizeImage(uint32_t width, uint32_t height, int32_t command);
    void Failed(const std::string& what, const std::string& path, const std::string& reason);

    CEngine* m_engine;
    CFixtureManager* m_fixtures = nullptr;
    CSelectionLayer* m_selection = nullptr;
    bool m_modified = false;
    std::vector<std::unique_ptr<CMatrixMember>> m_members;
    std::vector<std::unique_ptr<CMatrixLayer>> m_layers;
    CQuorvixImage m_work;
    uint64_t m_layerPixelBudget = kMaxLayerPixels;
    // The last request to add a layer was refused: requests addressed to the
    // newest layer then find none, rather than another layer.
    bool m_addRefused = false;
    size_t m_skippedAtRead = 0;
};
