// Written against the WebView2 SDK's WebView2.h, restored at build time.
#include "platform/windows/webview_host.hpp"

#include "core/navigation_rule.hpp"
#include "core/page_message.hpp"
#include "core/page_origin.hpp"
#include "platform/windows/com_handler.hpp"
#include "platform/windows/win_text.hpp"
#include "platform/windows/window_theme.hpp"

#include <WebView2.h>
#include <shlwapi.h>
#include <wrl/client.h>

#include <nlohmann/json.hpp>

#include <span>

namespace quillo::windows_shell {
namespace {

using Microsoft::WRL::ComPtr;

// A string the SDK hands out, freed with CoTaskMemFree.
struct SdkString {
  // Getters write through its address. It starts as null because CoTaskMemFree accepts null, which
  // covers a getter that failed. Use a new SdkString for each getter: a second write would lose
  // the first pointer. Hand it on by reference, since a copy would free the same memory again.
  LPWSTR text = nullptr;
  ~SdkString() { CoTaskMemFree(text); }
  std::string utf8() const { return text != nullptr ? narrow(text) : std::string(); }
};

// Adapts the WebView2 controller to the interface the main window knows. Its reference keeps the
// controller alive after the creation callback has returned.
class EdgeWebView final : public WebView {
 public:
  explicit EdgeWebView(ComPtr<ICoreWebView2Controller> controller) : controller_(std::move(controller)) {}
  // Closing explicitly ends the view now, even while a pending reply still holds a COM reference
  // to it.
  ~EdgeWebView() override { controller_->Close(); }
  void resize(const RECT& bounds) override { controller_->put_Bounds(bounds); }
  // The view cannot see its parent move by itself, and needs to know in order to place its own
  // popups and dialogs.
  void parent_moved() override { controller_->NotifyParentWindowPositionChanged(); }
  void focus() override { controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC); }

 private:
  ComPtr<ICoreWebView2Controller> controller_;
};

// Shared by the steps of the asynchronous start and the handlers they register.
struct Session {
  // A copy, but its context, bridge and open_link pointers still refer to the caller's objects.
  WebViewStart start;
  std::string origin;
  std::function<void(std::unique_ptr<WebView>)> ready;
  std::function<void(std::string)> failed;
  // Null until the environment callback fills it in; response() and create_controller depend on
  // it.
  ComPtr<ICoreWebView2Environment> environment;
};

// Error 0x80070002 gets a message the user can act on; other codes are reported with the step that
// failed.
std::string start_failure(std::string_view step, HRESULT result) {
  if (result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) return "the Microsoft Edge WebView2 runtime is not installed";
  return hresult_failure(step, result);
}

ComPtr<ICoreWebView2WebResourceResponse> response(Session& session, int status, const wchar_t* reason,
                                                  std::string_view mime, std::span<const unsigned char> body,
                                                  std::string_view content_security_policy = {}) {
  ComPtr<IStream> content;
  // Attach takes over the reference that SHCreateMemStream returns, where an assignment would add
  // a second one and leak. The stream copies the bytes, so body need only last for this call.
  content.Attach(SHCreateMemStream(body.data(), static_cast<UINT>(body.size())));
  // Headers are separated by CRLF with none after the last. With no-cache, the view must
  // revalidate a stored copy before using it again.
  std::wstring headers = L"Content-Type: " + widen(mime) + L"\r\nCache-Control: no-cache";
  if (!content_security_policy.empty()) headers += L"\r\nContent-Security-Policy: " + widen(content_security_policy);
  ComPtr<ICoreWebView2WebResourceResponse> answer;
  session.environment->CreateWebResourceResponse(content.Get(), status, reason, headers.c_str(), &answer);
  return answer;
}

// Answers requests under the private origin from the embedded assets. A known path gets status 200
// with the asset's type and policy, an unknown one gets 404 with the lookup's error as plain text.
void serve_assets(const std::shared_ptr<Session>& session, ICoreWebView2& view) {
  // WebView2 raises the event below only for addresses matching a filter, so without this line the
  // handler would not run.
  view.AddWebResourceRequestedFilter(widen(session->origin + "/*").c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  EventRegistrationToken token{};
  view.add_WebResourceRequested(
      make_handler<ICoreWebView2WebResourceRequestedEventHandler>(
          IID_ICoreWebView2WebResourceRequestedEventHandler,
          [session](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) -> HRESULT {
            ComPtr<ICoreWebView2WebResourceRequest> request;
            SdkString uri;
            // Returning S_OK without setting a response leaves the request to WebView2's normal
            // handling, here and when the address yields no path.
            if (FAILED(args->get_Request(&request)) || FAILED(request->get_Uri(&uri.text))) return S_OK;
            const auto path = request_path(uri.utf8(), session->origin);
            if (!path) return S_OK;
            auto answer = session->start.context->assets.answer(*path);
            if (answer) {
              const AssetResponse& asset = answer.value();
              return args->put_Response(response(*session, 200, L"OK", asset.mime, asset.body, asset.content_security_policy).Get());
            }
            const std::string& message = answer.error();
            // The text is viewed as bytes without copying; answer owns it and lives until the
            // handler returns.
            const auto* bytes = reinterpret_cast<const unsigned char*>(message.data());
            return args->put_Response(
                response(*session, 404, L"Not Found", "text/plain; charset=utf-8", {bytes, message.size()}).Get());
          })
          .Get(),
      &token);
}

// Acts on one message from the page. A link goes to open_link and ends there; a bridge call is
// dispatched, and its answer is posted back under the id the page sent. A message that
// read_page_message rejects is dropped without a reply.
void on_message(const std::shared_ptr<Session>& session, ICoreWebView2* view, const std::string& text) {
  // Malformed JSON gives a discarded value instead of an exception, which must not escape through
  // the COM callback that led here.
  const auto parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  const auto message = read_page_message(parsed, session->start.bridge->key());
  if (!message) return;
  if (const auto* link = std::get_if<LinkToOpen>(&*message)) return (*session->start.open_link)(link->url);
  // The reply may run after this function has returned, so it owns all it needs: a share of the
  // session, a counted reference to the view and a copy of the id. With links handled above, the
  // message must be a BridgeCall; std::get would throw for another kind.
  session->start.bridge->dispatch(
      text, [session, target = ComPtr<ICoreWebView2>(view), id = std::get<BridgeCall>(*message).id](
                const std::string& answer) {
        // A capture command answers later; by then the view may show a page of another origin.
        SdkString current;
        if (FAILED(target->get_Source(&current.text)) || !from_origin(current.utf8(), session->origin)) return;
        target->PostWebMessageAsJson(widen(reply_text(id, answer)).c_str());
      });
}

void receive_messages(const std::shared_ptr<Session>& session, ICoreWebView2& view) {
  EventRegistrationToken token{};
  view.add_WebMessageReceived(
      make_handler<ICoreWebView2WebMessageReceivedEventHandler>(
          IID_ICoreWebView2WebMessageReceivedEventHandler,
          [session](ICoreWebView2* sender, ICoreWebView2WebMessageReceivedEventArgs* args) -> HRESULT {
            SdkString source;
            SdkString json;
            // The sender's origin is checked before the message is read, so a document from
            // elsewhere never reaches the bridge.
            if (FAILED(args->get_Source(&source.text)) || !from_origin(source.utf8(), session->origin)) return S_OK;
            if (FAILED(args->get_WebMessageAsJson(&json.text))) return S_OK;
            on_message(session, sender, json.utf8());
            return S_OK;
          })
          .Get(),
      &token);
}

// Does nothing for other verdicts, so callers may pass any verdict and decide separately whether
// the view itself navigates.
void hand_to_system(const Session& session, Navigation verdict, const SdkString& uri) {
  if (verdict == Navigation::HandToSystem) (*session.start.open_link)(uri.utf8());
}

// Links and popups follow the same rule as on Linux; a crashed page is loaded again rather than
// leaving a blank window.
void guard_navigation(const std::shared_ptr<Session>& session, ICoreWebView2& view) {
  // Receives each registration in turn and is then dropped: a token serves only to remove a
  // handler, and these stay for the life of the view.
  EventRegistrationToken token{};
  view.add_NavigationStarting(
      make_handler<ICoreWebView2NavigationStartingEventHandler>(
          IID_ICoreWebView2NavigationStartingEventHandler,
          [session](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) -> HRESULT {
            SdkString uri;
            BOOL user_initiated = FALSE;
            if (FAILED(args->get_Uri(&uri.text)) || FAILED(args->get_IsUserInitiated(&user_initiated))) {
              // A navigation that cannot be judged is cancelled, not let through.
              return args->put_Cancel(TRUE);
            }
            const Navigation verdict = judge_navigation(uri.utf8(), user_initiated != FALSE);
            // Any other verdict cancels. For HandToSystem the address opens outside the
            // application while the view stays on its current page.
            if (verdict == Navigation::Show) return S_OK;
            hand_to_system(*session, verdict, uri);
            return args->put_Cancel(TRUE);
          })
          .Get(),
      &token);
  view.add_NewWindowRequested(
      make_handler<ICoreWebView2NewWindowRequestedEventHandler>(
          IID_ICoreWebView2NewWindowRequestedEventHandler,
          [session](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) -> HRESULT {
            // Handled, with no new view given: WebView2 makes no window at all.
            args->put_Handled(TRUE);
            SdkString uri;
            BOOL user_initiated = FALSE;
            // The request is already marked handled, so returning here opens nothing.
            if (FAILED(args->get_Uri(&uri.text)) || FAILED(args->get_IsUserInitiated(&user_initiated))) return S_OK;
            hand_to_system(*session, judge_new_window(uri.utf8(), user_initiated != FALSE), uri);
            return S_OK;
          })
          .Get(),
      &token);
  view.add_ProcessFailed(
      make_handler<ICoreWebView2ProcessFailedEventHandler>(
          IID_ICoreWebView2ProcessFailedEventHandler,
          [session](ICoreWebView2* sender, ICoreWebView2ProcessFailedEventArgs* args) -> HRESULT {
            COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
            if (FAILED(args->get_ProcessFailedKind(&kind))) return S_OK;
            switch (kind) {
              case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED:
              case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE:
                // The view outlives its render process, so a reload is enough to start the page
                // again.
                return sender->Reload();
              case COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED:
                // The view is gone with its browser process and cannot come back in this window.
                session->failed("the Microsoft Edge WebView2 browser process ended");
                return S_OK;
              default:
                return S_OK;  // helper processes: WebView2 restarts them itself
            }
          })
          .Get(),
      &token);
}

// The page is loaded only once both scripts are in place for its first document.
void inject_scripts_then_load(const std::shared_ptr<Session>& session, const ComPtr<ICoreWebView2>& view) {
  // These references serve only the calls made in this function. The completion handlers run later
  // and hold the session instead.
  const EmbeddedContext& context = *session->start.context;
  const Bridge& bridge = *session->start.bridge;
  // Counts the scripts still to be registered and must match the list below. Two successes take it
  // 2, 1, 0, and the second one navigates. A failure sets it to -1, so a later success makes it -2
  // and the page is never loaded with a script missing. It is shared because both handlers outlive
  // this function.
  auto waiting = std::make_shared<int>(2);
  for (std::string_view script : {context.bridge_script, context.link_script}) {
    // Registration applies to documents created afterwards, which is why navigation waits for it.
    // Each script is given the bridge key, the service address and the origin first.
    view->AddScriptToExecuteOnDocumentCreated(
        widen(with_host_config(script, bridge.key(), context.service_url, session->origin)).c_str(),
        make_handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
            IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
            [session, view, waiting](HRESULT result, LPCWSTR) -> HRESULT {
              if (FAILED(result)) {
                *waiting = -1;
                session->failed(hresult_failure("injecting the page scripts", result));
              } else if (--*waiting == 0) {
                view->Navigate(widen(entry_url(session->origin)).c_str());
              }
              return S_OK;
            })
            .Get());
  }
}

// Until the page paints, the view shows its default background: the page's own colour rather than
// a white flash.
void show_page_background(ICoreWebView2Controller& controller) {
  ComPtr<ICoreWebView2Controller2> controller2;
  // A runtime without this newer interface keeps its default background; the start goes on.
  if (FAILED(controller.QueryInterface(IID_ICoreWebView2Controller2, &controller2))) return;
  const COLORREF colour = kPageBackground;
  // WebView2 wants alpha, red, green, blue, while a COLORREF keeps red in its lowest byte, so the
  // parts are taken out one by one: 0x0f, 0x11, 0x15 become {255, 15, 17, 21}, fully opaque.
  controller2->put_DefaultBackgroundColor(
      COREWEBVIEW2_COLOR{255, GetRValue(colour), GetGValue(colour), GetBValue(colour)});
}

// Prepares the new view and hands it over. The asset, message and navigation handlers are
// registered before the scripts, because the last script to complete starts the first navigation,
// which already needs them.
void configure(const std::shared_ptr<Session>& session, ICoreWebView2Controller* controller) {
  ComPtr<ICoreWebView2> view;
  ComPtr<ICoreWebView2Settings> settings;
  if (FAILED(controller->get_CoreWebView2(&view)) || FAILED(view->get_Settings(&settings))) {
    return session->failed("the WebView2 controller has no web view");
  }
  settings->put_AreDevToolsEnabled(FALSE);
  settings->put_IsZoomControlEnabled(FALSE);
  settings->put_IsStatusBarEnabled(FALSE);
  // Kept: the page's fields and transcripts rely on the copy and paste menu.
  settings->put_AreDefaultContextMenusEnabled(TRUE);
  show_page_background(*controller);
  serve_assets(session, *view.Get());
  receive_messages(session, *view.Get());
  guard_navigation(session, *view.Get());
  inject_scripts_then_load(session, view);
  // The controller is only lent to the callback; building a ComPtr from the raw pointer adds the
  // reference that EdgeWebView keeps.
  session->ready(std::make_unique<EdgeWebView>(ComPtr<ICoreWebView2Controller>(controller)));
}

// The returned HRESULT tells only whether creation began. A failure after that reaches
// session->failed through the handler.
HRESULT create_controller(const std::shared_ptr<Session>& session) {
  return session->environment->CreateCoreWebView2Controller(
      session->start.parent,
      make_handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
          IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
          [session](HRESULT result, ICoreWebView2Controller* controller) -> HRESULT {
            if (FAILED(result) || controller == nullptr) {
              session->failed(start_failure("creating the WebView2 controller", result));
            } else {
              configure(session, controller);
            }
            return S_OK;
          })
          .Get());
}

}  // namespace

// Starts a chain of callbacks: environment, then controller, then configure, which calls ready.
// They share one Session, kept alive by the handlers that capture it, so the caller's WebViewStart
// itself may go once this returns.
Status start_web_view(const WebViewStart& start, std::function<void(std::unique_ptr<WebView>)> ready,
                      std::function<void(std::string)> failed) {
  auto session = std::make_shared<Session>(
      Session{start, private_origin(start.context->private_host), std::move(ready), std::move(failed), nullptr});
  // The first null selects the installed runtime instead of one shipped in a folder, the second
  // the default environment options.
  const HRESULT begun = CreateCoreWebView2EnvironmentWithOptions(
      nullptr, start.profile_folder.c_str(), nullptr,
      make_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
          IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
          [session](HRESULT result, ICoreWebView2Environment* environment) -> HRESULT {
            if (FAILED(result) || environment == nullptr) {
              session->failed(start_failure("creating the WebView2 environment", result));
              return S_OK;
            }
            // Assigning to the ComPtr adds a reference, needed because the environment is used
            // long after this callback.
            session->environment = environment;
            // Creation that could not begin will not run its handler, so the failure is reported
            // here.
            if (const HRESULT created = create_controller(session); FAILED(created)) {
              session->failed(start_failure("creating the WebView2 controller", created));
            }
            return S_OK;
          })
          .Get());
  // A start that fails at once is reported by the return value, not through failed.
  if (FAILED(begun)) return Error{start_failure("starting WebView2", begun)};
  return Done{};
}

}  // namespace quillo::windows_shell
