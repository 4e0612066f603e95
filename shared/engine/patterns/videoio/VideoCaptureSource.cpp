// The movie decoder module: OpenCV's video module brings the image codecs and
// what they need (some hundred and fifty libraries, tens of megabytes of
// pages) into the process, so the desk loads this module when it first opens
// a movie rather than at start.
#include "engine/patterns/VideoFrameSource.h"

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

namespace {

// Files only, through the FFmpeg backend named explicitly: no other backend
// (and so no camera) is ever asked to open a name.
class CVideoCaptureSource final : public CVideoFrameSource
{
public:
    bool Open(const std::string& path) override
    {
        try {
            return m_capture.open(path, cv::CAP_FFMPEG);
        } catch (const cv::Exception&) {
            return false;
        }
    }
    bool IsOpen() const override { return m_capture.isOpened(); }
    void Release() override { m_capture.release(); }
    void Read(cv::Mat& frame) override
    {
        try {
            if (!m_capture.read(frame))
                frame.release();
        } catch (const cv::Exception&) {
            frame.release();
        }
    }
    double Get(int property) const override { return m_capture.get(property); }
    bool Set(int property, double value) override
    {
        try {
            return m_capture.set(property, value);
        } catch (const cv::Exception&) {
            return false;
        }
    }

private:
    cv::VideoCapture m_capture;
};

static_assert(CVideoFrameSource::kPositionMs == cv::CAP_PROP_POS_MSEC);
static_assert(CVideoFrameSource::kRelativePosition == cv::CAP_PROP_POS_AVI_RATIO);
static_assert(CVideoFrameSource::kWidth == cv::CAP_PROP_FRAME_WIDTH);
static_assert(CVideoFrameSource::kHeight == cv::CAP_PROP_FRAME_HEIGHT);
static_assert(CVideoFrameSource::kFrameRate == cv::CAP_PROP_FPS);
static_assert(CVideoFrameSource::kFrameCount == cv::CAP_PROP_FRAME_COUNT);

} // namespace

extern "C" __attribute__((visibility("default"))) CVideoFrameSource* StagorinMakeVideoFileSource()
{
    return new CVideoCaptureSource();
}
