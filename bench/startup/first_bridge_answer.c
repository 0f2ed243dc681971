// Preloaded into the host by the start-up benchmark, never linked into it: wraps WebKit's script
// message reply and prints "ready <CLOCK_MONOTONIC ns>" to stderr the first time the host answers
// `get_platform` (the bridge answers {"ok":"linux"}), then passes the call on unchanged.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <jsc/jsc.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

typedef struct _WebKitScriptMessageReply WebKitScriptMessageReply;
typedef void (*ReturnValue)(WebKitScriptMessageReply*, JSCValue*);

void webkit_script_message_reply_return_value(WebKitScriptMessageReply* reply, JSCValue* value) {
  static ReturnValue real = NULL;
  static int marked = 0;
  if (real == NULL) real = (ReturnValue)dlsym(RTLD_NEXT, "webkit_script_message_reply_return_value");
  if (!marked && jsc_value_is_string(value)) {
    char* text = jsc_value_to_string(value);
    if (strstr(text, "\"ok\":\"linux\"") != NULL) {
      struct timespec now;
      clock_gettime(CLOCK_MONOTONIC, &now);
      fprintf(stderr, "ready %lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
      marked = 1;
    }
    g_free(text);
  }
  real(reply, value);
}
