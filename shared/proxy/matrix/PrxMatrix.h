#pragma once
#include "engine/matrix/BaseMatrix.h"
#include "proxy/LabelContext.h"
#include "proxy/Subject.h"
#include "utils/geometry/Point.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CPrxClipboard;
class CMacro;
class CMacroBatch;
class CObserver;
class CProxy;
class CPrxFixtureManager;
class CPrxFixtureSub;
class CPrxMatrixLayer;
class CPrxMatrixMember;
class CPrxSelectionMatrixMember;
class CWatchSet;

// The user interface's mirror of the matrix: its image, mix and indicate
// flag, one member proxy per member and one layer proxy per layer, filled
// and refreshed from the engine's counts. Every change a window asks for is
// sent with the macros that reverse it as one undo step: removed members
// and layers are taken away by position, the highest first, and rebuilt
// where they stood with their name, placement, size and mask.
//
// Observers hear 72 (image), 87 (members added or destroyed), 88 (layers
// added or destroyed), 153 (indicate), 251 and 252 (grid size), 302 (mix)
// and NOTIFY_RELEASE.
//
// User-interface thread only.
class CPrxMatrix : public CSubject, public CBaseMatrix, public CLabelContext
{
public:
    static constexpr uint32_t kNotifyImage = 72;
    static constexpr uint32_t kNotifyMembers = 87;
    static constexpr uint32_t kNotifyLayers = 88;
    static constexpr uint32_t kNotifyIndicate = 153;
    static constexpr uint32_t kNotifyWidth = 251;
    static constexpr uint32_t kNotifyHeight = 252;
    static constexpr uint32_t kNotifyMix = 302;
    // What the engine's matrix holds at most.
    static constexpr uint32_t kMaxMembers = 2048;

    // The fixture-list proxy resolves the members' names; may be null.
    CPrxMatrix(CProxy* hub, CPrxFixtureManager* fixtures);
    // Observers hear the release; then the members go, the last first, then
    // the layers.
    ~CPrxMatrix() override;

    // Macros of object types Matrix, MatrixMember and MatrixLayer.
    void Receive(const CMacro& macro);

    uint32_t GetMemberCount() const { return static_cast<uint32_t>(m_members.size()); }
    CPrxMatrixMember* GetMember(int32_t index) const;
    uint32_t GetLayerCount() const { return static_cast<uint32_t>(m_layers.size()); }
    CPrxMatrixLayer* GetLayer(int32_t index) const;
    int32_t IndexOfMember(const CPrxMatrixMember* member) const;
    int32_t IndexOfLayer(const CPrxMatrixLayer* layer) const;
    // How many members cover a cell of the grid, and the first of them in
    // member order (null when none). Both read a table of the grid's cells
    // that is built again only after the members, their places or their
    // fixtures changed, so a map can ask for every cell on every frame.
    uint32_t CountMembersAt(const CPoint& cell) const;
    CPrxMatrixMember* GetMemberAt(const CPoint& cell) const;
    // A member moved, turned or found another fixture: the table of cells is
    // built again at the next question.
    void InvalidateCells() { m_cellsValid = false; }
    // The first layer whose label equals the text ignoring letter case.
    CPrxMatrixLayer* FindLayer(const std::string& text) const;

    // CLabelContext: the layer labels.
    uint32_t GetLabelCount() const override { return GetLayerCount(); }
    std::string GetLabelAt(uint32_t index) const override;
    CLabelledObject* FindLabelled(const std::string& label) const override;

    void ObserveMembers(CObserver* area, CWatchSet* set);
    void ObserveLayers(CObserver* area, CWatchSet* set);
    // The fixture (the owner of a sub-fixture) of every resolved member.
    void ObserveMemberFixtures(CObserver* area, CWatchSet* set);

    // Every member without a fixture looks its name up again.
    void ResolveMissingFixtures();
    // The fixture or sub-fixture proxy is going: every member holding it
    // lets go. The proxy is compared, never read.
    void ForgetFixture(const CSubject* fixture);

    // The requests; each is one undo step.
    void ClearMembers();
    void ClearLayers();
    void AddLayer();
    // The clipboard's layers at the end, in clipboard order.
    void PasteLayers(const CPrxClipboard* clipboard);
    // One member per fixture proxy of the list, up to the first null entry;
    // names a member or layer holds already, and repeats, are skipped.
    void AddMembers(const std::vector<CPrxFixtureSub*>& fixtures);
    // Exactly the listed members or layers, whatever the order; null
    // entries and repeats are skipped.
    void RemoveMembers(const std::vector<CPrxMatrixMember*>& members);
    void RemoveLayers(const std::vector<CPrxMatrixLayer*>& layers);
    // Steps toward the end (positive) or the front; a move past an end
    // stops there.
    void MoveLayer(const CPrxMatrixLayer* layer, int32_t steps);
    void MoveLayers(const std::vector<CPrxMatrixLayer*>& layers, int32_t steps);
    void SetWidth(uint32_t width);
    void SetHeight(uint32_t height);
    void SetIndicate(bool indicate);
    void SetMix(uint32_t mix);
    // Not undo steps.
    void ExportMembers(const std::string& path);
    void ImportMembers(const std::string& path);

    // Through the hub; an empty batch is not sent.
    void Send(const CMacroBatch& batch);
    CProxy* GetHub() const { return m_hub; }
    CPrxFixtureManager* GetFixtureManager() const { return m_fixtures; }

private:
    void HandleOwn(const CMacro& macro);
    void ResizeMembers(uint32_t count);
    void ResizeLayers(uint32_t count);
    // Lets go of the mirror of the layer the engine removed from `index`.
    void DropLayer(uint32_t index);
    CPrxSelectionMatrixMember* MemberSelection() const;
    void AppendMoves(CMacroBatch& batch, bool undo, int32_t command, int32_t from, int32_t steps) const;
    void AppendMemberRebuild(CMacroBatch& batch, const CPrxMatrixMember& member, int32_t at, int32_t target) const;
    void AppendLayerRebuild(CMacroBatch& batch, const CPrxMatrixLayer& layer, int32_t at, int32_t target) const;

    void BuildCells() const;

    CProxy* m_hub;
    CPrxFixtureManager* m_fixtures;
    // Per grid cell, row by row: the index of the first member covering it
    // (-1 for none) and the number of members covering it.
    struct SCell
    {
        int32_t first = -1;
        uint32_t count = 0;
    };
    mutable std::vector<SCell> m_cells;
    mutable bool m_cellsValid = false;
    mutable int32_t m_cellsWidth = 0;
    mutable int32_t m_cellsHeight = 0;
    std::vector<std::unique_ptr<CPrxMatrixMember>> m_members;
    std::vector<std::unique_ptr<CPrxMatrixLayer>> m_layers;
    // One question for the member count at a time: notices arriving while
    // it is out only mark the answer stale, and a stale answer is replaced
    // by one more question. Adding 2048 members sends 2048 notices, and
    // every answer refreshes every member. After kCountPatience seconds
    // without an answer a notice asks again.
    static constexpr double kCountPatience = 2.0;
    bool m_memberCountAsked = false;
    bool m_memberCountStale = false;
    std::chrono::steady_clock::time_point m_memberCountAskedAt{};
};
