#pragma once

// A stream that code under test writes on in this process, read back
// afterwards: a temporary file of its own, or (Full) /dev/full, on which
// every write fails as on a full disk; file() is null where the system has
// no /dev/full.

#include <QByteArray>

#include <cstdio>

namespace support {

class CapturedStream {
public:
    enum Kind { File, Full };

    explicit CapturedStream(Kind kind = File) : file_(kind == Full ? std::fopen("/dev/full", "w") : std::tmpfile()) {}
    ~CapturedStream()
    {
        if (file_)
            std::fclose(file_);
    }
    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;

    std::FILE* file() const { return file_; }

    // Everything written on it so far.
    QByteArray written() const
    {
        std::fflush(file_);
        std::rewind(file_);
        QByteArray bytes;
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file_)) > 0;)
            bytes.append(buffer, qsizetype(got));
        return bytes;
    }

private:
    std::FILE* file_;
};

} // namespace support
