// AudioClip: PCM storage, the WAV and Ogg Vorbis decoders, and the loader Resources uses.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>

#include "engine/audio/audio.h"
#include "engine/audio/audio_internal.h"
#include "engine/debug/debug.h"
#include "engine/storage/storage.h"

namespace engine {

namespace {

// Create and both decoders share these limits. Create's error text spells out 8 and 384000 by
// hand, so change it together with them.
constexpr int kMaxChannels = 8;
constexpr int kMaxFrequency = 384000;

// Strips the last extension only: "music.intro.ogg" gives "music.intro". A name whose single dot
// comes first, such as ".wav", is kept whole, so it does not become empty.
std::string BaseName(const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    if (const auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

// Little-endian reads over a bounded span; the caller checks sizes first.
uint32_t U32(const uint8_t* p) {
    // Each byte is widened to uint32_t before the shift; a plain int would overflow at << 24 for
    // bytes of 0x80 and up.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// Reads four bytes without a length check, so callers make sure they exist. Short tags are padded
// with a space, as in "fmt ".
bool Tag(const uint8_t* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}

// Walks the chunks first, then validates the format, and converts samples only once every size is
// known to fit. Each failure is logged and returns null.
AudioClipPtr DecodeWav(const std::string& name, std::span<const uint8_t> b) {
    auto fail = [&](const std::string& why) -> AudioClipPtr {
        Debug::LogError("AudioClip: cannot decode WAV \"" + name + "\": " + why);
        return nullptr;
    };
    // The header is 12 bytes: "RIFF", a size and "WAVE". The size field is not looked at, since
    // the walk below is bounded by the real byte count.
    if (b.size() < 12 || !Tag(b.data(), "RIFF") || !Tag(b.data() + 8, "WAVE"))
        return fail("not a RIFF WAVE file");

    // Optionals keep a missing chunk apart from an empty one: an empty data chunk is reported
    // further down as "no samples".
    std::optional<std::span<const uint8_t>> fmt, data;
    size_t at = 12;
    // Needing a full 8-byte chunk header here also keeps the subtraction for `available` from
    // wrapping below zero.
    while (at + 8 <= b.size()) {
        const uint8_t* chunk = b.data() + at;
        const size_t declared = U32(chunk + 4);
        const size_t available = b.size() - at - 8;
        // Streaming writers leave the size unset; take what the file has.
        const size_t size = std::min(declared, available);
        std::span<const uint8_t> body = b.subspan(at + 8, size);
        // The first chunk of each kind wins, and the two may come in either order because nothing
        // is interpreted until the walk ends.
        if (Tag(chunk, "fmt ") && !fmt) fmt = body;
        if (Tag(chunk, "data") && !data) data = body;
        if (declared > available) break;
        // Chunk bodies are padded to an even length that the size field leaves out: a 5-byte body
        // takes 6. A 16-byte fmt chunk at 12 puts the next header at 36.
        at += 8 + size + (size & 1);
    }
    if (!fmt) return fail("no fmt chunk");
    if (!data) return fail("no data chunk");
    // Sixteen bytes cover the fields up to the bit depth at offset 14; the extensible case reads
    // on to offset 25 and so asks for 26.
    if (fmt->size() < 16) return fail("fmt chunk too short");

    const uint8_t* f = fmt->data();
    uint16_t format = U16(f);
    const int channels = U16(f + 2);
    const uint32_t rate = U32(f + 4);
    const int blockAlign = U16(f + 12);
    const int bits = U16(f + 14);
    if (format == 0xFFFE) {  // WAVE_FORMAT_EXTENSIBLE: the real format opens the sub-format GUID
        if (fmt->size() < 26) return fail("extensible fmt chunk too short");
        format = U16(f + 24);
    }
    if (format != 1 && format != 3) return fail("format " + std::to_string(format) + " is not PCM or float");
    if (channels < 1 || channels > kMaxChannels) return fail(std::to_string(channels) + " channels");
    if (rate < 1 || rate > kMaxFrequency) return fail("sample rate " + std::to_string(rate));
    const bool pcm = format == 1;
    if (pcm ? (bits != 8 && bits != 16 && bits != 24 && bits != 32) : (bits != 32 && bits != 64))
        return fail(std::to_string(bits) + "-bit samples");
    const int bytesPerSample = bits / 8;
    // Besides rejecting padded samples, this makes blockAlign non-zero before the division below.
    // 16-bit stereo must give 2 * 2 = 4.
    if (blockAlign != bytesPerSample * channels) return fail("block size does not match the format");

    // A partial frame at the end is dropped: 10 bytes of 4-byte frames make 2 frames. The
    // conversion loop therefore never reads past the chunk.
    const size_t frames = data->size() / static_cast<size_t>(blockAlign);
    if (frames == 0) return fail("no samples");
    if (frames > static_cast<size_t>(std::numeric_limits<int>::max())) return fail("too long");

    AudioClipPtr clip = AudioClip::Create(name, static_cast<int>(frames), channels, static_cast<int>(rate));
    if (!clip) return nullptr;
    std::vector<float> values(frames * static_cast<size_t>(channels));
    const uint8_t* p = data->data();
    for (float& v : values) {
        if (pcm) {
            switch (bits) {
                case 8:
                    // 8-bit WAV samples are unsigned around 128: 0 becomes -1, 128 becomes 0 and
                    // 255 becomes about 0.992.
                    v = (float(p[0]) - 128.0f) / 128.0f;
                    break;
                case 16:
                    v = float(int16_t(U16(p))) / 32768.0f;
                    break;
                case 24: {
                    // The three bytes go into the top of the word so that the shift back down
                    // copies the sign bit. FF FF FF becomes 0xFFFFFF00, which is -256, and then
                    // -1.
                    int32_t s =
                        int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
                    v = float(s) / 8388608.0f;
                    break;
                }
                default:
                    // An int32 fits a double exactly, so the one rounding happens in the final
                    // conversion to float.
                    v = float(double(int32_t(U32(p))) / 2147483648.0);
                    break;
            }
        } else if (bits == 32) {
            // U32 fixes the byte order, and memcpy then reinterprets the bits without breaking
            // aliasing or alignment rules.
            uint32_t u = U32(p);
            float x;
            std::memcpy(&x, &u, 4);
            v = x;
        } else {
            uint64_t u = uint64_t(U32(p)) | uint64_t(U32(p + 4)) << 32;
            double x;
            std::memcpy(&x, &u, 8);
            v = float(x);
        }
        // Must come before the clamp, which would let NaN through. Infinities also turn into
        // silence here, not into full scale.
        if (!std::isfinite(v)) v = 0.0f;
        v = std::clamp(v, -1.0f, 1.0f);
        p += bytesPerSample;
    }
    clip->SetData(values);
    return clip;
}

// vorbisfile reads through these callbacks from memory.
struct MemoryStream {
    // A view, not a copy: the encoded bytes have to outlive the decoding.
    std::span<const uint8_t> bytes;
    // Stays between 0 and bytes.size(); ReadStream's subtraction relies on it.
    size_t at = 0;
};

// Follows fread: returns whole items, and 0 at the end. With 10 bytes left and 4-byte items it
// copies 2 items and leaves 2 bytes unread.
size_t ReadStream(void* out, size_t size, size_t count, void* source) {
    auto* s = static_cast<MemoryStream*>(source);
    if (size == 0) return 0;
    const size_t n = std::min(count, (s->bytes.size() - s->at) / size);
    if (n) std::memcpy(out, s->bytes.data() + s->at, n * size);
    s->at += n * size;
    return n;
}

// Follows fseek: 0 on success, -1 with the position unchanged when the target is outside the data.
// Landing exactly on the end is allowed, which vorbisfile needs to find the length.
int SeekStream(void* source, ogg_int64_t offset, int whence) {
    auto* s = static_cast<MemoryStream*>(source);
    const int64_t base = whence == SEEK_SET   ? 0
                         : whence == SEEK_CUR ? int64_t(s->at)
                                              : int64_t(s->bytes.size());
    const int64_t to = base + offset;
    if (to < 0 || to > int64_t(s->bytes.size())) return -1;
    s->at = size_t(to);
    return 0;
}

long TellStream(void* source) {
    return long(static_cast<MemoryStream*>(source)->at);
}

// Decodes into a growing vector first and creates the clip afterwards, when the frame count is
// known.
AudioClipPtr DecodeOgg(const std::string& name, std::span<const uint8_t> bytes) {
    auto fail = [&](const std::string& why) -> AudioClipPtr {
        Debug::LogError("AudioClip: cannot decode Ogg \"" + name + "\": " + why);
        return nullptr;
    };
    MemoryStream stream{bytes};
    OggVorbis_File file;
    // The null entry is the close callback: the bytes belong to the caller, so there is nothing to
    // close.
    const ov_callbacks callbacks{ReadStream, SeekStream, nullptr, TellStream};
    if (ov_open_callbacks(&stream, &file, nullptr, 0, callbacks) != 0)
        return fail("not an Ogg Vorbis stream");
    // Made after a successful open, so each return from here on runs ov_clear.
    struct Closer {
        OggVorbis_File* f;
        ~Closer() { ov_clear(f); }
    } closer{&file};

    const vorbis_info* info = ov_info(&file, -1);
    if (!info || info->channels < 1 || info->channels > kMaxChannels || info->rate < 1 ||
        info->rate > kMaxFrequency)
        return fail("unsupported stream layout");
    const int channels = info->channels;
    const int rate = static_cast<int>(info->rate);

    std::vector<float> values;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        // Returns the frames decoded per channel, at most 4096, with one array per channel in
        // `pcm`. The loop below interleaves them as the clip stores them: left 0, right 0, left 1,
        // right 1.
        const long n = ov_read_float(&file, &pcm, 4096, &section);
        if (n == OV_HOLE) continue;  // a gap in the stream; decoding goes on
        if (n < 0) return fail("corrupt stream");
        if (n == 0) break;
        // Chained Ogg streams can switch layout between sections; another channel count would
        // misalign the interleaved values.
        const vorbis_info* now = ov_info(&file, section);
        if (!now || now->channels != channels) return fail("channel count changes mid-stream");
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c) values.push_back(std::clamp(pcm[c][i], -1.0f, 1.0f));
        // Checked after each block so that the frame count still fits the int that Create takes.
        if (values.size() / size_t(channels) > size_t(std::numeric_limits<int>::max()))
            return fail("too long");
    }
    const size_t frames = values.size() / size_t(channels);
    if (frames == 0) return fail("no samples");
    AudioClipPtr clip = AudioClip::Create(name, static_cast<int>(frames), channels, rate);
    if (clip) clip->SetData(values);
    return clip;
}

}  // namespace

// Makes a silent clip, to be filled through SetData. Out-of-range arguments are logged and give
// null.
AudioClipPtr AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency) {
    if (lengthSamples <= 0 || channels <= 0 || channels > kMaxChannels || frequency <= 0 ||
        frequency > kMaxFrequency) {
        Debug::LogError("AudioClip::Create(\"" + name + "\"): needs positive samples (" +
                        std::to_string(lengthSamples) + "), 1 to 8 channels (" + std::to_string(channels) +
                        ") and a frequency up to 384000 (" + std::to_string(frequency) + ")");
        return nullptr;
    }
    AudioClipPtr clip(new AudioClip());
    clip->name_ = std::move(name);
    clip->samples_ = lengthSamples;
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    // Widened before multiplying: 300,000,000 frames of 8 channels are 2.4 billion values, more
    // than an int holds.
    clip->data_.assign(size_t(lengthSamples) * size_t(channels), 0.0f);
    return clip;
}

AudioClipPtr AudioClip::FromFile(const std::string& filePath) {
    std::vector<uint8_t> bytes;
    if (!File::ReadAllBytes(filePath, bytes)) {
        Debug::LogError("AudioClip: cannot read " + filePath);
        return nullptr;
    }
    return FromBytes(BaseName(filePath), bytes);
}

// The first four bytes choose the decoder, not the file's extension, so Ogg data in a ".wav" file
// still decodes.
AudioClipPtr AudioClip::FromBytes(std::string name, std::span<const uint8_t> bytes) {
    if (bytes.size() >= 4 && Tag(bytes.data(), "RIFF")) return DecodeWav(name, bytes);
    if (bytes.size() >= 4 && Tag(bytes.data(), "OggS")) return DecodeOgg(name, bytes);
    Debug::LogError("AudioClip: \"" + name + "\" is neither WAV nor Ogg Vorbis");
    return nullptr;
}

float AudioClip::length() const {
    return static_cast<float>(double(samples_) / double(frequency_));
}

// The offset counts frames while `values` counts single floats, so frame 10 of a stereo clip
// starts at element 20. Excess values are dropped with a warning and the call still returns true.
bool AudioClip::SetData(std::span<const float> values, int offsetSamples) {
    if (offsetSamples < 0 || offsetSamples >= samples_) {
        Debug::LogError("AudioClip::SetData(\"" + name_ + "\"): offset " + std::to_string(offsetSamples) +
                        " is outside the clip's " + std::to_string(samples_) + " samples");
        return false;
    }
    const size_t start = size_t(offsetSamples) * size_t(channels_);
    // The offset check above keeps this subtraction from wrapping. In a stereo clip of 100 frames,
    // offset 90 leaves room for 20 values.
    const size_t n = std::min(values.size(), data_.size() - start);
    if (n < values.size())
        Debug::LogWarning("AudioClip::SetData(\"" + name_ + "\"): " + std::to_string(values.size() - n) +
                          " values past the end dropped");
    std::copy_n(values.begin(), n, data_.begin() + std::ptrdiff_t(start));
    return true;
}

// Returns true even when the clip ends early, with the rest of `out` zeroed: 20 values left for a
// buffer of 64 means 44 zeros. On a bad offset `out` is untouched.
bool AudioClip::GetData(std::span<float> out, int offsetSamples) const {
    if (offsetSamples < 0 || offsetSamples >= samples_) {
        Debug::LogError("AudioClip::GetData(\"" + name_ + "\"): offset " + std::to_string(offsetSamples) +
                        " is outside the clip's " + std::to_string(samples_) + " samples");
        return false;
    }
    const size_t start = size_t(offsetSamples) * size_t(channels_);
    const size_t n = std::min(out.size(), data_.size() - start);
    std::copy_n(data_.begin() + std::ptrdiff_t(start), n, out.begin());
    std::fill(out.begin() + std::ptrdiff_t(n), out.end(), 0.0f);
    return true;
}

namespace detail {

namespace {
// Loading and listing share this list so that they agree. A new extension also needs a decoder
// branch in FromBytes, unless its data starts with a known tag.
constexpr std::string_view kClipExtensions[] = {".wav", ".ogg"};
}

std::shared_ptr<AudioClip> LoadClipResource(const std::string& path) {
    const std::string& root = Paths::ResourcesPath();
    if (root.empty()) {
        Debug::LogError("Resources: no resources folder set; cannot load " + path);
        return nullptr;
    }
    const std::string file = Resources::FindFile(path, kClipExtensions);
    if (file.empty()) return nullptr;
    AudioClipPtr clip = AudioClip::FromFile(file);
    // Names the clip after the requested path: "music/theme" gives "theme". Without a slash, npos
    // + 1 wraps to 0 and the whole path is used.
    if (clip) clip->SetName(path.substr(path.find_last_of('/') + 1));
    return clip;
}

std::vector<std::string> ListClipResources(const std::string& folder) {
    return Resources::ListFiles(folder, kClipExtensions);
}

}  // namespace detail

}  // namespace engine
