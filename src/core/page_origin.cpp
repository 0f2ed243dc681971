/*
 * Compares addresses with the origin as text and fills the host configuration into scripts. The
 * origin check, the request path and the public-site mapping all go through after_origin(), so
 * they agree on what belongs to the origin.
 */
#include "core/page_origin.hpp"

#include <nlohmann/json.hpp>

namespace quillo {
namespace {

constexpr std::string_view kConfigToken = "__QUILLO_HOST_CONFIG__";

// The rest of the address after the origin when it is the origin's own: empty or starting with
// '/', '?' or '#'.
std::optional<std::string_view> after_origin(std::string_view url, std::string_view origin) {
  if (!url.starts_with(origin)) return std::nullopt;
  const std::string_view rest = url.substr(origin.size());
  if (!rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#') return std::nullopt;
  return rest;
}

}  // namespace

std::string private_origin(std::string_view private_host) {
  return std::string(kPrivateScheme) + "://" + std::string(private_host);
}

std::string entry_url(std::string_view origin) { return std::string(origin) + "/index.html"; }

bool from_origin(std::string_view document_url, std::string_view origin) {
  return after_origin(document_url, origin).has_value();
}

std::optional<std::string> request_path(std::string_view url, std::string_view origin) {
  const auto rest = after_origin(url, origin);
  if (!rest) return std::nullopt;
  // With neither mark present the search gives npos and substr keeps everything. A rest of
  // "/a?b#c" gives "/a"; "?b" gives an empty path, answered as "/".
  const std::string_view path = rest->substr(0, rest->find_first_of("?#"));
  return path.empty() ? std::string("/") : std::string(path);
}

std::optional<std::string> on_public_site(std::string_view url, std::string_view origin,
                                          std::string_view public_site) {
  const auto rest = after_origin(url, origin);
  if (!rest) return std::string(url);
  if (public_site.empty()) return std::nullopt;
  while (public_site.ends_with('/')) public_site.remove_suffix(1);
  // The rest brings its own slash, which is why trailing ones were removed: "/" plus
  // "/privacy.html" would double it. Query and fragment are kept.
  return std::string(public_site) + std::string(*rest);
}

std::string with_host_config(std::string_view script, std::string_view key, std::string_view service_url,
                             std::string_view origin, const std::optional<HostMedia>& media) {
  // Serializing through the JSON library escapes quotes and backslashes, so a value containing
  // them stays inside its string.
  nlohmann::json fields{{"key", key}, {"serviceUrl", service_url}, {"origin", origin}};
  if (media) fields["media"] = {{"systemSound", media->system_sound}, {"screenCast", media->screen_cast}};
  const std::string config = fields.dump();
  std::string source(script);
  // Replaces every token. The search resumes after the inserted text, so a value that itself
  // contains the token is not expanded again and the loop ends.
  for (auto at = source.find(kConfigToken); at != std::string::npos;
       at = source.find(kConfigToken, at + config.size())) {
    source.replace(at, kConfigToken.size(), config);
  }
  return source;
}

}  // namespace quillo
