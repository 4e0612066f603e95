#pragma once
// The controller dialogs over the program's mirrors fed by hand: an engine
// without a thread whose controller manager, firmware library and backup
// manager write down what they are asked, with a common folder of the
// test's own (its "Backups" folder is the backup dialog's), the hub, and
// the answers those parts would send. Dialogs open on a 1280 x 800 root.
#include "../../../proxy/MirrorRig.h"
#include "../../widgets/WidgetTestSupport.h"
#include "support/TestFiles.h"

#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "gui/Area2.h"
#include "gui/AreaServices.h"
#include "gui/widgets/AreaButton.h"
#include "proxy/ProxyStagorin.h"
#include "utils/argument/Argument.h"
#include "utils/system/VersionNumber.h"
#include "utils/time/Date.h"

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace vessa_dialog_test {

using proxytest::CKeepingPart;

// An area that opens dialogs and keeps the result each closed with.
class COpener : public CArea2
{
public:
    explicit COpener(CArea2* parent) : CArea2(parent, false, 1280, 800) {}
    void OnDialogClosed(CArea2*, std::int32_t result) override { results.push_back(result); }
    std::vector<std::int32_t> results;
};

class VessaDialogRig
{
public:
    explicit VessaDialogRig(std::int32_t width = 1280, std::int32_t height = 800,
                            const std::string& skin = "Stagorin")
        : folder("vessa-dialogs-")
        , resources(skin)
        , engine(
              [this](EPartSlot slot, CEngine& owner) {
                  CPartSlot made;
                  std::int32_t type = -1;
                  if (slot == EPartSlot::VessaManager)
                      type = EObjectType::VessaManager;
                  else if (slot == EPartSlot::FirmwareLibrary)
                      type = EObjectType::FirmwareManager;
                  else if (slot == EPartSlot::BackupManager)
                      type = EObjectType::BackupManager;
                  if (type < 0)
                      return made;
                  CEnginePart* part = new CKeepingPart(&owner, kept, type, &Line);
                  made.part = part;
                  made.object = part;
                  made.destroy = [part] { delete part; };
                  return made;
              },
              false, Host(folder.Path()))
        , hub(&engine, ProxyFactory())
        , root(nullptr, false, width, height)
    {
        root.SetVisible(true);
        opener = new COpener(&root);
        root.AddChild(opener);
        opener->SetRect(CRect(0, 0, width, height));
        // A translator that only upper-cases, as the desk's does for captions.
        CAreaServices::SetTranslator([](const std::string& text, bool upper) {
            std::string out = text;
            if (upper)
                for (char& c : out)
                    c = char(std::toupper(static_cast<unsigned char>(c)));
            return out;
        });
        std::filesystem::create_directories(BackupFolder());
    }
    ~VessaDialogRig() { CAreaServices::SetTranslator(nullptr); }

    static std::string Line(const CMacro& macro) { return proxytest::RequestLine(macro, 3, false); }

    std::filesystem::path BackupFolder() const { return folder.Path() / "common" / "Backups"; }

    void FromEngine(const CMacro& macro) { hub.Receive(proxytest::BatchOf({macro})); }
    void Answer(std::int32_t type, std::int32_t command, std::int32_t index, const CArgument& value,
                std::int32_t index1 = -1)
    {
        CMacro macro = proxytest::MakeMacro(type, command, index);
        macro.SetIndex1(index1);
        macro.SetValue(value);
        FromEngine(macro);
    }
    std::vector<std::string> Posted()
    {
        engine.DrainInbox();
        return std::exchange(kept, {});
    }

    // The library's count, then one firmware's model, version, date, size and path.
    void Firmwares(std::uint32_t count)
    {
        Answer(EObjectType::FirmwareManager, ECommand::GetCount, -1, CArgument::CArgumentOfUnsigned(count));
    }
    void Firmware(std::int32_t n, std::int32_t model, const CVersionNumber& version, const CDate& date,
                  std::uint32_t size, const std::string& path)
    {
        Answer(EObjectType::Firmware, ECommand::ccGetType, n, CArgument::CArgumentOfUnsigned(std::uint32_t(model)));
        Answer(EObjectType::Firmware, ECommand::ccGetVersion, n, CArgument::CArgumentOfVersion(version));
        Answer(EObjectType::Firmware, ECommand::ccGetDate, n, CArgument::CArgumentOfDate(date));
        Answer(EObjectType::Firmware, ECommand::ccGetSize, n, CArgument::CArgumentOfUnsigned(size));
        Answer(EObjectType::Firmware, ECommand::ccGetPath, n, CArgument::CArgumentOfPath(path));
    }
    // The backup list's count, then one entry's label, model, version, date and size.
    void Backups(std::uint32_t count)
    {
        Answer(EObjectType::BackupManager, ECommand::GetCount, -1, CArgument::CArgumentOfUnsigned(count));
    }
    void Backup(std::int32_t n, const std::string& label, std::int32_t model, const CVersionNumber& version,
                const CDate& date, std::uint32_t size)
    {
        Answer(EObjectType::Backup, ECommand::GetLabel, n, CArgument::CArgumentOfString(label));
        Answer(EObjectType::Backup, ECommand::ccGetModel, n, CArgument::CArgumentOfUnsigned(std::uint32_t(model)));
        Answer(EObjectType::Backup, ECommand::ccGetVersion, n, CArgument::CArgumentOfVersion(version));
        Answer(EObjectType::Backup, ECommand::ccGetDate, n, CArgument::CArgumentOfDate(date));
        Answer(EObjectType::Backup, ECommand::ccGetSize, n, CArgument::CArgumentOfUnsigned(size));
    }
    // The controller list's count, then one controller's model and outputs.
    void Controllers(std::uint32_t count)
    {
        Answer(EObjectType::VessaManager, ECommand::GetCount, -1, CArgument::CArgumentOfUnsigned(count));
    }
    void Outputs(std::int32_t n, std::uint32_t mask)
    {
        Answer(EObjectType::Vessa, ECommand::ccGetOutputs, n, CArgument::CArgumentOfUnsigned(mask));
    }

    // Opens the dialog on the opener, laid out and visible.
    template <typename Dialog>
    Dialog* Open(Dialog* dialog)
    {
        opener->OpenDialog(dialog, false);
        root.Tick(0.04);
        return dialog;
    }
    // One frame: a dialog with a result closes.
    void Frame() { root.Tick(0.04); }

    TemporaryFolder folder;
    widget_test::InstalledResources resources;
    std::vector<std::string> kept;
    proxytest::TestEngine engine;
    proxytest::TestHub hub;
    CArea2 root;
    COpener* opener = nullptr;

private:
    static CEngineHost Host(const std::filesystem::path& folder)
    {
        CEngineHost host;
        host.libraries.commonDirectory = (folder / "common").string();
        return host;
    }
};

// A click on the button, as a key that presses it gives.
inline void ClickButton(CAreaButton* button)
{
    button->SimulatePress();
    button->SimulateRelease();
}

// A key pressed and released on the area; whether each was taken.
inline std::pair<bool, bool> Key(CArea2& area, int key)
{
    bool down = false;
    area.OnKeyDown(key, down);
    bool up = false;
    area.OnKeyUp(key, up);
    return {down, up};
}

} // namespace vessa_dialog_test
