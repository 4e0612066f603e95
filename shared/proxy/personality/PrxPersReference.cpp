/*
 * Binds the parts of a personality's text to mirrors and answers questions about the fixture from
 * those that are bound. SetText keeps the names it cuts out, then looks downwards: a model is
 * sought only in a found manufacturer, a mode only in a found model. What was not found can be
 * bound later by ResolveModel and then ResolveMode, in that order, since a mode is accepted only
 * for the bound model. Forget unbinds a mirror with those below it. The queries about class,
 * wheels, channels and matrix use the bound mirrors, not the kept names.
 */
#include "proxy/personality/PrxPersReference.h"

#include "proxy/personality/PrxPersManager.h"
#include "proxy/personality/PrxPersManufacturer.h"
#include "proxy/personality/PrxPersMode.h"
#include "proxy/personality/PrxPersModel.h"
#include "proxy/personality/PrxPersSlot.h"
#include "proxy/personality/PrxPersSub.h"
#include "proxy/personality/PrxPersWheel.h"
#include "utils/colour/ColourRgba.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/fixtures/PersReference.h"
#include "utils/fixtures/PersonalityVocabulary.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace
{
// The text between the n-th pair of double quotes (n from 0), cut as the
// engine's reference cuts it: a missing opening quote starts the part at
// what remains, a missing closing one runs it to the end of the text.
std::string QuotedPart(const std::string& text, int pair)
{
    // For the text "ab" "cd" with its quotes, pair 0 finds quotes at 0 and 3 and gives ab, pair 1
    // starts at 4, finds 5 and 8 and gives cd. Pair 2 starts at 9, the end of the text, and gives
    // an empty part.
    size_t position = 0;
    std::string part;
    for (int i = 0; i <= pair; ++i)
    {
        const size_t open = text.find('"', position);
        const size_t start = open == std::string::npos ? position : open + 1;
        const size_t close = start <= text.size() ? text.find('"', start) : std::string::npos;
        part = text.substr(std::min(start, text.size()),
                           close == std::string::npos ? std::string::npos : close - start);
        position = close == std::string::npos ? text.size() : close + 1;
        // With no quote left the position does not move on, so further pairs give the same
        // remainder: a text without quotes yields itself for each pair.
        if (open == std::string::npos)
            position = start;
    }
    return part;
}

// A whole decimal number that fits 32 bits, else -1.
int32_t ReadSubIndex(const std::string& text)
{
    if (text.empty())
        return -1;
    // strtol reports an overflow through errno but does not reset it on success, so an older error
    // would otherwise be taken for one of this call.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Rejects text without digits, text with something after the number such as "3x", and
    // overflow. The 32-bit limits matter where long has 64 bits: there "3000000000" converts
    // without error and still gives -1.
    if (errno != 0 || end == text.c_str() || *end != '\0' || value < INT32_MIN || value > INT32_MAX)
        return -1;
    return static_cast<int32_t>(value);
}

constexpr const char* kMakerLabel = "Quorvix";
constexpr const char* kInternalMatrixLabel = "Internal Matrix";
} // namespace

CPrxPersReference::CPrxPersReference(CPrxPersManufacturer* manufacturer, CPrxPersModel* model, CPrxPersMode* mode)
    : m_manufacturer(manufacturer), m_model(model), m_mode(mode)
{
}

void CPrxPersReference::Clear()
{
    *this = CPrxPersReference();
}

bool CPrxPersReference::Equals(const CPrxPersReference& other) const
{
    return m_manufacturer == other.m_manufacturer && m_model == other.m_model && m_mode == other.m_mode &&
           m_sub == other.m_sub && m_manufacturerName == other.m_manufacturerName;
}

bool CPrxPersReference::SetText(const std::string& text, const CPrxPersManager* manager, bool user)
{
    // The old mirrors are dropped first, so a name that is not found leaves its pointer null
    // instead of keeping the mirror of the previous text.
    m_manufacturer = nullptr;
    m_model = nullptr;
    m_mode = nullptr;
    m_sub = nullptr;
    m_manufacturerName = QuotedPart(text, 0);
    m_modelName = QuotedPart(text, 1);
    m_modeName = QuotedPart(text, 2);
    m_subIndex = ReadSubIndex(QuotedPart(text, 3));
    // Without a manager only the names and the index are kept, and no mirror is bound.
    if (manager)
    {
        m_manufacturer = user ? manager->FindUserManufacturer(m_manufacturerName)
                              : manager->FindFactoryManufacturer(m_manufacturerName);
    }
    if (m_manufacturer)
        m_model = m_manufacturer->FindModel(m_modelName);
    if (m_model)
        m_mode = m_model->FindMode(m_modeName);
    // Has to follow the lookups of model and mode, because the index is split by the model's own
    // sub-fixture count. Without a model it is merely kept.
    SetSubIndex(m_subIndex);
    return IsValid();
}

std::string CPrxPersReference::GetText() const
{
    const std::string manufacturer = m_manufacturer ? m_manufacturer->GetLabel() : std::string();
    const std::string model = m_model ? m_model->GetLabel() : std::string();
    const std::string mode = m_mode ? m_mode->GetLabel() : std::string();
    // A null pointer marks a part with no mirror, which keeps it apart from a mirror whose label
    // is empty.
    return CPersReference::FormatText(m_manufacturer ? &manufacturer : nullptr, m_model ? &model : nullptr,
                                      m_mode ? &mode : nullptr, m_sub ? m_sub->GetIndex() : -1);
}

bool CPrxPersReference::SetSubIndex(int32_t index)
{
    const CPrxPersSub* oldSub = m_sub;
    const int32_t oldIndex = m_subIndex;
    if (!m_model)
    {
        // Without a model there is no count to split the index by, so it is kept as given.
        m_subIndex = index;
    }
    else
    {
        // The first positions belong to the model and the rest to the mode. With 3 sub-fixtures in
        // the model, index 2 is the model's last one, and index 5 is number 2 of the mode.
        const int32_t own = m_model->GetCountSub();
        if (index < own)
        {
            m_sub = m_model->GetSub(index);
            m_subIndex = index;
        }
        else
        {
            if (m_mode)
                m_sub = m_mode->GetSub(index - own);
            // The kept index counts within the mode, also while no mode is bound; ResolveMode
            // later hands it to the mode's GetSub unchanged.
            m_subIndex = index - own;
        }
    }
    return m_sub != oldSub || m_subIndex != oldIndex;
}

bool CPrxPersReference::IsValid() const
{
    // A model without modes is complete by itself; one with modes needs a bound mode.
    return m_manufacturer && m_model && (m_model->GetCountMode() == 0 || m_mode);
}

uint32_t CPrxPersReference::GetClass() const
{
    if (!m_model)
        return FixtureClass::Unknown;
    const uint32_t fixtureClass = m_model->GetClass();
    // Without a sub-fixture the reference stands for the whole fixture. With one, the switch turns
    // the fixture's class into that of a single cell, and classes not listed stay as they are.
    if (!m_sub)
        return fixtureClass;
    switch (fixtureClass)
    {
    case FixtureClass::Dimmer:
        return FixtureClass::DimmerChannel;
    case FixtureClass::Panel:
    case FixtureClass::Led:
        return FixtureClass::Pixel;
    case FixtureClass::Switchpack:
        return FixtureClass::SwitchChannel;
    default:
        return fixtureClass;
    }
}

CPrxPersWheel* CPrxPersReference::FindWheel(uint32_t feature) const
{
    // A sub-fixture lacking the feature does not end the search; model and mode are still asked.
    if (m_sub)
    {
        if (CPrxPersWheel* wheel = m_sub->FindWheel(feature))
            return wheel;
    }
    uint32_t part = 0;
    uint32_t instance = 0;
    FeatureToPart(feature, part, instance);
    uint32_t shifted = feature;
    if (m_model)
    {
        // Instances count from 0 across the model's wheels of the part and then the mode's. With 2
        // such wheels in the model, instances 0 and 1 are sought there first, and instance 2 goes
        // straight to the mode.
        const int count = m_model->GetCountWheelOfPart(part);
        if (instance < static_cast<uint32_t>(count))
            if (CPrxPersWheel* wheel = m_model->FindWheel(feature))
                return wheel;
        // The shift takes a byte, so the count is capped at 255; a plain cast would turn 256 into
        // 0 and shift nothing.
        shifted = ShiftFeatureInstance(feature, static_cast<uint8_t>(std::min(count, 255)));
    }
    if (m_mode)
        return m_mode->FindWheel(shifted);
    return nullptr;
}

CPrxPersWheel* CPrxPersReference::GetWheel(uint32_t part, uint32_t index) const
{
    // The index is passed on unchanged, without the renumbering of FindWheel, so a wheel of the
    // model hides one of the mode with the same part and index.
    if (m_sub)
        if (CPrxPersWheel* wheel = m_sub->FindWheelByPart(part, index))
            return wheel;
    if (m_model)
        if (CPrxPersWheel* wheel = m_model->FindWheelByPart(part, index))
            return wheel;
    return m_mode ? m_mode->FindWheelByPart(part, index) : nullptr;
}

bool CPrxPersReference::HasFeature(uint32_t feature) const
{
    if (m_sub)
    {
        // With a sub-fixture its own wheel alone decides; unlike in FindWheel, model and mode are
        // not asked.
        CPrxPersWheel* wheel = m_sub->FindWheel(feature);
        return wheel && wheel->HasFeature(feature);
    }
    uint32_t part = 0;
    uint32_t instance = 0;
    FeatureToPart(feature, part, instance);
    bool answer = false;
    uint32_t shifted = feature;
    if (m_model)
    {
        const int count = m_model->GetCountWheelOfPart(part);
        if (instance < static_cast<uint32_t>(count))
        {
            CPrxPersWheel* wheel = m_model->FindWheel(feature);
            answer = wheel && wheel->HasFeature(feature);
        }
        shifted = ShiftFeatureInstance(feature, static_cast<uint8_t>(std::min(count, 255)));
    }
    // The mode is also asked when the model has a wheel for the instance but that wheel lacks the
    // feature. The mode's wheel is both found and tested with the renumbered feature.
    if (!answer && m_mode)
    {
        CPrxPersWheel* wheel = m_mode->FindWheel(shifted);
        answer = wheel && wheel->HasFeature(shifted);
    }
    return answer;
}

CArgument CPrxPersReference::GetHomeValue(uint32_t feature) const
{
    // White is the answer for a colour feature when no wheel is found or the wheel has no slot 0.
    CArgument value = CArgument::CArgumentOfColourRgba(CColourRgba(255, 255, 255));
    // The home of a colour wheel is whatever its first slot holds; other features take a default
    // that depends on the class, which with a sub-fixture is that of the cell.
    if (feature >= Feature::Colour1 && feature <= Feature::Colour3)
    {
        if (CPrxPersWheel* wheel = FindWheel(feature))
            if (CPrxPersSlot* slot = wheel->GetSlot(0))
                value = slot->GetValue();
        return value;
    }
    DefaultFeatureValue(GetClass(), feature, value);
    return value;
}

uint32_t CPrxPersReference::GetCountChannel() const
{
    return m_model ? m_model->GetCountChannel(m_mode) : 0;
}

uint32_t CPrxPersReference::GetCountSub() const
{
    if (!m_model || m_sub)
        return 0;
    return m_model->GetCountSub(m_mode);
}

uint32_t CPrxPersReference::GetMatrixWidth() const
{
    if (m_sub)
        return 1;
    if (m_mode && m_mode->GetMatrixWidth() != 0)
        return m_mode->GetMatrixWidth();
    return m_model ? m_model->GetMatrixWidth() : 0;
}

uint32_t CPrxPersReference::GetMatrixHeight() const
{
    // Without model and mode width there is no width to divide by.
    const uint32_t width = GetMatrixWidth();
    // The division drops a remainder: 12 sub-fixtures at width 4 give height 3, and so do 13. With
    // a sub-fixture bound the count is 0 and the width 1, so the height is 0.
    return width == 0 ? 0 : GetCountSub() / width;
}

uint32_t CPrxPersReference::GetMatrixMapping() const
{
    return m_model ? m_model->GetMatrixMapping() : MatrixMapping::Unknown;
}

bool CPrxPersReference::IsInternalMatrix() const
{
    // Compares the labels of the bound mirrors, so a reference that holds only names gives false.
    return m_manufacturer && m_model && m_manufacturer->GetLabel() == kMakerLabel &&
           m_model->GetLabel() == kInternalMatrixLabel;
}

bool CPrxPersReference::ResolveModel(CPrxPersModel* model)
{
    // A model already bound is never replaced. The mode stays unbound here and needs its own
    // ResolveMode call afterwards.
    if (!model || model->GetManufacturer() != m_manufacturer || m_model)
        return false;
    if (model->GetLabel() != m_modelName)
        return false;
    m_model = model;
    return true;
}

bool CPrxPersReference::ResolveMode(CPrxPersMode* mode)
{
    if (!mode || !m_model || mode->GetModel() != m_model || m_mode)
        return false;
    if (mode->GetLabel() != m_modeName)
        return false;
    m_mode = mode;
    // A sub-fixture already bound, such as one of the model's, is kept; an index of -1 means none
    // was asked for.
    if (!m_sub && m_subIndex >= 0)
    {
        CPrxPersSub* sub = mode->GetSub(m_subIndex);
        // The owner is the sub-fixture's mode if it has one, else its model. The casts give both
        // branches one pointer type.
        const CPrxPersSub* owner = sub ? (sub->GetMode() ? static_cast<const CPrxPersSub*>(sub->GetMode())
                                                         : static_cast<const CPrxPersSub*>(sub->GetModel()))
                                       : nullptr;
        // The sub-fixture is taken only if it belongs to this mode and carries the wanted index;
        // otherwise the mode stays bound without one.
        if (sub && owner == m_mode && sub->GetIndex() == m_subIndex)
            m_sub = sub;
    }
    return true;
}

void CPrxPersReference::Forget(const CSubject* mirror)
{
    if (!mirror)
        return;
    // The held pointers are converted to CSubject so that the same base address is compared. The
    // mirror passed in is only compared, never called.
    if (m_manufacturer && mirror == static_cast<const CSubject*>(m_manufacturer))
    {
        m_manufacturer = nullptr;
        m_model = nullptr;
        m_mode = nullptr;
        m_sub = nullptr;
    }
    else if (m_model && mirror == static_cast<const CSubject*>(m_model))
    {
        m_model = nullptr;
        m_mode = nullptr;
        m_sub = nullptr;
    }
    else if (m_mode && mirror == static_cast<const CSubject*>(m_mode))
    {
        // Only a sub-fixture of the departing mode goes with it; one that belongs to the model
        // stays bound. This is tested before m_mode is cleared, since the test needs it.
        if (m_sub && m_sub->GetMode() == m_mode)
            m_sub = nullptr;
        m_mode = nullptr;
    }
    else if (m_sub && mirror == static_cast<const CSubject*>(m_sub))
    {
        m_sub = nullptr;
    }
}
