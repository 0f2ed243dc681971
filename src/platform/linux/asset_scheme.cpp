/*
 * Answers requests for the private scheme from the asset store. Each request is parsed, matched
 * against the host and looked up by path, then finished once, with either an error or a stream and
 * its headers. The state made at registration serves all requests of that web context.
 */
#include "platform/linux/asset_scheme.hpp"

#include "platform/linux/gtk_util.hpp"

#include <libsoup/soup.h>

#include <string_view>
#include <vector>

namespace quillo::linux_shell {
namespace {

// The host is a copy, but the store is only borrowed and must outlive the registration.
struct SchemeState {
  std::string host;
  const AssetStore* store;
};

void finish_with_error(WebKitURISchemeRequest* request, const std::string& message) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void on_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto* state = static_cast<const SchemeState*>(data);
  // Only the private host is ours; any other host of the scheme gets nothing.
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  // The flag keeps percent-encoding in the path, so "/a%20b" reaches the store as written. An
  // address that fails to parse gives null and is treated as a foreign host.
  GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_ENCODED, nullptr);
  const bool ours = parsed != nullptr && g_uri_get_host(parsed) != nullptr &&
                    state->host == g_uri_get_host(parsed);
  // Copied because the parsed address owns its path and is released on the next line. The query is
  // not part of it.
  const std::string path = ours ? g_uri_get_path(parsed) : "";
  if (parsed != nullptr) g_uri_unref(parsed);
  if (!ours) return finish_with_error(request, "asset not found: " + std::string(uri));

  auto answer = state->store->answer(path);
  if (!answer) return finish_with_error(request, answer.error());

  AssetResponse response = std::move(answer).value();
  // The bytes move into the stream without a copy and are freed with it.
  auto* body = new std::vector<unsigned char>(std::move(response.body));
  // From here the byte object owns the vector; its free function deletes it when the last
  // reference goes.
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(),
      [](gpointer owner) { delete static_cast<std::vector<unsigned char>*>(owner); }, body);
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  const auto length = static_cast<gint64>(g_bytes_get_size(bytes));
  // The stream holds its own reference, so this drops only the local one and the data stays alive
  // for reading.
  g_bytes_unref(bytes);

  const std::string mime(response.mime);
  WebKitURISchemeResponse* reply = webkit_uri_scheme_response_new(stream.get(), length);
  webkit_uri_scheme_response_set_status(reply, 200, "OK");
  webkit_uri_scheme_response_set_content_type(reply, mime.c_str());
  // Without explicit headers fetch() sees no Content-Type.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", mime.c_str());
  // A cached copy must be revalidated before it is used again.
  soup_message_headers_append(headers, "Cache-Control", "no-cache");
  if (!response.content_security_policy.empty()) {
    const std::string policy(response.content_security_policy);
    soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(reply, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, reply);
  // Drops the local reference once the request has been given the reply.
  g_object_unref(reply);
}

}  // namespace

void register_asset_scheme(WebKitWebContext* web_context, const char* scheme,
                           const std::string& host, const AssetStore& store) {
  // The context deletes the state through the last argument when it no longer needs the handler,
  // so nothing here frees it.
  webkit_web_context_register_uri_scheme(
      web_context, scheme, on_request, new SchemeState{host, &store},
      [](gpointer state) { delete static_cast<SchemeState*>(state); });
}

}  // namespace quillo::linux_shell
