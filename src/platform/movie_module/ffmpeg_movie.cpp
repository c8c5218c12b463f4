// The movie decoder over FFmpeg, built as a module of its own that the
// program loads the first time it opens a movie (platform/movie.cpp): the
// FFmpeg libraries and the hundred libraries they need are mapped only by a
// program that plays a movie, not by every start of the game.
#include "platform/movie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace platform {
namespace {

class FfmpegMovie : public MovieDecoder {
public:
    ~FfmpegMovie() override {
        sws_freeContext(scaler_);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&codec_);
        avformat_close_input(&format_);
    }

    bool Open(const std::filesystem::path& file) {
        if (avformat_open_input(&format_, file.c_str(), nullptr, nullptr) < 0) return false;
        if (avformat_find_stream_info(format_, nullptr) < 0) return false;
        const AVCodec* decoder = nullptr;
        stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (stream_ < 0 || decoder == nullptr) return false;
        codec_ = avcodec_alloc_context3(decoder);
        if (codec_ == nullptr) return false;
        if (avcodec_parameters_to_context(codec_, format_->streams[stream_]->codecpar) < 0) return false;
        codec_->thread_count = 1;
        if (avcodec_open2(codec_, decoder, nullptr) < 0) return false;
        if (codec_->width <= 0 || codec_->height <= 0 || codec_->width > kMaxSide ||
            codec_->height > kMaxSide)
            return false;
        frame_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        return frame_ != nullptr && packet_ != nullptr;
    }

    std::int32_t Width() const override { return codec_->width; }
    std::int32_t Height() const override { return codec_->height; }

    bool NextFrame(MovieFrame& out, double& seconds) override {
        while (!finished_) {
            int got = avcodec_receive_frame(codec_, frame_);
            if (got == 0) return Convert(out, seconds);
            if (got != AVERROR(EAGAIN)) {
                finished_ = true;
                break;
            }
            if (!Feed()) finished_ = true;
        }
        return false;
    }

private:
    // Sends the next packet of the video stream (or the end) to the decoder.
    bool Feed() {
        if (draining_) return false;
        for (;;) {
            int read = av_read_frame(format_, packet_);
            if (read < 0) {
                draining_ = true;
                return avcodec_send_packet(codec_, nullptr) >= 0;
            }
            bool ours = packet_->stream_index == stream_;
            int sent = ours ? avcodec_send_packet(codec_, packet_) : 0;
            av_packet_unref(packet_);
            if (!ours) continue;
            // A damaged packet is skipped; the decoder goes on with the next.
            if (sent < 0 && sent != AVERROR_INVALIDDATA) return false;
            return true;
        }
    }

    bool Convert(MovieFrame& out, double& seconds) {
        const int w = codec_->width;
        const int h = codec_->height;
        if (frame_->width != w || frame_->height != h) {
            av_frame_unref(frame_);
            return false;
        }
        scaler_ = sws_getCachedContext(scaler_, w, h, static_cast<AVPixelFormat>(frame_->format), w,
                                       h, AV_PIX_FMT_RGB565LE, SWS_BILINEAR, nullptr, nullptr,
                                       nullptr);
        if (scaler_ == nullptr) {
            av_frame_unref(frame_);
            return false;
        }
        out.Reset(w, h);
        std::uint8_t* planes[4] = {reinterpret_cast<std::uint8_t*>(out.pixels.data()), nullptr,
                                   nullptr, nullptr};
        int strides[4] = {out.pitch * 2, 0, 0, 0};
        sws_scale(scaler_, frame_->data, frame_->linesize, 0, h, planes, strides);

        const AVRational base = format_->streams[stream_]->time_base;
        std::int64_t pts = frame_->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE) {
            seconds = lastSeconds_;
        } else {
            seconds = static_cast<double>(pts) * av_q2d(base);
        }
        lastSeconds_ = seconds;
        av_frame_unref(frame_);
        return true;
    }

    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;
    int stream_ = -1;
    bool draining_ = false;
    bool finished_ = false;
    double lastSeconds_ = 0.0;
};

}  // namespace
}  // namespace platform

// The module's one entry: a decoder for the file's first video stream, or
// null (see MovieDecoder::Open). The caller owns it.
extern "C" __attribute__((visibility("default"))) platform::MovieDecoder* vastmere_open_movie(
    const char* file) {
    // Damaged movies are refused quietly: the game goes on without them.
    av_log_set_level(AV_LOG_QUIET);
    auto movie = std::make_unique<platform::FfmpegMovie>();
    if (file == nullptr || !movie->Open(file)) return nullptr;
    return movie.release();
}
