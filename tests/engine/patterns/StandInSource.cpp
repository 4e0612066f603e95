/*
 * Acts as a video file without decoding anything: a frame number is set by Open and Set, and Read
 * paints a solid frame from it and then steps it on. The calls are counted in a record shared with
 * the test, which can also hold a read back through that record.
 */
#include "StandInSource.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <thread>

namespace videotest {

StandInSource::StandInSource(std::shared_ptr<StandInRecord> record, StandInFile file)
    : m_record(std::move(record)), m_file(file)
{
}

bool StandInSource::Open(const std::string&)
{
    ++m_record->opens;
    m_open = true;
    m_next = 0;
    m_position = 0.0;
    return true;
}

void StandInSource::Read(cv::Mat& frame)
{
    // Raised before the wait, so a test can tell that a read is being held.
    m_record->reading = true;
    while (!m_record->readsFlow)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (m_file.readTime.count() > 0)
        std::this_thread::sleep_for(m_file.readTime);
    ++m_record->reads;
    m_record->reading = false;
    if (m_file.failRead || m_next >= m_file.frames) {
        frame.release();
        return;
    }
    // The frame's real size is kept between 1 and 64, so a reported width of 5119 costs little
    // memory.
    const int width = static_cast<int>(m_file.width) > 0 ? std::min(static_cast<int>(m_file.width), 64) : 1;
    const int height = static_cast<int>(m_file.height) > 0 ? std::min(static_cast<int>(m_file.height), 64) : 1;
    frame = cv::Mat(height, width, CV_8UC3, cv::Scalar(m_next % 256, 1, 2));
    // Taken before the number steps on: at 25 frames a second, frame 3 reports 120 ms.
    m_position = m_file.noPosition ? 0.0 : m_next * Interval();
    ++m_next;
}

double StandInSource::Get(int property) const
{
    switch (property) {
    case kPositionMs:
        return m_position;
    case kWidth:
        return m_file.width;
    case kHeight:
        return m_file.height;
    case kFrameRate:
        return m_file.rate;
    case kFrameCount:
        return m_file.frames;
    default:
        return 0.0;
    }
}

bool StandInSource::Set(int property, double value)
{
    if (property == kRelativePosition) {
        m_next = static_cast<int>(value * m_file.frames);
        m_position = 0.0;
        return true;
    }
    if (property == kPositionMs) {
        ++m_record->seeks;
        // Rounds to the nearest frame: at 40 ms each, 1019 ms gives frame 25 and 1020 ms gives 26.
        m_next = static_cast<int>(std::floor(value / Interval() + 0.5));
        return true;
    }
    return false;
}

int StandInFrameOf(const cv::Mat& frame)
{
    return frame.empty() ? -1 : frame.at<cv::Vec3b>(0, 0)[0];
}

} // namespace videotest
