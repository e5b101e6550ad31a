/*
 * Converts between cp949 bytes and UTF-8 text, and checks UTF-8 structure. Text with no byte at or
 * above 0x80 is returned unchanged in both directions, without calling the platform converter.
 * Decoding always yields a string: where the converter stops, one byte becomes U+FFFD and decoding
 * resumes after it. Encoding gives nullopt for input that fails IsValidUtf8 or that the platform
 * encoder does not fully consume.
 */
#include "core/common/cp949.hpp"

#include "core/common/cp949_platform.hpp"

namespace ondavia {

namespace {

bool IsAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace

std::string Cp949ToUtf8(std::string_view bytes) {
    if (IsAscii(bytes)) return std::string(bytes);
    std::string out;
    // A two-byte cp949 Hangul syllable becomes three UTF-8 bytes, so 1.5 times the input is
    // reserved; 100 input bytes reserve 150.
    out.reserve(bytes.size() * 3 / 2);
    while (!bytes.empty()) {
        // DecodeCp949Prefix returns the count of bytes it consumed, so whatever remains starts at
        // a byte it could not convert. If it returns 0 every time, each input byte turns into one
        // U+FFFD.
        bytes.remove_prefix(detail::DecodeCp949Prefix(bytes, out));
        if (!bytes.empty()) {
            out += "\xEF\xBF\xBD";  // U+FFFD for the byte that does not convert
            bytes.remove_prefix(1);
        }
    }
    return out;
}

std::optional<std::string> Utf8ToCp949(std::string_view text) {
    if (IsAscii(text)) return std::string(text);
    if (!IsValidUtf8(text)) return std::nullopt;
    return detail::EncodeCp949(text);
}

bool IsValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the continuation count: 0xxxxxxx gives 0, 110xxxxx 1,
        // 1110xxxx 2, 11110xxx 3; any other lead, such as a stray 10xxxxxx, gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || (extra == 1 && c < 0xC2)) return false;
        for (int k = 1; k <= extra; ++k) {
            // A sequence cut off by the end fails: for "\xE3\x81", extra is 2, and at k = 2 the
            // index 2 is not below size 2.
            if (i + static_cast<size_t>(k) >= s.size()) return false;
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        }
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

}  // namespace ondavia
