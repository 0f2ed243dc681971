// Loaded into every web process of the host, before any page runs. A recording keeps PulseAudio
// streams open for the whole meeting through GStreamer: the microphone and the computer's sound,
// and, left to itself, the audio graph would keep one more, to the speakers.
#include <webkit2/webkit-web-extension.h>

#include <cstdlib>

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension*) {
  // Each is read before the first stream or element is made; a value the user set is kept.

  // GStreamer asks for 10 ms blocks, so each stream wakes its threads a hundred times a second.
  // Nothing the page records is heard live: 50 ms blocks wake them a fifth as often, and still fit
  // inside what a stop or a pause waits for the graph to deliver.
  setenv("PULSE_LATENCY_MSEC", "50", 0);

  // The page plays no sound, and its graph only feeds recorders, but WebKitGTK gives an audio graph
  // no context without an output device. Its output goes to GStreamer's automatic sink: ranked
  // first, the sink that keeps time by the clock and drops what it gets takes the place of a
  // playback stream that would carry silence for the whole meeting.
  setenv("GST_PLUGIN_FEATURE_RANK", "fakeaudiosink:MAX", 0);
}
