/*
 * Keeps one pattern's label and parameters, answers requests about them, saves and loads them as
 * XML, and renders the picture. Requests arrive in OnMacro, which handles those for the pattern
 * and passes those for a parameter on by position. Rendering is a chain over one image: each step
 * works on what the step before left there, and subclasses can replace any step. Changes are
 * tracked by a flag here and one in each parameter, which saving and loading both clear.
 */
#include "engine/patterns/Pattern.h"

#include "engine/Macro.h"
#include "engine/patterns/ImageBlur.h"
#include "engine/patterns/PatternPage.h"
#include "engine/patterns/PatternParameter.h"
#include "engine/patterns/PatternParameterTable.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/colour/ColourValue.h"
#include "utils/geometry/Coordinate.h"
#include "utils/geometry/Point.h"
#include "utils/geometry/Rect.h"
#include "utils/image/QuorvixImage.h"
#include "utils/log/SkippedItems.h"
#include "utils/patterns/PatternRenderState.h"
#include "utils/system/DeleteLastFirst.h"
#include "utils/text/CompareNoCase.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

CPattern::CPattern(CPatternPage* page, std::int32_t type)
    : CEnginePart(page, EObjectType::Pattern)
    , CBasePattern(type)
    , m_page(page)
{
    m_duration = PatternDurationOfType(type);
    // The table's order becomes the parameter's position, which GetParameter and the third index
    // of a macro refer to.
    for (const CBasePatternParameter& parameter : PatternParametersOfType(type))
        m_parameters.push_back(new CPatternParameter(this, parameter.GetLabel(), parameter.GetValue()));
}

CPattern::~CPattern()
{
    // Sent first, while the parameters still exist.
    Notify(NOTIFY_RELEASE);
    DeleteLastFirst(m_parameters);
}

void CPattern::Notify(std::uint32_t number)
{
    const std::int32_t pageIndex = m_page ? m_page->GetIndex() : -1;
    EmitIndexed2(pageIndex, GetIndex(), ECommand::Notify, CArgument::CArgumentOfUnsigned(number));
}

void CPattern::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() == EObjectType::PatternParameter) {
        // A position outside the list is dropped here without a reply.
        if (CPatternParameter* parameter = GetParameter(macro.GetIndex2()))
            parameter->OnMacro(macro);
        return;
    }
    if (macro.GetObjectType() != EObjectType::Pattern)
        return;
    switch (macro.GetCommand()) {
    case ECommand::GetCount:
        Reply(macro, CArgument::CArgumentOfUnsigned(GetParameterCount()));
        break;
    case ECommand::GetLabel:
        Reply(macro, CArgument::CArgumentOfString(m_label));
        break;
    case ECommand::SetLabel:
        if (macro.GetValue().GetKind() == ArgumentKind::String)
            SetLabel(macro.GetValue().GetString());
        break;
    case ECommand::ccGetType:
        Reply(macro, CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(m_type)));
        break;
    default:
        break;
    }
}

CPatternParameter* CPattern::GetParameter(std::int32_t position) const
{
    // OnMacro passes positions on unchecked, so this test alone keeps a bad one out of the vector:
    // with 3 parameters, 0 to 2 pass.
    if (position < 0 || static_cast<std::size_t>(position) >= m_parameters.size())
        return nullptr;
    return m_parameters[static_cast<std::size_t>(position)];
}

std::int32_t CPattern::IndexOfParameter(const CPatternParameter* parameter) const
{
    // Compares addresses, not labels, so two parameters with equal labels keep separate positions.
    const auto found = std::find(m_parameters.begin(), m_parameters.end(), parameter);
    return found == m_parameters.end() ? -1 : static_cast<std::int32_t>(found - m_parameters.begin());
}

CPatternParameter* CPattern::FindParameter(const std::string& label) const
{
    for (CPatternParameter* parameter : m_parameters)
        if (CompareNoCase(parameter->PeekLabel(), label) == 0)
            return parameter;
    return nullptr;
}

std::int32_t CPattern::GetIndex() const
{
    // Asked of the page on every call rather than stored, so it follows the pattern when its place
    // changes.
    return m_page ? m_page->IndexOfPattern(this) : -1;
}

void CPattern::SetLabel(const std::string& label)
{
    if (label == m_label)
        return;
    m_label = label;
    const std::int32_t pageIndex = m_page ? m_page->GetIndex() : -1;
    EmitIndexed2(pageIndex, GetIndex(), ECommand::GetLabel, CArgument::CArgumentOfString(m_label));
    m_modified = true;
}

bool CPattern::IsModified() const
{
    // Parameters are asked each time, so a change to one counts without the pattern being told.
    return m_modified ||
           std::any_of(m_parameters.begin(), m_parameters.end(), [](const CPatternParameter* parameter) {
               return parameter->IsModified();
           });
}

void CPattern::SetModified(bool modified)
{
    m_modified = modified;
    // Setting true touches the pattern's own flag alone; the parameters keep theirs.
    if (!modified)
        for (CPatternParameter* parameter : m_parameters)
            parameter->SetModified(false);
}

void CPattern::WriteXml(TiXmlElement& element)
{
    element.SetAttribute("type", PatternTypeName(m_type));
    element.SetAttribute("label", m_label);
    for (CPatternParameter* parameter : m_parameters) {
        auto* child = new TiXmlElement("parameter");
        // The element owns the child once it is linked, so it is not deleted here.
        element.LinkEndChild(child);
        parameter->WriteXml(*child);
    }
    // What was just written now counts as saved, which is why writing is not const.
    SetModified(false);
}

void CPattern::ReadXml(const TiXmlElement& element, CSkippedItems* unlabelled)
{
    if (const char* label = element.Attribute("label"))
        SetLabel(label);
    // Children are matched by label, not by order or element name. One whose label the pattern
    // lacks is passed over, and a parameter the file does not mention keeps its value.
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        const char* label = child->Attribute("label");
        if (!label) {
            if (unlabelled)
                unlabelled->Add();
            continue;
        }
        if (CPatternParameter* parameter = FindParameter(label))
            parameter->ReadXml(*child);
    }
    // Must come last: SetLabel above marks the pattern modified when the label differs, and
    // loading should not count as an edit.
    SetModified(false);
}

CPoint CPattern::GetCentre(const CQuorvixImage& image, const CCoordinate& position)
{
    // The halves are whole numbers: a width of 15 gives 7, and x = 0.5 then gives 10.5, cut to 10.
    // At x = 1 a width of 16 gives 16, one past the last column.
    const float halfWidth = static_cast<float>(image.GetWidth() / 2);
    const float halfHeight = static_cast<float>(image.GetHeight() / 2);
    // The coordinate keeps each component within -1..1, so both stay on or
    // next to the image.
    const float x = std::trunc(halfWidth + position.GetX() * halfWidth);
    // Subtracted because rows count downwards while the position counts upwards.
    const float y = std::trunc(halfHeight - position.GetY() * halfHeight);
    return CPoint(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
}

void CPattern::Render(CPatternRenderState& state, CQuorvixImage& image)
{
    Draw(state, image);
    ApplyZoom(state, image);
    ApplyTurn(state, image);
    ApplyBlur(state, image);
}

bool CPattern::IgnoresMask() const
{
    return false;
}

bool CPattern::DrawsFromInputsAlone() const
{
    return false;
}

void CPattern::Draw(CPatternRenderState& state, CQuorvixImage& image)
{
    // The colour goes in at full strength first, since Dim works on the pixels already there.
    image.Fill(state.Colour, false);
    image.Dim(state.Intensity);
}

CRect CPattern::KeptPart(const CPatternRenderState& state, std::uint32_t width, std::uint32_t height)
{
    const CRect whole(0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    float z = state.Zoom;
    // A shrinking zoom uses the whole picture, so it is answered like no zoom at all.
    if (!std::isfinite(z) || z <= 0.5f || width == 0 || height == 0)
        return whole;
    z = std::min(z, 1.0f);
    const float l = static_cast<float>(1.0 - 2.0 * std::fabs(static_cast<double>(z) - 0.5));
    const auto part = [l](std::uint32_t side) {
        // At full zoom l is 0, and the minimum of 1 still leaves a pixel to stretch.
        return std::max(1u, static_cast<std::uint32_t>(std::trunc(static_cast<float>(side) * l)));
    };
    // Zoom 0.75 gives l = 0.5, so a width of 10 keeps 5 columns, starting at 5 - 2 = 3.
    const std::uint32_t keptWidth = part(width);
    const std::uint32_t keptHeight = part(height);
    // Where CopyImageCentred takes a picture of that size from.
    return CRect(static_cast<std::int32_t>(width / 2) - static_cast<std::int32_t>(keptWidth / 2),
                 static_cast<std::int32_t>(height / 2) - static_cast<std::int32_t>(keptHeight / 2),
                 static_cast<std::int32_t>(keptWidth), static_cast<std::int32_t>(keptHeight));
}

void CPattern::ApplyZoom(CPatternRenderState& state, CQuorvixImage& image)
{
    float z = state.Zoom;
    // A zoom that is not a number leaves the picture as drawn.
    if (!std::isfinite(z) || z == 0.5f)
        return;
    z = std::clamp(z, 0.0f, 1.0f);
    // The distance from 0.5 sets the scale in both directions: 0.25 and 0.75 both give 0.5, and
    // both ends give 0.
    const float l = static_cast<float>(1.0 - 2.0 * std::fabs(static_cast<double>(z) - 0.5));
    const std::uint32_t width = image.GetWidth();
    const std::uint32_t height = image.GetHeight();
    if (width == 0 || height == 0)
        return;
    // Used for shrinking. Unlike KeptPart it has no minimum, so a side can become 0 when the zoom
    // is close to 0.
    const auto part = [l](std::uint32_t side) {
        return static_cast<std::uint32_t>(std::trunc(static_cast<float>(side) * l));
    };
    if (z > 0.5f) {
        // Magnify: the centre part stretched over the whole picture.
        const CRect kept = KeptPart(state, width, height);
        // The centre goes into an image of its own, because the picture it comes from is
        // overwritten by the scaling.
        CQuorvixImage crop(static_cast<std::uint32_t>(kept.GetWidth()), static_cast<std::uint32_t>(kept.GetHeight()));
        crop.CopyImageCentred(image);
        image.ScaleImageFrom(crop, false);
    } else {
        // Shrink: the whole picture made smaller in the centre of black.
        CQuorvixImage small(part(width), part(height));
        // The small copy has to be taken before the fill below blackens the picture.
        small.ScaleImageFrom(image, false);
        image.Fill(CColourRgba(), false);
        image.CopyImageCentred(small);
    }
}

void CPattern::ApplyTurn(CPatternRenderState& state, CQuorvixImage& image)
{
    // A NaN fails the comparison and infinity the second test; zero and negative turns leave the
    // picture alone.
    if (state.Turn > 0.0f && std::isfinite(state.Turn))
        image.RotateByTurn(state.Turn);
}

void CPattern::ApplyBlur(CPatternRenderState& state, CQuorvixImage& image)
{
    // Only skips the call when there is no blur. Negative amounts and NaN get past this test, and
    // BlurImage itself ignores them.
    if (state.Blur != 0.0f)
        BlurImage(image, state.Blur);
}

CColourValue CPattern::ColourParameter(const char* label) const
{
    // Looked up by label on each call and not cached, so a render sees the value as it is now.
    const CPatternParameter* parameter = FindParameter(label);
    return parameter ? parameter->PeekValue().GetColourValue() : CColourValue(CColourRgba());
}

bool CPattern::FlagParameter(const char* label) const
{
    const CPatternParameter* parameter = FindParameter(label);
    return parameter && parameter->PeekValue().GetBool();
}
