#include "costtable/cp932.h"

#include <bit>
#include <cerrno>
#include <iconv.h>

namespace costtable {
namespace {

constexpr const char* kCp932 = "CP932";
constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// Owns one iconv conversion descriptor. A descriptor is opened per call, so
// the functions are safe to call from several threads.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (valid())
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all of [in, in + inSize) and appends the result to out.
    // On failure returns false and sets *failedAt to the number of input
    // bytes that were converted before the offending sequence.
    bool convert(const char* in, std::size_t inSize, std::string& out, std::size_t* failedAt)
    {
        char* inPtr = const_cast<char*>(in);
        std::size_t inLeft = inSize;
        char buffer[4096];
        while (inLeft > 0) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t rc = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            const int err = errno;
            out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            // E2BIG only means the buffer is full. EILSEQ is an invalid or
            // unrepresentable sequence, EINVAL input that ends in the middle
            // of a character.
            if (rc == static_cast<std::size_t>(-1) && err != E2BIG) {
                if (failedAt)
                    *failedAt = static_cast<std::size_t>(inPtr - in);
                return false;
            }
        }
        // Flush any pending shift state (CP932 has none, but this keeps the
        // converter honest).
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        iconv(cd_, nullptr, nullptr, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        return true;
    }

private:
    iconv_t cd_;
};

} // namespace

std::optional<std::u16string> decodeCp932(std::string_view bytes)
{
    if (bytes.empty())
        return std::u16string();
    Converter converter(kUtf16, kCp932);
    if (!converter.valid())
        return std::nullopt;
    std::string raw;
    raw.reserve(bytes.size() * 2);
    if (!converter.convert(bytes.data(), bytes.size(), raw, nullptr))
        return std::nullopt;
    std::u16string text(raw.size() / 2, u'\0');
    raw.copy(reinterpret_cast<char*>(text.data()), text.size() * 2);
    return text;
}

base::Result<std::string> encodeCp932(std::u16string_view text)
{
    if (text.empty())
        return std::string();
    auto unencodable = [](std::size_t at) {
        return base::Problem{base::ErrorKind::CannotEncodeTitle, std::nullopt,
                             QStringLiteral("コードページ 932 にない文字があります。"), qsizetype(at)};
    };
    Converter converter(kCp932, kUtf16);
    if (!converter.valid())
        return unencodable(0);
    std::string out;
    out.reserve(text.size() * 2);
    std::size_t failedAt = 0;
    if (!converter.convert(reinterpret_cast<const char*>(text.data()), text.size() * 2, out, &failedAt))
        return unencodable(failedAt / 2);
    return out;
}

} // namespace costtable
