#include "platform/record/gif_file.h"

#include "common/quoted.h"
#include "platform/record/output_file.h"

#include <gif_lib.h>

#include <span>
#include <stdexcept>

namespace tidepool {

namespace {

constexpr int palette_bits = 4;

struct MapFreer {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

} // namespace

/// giflib's encoder on a file of our own, written whole or not at all (AtomicFile). Every
/// byte of the file goes through `putBytes`.
class GifFile::Encoder {
public:
    explicit Encoder(const std::string& path) : file_(path) {
        int error = 0;
        gif_ = EGifOpen(this, &Encoder::putBytes, &error);
        if (gif_ == nullptr) {
            file_.fail(GifErrorString(error));
        }
    }
    /// Drops the file quietly when close() was not called: the target stays as it was.
    ~Encoder() {
        if (gif_ != nullptr) {
            int error = 0;
            EGifCloseFile(gif_, &error);
        }
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    GifFileType* gif() { return gif_; }

    /// Throws unless giflib's call succeeded.
    void check(int result) {
        if (result != GIF_OK) {
            fail(GifErrorString(gif_->Error));
        }
    }

    /// An image over `area` of LZW data already coded (its sub-blocks), led by the code
    /// size it was coded with. Written here rather than by giflib, which leads every image
    /// with the code size of the palette.
    void putImage(const GifArea& area, int pixel_bits, std::span<const std::uint8_t> data) {
        const auto word = [](int value) {
            return std::array{static_cast<GifByteType>(value & 0xff),
                              static_cast<GifByteType>(value >> 8)};
        };
        static constexpr std::array<GifByteType, 1> image_separator{0x2c};
        static constexpr std::array<GifByteType, 1> no_more_blocks{0};
        put(image_separator);
        put(word(area.left));
        put(word(area.top));
        put(word(area.width()));
        put(word(area.height()));
        // No palette of its own, not interlaced; then the code size.
        put(std::array{GifByteType{0}, static_cast<GifByteType>(pixel_bits)});
        put(data);
        put(no_more_blocks);
    }

    /// Writes the trailer and puts the complete file in place.
    void close() {
        if (gif_ == nullptr) {
            return;
        }
        int error = 0;
        const bool closed = EGifCloseFile(gif_, &error) == GIF_OK;
        gif_ = nullptr;
        if (!closed) {
            fail(GifErrorString(error));
        }
        file_.commit();
    }

private:
    static int putBytes(GifFileType* gif, const GifByteType* bytes, int count) {
        auto* self = static_cast<Encoder*>(gif->UserData);
        if (!self->write_error_.empty()) {
            return 0;
        }
        try {
            self->file_.write(bytes, static_cast<std::size_t>(count));
        } catch (const std::runtime_error& failure) {
            self->write_error_ = failure.what();
            return 0;
        }
        return count;
    }

    void put(std::span<const GifByteType> bytes) {
        if (putBytes(gif_, bytes.data(), static_cast<int>(bytes.size())) !=
            static_cast<int>(bytes.size())) {
            fail("cannot write");
        }
    }

    /// The file's own error line when a write failed, else giflib's reason.
    [[noreturn]] void fail(const char* why) const {
        if (!write_error_.empty()) {
            throw std::runtime_error(write_error_);
        }
        file_.fail(why);
    }

    AtomicFile file_;
    GifFileType* gif_ = nullptr; // closed by close()
    std::string write_error_;
};

GifFile::GifFile(const std::string& path, const std::array<Rgb, 16>& colours)
    : encoder_(std::make_unique<Encoder>(path)) {
    GifFileType* gif = encoder_->gif();
    std::array<GifColorType, 16> entries{};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i] = {colours[i].r, colours[i].g, colours[i].b};
    }
    const std::unique_ptr<ColorMapObject, MapFreer> map(
        GifMakeMapObject(static_cast<int>(entries.size()), entries.data()));
    if (!map) {
        throw std::runtime_error("cannot write " + quote(path) + ": out of memory");
    }
    EGifSetGifVersion(gif, true);
    encoder_->check(
        EGifPutScreenDesc(gif, Screen::width_px, Screen::height_px, palette_bits, 0, map.get()));
    // Played in a loop, as viewers expect of an animation.
    static constexpr char application[] = "NETSCAPE2.0";
    static constexpr GifByteType repeat_forever[] = {1, 0, 0};
    encoder_->check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE));
    encoder_->check(EGifPutExtensionBlock(gif, 11, application));
    encoder_->check(EGifPutExtensionBlock(gif, sizeof repeat_forever, repeat_forever));
    encoder_->check(EGifPutExtensionTrailer(gif));
}

GifFile::~GifFile() = default;

void GifFile::putFrame(const GifFrameEncoder::Frame& frame, std::int64_t delay_cs) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = static_cast<int>(delay_cs);
    control.TransparentColor = frame.transparent < 0 ? NO_TRANSPARENT_COLOR : frame.transparent;
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&control, extension);
    encoder_->check(EGifPutExtension(encoder_->gif(), GRAPHICS_EXT_FUNC_CODE,
                                     static_cast<int>(length), extension));
    // The data is LZW already: its sub-blocks go into the file as they are.
    encoder_->putImage(frame.area, frame.pixel_bits, frame.data);
}

void GifFile::close() {
    encoder_->close();
}

} // namespace tidepool
