#pragma once
#include <cstdint>
#include <string>

// What is known of one saved controller configuration, shared by the
// engine's backup entry, which reads it from the file, and the user
// interface's mirror: the path (in the mirror, the label the engine gives)
// and the model of the controller it was saved from.
class CBaseBackup
{
public:
    // The model of a file that names none.
    static constexpr std::int32_t kNoModel = 14;

    std::string GetPath() const { return m_path; }
    std::int32_t GetModel() const { return m_model; }

protected:
    std::string m_path;
    std::int32_t m_model = kNoModel;
};

// The last element of a path: everything after the last "/".
std::string GetPathFileName(const std::string& path);
