#pragma once
#include <memory>
#include <string>

namespace cv {
class Mat;
}

// Where the video source reads its frames: a video file opened by name.
// The program's source decodes with FFmpeg; tests stand in sources of their
// own (files that report odd sizes or rates, or reads that fail). Properties
// are the capture property numbers (0 position in milliseconds, 2 relative
// position, 3 width, 4 height, 5 frame rate, 7 frame count).
class CVideoFrameSource
{
public:
    static constexpr int kPositionMs = 0;
    static constexpr int kRelativePosition = 2;
    static constexpr int kWidth = 3;
    static constexpr int kHeight = 4;
    static constexpr int kFrameRate = 5;
    static constexpr int kFrameCount = 7;

    virtual ~CVideoFrameSource() = default;

    virtual bool Open(const std::string& path) = 0;
    virtual bool IsOpen() const = 0;
    virtual void Release() = 0;
    // The next frame as 8-bit blue, green, red; an empty frame at the end of
    // the file or when reading fails.
    virtual void Read(cv::Mat& frame) = 0;
    virtual double Get(int property) const = 0;
    virtual bool Set(int property, double value) = 0;

    // The module that decodes files, found through the program's library
    // path, and the function in it that makes a source.
    static constexpr const char* kDecoderModule = "libstagorin_videoio.so";
    static constexpr const char* kDecoderEntry = "StagorinMakeVideoFileSource";

    // A source over OpenCV's FFmpeg backend, from the decoder module loaded
    // on the first call; without the module, a source that opens nothing.
    static std::unique_ptr<CVideoFrameSource> MakeFileSource();
};
