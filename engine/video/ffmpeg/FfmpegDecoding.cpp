/*
 * Reads one video stream of a local MP4 file with FFmpeg and turns each picture into RGBA pixels
 * placed inside a larger frame. open() must succeed before next() or rewind(): it checks the file
 * and its sizes, opens the decoder, and fixes the crop and destination rectangles that next()
 * relies on. next() feeds packets to the decoder until a picture comes out, times it from the
 * first picture, then scales and copies it. rewind() seeks back and resets the decoder so that
 * next() can run another pass. The cancel flag is polled both in next() and inside FFmpeg's
 * blocking reads.
 */
#include "engine/video/ffmpeg/FfmpegDecoding.h"

#include "engine/video/Mp4Outline.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <fmt/format.h>

#include <cstring>
#include <mutex>

namespace quenzo::engine {

namespace {

std::string averror(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// FFmpeg's own messages would add lines of their own for one bad file; the reason reaches our
// log through the error of the call that failed.
void dropLibraryMessages(void*, int, const char*, va_list) {}

// FFmpeg calls this during blocking input; a result other than zero makes it abandon the
// operation.
int interruptRequested(void* cancel) {
    return static_cast<const std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

}  // namespace

struct FfmpegDecoding::Impl {
    explicit Impl(const std::atomic<bool>& stop) : cancel(stop) {}
    // open() can give up at any step. These calls all accept a null pointer, so whatever had been
    // created by then is released.
    ~Impl() {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    // Held by reference: the flag must outlive the decoder.
    const std::atomic<bool>& cancel;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;
    int stream = -1;
    double timeBase = 0.0;
    // Timestamp of the first picture, taken as time zero. rewind() keeps it, so each pass is timed
    // from the same origin.
    int64_t startPts = AV_NOPTS_VALUE;
    double lastSeconds = -1.0;  // before the first picture
    // The file is at its end and the decoder is giving out the pictures it still holds.
    bool draining = false;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> scaled;  // the scaler's output, rows padded for its vector writes
    int scaledStride = 0;
};

FfmpegDecoding::FfmpegDecoding(const std::atomic<bool>& cancel)
    : impl_(std::make_unique<Impl>(cancel)) {
    static std::once_flag quiet;
    // The log callback belongs to the whole process, not to one decoder, so setting it once is
    // enough.
    std::call_once(quiet, [] { av_log_set_callback(&dropLibraryMessages); });
}

FfmpegDecoding::~FfmpegDecoding() = default;

bool FfmpegDecoding::open(const std::filesystem::path& path, const Layout& layout,
                          std::string& error) {
    Impl& d = *impl_;
    // Zero passes, as it asks for the video's own size.
    if (layout.renderWidth > kMaximumSide || layout.renderHeight > kMaximumSide ||
        layout.renderWidth < 0 || layout.renderHeight < 0) {
        error = fmt::format("render size {}x{} is out of range", layout.renderWidth,
                            layout.renderHeight);
        return false;
    }
    if (!Mp4Outline::whole(path, error)) {
        error = "not a whole MP4 file: " + error;
        return false;
    }
    d.format = avformat_alloc_context();
    if (!d.format) {
        error = "out of memory";
        return false;
    }
    // Must be in place before the open below, which can itself block. The cast only fits FFmpeg's
    // void pointer; the callback just reads the flag.
    d.format->interrupt_callback = {&interruptRequested, const_cast<std::atomic<bool>*>(&d.cancel)};
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", "mov,mp4,m4a,3gp,3g2,mj2", 0);
    // "file:" in front: a path with a colon in it is never read as another protocol's address.
    const std::string address = "file:" + path.string();
    // On failure this frees the context and nulls d.format, so the destructor does not free it
    // twice. Options it did not use stay in the dictionary, which is freed either way.
    int status = avformat_open_input(&d.format, address.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (status < 0) {
        error = fmt::format("not a video file we can read ({})", averror(status));
        return false;
    }
    // The container's sizes, checked before the stream probe decodes anything: a picture of
    // absurd size is refused before anything is allocated for it. The probe's and our decoder's
    // limit stands for a size that changes inside the stream.
    for (unsigned i = 0; i < d.format->nb_streams; ++i) {
        const AVCodecParameters* declared = d.format->streams[i]->codecpar;
        if (declared->codec_type == AVMEDIA_TYPE_VIDEO &&
            (declared->width > kMaximumSide || declared->height > kMaximumSide)) {
            error = fmt::format("its picture size {}x{} is out of range", declared->width,
                                declared->height);
            return false;
        }
    }
    const std::string maximumPixels = std::to_string(kMaximumSide * kMaximumSide);
    // FFmpeg expects an array with one dictionary per stream. The call may replace the entries, so
    // they are freed from this array afterwards, before its status is looked at.
    std::vector<AVDictionary*> probeOptions(d.format->nb_streams, nullptr);
    for (AVDictionary*& streamOptions : probeOptions) {
        av_dict_set(&streamOptions, "max_pixels", maximumPixels.c_str(), 0);
    }
    status = avformat_find_stream_info(d.format, probeOptions.data());
    for (AVDictionary*& streamOptions : probeOptions) {
        av_dict_free(&streamOptions);
    }
    if (status < 0) {
        error = fmt::format("cannot read its streams ({})", averror(status));
        return false;
    }
    d.stream = av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (d.stream < 0) {
        error = "it has no video stream";
        return false;
    }
    for (unsigned i = 0; i < d.format->nb_streams; ++i) {
        if (static_cast<int>(i) != d.stream) {
            d.format->streams[i]->discard = AVDISCARD_ALL;
        }
    }
    AVStream* stream = d.format->streams[d.stream];
    const AVCodecParameters* parameters = stream->codecpar;
    // Checked again because the probe may have filled in or changed the size; zero or negative
    // sizes are refused here too.
    if (parameters->width <= 0 || parameters->height <= 0 || parameters->width > kMaximumSide ||
        parameters->height > kMaximumSide) {
        error = fmt::format("its picture size {}x{} is out of range", parameters->width,
                            parameters->height);
        return false;
    }
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    if (!decoder) {
        error =
            fmt::format("no decoder for its codec ({})", avcodec_get_name(parameters->codec_id));
        return false;
    }
    d.codec = avcodec_alloc_context3(decoder);
    d.packet = av_packet_alloc();
    d.frame = av_frame_alloc();
    if (!d.codec || !d.packet || !d.frame) {
        error = "out of memory";
        return false;
    }
    status = avcodec_parameters_to_context(d.codec, parameters);
    if (status < 0) {
        error = fmt::format("bad codec parameters ({})", averror(status));
        return false;
    }
    d.codec->thread_count = 1;
    d.codec->max_pixels = static_cast<int64_t>(kMaximumSide) * kMaximumSide;
    status = avcodec_open2(d.codec, decoder, nullptr);
    if (status < 0) {
        error = fmt::format("cannot open its decoder ({})", averror(status));
        return false;
    }
    // Kept so that next() can notice a picture of another size.
    d.width = parameters->width;
    d.height = parameters->height;
    // Seconds per timestamp unit: with a time base of 1/12800, a step of 512 units is 0.04 s.
    d.timeBase = av_q2d(stream->time_base);
    const AVRational rate = av_guess_frame_rate(d.format, stream, nullptr);
    // A rate of 25/1 gives 0.04 s. When no rate can be guessed, the default of 1/30 s stands.
    if (rate.num > 0 && rate.den > 0) {
        frameDuration_ = av_q2d(av_inv_q(rate));
    }
    fit_ = VideoFit::compute(d.width, d.height, layout.renderWidth, layout.renderHeight,
                             layout.aspectRatio);
    constexpr int kScalerAlignment = 64;
    // Bytes per row rounded up to a multiple of 64: a width of 270 needs 1080 bytes and gets (1080
    // + 63) / 64 * 64 = 1088.
    d.scaledStride =
        (fit_.destination.width * 4 + kScalerAlignment - 1) / kScalerAlignment * kScalerAlignment;
    // One spare row and 64 more bytes leave room for vector writes beyond the last row.
    d.scaled.assign(
        static_cast<std::size_t>(d.scaledStride) * (fit_.destination.height + 1) + kScalerAlignment,
        0);
    return true;
}

// `rgba` must already hold a whole frame of fit_.frameWidth x fit_.frameHeight pixels, 4 bytes
// each. Only the destination rectangle is written; the rest keeps what the caller put there.
FfmpegDecoding::Result FfmpegDecoding::next(std::vector<uint8_t>& rgba, double& seconds,
                                            std::string& error) {
    Impl& d = *impl_;
    while (true) {
        if (d.cancel.load()) {
            error = "stopped";
            return Result::Failed;
        }
        // Asks for a picture before reading more, since one packet may yield none or several. Only
        // EAGAIN, the decoder wanting input, leads on to the read below.
        int status = avcodec_receive_frame(d.codec, d.frame);
        if (status == 0) {
            break;
        }
        if (status == AVERROR_EOF) {
            return Result::End;
        }
        if (status != AVERROR(EAGAIN)) {
            error = fmt::format("cannot decode a picture ({})", averror(status));
            return Result::Failed;
        }
        if (d.draining) {
            return Result::End;
        }
        status = av_read_frame(d.format, d.packet);
        if (status == AVERROR_EOF) {
            d.draining = true;
            // A null packet tells the decoder that no input follows, so it releases the pictures
            // it was holding back for reordering.
            avcodec_send_packet(d.codec, nullptr);
            continue;
        }
        if (status < 0) {
            error = fmt::format("cannot read the file ({})", averror(status));
            return Result::Failed;
        }
        if (d.packet->stream_index == d.stream) {
            status = avcodec_send_packet(d.codec, d.packet);
        }
        // Released before the status is checked, so the error return does not leak it. For a
        // packet of another stream, status is still the successful read's.
        av_packet_unref(d.packet);
        if (status < 0 && status != AVERROR(EAGAIN)) {
            error = fmt::format("cannot decode a picture ({})", averror(status));
            return Result::Failed;
        }
    }

    AVFrame& frame = *d.frame;
    // The crop, the scaler's buffer and the caller's frame were all sized in open(), so a picture
    // of another size cannot be placed.
    if (frame.width != d.width || frame.height != d.height) {
        error = fmt::format("its picture size changed from {}x{} to {}x{}", d.width, d.height,
                            frame.width, frame.height);
        av_frame_unref(&frame);
        return Result::Failed;
    }
    const int64_t pts = frame.best_effort_timestamp;
    // If the first timestamp is 1024 with a time base of 1/12800, a picture at 1536 gets (1536 -
    // 1024) / 12800 = 0.04 s.
    if (d.startPts == AV_NOPTS_VALUE && pts != AV_NOPTS_VALUE) {
        d.startPts = pts;
    }
    // A picture without a time follows the one before it.
    seconds = pts == AV_NOPTS_VALUE ? (d.lastSeconds < 0.0 ? 0.0 : d.lastSeconds + frameDuration_)
                                    : static_cast<double>(pts - d.startPts) * d.timeBase;
    d.lastSeconds = seconds;

    const auto format = static_cast<AVPixelFormat>(frame.format);
    // Returns the same scaler while the sizes and pixel format stay the same, and replaces it when
    // the format changes.
    d.scaler = sws_getCachedContext(d.scaler, fit_.source.width, fit_.source.height, format,
                                    fit_.destination.width, fit_.destination.height,
                                    AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    const AVPixFmtDescriptor* layout = av_pix_fmt_desc_get(format);
    if (!d.scaler || !layout) {
        error = fmt::format("cannot convert its pictures ({})", av_get_pix_fmt_name(format));
        av_frame_unref(&frame);
        return Result::Failed;
    }
    // The cropped part of the source: each plane's pointer moved to the crop's corner.
    const uint8_t* source[AV_NUM_DATA_POINTERS] = {};
    for (int plane = 0; plane < AV_NUM_DATA_POINTERS && frame.data[plane]; ++plane) {
        // Planes 1 and 2 may be stored at reduced resolution, so the crop offset shrinks with
        // them: in 4:2:0, x 100 becomes 50.
        const bool chroma = plane == 1 || plane == 2;
        const int x = chroma ? fit_.source.x >> layout->log2_chroma_w : fit_.source.x;
        const int y = chroma ? fit_.source.y >> layout->log2_chroma_h : fit_.source.y;
        int step = 1;
        // Finds the bytes between neighbouring pixels of this plane. NV12 interleaves two chroma
        // values, so its step is 2 and a chroma x of 50 lies 100 bytes in.
        for (int c = 0; c < layout->nb_components; ++c) {
            if (layout->comp[c].plane == plane) {
                step = layout->comp[c].step;
                break;
            }
        }
        source[plane] = frame.data[plane] + static_cast<std::ptrdiff_t>(y) * frame.linesize[plane] +
                        static_cast<std::ptrdiff_t>(x) * step;
    }
    // The scaler writes whole vectors, past the end of a row: into padded rows of its own, then
    // row by row into the frame, so nothing lands outside the picture.
    uint8_t* scaled[4] = {d.scaled.data(), nullptr, nullptr, nullptr};
    const int scaledStride[4] = {d.scaledStride, 0, 0, 0};
    sws_scale(d.scaler, source, frame.linesize, 0, fit_.source.height, scaled, scaledStride);
    av_frame_unref(&frame);
    const std::size_t stride = static_cast<std::size_t>(fit_.frameWidth) * 4;
    const std::size_t rowBytes = static_cast<std::size_t>(fit_.destination.width) * 4;
    // First byte of the destination rectangle: with a frame 1080 wide and the corner at x 10, y 2,
    // that is 2 * 4320 + 40 = 8680.
    uint8_t* row = rgba.data() + static_cast<std::size_t>(fit_.destination.y) * stride +
                   static_cast<std::size_t>(fit_.destination.x) * 4;
    // Source and target advance by different strides; copying only rowBytes leaves the padding
    // behind.
    for (int y = 0; y < fit_.destination.height; ++y, row += stride) {
        std::memcpy(row, d.scaled.data() + static_cast<std::size_t>(y) * d.scaledStride, rowBytes);
    }
    return Result::Frame;
}

bool FfmpegDecoding::rewind(std::string& error) {
    Impl& d = *impl_;
    const int64_t start = d.format->streams[d.stream]->start_time;
    // The backward flag picks a keyframe at or before the start, from which decoding can begin.
    const int status = av_seek_frame(d.format, d.stream, start == AV_NOPTS_VALUE ? 0 : start,
                                     AVSEEK_FLAG_BACKWARD);
    if (status < 0) {
        error = fmt::format("cannot go back to the start ({})", averror(status));
        return false;
    }
    // A drained decoder accepts no packets until it is flushed, and pictures from the old position
    // must not leak into the new pass.
    avcodec_flush_buffers(d.codec);
    d.draining = false;
    // Makes a first picture without a timestamp count as 0.0 again.
    d.lastSeconds = -1.0;
    return true;
}

}  // namespace quenzo::engine
