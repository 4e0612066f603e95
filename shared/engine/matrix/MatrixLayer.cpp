/*
 * Keeps one layer of the matrix picture: its attributes, size, masks and the drawing of its
 * pattern. Commands arrive through OnMacro, and the setters they reach store a changed value,
 * rebuild a mask that depends on it and notify. Tick moves the strobe phase and the turns, updates
 * the fixture's units and then calls Render, which draws the chosen pattern into m_output and,
 * where a mask or the iris has to darken it, copies it to m_content first. Compose puts the result
 * on the matrix image. The iris and gobo masks are derived from the size and attributes, so they
 * have to be rebuilt after a resize.
 */
#include "engine/matrix/MatrixLayer.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/matrix/Matrix.h"
#include "engine/patterns/Pattern.h"
#include "engine/patterns/PatternManager.h"
#include "engine/patterns/PatternParameter.h"
#include "engine/patterns/PatternPage.h"
#include "engine/personality/PersManager.h"
#include "engine/personality/PersManufacturer.h"
#include "engine/personality/PersModel.h"
#include "engine/personality/PersSlot.h"
#include "engine/personality/PersWheel.h"
#include "engine/libraries/Gobo.h"
#include "engine/units/Unit.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/cues/SpeedScaling.h"
#include "utils/log/ItemLogTally.h"
#include "utils/log/LogMessage.h"
#include "utils/text/CompareNoCase.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* const kLogSource = "Matrix";

// The lines about single layers, counted while a show loads.
constexpr SItemLineKind kIgnoredAttribute{"Ignored ", " attributes of matrix layers in all"};
constexpr SItemLineKind kRefusedSize{"Refused ", " sizes of matrix layers in all"};
constexpr SItemLineKind kWithoutPersonality{"The personality \"Internal Matrix\" of \"Quorvix\" is missing: ",
                                            " layers in all draw nothing"};

const char* const kPersonality = "\"Quorvix\" \"Internal Matrix\" \"-\" \"-1\"";

// Commands and notifications without a name of their own.
constexpr int32_t kCommandAllAttributes = 173;
constexpr int32_t kCommandGetWidth = 519;
constexpr int32_t kCommandGetHeight = 521;
constexpr int32_t kCommandGetMask = 615;
constexpr uint32_t kNotifyWidth = 251;
constexpr uint32_t kNotifyHeight = 252;
constexpr uint32_t kNotifyMask = 300;

// Pattern types whose period follows the turn speed.
constexpr int32_t kGradientRadial = 3;
constexpr int32_t kGradientSpiral = 4;
constexpr int32_t kRainbowRadial = 12;
constexpr int32_t kRainbowSpiral = 13;

constexpr CColourRgba kWhite(255, 255, 255, 255);
constexpr CColourRgba kBlack(0, 0, 0, 255);
constexpr CColourRgba kClear(0, 0, 0, 0);
// A grey between the black and the white of the iris mask: it softens the rim and bounds the flood
// fill in BuildIrisMask.
constexpr CColourRgba kIrisEdge(127, 127, 127, 255);

// The attributes the layer plays; it keeps a stack for all but Speed.
constexpr int32_t kAttributes[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 27, 28, 29, 31, 32, 34, 52, 53, 54};

// GetValue and SetAttribute both branch on this test, so an attribute is read from the same place
// it was written to. An attribute moved between the units and the layer's own fields has to change
// here and in both switches.
bool IsUnitAttribute(int32_t attribute)
{
    return (attribute >= 0 && attribute <= 4) || attribute == 14 || attribute == 15;
}

// A free function because the constructor needs the result for its base class, before the layer's
// own members exist. Without a manager, or when the text names nothing in the library, the
// reference comes back cleared and the constructor's IsValid test fails.
CPersReference InternalMatrix(CPersManager* personalities)
{
    CPersReference reference;
    if (personalities)
        reference.SetText(kPersonality, personalities, false);
    if (!reference.IsValid())
        reference.Clear();
    return reference;
}

// The parent the layer reports through: the fixture manager when there is
// one (the layers head its list), else the matrix.
CEnginePart* ParentOf(CEnginePart* parent, CMatrix* matrix)
{
    return parent ? parent : static_cast<CEnginePart*>(matrix);
}

// A side of 0 becomes 1 and one above kMaxSide becomes kMaxSide, so the images have at least one
// pixel.
uint32_t ClampSide(uint32_t side)
{
    return std::clamp<uint32_t>(side, 1, CMatrixLayer::kMaxSide);
}

// Standard base64 decoding that skips every character outside the alphabet
// and stops at the padding; at most `capacity` bytes.
std::vector<uint8_t> DecodeTolerant(const std::string& text, size_t capacity)
{
    // Each character adds 6 bits, and a byte is taken off the top as soon as 8 are waiting. For
    // "TW" the values are 19 and 22: bits is 19 * 64 + 22 = 1238 with 12 bits waiting, 4 stay
    // behind, and 1238 >> 4 = 77 is the first byte, "M".
    std::vector<uint8_t> bytes;
    uint32_t bits = 0;
    int count = 0;
    for (const char ch : text) {
        int value = -1;
        if (ch >= 'A' && ch <= 'Z')
            value = ch - 'A';
        else if (ch >= 'a' && ch <= 'z')
            value = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9')
            value = ch - '0' + 52;
        else if (ch == '+')
            value = 62;
        else if (ch == '/')
            value = 63;
        else if (ch == '=')
            break;
        if (value < 0)
            continue;
        bits = (bits << 6) | static_cast<uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            // The caller copies the result straight over a pixel buffer, so this limit is what
            // keeps a text that is too long from running past its end.
            if (bytes.size() >= capacity)
                break;
            // Bits already used are not cleared from the accumulator: the cast keeps the low 8,
            // and older ones are shifted out at the top. Fewer than 8 bits left at the end of the
            // text are dropped.
            bytes.push_back(static_cast<uint8_t>(bits >> count));
        }
    }
    return bytes;
}

// A decimal attribute of the element; false (logged) when present but not a
// number, and the value stays.
bool ReadInteger(const TiXmlElement& element, const char* name, int32_t& value)
{
    // A missing attribute returns false without a log line, since the caller then keeps what it
    // has.
    const char* text = element.Attribute(name);
    if (!text)
        return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not reset it on success, so an old error would make
    // a good number look bad.
    errno = 0;
    const long long parsed = std::strtoll(text, &end, 10);
    // An empty text fails because nothing was parsed, "12px" because of what follows the number,
    // and a number beyond 32 bits by the range test.
    if (end == text || *end != '\0' || errno != 0 || parsed < INT32_MIN || parsed > INT32_MAX) {
        LogItem(kIgnoredAttribute, kLogSource, std::string("Ignored the ") + name + " \"" + text + "\" of a layer", 1);
        return false;
    }
    value = static_cast<int32_t>(parsed);
    return true;
}

} // namespace

// The engine may be null, so each manager is asked for behind its own test. Both sides are clamped
// before the base class gets them.
CMatrixLayer::CMatrixLayer(CMatrix* matrix, CEngine* engine, CFixtureHost* host, CEnginePart* parent,
                           uint32_t width, uint32_t height)
    : CFixture(host, ParentOf(parent, matrix), nullptr, CFixtureAddress(0, 1),
               InternalMatrix(engine ? engine->GetPersManager() : nullptr), engine ? engine->GetPersManager() : nullptr,
               engine ? engine->GetGroupManager() : nullptr, nullptr),
      CBaseMatrixLayer(ClampSide(width), ClampSide(height)),
      m_engine(engine),
      m_personalities(engine ? engine->GetPersManager() : nullptr),
      m_matrix(matrix),
      m_patterns(engine ? engine->GetPatternManager() : nullptr)
{
    m_label = "Matrix";
    if (m_personality.IsValid())
        CFixture::BuildUnits();
    else
        LogItem(kWithoutPersonality, kLogSource,
                "The personality \"Internal Matrix\" of \"Quorvix\" is missing: the layer draws nothing", 1);
    for (const int32_t attribute : kAttributes)
        if (attribute != 2)
            AddAttribute(attribute);
    // The pattern's picture starts with the content's size, which Render needs to show it without
    // a copy. The masks come last because they read the size, and the gobo mask also reads the
    // personality.
    m_output = m_content;
    BuildIrisMask();
    BuildGoboMask();
}

CMatrixLayer::~CMatrixLayer()
{
    // The release goes out before the engine is told to forget the layer, so listeners hear of it
    // while the engine still has it.
    Notify(NOTIFY_RELEASE);
    if (m_engine) {
        m_engine->ForgetFixtureAndSubs(this);
        m_engine->ForgetLayer(this);
    }
}

// ---------------------------------------------------------------------------
// Attributes

bool CMatrixLayer::HasAttribute(int32_t attribute)
{
    return std::find(std::begin(kAttributes), std::end(kAttributes), attribute) != std::end(kAttributes);
}

// Iris and Iris FX are two attributes over one field and read back the same number. An attribute
// the layer does not play gives an empty argument.
CArgument CMatrixLayer::GetValue(int32_t attribute)
{
    if (IsUnitAttribute(attribute))
        return CFixtureSub::GetValue(attribute);
    switch (attribute) {
    case kShutter: return CArgument::CArgumentOfBool(m_shutterClosed);
    case kIris:
    case kIrisFx: return CArgument::CArgumentOfFloat(m_iris);
    case kZoom: return CArgument::CArgumentOfFloat(m_state.Zoom);
    case kFrost: return CArgument::CArgumentOfFloat(m_state.Blur);
    case kStrobeLinear: return CArgument::CArgumentOfFloat(m_strobeLinear);
    case kStrobePulse: return CArgument::CArgumentOfFloat(m_strobePulse);
    case kStrobeRandom: return CArgument::CArgumentOfFloat(m_strobeRandom);
    case kPage: return CArgument::CArgumentOfUnsigned(m_pageIndex);
    case kTurnSpeed: return CArgument::CArgumentOfFloat(m_state.TurnSpeed);
    case kPattern: return CArgument::CArgumentOfUnsigned(m_patternIndex);
    case kMask: return CArgument::CArgumentOfUnsigned(m_maskIndex);
    case kMaskTurnSpeed: return CArgument::CArgumentOfFloat(m_maskTurnSpeed);
    case kTurnTarget: return CArgument::CArgumentOfFloat(m_state.TurnTarget);
    case kCustom1: return CArgument::CArgumentOfFloat(m_state.Custom1);
    case kCustom2: return CArgument::CArgumentOfFloat(m_state.Custom2);
    case kCustom3: return CArgument::CArgumentOfFloat(m_state.Custom3);
    default: return CArgument();
    }
}

void CMatrixLayer::StoreFloat(float& field, const CArgument& value, float lowest, uint32_t notification)
{
    // A value outside the range would divide by zero in the strobes or
    // reach integer truncations; one that is not a number is no value, nor
    // is a value of another kind (an effect of "Iris FX").
    if (value.GetKind() != ArgumentKind::Float)
        return;
    const float number = value.GetFloat();
    if (!std::isfinite(number))
        return;
    // The speeds pass -1 as the lowest value and the other attributes 0, so 1.7 is stored as 1.
    // Sending 1.7 again then finds the field unchanged and notifies nobody.
    const float clamped = std::clamp(number, lowest, 1.0f);
    if (clamped == field)
        return;
    field = clamped;
    Notify(notification);
}

// Takes a plain index from 0 or a slot name counted from 1, so "NO_3" and the number 2 choose the
// same slot. The index is not checked against what exists: FindPage, FindPattern and BuildGoboMask
// deal with one that finds nothing.
void CMatrixLayer::StoreIndex(uint32_t& field, const CArgument& value, uint32_t notification)
{
    uint32_t index = field;
    if (value.GetKind() == ArgumentKind::Unsigned) {
        index = value.GetUnsigned();
    } else if (value.GetKind() == ArgumentKind::String) {
        // A wheel's slot name: "NO_" and the slot's number from 1.
        const std::string text = value.GetString();
        // Text that is not a slot name is dropped without a log line; a name with the right start
        // but no digit after it is logged.
        if (text.size() <= 3 || text.compare(0, 3, "NO_") != 0)
            return;
        const char* digits = text.c_str() + 3;
        if (*digits < '0' || *digits > '9') {
            LogMessage(kLogSource, "Ignored the slot name \"" + text + "\" of " + m_label, 1);
            return;
        }
        // The subtraction is unsigned, so "NO_0" wraps to 4294967295. The lookups refuse indices
        // above INT32_MAX, and such a slot counts as missing.
        index = static_cast<uint32_t>(std::strtoul(digits, nullptr, 10)) - 1u;
    } else {
        return;
    }
    if (index == field)
        return;
    field = index;
    // Set on a real change alone: choosing the same slot again returns above and does not ask for
    // a rewind.
    m_state.RewindPending = true;
    Notify(notification);
}

// Values the units hold go to the base class, the rest to the layer's fields through StoreFloat
// and StoreIndex, which notify by themselves. An attribute the layer does not play is ignored.
void CMatrixLayer::SetAttribute(int32_t attribute, const CArgument& value)
{
    if (IsUnitAttribute(attribute)) {
        CFixtureSub::SetAttribute(attribute, value);
        return;
    }
    const uint32_t notification = kNotifyAttribute + static_cast<uint32_t>(attribute);
    switch (attribute) {
    case kShutter: {
        const bool closed = value.GetBool();
        if (closed != m_shutterClosed) {
            m_shutterClosed = closed;
            Notify(notification);
        }
        break;
    }
    case kIris:
    case kIrisFx: {
        // StoreFloat does not say whether it took the value, so the field is compared before and
        // after. The mask is then redrawn for a real change and not for each repeated value.
        const float before = m_iris;
        // Both iris attributes report under the number of Iris, because they change the same
        // field.
        StoreFloat(m_iris, value, 0.0f, kNotifyAttribute + kIris);
        if (m_iris != before)
            BuildIrisMask();
        break;
    }
    case kZoom: StoreFloat(m_state.Zoom, value, 0.0f, notification); break;
    case kFrost: StoreFloat(m_state.Blur, value, 0.0f, notification); break;
    case kStrobeLinear: StoreFloat(m_strobeLinear, value, 0.0f, notification); break;
    case kStrobePulse: StoreFloat(m_strobePulse, value, 0.0f, notification); break;
    case kStrobeRandom: StoreFloat(m_strobeRandom, value, 0.0f, notification); break;
    // The turn speeds carry their direction in their sign.
    case kTurnSpeed: StoreFloat(m_state.TurnSpeed, value, -1.0f, notification); break;
    case kMaskTurnSpeed: StoreFloat(m_maskTurnSpeed, value, -1.0f, notification); break;
    case kTurnTarget: StoreFloat(m_state.TurnTarget, value, 0.0f, notification); break;
    case kCustom1: StoreFloat(m_state.Custom1, value, 0.0f, notification); break;
    case kCustom2: StoreFloat(m_state.Custom2, value, 0.0f, notification); break;
    case kCustom3: StoreFloat(m_state.Custom3, value, 0.0f, notification); break;
    case kPage: StoreIndex(m_pageIndex, value, notification); break;
    case kPattern: StoreIndex(m_patternIndex, value, notification); break;
    case kMask: {
        const uint32_t before = m_maskIndex;
        StoreIndex(m_maskIndex, value, notification);
        if (m_maskIndex != before)
            BuildGoboMask();
        break;
    }
    default: break;
    }
}

// Tells of a change twice, once as a matrix layer by a macro with the layer's index and once as a
// fixture, so listeners to either kind of object hear it.
void CMatrixLayer::Notify(uint32_t number)
{
    CMacro macro(EObjectType::MatrixLayer, ECommand::Notify);
    macro.SetIndex0(GetIndex());
    macro.SetValue(CArgument::CArgumentOfUnsigned(number));
    CEnginePart::Notify(macro);
    CFixture::Notify(number);
}

// ---------------------------------------------------------------------------
// Changes

void CMatrixLayer::SetLabel(const std::string& label, bool silent)
{
    if (label == m_label)
        return;
    m_label = label;
    // A silent change neither marks the show as modified nor tells listeners.
    if (silent)
        return;
    MarkModified();
    Notify(NOTIFY_LABEL);
}

void CMatrixLayer::SetPosition(const CPoint& position)
{
    if (!position.Differs(m_position))
        return;
    m_position = position;
    MarkModified();
    Notify(NOTIFY_COORDINATE);
}

// Clamps, compares and asks the matrix, in that order, before anything is touched, so a refused
// size leaves the layer as it was. A real change wipes the pictures and the mask image, so a
// caller that sets both has to set the size first.
void CMatrixLayer::Resize(uint32_t width, uint32_t height, uint32_t notification)
{
    width = ClampSide(width);
    height = ClampSide(height);
    // Compared after clamping: asking for width 0 on a layer one pixel wide changes nothing and
    // keeps the mask image.
    if (width == static_cast<uint32_t>(GetWidth()) && height == static_cast<uint32_t>(GetHeight()))
        return;
    if (m_matrix && !m_matrix->CanResizeLayer(this, width, height)) {
        LogItem(kRefusedSize, kLogSource,
                "Refused the size " + std::to_string(width) + " x " + std::to_string(height) + " of " + m_label +
                    ": the layers would exceed " + std::to_string(m_matrix->GetLayerPixelBudget()) + " pixels",
                1);
        return;
    }
    for (CQuorvixImage* image : {&m_content, &m_mask, &m_output}) {
        image->Resize(width, height, true);
        image->Fill(kClear, false);
    }
    // The picture is gone: the next render draws it again.
    m_drawnFrom.known = false;
    // Both masks take their size from GetWidth and GetHeight, so they are built after the images
    // have the new size.
    BuildIrisMask();
    BuildGoboMask();
    MarkModified();
    Notify(notification);
}

void CMatrixLayer::SetWidth(uint32_t width)
{
    Resize(width, static_cast<uint32_t>(GetHeight()), kNotifyWidth);
}

void CMatrixLayer::SetHeight(uint32_t height)
{
    Resize(static_cast<uint32_t>(GetWidth()), height, kNotifyHeight);
}

void CMatrixLayer::SetMaskImage(const CQuorvixImage& image)
{
    // An equal image ends here and does not mark the show as modified.
    if (!image.Differs(m_mask))
        return;
    m_mask.CopyFrom(image);
    MarkModified();
    // Mirrors ask for the new mask, or a thumbnail of it would stay stale.
    Notify(kNotifyMask);
}

void CMatrixLayer::SetHighlight(bool highlight)
{
    // The base class hears of the call even when the flag stays the same; the iris mask is redrawn
    // for a change alone.
    CFixtureSub::SetHighlight(highlight);
    if (highlight == m_highlighted)
        return;
    m_highlighted = highlight;
    BuildIrisMask();
}

void CMatrixLayer::LetGoOfPersonality(CEnginePart* subject)
{
    if (!subject || !m_personality.GetModel())
        return;
    // Walks up the parents and counts an object as within itself. A null object is within nothing.
    const auto isWithin = [](const CEnginePart* object, const CEnginePart* ancestor) {
        for (const CEnginePart* walk = object; walk; walk = walk->GetParent())
            if (walk == ancestor)
                return true;
        return false;
    };
    // The model or what holds it goes, or a wheel of it that units point
    // into: the layer keeps no pointer into the library and draws nothing.
    const CEnginePart* model = m_personality.GetModel();
    // Both directions matter. The first finds the model itself or a holder above it going, the
    // second a part below it, such as a wheel.
    if (isWithin(model, subject) || isWithin(subject, model)) {
        LogMessage(kLogSource, "The personality of " + m_label + " went: the layer draws nothing", 1);
        DropPersonality();
    }
}

// ---------------------------------------------------------------------------
// Masks

void CMatrixLayer::BuildIrisMask()
{
    // Draws the iris as a white disc on black, which Render darkens the content with. An iris of 0
    // is fully open, and larger values shrink the disc.
    const int32_t width = GetWidth();
    const int32_t height = GetHeight();
    m_irisMask.Resize(static_cast<uint32_t>(width), static_cast<uint32_t>(height), true);
    // A highlighted layer counts as having an open iris; m_iris keeps its value for when the
    // highlight ends.
    const float iris = m_highlighted ? 0.0f : m_iris;
    m_irisOpen = iris <= 0.0f;
    if (m_irisOpen) {
        m_irisMask.Fill(kWhite, false);
        return;
    }
    const float largest = static_cast<float>(std::max(width, height));
    // Despite the name, this is the radius of a nearly open iris. Dividing by 1.4 gives about
    // 0.714 of the longer side, just over the 0.707 that reaches the corners of a square.
    const float diameter = std::trunc(largest / 1.4f);
    // For a layer of 140 x 100 the full value is 100, so an iris of 0.5 gives a radius of 50 and
    // an iris of 1 gives 0.
    const auto radius = static_cast<int32_t>(std::trunc(diameter - iris * diameter));
    // The order counts: the ring has to stand on the black ground before the fill starts at the
    // centre, since it is what the fill stops at.
    m_irisMask.Fill(kBlack, false);
    m_irisMask.DrawCircle(width / 2, height / 2, radius, kIrisEdge);
    m_irisMask.FloodFill(width / 2, height / 2, kWhite);
}

// Looks for the picture step by step, from the wheel of the mask attribute to the slot and its
// gobo. Where a step finds nothing, or the picture has no pixels, the mask becomes white and
// darkens nothing.
void CMatrixLayer::BuildGoboMask()
{
    m_goboMask.Resize(static_cast<uint32_t>(GetWidth()), static_cast<uint32_t>(GetHeight()), false);
    CPersWheel* wheel = m_highlighted ? nullptr : m_personality.FindWheel(static_cast<uint32_t>(kMask));
    CPersSlot* slot =
        wheel && m_maskIndex <= static_cast<uint32_t>(INT32_MAX) ? wheel->GetSlot(static_cast<int>(m_maskIndex)) : nullptr;
    CGobo* gobo = slot ? slot->GetGobo() : nullptr;
    const CQuorvixImage picture = gobo ? gobo->GetImage() : CQuorvixImage();
    if (picture.GetPixelCount() == 0) {
        m_goboMask.Fill(kWhite, false);
        return;
    }
    // Scaled once here to the layer's size, so Render can use the mask each frame without scaling
    // it again.
    m_goboMask.ScaleImageFrom(picture, true);
}

// ---------------------------------------------------------------------------
// The tick

void CMatrixLayer::Tick(double seconds)
{
    const auto dt = static_cast<float>(seconds);
    // The phase runs from 0 to 1 once a second and restarts at exactly 0, so it stays below 1 for
    // GetOutputLevel, which cuts it into 40 or 10 steps.
    m_strobePhase += dt;
    if (m_strobePhase >= 1.0f)
        m_strobePhase = 0.0f;

    float& turn = m_state.Turn;
    if (m_state.TurnSpeed != 0.0f) {
        // The amount comes from the speed without its sign, and the sign then decides between
        // adding and subtracting.
        const auto step = static_cast<float>(ScaleBySpeed(seconds / 5.0, std::fabs(m_state.TurnSpeed)));
        turn += m_state.TurnSpeed > 0.0f ? step : -step;
    } else {
        // With no speed, the turn covers a quarter of the way to its target each tick. It heads
        // for the target or the target plus 1, whichever is nearer: from 0.9 to a target of 0.1
        // the distances are 0.8 and 0.2, so it goes to 0.95 and on across 1 instead of back
        // through the middle.
        const float target = m_state.TurnTarget;
        if (std::fabs((target + 1.0f) - turn) > std::fabs(turn - target))
            turn += (target - turn) * 0.25f;
        else
            turn += (target + 1.0f - turn) * 0.25f;
    }
    // Must come before the loops: taking 1 from infinity leaves infinity, and the first loop would
    // not end.
    if (!std::isfinite(turn))
        turn = 0.0f;
    while (turn >= 1.0f)
        turn -= 1.0f;
    while (turn < 0.0f)
        turn += 1.0f;

    // A speed of 1 makes one turn a second. At the end of a turn the value jumps to the other end,
    // 0 going forward and 1 going back, and at speed 0 it stays where it is.
    if (m_maskTurnSpeed > 0.0f) {
        m_maskTurn += m_maskTurnSpeed * dt;
        if (m_maskTurn >= 1.0f)
            m_maskTurn = 0.0f;
    } else if (m_maskTurnSpeed < 0.0f) {
        m_maskTurn -= -m_maskTurnSpeed * dt;
        if (m_maskTurn <= 0.0f)
            m_maskTurn = 1.0f;
    }

    // The units are updated before the picture is drawn, because Render reads intensity, position
    // and colour from them.
    CFixture::Update(seconds);
    Render(seconds);
}

CPatternPage* CMatrixLayer::FindPage() const
{
    // The page is looked up with a signed number, so a larger index would turn negative in the
    // cast. It counts as no page instead.
    if (!m_patterns || m_pageIndex > static_cast<uint32_t>(INT32_MAX))
        return nullptr;
    return m_patterns->GetPage(static_cast<int32_t>(m_pageIndex));
}

CPattern* CMatrixLayer::FindPattern() const
{
    CPatternPage* page = FindPage();
    if (!page || m_patternIndex > static_cast<uint32_t>(INT32_MAX))
        return nullptr;
    return page->GetPattern(static_cast<int32_t>(m_patternIndex));
}

// The period, in seconds, in which the pattern's time wraps. Without a pattern it is 1, so callers
// get a usable number.
double CMatrixLayer::GetPatternDuration() const
{
    const CPattern* pattern = FindPattern();
    if (!pattern)
        return 1.0;
    const double duration = pattern->GetDuration();
    switch (pattern->GetType()) {
    case kGradientRadial:
    case kGradientSpiral:
    case kRainbowRadial:
    case kRainbowSpiral:
        // The scaled step of 1/40 second is turned back into a factor by the 40: if the scaling
        // returned 1/80, the factor would be 0.5 and the period twice the duration.
        return duration / (ScaleBySpeed(1.0 / 40.0, std::fabs(m_state.TurnSpeed)) * 40.0);
    default:
        // Custom1 lies between 0 and 1, so the speed handed over falls from 1 to 0 as it rises.
        // The lower bound stops the period from shrinking below 0.05 seconds.
        return std::max(ScaleBySpeed(duration, 1.0f - m_state.Custom1), 0.05);
    }
}

// The brightness for this moment, 0 for dark. Highlight beats everything, then come the tests that
// darken the layer. Of the strobes the first one above 0 decides: linear before pulse before
// random.
float CMatrixLayer::GetOutputLevel()
{
    if (m_highlighted)
        return 1.0f;
    CUnit* intensity = GetUnit(EUnitSlot::Intensity);
    // Without an intensity unit the level is 0 and the layer stays dark.
    const float level = intensity ? intensity->GetValue(3).GetFloat() : 0.0f;
    if (level == 0.0f || m_shutterClosed)
        return 0.0f;
    // At exactly 1 the disc of the iris mask has radius 0, so the layer goes dark here and Render
    // need not draw at all.
    if (m_iris == 1.0f)
        return 0.0f;
    const float phase = m_strobePhase;
    if (m_strobeLinear > 0.0f) {
        const auto t = static_cast<int32_t>(std::trunc(phase * 40.0f));
        // The divisor runs from 2 to 20, so n lies between 20 and 2 and the remainder below is
        // defined. At 0.5 the divisor is 11 and n is 40 / 11 = 3: the layer is lit in steps 0, 3,
        // 6 and so on of the 40 in a second.
        const auto n = 40 / static_cast<int32_t>(std::trunc(m_strobeLinear * 18.0f + 2.0f));
        return t % n == 0 ? level : 0.0f;
    }
    if (m_strobePulse > 0.0f) {
        const auto e = static_cast<int32_t>(std::trunc(phase * 10.0f));
        if (e == 0)
            return level;
        // Sets how many tenths of a second a pulse lasts. At 0.5, f is 5: step 0 is full, steps 1
        // to 4 give the level divided by 1, 2, 3 and 4, step 5 is dark and step 6 is full again.
        const auto f = static_cast<int32_t>(std::trunc(10.0f - 9.0f * m_strobePulse));
        if (f == 0)
            return level;
        const int32_t r = e % f;
        return r == 0 ? 0.0f : level / static_cast<float>(r);
    }
    if (m_strobeRandom > 0.0f) {
        // Lit on average once in k calls: at 0.5, k is 5 + 1 = 6, and at 1 it is 2. Each call
        // draws a new random number, so two calls in the same tick may disagree.
        const auto k = static_cast<int32_t>(std::trunc(10.0f - 9.0f * m_strobeRandom)) + 1;
        return std::rand() % k == 0 ? level : 0.0f;
    }
    return level;
}

// Brings the time back into the period. With a period of 1, a time of 2.5 becomes 0.5 and a time
// of exactly 2 becomes 1, not 0.
double CMatrixLayer::WrapTime(double time, double period, double seconds)
{
    // A period no longer than one tick cannot be followed, so the time stays at 0. Written with a
    // negation, the test also catches a period that is not a number.
    if (!(period > seconds))
        return 0.0;
    if (!(time > period))
        return time;
    // Whole periods are taken off at once (a long pause must not loop); what
    // a repeated subtraction would leave at an exact multiple is the period.
    const double rest = std::fmod(time, period);
    return rest > 0.0 ? rest : period;
}

void CMatrixLayer::Render(double seconds)
{
    CPatternPage* page = FindPage();
    // Time runs on while the layer is dark or has no pattern, and it is wrapped on drawn frames
    // alone. It can therefore hold many periods by the time WrapTime sees it.
    m_state.Time += seconds;
    // Stays false on the early returns, which fill m_content; it turns true where the pattern's
    // picture can be shown as it is.
    m_showsOutput = false;
    if (m_highlighted) {
        m_content.Fill(kWhite, false);
        return;
    }
    const auto clear = [this] { m_content.Fill(kClear, false); };
    CUnit* position = GetUnit(EUnitSlot::Position);
    CUnit* colour = GetUnit(EUnitSlot::Colour);
    if (!page || !position || !colour) {
        clear();
        return;
    }
    CPattern* pattern = FindPattern();
    if (!pattern) {
        clear();
        return;
    }
    // Asked once per frame and kept, since the random strobe would give another answer the second
    // time.
    const float level = GetOutputLevel();
    if (level == 0.0f) {
        clear();
        return;
    }

    const double period = GetPatternDuration();
    m_state.Period = period;
    m_state.Time = WrapTime(m_state.Time, period, seconds);
    m_state.Intensity = level;
    m_state.Position = position->GetValue(0).GetCoordinate();
    m_state.Colour = CColourRgba::CColourRgbaOfColourValue(colour->GetValue(14).GetColourValue());
    m_state.FrameSeconds = static_cast<float>(seconds);

    // Such a pattern is drawn anew each frame. The record is dropped because m_output then holds a
    // picture that the recorded inputs no longer describe.
    if (!pattern->DrawsFromInputsAlone()) {
        m_drawnFrom.known = false;
        pattern->Render(m_state, m_output);
    } else if (!DrawnAlready(*pattern)) {
        pattern->Render(m_state, m_output);
    }
    // Set after the drawing, so a pattern being rendered still finds the type of the one drawn
    // before it.
    m_state.LastType = pattern->GetType();
    // An open iris's mask is white all over and would change nothing.
    const bool irisDarkens = !pattern->IgnoresMask() && !m_irisOpen;
    const bool sameSize = m_output.GetWidth() == m_content.GetWidth() && m_output.GetHeight() == m_content.GetHeight();
    // With nothing to darken, m_output is shown directly and the copy is saved.
    if (sameSize && m_maskIndex == 0 && !irisDarkens) {
        m_showsOutput = true;
        return;
    }
    // A picture of the content's size covers every pixel of it: nothing of
    // the last content stays to be cleared first.
    if (!sameSize)
        clear();
    // The darkening below works on this copy. Done on m_output, it would spoil the picture that
    // DrawnAlready lets the next frame use again.
    m_content.CopyImageCentred(m_output);

    if (m_maskIndex != 0) {
        if (m_maskTurnSpeed != 0.0f) {
            // The turn is applied to a fresh copy, so m_goboMask stays upright and the losses of
            // one rotation do not add up over the frames. A mask turn of 0.25 gives 90 degrees.
            m_turnedMask = m_goboMask;
            m_turnedMask.Rotate(static_cast<uint32_t>(std::trunc(m_maskTurn * 360.0f)));
            m_content.DarkenWith(m_turnedMask);
        } else {
            m_content.DarkenWith(m_goboMask);
        }
    }
    if (irisDarkens)
        m_content.DarkenWith(m_irisMask);
}

// Tells whether m_output already holds the picture for the present inputs, and if not, records
// them as drawn. The caller therefore has to render after a false.
bool CMatrixLayer::DrawnAlready(const CPattern& pattern)
{
    // Time, Period and FrameSeconds are left out, so a pattern that reads them must not claim to
    // draw from its inputs alone. Another state value such a pattern comes to use has to be added
    // here, or its changes would not show.
    const std::array<float, 10> numbers = {m_state.Intensity, m_state.Custom1,  m_state.Custom2,
                                           m_state.Custom3,   m_state.Turn,     m_state.TurnSpeed,
                                           m_state.Zoom,      m_state.Blur,     m_state.Position.GetX(),
                                           m_state.Position.GetY()};
    const uint32_t count = pattern.GetParameterCount();
    SDrawnFrom& from = m_drawnFrom;
    // The numbers by their bits: a value that is not a number is never
    // taken for a drawn one, and -0 and 0 stay apart.
    bool same = from.known && from.type == pattern.GetType() && from.colour == m_state.Colour.GetValue() &&
                from.width == static_cast<uint32_t>(m_output.GetWidth()) &&
                from.height == static_cast<uint32_t>(m_output.GetHeight()) &&
                std::memcmp(from.numbers.data(), numbers.data(), sizeof numbers) == 0 &&
                from.parameters.size() == count;
    for (uint32_t i = 0; same && i < count; ++i) {
        const CPatternParameter* parameter = pattern.GetParameter(static_cast<int32_t>(i));
        // A missing parameter counts as a change, so the pattern is drawn again.
        same = parameter && from.parameters[i].HoldsSame(parameter->PeekValue());
    }
    for (const float number : numbers)
        same = same && std::isfinite(number);
    if (same)
        return true;
    from.known = true;
    from.type = pattern.GetType();
    from.colour = m_state.Colour.GetValue();
    from.width = static_cast<uint32_t>(m_output.GetWidth());
    from.height = static_cast<uint32_t>(m_output.GetHeight());
    from.numbers = numbers;
    from.parameters.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const CPatternParameter* parameter = pattern.GetParameter(static_cast<int32_t>(i));
        from.parameters[i] = parameter ? parameter->PeekValue() : CArgument();
    }
    return false;
}

void CMatrixLayer::Compose(CQuorvixImage& image, int32_t mix) const
{
    const CQuorvixImage& shown = GetContentImage();
    if (mix == 0)
        image.MaxImageAt(m_position, shown);
    else
        image.CopyImageAt(m_position, shown, false);
}

// ---------------------------------------------------------------------------
// Commands

void CMatrixLayer::OnMacro(const CMacro& macro)
{
    // A layer is also a fixture, so it takes commands addressed to either kind.
    const int32_t type = macro.GetObjectType();
    if (type == EObjectType::MatrixLayer || type == EObjectType::Fixture)
        HandleCommand(macro);
}

void CMatrixLayer::HandleCommand(const CMacro& macro)
{
    CMacroBatch batch;
    // Replies start as a copy of the request, so they keep its indices and command unless a case
    // changes them. The setters send no reply; their notifications tell of the change, and a value
    // of the wrong kind is ignored.
    CMacro reply = macro;
    const auto Answer = [&](const CArgument& value) {
        reply.SetValue(value);
        batch.Add(reply);
    };
    const CArgument value = macro.GetValue();
    switch (macro.GetCommand()) {
    case ECommand::GetLabel: Answer(CArgument::CArgumentOfString(m_label)); break;
    case ECommand::SetLabel:
        if (value.GetKind() == ArgumentKind::String)
            SetLabel(value.GetString(), false);
        break;
    case ECommand::GetAttribute: Answer(GetValue(macro.GetIndex2())); break;
    case ECommand::GetPosition: Answer(CArgument::CArgumentOfPoint(m_position)); break;
    case ECommand::ccSetPosition:
        if (value.GetKind() == ArgumentKind::Point)
            SetPosition(value.GetPoint());
        break;
    case kCommandAllAttributes:
        // One request gives a reply for each attribute the layer plays. The command is switched so
        // that each reads like the answer to a single GetAttribute, with the attribute in the
        // second index.
        reply.SetCommand(ECommand::GetAttribute);
        for (int32_t attribute = 0; attribute < kAttributeCount; ++attribute) {
            if (!HasAttribute(attribute))
                continue;
            reply.SetIndex2(attribute);
            Answer(GetValue(attribute));
        }
        break;
    case ECommand::ccGetPersonality: {
        const CPersManufacturer* manufacturer = m_personality.GetManufacturer();
        reply.SetValue(CArgument::CArgumentOfString(m_personality.GetText()));
        // Without a manufacturer the second value is false.
        reply.SetValue2(CArgument::CArgumentOfBool(manufacturer && manufacturer->GetUser()));
        batch.Add(reply);
        break;
    }
    case kCommandGetWidth: Answer(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(GetWidth()))); break;
    case kCommandSetWidth:
        if (value.GetKind() == ArgumentKind::Unsigned)
            SetWidth(value.GetUnsigned());
        break;
    case kCommandGetHeight: Answer(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(GetHeight()))); break;
    case kCommandSetHeight:
        if (value.GetKind() == ArgumentKind::Unsigned)
            SetHeight(value.GetUnsigned());
        break;
    case kCommandGetMask: Answer(CArgument::CArgumentOfImage(m_mask)); break;
    case kCommandSetMask:
        if (value.GetKind() == ArgumentKind::Image)
            SetMaskImage(value.GetImage());
        break;
    default: break;
    }
    if (batch.GetCount() > 0)
        SendBatch(batch);
}

// ---------------------------------------------------------------------------
// The show file

void CMatrixLayer::WriteXml(TiXmlElement& element)
{
    element.SetAttribute("label", m_label);
    element.SetAttribute("x", m_position.GetX());
    element.SetAttribute("y", m_position.GetY());
    element.SetAttribute("width", GetWidth());
    element.SetAttribute("height", GetHeight());
    // The mask image is stored as the element's text, which ReadXml takes back. The element owns
    // the new node from here on and deletes it.
    element.LinkEndChild(new TiXmlText(m_mask.PixelsToBase64()));
    CFixture::SetModified(false);
}

void CMatrixLayer::ReadXml(const TiXmlElement& element)
{
    if (const char* label = element.Attribute("label"))
        SetLabel(label, false);
    int32_t number = 0;
    if (ReadInteger(element, "x", number))
        m_position = CPoint(number, m_position.GetY());
    if (ReadInteger(element, "y", number))
        m_position = CPoint(m_position.GetX(), number);
    // A negative side becomes 0 and then 1 in ClampSide. Cast directly, -1 would turn into
    // 4294967295 and be clamped to the largest side instead.
    if (ReadInteger(element, "width", number))
        SetWidth(static_cast<uint32_t>(std::max(number, 0)));
    if (ReadInteger(element, "height", number))
        SetHeight(static_cast<uint32_t>(std::max(number, 0)));
    if (const char* text = element.GetText()) {
        // Four bytes a pixel, counted after the size was read: resizing clears the mask image and
        // changes its pixel count, so the text has to be decoded last.
        const size_t capacity = static_cast<size_t>(m_mask.GetPixelCount()) * 4;
        const std::vector<uint8_t> bytes = DecodeTolerant(text, capacity);
        // A text that is too short fills the first pixels and leaves the others as they were.
        if (!bytes.empty())
            std::copy(bytes.begin(), bytes.end(), reinterpret_cast<uint8_t*>(m_mask.GetPixels()));
    }
    // SetLabel and the size setters mark the layer as modified, so the mark is taken off once
    // everything has been read.
    CFixture::SetModified(false);
}
