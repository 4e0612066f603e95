// libFuzzer entry for one model element of a personality file: the input is
// parsed as the loader parses a manufacturer file, and its root element read
// by a model, as the loader reads each child of a manufacturer, with the
// shipped colour and gobo libraries.
//
// Checks: the questions the loader and the editor ask of a model read answer
// (channel count, class, sub-fixture counts per mode); the model written back
// parses and reads back to the same element (the written element is a fixed
// point of reading and writing); a copy of the model has its digest and
// writes the same element, unless a file gave a sub-fixture more wheels of
// a part than may be added to one (a copy keeps within those limits).

#include "FuzzSupport.h"
#include "PersonalityLibraries.h"

#include "engine/personality/PersModel.h"
#include "engine/personality/PersWheel.h"
#include "engine/personality/PersonalityXml.h"
#include "utils/text/XmlLoading.h"

#include <tinyxml.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

std::unique_ptr<CPersModel> NewModel()
{
    fuzz::SPersonalityLibraries& libraries = fuzz::PersonalityLibraries();
    return std::make_unique<CPersModel>(libraries.colours.get(), libraries.gobos.get(), nullptr);
}

// Reads the element as the loader does: the label first, then the element.
std::unique_ptr<CPersModel> ReadModel(const TiXmlElement* element)
{
    auto model = NewModel();
    if (const char* label = element->Attribute(PersXml::kLabel))
        model->SetLabel(label, true);
    model->ReadXml(element);
    return model;
}

std::string WriteModel(const CPersModel& model)
{
    TiXmlElement element(PersXml::kModel);
    model.WriteXml(&element);
    TiXmlPrinter printer;
    element.Accept(&printer);
    return printer.Str();
}

bool WithinWheelLimits(const CPersSub& sub)
{
    for (int i = 0; i < sub.CountWheels(); ++i) {
        const auto part = static_cast<uint32_t>(sub.GetWheel(i)->GetPart());
        const int limit = CPersSub::WheelLimit(part);
        if (limit >= 0 && sub.GetCountWheel(part) > limit)
            return false;
    }
    return true;
}

bool WithinWheelLimits(const CPersModel& model)
{
    const auto modeWithin = [](const CPersMode& mode) {
        if (!WithinWheelLimits(static_cast<const CPersSub&>(mode)))
            return false;
        for (int s = 0; s < mode.GetCountSub(); ++s)
            if (!WithinWheelLimits(*mode.GetSub(s)))
                return false;
        return true;
    };
    if (!modeWithin(model))
        return false;
    for (int i = 0; i < model.GetCountMode(); ++i)
        if (!modeWithin(*model.GetMode(i)))
            return false;
    return true;
}

void Ask(CPersModel& model)
{
    model.GetCountChannel(nullptr);
    model.GetClass();
    model.GetFixtureLabel();
    for (int i = 0; i < model.GetCountMode(); ++i) {
        CPersMode* mode = model.GetMode(i);
        fuzz::Check(mode != nullptr, "a mode of the list is missing");
        fuzz::Check(model.FindMode(mode->GetLabel()) != nullptr, "a mode is not found by its label");
        model.GetCountChannel(mode);
        const int subs = model.GetCountSub(mode);
        for (int s = 0; s < subs; ++s)
            fuzz::Check(model.GetSub(mode, s) != nullptr, "a sub-fixture of a mode is missing");
        fuzz::Check(model.GetMatrixWidth(mode) >= 1, "a matrix width below 1");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SilenceLog();
    // As the program reads every file once the file manager exists.
    TiXmlBase::SetCondenseWhiteSpace(false);
    fuzz::PersonalityLibraries();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    TiXmlDocument document;
    SXmlLimits limits;
    limits.maxBytes = kXmlLibraryMaxBytes;
    if (!ParseXmlText(document, text, limits, "Fuzz.xml", ""))
        return 0;
    const TiXmlElement* element = document.RootElement();
    if (!element)
        return 0;

    auto model = ReadModel(element);
    Ask(*model);
    const std::string written = WriteModel(*model);

    TiXmlDocument again;
    fuzz::Check(ParseXmlText(again, written, limits, "written", ""),
                "a written model does not parse:\n" + written);
    auto reread = ReadModel(again.RootElement());
    Ask(*reread);
    const std::string rewritten = WriteModel(*reread);
    if (rewritten != written)
        fuzz::Fail("a model does not read back as written:\n" + written + "\n----\n" + rewritten);

    if (!WithinWheelLimits(*reread))
        return 0;
    auto copy = NewModel();
    copy->SetLabel(reread->GetLabel(), true);
    copy->Assign(*reread);
    fuzz::Check(copy->GetDigest().Equals(reread->GetDigest()), "a copy of a model has another digest");
    if (WriteModel(*copy) != rewritten)
        fuzz::Fail("a copy of a model writes another element:\n" + rewritten + "\n----\n" + WriteModel(*copy));
    return 0;
}
