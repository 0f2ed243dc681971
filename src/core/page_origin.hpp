// The page's private origin as both backends need it: which addresses belong to it, which asset
// path a request names, and the host configuration written into the injected scripts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillo {

// The scheme of the page's private origin: WebView2 intercepts http requests to the private host;
// WebKitGTK cannot intercept http, so it serves a scheme of its own.
#if defined(_WIN32)
inline constexpr std::string_view kPrivateScheme = "http";
#else
inline constexpr std::string_view kPrivateScheme = "quillo";
#endif

// Where local storage lives depends on it: never change it once shipped.
std::string private_origin(std::string_view private_host);

// The address the main window loads first.
std::string entry_url(std::string_view origin);

// Whether a document address (e.g. a message's source) belongs to `origin`:
// "http://host.evil" or "http://host:8080" is not "http://host".
bool from_origin(std::string_view document_url, std::string_view origin);

// The path of a request for `origin` without query or fragment ("/" for the bare origin), or
// nothing for any other origin.
std::optional<std::string> request_path(std::string_view url, std::string_view origin);

// What a host offers the page for recording: the label of the input device that carries what the
// computer plays (empty when none), and whether screen capture can work on this system.
struct HostMedia {
  std::string system_sound;
  bool screen_cast = true;
};

// A link into the private origin ("/privacy.html" resolves there) names a page of the public site:
// the same path there. Other addresses stay as they are; nothing when there is no public site.
std::optional<std::string> on_public_site(std::string_view url, std::string_view origin,
                                          std::string_view public_site);

// An injected script with this start's call key, service URL, origin and, when given, media written
// in; the scripts install themselves only in top-level documents of that origin.
std::string with_host_config(std::string_view script, std::string_view key, std::string_view service_url,
                             std::string_view origin, const std::optional<HostMedia>& media = std::nullopt);

}  // namespace quillo
