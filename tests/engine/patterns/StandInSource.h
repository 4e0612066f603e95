#pragma once
// A stand-in for a video file: solid frames whose blue byte is the frame
// number. It reports the size and rate it is given and counts what the
// video source and its decoder thread ask of it.
#include "engine/patterns/VideoFrameSource.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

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
    StandInSource(std::shared_ptr<StandInRecord> record, StandInFile file);

    bool Open(const std::string& path) override;
    bool IsOpen() const override { return m_open; }
    void Release() override { m_open = false; }
    void Read(cv::Mat& frame) override;
    double Get(int property) const override;
    bool Set(int property, double value) override;

private:
    double Interval() const { return m_file.rate > 0 ? 1000.0 / m_file.rate : 40.0; }

    std::shared_ptr<StandInRecord> m_record;
    StandInFile m_file;
    bool m_open = false;
    int m_next = 0;
    double m_position = 0.0;
};

// The frame number a stand-in frame shows (its low byte), -1 for none.
int StandInFrameOf(const cv::Mat& frame);

} // namespace videotest
