/*
 * Renders a promotion video to an MP4 file: PromoScene draws each picture as RGB, the scaler
 * converts it to YUV, the encoder compresses it and the muxer stores the packets. One Encoding
 * object holds the FFmpeg state for a write, so an early return releases whatever was made so far.
 * The order matters: the encoder is opened before its parameters are copied to the stream, the
 * header goes out before the first packet, and the encoder is drained before the trailer.
 */
#include "tools/promo-video/PromoVideoWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <vector>

namespace quenzo::tools {

namespace {

std::string averror(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Prefers libx264 and falls back to MPEG-4 Part 2; null when the linked libavcodec has neither.
// encoderName and write both ask here, so the name reported is the encoder used.
const AVCodec* findEncoder() {
    if (const AVCodec* x264 = avcodec_find_encoder_by_name("libx264")) {
        return x264;
    }
    return avcodec_find_encoder(AV_CODEC_ID_MPEG4);
}

// Everything one write holds, freed in any case.
struct Encoding {
    // Members may still be null after an early failure, which these free functions accept. The
    // output file must be closed before the format context that holds its pb is freed. The stream
    // belongs to the format context, so it is not freed here.
    ~Encoding() {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        if (format) {
            if (format->pb) {
                avio_closep(&format->pb);
            }
            avformat_free_context(format);
        }
    }

    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;

    // Sends a frame (null: the end) and writes every packet that comes out.
    bool send(const AVFrame* picture, std::string& error) {
        int status = avcodec_send_frame(codec, picture);
        if (status < 0) {
            error = "cannot encode a picture: " + averror(status);
            return false;
        }
        while ((status = avcodec_receive_packet(codec, packet)) == 0) {
            // The encoder counts in 1/fps, but the muxer may have chosen another unit when the
            // header was written. With 30 fps and a stream unit of 1/15360, timestamp 1 becomes
            // 512.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // This call takes over the packet's data and leaves the packet blank, so the next
            // receive can reuse it.
            status = av_interleaved_write_frame(format, packet);
            if (status < 0) {
                error = "cannot write: " + averror(status);
                return false;
            }
        }
        // EAGAIN means the encoder wants more pictures before it gives another packet, and EOF
        // that it is drained; both are normal ends of the loop.
        if (status != AVERROR(EAGAIN) && status != AVERROR_EOF) {
            error = "cannot encode a picture: " + averror(status);
            return false;
        }
        return true;
    }
};

}  // namespace

std::string PromoVideoWriter::encoderName() {
    const AVCodec* encoder = findEncoder();
    return encoder ? encoder->name : "";
}

bool PromoVideoWriter::valid(const PromoVideoOptions& options, std::string& error) {
    const PromoLook& look = options.look;
    // Sides must be even because YUV420P stores colour at half the width and height: 360x640
    // pictures have 180x320 colour planes.
    if (look.width < 16 || look.height < 16 || look.width > 4096 || look.height > 4096 ||
        look.width % 2 != 0 || look.height % 2 != 0) {
        error = "the size must be even and 16 to 4096 pixels a side";
        return false;
    }
    // Written as a negated comparison so that NaN is refused too.
    if (!(options.seconds > 0.0) || options.seconds > 600.0) {
        error = "the length must be over 0 and at most 600 seconds";
        return false;
    }
    if (options.fps < 1 || options.fps > 120) {
        error = "the frame rate must be 1 to 120";
        return false;
    }
    return true;
}

// Returns false with the reason in error; on success error is left untouched.
bool PromoVideoWriter::write(const std::filesystem::path& path, const PromoVideoOptions& options,
                             std::string& error) {
    if (!valid(options, error)) {
        return false;
    }
    // The encoder's statistics are not news; its warnings and errors are.
    av_log_set_level(AV_LOG_WARNING);
    const AVCodec* encoder = findEncoder();
    if (!encoder) {
        error = "this libavcodec has neither libx264 nor mpeg4";
        return false;
    }
    const int width = options.look.width;
    const int height = options.look.height;
    Encoding e;
    const std::string file = path.string();
    int status = avformat_alloc_output_context2(&e.format, nullptr, "mp4", file.c_str());
    if (status < 0 || !e.format) {
        error = "cannot make an MP4: " + averror(status);
        return false;
    }
    // No version strings or times in the file: the same options give the same bytes.
    e.format->flags |= AVFMT_FLAG_BITEXACT;
    e.stream = avformat_new_stream(e.format, nullptr);
    e.codec = avcodec_alloc_context3(encoder);
    e.frame = av_frame_alloc();
    e.packet = av_packet_alloc();
    if (!e.stream || !e.codec || !e.frame || !e.packet) {
        error = "out of memory";
        return false;
    }
    e.codec->width = width;
    e.codec->height = height;
    e.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one picture, so the frame index serves directly as the timestamp.
    e.codec->time_base = AVRational{1, options.fps};
    e.codec->framerate = AVRational{options.fps, 1};
    // A key picture every second, so a loop's seek back to the start is short.
    e.codec->gop_size = options.fps;
    e.codec->max_b_frames = 2;
    // libx264's output can vary with its thread count, so a fixed count keeps the bytes from
    // depending on the machine's cores.
    e.codec->thread_count = 1;
    e.codec->flags |= AV_CODEC_FLAG_BITEXACT;
    // MP4 keeps the codec's setup data in the file header rather than in the packets. The flag
    // must be set before avcodec_open2, which produces that data.
    if (e.format->oformat->flags & AVFMT_GLOBALHEADER) {
        e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if (std::string(encoder->name) == "libx264") {
        av_opt_set(e.codec->priv_data, "preset", "medium", 0);
        av_opt_set(e.codec->priv_data, "crf", "26", 0);
        av_opt_set(e.codec->priv_data, "profile", "main", 0);
    } else {
        e.codec->bit_rate = 600'000;
        e.codec->qmin = 2;
        e.codec->qmax = 12;
    }
    status = avcodec_open2(e.codec, encoder, nullptr);
    if (status < 0) {
        error = "cannot open the encoder: " + averror(status);
        return false;
    }
    // Only after opening does the codec context hold the setup data that the header needs.
    avcodec_parameters_from_context(e.stream->codecpar, e.codec);
    e.stream->time_base = e.codec->time_base;
    status = avio_open(&e.format->pb, file.c_str(), AVIO_FLAG_WRITE);
    if (status < 0) {
        error = "cannot write '" + file + "': " + averror(status);
        return false;
    }
    status = avformat_write_header(e.format, nullptr);
    if (status < 0) {
        error = "cannot write the header: " + averror(status);
        return false;
    }

    e.frame->format = AV_PIX_FMT_YUV420P;
    e.frame->width = width;
    e.frame->height = height;
    // The format and size above must be set first, as they decide how large the planes are.
    status = av_frame_get_buffer(e.frame, 0);
    if (status < 0) {
        error = "out of memory";
        return false;
    }
    // Input and output sizes match, so this converts only the pixel format.
    e.scaler = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P,
                              SWS_BILINEAR | SWS_BITEXACT, nullptr, nullptr, nullptr);
    if (!e.scaler) {
        error = "cannot convert pictures";
        return false;
    }
    const PromoScene scene(options.look);
    std::vector<uint8_t> rgb;
    // The scaler reads whole vectors, past the end of the last row: room for them.
    rgb.reserve(static_cast<std::size_t>(width) * height * 3 + 64);
    // Rounds to the nearest picture, with at least one: 2.5 s at 30 fps gives 75, while 0.01 s
    // gives 0.3, which rounds to 0 and is raised to 1.
    const int frames = std::max(1, static_cast<int>(std::lround(options.seconds * options.fps)));
    for (int index = 0; index < frames; ++index) {
        // The resize in draw stays within the capacity reserved above, so the buffer and its spare
        // room stay in place.
        scene.draw(static_cast<double>(index) / options.fps, options.seconds, rgb);
        // The encoder may still refer to the buffer of an earlier picture. This gives the frame a
        // fresh buffer in that case; drawing over the old one would change pictures not yet
        // encoded.
        status = av_frame_make_writable(e.frame);
        if (status < 0) {
            error = "out of memory";
            return false;
        }
        const uint8_t* source[1] = {rgb.data()};
        const int sourceStride[1] = {width * 3};
        sws_scale(e.scaler, source, sourceStride, 0, height, e.frame->data, e.frame->linesize);
        e.frame->pts = index;
        if (!e.send(e.frame, error)) {
            return false;
        }
    }
    // With B-frames the encoder holds pictures back, so the last ones come out only after this end
    // signal.
    if (!e.send(nullptr, error)) {
        return false;
    }
    // The trailer completes the index that players need to find the pictures, so it follows the
    // last packet and comes before Encoding closes the file.
    status = av_write_trailer(e.format);
    if (status < 0) {
        error = "cannot finish the file: " + averror(status);
        return false;
    }
    return true;
}

}  // namespace quenzo::tools
