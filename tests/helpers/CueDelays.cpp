// When each sound cue of a live run was heard, against the moment it was due. The live tests
// and `make soak` run it on the recording of the sound server's output.
//
//   CueDelays RECORDING START MOMENTS [--max-delay S] [--channels N] [--ends S]
//
// RECORDING is headerless signed 16-bit little-endian audio at 48000 Hz (N channels, default
// 2), whose first sample played at epoch START (seconds, UTC). MOMENTS holds one epoch a line:
// the moments the cues were due. A cue's onset is the first loud sample (peak at or above
// -40 dBFS, in 5 ms blocks) after at least 0.2 s of quiet; each onset belongs to the moment
// nearest to it.
//
// Prints one line per moment with its delay, then the median, largest and smallest delay in
// milliseconds, and with --ends S also those of the cues in the first and the last S seconds.
// Exit code 0 when every moment got exactly one onset, no onset is left over, and every delay
// lies between 0 and --max-delay (default 0.05 s); 1 otherwise; 2 for bad arguments or files.
// An empty MOMENTS passes only a recording without any sound.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int SampleRate = 48'000;
constexpr double ThresholdDbfs = -40;
constexpr double BlockSeconds = 0.005;
constexpr double QuietSeconds = 0.2;

struct Options {
    std::string recording;
    double start = 0;
    std::string moments;
    double maxDelay = 0.05;
    int channels = 2;
    std::optional<double> ends;
};

std::optional<double> Number(const char* text) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<Options> Parse(int argc, char** argv) {
    std::vector<std::string> plain;
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.starts_with("--")) {
            if (i + 1 >= argc) return std::nullopt;
            const std::optional<double> value = Number(argv[++i]);
            if (!value) return std::nullopt;
            if (argument == "--max-delay")
                o.maxDelay = *value;
            else if (argument == "--channels" && *value >= 1 && *value <= 8)
                o.channels = static_cast<int>(*value);
            else if (argument == "--ends" && *value > 0)
                o.ends = *value;
            else
                return std::nullopt;
        } else {
            plain.push_back(argument);
        }
    }
    if (plain.size() != 3) return std::nullopt;
    const std::optional<double> start = Number(plain[1].c_str());
    if (!start) return std::nullopt;
    o.recording = plain[0];
    o.start = *start;
    o.moments = plain[2];
    return o;
}

// Seconds from the start of the recording at which a sound begins after quiet. Reads the file in
// pieces, so an hour of audio never sits in memory at once.
std::optional<std::vector<double>> Onsets(const std::string& path, int channels) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const auto threshold = static_cast<int>(std::ceil(32768.0 * std::pow(10.0, ThresholdDbfs / 20.0)));
    const auto blockFrames = static_cast<size_t>(BlockSeconds * SampleRate);
    const auto quietFrames = static_cast<int64_t>(QuietSeconds * SampleRate);
    std::vector<double> onsets;
    std::vector<unsigned char> bytes(blockFrames * static_cast<size_t>(channels) * 2);
    int64_t frame = 0;
    std::optional<int64_t> lastLoudEnd; // frame after the last loud block
    for (;;) {
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        const auto got = static_cast<size_t>(in.gcount()) / (static_cast<size_t>(channels) * 2);
        if (got == 0) break;
        std::optional<size_t> firstLoud;
        for (size_t i = 0; i < got * static_cast<size_t>(channels) && !firstLoud; ++i) {
            const auto sample = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
            if (std::abs(static_cast<int>(sample)) >= threshold)
                firstLoud = i / static_cast<size_t>(channels);
        }
        if (firstLoud) {
            if (!lastLoudEnd || frame - *lastLoudEnd >= quietFrames)
                onsets.push_back(static_cast<double>(frame + static_cast<int64_t>(*firstLoud)) / SampleRate);
            lastLoudEnd = frame + static_cast<int64_t>(got);
        }
        frame += static_cast<int64_t>(got);
    }
    return onsets;
}

std::optional<std::vector<double>> Moments(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::vector<double> moments;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        const std::optional<double> moment = Number(line.c_str());
        if (!moment) return std::nullopt;
        moments.push_back(*moment);
    }
    std::sort(moments.begin(), moments.end());
    return moments;
}

void Summary(const char* what, std::vector<double> delays) {
    if (delays.empty()) {
        std::printf("%s: no cues\n", what);
        return;
    }
    std::sort(delays.begin(), delays.end());
    const size_t n = delays.size();
    const double median = n % 2 ? delays[n / 2] : (delays[n / 2 - 1] + delays[n / 2]) / 2;
    std::printf("%s: median %.1f ms, max %.1f ms, min %.1f ms over %zu cues\n", what, median * 1000,
                delays.back() * 1000, delays.front() * 1000, n);
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = Parse(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: CueDelays RECORDING START MOMENTS [--max-delay S] [--channels N] [--ends S]\n");
        return 2;
    }
    const std::optional<std::vector<double>> onsets = Onsets(options->recording, options->channels);
    const std::optional<std::vector<double>> moments = Moments(options->moments);
    if (!onsets || !moments) {
        std::fprintf(stderr, "CueDelays: cannot read %s or %s\n", options->recording.c_str(),
                     options->moments.c_str());
        return 2;
    }

    if (moments->empty()) {
        for (double onset : *onsets)
            std::printf("sound at %.3f s of the recording, when no cue was due\n", onset);
        std::printf("%s: no cues due, %zu onsets\n", onsets->empty() ? "PASS" : "FAIL", onsets->size());
        return onsets->empty() ? 0 : 1;
    }

    // Each onset goes to the nearest moment.
    std::vector<std::vector<double>> heard(moments->size());
    for (double onset : *onsets) {
        const double at = options->start + onset;
        const auto next = std::lower_bound(moments->begin(), moments->end(), at);
        auto nearest = next;
        if (next == moments->end() || (next != moments->begin() && at - *(next - 1) < *next - at))
            nearest = next - 1;
        heard[static_cast<size_t>(nearest - moments->begin())].push_back(at - *nearest);
    }

    bool passed = true;
    std::vector<double> delays, first, last;
    const double firstMoment = moments->front();
    const double lastMoment = moments->back();
    for (size_t i = 0; i < moments->size(); ++i) {
        const double since = (*moments)[i] - firstMoment;
        if (heard[i].size() != 1) {
            std::printf("cue at +%.3f s: %zu onsets\n", since, heard[i].size());
            passed = false;
            continue;
        }
        const double delay = heard[i].front();
        const bool inBounds = delay >= 0 && delay <= options->maxDelay;
        std::printf("cue at +%.3f s: delay %.1f ms%s\n", since, delay * 1000,
                    inBounds ? "" : " (out of bounds)");
        passed = passed && inBounds;
        delays.push_back(delay);
        if (options->ends && since < *options->ends) first.push_back(delay);
        if (options->ends && lastMoment - (*moments)[i] < *options->ends) last.push_back(delay);
    }
    Summary("all cues", delays);
    if (options->ends) {
        Summary("first cues", first);
        Summary("last cues", last);
    }
    std::printf("%s: %zu moments, %zu onsets, delays allowed 0 to %.0f ms\n", passed ? "PASS" : "FAIL",
                moments->size(), onsets->size(), options->maxDelay * 1000);
    return passed ? 0 : 1;
}
