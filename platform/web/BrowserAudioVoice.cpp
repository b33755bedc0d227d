#include "platform/web/BrowserAudioVoice.h"

#include <emscripten.h>

// clang-format off
// The wall clock's moment (milliseconds since 1970, the page's Date) on the audio clock: the
// two keep one offset, taken afresh only once they have drifted apart, so that moments handed
// over at different frames keep their spacing exactly.
EM_JS(int, bl_audio_later, (const char* name, const float* samples, int count, int rate, double wallMs, int kind), {
    const context = Module.SDL2 && Module.SDL2.audioContext;
    if (!context || context.state !== "running") return 0;
    const state = Module.blLaterAudio || (Module.blLaterAudio = {buffers: {}, playing: [], offset: null});
    const offset = context.currentTime - Date.now() / 1000;
    if (state.offset === null || Math.abs(offset - state.offset) > 0.02) state.offset = offset;
    const key = UTF8ToString(name) + "@" + rate;
    let buffer = state.buffers[key];
    if (!buffer) {
        buffer = context.createBuffer(1, count, rate);
        buffer.getChannelData(0).set(HEAPF32.subarray(samples >> 2, (samples >> 2) + count));
        state.buffers[key] = buffer;
    }
    const source = context.createBufferSource();
    source.buffer = buffer;
    source.connect(context.destination);
    const entry = {source, kind, at: Math.max(context.currentTime, wallMs / 1000 + state.offset)};
    source.onended = () => {
        const i = state.playing.indexOf(entry);
        if (i >= 0) state.playing.splice(i, 1);
        source.disconnect();
    };
    source.start(entry.at);
    state.playing.push(entry);
    Module.blLaterAudioCuts();
    return 1;
});
EM_JS(void, bl_audio_cancel_later, (int kind), {
    const state = Module.blLaterAudio;
    const context = Module.SDL2 && Module.SDL2.audioContext;
    if (!state || !context) return;
    const now = context.currentTime;
    state.playing = state.playing.filter(entry => {
        if (entry.kind !== kind || entry.at <= now) return true;
        entry.source.onended = null;
        entry.source.stop();
        entry.source.disconnect();
        return false;
    });
    Module.blLaterAudioCuts();
});
// One voice: each clip ends where the next one starts.
EM_JS(void, bl_audio_later_setup, (), {
    if (Module.blLaterAudioCuts) return;
    Module.blLaterAudioCuts = () => {
        const playing = Module.blLaterAudio.playing;
        playing.sort((a, b) => a.at - b.at);
        for (let i = 0; i < playing.length; ++i) {
            const next = playing[i + 1];
            playing[i].source.stop(next ? next.at : playing[i].at + playing[i].source.buffer.duration);
        }
    };
});
// clang-format on

bool BrowserAudioVoice::PlayAt(const SoundClip& clip, int64_t utcTicks, LaterCues kind) {
    if (!clip.samples || clip.samples->empty() || clip.sampleRate <= 0) return true; // silence, on time
    bl_audio_later_setup();
    // From 100-ns ticks since 0001-01-01 to the page's milliseconds since 1970.
    constexpr int64_t unixEpochTicks = 621'355'968'000'000'000;
    const double wallMs = static_cast<double>(utcTicks - unixEpochTicks) / 1e4;
    return bl_audio_later(clip.name.c_str(), clip.samples->data(), static_cast<int>(clip.samples->size()),
                          clip.sampleRate, wallMs, static_cast<int>(kind)) != 0;
}

void BrowserAudioVoice::CancelLater(LaterCues kind) {
    bl_audio_later_setup();
    bl_audio_cancel_later(static_cast<int>(kind));
}
