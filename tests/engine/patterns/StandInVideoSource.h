#pragma once
// A stand-in for a video file: solid frames whose blue byte is the frame
// number. It reports the size and rate it is given and counts what the
// video source and its decoder thread ask of it.
#include "engine/patterns/VideoFrameSource.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>

namespace videotest {

struct StandInRecord
{
    std::atomic<int> opens{0};
    std::atomic<int> reads{0};
    std::atomic<int> seeks{0};
    // While false, a read waits at its start (a decoder caught mid-frame).
    std::atomic<bool> readsFlow{true};
    std::atomic<bool> reading{false};

    void Reset()
    {
        opens = 0;
        reads = 0;
        seeks = 0;
    }
};

struct StandInFile
{
    double width = 4;
    double height = 2;
    double rate = 25;
    int frames = 100;
    bool failRead = false;
    // Every frame reports the file's start as its place.
    bool noPosition = false;
    std::chrono::milliseconds readTime{0};
};

class StandInSource : public CVideoFrameSource
{
public:
    StandInSource(std::shared_ptr<StandInRecord> record, StandInFile file)
        : m_record(std::move(record)), m_file(file)
    {
    }

    bool Open(const std::string&) override
    {
        ++m_record->opens;
        m_open = true;
        m_next = 0;
        m_position = 0.0;
        return true;
    }
    bool IsOpen() const override { return m_open; }
    void Release() override { m_open = false; }
    void Read(cv::Mat& frame) override
    {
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
        const int width = static_cast<int>(m_file.width) > 0 ? std::min(static_cast<int>(m_file.width), 64) : 1;
        const int height = static_cast<int>(m_file.height) > 0 ? std::min(static_cast<int>(m_file.height), 64) : 1;
        frame = cv::Mat(height, width, CV_8UC3, cv::Scalar(m_next % 256, 1, 2));
        m_position = m_file.noPosition ? 0.0 : m_next * Interval();
        ++m_next;
    }
    double Get(int property) const override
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
    bool Set(int property, double value) override
    {
        if (property == kRelativePosition) {
            m_next = static_cast<int>(value * m_file.frames);
            m_position = 0.0;
            return true;
        }
        if (property == kPositionMs) {
            ++m_record->seeks;
            m_next = static_cast<int>(std::floor(value / Interval() + 0.5));
            return true;
        }
        return false;
    }

private:
    double Interval() const { return m_file.rate > 0 ? 1000.0 / m_file.rate : 40.0; }

    std::shared_ptr<StandInRecord> m_record;
    StandInFile m_file;
    bool m_open = false;
    int m_next = 0;
    double m_position = 0.0;
};

// The frame number a stand-in frame or picture shows.
inline int StandInFrameOf(const cv::Mat& frame)
{
    return frame.empty() ? -1 : frame.at<cv::Vec3b>(0, 0)[0];
}

} // namespace videotest
