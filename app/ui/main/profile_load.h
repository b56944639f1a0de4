// Loading a named profile and applying it to the running program: window places, toolbar states,
// working folders, the video source, zoom, monitoring or schedule, title and buttons, the console
// link, the web server and the camera control. Widgets-free: it drives the program through the
// engine's seams.
#pragma once

#include <string>

namespace vorlane {

class CaptureSource;
class MainWindowControl;
class MonitoringEngine;
class PTZController;
class Settings;
class ToolWindows;
class VideoWindows;
class WebServer;
struct StartupOptions;

struct ProfileLoadTargets {
  MainWindowControl& main;
  VideoWindows& video;
  CaptureSource& capture;
  MonitoringEngine& engine;
  ToolWindows& tools;
  WebServer& web;
  PTZController& ptz;
  StartupOptions& options;
};

inline constexpr const char* kWorkingPathMessage = "The Working path is inaccessible and has been set to ";
inline constexpr const char* kNoLocalDevicesQuestion =
    "There are no local devices on the system.\r\nDo you want to configure a network device now?";
inline constexpr const char* kConnectFailedLog = "Failed to connect to the device, retrying in 30 seconds";
// Followed by the capture control's error text.
inline constexpr const char* kConnectErrorLog = "Error loading the capture source: ";
// Seconds after which the failed-connect question counts as No.
inline constexpr int kConnectQuestionTimeOut = 30;

// The failed-connect question for the capture control's error text.
std::string ConnectFailedQuestion(const std::string& error);

// Makes the named profile the running configuration. True when every step ran. False when the name
// is no bare file name (logged), when a step raised (reported for "Load" of "Settings" with the
// step's line), or when the user chose to shut down at the failed-connect question (the program
// then ends).
bool ApplyProfile(Settings& settings, const std::string& profileID, ProfileLoadTargets& targets);

}  // namespace vorlane
