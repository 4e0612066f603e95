// The personality reference over the live library tree: its text form, its
// resolution through the library, and the questions its holders ask.
#include "utils/fixtures/PersReference.h"

#include "engine/personality/PersManager.h"
#include "engine/personality/PersManufacturer.h"
#include "engine/personality/PersModel.h"
#include "engine/personality/PersSlot.h"
#include "engine/personality/PersWheel.h"
#include "utils/argument/Argument.h"
#include "utils/colour/ColourRgba.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/fixtures/PersonalityVocabulary.h"

#include <algorithm>

namespace
{
// The text between the n-th pair of double quotes (n from 0); a missing
// opening quote starts the part at what remains, a missing closing one runs
// it to the end of the text.
std::string QuotedPart(const std::string& text, int pair)
{
    // Each pass starts where the last pair closed. With the text "A" "B", pass 0 yields A and
    // moves on to position 3, and pass 1 yields B.
    size_t position = 0;
    std::string part;
    for (int i = 0; i <= pair; ++i)
    {
        const size_t open = text.find('"', position);
        const size_t start = open == std::string::npos ? position : open + 1;
        const size_t close = start <= text.size() ? text.find('"', start) : std::string::npos;
        // The start is capped at the text's size because substr throws when its start lies past
        // the end. A start equal to the size gives an empty part.
        part = text.substr(std::min(start, text.size()),
                           close == std::string::npos ? std::string::npos : close - start);
        position = close == std::string::npos ? text.size() : close + 1;
        // Without an opening quote the position goes back to where this pass began, so later
        // passes return the same remainder. An unquoted text abc therefore gives abc for pairs 0,
        // 1 and 2 alike.
        if (open == std::string::npos)
            position = start;
    }
    return part;
}

// Tells whether the mode stands in the model's own list of modes. The count and matrix queries
// below pass null instead of a mode that fails this.
bool IsModeOf(const CPersModel* model, const CPersMode* mode)
{
    return model && mode && model->GetModeIndex(mode) >= 0;
}
} // namespace

std::string CPersReference::GetText() const
{
    // A part that is not set is passed on as a null pointer, and a reference without sub passes
    // the index -1. The pointers refer to the labels inside the live objects, so nothing is copied
    // here.
    const std::string* manufacturer = m_manufacturer ? &m_manufacturer->GetLabel() : nullptr;
    const std::string* model = m_model ? &m_model->GetLabel() : nullptr;
    const std::string* mode = m_mode ? &m_mode->GetLabel() : nullptr;
    return FormatText(manufacturer, model, mode, m_sub ? m_sub->GetIndex() : -1);
}

void CPersReference::SetText(const std::string& text, CPersManager* manager, bool user)
{
    // Clearing comes first, so a null manager or an unknown manufacturer name does not leave parts
    // of the previous reference behind.
    Clear();
    if (!manager)
        return;
    const std::string manufacturerName = QuotedPart(text, 0);
    const std::string modelName = QuotedPart(text, 1);
    const std::string modeName = QuotedPart(text, 2);
    CPersManufacturer* manufacturer =
        user ? manager->FindUserManufacturer(manufacturerName) : manager->FindFactoryManufacturer(manufacturerName);
    if (!manufacturer)
        return;
    // The manufacturer is kept even when the model or mode below is not found. Such a partly
    // resolved reference fails IsValid.
    m_manufacturer = manufacturer;
    // The models are searched by name right after this, so a manufacturer in another state has to
    // load before the search.
    if (manufacturer->GetState() != 1)
        manufacturer->LoadNow();
    m_model = manufacturer->FindModel(modelName);
    if (m_model)
        m_mode = m_model->FindMode(modeName);
}

bool CPersReference::IsValid() const
{
    // A model without modes is complete on its own. As soon as it has one mode, the reference
    // needs a mode too.
    return m_manufacturer && m_model && (m_model->GetCountMode() == 0 || m_mode);
}

uint32_t CPersReference::GetClass() const
{
    if (!m_model)
        return FixtureClass::Unknown;
    const uint32_t fixtureClass = m_model->GetClass();
    if (!m_sub)
        return fixtureClass;
    // With a sub selected, the class describes the part and not the whole fixture: a sub of a
    // Panel or Led answers as Pixel. Classes without a case keep the model's class.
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

// The model's wheels come first; the mode's wheels of a part continue the
// model's numbering of that part, as in the feature tests, so that a caller
// that tests a feature and then fetches its wheel gets the wheel it tested.
CPersWheel* CPersReference::FindWheel(uint32_t feature) const
{
    // A sub answers alone. A wheel it lacks is not looked for in the model or the mode.
    if (m_sub)
        return m_sub->FindWheel(feature);
    uint32_t part = 0;
    uint32_t instance = 0;
    FeatureToPart(feature, part, instance);
    uint32_t shifted = feature;
    if (m_model)
    {
        const int count = m_model->GetCountWheel(part);
        if (instance < static_cast<uint32_t>(count))
            if (CPersWheel* wheel = m_model->FindWheel(feature))
                return wheel;
        // The mode counts from its own first wheel. If the model has 2 wheels of this part,
        // instance 2 here is the mode's first. The cap at 255 keeps the cast to 8 bits from
        // wrapping, as a count of 256 would become 0.
        shifted = ShiftFeatureInstance(feature, static_cast<uint8_t>(std::min(count, 255)));
    }
    // A mode that is the model itself has already been asked above under the unshifted feature.
    if (m_mode && m_mode != m_model)
        return m_mode->FindWheel(shifted);
    return nullptr;
}

namespace
{
// The wheel of the model or mode that answers for a feature, and the feature
// id it answers under (renumbered past the model's wheels for the mode).
template <typename Test>
bool AskServingWheel(const CPersSub* sub, const CPersModel* model, const CPersMode* mode, uint32_t feature,
                     const Test& test)
{
    if (sub)
    {
        CPersWheel* wheel = sub->FindWheel(feature);
        return wheel && test(wheel, feature);
    }
    uint32_t part = 0;
    uint32_t instance = 0;
    FeatureToPart(feature, part, instance);
    // The test receives the id under which the wheel knows the feature, so a wheel of the mode is
    // tested with the shifted id. The mode is also asked when the model's wheel fails the test.
    bool answer = false;
    uint32_t shifted = feature;
    if (model)
    {
        const int count = model->GetCountWheel(part);
        if (instance < static_cast<uint32_t>(count))
        {
            CPersWheel* wheel = model->FindWheel(feature);
            answer = wheel && test(wheel, feature);
        }
        shifted = ShiftFeatureInstance(feature, static_cast<uint8_t>(std::min(count, 255)));
    }
    if (!answer && mode && mode != model)
    {
        CPersWheel* wheel = mode->FindWheel(shifted);
        answer = wheel && test(wheel, shifted);
    }
    return answer;
}
} // namespace

bool CPersReference::HasFeature(uint32_t feature) const
{
    return AskServingWheel(m_sub, m_model, m_mode, feature,
                           [](CPersWheel* wheel, uint32_t id) { return wheel->HasFeature(id); });
}

bool CPersReference::HasFunction(uint32_t feature, int function) const
{
    return AskServingWheel(m_sub, m_model, m_mode, feature,
                           [function](CPersWheel* wheel, uint32_t) { return wheel->CountFunction(function) != 0; });
}

bool CPersReference::NeedsVirtualDimmer() const
{
    // The search follows FindWheel, so with a sub selected just the sub's wheels count: a sub with
    // ColourRgb but no Dimmer needs the virtual dimmer even if the model has a Dimmer wheel.
    return FindWheel(Feature::ColourRgb) != nullptr && FindWheel(Feature::Dimmer) == nullptr;
}

CArgument CPersReference::GetHomeValue(uint32_t feature) const
{
    // White stands in for a colour feature whose wheel or first slot does not exist.
    CArgument value = CArgument::CArgumentOfColourRgba(CColourRgba(255, 255, 255));
    if (feature >= Feature::Colour1 && feature <= Feature::Colour3)
    {
        if (CPersWheel* wheel = FindWheel(feature))
            if (CPersSlot* slot = wheel->GetSlot(0))
                value = slot->GetValue();
        return value;
    }
    // The class comes from GetClass, so a selected sub gets the default of its own class, for
    // instance DimmerChannel instead of Dimmer.
    DefaultFeatureValue(GetClass(), feature, value);
    return value;
}

uint32_t CPersReference::GetCountChannel() const
{
    return m_model ? m_model->GetCountChannel(m_mode) : 0;
}

uint32_t CPersReference::GetCountSub() const
{
    if (!m_model)
        return 0;
    return static_cast<uint32_t>(m_model->GetCountSub(IsModeOf(m_model, m_mode) ? m_mode : nullptr));
}

uint32_t CPersReference::GetMatrixWidth() const
{
    // A selected sub counts as a matrix one wide, whatever the width of its model.
    if (m_sub || !m_model)
        return 1;
    return m_model->GetMatrixWidth(IsModeOf(m_model, m_mode) ? m_mode : nullptr);
}

uint32_t CPersReference::GetMatrixMapping() const
{
    if (!m_model)
        return MatrixMapping::Unknown;
    return m_model->GetMatrixMapping(IsModeOf(m_model, m_mode) ? m_mode : nullptr);
}
