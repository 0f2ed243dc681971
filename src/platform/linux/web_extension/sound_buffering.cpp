// Loaded into every web process of the host, before any page runs. A recording keeps PulseAudio
// streams open for the whole meeting through GStreamer: the microphone, the computer's sound and
// the audio graph's output. GStreamer asks for 10 ms blocks, so each stream wakes its threads a
// hundred times a second. Nothing the page records is heard live: 50 ms blocks wake them a fifth as
// often, and still fit inside what a stop or a pause waits for the graph to deliver.
#include <webkit2/webkit-web-extension.h>

#include <cstdlib>

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension*) {
  // libpulse reads it as each stream connects. A value the user set is kept.
  setenv("PULSE_LATENCY_MSEC", "50", 0);
}
