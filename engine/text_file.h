// Line readers for compared text files: the encoding is detected once after
// opening, then every line comes out as code page 932 bytes.
#pragma once

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pelmoraw {

enum class TextEncoding : int { ShiftJis = 0, Utf16Le = 1, Jis = 2, EucJp = 3, Utf8 = 4 };

// A read that failed in the middle of a file.
class FileException : public std::runtime_error {
  public:
    FileException(std::string cp932Path, int errorNumber);
    std::string FileName;  // code page 932
    int ErrorNumber;
};

// Where the bytes of a text file come from; tests substitute failing sources.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Bytes read (0 at end of data); -1 on a read error with errno set.
    virtual long Read(char* buffer, size_t size) = 0;
    virtual bool Seek(long long position) = 0;
    [[nodiscard]] virtual long long Tell() const = 0;
    // Bytes in all, or -1 when not known.
    [[nodiscard]] virtual long long Size() const { return -1; }
};

class UnicodeTextFile {
  public:
    UnicodeTextFile();
    virtual ~UnicodeTextFile();
    UnicodeTextFile(const UnicodeTextFile&) = delete;
    UnicodeTextFile& operator=(const UnicodeTextFile&) = delete;

    // Opens for reading with sharing allowed; false leaves the object without
    // a stream.
    bool Open(std::string_view cp932Path);
    // Reads from a source the caller made (tests).
    void Attach(std::unique_ptr<ByteSource> source, std::string cp932Path);
    [[nodiscard]] bool IsOpen() const;
    void Close();

    virtual void DetectEncoding();
    // The next line without its line end; false at end of file. Throws
    // FileException on a read error.
    virtual bool ReadString(std::string& line);
    // A guess at the lines still to come, for reserving room: the line feeds
    // among the bytes read ahead (all of a small file), scaled up to the
    // rest of the file when its size is known; at least 1.
    [[nodiscard]] size_t LinesAheadHint() const;

    bool IsUtf16 = false;

  protected:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class EncodedTextFile : public UnicodeTextFile {
  public:
    void DetectEncoding() override;
    bool ReadString(std::string& line) override;

    TextEncoding Encoding = TextEncoding::ShiftJis;
};

// The per-line conversions, usable on their own.
[[nodiscard]] std::string ConvertJisLine(std::string_view raw);
[[nodiscard]] std::string ConvertEucJpLine(std::string_view raw);
[[nodiscard]] std::string ConvertUtf8Line(std::string_view raw);

}  // namespace pelmoraw
