// Preloaded into both start-up programs by the benchmark, never linked into the product. Prints
// CLOCK_MONOTONIC marks to stderr:
//   "ready <ns>"    the host's first answer to `get_platform` (the bridge answers {"ok":"linux"});
//                   the bare program prints its own at DOMContentLoaded
//   "painted <ns>"  the first frame with the page's hero title laid out, in either program
//   "loading <ns>"  the program asked the view for the page
//   "committed <ns>" the view's first load committed (the document's first bytes arrived)
//   "dom <ns>"      the document's DOMContentLoaded, before any of the page's own listeners
// The paint and DOM marks come from one user script added to the view's content manager at its
// first load, so both programs run the very same code for them.
// Only the program itself loads it: the processes it starts (the web views' processes, and in the
// sandbox bubblewrap and the D-Bus proxy) would otherwise each load WebKitGTK with it, which costs
// the sandbox's small helpers some 40 MiB and 150 ms of CPU apiece.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <webkit2/webkit2.h>

// Once the title has a box, the task queued from the next animation frame runs after that frame's
// rendering update: the frame holds the hero. The first look waits for a frame too: measuring the
// title at DOMContentLoaded would force the page's first layout there, ahead of the page's own
// listeners, in one program before its mark and in the other after it.
static const char* const kPaintScript =
    "(() => {"
    "  const painted = () => webkit.messageHandlers.benchPainted.postMessage(0);"
    "  const afterFrame = () => requestAnimationFrame(() => {"
    "    const channel = new MessageChannel();"
    "    channel.port1.onmessage = painted;"
    "    channel.port2.postMessage(0);"
    "  });"
    "  const heroLaidOut = () => {"
    "    const title = document.querySelector('.ts__title');"
    "    return title !== null && title.getBoundingClientRect().height > 0 &&"
    "      getComputedStyle(title).visibility !== 'hidden';"
    "  };"
    "  const check = () => (heroLaidOut() ? afterFrame() : requestAnimationFrame(check));"
    "  document.addEventListener('DOMContentLoaded', () => {"
    "    webkit.messageHandlers.benchDom.postMessage(0);"
    "    requestAnimationFrame(check);"
    "  });"
    "})();";

__attribute__((constructor)) static void leave_started_processes_alone(void) { unsetenv("LD_PRELOAD"); }

static void print_mark(const char* name) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  fprintf(stderr, "%s %lld\n", name, (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
  fflush(stderr);
}

// Each mark is printed once: the first load is the one measured.
typedef struct {
  const char* name;
  int marked;
} Mark;

static Mark g_painted = {"painted", 0};
static Mark g_dom = {"dom", 0};
static Mark g_committed = {"committed", 0};
static Mark g_loading = {"loading", 0};

static void print_once(Mark* mark) {
  if (!mark->marked) print_mark(mark->name);
  mark->marked = 1;
}

// A page's message names its mark.
static void on_message(WebKitUserContentManager* manager, WebKitJavascriptResult* result, gpointer mark) {
  (void)manager;
  (void)result;
  print_once(mark);
}

static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  (void)view;
  (void)data;
  if (event == WEBKIT_LOAD_COMMITTED) print_once(&g_committed);
}

typedef void (*LoadUri)(WebKitWebView*, const gchar*);

void webkit_web_view_load_uri(WebKitWebView* view, const gchar* uri) {
  static LoadUri real = NULL;
  static int added = 0;
  print_once(&g_loading);
  if (real == NULL) real = (LoadUri)dlsym(RTLD_NEXT, "webkit_web_view_load_uri");
  if (!added) {
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
    WebKitUserScript* script = webkit_user_script_new(kPaintScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, NULL, NULL);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
    webkit_user_content_manager_register_script_message_handler(content, "benchPainted");
    g_signal_connect(content, "script-message-received::benchPainted", G_CALLBACK(on_message), &g_painted);
    webkit_user_content_manager_register_script_message_handler(content, "benchDom");
    g_signal_connect(content, "script-message-received::benchDom", G_CALLBACK(on_message), &g_dom);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), NULL);
    added = 1;
  }
  real(view, uri);
}

typedef void (*ReturnValue)(WebKitScriptMessageReply*, JSCValue*);

void webkit_script_message_reply_return_value(WebKitScriptMessageReply* reply, JSCValue* value) {
  static ReturnValue real = NULL;
  static int marked = 0;
  if (real == NULL) real = (ReturnValue)dlsym(RTLD_NEXT, "webkit_script_message_reply_return_value");
  if (!marked && jsc_value_is_string(value)) {
    char* text = jsc_value_to_string(value);
    if (strstr(text, "\"ok\":\"linux\"") != NULL) {
      print_mark("ready");
      marked = 1;
    }
    g_free(text);
  }
  real(reply, value);
}
