// Which files the page may have the system-audio capture write. The page hands over any string, so
// the capture may only create or replace a WAV file in an existing local folder: never a file of
// another kind, never a network share, a device or a stream of another file.
#pragma once

#include "core/result.hpp"

#include <string_view>

namespace quillo {

enum class PathStyle { Posix, Windows };

#if defined(_WIN32)
inline constexpr PathStyle kNativePathStyle = PathStyle::Windows;
#else
inline constexpr PathStyle kNativePathStyle = PathStyle::Posix;
#endif

// The refusals, as the start command answers them.
namespace capture_path_error {
inline constexpr std::string_view kNul = "start_system_audio_capture: the path must not contain a NUL character";
inline constexpr std::string_view kNotLocal =
    "start_system_audio_capture: the path must be on a local drive (network, device and \\\\?\\ paths are refused)";
inline constexpr std::string_view kNotAbsolute = "start_system_audio_capture: the path must be absolute";
inline constexpr std::string_view kStream =
    "start_system_audio_capture: the path must not name an alternate data stream";
inline constexpr std::string_view kParent = "start_system_audio_capture: the path must not contain a `..` segment";
inline constexpr std::string_view kNotWav = "start_system_audio_capture: the file name must end in .wav";
inline constexpr std::string_view kNoFolder = "start_system_audio_capture: the path's folder must exist";
inline constexpr std::string_view kNotAWavFile =
    "start_system_audio_capture: the path names an existing file that is not a WAV file";
}  // namespace capture_path_error

// The rule on the text alone, for paths of either system.
Status check_capture_path_form(std::string_view utf8_path, PathStyle style);

// The whole rule for this system: the form, then the folder exists, and a file already at the
// path (followed through links) is a WAV file.
Status check_capture_path(std::string_view utf8_path);

}  // namespace quillo
