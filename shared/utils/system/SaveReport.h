#pragma once
// What the saves of the files the operator keeps (the options, the show) came
// to, so that a failing save is never silent: the terminal is told, the user
// interface can be, and the program's exit status says whether the last save
// of any of them failed. Safe to call from any thread.
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Records the result of one save of the file. The first failure of a file,
// and the first again after it saved, is written on the terminal as
// "Cannot save <path>: <reason>" and handed to the listener.
void ReportSave(const std::string& path, bool saved, const std::string& reason = std::string());

// The files whose last save failed, with the reason, in the order they first failed.
std::vector<std::pair<std::string, std::string>> GetFailingSaves();

// Called (on the saving thread, outside the report's lock) with the path and
// the reason of each failure the terminal is told of; empty to stop.
using SaveFailureListener = std::function<void(const std::string& path, const std::string& reason)>;
void SetSaveFailureListener(SaveFailureListener listener);

// Forgets every result (a test's fresh start).
void ClearSaveReport();
