#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CShowSections;
class CXmlParseJob;
class TiXmlDocument;
class TiXmlNode;

// One load of a show file, a little work per engine tick so that a big show
// never holds the engine up: the parse on the first step (a big show is
// parsed on a thread of its own, the first step lasting until it is done),
// then one child of "show" every third step, until the children run out.
class CShowLoad
{
public:
    enum class EStep
    {
        Idle,      // no load
        Running,   // more steps to come
        Finished,  // this step ended the load
        Failed,    // the file exists but does not read as a show file; the load ended
    };

    explicit CShowLoad(const CShowSections& sections);
    ~CShowLoad();
    CShowLoad(const CShowLoad&) = delete;
    CShowLoad& operator=(const CShowLoad&) = delete;

    // Starts a load of the sections the letters name; false while one runs.
    bool Start(const std::string& path, const std::string& letters);
    // One step; the step number afterwards is GetStep.
    EStep Step();

    bool IsRunning() const { return m_step >= 0; }
    // -1 when idle.
    int32_t GetStep() const { return m_step; }
    const std::string& GetPath() const { return m_path; }
    const std::string& GetLetters() const { return m_letters; }
    // Why the last load failed, or why a load that finished read nothing
    // (a file without "show"); empty when the file was read.
    const std::string& GetError() const { return m_error; }
    // The last load failed because the memory ran out: the file may well be
    // sound and must not be taken for damaged.
    bool LackedMemory() const;
    // How many items the owners left out of the sections the load read, the
    // sections the desk does not know among them.
    std::size_t GetSkipped() const { return m_skipped; }

private:
    static constexpr int32_t kFinishStep = 40;

    void End();

    const CShowSections& m_sections;
    int32_t m_step = -1;
    bool m_finishing = false;
    std::string m_path;
    std::string m_letters;
    std::string m_error;
    std::size_t m_skipped = 0;
    // Children of "show" that name no section: kept in the file, never read.
    std::size_t m_unknownSections = 0;
    std::string m_firstUnknown;
    // The parse of a big show, running aside while the step stays 0.
    std::unique_ptr<CXmlParseJob> m_parse;
    std::unique_ptr<TiXmlDocument> m_document;
    const TiXmlNode* m_show = nullptr;
    const TiXmlNode* m_cursor = nullptr;
};
