#pragma once
#include "engine/fixtures/Fixture.h"
#include "engine/matrix/BaseMatrixLayer.h"
#include "utils/patterns/PatternRenderState.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CEngine;
class CFixtureHost;
class CMatrix;
class CPatternManager;
class CPattern;
class CPatternPage;
class CPersManager;
class TiXmlElement;

// A matrix layer: a fixture that draws an image. Its attributes, set by the
// programmer, cues and palettes like any fixture's, choose a pattern of the
// pattern library and drive its speed, turn, zoom, blur, colour, position,
// intensity, strobes, iris and gobo mask. The matrix ticks it once per
// engine tick; it then renders its pattern into its content image, which the
// matrix composes at the layer's position. It writes no DMX of its own.
//
// A layer's index, for object type MatrixLayer and for Fixture alike, is
// its position in the matrix's layer list.
//
// Engine thread only.
class CMatrixLayer : public CFixture, public CBaseMatrixLayer
{
public:
    static constexpr uint32_t kMaxSide = 1024;
    // Requests of object type MatrixLayer that a copy rebuilds a layer with.
    static constexpr int32_t kCommandSetWidth = 520;
    static constexpr int32_t kCommandSetHeight = 522;
    static constexpr int32_t kCommandSetMask = 616;

    // Feature ids of the attributes the layer plays itself.
    enum : int32_t
    {
        kShutter = 5,
        kIris = 6,
        kIrisFx = 7,
        kZoom = 9,
        kFrost = 10,
        kStrobeLinear = 11,
        kStrobePulse = 12,
        kStrobeRandom = 13,
        kPage = 27,
        kTurnSpeed = 28,
        kPattern = 29,
        kMask = 31,
        kMaskTurnSpeed = 32,
        kTurnTarget = 34,
        kCustom1 = 52,
        kCustom2 = 53,
        kCustom3 = 54,
    };

    // The layer is made at universe 0, channel 1 with the model "Internal
    // Matrix" of the factory manufacturer "Quorvix" when the library has it
    // (no units otherwise), of the given size, labelled "Matrix". The host
    // answers its index; the engine parts are taken from the engine (may be
    // null in tests).
    CMatrixLayer(CMatrix* matrix, CEngine* engine, CFixtureHost* host, CEnginePart* parent, uint32_t width,
                 uint32_t height);
    // Announces its release, then lets every holder let it go.
    ~CMatrixLayer() override;

    void OnMacro(const CMacro& macro) override;

    // Strobe phase, turn, mask turn, the attribute stacks and units, render.
    void Tick(double seconds);
    // Draws the content image into the matrix image at the position: Blend
    // takes the larger of every channel, any other mix replaces the pixels.
    void Compose(CQuorvixImage& image, int32_t mix) const;
    // What the layer shows: the pattern's picture itself where no mask
    // darkens it, otherwise the content image made from it.
    const CQuorvixImage& GetContentImage() const { return m_showsOutput ? m_output : m_content; }
    // The period of the current pattern in seconds.
    double GetPatternDuration() const;
    // The pattern time after a tick of that many seconds: whole periods are
    // taken off while it is past the period, so it ends in 0 .. period and an
    // exact multiple of the period gives the period itself (phase 1.0); a
    // period no longer than the tick starts it again at 0.
    static double WrapTime(double time, double period, double seconds);
    // 0..1: the intensity after shutter, iris and strobes.
    float GetOutputLevel();

    using CFixture::SetLabel;
    void SetLabel(const std::string& label, bool silent) override;
    void SetPosition(const CPoint& position);
    // 0 becomes 1, more than 1024 becomes 1024.
    void SetWidth(uint32_t width);
    void SetHeight(uint32_t height);
    void SetMaskImage(const CQuorvixImage& image);
    void SetHighlight(bool highlight) override;

    CArgument GetValue(int32_t attribute) override;
    CArgument GetLiveValue(int32_t attribute) override { return GetValue(attribute); }
    bool HasAttribute(int32_t attribute) override;
    void SetAttribute(int32_t attribute, const CArgument& value) override;
    // Sent twice: as object type MatrixLayer and as the fixture's own.
    void Notify(uint32_t number) override;
    using CFixture::Notify;
    // Notifications go as object type MatrixLayer too, not through the sub's.
    void NotifyAttribute(uint32_t id) override { Notify(id); }

    void WriteXml(TiXmlElement& element);
    void ReadXml(const TiXmlElement& element);

    // The library is about to free a personality object: a layer that plays
    // something inside it drops its personality and renders nothing after.
    void LetGoOfPersonality(CEnginePart* subject);

    const CPatternRenderState& GetRenderState() const { return m_state; }
    const CQuorvixImage& GetIrisMask() const { return m_irisMask; }
    const CQuorvixImage& GetGoboMask() const { return m_goboMask; }
    bool IsShutterClosed() const { return m_shutterClosed; }
    float GetStrobePhase() const { return m_strobePhase; }
    // For tests: the turn and strobe phase as a tick leaves them.
    void SetTurn(float turn) { m_state.Turn = turn; }
    void SetStrobePhase(float phase) { m_strobePhase = phase; }
    uint32_t GetPageIndex() const { return m_pageIndex; }
    uint32_t GetPatternIndex() const { return m_patternIndex; }
    uint32_t GetMaskIndex() const { return m_maskIndex; }

private:
    void HandleCommand(const CMacro& macro);
    void Render(double seconds);
    CPatternPage* FindPage() const;
    CPattern* FindPattern() const;
    void Resize(uint32_t width, uint32_t height, uint32_t notification);
    void BuildIrisMask();
    void BuildGoboMask();
    void MarkModified() { CFixture::SetModified(true); }
    void StoreFloat(float& field, const CArgument& value, float lowest, uint32_t notification);
    void StoreIndex(uint32_t& field, const CArgument& value, uint32_t notification);
    // For a pattern that draws from its inputs alone: whether the picture in
    // m_output was drawn by a pattern of its type and parameters from the
    // inputs the state holds now. When not, they are noted for the picture
    // about to be drawn.
    bool DrawnAlready(const CPattern& pattern);

    CEngine* m_engine;
    CPersManager* m_personalities;
    CMatrix* m_matrix;
    CPatternManager* m_patterns;

    float m_strobePhase = 0.0f;
    float m_maskTurn = 0.0f;
    uint32_t m_pageIndex = 0;
    uint32_t m_patternIndex = 0;
    uint32_t m_maskIndex = 0;
    float m_maskTurnSpeed = 0.0f;
    bool m_shutterClosed = true;
    bool m_highlighted = false;
    float m_strobeLinear = 0.0f;
    float m_strobePulse = 0.0f;
    float m_strobeRandom = 0.0f;
    float m_iris = 0.0f;
    CQuorvixImage m_output;
    // The last render left the content image as it was and the layer shows
    // m_output: a picture of the layer's size that no mask darkens is
    // composed straight from where the pattern drew it, with no copy.
    bool m_showsOutput = false;
    CQuorvixImage m_irisMask;
    // The iris mask is white all over.
    bool m_irisOpen = true;
    CQuorvixImage m_goboMask;
    CQuorvixImage m_turnedMask;
    CPatternRenderState m_state;
    // What the picture in m_output was drawn from (see DrawnAlready).
    struct SDrawnFrom
    {
        bool known = false;
        int32_t type = 0;
        std::array<float, 10> numbers{};
        uint32_t colour = 0;
        uint32_t width = 0;
        uint32_t height = 0;
        std::vector<CArgument> parameters;
    };
    SDrawnFrom m_drawnFrom;
};
