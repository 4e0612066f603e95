/*
 * Overwrites the fields of a settings record in place, through the reference that Values() hands
 * out. Many array entries take values built from their index, so an entry that comes back in the
 * wrong slot can be told from its neighbours. The network identity (ip, subnet, router) and the
 * presence flags stay as the caller had them.
 */
#pragma once
// A settings record with every value away from its factory value, for the
// tests that save, load, back up and restore it.
#include "engine/controllers/VessaSettings.h"

#include <string>

inline void FillAwayFromFactory(CVessaSettings& settings)
{
    CVessaSettings::SValues& v = settings.Values();
    auto address = [](const char* text) {
        CIpAddress a;
        a.Parse(text);
        return a;
    };
    v.label = "Stage left";
    v.timecodeSource = "MTC";
    v.timecodeFps = "30 FPS";
    v.autonoomPause = false;
    v.smpteFps = "24 FPS";
    v.mtcFps = "29.97 FPS";
    v.artFps = "30 FPS";
    v.rtpFps = "24 FPS";
    v.smpteEnable = false;
    v.mtcEnable = false;
    v.artEnable = true;
    v.rtpEnable = true;
    v.smpteSignal = true;
    v.artSignal = true;
    v.dmxDirection = "Output";
    v.dmxSlowDown = true;
    for (std::size_t i = 0; i < CVessaSettings::kGpiCount; ++i) {
        // Even entries differ from the "digital" of a fresh record by their capital letter alone,
        // so a comparison has to respect case.
        v.gpiMode[i] = i % 2 ? "analog" : "Digital";
        v.gpiLabel[i] = "In " + std::to_string(i + 1);
        v.gpoLabel[i] = "Out " + std::to_string(i + 1);
        // Entry 2 becomes low 0x12 and high 0xE02. The casts are needed because braces refuse the
        // narrowing from size_t.
        v.gpiCalibration[i] = {static_cast<std::uint16_t>(0x10 + i), static_cast<std::uint16_t>(0xE00 + i)};
    }
    v.latitude = 51.5f;
    v.longitude = -0.12f;
    v.timeserver = address("10.0.0.9");
    v.tcpPort = 7100;
    v.udpPort = 7200;
    v.oscPort = 9000;
    v.baudrate = 38400;
    v.databits = 7;
    v.stopbits = 2;
    v.parity = "Even";
    v.utc = -3;
    v.daylightSavingTimeMode = "Europe";
    v.sunriseOffset = "00:15";
    v.sunsetOffset = "-00:20";
    v.artnetSubnetIn = {1, 2, 3, 4};
    v.artnetSubnetOut = {5, 6, 7, 8};
    v.sacnIn = {"11", "12", "13", "14"};
    v.sacnOut = {"21", "22", "23", "24"};
    v.artnetEnabledOutA = true;
    v.artnetDestination = address("10.255.255.255");
    v.duplicate = true;
    v.timecodeOutputMtc = true;
    v.timecodeOutputOsc = true;
    v.timecodeOutputArtnet = true;
    v.forward = true;
    v.kinetOut = {"1", "2", "3", "4"};
    v.service = "Stagorin";
    v.rtpMidiServer = true;
    v.throughput = true;
    v.shareAnalytics = true;
    v.alllowMaster = true;
    for (std::size_t i = 0; i < 4; ++i) {
        // Ports run from 8100 for entry 0 to 8103 for entry 3. The temporary string lives until
        // the call returns, so c_str() stays valid.
        v.oscOut[i] = address(("10.0.1." + std::to_string(i + 1) + ":" + std::to_string(8100 + i)).c_str());
        v.slaves[i] = address(("10.0.2." + std::to_string(i + 1)).c_str());
        v.startTime[i] = CTime(static_cast<int>(6 + i), 30, 0);
        // Hours run from 20 to 23, which keeps the last entry inside the day.
        v.finishTime[i] = CTime(static_cast<int>(20 + i), 45, 10);
        v.startDate[i] = CDate(2026, 3, static_cast<unsigned>(1 + i));
        v.finishDate[i] = CDate(2026, 10, static_cast<unsigned>(20 + i));
        v.startTimeUsed[i] = v.finishTimeUsed[i] = v.startDateUsed[i] = v.finishDateUsed[i] = true;
    }
}
