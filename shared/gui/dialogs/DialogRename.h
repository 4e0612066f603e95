#pragma once
#include "gui/Area2.h"

#include <cstdint>
#include <string>
#include <vector>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaEditField;
class CAreaLabel;
class CLabelContext;
class CLabelledObject;
class CTextClipboard;

// Gives one or several objects of one kind a new label: shows the current
// label and a field for the new one, checks it while it is typed and on Ok
// renames the objects through their proxies, several of them with a running
// number after the typed label. Keeps text input started while it exists
// (application commands 2 and 3). Result 1 after Ok, 2 after Cancel.
class CDialogRename : public CArea2
{
public:
    enum Kind : std::int32_t
    {
        kGroup = 0,
        kFixture = 1,
        kUniverse = 2,
        kCuelist = 5,
        kCue = 6,
        kActionlist = 8,
        kAction = 9,
        kPalette = 10,
        kLayer = 11,
        kPatternPage = 12,
        kPattern = 13,
        kBank = 14,
    };
    static constexpr std::size_t kMaximumBytes = 64;

    // The context is the list the objects belong to (a manager proxy), or
    // another proxy of the opening window that the dialog only keeps; null
    // for none.
    explicit CDialogRename(CArea2* parent, CLabelContext* context = nullptr);
    ~CDialogRename() override;

    void SetGroup(const std::vector<CLabelledObject*>& groups);
    void SetFixtures(const std::vector<CLabelledObject*>& fixtures);
    void SetFixture(CLabelledObject* fixture) { SetFixtures({fixture}); }
    void SetUniverses(const std::vector<CLabelledObject*>& universes);
    void SetCuelists(const std::vector<CLabelledObject*>& cuelists);
    void SetCuelist(CLabelledObject* cuelist) { SetCuelists({cuelist}); }
    void SetCue(CLabelledObject* cue);
    void SetActionlists(const std::vector<CLabelledObject*>& actionlists);
    void SetActions(const std::vector<CLabelledObject*>& actions);
    void SetAction(CLabelledObject* action) { SetActions({action}); }
    void SetPalettes(const std::vector<CLabelledObject*>& palettes);
    void SetPalette(CLabelledObject* palette) { SetPalettes({palette}); }
    void SetLayers(const std::vector<CLabelledObject*>& layers);
    void SetLayer(CLabelledObject* layer) { SetLayers({layer}); }
    void SetPatternPages(const std::vector<CLabelledObject*>& pages);
    // The page of the first pattern is where free numbered labels are looked up.
    void SetPatterns(const std::vector<CLabelledObject*>& patterns, CLabelContext* page);
    void SetPattern(CLabelledObject* pattern, CLabelContext* page) { SetPatterns({pattern}, page); }
    void SetBank(CLabelledObject* bank);

    // The clipboard the dialog's cut, copy and paste use in place of the
    // program's own.
    void SetClipboard(CTextClipboard* clipboard) { m_clipboard = clipboard; }
    // The one set, else the program's clipboard; null when there is none.
    CTextClipboard* GetClipboard() const;

    std::int32_t GetKind() const { return m_kind; }
    bool IsInvalid() const { return m_invalid; }
    std::string GetNewLabel() const;
    void SetNewLabel(const std::string& label);
    void Validate();
    // The labels Ok would send, in object order.
    std::vector<std::string> PlanLabels() const;
    void Apply();

    CAreaEditField* GetCurrentField() const { return m_currentField; }
    CAreaEditField* GetNewField() const { return m_newField; }
    CAreaLabel* GetStatusLabel() const { return m_status; }
    CAreaButtonSoft* GetOkButton() const { return m_ok; }
    CAreaCaptionBar* GetCaptionBar() const { return m_captionBar; }

    void SetVisible(bool visible) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void OnTick(double seconds) override;
    void OnCommand(int code, bool& handled) override;
    void Layout() override;

private:
    static void OnButton(void* owner, CAreaButton* button);
    static void OnField(void* owner, CAreaEditField* field);
    void SetObjects(std::int32_t kind, const std::vector<CLabelledObject*>& objects);
    const char* NumberFormat() const;
    bool LooksUpFreeLabels() const;
    bool EmptyAllowed() const;
    const char* DuplicateText() const;
    // Where the siblings of a layer, page or pattern are listed; null for
    // the other kinds or without one.
    const CLabelContext* SiblingContext() const;
    void Refuse(const std::string& text);

    CAreaEditField* m_currentField = nullptr;
    CAreaEditField* m_newField = nullptr;
    CAreaLabel* m_status = nullptr;
    CAreaButtonSoft* m_ok = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
    CAreaButtonSoft* m_clear = nullptr;
    CAreaCaptionBar* m_captionBar = nullptr;
    std::int32_t m_kind = kFixture;
    CLabelContext* m_context;
    CLabelContext* m_patternPage = nullptr;
    std::vector<CLabelledObject*> m_objects;
    bool m_invalid = false;
    bool m_backspaceHeld = false;
    float m_backspaceSeconds = 0;
    CTextClipboard* m_clipboard = nullptr;
};
