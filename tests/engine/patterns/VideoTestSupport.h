#pragma once
// The test clips of the video source, made once per test program by the
// fixture script into a temporary folder, with the bytes of their frames.
#include "support/RunCommand.h"
#include "support/SourcePaths.h"
#include "support/TestFiles.h"
#include "utils/image/QuorvixImage.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace videotest {

struct Clip
{
    std::string path;
    std::string frames;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::int32_t rate = 0;
    std::int32_t count = 0;
};

class Clips
{
public:
    // The clips, made at the first call; an empty map when the script failed.
    static const std::map<std::string, Clip>& Get()
    {
        static Clips clips;
        return clips.m_clips;
    }

private:
    Clips() : m_folder("stagorin-clips-")
    {
        const std::string command = std::string("/usr/bin/python3 '") + STAGORIN_SOURCE_DIR +
                                    "/tests/data/video/make-clips.py' '" + m_folder.Path().string() + "'";
        if (!RunCommand(command))
            return;
        std::ifstream list(m_folder / "clips.txt");
        std::string line;
        while (std::getline(list, line)) {
            std::istringstream fields(line);
            std::string name;
            Clip clip;
            if (!(fields >> name >> clip.width >> clip.height >> clip.rate >> clip.count))
                continue;
            clip.path = (m_folder / (name + ".mkv")).string();
            clip.frames = (m_folder / (name + ".bgr")).string();
            m_clips[name] = clip;
        }
    }

    TemporaryFolder m_folder;
    std::map<std::string, Clip> m_clips;
};

// Frame k of the clip as the opaque picture the source should show.
inline CQuorvixImage FrameOf(const Clip& clip, std::int32_t k)
{
    std::ifstream in(clip.frames, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CQuorvixImage image(clip.width, clip.height);
    const std::size_t size = std::size_t(clip.width) * clip.height * 3;
    if (bytes.size() < size * std::size_t(k + 1))
        return image;
    const auto* frame = reinterpret_cast<const std::uint8_t*>(bytes.data()) + size * std::size_t(k);
    for (std::uint32_t i = 0; i < clip.width * clip.height; ++i)
        image.SetPixelAt(i, CColourRgba(frame[3 * i + 2], frame[3 * i + 1], frame[3 * i]));
    return image;
}

// The frame of the clip the picture shows, -1 for none.
inline std::int32_t FrameShown(const Clip& clip, const CQuorvixImage& image)
{
    for (std::int32_t k = 0; k < clip.count; ++k)
        if (!FrameOf(clip, k).Differs(image))
            return k;
    return -1;
}

} // namespace videotest
