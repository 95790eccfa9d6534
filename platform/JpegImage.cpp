/*
 * Decodes JPEG bytes with libjpeg, routing its fatal errors through setjmp and longjmp so that
 * they come back to decode instead of ending the process. DecodeJpeg clears its outputs, rejects
 * empty input and runs decode on a Decoder whose destructor frees libjpeg's state however decode
 * ends. DecodeJpegFile reads a whole file and hands it to DecodeJpeg. decode refuses oversized
 * headers, output without three components, missing scanlines and any warning, and fills in the
 * size only on success.
 */
#include "platform/JpegImage.h"

#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <iterator>

#include <jpeglib.h>

namespace corvex {

namespace {

// libjpeg reports fatal errors through error_exit, which must not return; it jumps back
// into DecodeJpeg instead of ending the process.
struct ErrorManager {
    // Base must come first: libjpeg hands back info->err, a pointer to Base, and the callbacks
    // cast it to the whole ErrorManager.
    jpeg_error_mgr Base;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
    int Warnings;
};

extern "C" void jpegErrorExit(j_common_ptr info)
{
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->Message);
    std::longjmp(manager->Jump, 1);
}

extern "C" void jpegEmitMessage(j_common_ptr info, int level)
{
    // Level -1 is a warning about damaged data (a truncated file among them).
    if (level < 0)
        ++reinterpret_cast<ErrorManager*>(info->err)->Warnings;
}

// Everything that needs cleaning up after a longjmp lives outside the jumping frame.
struct Decoder {
    jpeg_decompress_struct Info{};
    ErrorManager Errors{};
    // jpeg_destroy_decompress runs only once jpeg_create_decompress has been reached.
    bool Created = false;
    ~Decoder()
    {
        if (Created)
            jpeg_destroy_decompress(&Info);
    }
};

bool decode(Decoder& decoder, const uint8_t* data, std::size_t size, JpegPixels& pixels, std::string& error)
{
    jpeg_decompress_struct& info = decoder.Info;
    // The error manager is installed before create, since jpeg_create_decompress itself may
    // already report errors through it.
    info.err = jpeg_std_error(&decoder.Errors.Base);
    decoder.Errors.Base.error_exit = jpegErrorExit;
    decoder.Errors.Base.emit_message = jpegEmitMessage;
    decoder.Errors.Message[0] = '\0';
    decoder.Errors.Warnings = 0;
    // Only plain data lives in this frame from here on, so the jump back skips nothing that
    // needed destroying.
    if (setjmp(decoder.Errors.Jump)) {
        // setjmp answers nonzero only on the jump from jpegErrorExit; an empty Message falls back
        // to a fixed text.
        error = decoder.Errors.Message[0] ? decoder.Errors.Message : "the picture cannot be decoded";
        return false;
    }
    jpeg_create_decompress(&info);
    decoder.Created = true;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        error = "no JPEG picture";
        return false;
    }
    // Checked right after the header, before jpeg_start_decompress and before any pixel memory is
    // taken: a 9000 x 10 picture is refused here.
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > MaxJpegSide ||
        info.image_height > MaxJpegSide) {
        error = "the picture's size is out of range";
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_components != 3) {
        error = "unsupported colour layout";
        return false;
    }
    // Rows are written straight into Rgb: a width of 640 gives rowBytes 1920, and row n starts at
    // 1920 * n.
    const std::size_t rowBytes = static_cast<std::size_t>(info.output_width) * 3;
    pixels.Rgb.resize(rowBytes * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.Rgb.data() + rowBytes * info.output_scanline;
        // A read that yields no line stops the loop; the check below turns the shortfall into a
        // failure.
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            break;
    }
    if (info.output_scanline < info.output_height || decoder.Errors.Warnings > 0) {
        error = "the picture is incomplete or damaged";
        return false;
    }
    pixels.Width = static_cast<int32_t>(info.output_width);
    pixels.Height = static_cast<int32_t>(info.output_height);
    jpeg_finish_decompress(&info);
    return true;
}

} // namespace

bool DecodeJpeg(const uint8_t* data, std::size_t size, JpegPixels& pixels, std::string& error)
{
    // Cleared first and filled only on success, so every failure leaves pixels empty.
    pixels = JpegPixels();
    error.clear();
    if (!data || size == 0) {
        error = "no JPEG picture";
        return false;
    }
    // decoded is a separate object, so a half-filled Rgb from a failed decode never reaches the
    // caller.
    Decoder decoder;
    JpegPixels decoded;
    if (!decode(decoder, data, size, decoded, error))
        return false;
    pixels = std::move(decoded);
    return true;
}

bool DecodeJpegFile(const std::string& path, JpegPixels& pixels, std::string& error)
{
    pixels = JpegPixels();
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "the file cannot be opened";
        return false;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        error = "the file cannot be read";
        return false;
    }
    return DecodeJpeg(bytes.data(), bytes.size(), pixels, error);
}

} // namespace corvex
