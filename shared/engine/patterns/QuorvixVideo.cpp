/*
 * Plays a movie file into the pixels of an image. OpenFile and Configure read the first frame in
 * the calling thread, then hand the source to a CMovieDecoder. Advance moves the play clock,
 * TakeDueFrame collects the frame that is due, and Update turns it into pixels. The decoder has
 * the source to itself while it exists, so it is destroyed before the source is used here again.
 * Separate flags for a new frame, changed settings and a changed size tell Update whether a
 * conversion is needed.
 */
#include "engine/patterns/QuorvixVideo.h"

#include "engine/patterns/MovieDecoder.h"
#include "engine/patterns/VideoFrameSource.h"
#include "utils/log/LogMessage.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

// Defined here so that the header needs no OpenCV types.
struct CQuorvixVideo::Frames
{
    // The frame being converted, at the image's size (blue, green, red).
    cv::Mat working;
    // The latest frame taken from the file.
    cv::Mat decoded;
};

namespace {

// A capture property as a whole, non-negative number; 0 for what is not one.
std::uint64_t WholeOf(double value)
{
    if (!std::isfinite(value) || value <= 0.0)
        return 0;
    // The cap keeps the conversion defined, since a double beyond the range of the integer type
    // must not be cast to it.
    if (value >= 1e18)
        return static_cast<std::uint64_t>(1e18);
    return static_cast<std::uint64_t>(std::trunc(value));
}

std::int32_t SmallWholeOf(double value)
{
    // The limit is applied in 64 bits, before narrowing: 3000000000 becomes 2147483647, and a rate
    // of 29.97 becomes 29.
    return static_cast<std::int32_t>(std::min<std::uint64_t>(WholeOf(value), std::numeric_limits<std::int32_t>::max()));
}

bool SamePath(const std::string& a, const std::string& b)
{
    // Compared as paths, a//b equals a/b; the comparison does not consult the file system.
    return std::filesystem::path(a) == std::filesystem::path(b);
}

} // namespace

CQuorvixVideo::CQuorvixVideo()
    : CQuorvixVideo(CVideoFrameSource::MakeFileSource())
{
}

CQuorvixVideo::CQuorvixVideo(std::unique_ptr<CVideoFrameSource> source)
    : m_source(std::move(source))
    , m_frames(std::make_unique<Frames>())
{
    // Close uses m_frames, which the initialiser list has already made. It also releases a source
    // that was handed over open.
    Close();
}

CQuorvixVideo::~CQuorvixVideo()
{
    Close();
}

bool CQuorvixVideo::IsOpen() const
{
    // The decoder's thread alone asks the source while it runs.
    return m_decoder || (m_source && m_source->IsOpen());
}

void CQuorvixVideo::Close()
{
    // Once the decoder is gone, IsOpen asks the source itself, so the release below happens just
    // when there is something open.
    m_decoder.reset();
    if (IsOpen())
        m_source->Release();
    m_frames->working.release();
    m_frames->decoded.release();
    m_frameChanged = true;
    m_sourceName.clear();
    m_frameCount = 0;
    m_frameRate = 0;
    m_playMs = 0;
}

void CQuorvixVideo::LogOnce(std::string& noted, const std::string& path, const std::string& text)
{
    // One path is remembered, so a retry of the same path is silent, while a different path in
    // between makes the first one log again.
    if (noted == path)
        return;
    noted = path;
    LogMessage("Video", text, 1);
}

void CQuorvixVideo::OpenFile(const std::string& path)
{
    if (SamePath(path, m_sourceName) || !m_source)
        return;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status))
        return;
    // A FIFO would block the engine thread and a device node could be a
    // camera: only plain files are played.
    if (!std::filesystem::is_regular_file(status)) {
        LogOnce(m_refusedPath, path, "Not a regular file, not played: " + path);
        return;
    }
    Close();
    if (m_source->Open(path) && Configure()) {
        m_sourceName = path;
        // Forgetting the failed path lets it be logged again if it fails after a file has played.
        m_failedPath.clear();
        return;
    }
    // The source name is empty after a failure, so the next call with this path tries again.
    LogOnce(m_failedPath, path, "Cannot play video file: " + path);
}

bool CQuorvixVideo::Configure()
{
    m_decoder.reset();
    if (!IsOpen()) {
        Close();
        return false;
    }
    const std::uint64_t height = WholeOf(m_source->Get(CVideoFrameSource::kHeight));
    const std::uint64_t width = WholeOf(m_source->Get(CVideoFrameSource::kWidth));
    // A size that is negative, not finite or below 1 has become 0 in WholeOf and is refused here
    // too. Close discards what was opened.
    if (width == 0 || height == 0 || width >= kMaxSide || height >= kMaxSide) {
        Close();
        return false;
    }
    m_frameRate = SmallWholeOf(m_source->Get(CVideoFrameSource::kFrameRate));
    m_frameCount = SmallWholeOf(m_source->Get(CVideoFrameSource::kFrameCount));
    m_movieWidth = static_cast<std::uint32_t>(width);
    m_movieHeight = static_cast<std::uint32_t>(height);
    // An image without pixels grows opaque black, as a larger one does.
    const bool empty = GetPixelCount() == 0;
    Resize(m_movieWidth, m_movieHeight, false);
    if (empty)
        Fill(CColourRgba(), false);
    // The first frame is read here, so that an open file has a picture at
    // once and a file that cannot be read ends at once; the decoder reads
    // on from there.
    std::uint64_t firstMs = 0;
    if (!CMovieDecoder::ReadFrame(*m_source, m_frames->decoded, firstMs)) {
        // The result is still true, so OpenFile records the path even though no picture could be
        // read.
        EndOfFile();
        return true;
    }
    m_frameChanged = true;
    const std::uint64_t rate = m_frameRate > 0 ? static_cast<std::uint64_t>(m_frameRate) : kFallbackFrameRate;
    // The last argument is the time per frame in whole milliseconds: 40 at a rate of 25, 34 at 29.
    // A rate of 0 has been replaced by the fallback, so the division is defined.
    m_decoder = std::make_unique<CMovieDecoder>(*m_source, firstMs, 1000 / rate);
    return true;
}

void CQuorvixVideo::Rewind()
{
    if (!m_decoder) {
        if (IsOpen())
            m_source->Set(CVideoFrameSource::kRelativePosition, 0.0);
        // After the end of a movie the source is closed, so Configure calls Close and empties the
        // source name; the next OpenFile then opens the file from its start.
        Configure();
        return;
    }
    Resize(m_movieWidth, m_movieHeight, false);
    m_decoder->Restart(m_playMs);
}

void CQuorvixVideo::SetLoop(bool repeat)
{
    if (repeat == m_repeat)
        return;
    m_repeat = repeat;
    // Zero seconds leave the clock where it is and just collect a frame that is due.
    if (repeat)
        Advance(0.0f);
}

void CQuorvixVideo::SetTurn(float turn)
{
    if (turn == m_turn)
        return;
    m_turn = turn;
    m_settingsChanged = true;
}

void CQuorvixVideo::SetBlur(float blur)
{
    if (blur == m_blur)
        return;
    m_blur = blur;
    m_settingsChanged = true;
}

void CQuorvixVideo::Advance(float seconds)
{
    if (!IsOpen())
        return;
    const float milliseconds = seconds * 1000.0f;
    // NaN, infinite and negative times are ignored, so the clock cannot run backwards; 0.5 seconds
    // add 500.
    if (std::isfinite(milliseconds) && milliseconds > 0.0f)
        m_playMs += static_cast<std::uint64_t>(std::trunc(milliseconds));
    TakeDueFrame();
}

void CQuorvixVideo::TakeDueFrame()
{
    if (!m_decoder)
        return;
    switch (m_decoder->Take(m_playMs, m_frames->decoded)) {
    case CMovieDecoder::ETake::kNothing:
        break;
    case CMovieDecoder::ETake::kFrame:
        m_frameChanged = true;
        break;
    // EndOfFile destroys the decoder, so m_decoder must not be used after this call.
    case CMovieDecoder::ETake::kEnd:
        EndOfFile();
        break;
    }
}

// Ends playback but leaves the pixels, so the last picture stays visible. With repeat on,
// Configure finds the released source closed and calls Close, which empties m_sourceName; the next
// OpenFile therefore opens the same path afresh. With repeat off the name stays, and OpenFile
// returns early for that path.
void CQuorvixVideo::EndOfFile()
{
    m_decoder.reset();
    m_frames->decoded.release();
    m_frameChanged = true;
    m_source->Release();
    m_playMs = 0;
    if (m_repeat)
        Configure();
}

bool CQuorvixVideo::WaitForDecoder(std::chrono::milliseconds limit)
{
    return !m_decoder || m_decoder->WaitUntilIdle(limit);
}

bool CQuorvixVideo::WaitForDueFrame(std::chrono::milliseconds limit)
{
    return m_decoder && m_decoder->WaitUntilDue(limit);
}

void CQuorvixVideo::Update()
{
    TakeDueFrame();
    const cv::Mat& decoded = m_frames->decoded;
    // Without a frame the pixels stay as they were, and the flags stay set for a later call.
    if (!IsOpen() || decoded.empty() || decoded.total() == 0)
        return;
    if (!m_frameChanged && !m_settingsChanged && !m_sizeChanged)
        return;
    // At equal size and without blur, working merely shares the pixels of decoded, which saves a
    // copy. Blur writes in place and would spoil the decoded frame for the next conversion, so it
    // needs pixels of its own.
    cv::Mat& working = m_frames->working;
    const int width = GetWidth();
    const int height = GetHeight();
    if (width == 0 || height == 0)
        working.release();
    else if (decoded.cols == width && decoded.rows == height && m_blur == 0.0f)
        // Turning makes a new frame; only blurring works in place.
        working = decoded;
    else if (decoded.cols == width && decoded.rows == height) {
        // An earlier pass without blur may have left both sharing one buffer. Releasing drops only
        // the reference held by working, so that copyTo allocates a new buffer.
        if (working.data == decoded.data)
            working.release();
        decoded.copyTo(working);
    } else
        cv::resize(decoded, working, cv::Size(width, height), 0.0, 0.0, cv::INTER_LINEAR);
    RotateByTurn(m_turn);
    BlurFrame(m_blur);
    CopyFrameToImage();
    // The flags are cleared only after a full conversion.
    m_frameChanged = false;
    m_settingsChanged = false;
    m_sizeChanged = false;
}

// Compares the sizes before and after, so a request that changes nothing does not cause a
// conversion.
void CQuorvixVideo::Resize(std::uint32_t width, std::uint32_t height, bool discard)
{
    const std::uint16_t oldWidth = GetWidth();
    const std::uint16_t oldHeight = GetHeight();
    CQuorvixImage::Resize(width, height, discard);
    if (GetWidth() != oldWidth || GetHeight() != oldHeight)
        m_sizeChanged = true;
}

void CQuorvixVideo::RotateByTurn(double turn)
{
    cv::Mat& working = m_frames->working;
    if (working.empty() || turn == 0.0 || !std::isfinite(turn))
        return;
    const cv::Point2f centre(static_cast<float>(working.cols / 2), static_cast<float>(working.rows / 2));
    // The turn is a fraction of a full circle, so 0.25 is 90 degrees, counter-clockwise in OpenCV.
    // The frame keeps its size: corners that leave it are cut off and uncovered areas become
    // black.
    const cv::Mat rotation = cv::getRotationMatrix2D(centre, turn * 360.0, 1.0);
    cv::Mat turned;
    cv::warpAffine(working, turned, rotation, working.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                   cv::Scalar::all(0));
    working = turned;
}

int CQuorvixVideo::GetSourceKind() const
{
    return kSourceKind;
}

void CQuorvixVideo::BlurFrame(float amount)
{
    cv::Mat& working = m_frames->working;
    if (working.empty() || amount == 0.0f || !std::isfinite(amount))
        return;
    // At 1920 by 1080 the reach is 10, so an amount of 0.5 gives k = 5 and a side of 11. The form
    // 2k + 1 keeps the side odd, as GaussianBlur requires. Amounts above 1 count as 1, and
    // negative ones end at the test of k.
    const int reach = std::min(std::max(GetWidth() / 2, GetHeight() / 2), 10);
    const float k = std::trunc(static_cast<float>(reach) * std::min(amount, 1.0f));
    if (!(k > 0.0f))
        return;
    const int side = 2 * static_cast<int>(k) + 1;
    cv::GaussianBlur(working, working, cv::Size(side, side), 0.0, 0.0, cv::BORDER_REFLECT_101);
}

void CQuorvixVideo::CopyFrameToImage()
{
    Fill(CColourRgba(), false);
    const cv::Mat& working = m_frames->working;
    if (working.empty())
        return;
    // The smaller of both sizes keeps the loops inside the frame and the image; pixels beyond the
    // frame keep the black of the fill.
    const int rows = std::min<int>(working.rows, GetHeight());
    const int columns = std::min<int>(working.cols, GetWidth());
    for (int i = 0; i < rows; ++i) {
        const std::uint8_t* bytes = working.ptr<std::uint8_t>(i);
        CColourRgba* row = GetRow(static_cast<std::uint32_t>(i));
        // OpenCV stores blue first, so the three bytes are read in reverse order.
        for (int j = 0; j < columns; ++j)
            row[j] = CColourRgba(bytes[3 * j + 2], bytes[3 * j + 1], bytes[3 * j]);
    }
}
