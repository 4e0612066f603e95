#pragma once
// Captures datagrams on the loopback interface with tshark and reads them
// back through Wireshark's dissectors, which no one here wrote.
#include "support/RunCommand.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

inline bool HaveTshark()
{
    return RunCommand(std::string("command -v tshark >/dev/null 2>&1"));
}

class PacketCapture
{
public:
    // Starts capturing UDP on lo matching the filter into a file of its own;
    // false when tshark did not begin within 30 seconds (a loaded machine
    // can take many seconds to start it).
    // With a packet count tshark ends by itself after that many packets,
    // having written them all (see WaitForEnd).
    bool Start(const std::string& filter, int packetCount = 0)
    {
        char folder[] = "/tmp/stagorin-capture-XXXXXX";
        if (!mkdtemp(folder))
            return false;
        m_folder = folder;
        m_file = m_folder + "/capture.pcapng";
        const std::string log = m_folder + "/tshark.log";
        m_pid = fork();
        if (m_pid == 0) {
            const std::string command =
                "exec tshark -q -i lo -f '" + filter + "'" +
                (packetCount > 0 ? " -c " + std::to_string(packetCount) : std::string()) + " -w " + m_file + " >" +
                log + " 2>&1";
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        if (m_pid < 0)
            return false;
        for (int i = 0; i < 3000; ++i) {
            std::ifstream in(log);
            std::stringstream text;
            text << in.rdbuf();
            if (text.str().find("Capturing on") != std::string::npos) {
                // The capture filter is attached when the message appears; give it a moment.
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Waits until the file written so far holds at least the count of
    // packets the display filter matches; true when it does in time.
    bool WaitForPackets(const std::string& displayFilter, std::size_t count, int milliseconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        do {
            if (Fields("-Y '" + displayFilter + "'", {"frame.number"}).size() >= count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }

    // Waits for tshark to end by itself; true when it did.
    bool WaitForEnd(int milliseconds = 30000)
    {
        for (int waited = 0; m_pid > 0 && waited < milliseconds; waited += 10) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return m_pid <= 0;
    }

    void Stop()
    {
        if (m_pid > 0) {
            // Let the last datagrams reach the file.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            kill(m_pid, SIGINT);
            int status = 0;
            waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
    }

    ~PacketCapture()
    {
        Stop();
        if (!m_folder.empty())
            RunCommand("rm -rf '" + m_folder + "'");
    }

    // One line per packet: the fields, tab-separated, as tshark prints them
    // with the options given (preferences, a display filter).
    std::vector<std::string> Fields(const std::string& options, const std::vector<std::string>& fields) const
    {
        std::string command = "tshark -r " + m_file + " " + options + " -T fields -E separator=/t";
        for (const std::string& field : fields)
            command += " -e " + field;
        command += " 2>/dev/null";
        std::string output;
        RunCommand(command, &output);
        std::vector<std::string> lines;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // The expert notes and malformed-packet marks tshark finds.
    std::string ExpertNotes(const std::string& options) const
    {
        std::string output;
        RunCommand("tshark -r " + m_file + " " + options + " -z expert -q 2>&1", &output);
        return output;
    }

    const std::string& File() const { return m_file; }

private:
    pid_t m_pid = -1;
    std::string m_folder;
    std::string m_file;
};

// Decodes datagrams on lo as they arrive: one tshark prints the fields of
// every packet the display filter matches, line by line, into a file, and
// each look reads only what was added since the last. Cheap enough to poll
// often on a loaded machine, where reading a growing capture file again at
// every look is not.
class LiveFields
{
public:
    // False when tshark did not begin within 30 seconds.
    bool Start(const std::string& captureFilter, const std::string& options, const std::vector<std::string>& fields)
    {
        char folder[] = "/tmp/stagorin-live-XXXXXX";
        if (!mkdtemp(folder))
            return false;
        m_folder = folder;
        m_output = m_folder + "/fields.txt";
        const std::string log = m_folder + "/tshark.log";
        std::string command = "exec tshark -l -n -i lo -f '" + captureFilter + "' " + options +
                              " -T fields -E separator=/t";
        for (const std::string& field : fields)
            command += " -e " + field;
        command += " >" + m_output + " 2>" + log;
        m_pid = fork();
        if (m_pid == 0) {
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        if (m_pid < 0)
            return false;
        for (int i = 0; i < 3000; ++i) {
            std::ifstream in(log);
            std::stringstream text;
            text << in.rdbuf();
            if (text.str().find("Capturing on") != std::string::npos) {
                // The capture filter is attached when the message appears; give it a moment.
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // The whole lines printed since the last call, oldest first.
    std::vector<std::string> NewLines()
    {
        std::vector<std::string> lines;
        std::ifstream in(m_output, std::ios::binary);
        if (!in)
            return lines;
        in.seekg(static_cast<std::streamoff>(m_read));
        std::string chunk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::size_t begin = 0;
        for (std::size_t end = chunk.find('\n'); end != std::string::npos; end = chunk.find('\n', begin)) {
            lines.push_back(chunk.substr(begin, end - begin));
            begin = end + 1;
        }
        // A line tshark is still writing waits for the next look.
        m_read += begin;
        m_total += lines.size();
        return lines;
    }

    // Lines read so far.
    std::size_t Total() const { return m_total; }

    // What tshark said on its error output (shown when a wait fails).
    std::string Log() const
    {
        std::ifstream in(m_folder + "/tshark.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void Stop()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGINT);
            int status = 0;
            waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
    }

    ~LiveFields()
    {
        Stop();
        if (!m_folder.empty())
            RunCommand("rm -rf '" + m_folder + "'");
    }

private:
    pid_t m_pid = -1;
    std::string m_folder;
    std::string m_output;
    std::size_t m_read = 0;
    std::size_t m_total = 0;
};

inline std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(line);
    while (std::getline(in, part, '\t'))
        parts.push_back(part);
    if (!line.empty() && line.back() == '\t')
        parts.push_back("");
    return parts;
}

} // namespace nettest
