// avi\zovedav.avi: the intro movie, three seconds of a sun rising over a
// dark sea, MPEG-4 video in an AVI file encoded with FFmpeg's libraries.
// The bit-exact flags keep the same bytes for the same seed.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cstring>
#include <string>

#include "media_encoders.h"
#include "worldgen.h"

namespace worldgen {

namespace {

// The file being muxed, in memory: the AVI muxer seeks back to fill in its
// headers.
struct MemoryFile {
    std::string bytes;
    // May lie past the end of bytes after a seek; the next write then fills the gap with zeros.
    std::int64_t position = 0;
};

// Overwrites in place while the position lies inside the file and grows it only past the end: 4
// bytes at position 48 of a 6000-byte file leave its length at 6000.
int WriteToMemory(void* opaque, std::uint8_t* data, int size) {
    auto* file = static_cast<MemoryFile*>(opaque);
    const auto end = static_cast<std::size_t>(file->position) + static_cast<std::size_t>(size);
    if (file->bytes.size() < end) file->bytes.resize(end);
    std::memcpy(file->bytes.data() + file->position, data, static_cast<std::size_t>(size));
    file->position = static_cast<std::int64_t>(end);
    return size;
}

// AVSEEK_SIZE asks for the length and must not move the position. AVSEEK_FORCE is only a hint bit,
// so it is masked off before the comparison.
std::int64_t SeekInMemory(void* opaque, std::int64_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(opaque);
    const auto size = static_cast<std::int64_t>(file->bytes.size());
    switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE: return size;
        case SEEK_SET: file->position = offset; break;
        case SEEK_CUR: file->position += offset; break;
        case SEEK_END: file->position = size + offset; break;
        default: return -1;
    }
    if (file->position < 0) file->position = 0;
    return file->position;
}

// One picture of the movie: a sky growing lighter, a sun rising, a sea.
void DrawFrame(AVFrame* frame, int index, int frames, std::uint32_t seed) {
    const int w = frame->width;
    const int h = frame->height;
    // A movie of one frame shows the finished sunrise, which also avoids dividing by zero.
    const double progress = frames > 1 ? static_cast<double>(index) / (frames - 1) : 1.0;
    const int horizon = h * 2 / 3;
    const int sunX = w / 2 + static_cast<int>(seed % 64) - 32;
    // At height 240 the horizon is row 160 and the centre climbs from row 200 to row 80. With
    // radius 24 the sun starts wholly below the horizon, where the test on y hides it.
    const int sunY = horizon + h / 6 - static_cast<int>(progress * h / 2);
    const int radius = h / 10;
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = frame->data[0] + y * frame->linesize[0];
        for (int x = 0; x < w; ++x) {
            int luma = y < horizon ? 30 + static_cast<int>(progress * 120) - y * 40 / h : 24 + (x + y + index * 3) % 16;
            const int dx = x - sunX;
            const int dy = y - sunY;
            if (y < horizon && dx * dx + dy * dy < radius * radius) luma = 235;
            // Luma keeps to the video range 16 to 235; the first frame's sky would fall to 4 just
            // above the horizon.
            row[x] = static_cast<std::uint8_t>(std::clamp(luma, 16, 235));
        }
    }
    // In YUV 4:2:0 the colour planes have half the width and height, so row y here covers picture
    // rows 2y and 2y + 1.
    for (int y = 0; y < h / 2; ++y) {
        std::uint8_t* u = frame->data[1] + y * frame->linesize[1];
        std::uint8_t* v = frame->data[2] + y * frame->linesize[2];
        for (int x = 0; x < w / 2; ++x) {
            const bool sea = y * 2 >= horizon;
            u[x] = static_cast<std::uint8_t>(sea ? 150 : 110);
            v[x] = static_cast<std::uint8_t>(sea ? 110 : 140 + static_cast<int>(progress * 20));
        }
    }
}

// Owns the FFmpeg objects for one movie: Open, then Encode, then TakeBytes, each once and only
// after the one before succeeded. Pointers start null, so the destructor also cleans up after an
// Open that stopped halfway.
class Encoder {
public:
    ~Encoder() {
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&codec_);
        // Freeing the I/O context leaves its buffer allocated. The buffer is reached through the
        // context because FFmpeg may have replaced the one given in Open.
        if (io_ != nullptr) av_freep(&io_->buffer);
        avio_context_free(&io_);
        avformat_free_context(format_);
    }

    bool Open(int width, int height, int fps) {
        if (avformat_alloc_output_context2(&format_, nullptr, "avi", nullptr) < 0) return false;
        format_->flags |= AVFMT_FLAG_BITEXACT;
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
        if (codec == nullptr) return false;
        stream_ = avformat_new_stream(format_, nullptr);
        codec_ = avcodec_alloc_context3(codec);
        if (stream_ == nullptr || codec_ == nullptr) return false;
        codec_->width = width;
        codec_->height = height;
        codec_->time_base = AVRational{1, fps};
        codec_->framerate = AVRational{fps, 1};
        codec_->pix_fmt = AV_PIX_FMT_YUV420P;
        codec_->bit_rate = 600000;
        codec_->gop_size = 15;
        codec_->max_b_frames = 0;
        codec_->thread_count = 1;
        codec_->flags |= AV_CODEC_FLAG_BITEXACT;
        // Some containers keep the codec's headers apart from the packets; the encoder must know
        // before it is opened.
        if (format_->oformat->flags & AVFMT_GLOBALHEADER) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(codec_, codec, nullptr) < 0) return false;
        if (avcodec_parameters_from_context(stream_->codecpar, codec_) < 0) return false;
        stream_->time_base = codec_->time_base;

        constexpr int kIoBufferSize = 4096;
        auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferSize));
        // The context keeps the address of file_, so an Encoder must stay where it is while in
        // use. On success the buffer belongs to the context.
        io_ = avio_alloc_context(buffer, kIoBufferSize, 1, &file_, nullptr, WriteToMemory, SeekInMemory);
        if (io_ == nullptr) {
            av_free(buffer);
            return false;
        }
        format_->pb = io_;
        frame_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        if (frame_ == nullptr || packet_ == nullptr) return false;
        // The size and format must be set before the frame's buffers can be allocated.
        frame_->width = width;
        frame_->height = height;
        frame_->format = AV_PIX_FMT_YUV420P;
        if (av_frame_get_buffer(frame_, 0) < 0) return false;
        return avformat_write_header(format_, nullptr) >= 0;
    }

    bool Encode(int frames, std::uint32_t seed) {
        for (int i = 0; i < frames; ++i) {
            // The encoder may still hold a reference to the last picture; this gives the frame its
            // own buffers before they are redrawn.
            if (av_frame_make_writable(frame_) < 0) return false;
            DrawFrame(frame_, i, frames, seed);
            // Counted in units of the codec's time base, 1/fps: at 15 fps, frame 30 is shown at
            // two seconds.
            frame_->pts = i;
            if (avcodec_send_frame(codec_, frame_) < 0 || !Drain()) return false;
        }
        // A null frame tells the encoder to give up the packets it holds back; they must be
        // written before the trailer.
        if (avcodec_send_frame(codec_, nullptr) < 0 || !Drain()) return false;
        return av_write_trailer(format_) >= 0;
    }

    std::string TakeBytes() {
        // Bytes may still wait in the I/O buffer. The string is moved out, leaving the encoder
        // without its file.
        avio_flush(io_);
        return std::move(file_.bytes);
    }

private:
    // Writes out every packet that is ready. EAGAIN means the encoder wants another frame, EOF
    // that it is fully flushed; both are normal ends.
    bool Drain() {
        for (;;) {
            int result = avcodec_receive_packet(codec_, packet_);
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
            if (result < 0) return false;
            // Writing the header may have changed the stream's time base, so timestamps are
            // converted from the codec's.
            av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
            packet_->stream_index = stream_->index;
            // The muxer takes over the packet's data and leaves it blank, ready for the next
            // round.
            if (av_interleaved_write_frame(format_, packet_) < 0) return false;
        }
    }

    MemoryFile file_;
    AVFormatContext* format_ = nullptr;
    AVStream* stream_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVIOContext* io_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
};

void WriteIntroMovie(World& world) {
    // 45 frames at 15 per second; the seed shifts the sun sideways by -32 to 31 pixels.
    std::string movie = EncodeMovie(320, 240, 45, 15, world.Seed());
    if (movie.empty()) return world.Fail("cannot encode the intro movie");
    world.WriteFile("avi\\zovedav.avi", movie);
}

}  // namespace

// Returns an empty string on any failure, so callers test for emptiness.
std::string EncodeMovie(int width, int height, int frames, int fps, std::uint32_t seed) {
    Encoder encoder;
    if (!encoder.Open(width, height, fps) || !encoder.Encode(frames, seed)) return {};
    return encoder.TakeBytes();
}

WORLDGEN_STEP("intro movie", kRankData, WriteIntroMovie);

}  // namespace worldgen
